#!/usr/bin/env python3
"""Every instruction that a DOS program can reach runs on an 8086.

    python3 dos/check_8086.py build/dos/TARVOSK.COM ...

bcc runs as86 with -w, which keeps quiet about instructions past the 8086
(a `push #5` in #asm assembles to the 186's push of an immediate), so the
programs are looked at as built. Each PROGRAM.COM comes with PROGRAM.MAP,
the linker's map (ld86 -M): the code is the file up to the data segment
(__segoff), and it is followed from the start, from every global code
symbol, and from every code address that an instruction loads (the
interrupt handlers, set by address), through jumps and calls, so that data
kept in the code segment is never read as code. Fails on any instruction
of the 186 or later: an opcode the 8086 lacks, or a 386's operand, address
or segment prefix. Python's capstone (Debian's python3-capstone) decodes.
"""

import sys

import capstone
from capstone import x86

ORIGIN = 0x100  # a .COM starts at CS:100h

# Opcodes the 8086 does not have: 0F (the 286's two-byte opcodes, pop cs on
# the 8086 itself), 60-6F (pusha, popa, bound, arpl, the 386's segment and
# size prefixes, push and imul of an immediate, ins, outs), C0 and C1
# (shifts by an immediate), C8 and C9 (enter, leave), D8-DF (the 8087's)
# and F1.
NOT_8086 = {0x0F, 0xC0, 0xC1, 0xC8, 0xC9, 0xF1} | set(range(0x60, 0x70)) | set(range(0xD8, 0xE0))
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}


def read_map(path):
    """name -> (segment, address) of the map's symbols."""
    symbols = {}
    for line in open(path, encoding="latin-1"):
        words = line.split()
        if len(words) >= 5 and words[2].isdigit() and words[4] in ("R", "r"):
            symbols[words[1]] = (int(words[2]), int(words[3], 16), words[4])
    return symbols


def opcode(insn):
    """The first byte past the 8086's prefixes, or the 386 prefix itself."""
    for b in insn.bytes:
        if b not in PREFIXES:
            return b
    return None


def check(program):
    code = open(program, "rb").read()
    symbols = read_map(program[:-4] + ".MAP")
    end = ORIGIN + symbols["__segoff"][1] * 16
    code = code[:end - ORIGIN]
    text = {a: n for n, (seg, a, kind) in symbols.items() if seg == 0 and n != "__segoff" and ORIGIN <= a < end}
    roots = [ORIGIN] + [a for n, (seg, a, kind) in symbols.items() if kind == "R" and a in text and n != "__segoff"]

    md = capstone.Cs(capstone.CS_ARCH_X86, capstone.CS_MODE_16)
    md.detail = True
    seen, bad, todo = set(), [], list(roots)
    while todo:
        at = todo.pop()
        while ORIGIN <= at < end and at not in seen:
            seen.add(at)
            insn = next(md.disasm(code[at - ORIGIN:at - ORIGIN + 16], at, 1), None)
            if insn is None:
                bad.append((at, "bytes that are no instruction: %s" % code[at - ORIGIN:at - ORIGIN + 4].hex(" ")))
                break
            if opcode(insn) in NOT_8086 or opcode(insn) is None:
                bad.append((at, "%s %s (%s)" % (insn.mnemonic, insn.op_str, insn.bytes.hex(" "))))
            groups = set(insn.groups)
            targets = [op.imm for op in insn.operands if op.type == x86.X86_OP_IMM]
            if groups & {capstone.CS_GRP_JUMP, capstone.CS_GRP_CALL}:
                # A near target; a far one (jmp or call with a segment) or
                # one through a register or memory is not followed.
                if len(targets) == 1 and insn.mnemonic not in ("ljmp", "lcall"):
                    todo.append(targets[0] & 0xFFFF)
            elif insn.mnemonic == "mov" and targets and targets[0] in text:
                todo.append(targets[0])  # a handler's address, for a vector
            if groups & {capstone.CS_GRP_RET, capstone.CS_GRP_IRET} or insn.mnemonic in ("jmp", "ljmp"):
                break
            at += insn.size
    for at, what in sorted(bad):
        near = max([(a, n) for a, n in text.items() if a <= at] or [(ORIGIN, "start")])
        print("%s: %04X (%s+%d): %s" % (program, at, near[1], at - near[0], what))
    return len(seen), bad


def main():
    failed = False
    for program in sys.argv[1:]:
        n, bad = check(program)
        failed = failed or bool(bad)
        print("%s: %d instructions reachable, %s" % (program, n, "%d past the 8086" % len(bad) if bad else
                                                      "all of the 8086"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
