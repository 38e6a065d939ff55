#pragma once
// The look that passes over the marked records that come to nothing, many
// records a step, for the processors whose searches are AVX-512's.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvosk::detail {

// Of the LFs in lfs, each followed in chunk by a marked record whose marker
// lies in chunk, those whose record does not come to nothing (as
// comes_to_nothing() in countdown.cpp tells, with the key before), in order
// into kept, which has room for as many as lfs holds; returns how many.
// Takes the LFs eight at a time and leaves the last few to the caller, and
// all of them where the searches chosen are not AVX-512's: done is set to
// how many it took.
std::size_t keep_live_records(const char* chunk, std::span<const std::size_t> lfs, std::size_t* kept,
                              std::uint32_t before, std::size_t& done);

}  // namespace tarvosk::detail
