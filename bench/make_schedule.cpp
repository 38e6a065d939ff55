// Writes the benchmark inputs, the same bytes on every run:
//   make_schedule schedule FILE BYTES [NAME=N...]
//                                       a schedule file of about BYTES, its
//                                       mix set by (defaults in brackets):
//                                         marked=N    % of records marked [3]
//                                         due=N       % of the marked ones dated
//                                                     ahead [as any: years 1990-2069]
//                                         meetings=N  % of lines holding 会 [5]
//                                         straddle=N  % of lines with 89 EF across
//                                                     two characters [1]
//                                         length=N    every line N bytes, CR LF
//                                                     included (at least 20) [as
//                                                     it comes: 30-60, a few 500]
//                                         dense=N     % of words led by 89 (演 営
//                                                     課 延), not 会 [0]
//   make_schedule hostile FILE BYTES    one line of lead bytes, 89 EF all through it
//   make_schedule ordinary FILE BYTES [LENGTH]
//                                       one line of ordinary Shift_JIS text, or
//                                       the same bytes cut into lines of LENGTH
//   make_schedule small FILE            three lines
//   make_schedule after_long FILE BYTES MONTH
//                                       one ordinary line of BYTES, then 800
//                                       marked records due, of month MONTH
//   make_schedule meeting_line FILE BYTES
//                                       one ordinary line with 会 at its end
// Words are Shift_JIS; the readable form stands beside each.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

namespace {

const std::string_view words[] = {
    "\x91\xC5\x8D\x87\x82\xB9",                          // 打合せ
    "\x95\xF1\x8D\x90\x8F\x91",                          // 報告書
    "\x92\xF7\x90\xD8",                                  // 締切
    "\x92\xF1\x8F\x6F",                                  // 提出
    "\x8E\x91\x97\xBF\x8D\xEC\x90\xAC",                  // 資料作成
    "\x8F\x6F\x92\xA3",                                  // 出張
    "\x97\x5C\x92\xE8",                                  // 予定
    "\xD0\xB0\xC3\xA8\xDD\xB8\xDE",                      // ﾐｰﾃｨﾝｸﾞ
    "\x93\x64\x98\x62",                                  // 電話
    "\x8C\xA9\x90\xCF",                                  // 見積
    "\x94\x5B\x95\x69",                                  // 納品
    "\x8C\xA4\x8F\x43",                                  // 研修
    "\x8B\x78\x89\xC9",                                  // 休暇
    "\x90\xBF\x8B\x81\x8F\x91",                          // 請求書
    "\xBC\xBD\xC3\xD1\x8D\x58\x90\x56",                  // ｼｽﾃﾑ更新
    "\x89\xC6\x91\xB0\x97\xB7\x8D\x73",                  // 家族旅行
    "\x89\xDB\x91\xE8",                                  // 課題
    "\x89\xE6\x96\xCA\x90\xDD\x8C\x76",                  // 画面設計
    "\x89\xD4\x8C\xA9",                                  // 花見
    "\x83\x76\x83\x8D\x83\x57\x83\x46\x83\x4E\x83\x67",  // プロジェクト
    "ABC",
    "10:00",
    "No.3",
    "tel 0123",
};

const std::string_view kai_after[] = {
    "A\x89\xEF\x8B\x63",         // A会議: after ASCII
    "\xB6\xB2\x89\xEF\x8D\x87",  // ｶｲ会合: after half-width katakana
    "\x96\xCA\x89\xEF",          // 面会: after a two-byte character
    "\x96\x59\x94\x4E\x89\xEF",  // 忘年会
};

// Characters led by 89 that are not 会: a scan for 会 meets their first
// byte all the time.
const std::string_view dense_words[] = {
    "\x89\x89",  // 演
    "\x89\x63",  // 営
    "\x89\xDB",  // 課
    "\x89\x84",  // 延
};

// ラ (83 89) before a character led by EF: 89 EF across two characters.
constexpr std::string_view straddle = "\x83\x89\xEF\x40";

class Out {
public:
    explicit Out(const char* path) : f_(std::fopen(path, "wb")) {
        if (!f_) {
            std::perror(path);
            std::exit(1);
        }
    }
    ~Out() {
        if (std::fclose(f_) != 0) {
            std::perror("close");
            std::exit(1);
        }
    }
    void put(std::string_view s) { std::fwrite(s.data(), 1, s.size(), f_); }

private:
    std::FILE* f_;
};

struct Mix {
    std::size_t marked = 3;
    long due = -1;  // -1: dated as any record
    std::size_t meetings = 5;
    std::size_t straddle = 1;
    std::size_t length = 0;  // 0: as it comes
    std::size_t dense = 0;
};

// The default mix gives the same bytes as before the mix could be set, so
// that the first rows of the table stay comparable.
void schedule(Out& out, std::size_t bytes, const Mix& mix) {
    std::mt19937 rng(19930512);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::string line;
    for (std::size_t written = 0; written < bytes; written += line.size()) {
        char head[32];
        // Drawn in this order, last field first, as the generator always
        // drew them. Years from 1990 to 2069: past and future deadlines alike.
        const bool marked = pick(100) < mix.marked;
        const std::size_t minute = pick(60), hour = pick(24), day = 1 + pick(28), month = 1 + pick(12);
        std::size_t year = 1990 + pick(80);
        if (marked && mix.due >= 0)
            year = pick(100) < static_cast<std::size_t>(mix.due) ? 2030 + pick(40) : 1990 + pick(30);
        std::snprintf(head, sizeof head, "%04zu/%02zu/%02zu %02zu:%02zu %c", year, month, day, hour, minute,
                      marked ? '*' : ' ');
        line = head;
        const std::size_t n = 1 + pick(6);
        for (std::size_t k = 0; k < n; ++k) {
            if (k > 0) line += pick(3) == 0 ? "\x81\x40" : " ";
            // Drawn only for a dense mix, so that the others keep their bytes.
            if (mix.dense > 0 && pick(100) < mix.dense)
                line += dense_words[pick(std::size(dense_words))];
            else
                line += words[pick(std::size(words))];
        }
        const std::size_t roll = pick(1000);
        const std::size_t meetings = mix.meetings * 10, straddles = meetings + mix.straddle * 10;
        std::string_view ending;
        if (roll < meetings)
            ending = kai_after[pick(std::size(kai_after))];
        else if (roll < straddles)
            ending = straddle;
        else if (roll < straddles + 2 && mix.length == 0)
            line.append(200 + pick(300), 'x');  // a few hundred-byte lines
        if (mix.length > 0) {
            // The marker and the date stay; the text is cut or run on to the
            // length, with what makes the line a meeting (or a straddle) kept.
            const std::size_t room = mix.length - 2;  // for CR LF
            std::string text = line.substr(18);
            while (text.size() + ending.size() + 18 < room) text += words[pick(std::size(words))];
            text += ending;
            line = line.substr(0, 18) + text.substr(text.size() > room - 18 ? text.size() - (room - 18) : 0);
            line.resize(room, ' ');
        } else {
            line += ending;
        }
        line += "\r\n";
        out.put(line);
    }
    out.put("\x1a");
}

void one_line(Out& out, std::size_t bytes, std::string_view unit, std::string_view first, std::string_view last = "") {
    out.put(first);
    std::string block;
    while (block.size() < 65536) block += unit;
    for (std::size_t written = 0; written < bytes; written += block.size()) out.put(block);
    out.put(last);
    out.put("\r\n");
}

// The bytes of one_line(unit), with CR LF after every length of them.
void cut_lines(Out& out, std::size_t bytes, std::string_view unit, std::size_t length) {
    std::string text;
    for (std::size_t written = 0; written < bytes;) {
        while (text.size() < length) text += unit;
        out.put(std::string_view(text).substr(0, length));
        out.put("\r\n");
        written += length;
        text.erase(0, length);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_schedule schedule|hostile|ordinary|small FILE [BYTES] [NAME=N...]\n");
        return 2;
    }
    const std::string_view kind = argv[1];
    const std::size_t bytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 0;
    Out out(argv[2]);
    if (kind == "schedule") {
        Mix mix;
        for (int i = 4; i < argc; ++i) {
            const std::string_view arg = argv[i];
            const auto eq = arg.find('=');
            const std::string_view name = arg.substr(0, eq);
            const long value = eq == std::string_view::npos ? -1 : std::strtol(argv[i] + eq + 1, nullptr, 10);
            if (value < 0 ||
                (name != "marked" && name != "due" && name != "meetings" && name != "straddle" && name != "length" &&
                 name != "dense") ||
                (name == "length" && value < 20)) {
                std::fprintf(stderr, "make_schedule: %s: not a mix of the schedule\n", argv[i]);
                return 2;
            }
            if (name == "marked") mix.marked = static_cast<std::size_t>(value);
            if (name == "due") mix.due = value;
            if (name == "meetings") mix.meetings = static_cast<std::size_t>(value);
            if (name == "straddle") mix.straddle = static_cast<std::size_t>(value);
            if (name == "length") mix.length = static_cast<std::size_t>(value);
            if (name == "dense") mix.dense = static_cast<std::size_t>(value);
        }
        schedule(out, bytes, mix);
    } else if (kind == "hostile") {
        // One lead byte first: from then on every 89 is a second byte, so each
        // of the candidates, two bytes apart, is off a character boundary.
        one_line(out, bytes, "\x89\xEF", "\x81");
    } else if (kind == "ordinary") {
        const std::string_view unit = "\x91\xC5\x8D\x87\x82\xB9 abc ";
        if (argc > 4)
            cut_lines(out, bytes, unit, std::strtoull(argv[4], nullptr, 10));
        else
            one_line(out, bytes, unit, "");
    } else if (kind == "after_long" && argc > 4) {
        // The line ends in CR LF; the records follow it.
        one_line(out, bytes, "\x91\xC5\x8D\x87\x82\xB9 abc ", "");
        const std::string month = argv[4];
        for (int i = 0; i < 800; ++i) out.put("2030/" + month + "/01 09:00 *\x92\xF7\x90\xD8\r\n");
    } else if (kind == "meeting_line") {
        one_line(out, bytes, "\x91\xC5\x8D\x87\x82\xB9 abc ", "", "\x89\xEF");
    } else if (kind == "small") {
        out.put("2030/01/01 09:00 *\x92\xF7\x90\xD8\r\n2030/01/02 10:00  \x89\xEF\x8B\x63\r\n2030/01/03 11:00  x\r\n");
    } else {
        std::fprintf(stderr, "make_schedule: unknown kind\n");
        return 2;
    }
    return 0;
}
