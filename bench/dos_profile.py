#!/usr/bin/python3
"""Where a DOS program's time goes: PROGRAM.COM run under an 8086 emulator
(Debian's python3-unicorn), its instructions counted by routine of the
linker's map (PROGRAM.MAP, which dos/build.sh leaves beside it), with the
DOS calls it makes served from the files here; then the time that dosbox
at bench/dos.sh's cycles=fixed 3000 takes for the same run, by routine, as
dosbox counts it. dosbox counts an instruction as a cycle, and a string
instruction once for each of its bytes, but for two things that the
benchmark meets all the time (measured with small programs of one loop
each):
- a REPNE SCASB or CMPSB that runs past the rest of its time slice of 3000
  cycles (a millisecond) ends the slice there and goes on to its end at no
  cost: a search of a whole 16 KB block costs what is left of the slice,
  3000 cycles at most, however long it is, and a second one right after it
  costs a whole slice;
- a DOS call that moves data takes time of its own, beside the cycles,
  about as much whatever its size: a read of bytes not just read 0.55 to
  0.63 ms (16 KB to 2 KB; the same 16 KB read again after a seek back
  takes nothing, which this model does not tell apart), a write 0.64 ms
  from 1 KB up (9 us for 2 bytes, 84 for 64, 287 for 256, 413 for 512).
With these, the model comes within 2 % of dosbox's own time for QORIVEN
on 200-byte and on 100 KB lines, within 10 % for the line count.

    bench/dos_profile.py build/dos/TARVOSK.COM -q --today=2026-01-01 SCHED.DAT

The program's standard output is dropped; its standard error is shown.
"""

import collections
import os
import sys

import unicorn
from unicorn import x86_const as r

SEG = 0x1000  # the PSP's segment
BASE = SEG * 16
SLICE = 3000  # dosbox's cycles a millisecond
# The time of its own that dosbox takes for a DOS write of so many bytes,
# in microseconds, between these points as a line, and for a read.
WRITE_US = [(0, 0), (2, 9), (16, 25), (64, 84), (256, 287), (512, 413), (1024, 635), (65535, 645)]
READ_US = 580


def load_map(path):
    text = []
    for line in open(path, encoding="latin-1"):
        w = line.split()
        if len(w) >= 5 and w[2] == "0" and w[4] in ("R", "r") and not w[1].endswith(".off") and w[1] != "__segoff":
            text.append((int(w[3], 16), w[1]))
    return sorted(text)


class Dos:
    def __init__(self, mu, args):
        self.mu, self.files, self.next_handle = mu, {}, 5
        self.vectors = {}
        tail = (" " + " ".join(args)).encode("latin-1")[:126]
        mu.mem_write(BASE + 0x80, bytes([len(tail)]) + tail + b"\r")
        mu.mem_write(BASE + 2, (0xA000).to_bytes(2, "little"))  # the top of memory
        mu.mem_write(BASE + 0x2C, (0).to_bytes(2, "little"))  # no environment
        self.status = None
        self.call_us = 0  # dosbox's own time for the reads and writes
        self.writes = self.reads = 0

    def reg(self, name):
        return self.mu.reg_read(getattr(r, "UC_X86_REG_" + name))

    def set(self, name, value):
        self.mu.reg_write(getattr(r, "UC_X86_REG_" + name), value & 0xFFFF)

    def string(self, seg, off):
        data = self.mu.mem_read(seg * 16 + off, 128)
        return bytes(data[:data.index(0)]).decode("latin-1")

    def done(self, value=0, error=None):
        flags = self.reg("EFLAGS")
        if error is None:
            self.set("EFLAGS", flags & ~1)
            self.set("AX", value)
        else:
            self.set("EFLAGS", flags | 1)
            self.set("AX", error)

    def call(self):
        ah, al = self.reg("AX") >> 8, self.reg("AX") & 0xFF
        ds, dx, bx, cx = self.reg("DS"), self.reg("DX"), self.reg("BX"), self.reg("CX")
        if os.environ.get("PROFILE_CALLS"):
            sys.stderr.write("%02X%02X bx=%04X cx=%04X dx=%04X\n" % (ah, al, bx, cx, dx))
        if ah == 0x30:
            return self.done(0x0005)
        if ah == 0x4A:
            return self.done(0)
        if ah == 0x25:
            return self.done(self.reg("AX"))
        if ah == 0x2A:
            self.set("CX", 2026)
            self.set("DX", 0x0101)
            return
        if ah == 0x44:
            if bx in self.files:
                self.set("DX", 0)
            else:
                self.set("DX", 0x80 | (0x02 if bx in (1, 2) else 0x04))
            return self.done(self.reg("DX"))
        if ah == 0x3D:
            try:
                f = open(self.string(ds, dx), "rb")
            except OSError:
                return self.done(error=2)
            h = self.next_handle
            self.next_handle += 1
            self.files[h] = f
            return self.done(h)
        if ah == 0x3F:
            if bx not in self.files:
                return self.done(0)
            data = self.files[bx].read(cx)
            if data:
                self.reads += 1
                self.call_us += READ_US
            self.mu.mem_write(ds * 16 + dx, data)
            return self.done(len(data))
        if ah == 0x40:
            self.writes += 1
            for (a, ua), (b, ub) in zip(WRITE_US, WRITE_US[1:]):
                if cx <= b:
                    self.call_us += ua + (ub - ua) * (cx - a) // (b - a)
                    break
            if bx == 2:
                sys.stderr.buffer.write(bytes(self.mu.mem_read(ds * 16 + dx, cx)))
            return self.done(cx)
        if ah == 0x42:
            f = self.files[bx]
            f.seek((cx << 16) | dx, al)
            at = f.tell()
            self.set("DX", at >> 16)
            return self.done(at & 0xFFFF)
        if ah == 0x3E:
            if bx in self.files:
                self.files.pop(bx).close()
            return self.done(0)
        if ah == 0x43:
            return self.done(error=2)
        if ah == 0x4C:
            self.status = al
            self.mu.emu_stop()
            return
        raise SystemExit("bench/dos_profile.py: DOS call %02Xh is not served" % ah)


def main():
    program, args = sys.argv[1], sys.argv[2:]
    text = load_map(program[:-4] + ".MAP")
    starts = [a for a, _ in text]
    mu = unicorn.Uc(unicorn.UC_ARCH_X86, unicorn.UC_MODE_16)
    mu.mem_map(0, 0x100000)
    mu.mem_write(BASE + 0x100, open(program, "rb").read())
    # The C library's int86x calls through the vector: there, int 21h,
    # caught below, and a far return that keeps the flags it set (retf 2).
    mu.mem_write(0x500, b"\xCD\x21\xCA\x02\x00")
    mu.mem_write(0x21 * 4, (0x0500).to_bytes(2, "little") + (0).to_bytes(2, "little"))
    dos = Dos(mu, args)
    counts = collections.Counter()
    code = open(program, "rb").read()
    cycles = collections.Counter()  # dosbox's, by address
    clock = {"left": SLICE, "slices": 0, "last": None, "free": False}

    def charge(at, n):
        cycles[at] += n
        clock["left"] -= n
        while clock["left"] <= 0:
            clock["left"] += SLICE
            clock["slices"] += 1

    def on_code(uc, address, size, data):
        at = address - BASE
        counts[at] += 1  # the stub of the vector counts as "?"
        # A string instruction with a REP prefix comes here once for each
        # of its bytes.
        op = code[at - 0x100:at - 0x100 + 2] if 0x100 <= at < 0x100 + len(code) else b""
        if len(op) == 2 and op[0] in (0xF2, 0xF3):
            if clock["last"] != address:
                clock["free"] = False
            if not clock["free"]:
                slices = clock["slices"]
                charge(at, 1)
                if op[1] in (0xA6, 0xA7, 0xAE, 0xAF) and clock["slices"] != slices:
                    clock["free"] = True
        else:
            charge(at, 1)
        clock["last"] = address

    def on_interrupt(uc, number, data):
        if number == 0x21:
            dos.call()
        elif number == 0x20:
            uc.emu_stop()

    mu.hook_add(unicorn.UC_HOOK_CODE, on_code)
    mu.hook_add(unicorn.UC_HOOK_INTR, on_interrupt)
    for seg in ("CS", "DS", "ES", "SS"):
        dos.set(seg, SEG)
    dos.set("SP", 0xFFFE)
    mu.emu_start(BASE + 0x100, BASE + 0x10000 * 16, count=int(os.environ.get("PROFILE_LIMIT", "0")))
    import bisect
    by_routine = collections.Counter()
    for at, n in counts.items():
        # Code run in the data segment's image does not happen: all is CS.
        k = bisect.bisect_right(starts, at) - 1
        by_routine[text[k][1] if k >= 0 else "?"] += n
    total = sum(by_routine.values())
    print("%s: %d instructions, exit status %s" % (os.path.basename(program), total, dos.status))
    for name, n in by_routine.most_common(25):
        print("  %-24s %12d  %5.1f%%" % (name, n, 100.0 * n / total))
    by_time = collections.Counter()  # in microseconds
    for at, n in cycles.items():
        k = bisect.bisect_right(starts, at) - 1
        by_time[text[k][1] if k >= 0 else "?"] += n * 1000.0 / SLICE
    by_time["(DOS reads, writes)"] = dos.call_us
    total = sum(by_time.values())
    print("under dosbox at %d cycles a millisecond: %.1f ms (%d cycles, %d DOS reads and %d writes)" % (
        SLICE, total / 1000, sum(cycles.values()), dos.reads, dos.writes))
    for name, n in by_time.most_common(25):
        print("  %-24s %9.1f ms  %5.1f%%" % (name, n / 1000, 100.0 * n / total))


if __name__ == "__main__":
    main()
