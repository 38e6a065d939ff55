/*
 * Gathers output in a buffer on its way to a sink, and fills in formats that were parsed
 * beforehand. Both flushes and large direct writes end in write_out, which records success in ok_
 * and the cause of a failure in error_. Once a write has failed, flush no longer calls the sink.
 */
#include "dostext/writer.hpp"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <new>

namespace dostext {

// "%2s\n" becomes an argument piece of width 2, a line-end piece, and an empty last piece.
Format::Format(std::string_view fmt) {
    for (;;) {
        const auto stop = fmt.find_first_of("%\n");
        Piece piece{fmt.substr(0, stop), false, false, 0};
        if (stop == std::string_view::npos) {
            pieces_.push_back(piece);
            return;
        }
        const bool is_lf = fmt[stop] == '\n';
        fmt.remove_prefix(stop + 1);
        if (is_lf) {
            piece.crlf = true;
        } else {
            piece.arg = true;
            if (!fmt.empty() && fmt.front() == '2') {
                piece.width = 2;
                fmt.remove_prefix(1);
            }
            if (!fmt.empty()) fmt.remove_prefix(1);  // the 's'
        }
        pieces_.push_back(piece);
    }
}

// large_ never exceeds the buffer, so what put_through hands to put fits once flushed.
Writer::Writer(ByteSink& sink, std::size_t capacity)
    : sink_(sink), buf_(std::max<std::size_t>(capacity, 1)), large_(std::min(buf_.size(), large_span)) {}

Writer::~Writer() {
    // A sink that needs memory to write (a terminal's conversion) may find
    // none left; a destructor must not throw, and the run says so already.
    try {
        flush();
    } catch (const std::bad_alloc&) {
    }
}

void Writer::put_through(std::string_view bytes) {
    if (!flush()) return;
    if (bytes.size() < large_) {
        put(bytes);
        return;
    }
    // Large: it goes out as it is rather than copied, and in one piece.
    write_out(bytes.data(), bytes.size());
}

void Writer::write_out(const char* src, std::size_t n) {
    // Cleared first, so that a stale errno is not taken for this write's error.
    errno = 0;
    ok_ = sink_.write(src, n);
    if (!ok_) error_ = errno != 0 ? errno : EIO;
}

void Writer::text(std::string_view s) {
    crlf_pieces(s, [this](std::string_view piece) { put(piece); });
}

char* Writer::room_after_flush(std::size_t n) {
    if (!flush() || n > buf_.size()) return nullptr;
    return buf_.data();
}

void Writer::format(const Format& fmt, std::initializer_list<std::string_view> args) {
    auto arg = args.begin();
    for (const auto& piece : fmt.pieces_) {
        put(piece.literal);
        if (piece.crlf) crlf();
        if (!piece.arg) continue;
        assert(arg != args.end());  // every %s has its argument
        const std::string_view value = arg != args.end() ? *arg++ : std::string_view{};
        // A value "5" at width 2 gets one space before it; longer values are not cut.
        if (value.size() < piece.width) put(std::string_view("  ", piece.width - value.size()));
        put(value);
    }
}

bool Writer::flush() {
    // The tied writer goes first, so its output comes before these bytes.
    if (tied_ && used_ > 0) tied_->flush();
    if (ok_ && used_ > 0) write_out(buf_.data(), used_);
    // Emptied even after a failure: the bytes are dropped, not tried again.
    used_ = 0;
    return ok_;
}

void say(Writer& err, std::span<const Text> texts) {
    for (const auto& text : texts) err.text(text.sjis);
    err.flush();
}

}  // namespace dostext
