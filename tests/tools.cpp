#include "tools.hpp"

#include "reference.hpp"

namespace support {

namespace {

Expected deadline_model(std::string_view file, int year, int month, int day) {
    const auto r = plain_report(file, year, month, day);
    return {r.out, r.err};
}

Expected meeting_model(std::string_view file, int, int, int) {
    return {plain_extract(file), ""};
}

// A constant, not a string: the tools below may be asked for while other
// files are still setting up their own constants.
constexpr char memo_lines[] =
    "  標準出力へ表示します。これをメモデータにしてAldomixの\n"
    "  中から呼び出したいときは上の例のようにﾘﾀﾞｲﾚｸﾄしておきます\n\n";

}  // namespace

std::string Tool::help() const {
    return usage +
           "ｵﾌﾟｼｮﾝ (ﾌｧｲﾙ名の後にも):\n"
           "  -h, --help            この説明を表示します\n"
           "  --version             版を表示します\n"
           "  -q, --quiet           ﾊﾞﾅｰを表示しません\n"
           "  -o FILE, --output=FILE  ﾒﾓを FILE に書きます. 終わりまで書けたときだけ元のﾒﾓと置き換えます\n"
           "  --encoding=auto|sjis|utf-8  表示の文字ｺｰﾄﾞ (auto: UTF-8 の端末とｺﾝｿｰﾙでは読める形に)\n" +
           own_option_lines +
           "  --                    ｵﾌﾟｼｮﾝの終わり (- で始まるﾌｧｲﾙ名の前に)\n"
           "  ﾌｧｲﾙ名を - とすると標準入力を読みます\n";
}

std::string with(const std::string& format, const std::string& arg) {
    std::string s = format;
    s.replace(s.find("%s"), 2, arg);
    return s;
}

const Tool& tarvosk_tool() {
    static const Tool tool{
        "tarvosk",
        tool_command("TARVOSK_UNDER_TEST", TARVOSK_PATH),
        "\nAldomix Schedule Converter TARVOSK  Ver.2.0 by R.TASOVI\n\n\n",
        std::string("Usage:\n A>TARVOSK <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"
                    "例:  A>TARVOSK A:\\AD\\AD_SCHED.DAT > E:AD_MEMO5.DAT\n"
                    "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、重要締切日までの日数を\n") +
            memo_lines,
        "  --today=YYYY-MM-DD    その日を今日として数えます\n"
        "  --within=N            N日以内の締切だけを表示します (0 は今日だけ)\n",
        "tarvosk 2.0\n",
        "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが見つかりません.\n\n",
        "%s というｵﾌﾟｼｮﾝはありません.\n",
        "ｵﾌﾟｼｮﾝ %s には値が要ります.\n",
        "%s: ﾌｧｲﾙがありません.\n",
        "%s: ﾌｫﾙﾀﾞです.\n",
        "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが UTF-8 のようです. このﾌﾟﾛｸﾞﾗﾑは Shift_JIS として読みます.\n",
        "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが読めません.\n\n",
        "標準出力へ書き込めません.\n\n",
        "ﾒﾓﾘが足りません.\n\n",
        "       【重要締切スケジュール】\n\n",
        false,
        " は 【今日です！】\n",
        "使い方は tarvosk --help で表示します.\n",
        "%s は読みません. 読むﾌｧｲﾙは1つです.\n",
        "権限がありません",
        "ﾘﾝｸが多すぎます",
        deadline_model,
    };
    return tool;
}

const Tool& qoriven_tool() {
    static const Tool tool{
        "qoriven",
        tool_command("QORIVEN_UNDER_TEST", QORIVEN_PATH),
        "\nAldomix Meeting Checker QORIVEN  Ver.1.0 by R.TASOVI\n\n\n",
        std::string("Usage:\n A>QORIVEN <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"
                    "例:  A>QORIVEN A:\\AD\\AD_SCHED.DAT > E:AD_MEMO1.DAT\n"
                    "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、会議関連のｽｹｼﾞｭｰﾙﾃﾞｰﾀを\n") +
            memo_lines,
        "",
        "qoriven 1.0\n",
        "ファイルが見つかりません\n",
        "%s というオプションはありません\n",
        "オプション %s には値が要ります\n",
        "%s: ファイルがありません\n",
        "%s: フォルダです\n",
        "ファイルが UTF-8 のようです。このプログラムは Shift_JIS として読みます\n",
        "ファイルが読めません\n",
        "標準出力へ書き込めません\n",
        "メモリが足りません\n",
        "",
        true,
        "\n",
        "使い方は qoriven --help で表示します\n",
        "%s は読みません。読むファイルは1つです\n",
        "権限がありません",
        "リンクが多すぎます",
        meeting_model,
    };
    return tool;
}

void PrintTo(const Tool& tool, std::ostream* os) {
    *os << tool.name;
}

}  // namespace support
