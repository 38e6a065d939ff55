#include "deadline/command.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "deadline/calendar.hpp"
#include "deadline/countdown.hpp"
#include "deadline/texts.hpp"
#include "dostext/run.hpp"

namespace tarvosk {

namespace {

constexpr std::int32_t max_within = 99999;

// A whole number of days from 0 to max_within, digits only.
std::optional<std::int32_t> parse_within(std::string_view text) {
    std::int32_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || text[0] == '-' || ec != std::errc() || end != text.data() + text.size() || n > max_within)
        return std::nullopt;
    return n;
}

// The date that the report counts from: --today's, or else the clock's.
std::optional<Date> today_of(dostext::Run& run, std::optional<std::string_view> text) {
    if (!text) {
        // Never a report from a date that was not read.
        const auto today = get_date();
        if (!today) dostext::say(run.err(), texts::no_clock);
        return today;
    }
    const auto date = parse_iso_date(*text);
    if (!date) run.refuse(texts::bad_today, *text);
    return date;
}

// The days within which a record is reported: --within's, or all of them.
std::optional<std::int32_t> within_of(dostext::Run& run, std::optional<std::string_view> text) {
    if (!text) return std::numeric_limits<std::int32_t>::max();
    const auto days = parse_within(*text);
    if (!days) run.refuse(texts::bad_within, *text);
    return days;
}

}  // namespace

int run(std::span<const char* const> args, dostext::ByteSink& out, dostext::ByteSink& err) {
    dostext::Run run(texts::command, out, err);
    std::optional<std::string_view> today_text, within_text;
    const auto line = dostext::parse_command_line(args, own_options, [&](int id, std::string_view value) {
        (id == today_option ? today_text : within_text) = value;
    });
    if (const auto status = run.answer(line)) return *status;
    const auto today = today_of(run, today_text);
    if (!today) return 1;
    const auto within = within_of(run, within_text);
    if (!within || !run.open(line)) return 1;
    run.out().text(texts::heading.sjis);
    Countdown countdown(*today, *within, run.out(), run.err(), run.input_name());
    // The scan looks for Ctrl-Z in the same steps as for the marked records.
    run.scan().leave_ctrl_z();
    while (const auto chunk = run.next_chunk())
        if (const std::size_t ctrl_z = countdown.scan(*chunk); ctrl_z != std::string_view::npos)
            run.scan().end_at(*chunk, ctrl_z);
    return run.finish();
}

}  // namespace tarvosk
