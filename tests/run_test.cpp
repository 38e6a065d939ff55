// Both tools run in-process, as one table: the arguments after the file, and
// memory that runs out at a chosen byte (a built program cannot be made to
// meet that). No file named, a file that cannot be opened or read, and
// standard output that cannot be written are tested on the built programs
// (ToolsE2E).

#include <vector>

#include "deadline/command.hpp"
#include "deadline/countdown.hpp"
#include "dostext/io.hpp"
#include "dostext/writer.hpp"
#include "fakes.hpp"
#include "meeting/extract.hpp"
#include "support.hpp"
#include "tools.hpp"

namespace {

using support::memo;
using support::sjis;

struct InProcess {
    const support::Tool* tool;
    int (*run)(const std::vector<const char*>& args, dostext::ByteSink& out, dostext::ByteSink& err);
    int (*scan)(dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err);
    std::string record;   // a record that the tool writes
    std::string written;  // what it writes for it
};

constexpr tarvosk::Date today{1993, 5, 12};

const InProcess deadline{
    &support::tarvosk_tool(),
    [](const std::vector<const char*>& args, dostext::ByteSink& out, dostext::ByteSink& err) {
        std::vector<const char*> on_today = args;
        on_today.insert(on_today.begin() + 1, "--today=1993-05-12");
        return tarvosk::run(on_today, out, err);
    },
    [](dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err) {
        return tarvosk::write_report(source, today, out, err);
    },
    "1993/05/12 10:00 *x\r\n",
    memo("       【重要締切スケジュール】\n\n05/12 x は 【今日です！】\n"),
};

const InProcess meeting{
    &support::qoriven_tool(),
    [](const std::vector<const char*>& args, dostext::ByteSink& out, dostext::ByteSink& err) {
        return qoriven::run(args, out, err);
    },
    [](dostext::ByteSource& source, dostext::Writer& out, dostext::Writer& err) {
        return qoriven::extract_all(source, out, err);
    },
    sjis("1993/05/12 10:00  会議\r\n"),
    sjis("1993/05/12 10:00  会議\r\n"),
};

const InProcess* const both[] = {&deadline, &meeting};

// By its tool's name, not its address, in the names of the tests.
void PrintTo(const InProcess* it, std::ostream* os) {
    *os << it->tool->name;
}

struct Result {
    int status;
    std::string out, err;
};

class Run : public testing::TestWithParam<const InProcess*> {
protected:
    const InProcess& it() const { return *GetParam(); }
    const support::Tool& tool() const { return *GetParam()->tool; }
    Result run(std::vector<const char*> args) const {
        support::StringSink out, err;
        const int status = it().run(args, out, err);
        return {status, out.data, err.data};
    }
};

TEST_P(Run, FurtherArgumentsAreIgnored) {
    support::TempDir dir;
    const std::string path = dir.write("s.dat", it().record);
    const auto r = run({tool().name, path.c_str(), "-", "missing.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_BYTES(it().written, r.out);
    EXPECT_BYTES(memo(tool().banner + support::substituted(tool().ignored, "- missing.dat")), r.err);
}

TEST_P(Run, RunningOutOfMemoryEndsTheScanNotTheProgram) {
    support::OutOfMemoryAfter source(it().record + "a line longer than memory");
    support::StringSink out_sink, err_sink;
    {
        dostext::Writer out(out_sink), err(err_sink);
        EXPECT_EQ(it().scan(source, out, err), 1);
    }
    EXPECT_BYTES(it().written, out_sink.data);
    EXPECT_BYTES(memo(tool().no_memory), err_sink.data);
}

INSTANTIATE_TEST_SUITE_P(BothTools, Run, testing::ValuesIn(both),
                         [](const testing::TestParamInfo<const InProcess*>& info) {
                             return std::string(info.param->tool->name);
                         });

}  // namespace
