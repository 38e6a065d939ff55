#include "dostext/writer.hpp"

#include <algorithm>
#include <cstring>

namespace dostext {

Writer::Writer(ByteSink& sink, std::size_t capacity) : sink_(sink), buf_(std::max<std::size_t>(capacity, 1)) {}

Writer::~Writer() {
    flush();
}

void Writer::put(std::string_view bytes) {
    if (!ok_) return;
    if (bytes.size() > buf_.size() - used_) {
        if (!flush()) return;
        // Too big to buffer: it goes out as it is rather than in pieces.
        if (bytes.size() >= buf_.size()) {
            ok_ = sink_.write(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(buf_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void Writer::text(std::string_view s) {
    for (;;) {
        const auto lf = s.find('\n');
        put(s.substr(0, lf));
        if (lf == std::string_view::npos) return;
        crlf();
        s.remove_prefix(lf + 1);
    }
}

// '%' (0x25) is below the smallest Shift_JIS trail byte, so it can be found
// byte by byte in a Shift_JIS format.
void Writer::format(std::string_view fmt, std::initializer_list<std::string_view> args) {
    auto arg = args.begin();
    for (;;) {
        const auto pct = fmt.find('%');
        text(fmt.substr(0, pct));
        if (pct == std::string_view::npos) return;
        fmt.remove_prefix(pct + 1);
        std::size_t width = 0;
        if (!fmt.empty() && fmt.front() == '2') {
            width = 2;
            fmt.remove_prefix(1);
        }
        if (!fmt.empty()) fmt.remove_prefix(1);  // the 's'
        const std::string_view value = arg != args.end() ? *arg++ : std::string_view{};
        if (value.size() < width) put(std::string_view("  ", width - value.size()));
        put(value);
    }
}

bool Writer::flush() {
    if (ok_ && used_ > 0) ok_ = sink_.write(buf_.data(), used_);
    used_ = 0;
    return ok_;
}

}  // namespace dostext
