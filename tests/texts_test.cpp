// Each text's Shift_JIS bytes must be what an independent converter makes of
// its readable form. The texts are taken from the files that define them, so
// that a new one is checked as soon as it is written, with no list to keep.

#include <string>
#include <utility>
#include <vector>

#include "support.hpp"

namespace {

using Pair = std::pair<std::string, std::string>;  // Shift_JIS bytes, readable

// The value of the C string literal that starts at s[i] ('"'); i is left
// after its closing quote.
std::string literal(const std::string& s, std::size_t& i) {
    std::string value;
    for (++i; s[i] != '"'; ++i) {
        if (s[i] != '\\') {
            value += s[i];
            continue;
        }
        const char c = s[++i];
        if (c == 'x') {
            int byte = 0;
            while (std::isxdigit(static_cast<unsigned char>(s[i + 1])))
                byte = byte * 16 + std::stoi(std::string(1, s[++i]), nullptr, 16);
            value += static_cast<char>(byte);
        } else {
            value += c == 'n' ? '\n' : c == '0' ? '\0' : c;  // \n, \0, \\ and \"
        }
    }
    ++i;
    return value;
}

// Every brace of the file that holds two runs of string literals and nothing
// else, {"..." "...", "..."}: the way each Text is written.
std::vector<Pair> text_pairs(const std::string& source) {
    struct Group {
        std::vector<std::string> parts{""};
        bool literals_only = true;
        bool in_part = false;
    };
    std::vector<Group> open;
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < source.size();) {
        const char c = source[i];
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
        } else if (c == '"') {
            std::string value = literal(source, i);
            if (!open.empty()) {
                open.back().parts.back() += value;
                open.back().in_part = true;
            }
        } else if (c == '{') {
            open.emplace_back();
            ++i;
        } else if (c == '}') {
            if (!open.empty()) {
                const Group g = open.back();
                open.pop_back();
                if (g.literals_only && g.parts.size() == 2 && g.in_part) pairs.emplace_back(g.parts[0], g.parts[1]);
                if (!open.empty()) open.back().literals_only = false;
            }
            ++i;
        } else if (c == ',') {
            if (!open.empty()) open.back().parts.emplace_back();
            ++i;
        } else {
            if (!open.empty() && !std::isspace(static_cast<unsigned char>(c))) open.back().literals_only = false;
            ++i;
        }
        if (i == std::string::npos) break;
    }
    return pairs;
}

TEST(Texts, EveryTextIsItsShiftJisBytes) {
    struct File {
        const char* path;
        std::size_t at_least;  // so that a parse that finds nothing cannot pass
    } const files[] = {
        {SOURCE_DIR "/deadline/texts.hpp", 37},
        {SOURCE_DIR "/meeting/texts.hpp", 24},
        {SOURCE_DIR "/dostext/include/dostext/text.hpp", 8},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.path);
        const std::vector<Pair> pairs = text_pairs(support::read_file(file.path));
        EXPECT_GE(pairs.size(), file.at_least);
        for (const auto& [sjis, readable] : pairs) {
            SCOPED_TRACE(readable);
            EXPECT_BYTES(support::sjis(readable), sjis);
        }
    }
}

TEST(Texts, TheParseFindsEachTextWhole) {
    const auto pairs = text_pairs(
        "inline constexpr Text a{\"x\\x82\\xA0\" \"y\", \"readable\"};  // {\"not\", \"this\"}\n"
        "inline constexpr Text b[] = {{\"1\", \"one\"}, {\"2\\n\", \"two\\n\"}};\n"
        "inline constexpr FailureTexts f{a, b[0], c};\n");
    const std::vector<Pair> expected = {{"x\x82\xA0y", "readable"}, {"1", "one"}, {"2\n", "two\n"}};
    EXPECT_EQ(pairs, expected);
}

}  // namespace
