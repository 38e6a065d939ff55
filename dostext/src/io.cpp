#include "dostext/io.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dostext/platform.hpp"

namespace dostext {

void Buffer::grow(std::size_t size, std::size_t keep) {
    std::unique_ptr<char[]> bigger(new char[size]);
    if (keep > 0) std::memcpy(bigger.get(), data_.get(), keep);
    data_ = std::move(bigger);
    size_ = size;
}

std::size_t FileSource::read(char* dst, std::size_t n) {
    return std::fread(dst, 1, n, f_);
}

bool FileSource::failed() const {
    return std::ferror(f_) != 0;
}

// The Writer calls this only once per full buffer.
bool FileSink::write(const char* src, std::size_t n) {
    return write_all(f_, src, n);
}

std::size_t MemorySource::read(char* dst, std::size_t n) {
    n = std::min({n, chunk_, data_.size()});
    if (n > 0) std::memcpy(dst, data_.data(), n);
    data_.remove_prefix(n);
    return n;
}

}  // namespace dostext
