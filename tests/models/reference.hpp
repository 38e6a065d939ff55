#pragma once
// Slow, plain models of what the tools must write, kept apart from the tools'
// own code so that tests and fuzzers can check the one against the other.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// The first bytes of Shift_JIS's two-byte characters, written out here and
// not taken from the code under test, so that a range it has wrong shows.
constexpr bool plain_is_lead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// What may follow a lead byte in a character: 0x40 to 0xFC but 0x7F.
constexpr bool plain_can_trail(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// The bytes at the edges of those ranges (and of ASCII and of the signed
// bytes), each with whether it leads a character: where a range or a
// comparison of the code is one off. Tests run every search and both tools
// over them.
struct BoundaryByte {
    char byte;
    bool lead;
};
inline constexpr BoundaryByte boundary_bytes[] = {
    {'\x7F', false}, {'\x80', false}, {'\x81', true}, {'\x9F', true},  {'\xA0', false}, {'\xDF', false},
    {'\xE0', true},  {'\xEF', true},  {'\xFC', true}, {'\xFD', false}, {'\xFF', false},
};
static_assert([] {
    for (const auto& b : boundary_bytes)
        if (plain_is_lead(b.byte) != b.lead) return false;
    return true;
}());

// jstrstr as the host's programs did it: walk the string from its first byte,
// a lead byte taking the next byte with it, and compare the key at every
// position reached.
inline std::size_t plain_jstrstr(std::string_view s, std::string_view key) {
    if (s.empty() || key.empty() || s.size() < key.size()) return std::string_view::npos;
    const std::size_t last = s.size() - key.size();
    for (std::size_t p = 0; p <= last; p += plain_is_lead(s[p]) ? 2 : 1)
        if (s.compare(p, key.size(), key) == 0) return p;
    return std::string_view::npos;
}

// The input as DOS text mode hands it over: up to the first Ctrl-Z, each
// CR LF as LF.
inline std::string dos_text_mode(std::string_view input) {
    input = input.substr(0, input.find('\x1a'));
    std::string out;
    for (std::size_t i = 0; i < input.size(); ++i)
        if (!(input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n')) out += input[i];
    return out;
}

struct PlainLine {
    std::string text;  // up to the first NUL
    bool has_lf;
};

inline std::vector<PlainLine> plain_lines(std::string_view input) {
    const std::string text = dos_text_mode(input);
    std::vector<PlainLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t end = lf == std::string::npos ? text.size() : lf;
        const std::string line = text.substr(start, end - start);
        lines.push_back({line.substr(0, line.find('\0')), lf != std::string::npos});
        start = end + 1;
    }
    return lines;
}

inline std::string plain_extract(std::string_view input, std::string_view key = "\x89\xEF") {
    std::string out;
    for (const auto& line : plain_lines(input)) {
        if (plain_jstrstr(line.text, key) == std::string_view::npos) continue;
        out += line.text;
        if (line.has_lf) out += "\r\n";
    }
    return out;
}

// atoi() of a 16-bit int.
inline int plain_atoi(std::string_view s) {
    std::size_t i = s.find_first_not_of(" \t");
    if (i == std::string_view::npos) return 0;
    int sign = 1;
    if (s[i] == '+' || s[i] == '-') sign = s[i++] == '-' ? -1 : 1;
    long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = (value * 10 + (s[i] - '0')) % 65536;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(sign * value));
}

struct PlainReport {
    std::string out;
    std::string err;  // after the banner: a message for each record with a bad month
};

// Standard input, as the tools' messages name it.
inline constexpr std::string_view plain_stdin_name = "\x95\x57\x8F\x80\x93\xFC\x97\xCD";

// The deadline report for today, days counted by the standard library's
// calendar; name: the input as the messages name it.
inline PlainReport plain_report(std::string_view input, int year, int month, int day,
                                std::string_view name = plain_stdin_name) {
    using namespace std::chrono;
    const sys_days today{std::chrono::year{year} / month / day};
    const char* const zen = "\x82\x4F\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58";
    const char* const labels[] = {"\x81\x79\x8D\xA1\x93\xFA\x82\xC5\x82\xB7\x81\x49\x81\x7A",
                                  "\x81\x73\x96\xBE\x93\xFA\x82\xC5\x82\xB7\x81\x74",
                                  "\x81\x6B\x96\xBE\x8C\xE3\x93\xFA\x82\xC5\x82\xB7\x81\x6C"};
    PlainReport r;
    r.out =
        "       "
        "\x81\x79\x8F\x64\x97\x76\x92\xF7\x90\xD8\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5B\x83\x8B\x81\x7A\r\n\r\n";
    int number = 0;
    for (const auto& line : plain_lines(input)) {
        ++number;
        const std::string& t = line.text;
        if (t.size() < 18 || t[17] != '*') continue;
        const int m = plain_atoi(t.substr(5, 2));
        if (m < 1 || m > 12) {
            r.err += std::string(name) + ":" + std::to_string(number) +
                     ": \x8C\x8E\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xC8\x82\xA2\x82\xCC\x82\xC5, "
                     "\x82\xB1\x82\xCC\x8D\x73\x82\xF0\x94\xF2\x82\xCE\x82\xB5\x82\xDC\x82\xB7.\r\n";
            continue;
        }
        const sys_days first{std::chrono::year{plain_atoi(t.substr(0, 4))} / m / 1};
        const long da = (first + days{plain_atoi(t.substr(8, 2)) - 1} - today).count();
        if (da < 0) continue;
        r.out += t.substr(5, 2) + "/" + t.substr(8, 2) + " " + t.substr(18);
        if (da <= 2) {
            r.out += std::string(" \x82\xCD ") + labels[da];
        } else {
            std::string count = da < 10 ? " \x81\x40" : " ";
            for (char c : std::to_string(da)) count.append(zen + 2 * (c - '0'), 2);
            r.out += " \x82\xDC\x82\xC5 \x82\xA0\x82\xC6 " + count + "\x93\xFA";
        }
        r.out += "\r\n";
    }
    return r;
}

}  // namespace support
