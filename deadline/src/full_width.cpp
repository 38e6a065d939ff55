#include "deadline/full_width.hpp"

namespace tarvosk {

std::string_view num_to_zen(ZenBuffer& dnum, std::int32_t num) {
    assert(num >= 0);
    // Past the bytes that put_count() may write before a short count.
    char* const start = dnum.data() + (num < 100000 ? full_width::room_before : 0);
    static_assert(sizeof(ZenBuffer) >= full_width::room_before + 1 + 2 * 5 && sizeof(ZenBuffer) >= 1 + 2 * 10);
    const char* const end = put_count(start, static_cast<std::uint32_t>(num));
    assert(end <= dnum.data() + dnum.size());
    return {start, static_cast<std::size_t>(end - start)};
}

}  // namespace tarvosk
