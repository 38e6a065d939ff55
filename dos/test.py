#!/usr/bin/env python3
"""The DOS programs against the Linux build, byte for byte, under dosbox.

    python3 dos/test.py [--linux DIR] [--dos DIR] [--keep DIR] [--only GROUP]

Every case runs twice on the same files with the same arguments: through
the Linux build (LC_ALL=C, so that it writes the Shift_JIS bytes with CR
LF), which gives the expected standard output, standard error, exit status
and memo files, and through TARVOSK.COM or QORIVEN.COM under one start of
dosbox, by RUNNER.COM. The cases are the end-to-end tables that make sense
on DOS, some of DOS's own (a drive that is not there, a full floppy, a
read-only memo), and a differential run of a few thousand schedule files:
the fuzzers' corpora, the benchmark's generator at small sizes and files
made here, with long lines, Ctrl-Z, NUL, bad months and 89 EF across
characters. Prints one line per group and each difference in hex; exits 1
on any difference.

The cases are in dostest/cases.py, drive A:'s floppy image in
dostest/floppy.py, the runs on both sides in dostest/runner.py and the
comparison in dostest/compare.py.
"""

import argparse
import concurrent.futures
import datetime
import os
import shutil
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the tree
from dostest.cases import differential_cases, dos_machine_cases, e2e_cases, generated_files  # noqa: E402
from dostest.compare import judge  # noqa: E402
from dostest.floppy import floppy, floppy_files  # noqa: E402
from dostest.runner import LINUX, ROOT, dos_result, linux_result, place, run_dos, small_disk_command  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--linux", default=os.path.join(ROOT, "build", "default"))
    ap.add_argument("--dos", default=os.path.join(ROOT, "build", "dos"))
    ap.add_argument("--keep", help="work in this folder and leave it")
    ap.add_argument("--only", help="run only this group of cases")
    opts = ap.parse_args()
    LINUX["tarvosk"] = os.path.join(opts.linux, "deadline", "tarvosk")
    LINUX["qoriven"] = os.path.join(opts.linux, "meeting", "qoriven")
    make_schedule = os.path.join(opts.linux, "bench", "make_schedule")
    programs = [os.path.join(opts.dos, n) for n in ("TARVOSK.COM", "QORIVEN.COM", "RUNNER.COM")]
    for p in list(LINUX.values()) + [make_schedule] + programs:
        if not os.path.exists(p):
            sys.exit("dos/test.py: %s is missing; build the Linux default preset and run dos/build.sh" % p)

    work = opts.keep or tempfile.mkdtemp(prefix="dos-test-")
    if opts.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    dos_root, linux_root = os.path.join(work, "c"), os.path.join(work, "linux")
    for d in (dos_root, linux_root):
        os.makedirs(os.path.join(d, "R"))
    for p in programs:
        shutil.copy(p, dos_root)

    cases = e2e_cases(datetime.date.today()) + dos_machine_cases()
    if not opts.only or opts.only == "differential":
        cases += differential_cases(generated_files(make_schedule, work))
    if opts.only:
        cases = [c for c in cases if c.group == opts.only]
    small_disk = small_disk_command(os.path.join(work, "e"))
    if not small_disk:
        skipped = [c for c in cases if c.full_disk]
        cases = [c for c in cases if not c.full_disk]
        print("dos/test.py: no small disk can be mounted here (mount -t tmpfs, also through unshare): "
              "%d cases of a full disk skipped" % len(skipped))
    # A case of the tables runs in a folder of its own, on both sides, so
    # that its names are the table's and its memos its own.
    for k, c in enumerate(cases):
        c.name = "C:/R/C%05d" % k
        c.dir = "" if c.group == "differential" else "T/K%04d" % k

    # Drive A: is a full floppy, with a memo and a read-only one.
    old = b"the old memo\r\n"
    image = os.path.join(work, "a.img")
    floppy(image, [("MEMO.DAT", 0, old), ("RO.DAT", 1, old)])

    # The files of the differential run are shared by three cases each:
    # put in place before any run, never while one reads them.
    for c in cases:
        if c.group == "differential":
            place(linux_root, c.files)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        expected = list(pool.map(lambda c: linux_result(c, linux_root, old), cases))

    run_dos(cases, dos_root, work, image, small_disk)

    on_floppy = floppy_files(image)
    failed, groups = 0, {}
    for c, (want, want_files) in zip(cases, expected):
        got, got_files = dos_result(c, dos_root, on_floppy)
        problems = judge(c, want, want_files, got, got_files)
        n = groups.setdefault(c.group, [0, 0])
        n[0] += 1
        if problems:
            n[1] += 1
            failed += 1
            if n[1] <= 10:
                print("FAIL %s: %s%s %s%s" % (c.group, "".join("%s=%s " % e for e in sorted(c.env.items())), c.tool,
                                              " ".join(c.args), " (%s)" % c.note if c.note else ""))
                print("  in %s" % os.path.join(dos_root, c.dir, ""))
                print("\n".join(problems))
    for g, (n, bad) in groups.items():
        print("%-16s %5d cases, %s" % (g, n, "all the same" if not bad else "%d DIFFERENT" % bad))
    print("dos/test.py: %s (%d cases, TARVOSK.COM %d bytes, QORIVEN.COM %d bytes)" % (
        "FAILED, %d differ" % failed if failed else "passed", len(cases),
        os.path.getsize(programs[0]), os.path.getsize(programs[1])))
    if not opts.keep and not failed:
        shutil.rmtree(work)
    elif failed:
        print("the files are left in %s" % work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
