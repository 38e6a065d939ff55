#pragma once
// Finding a Shift_JIS string where a character starts.

#include <cstddef>
#include <string_view>

namespace qoriven {

// Where key first occurs in s starting on a character boundary of s, or npos.
// An occurrence whose first byte is the second half of a character does not
// count: 89 EF inside "\x82\x89\xEF\x40" is no 会. Linear in s, whatever s
// holds.
std::size_t jstrstr(std::string_view s, std::string_view key);

// jstrstr for a caller that has already found where key first occurs in s
// at or after boundary, character boundaries aside: candidate, or npos.
// boundary is a position known to start a character: 0 for a whole line, or
// where a piece of a line begins to be looked at.
std::size_t jstrstr_from_candidate(std::string_view s, std::string_view key, std::size_t candidate,
                                   std::size_t boundary = 0);

// Whether the byte at pos of s starts a character, given that boundary
// (<= pos) does: an even run of lead bytes before it, back to boundary.
bool starts_character(std::string_view s, std::size_t pos, std::size_t boundary);

// The first occurrence of key in s at or after from, character boundaries
// not considered; npos if none.
std::size_t find_bytes(std::string_view s, std::string_view key, std::size_t from = 0);

}  // namespace qoriven
