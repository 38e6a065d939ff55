#!/usr/bin/env python3
"""Writes dos/texts.h: every text of the DOS programs as C literals of their
Shift_JIS bytes, from the readable form below. bcc's compiler takes its
source as bytes, so each byte is spelt out.

    python3 dos/make_texts.py > dos/texts.h
"""

COMMON = [
    ("memo_line_1", "  標準出力へ表示します。これをメモデータにしてAldomixの\n"),
    ("memo_line_2", "  中から呼び出したいときは上の例のようにﾘﾀﾞｲﾚｸﾄしておきます\n\n"),
    ("opt_head", "ｵﾌﾟｼｮﾝ (ﾌｧｲﾙ名の後にも):\n"),
    ("opt_help", "  -h, --help            この説明を表示します\n"),
    ("opt_version", "  --version             版を表示します\n"),
    ("opt_quiet", "  -q, --quiet           ﾊﾞﾅｰを表示しません\n"),
    ("opt_output", "  -o FILE, --output=FILE  ﾒﾓを FILE に書きます. 終わりまで書けたときだけ元のﾒﾓと置き換えます\n"),
    # The console of DOS shows Shift_JIS itself: there is nothing to choose.
    ("opt_encoding", "  表示はいつも Shift_JIS のﾊﾞｲﾄのままです (DOS の画面はそのまま読めます)\n"),
    ("opt_end", "  --                    ｵﾌﾟｼｮﾝの終わり (- で始まるﾌｧｲﾙ名の前に)\n"),
    ("opt_stdin", "  ﾌｧｲﾙ名を - とすると標準入力を読みます\n"),
]

TARVOSK = [
    ("banner", "\nAldomix Schedule Converter TARVOSK  Ver.2.0 by R.TASOVI\n\n\n"),
    ("usage_1", "Usage:\n A>TARVOSK <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"),
    ("usage_2", "例:  A>TARVOSK A:\\AD\\AD_SCHED.DAT > E:AD_MEMO5.DAT\n"),
    ("usage_3", "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、重要締切日までの日数を\n"),
    ("own_today", "  --today=YYYY-MM-DD    その日を今日として数えます\n"),
    ("own_within", "  --within=N            N日以内の締切だけを表示します (0 は今日だけ)\n"),
    ("version", "tarvosk 2.0\n"),
    ("not_found", "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが見つかりません.\n\n"),
    ("cannot_read", "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが読めません.\n\n"),
    ("cannot_write", "標準出力へ書き込めません.\n\n"),
    ("memo_cannot_write", "ﾒﾓﾌｧｲﾙへ書き込めません. 元のﾒﾓはそのままです.\n\n"),
    ("bad_month", "ｽｹｼﾞｭｰﾙﾃﾞｰﾀの%s行目は月が正しくないので飛ばします.\n"),
    ("heading", "       【重要締切スケジュール】\n\n"),
    ("mes_0", "【今日です！】"),
    ("mes_1", "《明日です》"),
    ("mes_2", "〔明後日です〕"),
    ("before_label", " は "),
    ("before_count", " まで あと "),
    ("after_count", "日"),
    ("zen_digits", "０１２３４５６７８９"),
    ("zen_space", "　"),
    ("unknown_option", "%s というｵﾌﾟｼｮﾝはありません.\n"),
    ("missing_value", "ｵﾌﾟｼｮﾝ %s には値が要ります.\n"),
    ("see_help", "使い方は tarvosk --help で表示します.\n"),
    ("ignored", "%s は読みません. 読むﾌｧｲﾙは1つです.\n"),
    ("bad_today", "--today=%s は正しい日付ではありません.\n"),
    ("bad_within", "--within=%s は 0 から 99999 までの日数ではありません.\n"),
    ("cause_not_found", "%s: ﾌｧｲﾙがありません.\n"),
    ("cause_no_permission", "%s: 読む権限がありません.\n"),
    ("cause_folder", "%s: ﾌｫﾙﾀﾞです.\n"),
    ("cause_other", "%s: %s.\n"),
    ("looks_like_utf8", "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが UTF-8 のようです. このﾌﾟﾛｸﾞﾗﾑは Shift_JIS として読みます.\n"),
    ("output_is_input", "%s はｽｹｼﾞｭｰﾙﾃﾞｰﾀそのものなので, ﾒﾓを書きません.\n"),
    ("output_is_folder", "%s はﾌｫﾙﾀﾞなので, ﾒﾓを書けません.\n"),
    ("cannot_create", "%s: ﾒﾓを作れません (%s).\n"),
    ("cannot_replace", "%s: ﾒﾓを置き換えられません (%s). 元のﾒﾓはそのままです.\n"),
    ("interrupted", "中断しました. 元のﾒﾓはそのままです.\n"),
    # The causes that a message gives in brackets, in the tool's own words;
    # what DOS reports otherwise is said as the main build's system says it.
    ("why_not_found", "ﾌｧｲﾙかﾌｫﾙﾀﾞがありません"),
    ("why_no_permission", "権限がありません"),
    ("why_disk_full", "ﾃﾞｨｽｸがいっぱいです"),
    ("why_read_only", "読み取り専用です"),
    ("why_name_too_long", "名前が長すぎます"),
]

QORIVEN = [
    ("banner", "\nAldomix Meeting Checker QORIVEN  Ver.1.0 by R.TASOVI\n\n\n"),
    ("usage_1", "Usage:\n A>QORIVEN <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"),
    ("usage_2", "例:  A>QORIVEN A:\\AD\\AD_SCHED.DAT > E:AD_MEMO1.DAT\n"),
    ("usage_3", "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、会議関連のｽｹｼﾞｭｰﾙﾃﾞｰﾀを\n"),
    ("version", "qoriven 1.0\n"),
    ("not_found", "ファイルが見つかりません\n"),
    ("cannot_read", "ファイルが読めません\n"),
    ("cannot_write", "標準出力へ書き込めません\n"),
    ("memo_cannot_write", "メモファイルへ書き込めません。元のメモはそのままです\n"),
    ("unknown_option", "%s というオプションはありません\n"),
    ("missing_value", "オプション %s には値が要ります\n"),
    ("see_help", "使い方は qoriven --help で表示します\n"),
    ("ignored", "%s は読みません。読むファイルは1つです\n"),
    ("cause_not_found", "%s: ファイルがありません\n"),
    ("cause_no_permission", "%s: 読む権限がありません\n"),
    ("cause_folder", "%s: フォルダです\n"),
    ("cause_other", "%s: %s\n"),
    ("looks_like_utf8", "ファイルが UTF-8 のようです。このプログラムは Shift_JIS として読みます\n"),
    ("output_is_input", "%s はスケジュールデータそのものなので、メモを書きません\n"),
    ("output_is_folder", "%s はフォルダなので、メモを書けません\n"),
    ("cannot_create", "%s: メモを作れません (%s)\n"),
    ("cannot_replace", "%s: メモを置き換えられません (%s)。元のメモはそのままです\n"),
    ("interrupted", "中断しました。元のメモはそのままです\n"),
    ("why_not_found", "ファイルかフォルダがありません"),
    ("why_no_permission", "権限がありません"),
    ("why_disk_full", "ディスクがいっぱいです"),
    ("why_read_only", "読み取り専用です"),
    ("why_name_too_long", "名前が長すぎます"),
]


def literal(text):
    # Octal, never hex: bcc joins adjacent literals before it reads their
    # escapes, so "\x81" "B" would become one escape; an octal escape
    # stops after three digits whatever follows.
    out = '"'
    for b in text.encode("cp932"):
        c = chr(b)
        if b >= 0x80:
            out += "\\%03o" % b
        else:
            out += {"\n": "\\n", "\\": "\\\\", '"': '\\"'}.get(c, c)
    return out + '"'


def block(prefix, texts):
    lines = []
    for name, text in texts:
        lines.append("/* %s */" % text.replace("\n", "\\n").replace("*/", "* /"))
        lines.append("#define %s%s %s" % (prefix, name.upper(), literal(text)))
    return "\n".join(lines)


print("/* Generated by dos/make_texts.py from the readable texts there; do not edit. */")
print("/* \\n is written as CR LF; %s takes an argument. */\n")
print(block("T_", COMMON))
print("\n#ifdef TARVOSK")
print(block("T_", TARVOSK))
print("#endif\n\n#ifdef QORIVEN")
print(block("T_", QORIVEN))
print("#endif")
