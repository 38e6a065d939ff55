#pragma once
// Byte sources and sinks: the two seams between the tools and the outside.
// Files and the standard streams are used through these, tests put memory
// in their place.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace dostext {

// Bytes that are not zeroed when allocated: a large buffer costs memory only
// where it is written, so a run on a three-line file starts as fast as cat.
// They begin on a multiple of alignment: the system copies what it reads
// into a buffer up to three times as fast when the place it copies to is
// aligned so. Throws std::bad_alloc when there is no memory for it.
class Buffer {
public:
    static constexpr std::size_t alignment = 64;
    explicit Buffer(std::size_t size = 0);
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer();
    char* data() { return data_; }
    std::size_t size() const { return size_; }
    // Grows to size bytes, keeping what it holds. Large buffers grow in
    // place or have their pages moved by the system (realloc), so that a
    // long line is not copied again, nor fresh pages touched, at each step.
    void grow(std::size_t size);

private:
    void* block_ = nullptr;  // what was allocated: data_ lies up to alignment - 1 bytes into it
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to n bytes into dst and returns how many it read. 0 means no
    // more bytes will come: the end of the input, or a read error when
    // failed() says so.
    virtual std::size_t read(char* dst, std::size_t n) = 0;
    virtual bool failed() const = 0;
    // Whether the bytes read can be read again where they were (a regular
    // file), so that a reader need not hold what it has passed over.
    virtual bool rereadable() const { return false; }
    // Reads up to n bytes again from offset, counted from the first byte
    // read, without moving where read() goes on: how many it read, fewer only
    // at the end of the input; nothing on a read error.
    virtual std::optional<std::size_t> read_again(std::uint64_t offset, char* dst, std::size_t n);
};

// How text is to be shown where it is shown (--encoding): as the Shift_JIS
// bytes, as UTF-8, or as the stream itself suits best.
enum class Encoding { automatic, sjis, utf8 };

// Who reads what a stream carries: the host (a memo), or people (messages,
// the help), whose text follows their locale.
enum class Audience { host, people };

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all n bytes or returns false.
    virtual bool write(const char* src, std::size_t n) = 0;
    // Once, before anything is written: how the text is to be shown, and to
    // whom. Only a standard stream does anything with it; a file and a
    // test's memory keep the bytes.
    virtual void set_encoding(Encoding, Audience) {}
    // Text whose line ends are LF, as this sink would show it: for what must
    // be written later with no memory to convert it (a signal's message).
    virtual std::string shown(std::string_view text) const;
    // The standard stream this writes to, if it is one.
    virtual std::FILE* stream() const { return nullptr; }
};

class FileSource final : public ByteSource {
public:
    // Whether f can be read again is asked here, before the first read.
    explicit FileSource(std::FILE* f);
    std::size_t read(char* dst, std::size_t n) override;
    bool failed() const override;
    bool rereadable() const override { return start_.has_value(); }
    std::optional<std::size_t> read_again(std::uint64_t offset, char* dst, std::size_t n) override;

private:
    std::FILE* f_;
    std::optional<std::uint64_t> start_;  // where f stood in its file when this began to read it
};

}  // namespace dostext
