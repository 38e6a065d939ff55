#pragma once

#include <string_view>

namespace dostext {

// A text of the tools: its Shift_JIS bytes, spelt out so that every compiler
// produces exactly them whatever its source and execution character sets,
// and beside them the same text in UTF-8 for people, and for the test that
// checks the one against the other.
struct Text {
    std::string_view sjis;
    std::string_view readable;
};

}  // namespace dostext
