#include "meeting/search.hpp"

#include <algorithm>

#include "dostext/bytes.hpp"
#include "dostext/sjis.hpp"

namespace qoriven {

constexpr auto npos = std::string_view::npos;

std::size_t find_bytes(std::string_view s, std::string_view key, std::size_t from) {
    if (key.size() == 2) return dostext::find_pair(s, from, key[0], key[1]);
    return s.find(key, from);
}

std::size_t jstrstr(std::string_view s, std::string_view key) {
    if (s.empty() || key.empty() || s.size() < key.size()) return npos;
    return jstrstr_from_candidate(s, key, find_bytes(s, key, 0));
}

namespace {

constexpr std::size_t lead_span = 32;

// Whether all lead_span bytes from p are lead bytes: every byte looked at,
// with no way out of the loop, so that the compiler makes it a few wide
// steps.
bool all_lead(const char* p) {
    unsigned char all = 1;
    for (std::size_t k = 0; k < lead_span; ++k) all &= static_cast<unsigned char>(dostext::is_lead(p[k]));
    return all != 0;
}

}  // namespace

bool starts_character(std::string_view s, std::size_t pos, std::size_t boundary) {
    std::size_t i = pos;
    // A line of lead bytes is all one run: it is walked back a span at a
    // time.
    while (i - boundary >= lead_span && dostext::is_lead(s[i - 1]) && all_lead(s.data() + i - lead_span))
        i -= lead_span;
    while (i > boundary && dostext::is_lead(s[i - 1])) --i;
    return (pos - i) % 2 == 0;
}

std::size_t jstrstr_from_candidate(std::string_view s, std::string_view key, std::size_t candidate,
                                   std::size_t boundary) {
    if (candidate == npos) return npos;
    const std::size_t last = s.size() - key.size();  // the last place the key fits
    // Read from the start, s splits into characters: a lead byte takes the
    // next byte with it, any other byte stands alone. Since every byte
    // outside the lead ranges ends a character, only the run of lead bytes
    // just before a candidate decides whether it starts one: an even run
    // does. The run is counted back no further than the last position known
    // to start a character, so hostile lines of lead bytes stay linear.
    for (std::size_t p = candidate; p != npos; p = find_bytes(s, key, boundary)) {
        std::size_t i = p;
        while (i > boundary && dostext::is_lead(s[i - 1])) --i;
        if ((p - i) % 2 == 0) return p;
        // p is the second byte of the character at p - 1. Candidates off the
        // boundaries come in runs (a line of lead bytes), where restarting
        // the wide search for each would cost more than walking on
        // character by character for a stretch.
        std::size_t q = p + 1;
        for (const std::size_t stop = std::min(last + 1, q + 64); q < stop; q += dostext::is_lead(s[q]) ? 2 : 1)
            if (s[q] == key[0] && s.compare(q, key.size(), key) == 0) return q;
        if (q > last) return npos;
        boundary = q;
    }
    return npos;
}

}  // namespace qoriven
