#pragma once
// Buffered output with DOS line ends.

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "dostext/io.hpp"

namespace dostext {

class Writer {
public:
    static constexpr std::size_t default_capacity = 64 * 1024;

    explicit Writer(ByteSink& sink, std::size_t capacity = default_capacity);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Flushes what is left; call flush() before to learn whether that worked.
    ~Writer();

    // Bytes as they are. The caller makes sure they hold no LF that ought to
    // become CR LF.
    void put(std::string_view bytes);
    // Text, every LF written as CR LF.
    void text(std::string_view s);
    // A printf-style format that knows only %s and %2s (right-aligned in two
    // bytes), every LF written as CR LF.
    void format(std::string_view fmt, std::initializer_list<std::string_view> args);
    void crlf() { put("\r\n"); }

    // Hands everything buffered to the sink. False once any write has failed;
    // nothing is written after a failure.
    bool flush();
    bool ok() const { return ok_; }

private:
    ByteSink& sink_;
    Buffer buf_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace dostext
