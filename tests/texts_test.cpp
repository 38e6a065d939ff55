// Each text's Shift_JIS bytes must be what an independent converter makes of
// its readable form.

#include "deadline/texts.hpp"

#include <span>

#include "meeting/texts.hpp"
#include "support.hpp"

namespace {

void expect_texts(std::span<const dostext::Text> texts) {
    for (const auto& t : texts) {
        SCOPED_TRACE(std::string(t.readable));
        EXPECT_BYTES(support::sjis(t.readable), t.sjis);
    }
}

TEST(Texts, DeadlineTextsAreTheirShiftJisBytes) {
    expect_texts(tarvosk::texts::all);
}
TEST(Texts, MeetingTextsAreTheirShiftJisBytes) {
    expect_texts(qoriven::texts::all);
}
TEST(Texts, SharedTextsAreTheirShiftJisBytes) {
    expect_texts(dostext::usage_memo_lines);
    expect_texts(dostext::options_first);
    expect_texts(dostext::options_last);
}

}  // namespace
