// Made by tools/make_texts.py from texts/catalogue.toml, where each text is told of; do not edit.
// clang-format off
#pragma once
// Every text of the deadline countdown, byte for byte. Formats use only %s and
// %2s (see dostext::Writer::format); \n is written as CR LF.

#include "dostext/text.hpp"
#include "dostext/texts_table.hpp"

namespace tarvosk::texts {

using dostext::Text;

inline constexpr Text banner{
    "\nAldomix Schedule Converter TARVOSK  Ver.2.0 by R.TASOVI\n\n\n",
    "\nAldomix Schedule Converter TARVOSK  Ver.2.0 by R.TASOVI\n\n\n"};
inline constexpr Text usage_1{
    "Usage:\n A>TARVOSK <\x95\xCF\x8A\xB7\x82\xB7\x82\xE9\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0"
    "\xC0> \n",
    "Usage:\n A>TARVOSK <変換するｽｹｼﾞｭｰﾙﾃﾞｰﾀ> \n"};
inline constexpr Text usage_2{
    "\x97\xE1:  A>TARVOSK A:\\AD\\AD_SCHED.DAT > E:AD_MEMO5.DAT\n",
    "例:  A>TARVOSK A:\\AD\\AD_SCHED.DAT > E:AD_MEMO5.DAT\n"};
inline constexpr Text usage_3{
    "\n\x81\x9A"
    "Aldomix\x82\xCC\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0\x82\xF0\x93\xC7\x8D\x9E\x82\xDD"
    "\x81\x41\x8F\x64\x97\x76\x92\xF7\x90\xD8\x93\xFA\x82\xDC\x82\xC5\x82\xCC\x93\xFA\x90\x94"
    "\x82\xF0\n",
    "\n★Aldomixのｽｹｼﾞｭｰﾙﾃﾞｰﾀを読込み、重要締切日までの日数を\n"};
inline constexpr Text help_1{
    "\x8E\x67\x82\xA2\x95\xFB: tarvosk [\xB5\xCC\xDF\xBC\xAE\xDD]... \xBD\xB9\xBC\xDE\xAD\xB0\xD9"
    "\xC3\xDE\xB0\xC0\n",
    "使い方: tarvosk [ｵﾌﾟｼｮﾝ]... ｽｹｼﾞｭｰﾙﾃﾞｰﾀ\n"};
inline constexpr Text help_2{
    "\x8F\x64\x97\x76\x92\xF7\x90\xD8 (* \x82\xCC\x95\x74\x82\xA2\x82\xBD\x97\x5C\x92\xE8) "
    "\x82\xDC\x82\xC5\x82\xCC\x93\xFA\x90\x94\x82\xF0\xD2\xD3\x82\xC9\x82\xB5\x82\xDC\x82\xB7.\n",
    "重要締切 (* の付いた予定) までの日数をﾒﾓにします.\n"};
inline constexpr Text help_3{
    "\x97\xE1:  tarvosk -o AD_MEMO5.DAT AD_SCHED.DAT\n",
    "例:  tarvosk -o AD_MEMO5.DAT AD_SCHED.DAT\n"};
inline constexpr Text help_4{
    "  \xD2\xD3\x82\xCD\x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xC5\x8F\x91\x82\xAF\x82\xBD\x82\xC6"
    "\x82\xAB\x82\xBE\x82\xAF\x92\x75\x82\xAB\x8A\xB7\x82\xED\x82\xE8\x82\xDC\x82\xB7.\n",
    "  ﾒﾓは終わりまで書けたときだけ置き換わります.\n"};
inline constexpr Text help_5{
    "  (> AD_MEMO5.DAT \x82\xC5\x82\xCD, \x90\xE6\x82\xC9\x8B\xF3\x82\xC9\x82\xC8\x82\xE8\x82\xDC"
    "\x82\xB7)\n\n",
    "  (> AD_MEMO5.DAT では, 先に空になります)\n\n"};
inline constexpr Text own_today{
    "  --today=YYYY-MM-DD    \x82\xBB\x82\xCC\x93\xFA\x82\xF0\x8D\xA1\x93\xFA\x82\xC6\x82\xB5"
    "\x82\xC4\x90\x94\x82\xA6\x82\xDC\x82\xB7\n",
    "  --today=YYYY-MM-DD    その日を今日として数えます\n"};
inline constexpr Text own_within{
    "  --within=N            N\x93\xFA\x88\xC8\x93\xE0\x82\xCC\x92\xF7\x90\xD8\x82\xBE\x82\xAF"
    "\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\n                        (0 \x82\xCD"
    "\x8D\xA1\x93\xFA\x82\xBE\x82\xAF)\n",
    "  --within=N            N日以内の締切だけを表示します\n                        (0 は今日だけ)\n"};
inline constexpr Text version{
    "tarvosk 2.0",
    "tarvosk 2.0"};
inline constexpr Text not_found{
    "\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1.\n\n",
    "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが見つかりません.\n\n"};
inline constexpr Text cannot_read{
    "\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0\x82\xAA\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    ".\n\n",
    "ｽｹｼﾞｭｰﾙﾃﾞｰﾀが読めません.\n\n"};
inline constexpr Text cannot_write{
    "\x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xD6\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1 (%s).\n\n",
    "標準出力へ書き込めません (%s).\n\n"};
inline constexpr Text memo_cannot_write{
    "%s: \xD2\xD3\xCC\xA7\xB2\xD9\x82\xD6\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1"
    " (%s). \x8C\xB3\x82\xCC\xD2\xD3\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7.\n\n",
    "%s: ﾒﾓﾌｧｲﾙへ書き込めません (%s). 元のﾒﾓはそのままです.\n\n"};
inline constexpr Text no_memory{
    "\xD2\xD3\xD8\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n\n",
    "ﾒﾓﾘが足りません.\n\n"};
inline constexpr Text bad_month{
    "%s:%s: \x8C\x8E\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xC8\x82\xA2\x82\xCC\x82\xC5, \x82\xB1"
    "\x82\xCC\x8D\x73\x82\xF0\x94\xF2\x82\xCE\x82\xB5\x82\xDC\x82\xB7.\n",
    "%s:%s: 月が正しくないので, この行を飛ばします.\n"};
inline constexpr Text heading{
    "       \x81\x79\x8F\x64\x97\x76\x92\xF7\x90\xD8\x83\x58\x83\x50\x83\x57\x83\x85\x81\x5B"
    "\x83\x8B\x81\x7A\n\n",
    "       【重要締切スケジュール】\n\n"};
inline constexpr Text mes_0{
    "\x81\x79\x8D\xA1\x93\xFA\x82\xC5\x82\xB7\x81\x49\x81\x7A",
    "【今日です！】"};
inline constexpr Text mes_1{
    "\x81\x73\x96\xBE\x93\xFA\x82\xC5\x82\xB7\x81\x74",
    "《明日です》"};
inline constexpr Text mes_2{
    "\x81\x6B\x96\xBE\x8C\xE3\x93\xFA\x82\xC5\x82\xB7\x81\x6C",
    "〔明後日です〕"};
inline constexpr Text label_line{
    "%2s/%2s %s \x82\xCD %s\n",
    "%2s/%2s %s は %s\n"};
inline constexpr Text countdown_line{
    "%2s/%2s %s \x82\xDC\x82\xC5 \x82\xA0\x82\xC6 %s\x93\xFA\n",
    "%2s/%2s %s まで あと %s日\n"};
inline constexpr Text zen_digits{
    "\x82\x4F\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58",
    "０１２３４５６７８９"};
inline constexpr Text zen_space{
    "\x81\x40",
    "　"};
inline constexpr Text unknown_option{
    "%s \x82\xC6\x82\xA2\x82\xA4\xB5\xCC\xDF\xBC\xAE\xDD\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
    "\x82\xF1.\n",
    "%s というｵﾌﾟｼｮﾝはありません.\n"};
inline constexpr Text missing_value{
    "\xB5\xCC\xDF\xBC\xAE\xDD %s \x82\xC9\x82\xCD\x92\x6C\x82\xAA\x97\x76\x82\xE8\x82\xDC\x82\xB7"
    ".\n",
    "ｵﾌﾟｼｮﾝ %s には値が要ります.\n"};
inline constexpr Text see_help{
    "\x8E\x67\x82\xA2\x95\xFB\x82\xCD tarvosk --help \x82\xC5\x95\x5C\x8E\xA6\x82\xB5\x82\xDC"
    "\x82\xB7.\n",
    "使い方は tarvosk --help で表示します.\n"};
inline constexpr Text ignored{
    "%s \x82\xCD\x93\xC7\x82\xDD\x82\xDC\x82\xB9\x82\xF1. \x93\xC7\x82\xDE\xCC\xA7\xB2\xD9"
    "\x82\xCD"
    "1\x82\xC2\x82\xC5\x82\xB7.\n",
    "%s は読みません. 読むﾌｧｲﾙは1つです.\n"};
inline constexpr Text bad_today{
    "--today=%s \x82\xCD\x90\xB3\x82\xB5\x82\xA2\x93\xFA\x95\x74\x82\xC5\x82\xCD\x82\xA0\x82\xE8"
    "\x82\xDC\x82\xB9\x82\xF1.\n",
    "--today=%s は正しい日付ではありません.\n"};
inline constexpr Text bad_within{
    "--within=%s \x82\xCD 0 \x82\xA9\x82\xE7 99999 \x82\xDC\x82\xC5\x82\xCC\x93\xFA\x90\x94"
    "\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n",
    "--within=%s は 0 から 99999 までの日数ではありません.\n"};
inline constexpr Text bad_encoding{
    "--encoding=%s \x82\xCD auto, sjis, utf-8 \x82\xCC\x82\xC7\x82\xEA\x82\xC5\x82\xE0\x82\xA0"
    "\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n",
    "--encoding=%s は auto, sjis, utf-8 のどれでもありません.\n"};
inline constexpr Text cause_not_found{
    "%s: \xCC\xA7\xB2\xD9\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n",
    "%s: ﾌｧｲﾙがありません.\n"};
inline constexpr Text cause_no_permission{
    "%s: \x93\xC7\x82\xDE\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1.\n",
    "%s: 読む権限がありません.\n"};
inline constexpr Text cause_folder{
    "%s: \xCC\xAB\xD9\xC0\xDE\x82\xC5\x82\xB7.\n",
    "%s: ﾌｫﾙﾀﾞです.\n"};
inline constexpr Text cause_other{
    "%s: %s.\n",
    "%s: %s.\n"};
inline constexpr Text looks_like_utf8{
    "%s: UTF-8 \x82\xCC\x82\xE6\x82\xA4\x82\xC5\x82\xB7. Shift_JIS \x82\xC6\x82\xB5\x82\xC4"
    "\x93\xC7\x82\xDD\x82\xDC\x82\xB7. \x92\xBC\x82\xB7\x82\xC9\x82\xCD:\n  iconv -f UTF-8 -t CP9"
    "32 %s > \x90\x56\x82\xB5\x82\xA2\xCC\xA7\xB2\xD9\n",
    "%s: UTF-8 のようです. Shift_JIS として読みます. 直すには:\n  iconv -f UTF-8 -t CP932 %s > 新しいﾌｧｲﾙ\n"};
inline constexpr Text no_clock{
    "\x8D\xA1\x93\xFA\x82\xCC\x93\xFA\x95\x74\x82\xF0\x8E\x9E\x8C\x76\x82\xA9\x82\xE7\x93\xC7"
    "\x82\xDF\x82\xDC\x82\xB9\x82\xF1.\n\n",
    "今日の日付を時計から読めません.\n\n"};
inline constexpr Text same_as_output{
    "%s \x82\xCD\x95\x57\x8F\x80\x8F\x6F\x97\xCD\x82\xC6\x93\xAF\x82\xB6\xCC\xA7\xB2\xD9\x82\xC8"
    "\x82\xCC\x82\xC5, \x93\xC7\x82\xDD\x82\xDC\x82\xB9\x82\xF1.\n",
    "%s は標準出力と同じﾌｧｲﾙなので, 読みません.\n"};
inline constexpr Text output_is_input{
    "%s \x82\xCD\xBD\xB9\xBC\xDE\xAD\xB0\xD9\xC3\xDE\xB0\xC0\x82\xBB\x82\xCC\x82\xE0\x82\xCC"
    "\x82\xC8\x82\xCC\x82\xC5, \xD2\xD3\x82\xF0\x8F\x91\x82\xAB\x82\xDC\x82\xB9\x82\xF1.\n",
    "%s はｽｹｼﾞｭｰﾙﾃﾞｰﾀそのものなので, ﾒﾓを書きません.\n"};
inline constexpr Text output_is_folder{
    "%s \x82\xCD\xCC\xAB\xD9\xC0\xDE\x82\xC8\x82\xCC\x82\xC5, \xD2\xD3\x82\xF0\x8F\x91\x82\xAF"
    "\x82\xDC\x82\xB9\x82\xF1.\n",
    "%s はﾌｫﾙﾀﾞなので, ﾒﾓを書けません.\n"};
inline constexpr Text cannot_create{
    "%s: \xD2\xD3\x82\xF0\x8D\xEC\x82\xEA\x82\xDC\x82\xB9\x82\xF1 (%s).\n",
    "%s: ﾒﾓを作れません (%s).\n"};
inline constexpr Text cannot_replace{
    "%s: \xD2\xD3\x82\xF0\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1"
    " (%s). \x8C\xB3\x82\xCC\xD2\xD3\x82\xCD\x82\xBB\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7.\n",
    "%s: ﾒﾓを置き換えられません (%s). 元のﾒﾓはそのままです.\n"};
inline constexpr Text interrupted{
    "\x92\x86\x92\x66\x82\xB5\x82\xDC\x82\xB5\x82\xBD. \x8C\xB3\x82\xCC\xD2\xD3\x82\xCD\x82\xBB"
    "\x82\xCC\x82\xDC\x82\xDC\x82\xC5\x82\xB7.\n",
    "中断しました. 元のﾒﾓはそのままです.\n"};
inline constexpr Text why_not_found{
    "\xCC\xA7\xB2\xD9\x82\xA9\xCC\xAB\xD9\xC0\xDE\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "ﾌｧｲﾙかﾌｫﾙﾀﾞがありません"};
inline constexpr Text why_no_permission{
    "\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1",
    "権限がありません"};
inline constexpr Text why_folder{
    "\xCC\xAB\xD9\xC0\xDE\x82\xC5\x82\xB7",
    "ﾌｫﾙﾀﾞです"};
inline constexpr Text why_disk_full{
    "\xC3\xDE\xA8\xBD\xB8\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7",
    "ﾃﾞｨｽｸがいっぱいです"};
inline constexpr Text why_read_only{
    "\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x90\xEA\x97\x70\x82\xC5\x82\xB7",
    "読み取り専用です"};
inline constexpr Text why_name_too_long{
    "\x96\xBC\x91\x4F\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7",
    "名前が長すぎます"};
inline constexpr Text why_too_many_links{
    "\xD8\xDD\xB8\x82\xAA\x91\xBD\x82\xB7\x82\xAC\x82\xDC\x82\xB7",
    "ﾘﾝｸが多すぎます"};

inline constexpr Text usage[] = {usage_1, usage_2, usage_3};
inline constexpr Text help[] = {help_1, help_2, help_3, help_4, help_5};
inline constexpr Text options[] = {own_today, own_within};
inline constexpr Text mes[] = {mes_0, mes_1, mes_2};
// Indexed by dostext::Cause.
inline constexpr Text causes[] = {why_not_found, why_no_permission, why_folder, why_disk_full,
    why_read_only, why_name_too_long, why_too_many_links};
// Every text above, for the test that holds each to its readable form.
inline constexpr Text all[] = {banner, usage_1, usage_2, usage_3, help_1, help_2, help_3, help_4,
    help_5, own_today, own_within, version, not_found, cannot_read, cannot_write, memo_cannot_write,
    no_memory, bad_month, heading, mes_0, mes_1, mes_2, label_line, countdown_line, zen_digits,
    zen_space, unknown_option, missing_value, see_help, ignored, bad_today, bad_within,
    bad_encoding, cause_not_found, cause_no_permission, cause_folder, cause_other, looks_like_utf8,
    no_clock, same_as_output, output_is_input, output_is_folder, cannot_create, cannot_replace,
    interrupted, why_not_found, why_no_permission, why_folder, why_disk_full, why_read_only,
    why_name_too_long, why_too_many_links};

}  // namespace tarvosk::texts

namespace tarvosk {

// The tool's own options, after those of dostext::common_options.
enum OwnOption { today_option = dostext::own_ids, within_option };
inline constexpr dostext::Option own_options[] = {
    {today_option, '\0', "today", true},
    {within_option, '\0', "within", true},
};

}  // namespace tarvosk
// clang-format on
