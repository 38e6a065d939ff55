#pragma once
// jstrstr as the host's programs did it: walk the string from its first byte,
// a lead byte taking the next byte with it, and compare the key at every
// position reached. The fast search must agree with it everywhere.

#include <string_view>

#include "dostext/sjis.hpp"

namespace support {

inline std::size_t plain_jstrstr(std::string_view s, std::string_view key) {
    if (s.empty() || key.empty() || s.size() < key.size()) return std::string_view::npos;
    const std::size_t last = s.size() - key.size();
    for (std::size_t p = 0; p <= last; p += dostext::is_lead(s[p]) ? 2 : 1)
        if (s.compare(p, key.size(), key) == 0) return p;
    return std::string_view::npos;
}

}  // namespace support
