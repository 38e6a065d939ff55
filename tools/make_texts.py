#!/usr/bin/env python3
"""Writes the tools' texts as Shift_JIS bytes, from texts/catalogue.toml:
the C++ tables of the main build and dos/texts.h. Neither compiler is
trusted with the source's character set: each byte is spelt out. Run from
anywhere:

    python3 tools/make_texts.py          # writes the tables
    python3 tools/make_texts.py --check  # says which of them are stale

dos/test.py takes the texts it needs from here too (Catalogue).
"""

import argparse
import os
import re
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


class Catalogue:
    def __init__(self, path=CATALOGUE):
        with open(path, "rb") as f:
            data = tomllib.load(f)
        self.causes = data.pop("causes")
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


def cpp_table(catalogue, tool, namespace, what):
    lines = [HEADER, "// clang-format off", "#pragma once", "// %s" % what, "",
             '#include "dostext/text.hpp"', "", "namespace %s {" % namespace, ""]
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
    lines += ["", "}  // namespace %s" % namespace, "// clang-format on"]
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


def dos_texts(catalogue):
    return "\n".join([
        "/* Made by tools/make_texts.py from texts/catalogue.toml; do not edit. */",
        "/* \\n is written as CR LF; %s takes an argument. */", "",
        dos_block(catalogue, "common"), "",
        "#ifdef TARVOSK", dos_block(catalogue, "tarvosk"), "#endif", "",
        "#ifdef QORIVEN", dos_block(catalogue, "qoriven"), "#endif", ""])


def tables(catalogue):
    """Each file that is made: path from the top of the tree -> content."""
    return {
        "dostext/include/dostext/cause.hpp": cpp_causes(catalogue),
        "dostext/include/dostext/texts_table.hpp": cpp_table(
            catalogue, "common", "dostext::texts", "The texts that both tools say, byte for byte; \\n is written as CR LF."),
        "deadline/texts_table.hpp": cpp_table(
            catalogue, "tarvosk", "tarvosk::texts", "Every text of the deadline countdown, byte for byte. Formats use only %s and\n"
            "// %2s (see dostext::Writer::format); \\n is written as CR LF."),
        "meeting/texts_table.hpp": cpp_table(
            catalogue, "qoriven", "qoriven::texts", "Every text of the meeting extract, byte for byte; \\n is written as CR LF."),
        "dos/texts.h": dos_texts(catalogue),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="write nothing; exit 1 if a table is not what it makes")
    args = parser.parse_args()
    stale = []
    for path, content in tables(Catalogue()).items():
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
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
