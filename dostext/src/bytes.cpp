// The byte searches: the plain definitions, the choice of the set that this
// processor runs best, and the one search left to the C library. The wide
// sets are in bytes_sse2.cpp, bytes_avx2.cpp and bytes_avx512.cpp, each the
// generic searches of search/ over its own vectors.
#include "dostext/bytes.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "dostext/sjis.hpp"

#if DOSTEXT_HAVE_AVX2
#include <cpuid.h>
#endif

namespace dostext {

namespace {

constexpr auto npos = std::string_view::npos;

std::size_t plain_find_pair(std::string_view s, std::size_t from, char a, char b) {
    for (std::size_t i = from; i + 1 < s.size(); ++i)
        if (s[i] == a && s[i + 1] == b) return i;
    return npos;
}

std::size_t plain_find_pair_at_character(std::string_view s, std::size_t from, char a, char b) {
    for (std::size_t i = from; i + 1 < s.size(); i += is_lead(s[i]) ? 2 : 1)
        if (s[i] == a && s[i + 1] == b) return i;
    return npos;
}

std::size_t plain_find_lines_with_pair(std::string_view s, std::size_t from, char a, char b, char stop,
                                       std::span<LineSpan> lines, std::size_t& stopped) {
    if (const std::size_t z = s.find(stop, from); z != npos) {
        stopped = z;
        s = s.substr(0, z);
    }
    const std::size_t n = s.size();
    std::size_t found = 0;
    for (std::size_t start = from, i = from; i < n && found < lines.size();) {
        const char c = s[i];
        if (c == a && i + 1 < n && s[i + 1] == b) {
            std::size_t past = i + 2;  // the first LF or NUL past the pair
            while (past < n && s[past] != '\n' && s[past] != '\0') ++past;
            std::size_t end = past;
            while (end < n && s[end] != '\n') ++end;
            lines[found++] = line_of(s, start, past, end);
            i = end;  // and on past the line's LF
        } else if (c == '\n') {
            start = ++i;
        } else if (c == '\0') {  // nothing past it counts, up to the line's end
            const void* lf = std::memchr(s.data() + i, '\n', n - i);
            i = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - s.data()) : n;
        } else {
            // A lead byte takes the next byte with it, but not a line's end.
            i += is_lead(c) && i + 1 < n && s[i + 1] != '\n' && s[i + 1] != '\0' ? 2 : 1;
        }
    }
    return found;
}

std::size_t plain_count_spaced_pairs(std::string_view s, std::size_t from, char a, char b, std::size_t gap, char stop,
                                     std::span<std::size_t> hits, std::size_t& count, std::size_t& stopped) {
    if (const std::size_t z = s.find(stop, from); z != npos) {
        stopped = z;
        s = s.substr(0, z);
    }
    std::size_t found = 0;
    for (std::size_t i = from; i < s.size() && found < hits.size(); ++i) {
        if (s[i] != a) continue;
        ++count;
        if (i + gap < s.size() && s[i + gap] == b) hits[found++] = i;
    }
    return found;
}

std::size_t plain_find_either(std::string_view s, std::size_t from, char a, char b) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (s[i] == a || s[i] == b) return i;
    return npos;
}

std::size_t plain_rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b) {
    for (std::size_t i = std::min(end, s.size()); i > from; --i)
        if (s[i - 1] == a || s[i - 1] == b) return i - 1;
    return npos;
}

std::size_t plain_count_byte(std::string_view s, std::size_t from, std::size_t end, char c) {
    end = std::min(end, s.size());
    return from < end ? static_cast<std::size_t>(std::count(s.begin() + from, s.begin() + end, c)) : 0;
}

std::size_t plain_rfind_not_lead(std::string_view s, std::size_t from, std::size_t end) {
    for (std::size_t i = std::min(end, s.size()); i > from; --i)
        if (!is_lead(s[i - 1])) return i - 1;
    return npos;
}

void plain_digest_blocks(std::uint64_t* acc, std::uint64_t* keys, const char* p, std::size_t n) {
    for (std::size_t at = 0; at < n; at += 64) {
        for (std::size_t k = 0; k < 8; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + at + k * sizeof w, sizeof w);
            const std::uint64_t v = w ^ keys[k];
            acc[k] += w + (v & 0xFFFFFFFF) * (v >> 32);
            keys[k] += digest_key_step;
        }
    }
}

#if DOSTEXT_HAVE_AVX2
// Asked with cpuid, not with the compiler's __builtin_cpu_supports, whose
// start-up code asks about every feature at once; in a virtual machine each
// cpuid is a trip to the host.
struct Features {
    bool avx2 = false;
    bool avx512bw = false;
};

Features find_features() {
    Features f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX) || !(c & bit_POPCNT)) return f;
    unsigned xcr0 = 0, high = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
    if ((xcr0 & 6) != 6) return f;  // the system saves the wide registers
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return f;
    f.avx2 = (b & bit_AVX2) && (b & bit_BMI);  // its steps use BMI's tzcnt too
    // AVX-512 also needs the system to save the mask registers and all 512
    // bits of the 32 vector registers (XCR0 bits 5 to 7); its steps use BMI2.
    f.avx512bw = f.avx2 && (b & bit_AVX512F) && (b & bit_AVX512BW) && (b & bit_BMI2) && (xcr0 & 0xE0) == 0xE0;
    return f;
}
#endif

struct Runnable {
    std::array<const ByteSearches*, 4> sets{};
    std::size_t count = 0;
};

Runnable find_runnable() {
    Runnable r;
    r.sets[r.count++] = &searches::plain;
#if defined(__x86_64__) || defined(__SSE2__)
    r.sets[r.count++] = &searches::sse2;  // every x86-64 has SSE2
#endif
#if DOSTEXT_HAVE_AVX2
    const Features f = find_features();
    if (f.avx2) r.sets[r.count++] = &searches::avx2;
#if DOSTEXT_HAVE_AVX512
    if (f.avx512bw) r.sets[r.count++] = &searches::avx512;
#endif
#endif
    return r;
}

const Runnable& runnable() {
    static const Runnable r = find_runnable();
    return r;
}

// The set that detail::chosen starts with: each of its searches makes the
// choice, once, and runs the chosen set's own.
const ByteSearches& choose() {
    const ByteSearches& best = *runnable_searches().back();
    detail::chosen.store(&best, std::memory_order_relaxed);
    return best;
}

constinit const ByteSearches first_search{
    "first",
    [](std::string_view s, std::size_t from, char a, char b) { return choose().find_pair(s, from, a, b); },
    [](std::string_view s, std::size_t from, char a, char b) { return choose().find_pair_at_character(s, from, a, b); },
    [](std::string_view s, std::size_t from, char a, char b, char stop, std::span<LineSpan> lines,
       std::size_t& stopped) { return choose().find_lines_with_pair(s, from, a, b, stop, lines, stopped); },
    [](std::string_view s, std::size_t from, char a, char b, std::size_t gap, char stop, std::span<std::size_t> hits,
       std::size_t& count,
       std::size_t& stopped) { return choose().count_spaced_pairs(s, from, a, b, gap, stop, hits, count, stopped); },
    [](std::string_view s, std::size_t from, char a, char b) { return choose().find_either(s, from, a, b); },
    [](std::string_view s, std::size_t from, std::size_t end, char a, char b) {
        return choose().rfind_either(s, from, end, a, b);
    },
    [](std::string_view s, std::size_t from, std::size_t end, char c) { return choose().count_byte(s, from, end, c); },
    [](std::string_view s, std::size_t from, std::size_t end) { return choose().rfind_not_lead(s, from, end); },
    [](std::uint64_t* acc, std::uint64_t* keys, const char* p, std::size_t n) {
        choose().digest_blocks(acc, keys, p, n);
    },
};

}  // namespace

constinit std::atomic<const ByteSearches*> detail::chosen{&first_search};

constinit const ByteSearches searches::plain{"plain",
                                             plain_find_pair,
                                             plain_find_pair_at_character,
                                             plain_find_lines_with_pair,
                                             plain_count_spaced_pairs,
                                             plain_find_either,
                                             plain_rfind_either,
                                             plain_count_byte,
                                             plain_rfind_not_lead,
                                             plain_digest_blocks};

std::span<const ByteSearches* const> runnable_searches() {
    const Runnable& r = runnable();
    return {r.sets.data(), r.count};
}

std::size_t rfind_byte(std::string_view s, std::size_t end, char c) {
    end = std::min(end, s.size());
    if (end == 0) return npos;  // an empty view may have no data pointer at all
#if defined(__GLIBC__)
    if (const void* hit = memrchr(s.data(), c, end))
        return static_cast<std::size_t>(static_cast<const char*>(hit) - s.data());
    return npos;
#else
    while (end > 0)
        if (s[--end] == c) return end;
    return npos;
#endif
}

}  // namespace dostext
