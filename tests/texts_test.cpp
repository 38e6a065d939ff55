// Each text's Shift_JIS bytes must be what an independent converter makes of
// its readable form: the tables are made by Python's codec, and this holds
// them to the C library's iconv.

#include "deadline/texts_table.hpp"
#include "dostext/texts_table.hpp"
#include "meeting/texts_table.hpp"
#include "support.hpp"

namespace {

TEST(Texts, EveryTextIsItsShiftJisBytes) {
    for (const auto& table :
         {std::span<const dostext::Text>(dostext::texts::all), std::span<const dostext::Text>(tarvosk::texts::all),
          std::span<const dostext::Text>(qoriven::texts::all)})
        for (const auto& [sjis, readable] : table) {
            SCOPED_TRACE(readable);
            EXPECT_BYTES(support::sjis(readable), sjis);
        }
}

}  // namespace
