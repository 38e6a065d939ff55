#pragma once
// Buffered output with DOS line ends.

#include <cassert>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "dostext/io.hpp"
#include "dostext/text.hpp"

namespace dostext {

// A printf-style format that knows only %s and %2s (right-aligned in two
// bytes), cut into its pieces once, so that writing it is a few copies.
// '%' and LF are below the smallest Shift_JIS trail byte, so a Shift_JIS
// format is cut byte by byte.
class Format {
public:
    explicit Format(std::string_view fmt);

private:
    friend class Writer;
    struct Piece {
        std::string_view literal;  // written first, holds no LF
        bool crlf;                 // then a line end, for an LF of the format
        bool arg;                  // or else the next argument,
        std::size_t width;         // right-aligned in this many bytes
    };
    std::vector<Piece> pieces_;
};

class Writer {
public:
    static constexpr std::size_t default_capacity = 64 * 1024;
    // Bytes from this many on are never copied into the buffer: what it
    // holds goes out first, then they go out from where they stand, as one
    // write costs less than copying them (a long meeting line).
    static constexpr std::size_t large_span = 16 * 1024;

    explicit Writer(ByteSink& sink, std::size_t capacity = default_capacity);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Flushes what is left; call flush() before to learn whether that worked.
    ~Writer();

    // Bytes as they are. The caller makes sure they hold no LF that ought to
    // become CR LF.
    void put(std::string_view bytes) {
        if (bytes.size() <= buf_.size() - used_ && bytes.size() < large_) {
            std::memcpy(buf_.data() + used_, bytes.data(), bytes.size());
            used_ += bytes.size();
        } else {
            put_through(bytes);
        }
    }
    // Text, every LF written as CR LF.
    void text(std::string_view s);
    // The format with its arguments, every LF written as CR LF.
    void format(const Format& fmt, std::initializer_list<std::string_view> args);
    void format(std::string_view fmt, std::initializer_list<std::string_view> args) { format(Format(fmt), args); }
    void crlf() { put("\r\n"); }

    // Room for n more bytes in the buffer, flushed first if need be, to be
    // filled and then taken with advance(); null when n bytes would not fit
    // in the buffer at all, or after a failed write.
    char* room(std::size_t n) {
        if (n <= buf_.size() - used_) return buf_.data() + used_;
        return room_after_flush(n);
    }
    void advance(std::size_t n) {
        assert(n <= buf_.size() - used_);
        used_ += n;
    }

    // Hands everything buffered to the sink. False once any write has failed;
    // nothing is written after a failure.
    bool flush();
    bool ok() const { return ok_; }
    // Why the first write failed: its errno value (EIO where the sink gave
    // none); 0 while every write has worked.
    int error() const { return error_; }
    ByteSink& sink() { return sink_; }
    const ByteSink& sink() const { return sink_; }
    // Flushes first, each time, what other holds: for messages that share a
    // screen with other's text, so that they show in the order written.
    void tie(Writer& other) { tied_ = &other; }

private:
    void put_through(std::string_view bytes);
    // Hands n bytes to the sink, and keeps why that failed.
    void write_out(const char* src, std::size_t n);
    char* room_after_flush(std::size_t n);

    ByteSink& sink_;
    Buffer buf_;
    std::size_t large_;  // the least bytes written from where they stand: large_span, or less for a small buffer
    // Invariant: used_ <= buf_.size(). After a failed write put() may still
    // fill the buffer, which keeps it to one test; flush() drops what it holds.
    std::size_t used_ = 0;
    bool ok_ = true;
    int error_ = 0;
    Writer* tied_ = nullptr;
};

// Messages go out at once, so that on a terminal they stand in order with
// what standard output shows.
void say(Writer& err, std::span<const Text> texts);
inline void say(Writer& err, const Text& text) {
    say(err, {&text, 1});
}

}  // namespace dostext
