#include "meeting/search.hpp"

#include <algorithm>
#include <cassert>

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

// How far back a candidate's run of lead bytes is walked a byte at a time.
constexpr std::size_t lead_span = 32;

}  // namespace

bool starts_character(std::string_view s, std::size_t pos, std::size_t boundary) {
    assert(boundary <= pos && pos < s.size());
    const std::size_t before = dostext::rfind_not_lead(s, boundary, pos);
    const std::size_t run_start = before == npos ? boundary : before + 1;
    return (pos - run_start) % 2 == 0;
}

std::size_t jstrstr_from_candidate(std::string_view s, std::string_view key, std::size_t candidate,
                                   std::size_t boundary) {
    if (candidate == npos) return npos;
    assert(!key.empty() && boundary <= candidate && s.compare(candidate, key.size(), key) == 0);
    if (key.size() == 2) {
        // Most candidates follow a byte that is no lead byte, or a short run
        // of them. Past a longer run, or off a boundary, the characters are
        // followed a wide step at a time from the last known start: a line
        // of lead bytes holds a candidate every other byte.
        std::size_t i = candidate;
        const std::size_t stop = candidate - boundary > lead_span ? candidate - lead_span : boundary;
        while (i > stop && dostext::is_lead(s[i - 1])) --i;
        if (i > boundary && dostext::is_lead(s[i - 1]))
            i = boundary;
        else if ((candidate - i) % 2 == 0)
            return candidate;
        return dostext::find_pair_at_character(s, i, key[0], key[1]);
    }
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
