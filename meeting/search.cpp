#include "meeting/search.hpp"

#include <cstring>

#include "dostext/sjis.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qoriven {

namespace {

constexpr auto npos = std::string_view::npos;

// The two-byte key is found 16 positions at a time: a position is a
// candidate when its byte is a and the next one is b. A search for the first
// byte alone would stop at every kanji that shares 会's lead byte.
std::size_t find_pair(std::string_view s, std::size_t from, char a, char b) {
    const char* d = s.data();
    const std::size_t n = s.size();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; i + 33 <= n; i += 32) {
        const auto at = [&](std::size_t k) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k + 1));
            return static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(y, vb))));
        };
        const unsigned low = at(i);
        const unsigned high = at(i + 16);
        if ((low | high) != 0) {
            const unsigned mask = low | (high << 16);
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
        }
    }
#endif
    while (i + 1 < n) {
        const void* hit = std::memchr(d + i, a, n - 1 - i);
        if (!hit) return npos;
        i = static_cast<std::size_t>(static_cast<const char*>(hit) - d);
        if (d[i + 1] == b) return i;
        ++i;
    }
    return npos;
}

}  // namespace

std::size_t find_bytes(std::string_view s, std::string_view key, std::size_t from) {
    if (key.size() == 2) return find_pair(s, from, key[0], key[1]);
    return s.find(key, from);
}

std::size_t jstrstr(std::string_view s, std::string_view key) {
    if (s.empty() || key.empty() || s.size() < key.size()) return npos;
    // Read from the start, s splits into characters: a lead byte takes the
    // next byte with it, any other byte stands alone. Since every byte
    // outside the lead ranges ends a character, only the run of lead bytes
    // just before a candidate decides whether it starts one: an even run
    // does. The run is counted back no further than the last position known
    // to start a character, so hostile lines of lead bytes stay linear.
    std::size_t boundary = 0;
    for (std::size_t p = find_bytes(s, key, 0); p != npos; p = find_bytes(s, key, p + 1)) {
        std::size_t i = p;
        while (i > boundary && dostext::is_lead(s[i - 1])) --i;
        if ((p - i) % 2 == 0) return p;
        boundary = p + 1;  // p is the second byte of the character at p - 1
    }
    return npos;
}

}  // namespace qoriven
