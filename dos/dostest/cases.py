"""The cases: the end-to-end tables on DOS's terms, what a DOS machine does
to a run, and the differential run over generated schedule files. A case
says what runs and, where DOS says otherwise than the Linux build, how its
expected result differs."""

import concurrent.futures
import datetime
import os
import random
import re
import subprocess
import tempfile

from .runner import ROOT, TEXTS, run_linux_now


def sjis(text):
    return text.encode("cp932")


class Case:
    """One run of one tool. files: path -> bytes, written on both sides
    before the runs; memos: the paths whose content after the run is
    compared; folder: a folder whose names after the run are compared."""

    def __init__(self, group, tool, args, files=None, stdin=None, stdout=None, memos=(), folder=None,
                 linux_prefix="", expect=None, expect_files=None, note="", full_disk=False, env=None, fault="",
                 outcomes=None, old_dos=False):
        self.group, self.tool, self.args = group, tool, list(args)
        self.env = env or {}  # added to the environment, on both sides
        self.files = files or {}
        self.stdin, self.stdout = stdin, stdout
        self.memos, self.folder = list(memos), folder
        self.linux_prefix = linux_prefix  # shell words before the Linux program
        self.expect = expect  # adjusts the Linux result where DOS says otherwise
        self.expect_files = expect_files or {}  # memos that DOS leaves otherwise
        self.note = note
        self.full_disk = full_disk  # on drive E:, a disk of 64 KB
        self.fault = fault  # what RUNNER.COM makes a DOS machine do to the run
        # The results that pass, from the expected one: where a fault may
        # come before or after the run has done its work.
        self.outcomes = outcomes
        self.old_dos = old_dos  # under DOS 2.11 (dosbox's VER SET)
        self.name = self.dir = None


# ---------------------------------------------------------------- the tables

def dos_help(result):
    """On DOS the text is always the bytes: --help says so in the place
    of the lines for --encoding, which DOS does not take; and its line for
    the help names /?, which DOS takes. No line is wider than 80 columns."""
    out, err, status = result
    for name, dos_name in (("opt_encoding", "opt_encoding"), ("opt_help", "opt_help_slash")):
        line = TEXTS.sjis("common", name).replace(b"\n", b"\r\n")
        assert line in out, "the Linux build's --help has no line %s" % name
        out = out.replace(line, TEXTS.sjis("common", dos_name, dos=True).replace(b"\n", b"\r\n"))
    assert all(len(line) <= 80 for line in out.split(b"\n")), "a line of DOS's --help is wider than 80 columns"
    return out, err, status


def dos_line_end(result):
    """--version ends its line as the system does, and DOS ends its lines
    with CR LF where Linux has LF."""
    out, err, status = result
    assert out.endswith(b"\n") and not out.endswith(b"\r\n"), "the Linux build's --version has no LF at its end"
    return out[:-1] + b"\r\n", err, status


def unknown_as(tool, given):
    """What the Linux build says of an option it does not know, named given."""
    stand_in = "--zzzzzzzzzzzz"
    out, err, status = run_linux_now(tool, [stand_in, "S.DAT"])
    return out, err.replace(stand_in.encode(), given.encode()), status


def block_sizes():
    """The tools' input block sizes, as dos/input.h defines them."""
    with open(os.path.join(ROOT, "dos", "input.h")) as f:
        return sorted({int(m) for m in re.findall(r"#define IN_SIZE (\d+)", f.read())})


def rec(date, text, marker="*"):
    return date.encode() + b" 09:30 " + marker.encode() + sjis(text) + b"\r\n"


FAR = sjis("9999/12/31 10:00 *会議 far ahead\r\nnot a record\r\n") + b"\x1a" + b"after\r\n"


def e2e_cases(today):
    """The end-to-end tables of the main build, on DOS's terms."""
    cases = []
    both = ("tarvosk", "qoriven")
    far = {"S.DAT": FAR}

    # The command line, before any file is read: options anywhere before
    # --, short ones grouped, the operands after the file told and left.
    posix = {"POSIXLY_CORRECT": "1"}
    for tool in both:
        for args, env in (
                (["-x"], None), (["-q", "--bogus", "S.DAT"], None), (["--quiet=yes", "S.DAT"], None),
                (["--"], None), (["-q"], None), ([], None), (["-o"], None), (["--output"], None),
                (["-qx", "S.DAT"], None), (["-xq", "S.DAT"], None), (["-qo"], None), (["S.DAT", "-qo"], None),
                (["S.DAT", "--bogus"], None), (["S.DAT", "-q"], None), (["S.DAT", "-x", "--bogus"], None),
                (["--bogus", "--help"], None), (["-x", "--version"], None), (["-q", "S.DAT", "--today"], None),
                (["S.DAT", "A.DAT", "-q", "B.DAT"], None), (["-q", "--", "S.DAT", "-q", "--"], None),
                (["-q", "S.DAT", "--", "-x", "/?"], None), (["-q", "--", "/?"], None),
                (["S.DAT", "-q"], posix), (["-q", "S.DAT", "-x", "--", "-h"], posix),
                (["-q", "--", "S.DAT", "-q"], posix), (["--bogus", "S.DAT"], posix), (["-qo"], posix)):
            cases.append(Case("command line", tool, args, far, env=env))
        for args in (["--version"], ["-q", "--version"], ["S.DAT", "--version"]):
            cases.append(Case("command line", tool, args, far, expect=dos_line_end))
        # DOS has no choice of encoding: the option is one it does not know.
        for value in ("sjis", "utf-8"):
            given = "--encoding=" + value
            cases.append(Case("command line", tool, [given, "S.DAT"], far,
                              expect=lambda r, t=tool, given=given: unknown_as(t, given)))
        for args in (["--help"], ["-h", "MISSING.DAT"], ["--quiet", "-h"], ["-qh"], ["MISSING.DAT", "--help"],
                     ["--version", "-h"]):
            cases.append(Case("command line", tool, args, far, expect=dos_help))
        # What DOS users type for help; the Linux build takes it for a file.
        cases.append(Case("command line", tool, ["/?"], far,
                          expect=lambda r, t=tool: dos_help(run_linux_now(t, ["--help"]))))
        cases.append(Case("command line", tool, ["-q", "/?"], far,
                          expect=lambda r, t=tool: dos_help(run_linux_now(t, ["-q", "--help"]))))

    # Files that cannot be opened, and standard input.
    for tool in both:
        g = "input"
        cases.append(Case(g, tool, ["MISSING.DAT"]))
        cases.append(Case(g, tool, ["-q", "MISSING.DAT"]))
        cases.append(Case(g, tool, ["FOLDER"], {"FOLDER/X.DAT": b"x"}))
        cases.append(Case(g, tool, ["NOPE/X.DAT"]))
        cases.append(Case(g, tool, ["Q:/AD/AD_SCHED.DAT"], note="a drive that is not there"))
        cases.append(Case(g, tool, ["-q", "-"], {"IN.DAT": FAR}, stdin="IN.DAT"))
        cases.append(Case(g, tool, ["-q", "--", "-"], {"IN.DAT": FAR}, stdin="IN.DAT"))
        cases.append(Case(g, tool, ["-q", "--", "-X"], {"-X": FAR}))
        cases.append(Case(g, tool, ["-q", "--", "./-"], {"-": FAR}))
        cases.append(Case(g, tool, ["S.DAT"], far))
        cases.append(Case(g, tool, ["--quiet", "S.DAT"], far))
        cases.append(Case(g, tool, ["S.DAT", "IGNORED", "-x"], far))
        cases.append(Case(g, tool, ["S.DAT", "IGNORED", "OTHER.DAT"], far))
        # The not-found message goes to both streams unless both are the
        # console: a device that is not one, or the console for one only.
        for out in ("CON", "NUL"):
            cases.append(Case(g, tool, ["-q", "MISSING.DAT"], stdout=out))
    # Writes that fail: no standard output at all, or a full disk. Under
    # dosbox a full disk is only seen by a write bigger than the C
    # library's buffer of its host: the output here is 200 KB.
    big = b"".join(rec("9999/12/31", "会議 number %d" % i) for i in range(4000))
    for tool in both:
        g = "output"
        s = {"S.DAT": sjis("9999/12/31 10:00 *会議\r\n")}
        cases.append(Case(g, tool, ["S.DAT"], s, stdout="-"))
        cases.append(Case(g, tool, ["-q", "-"], {"S.DAT": big}, stdin="S.DAT", stdout="-"))
        cases.append(Case(g, tool, ["S.DAT"], {"S.DAT": big}, stdout="E:OUT.DAT", full_disk=True))

    # The UTF-8 warning.
    sample = open(os.path.join(ROOT, "examples", "AD_SCHED.DAT"), "rb").read()
    for tool in both:
        for file in ("9999/12/31 10:00 *会議 in UTF-8\r\n".encode("utf-8"),
                     b"\xEF\xBB\xBF9999/12/31 10:00 *plain\r\n", b"x \xE4\xBC", sample,
                     b"9999/12/31 10:00 *plain\r\n", b"", b"\xE4" + b"a" * 70000,
                     b"a" * 65535 + b"\xE4\xBC\xBA" + b"\x82\xA0", b"a" * 65534 + b"\xE4\xBC\xBA\x82",
                     b"\x1a\xE4\xBC\xBA"):
            cases.append(Case("utf-8 warning", tool, ["S.DAT"], {"S.DAT": file}))

    # The meeting extract.
    g = "meeting lines"
    for file in (
            sjis("1993/05/12 10:00  定例会議\r\n1993/05/13 10:00  議事録の作成\r\n"
                 "1993/05/14 10:00 *会合 会合 会合\r\n1993/05/15 10:00  ｶｲｷﾞ 面会\r\n"
                 "1993/05/16 10:00  買い物\r\n") + b"1993/05/17 10:00  \x82\x89\xEF\x40 straddles\r\n",
            b"lf only \x89\xEF\nlone\rCR \x89\xEF\r\nCR CR LF \x89\xEF\r\r\n"
            b"\x89\xEF before NUL\0\x89\xEF after\r\n\x89\xEF NUL first\0\r\nno key\0\x89\xEF\r\n"
            b"last \x89\xEF\x1a" b"after \x89\xEF\r\n",
            sjis("会議\r\n次の会議"),
            b"a" * 79 + b"\x89\xEF" + b"b" * 100 + b"\r\n" + b"c" * 78 + b"\x89\xEF\r\nnext \x89\xEF\r\n"
            + b"d" * 300000 + b"\x89\xEF" + b"e" * 1000 + b"\r\nno\r\n",
            b"", b"\x1a", b"a\r\nb\r\n", b"\x82\x89\xEF\x40\r\n"):
        cases.append(Case(g, "qoriven", ["S.DAT"], {"S.DAT": file}))

    # The deadline report: from the DOS date, from --today, within N days.
    g = "deadlines"
    day = lambda k: (today + datetime.timedelta(days=k)).strftime("%Y/%m/%d")
    file = (rec(day(-1), "昨日の締切") + rec(day(0), "今日の締切") + rec(day(1), "明日") +
            (day(1) + " 09:30  unmarked\r\n").encode() + rec(day(2), "明後日") + rec(day(3), "三日後") +
            rec(day(45), "ずっと先") + b"\x1a")
    cases.append(Case(g, "tarvosk", ["AD_SCHED.DAT"], {"AD_SCHED.DAT": file}, note="today from DOS's date"))
    dates = (rec("2026/12/30", "past") + rec("2026/12/31", "大晦日") + rec("2027/01/01", "元日") +
             rec("2027/01/02", "二日") + rec("2027/01/03", "三日") + rec("2024/02/29", "閏日") +
             rec("2024/03/01", "三月") + rec("2028/02/29", "次の閏日"))
    for t in ("2026-12-31", "2024-02-28", "2028-02-29"):
        cases.append(Case(g, "tarvosk", ["-q", "--today=" + t, "S.DAT"], {"S.DAT": dates}))
    for args in (["--today=2026-02-29"], ["--today=2100-02-29"], ["--today=2026-13-01"], ["--today=2026-04-31"],
                 ["--today=2026-1-01"], ["--today=0000-01-01"], ["--today=tomorrow"], ["--today="],
                 ["--within=100000"], ["--within=-1"], ["--within=+5"], ["--within=1.5"], ["--within="],
                 ["--within=99999999999"], ["--today=1980-01-01"], ["--today=9999-12-31"], ["--today"]):
        cases.append(Case(g, "tarvosk", ["-q"] + args + ["S.DAT"], {"S.DAT": rec("2027/01/01", "x")}))
    within = (rec("2026/12/19", "past") + rec("2026/12/20", "today") + rec("2026/12/21", "tomorrow") +
              rec("2027/03/30", "in 100 days") + rec("2300/10/04", "in 99999 days") +
              rec("2300/10/05", "in 100000 days") + rec("9999/12/31", "the last day"))
    for w in ("0", "1", "99", "100", "099999", ""):
        cases.append(Case(g, "tarvosk", ["-q", "--today=2026-12-20"] + (["--within=" + w] if w else []) + ["S.DAT"],
                          {"S.DAT": within}))
    calendar = (rec("2100/02/28", "Feb 28") + rec("2100/03/01", "Mar 1") + rec("2100/02/29", "no such day") +
                rec("1988/12/31", "1988") + rec("2088/12/31", "2088") + rec("1993/04/31", "Apr 31") +
                rec("1993/13/01", "month 13") + rec("1993/00/01", "month 0") + rec("1993/ 5/ 1", "spaces") +
                rec("1993/+5/-1", "signs") + rec("1993/ab/01", "letters") + rec("-999/01/01", "minus") +
                b"1993/05/01 09:30 *" + b"x" * 5000 + b"\r\n" + b"1993/05/0" + b"\r\n" + b"1993/05/01 09:30 *\r\n"
                + b"1993/05/01 09:30 *\rCR\r\r\n" + b"1993/05/01 09:30 *a\0b\r\n" + b"1993/05/01\0 09:30 *ab\r\n"
                + b"1993/05/01 09:30 *last")
    for t in ("2100-02-27", "1993-04-30", "1988-12-31", "0001-01-01"):
        cases.append(Case(g, "tarvosk", ["--today=" + t, "S.DAT"], {"S.DAT": calendar}))
    # Around the ends of the 16-bit day table (1980 to 2107) and of its
    # counts, where the long day numbers take over.
    edges = b"".join(rec(d, d) for d in (
        "1980/01/00", "1980/01/01", "1980/12/31", "1981/01/00", "1981/01/01", "1999/12/31", "2000/02/29",
        "2100/02/28", "2100/02/29", "2100/03/01", "2107/12/31", "2107/12/99", "2108/01/00", "2108/01/01",
        "2153/07/15", "2300/10/04", "0980/01/01"))
    for t, w in (("1980-06-01", None), ("1981-01-01", None), ("1981-01-01", "65535"), ("1981-01-01", "65536"),
                 ("2107-12-31", None), ("2108-01-01", None), ("2026-12-20", "99999"), ("1980-01-01", "0")):
        cases.append(Case(g, "tarvosk", ["-q", "--today=" + t] + (["--within=" + w] if w else []) + ["S.DAT"],
                          {"S.DAT": edges}))

    # -o FILE.
    g = "memo file"
    for tool in both:
        s = {"S.DAT": rec("9999/12/31", "会議 number 1") + b"not a record\r\n" + rec("9999/12/31", "会議 number 2"),
             "M/MEMO.DAT": b"the old memo\r\n", "M/FOLDER/X": b"x"}
        for args in (["-o", "M/MEMO.DAT", "S.DAT"], ["-q", "--output=M/NEW.DAT", "S.DAT"],
                     ["-q", "-o", "-", "S.DAT"], ["-q", "-o", "M/MEMO.DAT", "MISSING.DAT"],
                     ["-q", "-o", "M/FOLDER", "S.DAT"], ["-q", "-o", "S.DAT", "S.DAT"],
                     ["-q", "-o", "./S.DAT", "S.DAT"], ["-q", "-oM/MEMO.DAT", "S.DAT"],
                     ["-q", "-o", "Q:/MEMO.DAT", "S.DAT"], ["-q", "-o", "NOPE/MEMO.DAT", "S.DAT"],
                     ["-qo", "M/MEMO.DAT", "S.DAT"], ["S.DAT", "-qoM/MEMO.DAT"], ["S.DAT", "-q", "--output", "M/NEW.DAT"]):
            cases.append(Case(g, tool, args, dict(s), memos=["M/MEMO.DAT", "M/NEW.DAT", "S.DAT"], folder="M"))
        # Standard input that is the memo: refused, as the main build does,
        # though DOS has no name for it; another file is read. An empty
        # name is refused before anything is read.
        for args in (["-q", "-o", "S.DAT", "-"], ["-q", "-o", "./S.DAT", "-"], ["-q", "-o", "M/MEMO.DAT", "-"],
                     ["-o", "S.DAT", "--", "-"], ["-q", "--output=", "-"]):
            cases.append(Case(g, tool, args, dict(s), stdin="S.DAT", memos=["M/MEMO.DAT", "S.DAT"], folder="M"))
        cases.append(Case(g, tool, ["-q", "--output=", "S.DAT"], dict(s), memos=["S.DAT"], folder="."))
        # Linux's stand-in for the full disk is a file size limit, whose
        # cause it names as that; DOS's disk is full.
        full = lambda r, t=tool: (r[0], r[1].replace(b"File too large", TEXTS.sjis(t, "why_disk_full")), r[2])
        cases.append(Case(g, tool, ["-q", "-o", "E:MEMO.DAT", "S.DAT"], {"S.DAT": big}, memos=["E:MEMO.DAT"],
                          linux_prefix='ulimit -f 64 && trap "" XFSZ &&', expect=full, note="a full disk",
                          full_disk=True))
        # The attribute says what it is: read-only.
        told = TEXTS.sjis(tool, "cannot_replace").replace(b"%s", b"A:RO.DAT", 1).replace(
            b"%s", TEXTS.sjis(tool, "why_read_only"), 1)
        cases.append(Case(g, tool, ["-q", "-o", "A:RO.DAT", "S.DAT"], {"S.DAT": big}, memos=["A:RO.DAT"],
                          expect=lambda r, told=told: (b"", told.replace(b"\n", b"\r\n"), 1),
                          expect_files={"A:RO.DAT": b"the old memo\r\n"},
                          note="a read-only memo"))
    return cases


# ------------------------------------------------ what a DOS machine does

def told(tool, name, *values):
    """A message as DOS writes it, with its %s filled in: "@name" is
    another text of the tool's, as DOS says it."""
    text = TEXTS.sjis(tool, name, dos=True)
    for v in values:
        text = text.replace(b"%s", TEXTS.sjis(tool, v[1:], dos=True) if v[0] == "@" else v.encode("latin-1"), 1)
    return text.replace(b"\n", b"\r\n")


def dos_machine_cases():
    """Ctrl-C and the critical errors, which dosbox never makes: RUNNER.COM
    raises them at one DOS call of the run."""
    cases = []
    old = b"the old memo\r\n"
    body = b"".join(rec("9999/12/31", "会議 number %d" % i) for i in range(1500))
    s = {"S.DAT": body, "M/MEMO.DAT": old}
    memo = ["M/MEMO.DAT", "S.DAT"]
    for tool in ("tarvosk", "qoriven"):
        interrupted = told(tool, "interrupted")

        # Ctrl-C at every DOS call of a run with -o, from the first after
        # the handler is in place to past the run's last: either the run is
        # stopped, the new file gone and the old memo whole, with the
        # message once there was a new file, or the key came when the memo
        # was already going into place, and the run has succeeded.
        def stopped(want, want_files, interrupted=interrupted):
            kept = dict(want_files, **{"M/MEMO.DAT": old, "M/": ["MEMO.DAT"]})
            return [((b"", b"", 1), kept), ((b"", interrupted, 1), kept), (want, want_files)]

        for n in range(5, 60):
            cases.append(Case("ctrl-c", tool, ["-q", "-o", "M/MEMO.DAT", "S.DAT"], dict(s), memos=memo, folder="M",
                              fault="B %d" % n, outcomes=stopped, note="Ctrl-C at DOS call %d" % n))
        # Without -o: errorlevel 1 all the same.
        cases.append(Case("ctrl-c", tool, ["-q", "S.DAT"], dict(s), fault="B 8",
                          expect=lambda r: (b"", b"", 1), note="Ctrl-C at DOS call 8"))

        # A critical error answered Fail: the call fails, and the tool says
        # why in its words. (function, its call, DOS's code, what is said)
        g = "critical error"
        for function, n, code, expect in (
                ("5B", 1, 0, lambda t: told(t, "cannot_create", "M/MEMO.DAT", "@why_write_protected")),
                ("3D", 1, 2, lambda t: told(t, "not_found") + told(t, "cause_other", "S.DAT", "@why_not_ready")),
                ("40", 1, 8, lambda t: told(t, "memo_cannot_write", "M/MEMO.DAT", "@why_sector_not_found")),
                ("3F", 2, 15, lambda t: told(t, "cannot_read")),
                ("41", 1, 12, lambda t: told(t, "cannot_replace", "M/MEMO.DAT", "@why_general_failure")),
                ("5B", 1, 15, lambda t: told(t, "cannot_create", "M/MEMO.DAT", "@why_disk_changed")),
                ("5B", 1, 8, lambda t: told(t, "cannot_create", "M/MEMO.DAT", "@why_sector_not_found"))):
            said = expect(tool)
            cases.append(Case(g, tool, ["-q", "-o", "M/MEMO.DAT", "S.DAT"], dict(s), memos=memo, folder="M",
                              fault="E %s %d %d" % (function, n, code),
                              expect=lambda r, said=said: (b"", said, 1),
                              expect_files={"M/MEMO.DAT": old, "M/": ["MEMO.DAT"]},
                              note="critical error %d at call %d of %sh" % (code, n, function)))
        # The old memo deleted and the new one refused its name: the new
        # memo, whole, stays under its temporary name, and the run says so.
        left = {"M/MEMO.DAT": None, "M/": ["MEMO.$$$"]}

        def halfway(r, tool=tool, left=left):
            with tempfile.TemporaryDirectory() as d:
                with open(os.path.join(d, "S.DAT"), "wb") as f:
                    f.write(body)
                left["M/MEMO.$$$"] = run_linux_now(tool, ["-q", "S.DAT"], d=d)[0]
            said = told(tool, "replaced_halfway", "M/MEMO.DAT", "@why_general_failure") + told(
                tool, "new_memo_at", "M/MEMO.$$$")
            return b"", said, 1
        cases.append(Case(g, tool, ["-q", "-o", "M/MEMO.DAT", "S.DAT"], dict(s), memos=memo + ["M/MEMO.$$$"],
                          folder="M", fault="E 56 1 12", expect=halfway, expect_files=left,
                          note="critical error 12 at the rename, after the old memo is gone"))
    # Devices: the memo written into one that takes text, with no new file
    # beside it, one that takes none refused by name; as the input, NUL is
    # empty and a printer or a serial port refused, never waited for.
    g = "devices"
    here_only = {"./": ["S.DAT"]}
    for tool in ("tarvosk", "qoriven"):
        # (AUX is left out: dosbox has no serial port behind it.)
        for device in ("NUL", "CON", "PRN", "LPT1", "nul", "./NUL", "NUL.DAT"):
            cases.append(Case(g, tool, ["-q", "-o", device, "S.DAT"], {"S.DAT": body}, folder=".",
                              expect=lambda r: (b"", b"", 0), expect_files=here_only, note="a device for -o"))
        for device in ("CLOCK$", "EMMXXXX0"):
            cases.append(Case(g, tool, ["-q", "-o", device, "S.DAT"], {"S.DAT": body}, folder=".",
                              expect=lambda r, t=tool, d=device: (b"", told(t, "output_is_device", d), 1),
                              expect_files=here_only, note="a device that takes no text"))
        cases.append(Case(g, tool, ["-q", "NUL"], expect=lambda r, t=tool: run_linux_now(t, ["-q", "/dev/null"]),
                          note="NUL as the input"))
        for device in ("PRN", "AUX", "LPT1", "COM1"):
            for stdin, args in ((None, [device]), (device, ["-"])):
                name = args[0]
                out = told(tool, "not_found") if tool == "qoriven" else b""
                said = told(tool, "not_found") + told(tool, "cause_other", name, "@why_not_readable")
                cases.append(Case(g, tool, ["-q"] + args, stdin=stdin,
                                  expect=lambda r, out=out, said=said: (out, said, 1), note="a device as the input"))

    # A command line that fills DOS's 127 bytes of tail may have been cut:
    # refused; one byte less is read as it is. The runner gives the tail a
    # space before the words.
    for tool in ("tarvosk", "qoriven"):
        for length in (124, 125, 126, 127):
            args = ["-q", "S.DAT", "X" * (length - len(" -q S.DAT "))]
            assert len(" " + " ".join(args)) == length
            cases.append(Case("command tail", tool, args, {"S.DAT": FAR},
                              expect=(lambda r, t=tool: (b"", told(t, "tail_too_long"), 1)) if length >= 126 else None,
                              note="a tail of %d bytes" % length))

    # Before anything is read: DOS 2, and too little memory for the
    # program's block (the runner leaves that much free): each tool's
    # refusals, the last just below what it asks for, and then enough.
    memory = {"tarvosk": ((20, 37, 40, 52, 55), 56), "qoriven": ((20, 37, 40, 52, 59), 60)}
    for tool in ("tarvosk", "qoriven"):
        too_little, enough = memory[tool]
        kept = {"M/MEMO.DAT": old, "M/": ["MEMO.DAT"]}
        for args in (["-q", "-o", "M/MEMO.DAT", "S.DAT"], ["S.DAT"], ["--version"]):
            cases.append(Case("dos 2, memory", tool, args, dict(s), memos=memo, folder="M", old_dos=True,
                              expect=lambda r, t=tool: (b"", told(t, "dos_too_old"), 1), expect_files=kept,
                              note="under DOS 2.11"))
        for kb in too_little:
            cases.append(Case("dos 2, memory", tool, ["-o", "M/MEMO.DAT", "S.DAT"], dict(s), memos=memo,
                              folder="M", fault="M %d" % kb, expect=lambda r, t=tool: (b"", told(t, "no_memory"), 1),
                              expect_files=kept, note="%d KB free" % kb))
        cases.append(Case("dos 2, memory", tool, ["-o", "M/MEMO.DAT", "S.DAT"], dict(s), memos=memo, folder="M",
                          fault="M %d" % enough, note="%d KB free" % enough))
    return cases


# ------------------------------------------------------- the differential run

def generated_files(make_schedule, work):
    """Schedule files for the differential run: name -> bytes."""
    files = {}
    for corpus in ("tarvosk", "qoriven", "reader"):
        d = os.path.join(ROOT, "fuzz", "corpus", corpus)
        for n in sorted(os.listdir(d)):
            files["corpus/%s/%s" % (corpus, n)] = open(os.path.join(d, n), "rb").read()
    # The benchmark's generator at small sizes, over its mixes.
    mixes = [[], ["marked=50", "due=100"], ["length=20", "marked=15"], ["meetings=66"], ["marked=20", "due=10",
             "straddle=10"], ["marked=100", "due=50", "meetings=50", "straddle=30"], ["length=200", "marked=30"],
             ["length=1000", "meetings=20", "marked=10"], ["straddle=100"], ["marked=100"]]
    jobs = []
    for m, mix in enumerate(mixes):
        for k in range(150):
            size = 100 + (k * k * 37 + m * 101) % 30000
            jobs.append(("gen/m%d_%d" % (m, k), ["schedule", None, str(size)] + mix))
    jobs.append(("gen/hostile", ["hostile", None, "200000"]))
    jobs.append(("gen/ordinary", ["ordinary", None, "200000"]))
    jobs.append(("gen/cut", ["ordinary", None, "200000", "500"]))
    jobs.append(("gen/small", ["small", None]))
    tmp = os.path.join(work, "gen")
    os.makedirs(tmp, exist_ok=True)

    def make(job):
        name, args = job
        path = os.path.join(tmp, name.replace("/", "_"))
        args = [make_schedule] + [path if a is None else a for a in args]
        subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
        return name, open(path, "rb").read()

    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for name, data in pool.map(make, jobs):
            files[name] = data

    # Made here: what a block boundary, a long line or stray bytes can do.
    rng = random.Random(19930512)
    words = [sjis(w) for w in ("会議", "面会", "ｶｲｷﾞ", "議事", "締切", "報告", "打合せ", "表示")] + [
        b"\x82\x89\xEF\x40", b"\x89", b"\xEF", b"\x89\xEF", b"\0", b"\r", b"\x1a", b"*", b"\x81\x81\x89\xEF", b"abc"]

    def record():
        y = rng.choice(["1993", "2026", "2027", "2100", "1988", "2300", "9999", "0001", "-999", " 199", "abcd"])
        m = rng.choice(["01", "02", "03", "12", "13", "00", " 5", "ab", "-1", "+2", "06"])
        d = rng.choice(["01", "28", "29", "30", "31", "00", " 9", "-3", "xx", "15"])
        marker = rng.choice(["*", "*", "*", " ", "-"])
        text = b"".join(rng.choice(words) for _ in range(rng.randint(0, 8)))
        end = rng.choice([b"\r\n", b"\r\n", b"\n", b"\r\r\n", b"", b"\r"])
        return ("%s/%s/%s 10:00 %s" % (y, m, d, marker)).encode() + text + end

    for k in range(400):
        body = b"".join(record() for _ in range(rng.randint(0, 40)))
        if k % 7 == 0:
            body += bytes(rng.randrange(256) for _ in range(rng.randint(0, 300)))
        files["made/r%d" % k] = body
    # Lines of a megabyte and more, whose marks, keys, NULs and CRs fall at
    # and around the program's block boundaries.
    for k in range(12):
        pieces = []
        for _ in range(3):
            n = rng.choice([1 << 20, (1 << 20) + 1, 16384 * 70 - 1, 16384 * 70, 1100000])
            line = bytearray(b"\x82\xA0" * (n // 2))
            for _ in range(20):
                at = rng.choice([16384 * rng.randint(1, 60) + rng.randint(-3, 3), rng.randrange(n)])
                if 0 <= at < n - 2:
                    line[at:at + 2] = rng.choice([b"\x89\xEF", b"\r\n"[:1] + b"x", b"\0x", b"\x89\xEF"])
            head = rng.choice([b"2027/01/01 10:00 *", b"2027/01/01 10:00  ", b""])
            pieces.append(head + bytes(line) + rng.choice([b"\r\n", b"\n", b"\r\r\n"]))
        pieces.insert(rng.randrange(4), rec("2027/01/02", "会議 short"))
        files["made/long%d" % k] = b"".join(pieces)
    # The same around each tool's own block size, which the marks above,
    # at multiples of 16 KB, no longer meet.
    for size in block_sizes():
        for k in range(2):
            line = bytearray(b"\x82\xA0" * (size * 5 // 2 + k))
            for j in range(1, 5):
                at = size * j + rng.randint(-3, 2)
                line[at:at + 2] = rng.choice([b"\x89\xEF", b"\rx", b"\0x"] + [b"\x1ax"] * k)
            head = b"2027/01/01 10:00 *" if k == 0 else b""
            files["made/block%d_%d" % (size, k)] = head + bytes(line) + b"\r\n" + rec("2027/01/02", "会議 short")
    files["made/long_last_no_lf"] = b"x" * 1200000 + b"\x89\xEF"
    files["made/long_ctrlz"] = b"2027/01/01 10:00 *" + b"y" * 1100000 + b"\x89\xEF\x1a\x89\xEF\r\n"
    files["made/long_leads"] = b"\x81" * 1048577 + b"\x89\xEF\r\n" + b"\x81" * 1048576 + b"\x89\xEF\r\n"
    files["made/many_straddles"] = (b"\xE0\x89\xEF\x89\xEF\x89" * 200000) + b"\xEF\r\n" + sjis("会\r\n")
    return files


DAYS = ("1993-05-12", "2026-12-20")


def differential_cases(files):
    cases = []
    for k, (name, data) in enumerate(sorted(files.items())):
        path = "D%d/F%04d.DAT" % (k // 400, k % 400)
        quiet = [] if k % 50 == 0 else ["-q"]
        for day in DAYS:
            cases.append(Case("differential", "tarvosk", quiet + ["--today=" + day, path], {path: data}, note=name))
        cases.append(Case("differential", "qoriven", quiet + [path], {path: data}, note=name))
    return cases
