// The wide byte searches, one file a search beside the block steps they
// share (blocks.hpp), each written once over a vector type, so that a wider
// instruction set costs an instantiation. Each instruction set's file
// (bytes_sse2.cpp, bytes_avx2.cpp, bytes_avx512.cpp) defines DOSTEXT_TARGET,
// the attribute that its functions are built with, includes this file, and
// instantiates searches_of with its traits type V.
#pragma once

#include "count_byte.hpp"
#include "count_spaced_pairs.hpp"
#include "digest_blocks.hpp"
#include "find_either.hpp"
#include "find_lines_with_pair.hpp"
#include "find_pair.hpp"
#include "find_pair_at_character.hpp"
#include "rfind_either.hpp"
#include "rfind_not_lead.hpp"

namespace dostext {
namespace {
namespace generic {

// The set of searches over V, handing the texts too short for one vector to
// the narrower set.
template <class V, const ByteSearches& narrower>
constexpr ByteSearches searches_of(std::string_view name) {
    return {name,
            find_pair<V, narrower>,
            find_pair_at_character<V>,
            find_lines_with_pair<V, narrower>,
            count_spaced_pairs<V, narrower>,
            find_either<V, narrower>,
            rfind_either<V, narrower>,
            count_byte<V, narrower>,
            rfind_not_lead<V, narrower>,
            digest_blocks<V>};
}

}  // namespace generic
}  // namespace
}  // namespace dostext
