#!/usr/bin/env python3
"""Writes the tools' texts as Shift_JIS bytes, from texts/catalogue.toml:
the C++ tables of the main build and dos/texts.h. Neither compiler is
trusted with the source's character set: each byte is spelt out. Run from
anywhere:

    python3 tools/make_texts.py          # writes the tables
    python3 tools/make_texts.py --check  # says which of them are stale, and
                                         # holds the DOS texts to iconv

dos/test.py takes the texts it needs from here too (Catalogue).
"""

import argparse
import os
import re
import subprocess
import sys
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "texts", "catalogue.toml")
TOOLS = ("common", "tarvosk", "qoriven")
NAME = re.compile(r"[a-z][a-z0-9_]*\Z")


class Text:
    """One text: what the main build says (None: it never does) and what
    DOS says (None: it never does)."""

    def __init__(self, name, main, dos):
        self.name, self.main, self.dos = name, main, dos


class Option:
    """One option: its long name, its letter ("": none), whether a value
    follows, the tool that takes it ("common": both), and whether DOS
    takes it."""

    def __init__(self, name, letter, value, tool, dos):
        self.name, self.letter, self.value, self.tool, self.dos = name, letter, value, tool, dos


class Catalogue:
    def __init__(self, path=CATALOGUE):
        with open(path, "rb") as f:
            data = tomllib.load(f)
        self.causes = data.pop("causes")
        self.options = [self._option(path, option) for option in data.pop("options")]
        tools = [option.tool for option in self.options]
        if tools != sorted(tools, key=TOOLS.index):
            raise SystemExit("%s: the options of both tools come before a tool's own" % path)
        self.texts = {tool: {} for tool in TOOLS}  # tool -> name -> Text, in order
        self.lists = {tool: {} for tool in TOOLS}  # tool -> name -> [names]
        for tool, entries in data.items():
            if tool not in TOOLS:
                raise SystemExit("%s: [%s] is no tool; the tools are %s" % (path, tool, ", ".join(TOOLS)))
            for name, value in entries.items():
                self._add(tool, name, value)
        for tool in TOOLS[1:]:
            for cause in self.causes:
                if "why_" + cause not in self.texts[tool]:
                    raise SystemExit("%s: [%s] has no why_%s" % (path, tool, cause))
            self.lists[tool]["causes"] = ["why_" + cause for cause in self.causes]

    @staticmethod
    def _option(path, entry):
        option = Option(entry.get("name"), entry.get("letter", ""), entry.get("value", False),
                        entry.get("tool", "common"), entry.get("dos", True))
        if (set(entry) - {"name", "letter", "value", "tool", "dos"} or not isinstance(option.name, str)
                or not NAME.match(option.name) or len(option.letter) > 1 or option.tool not in TOOLS
                or not isinstance(option.value, bool) or not isinstance(option.dos, bool)):
            raise SystemExit("%s: an option is { name = \"...\", letter = \"x\", value = true, tool = \"...\", "
                             "dos = false }, all but the name when needed: %r" % (path, entry))
        return option

    def _add(self, tool, name, value):
        where = "[%s] %s" % (tool, name)
        if not NAME.match(name):
            raise SystemExit("%s: a name is lower case, digits and _" % where)
        if isinstance(value, list):
            for member in value:
                if self.texts[tool].get(member, Text(None, None, None)).main is None:
                    raise SystemExit("%s: %s is no text of the main build above the list" % (where, member))
            self.lists[tool][name] = value
            return
        if isinstance(value, str):
            value = {"text": value}
        unknown = set(value) - {"text", "dos"}
        if unknown or not value:
            raise SystemExit("%s: a text is \"...\" or { text = \"...\", dos = \"...\" or false }" % where)
        main = value.get("text")
        dos = value.get("dos", main)
        if dos is False:
            dos = None
        for text in (main, dos):
            if text is not None:
                try:
                    text.encode("cp932")
                except UnicodeEncodeError as e:
                    raise SystemExit("%s: %r is no character of Shift_JIS" % (where, e.object[e.start:e.end]))
        self.texts[tool][name] = Text(name, main, dos)

    def sjis(self, tool, name, dos=False):
        """The bytes of a text as the main build says it, or as DOS does."""
        text = self.texts[tool][name]
        said = text.dos if dos else text.main
        if said is None:
            raise KeyError("%s does not say %s" % ("DOS" if dos else "the main build", name))
        return said.encode("cp932")


def utf8_leads():
    """The bytes that start a UTF-8 sequence, as Python's codec takes them,
    in runs: (first, last, the sequence's length, the lowest and highest
    second byte). A Shift_JIS file is told from UTF-8 by them, on either
    system alike."""
    def one_character(data):
        try:
            return len(data.decode("utf-8")) == 1
        except UnicodeDecodeError:
            return False
    runs = []
    for b in range(256):
        lead = (1, 0, 0) if b < 0x80 else None
        for n in (2, 3, 4):
            seconds = [c for c in range(0x80, 0xC0) if b >= 0x80 and one_character(bytes([b, c] + [0x80] * (n - 2)))]
            if seconds:
                if seconds != list(range(seconds[0], seconds[-1] + 1)):
                    raise SystemExit("the second bytes after %02X are not one range" % b)
                lead = (n, seconds[0], seconds[-1])
        if lead is None:
            continue
        if runs and runs[-1][1] == b - 1 and runs[-1][2:] == lead:
            runs[-1] = (runs[-1][0], b) + lead
        else:
            runs.append((b, b) + lead)
    return runs


# ------------------------------------------------------------------ C++

def cpp_bytes(text):
    """C++ literals of the bytes of text: an ASCII character as itself, any
    other as hex escapes, a literal ended where the next character would
    run on into an escape, and lines of at most 100 columns."""
    pieces, piece, hex_last = [], "", False
    for c in text:
        if ord(c) < 0x80:
            s = {"\n": "\\n", "\\": "\\\\", '"': '\\"'}.get(c, c)
            if hex_last and c in "0123456789abcdefABCDEF":
                pieces.append(piece)
                piece = ""
        else:
            s = "".join("\\x%02X" % b for b in c.encode("cp932"))
        if len(piece) + len(s) > 92:
            pieces.append(piece)
            piece = ""
        piece += s
        hex_last = ord(c) >= 0x80
    pieces.append(piece)
    return ['"%s"' % p for p in pieces]


def cpp_readable(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")


def cpp_text(name, text):
    literals = cpp_bytes(text)
    return "inline constexpr Text %s{\n    %s,\n    %s};" % (name, "\n    ".join(literals), cpp_readable(text))


HEADER = "// Made by tools/make_texts.py from texts/catalogue.toml, where each text is told of; do not edit."


def cpp_list(name, members):
    lines, line = [], "inline constexpr Text %s[] = {" % name
    for k, member in enumerate(members):
        word = member + ("," if k + 1 < len(members) else "};")
        if len(line) + 1 + len(word) > 100:
            lines.append(line)
            line = "   "
        line += ("" if line.endswith("{") else " ") + word
    return "\n".join(lines + [line])


def cpp_options(catalogue, tool):
    """The tool's options as dostext::OptionParser takes them, and their
    ids: from 1 for those of both tools, from own_ids for a tool's own."""
    options = [o for o in catalogue.options if o.tool == tool]
    if not options:
        return []
    ids = ", ".join("%s_option%s" % (o.name, "" if k else " = 1" if tool == "common" else " = dostext::own_ids")
                    for k, o in enumerate(options))
    if tool == "common":
        lines = ["// The ids of the options both tools take; a tool's own start at own_ids.",
                 "enum CommonOption { %s, own_ids = 100 };" % ids,
                 "inline constexpr Option common_options[] = {"]
    else:
        lines = ["// The tool's own options, after those of dostext::common_options.",
                 "enum OwnOption { %s };" % ids,
                 "inline constexpr dostext::Option own_options[] = {"]
    for o in options:
        lines.append("    {%s_option, '%s', \"%s\", %s}," % (o.name, o.letter or "\\0", o.name, "true" if o.value else "false"))
    return lines + ["};"]


def cpp_table(catalogue, tool, namespace, what):
    options = cpp_options(catalogue, tool)
    lines = [HEADER, "// clang-format off", "#pragma once", "// %s" % what, ""]
    lines.append('#include "dostext/text.hpp"')
    if options:
        # A tool's own ids follow those of both.
        lines.append('#include "dostext/options.hpp"' if tool == "common" else '#include "dostext/texts_table.hpp"')
    lines += ["", "namespace %s {" % namespace, ""]
    if tool != "common":
        lines += ["using dostext::Text;", ""]
    for text in catalogue.texts[tool].values():
        if text.main is not None:
            lines.append(cpp_text(text.name, text.main))
    lines.append("")
    for name, members in catalogue.lists[tool].items():
        if name == "causes":
            lines.append("// Indexed by dostext::Cause.")
        lines.append(cpp_list(name, members))
    lines.append("// Every text above, for the test that holds each to its readable form.")
    lines.append(cpp_list("all", [text.name for text in catalogue.texts[tool].values() if text.main is not None]))
    lines += ["", "}  // namespace %s" % namespace]
    if options:
        outer = namespace.rsplit("::", 1)[0]
        lines += ["", "namespace %s {" % outer, ""] + options
        if tool == "common":
            lines += ["", "// The bytes that start a UTF-8 sequence, in runs, from Python's codec: the",
                      "// sequence's length and the range of its second byte (0 for ASCII).",
                      "struct Utf8Lead {", "    unsigned char first, last;", "    int length;",
                      "    unsigned char lo, hi;", "};", "inline constexpr Utf8Lead utf8_leads[] = {"]
            lines += ["    {0x%02X, 0x%02X, %d, 0x%02X, 0x%02X}," % run for run in utf8_leads()]
            lines.append("};")
        lines += ["", "}  // namespace %s" % outer]
    lines.append("// clang-format on")
    return "\n".join(lines) + "\n"


def cpp_causes(catalogue):
    return "\n".join([
        HEADER, "#pragma once", "",
        "namespace dostext {", "",
        "// The causes of a failure that each tool tells in its own words; the system",
        "// tells the rest.",
        "enum class Cause { %s, count };" % ", ".join(catalogue.causes), "",
        "}  // namespace dostext", ""])


# ------------------------------------------------------------------ DOS

def c_literal(text):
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


def dos_block(catalogue, tool):
    lines = []
    for text in catalogue.texts[tool].values():
        if text.dos is not None:
            lines.append("/* %s */" % text.dos.replace("\n", "\\n").replace("*/", "* /"))
            lines.append("#define T_%s %s" % (text.name.upper(), c_literal(text.dos)))
    return "\n".join(lines)


def dos_options(catalogue):
    options = [o for o in catalogue.options if o.dos]
    lines = ["/* The options, as struct option's fields: id, letter (0: none), long name,",
             " * whether a value follows. Those of both tools first, a tool's own from",
             " * O_OWN on. */"]
    for k, o in enumerate(options):
        lines.append("#define O_%s %d" % (o.name.upper(), k + 1))
    lines.append("#define O_OWN %d" % (1 + next(k for k, o in enumerate(options) if o.tool != "common")))
    lines.append("#define OPTIONS \\")
    lines += ["    {O_%s, %s, \"%s\", %d}%s" % (o.name.upper(), "'%s'" % o.letter if o.letter else "0", o.name, o.value,
                                             ", \\" if k + 1 < len(options) else "")
              for k, o in enumerate(options)]
    return "\n".join(lines)


def dos_texts(catalogue):
    return "\n".join([
        "/* Made by tools/make_texts.py from texts/catalogue.toml; do not edit. */",
        "/* \\n is written as CR LF; %s takes an argument. */", "",
        dos_block(catalogue, "common"), "",
        dos_options(catalogue), "",
        "/* The bytes that start a UTF-8 sequence, in runs, from Python's codec: as",
        " * struct lead's fields, first, last, the sequence's length and the range",
        " * of its second byte (0 for ASCII). */",
        "#define UTF8_LEADS \\",
        ", \\\n".join("    {0x%02X, 0x%02X, %d, 0x%02X, 0x%02X}" % run for run in utf8_leads()), "",
        "#ifdef TARVOSK", dos_block(catalogue, "tarvosk"), "#endif", "",
        "#ifdef QORIVEN", dos_block(catalogue, "qoriven"), "#endif", ""])


def tables(catalogue):
    """Each file that is made: path from the top of the tree -> content."""
    return {
        "dostext/include/dostext/cause.hpp": cpp_causes(catalogue),
        "dostext/include/dostext/texts_table.hpp": cpp_table(
            catalogue, "common", "dostext::texts", "The texts that both tools say, byte for byte; \\n is written as CR LF."),
        "deadline/include/deadline/texts_table.hpp": cpp_table(
            catalogue, "tarvosk", "tarvosk::texts", "Every text of the deadline countdown, byte for byte. Formats use only %s and\n"
            "// %2s (see dostext::Writer::format); \\n is written as CR LF."),
        "meeting/include/meeting/texts_table.hpp": cpp_table(
            catalogue, "qoriven", "qoriven::texts", "Every text of the meeting extract, byte for byte; \\n is written as CR LF."),
        "dos/texts.h": dos_texts(catalogue),
    }


def iconv_disagrees(catalogue):
    """The DOS texts whose bytes from Python's codec are not what the C
    library's iconv makes of them: the main build's texts are held to iconv
    by its tests, and nothing compiles the DOS ones there."""
    def iconv(text):
        made = subprocess.run(["iconv", "-f", "UTF-8", "-t", "CP932"], input=text.encode("utf-8"), capture_output=True)
        return made.stdout if made.returncode == 0 else None

    return [t.name for tool in TOOLS for t in catalogue.texts[tool].values()
            if t.dos is not None and iconv(t.dos) != t.dos.encode("cp932")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 if a table is not what it makes")
    args = parser.parse_args()
    stale = []
    catalogue = Catalogue()
    for path, content in tables(catalogue).items():
        full = os.path.join(ROOT, path)
        if args.check:
            with open(full, encoding="utf-8", newline="") as f:
                if f.read() != content:
                    stale.append(path)
        else:
            with open(full, "w", encoding="utf-8", newline="") as f:
                f.write(content)
    for path in stale:
        print("%s is not what tools/make_texts.py makes of texts/catalogue.toml" % path, file=sys.stderr)
    disagree = iconv_disagrees(catalogue) if args.check else []
    for name in disagree:
        print("DOS text %s: Python's cp932 and iconv's CP932 differ" % name, file=sys.stderr)
    return 1 if stale or disagree else 0


if __name__ == "__main__":
    sys.exit(main())
