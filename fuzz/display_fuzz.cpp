// The display converter on any bytes, cut into buffers where the input says:
// never a crash, the same text however it is cut, and for input that iconv
// reads as CP932, exactly the characters iconv gives.

#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dostext/display.hpp"

namespace {

bool iconv_utf8(std::string_view bytes, std::string& out) {
    static iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string in(bytes);
    out.assign(bytes.size() * 4 + 8, '\0');
    char* inp = in.data();
    char* outp = out.data();
    std::size_t inleft = in.size(), outleft = out.size();
    if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1) || inleft != 0) return false;
    out.resize(out.size() - outleft);
    return true;
}

std::string convert(std::string_view input, std::size_t step, bool lf) {
    dostext::DisplayConverter converter(lf);
    std::string out;
    for (std::size_t at = 0; at < input.size(); at += step) converter.to_utf8(input.substr(at, step), out);
    converter.finish_utf8(out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t step = 1u + data[0] % 17u;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (const bool lf : {false, true}) {
        const std::string whole = convert(input, input.size() + 1, lf);
        if (convert(input, step, lf) != whole) std::abort();
        std::string expected;
        if (!lf && iconv_utf8(input, expected) && expected != whole) std::abort();
    }
    return 0;
}
