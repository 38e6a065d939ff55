/*
 * Holds the expected texts of two command-line tools, one Tool descriptor each, and the helpers
 * that turn those texts into a finished message. A test takes a descriptor, fills the gaps in its
 * formats with substituted, joins the result to the banner and passes it through memo before
 * comparing bytes. The same descriptor carries a model function, which works out the expected
 * output for a given schedule file through the plain_ functions. Each descriptor is built on the
 * first call of its function, because both_tools in the header makes those calls while static
 * objects are still being set up.
 */
#include "tools.hpp"

#include "reference.hpp"

namespace support {

namespace {

// Takes the name second, as Tool::model declares it, while plain_report wants it last, after the
// date. Both output streams come from the one report.
Expected deadline_model(std::string_view file, std::string_view name, int year, int month, int day) {
    const auto r = plain_report(file, year, month, day, name);
    return {r.out, r.err};
}

// Only the file's contents decide the result: the name and the date are left unnamed because the
// signature must match Tool::model. Standard error is expected to be empty.
Expected meeting_model(std::string_view file, std::string_view, int, int, int) {
    return {plain_extract(file), ""};
}

// A constant, not a string: the tools below may be asked for while other
// files are still setting up their own constants.
constexpr char memo_lines[] =
    "  標準出力へ表示します。これをメモデータにしてAldomixの\n"
    "  中から呼び出したいときは上の例のようにﾘﾀﾞｲﾚｸﾄしておきます\n\n";

}  // namespace

// The sum starts from help_head, a std::string, so every + after it joins strings rather than
// pointers. The tool's own options go between -q and --encoding, and an empty own_option_lines
// leaves no gap. The brackets around the under_wine() choice are needed, since + binds tighter
// than ?:. The result is still readable text without the banner.
std::string Tool::help() const {
    return help_head +
           "ｵﾌﾟｼｮﾝ (ﾌｧｲﾙ名の後にも):\n"
           "  -o FILE, --output=FILE\n"
           "                        ﾒﾓを FILE に書きます. 終わりまで\n"
           "                        書けたときだけ元のﾒﾓと置き換えます\n"
           "  -q, --quiet           ﾊﾞﾅｰを表示しません\n" +
           own_option_lines +
           "  --encoding=auto|sjis|utf-8\n"
           "                        表示の文字ｺｰﾄﾞ (auto: UTF-8 の\n"
           "                        端末とｺﾝｿｰﾙでは読める形に)\n"
           "  --                    ｵﾌﾟｼｮﾝの終わり (- で始まる\n"
           "                        ﾌｧｲﾙ名の前に)\n" +
           (under_wine() ? "  -h, --help, /?        この説明を表示します\n"
                         : "  -h, --help            この説明を表示します\n") +
           "  --version             版を表示します\n"
           "  ﾌｧｲﾙ名を - とすると標準入力を読みます\n";
}

// Replaces the first %s only; a second one would stay in the text. The format must contain one:
// otherwise find returns npos and replace throws std::out_of_range.
std::string substituted(const std::string& format, const std::string& arg) {
    std::string s = format;
    s.replace(s.find("%s"), 2, arg);
    return s;
}

// The second search starts behind the inserted text, so a %s inside first is left alone. With "%s:
// %s.\n", "a%s" and "x", the first replacement at 0 gives "a%s: %s.\n", the search resumes at 3,
// and the result is "a%s: x.\n". A format with fewer than two %s throws std::out_of_range.
std::string substituted(const std::string& format, const std::string& first, const std::string& second) {
    std::string s = format;
    const std::size_t at = s.find("%s");
    s.replace(at, 2, first);
    s.replace(s.find("%s", at + first.size()), 2, second);
    return s;
}

// The name must stay "tarvosk", because is_deadline() compares against it. The initialisers have
// to follow the order of the fields in Tool. In usage the first literal is wrapped in std::string
// because two character arrays cannot be added. With not_found_on_stdout false, not_found_out() is
// empty.
const Tool& tarvosk_tool() {
    static const Tool tool{
        .name = "tarvosk",
        .command = tool_command("TARVOSK_UNDER_TEST", TARVOSK_PATH),
        .banner = "\nAldomix Schedule Converter TARVOSK  Ver.2.0 by R.TASOVI\n\n\n",
        .usage = std::string("Usage:\n A>TARVOSK <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"
                             "例:  A>TARVOSK A:\\AD\\AD_SCHED.DAT > E:AD_MEMO5.DAT\n"
                             "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、重要締切日までの日数を\n") +
                 memo_lines,
        .help_head =
            "使い方: tarvosk [ｵﾌﾟｼｮﾝ]... ｽｹｼﾞｭｰﾙﾃﾞｰﾀ\n"
            "重要締切 (* の付いた予定) までの日数をﾒﾓにします.\n"
            "例:  tarvosk -o AD_MEMO5.DAT AD_SCHED.DAT\n"
            "  ﾒﾓは終わりまで書けたときだけ置き換わります.\n"
            "  (> AD_MEMO5.DAT では, 先に空になります)\n\n",
        .own_option_lines =
            "  --today=YYYY-MM-DD    その日を今日として数えます\n"
            "  --within=N            N日以内の締切だけを表示します\n"
            "                        (0 は今日だけ)\n",
        .version = "tarvosk 2.0\n",
        .not_found = "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが見つかりません.\n\n",
        .unknown_option = "%s というｵﾌﾟｼｮﾝはありません.\n",
        .missing_value = "ｵﾌﾟｼｮﾝ %s には値が要ります.\n",
        .see_help = "使い方は tarvosk --help で表示します.\n",
        .ignored = "%s は読みません. 読むﾌｧｲﾙは1つです.\n",
        .cause_not_found = "%s: ﾌｧｲﾙがありません.\n",
        .cause_folder = "%s: ﾌｫﾙﾀﾞです.\n",
        .cause_no_permission = "%s: 読む権限がありません.\n",
        .cause_other = "%s: %s.\n",
        .bad_encoding = "--encoding=%s は auto, sjis, utf-8 のどれでもありません.\n",
        .same_as_output = "%s は標準出力と同じﾌｧｲﾙなので, 読みません.\n",
        .output_is_input = "%s はｽｹｼﾞｭｰﾙﾃﾞｰﾀそのものなので, ﾒﾓを書きません.\n",
        .output_is_folder = "%s はﾌｫﾙﾀﾞなので, ﾒﾓを書けません.\n",
        .cannot_create = "%s: ﾒﾓを作れません (%s).\n",
        .cannot_replace = "%s: ﾒﾓを置き換えられません (%s). 元のﾒﾓはそのままです.\n",
        .cause_not_found_words = "ﾌｧｲﾙかﾌｫﾙﾀﾞがありません",
        .cause_no_permission_words = "権限がありません",
        .cause_too_many_links_words = "ﾘﾝｸが多すぎます",
        .cause_disk_full_words = "ﾃﾞｨｽｸがいっぱいです",
        .cause_read_only_words = "読み取り専用です",
        .looks_like_utf8 =
            "%s: UTF-8 のようです. Shift_JIS として読みます. 直すには:\n"
            "  iconv -f UTF-8 -t CP932 %s > 新しいﾌｧｲﾙ\n",
        .cannot_read = "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが読めません.\n\n",
        .cannot_write = "標準出力へ書き込めません (%s).\n\n",
        .no_memory = "ﾒﾓﾘが足りません.\n\n",
        .interrupted = "中断しました. 元のﾒﾓはそのままです.\n",
        .memo_cannot_write = "%s: ﾒﾓﾌｧｲﾙへ書き込めません (%s). 元のﾒﾓはそのままです.\n\n",
        .heading = "       【重要締切スケジュール】\n\n",
        .not_found_on_stdout = false,
        .after_todays_entry = " は 【今日です！】\n",
        .model = deadline_model,
    };
    // The static lives on after the return, so both_tools and the test parameters can keep its
    // address, and every call gives the same object.
    return tool;
}

// Here not_found_on_stdout is true, so not_found_out() gives the not_found text as well, and a
// full disk then adds a cannot_write message ahead of it on standard error. The error messages use
// full-width katakana where tarvosk's use half-width; these differ in Shift_JIS, so a message
// copied from one tool to the other fails the byte comparison.
const Tool& qoriven_tool() {
    static const Tool tool{
        .name = "qoriven",
        .command = tool_command("QORIVEN_UNDER_TEST", QORIVEN_PATH),
        .banner = "\nAldomix Meeting Checker QORIVEN  Ver.1.0 by R.TASOVI\n\n\n",
        .usage = std::string("Usage:\n A>QORIVEN <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"
                             "例:  A>QORIVEN A:\\AD\\AD_SCHED.DAT > E:AD_MEMO1.DAT\n"
                             "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、会議関連のｽｹｼﾞｭｰﾙﾃﾞｰﾀを\n") +
                 memo_lines,
        .help_head =
            "使い方: qoriven [ｵﾌﾟｼｮﾝ]... ｽｹｼﾞｭｰﾙﾃﾞｰﾀ\n"
            "会議関連の予定 (会 を含む行) をメモにします\n"
            "例:  qoriven -o AD_MEMO1.DAT AD_SCHED.DAT\n"
            "  メモは終わりまで書けたときだけ置き換わります\n"
            "  (> AD_MEMO1.DAT では、先に空になります)\n\n",
        .own_option_lines = "",
        .version = "qoriven 1.0\n",
        .not_found = "ファイルが見つかりません\n",
        .unknown_option = "%s というオプションはありません\n",
        .missing_value = "オプション %s には値が要ります\n",
        .see_help = "使い方は qoriven --help で表示します\n",
        .ignored = "%s は読みません。読むファイルは1つです\n",
        .cause_not_found = "%s: ファイルがありません\n",
        .cause_folder = "%s: フォルダです\n",
        .cause_no_permission = "%s: 読む権限がありません\n",
        .cause_other = "%s: %s\n",
        .bad_encoding = "--encoding=%s は auto, sjis, utf-8 のどれでもありません\n",
        .same_as_output = "%s は標準出力と同じファイルなので、読みません\n",
        .output_is_input = "%s はスケジュールデータそのものなので、メモを書きません\n",
        .output_is_folder = "%s はフォルダなので、メモを書けません\n",
        .cannot_create = "%s: メモを作れません (%s)\n",
        .cannot_replace = "%s: メモを置き換えられません (%s)。元のメモはそのままです\n",
        .cause_not_found_words = "ファイルかフォルダがありません",
        .cause_no_permission_words = "権限がありません",
        .cause_too_many_links_words = "リンクが多すぎます",
        .cause_disk_full_words = "ディスクがいっぱいです",
        .cause_read_only_words = "読み取り専用です",
        .looks_like_utf8 =
            "%s: UTF-8 のようです。Shift_JIS として読みます。直すには:\n"
            "  iconv -f UTF-8 -t CP932 %s > 新しいファイル\n",
        .cannot_read = "ファイルが読めません\n",
        .cannot_write = "標準出力へ書き込めません (%s)\n",
        .no_memory = "メモリが足りません\n",
        .interrupted = "中断しました。元のメモはそのままです\n",
        .memo_cannot_write = "%s: メモファイルへ書き込めません (%s)。元のメモはそのままです\n",
        .heading = "",
        .not_found_on_stdout = true,
        .after_todays_entry = "\n",
        .model = meeting_model,
    };
    return tool;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Tool.
void PrintTo(const Tool& tool, std::ostream* os) {
    *os << tool.name;
}

// The parameterised tests carry const Tool*, so this overload is the one that prints their
// parameter. The pointer must not be null, as it is followed unchecked.
void PrintTo(const Tool* tool, std::ostream* os) {
    *os << tool->name;
}

}  // namespace support
