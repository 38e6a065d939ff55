"""The runs: the Linux build's, one case at a time, and the DOS programs',
every case in one start of dosbox through RUNNER.COM."""

import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
sys.dont_write_bytecode = True  # no __pycache__ in the tree
from make_texts import Catalogue  # noqa: E402

# The texts both builds say, for the few cases where DOS says otherwise or
# the Linux build cannot be made to say them.
TEXTS = Catalogue()

LINUX = {}
LINUX_DIR = ["/"]


def run_linux_now(tool, args, stdin=None, stdout=None, prefix="", d=None, env=None):
    """The Linux build's standard output, standard error and status."""
    d = d or LINUX_DIR[0]
    quoted = " ".join("'" + a.replace("'", "'\\''") + "'" for a in args)
    redirect = ""
    if stdout == "-":
        redirect = " >&-"
    elif stdout in ("CON", "NUL"):
        redirect = " >/dev/null"  # DOS's devices: nothing of it comes back
    elif stdout:
        redirect = " >/dev/full"
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        # Arguments go as bytes: a name in Shift_JIS stays those bytes.
        command = "%s exec %s %s <%s%s" % (prefix, LINUX[tool], quoted, "'" + (stdin or "/dev/null") + "'", redirect)
        cmd = command.encode("latin-1")
        environment = dict(os.environ, LC_ALL="C")
        environment.pop("POSIXLY_CORRECT", None)  # only where a case sets it
        environment.update(env or {})
        p = subprocess.run([b"/bin/sh", b"-c", cmd], cwd=d, stdout=out, stderr=err, env=environment)
        out.seek(0)
        err.seek(0)
        return out.read(), err.read(), p.returncode


def place(root, files):
    for path, data in files.items():
        full = os.path.join(root.encode("latin-1"), path.encode("latin-1"))
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def snapshot(root, case):
    """The memo files and the folder of a case, after its run."""
    got = {}
    for m in case.memos:
        p = os.path.join(root, m)
        got[m] = open(p, "rb").read() if os.path.isfile(p) else None
    if case.folder:
        got[case.folder + "/"] = sorted(os.listdir(os.path.join(root, case.folder)))
    return got


def read(path):
    return open(path, "rb").read() if os.path.isfile(path) else None


def small_disk_command(folder):
    """The words that run a command with a full disk of 64 KB mounted on
    folder, holding the old memo, or None where nothing can be mounted.
    The last word is the folder."""
    os.makedirs(folder, exist_ok=True)
    script = ('mount -t tmpfs -o size=64k tmpfs "$0" && printf "the old memo\\r\\n" >"$0/MEMO.DAT" && '
              'exec "$@"')
    for unshare in (["unshare", "-m"], ["unshare", "-rm"]):
        words = unshare + ["sh", "-c", script, folder]
        try:
            if subprocess.run(words + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return words
        except OSError:
            return None
    return None


def dosbox(root, conf, mounts, wrapper=(), timeout=900):
    """One start of dosbox without a screen, running RUN.BAT on drive C:."""
    command = list(wrapper) + ["dosbox", "-noconsole", "-conf", conf, "-c", "mount c %s" % root]
    for m in mounts:
        command += ["-c", m]
    # Without CALL, COMMAND.COM never comes back from the batch file.
    command += ["-c", "c:", "-c", "CALL RUN.BAT", "-c", "exit"]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                   timeout=timeout, check=False)


def linux_result(c, linux_root, old):
    """The expected result of case c: the Linux build's, as c adjusts it,
    and its memo files."""
    here = os.path.join(linux_root, c.dir)
    os.makedirs(here, exist_ok=True)
    if c.group != "differential":
        place(here, c.files)
    place(here, {m: old for m in c.memos if m[:2] in ("A:", "E:")})
    r = run_linux_now(c.tool, c.args, c.stdin, c.stdout, c.linux_prefix, here, c.env)
    if c.expect:
        r = c.expect(r)
    files = snapshot(here, c)
    files.update(c.expect_files)
    return r, files


def run_dos(cases, dos_root, work, image, small_disk):
    """Every case under one start of dosbox: the lists of RUNNER.COM, the
    cases under DOS 2.11 after the rest, drive A: the floppy image and E:
    the small disk, if there is one."""
    lines, old_dos_lines = [], []
    for c in cases:
        os.makedirs(os.path.join(dos_root, c.dir), exist_ok=True)
        place(os.path.join(dos_root, c.dir), c.files)
        program = {"tarvosk": "C:\\TARVOSK.COM", "qoriven": "C:\\QORIVEN.COM"}[c.tool]
        words = " ".join("%s=%s" % item for item in sorted(c.env.items()))
        (old_dos_lines if c.old_dos else lines).append(
            "|".join([c.name, c.dir, program, c.stdin or "", c.stdout or "", words, c.fault, " ".join(c.args)]))
    for name, listed in (("CASES.TXT", lines), ("OLDDOS.TXT", old_dos_lines)):
        with open(os.path.join(dos_root, name), "wb") as f:
            f.write(("\r\n".join(listed) + "\r\n").encode("latin-1"))
    with open(os.path.join(dos_root, "RUN.BAT"), "wb") as f:
        f.write(b"RUNNER.COM CASES.TXT\r\n")
        if old_dos_lines:
            f.write(b"VER SET 2 11\r\nRUNNER.COM OLDDOS.TXT\r\nVER SET 5 0\r\n")
        if small_disk:
            # The small disk is gone with the emulator: what it holds is
            # kept on C:.
            f.write(b"COPY E:MEMO.DAT C:\\R\\EMEMO.DAT >NUL\r\nDIR E: >C:\\R\\EDIR.TXT\r\n")
    conf = os.path.join(work, "fast.conf")
    with open(conf, "w") as f:
        f.write("[cpu]\ncore=auto\ncycles=max\n[dosbox]\nmemsize=16\n")
    dosbox(dos_root, conf, ["imgmount a %s -t floppy" % image] + (["mount e %s" % small_disk[-1]] if small_disk else []),
           wrapper=small_disk or [])


def dos_result(c, dos_root, on_floppy):
    """What case c gave under DOS: standard output, standard error and the
    exit status, and its memo files (those of A: from the floppy's files)."""
    got = [read(os.path.join(dos_root, c.name[3:] + ext)) for ext in (".1", ".2", ".RC")]
    status = got[2].decode() if got[2] is not None else "none"
    got = (got[0] if got[0] is not None else b"", got[1] or b"", int(status) if status.isdigit() else status)
    got_files = snapshot(os.path.join(dos_root, c.dir), c)
    for m in c.memos:
        if m.startswith("A:"):
            got_files[m] = on_floppy.get(m[2:])
        elif m.startswith("E:"):
            got_files[m] = read(os.path.join(dos_root, "R", "EMEMO.DAT"))
            listing = read(os.path.join(dos_root, "R", "EDIR.TXT")) or b""
            if b"$" in listing:
                got_files[m] = b"a new file was left on E:: " + listing
    return got, got_files
