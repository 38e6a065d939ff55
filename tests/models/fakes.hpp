#pragma once
// Memory in the place of the files and streams that the tools read and
// write, for the tests, the fuzzers and the benchmarks.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "dostext/io.hpp"

namespace support {

class MemorySource final : public dostext::ByteSource {
public:
    // chunk limits each read, so that tests can make every line cross a
    // block boundary; rereadable makes it stand for a regular file.
    explicit MemorySource(std::string_view data, std::size_t chunk = SIZE_MAX, bool rereadable = false)
        : data_(data), rest_(data), chunk_(chunk), rereadable_(rereadable) {}
    std::size_t read(char* dst, std::size_t n) override;
    bool failed() const override { return false; }
    bool rereadable() const override { return rereadable_; }
    std::optional<std::size_t> read_again(std::uint64_t offset, char* dst, std::size_t n) override;

private:
    std::string_view data_;
    std::string_view rest_;  // what read() has not given yet
    std::size_t chunk_;
    bool rereadable_;
};

class StringSink final : public dostext::ByteSink {
public:
    bool write(const char* src, std::size_t n) override {
        data.append(src, n);
        return true;
    }
    std::string data;
};

inline std::size_t MemorySource::read(char* dst, std::size_t n) {
    n = std::min({n, chunk_, rest_.size()});
    if (n > 0) std::memcpy(dst, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
}

inline std::optional<std::size_t> MemorySource::read_again(std::uint64_t offset, char* dst, std::size_t n) {
    if (!rereadable_) return std::nullopt;
    if (offset >= data_.size()) return 0;
    n = std::min<std::size_t>(n, data_.size() - static_cast<std::size_t>(offset));
    if (n > 0) std::memcpy(dst, data_.data() + offset, n);
    return n;
}

}  // namespace support
