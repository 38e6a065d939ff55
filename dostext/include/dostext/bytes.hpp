#pragma once
// Byte searches that the tools run over every byte of their input, so they
// take 16 or more bytes a step where the processor allows.

#include <cstddef>
#include <string_view>

namespace dostext {

// The first position at or after from where s holds a followed by b; npos
// if none.
std::size_t find_pair(std::string_view s, std::size_t from, char a, char b);

// The first position p at or after from where s holds a, and b gap bytes
// later (gap >= 1); npos if none. passed grows by the number of bytes a in
// [from, p), or in [from, s.size()) when there is none, so that a caller
// going from hit to hit counts (say) its lines on the way.
std::size_t find_spaced_pair(std::string_view s, std::size_t from, char a, char b, std::size_t gap,
                             std::size_t& passed);

// The first position at or after from where s holds a or b; npos if none.
std::size_t find_either(std::string_view s, std::size_t from, char a, char b);

// The last position in [from, end) where s holds a or b; npos if none.
std::size_t rfind_either(std::string_view s, std::size_t from, std::size_t end, char a, char b);

// The last position before end where s holds c; npos if none.
std::size_t rfind_byte(std::string_view s, char c, std::size_t end);

}  // namespace dostext
