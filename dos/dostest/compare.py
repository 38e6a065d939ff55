"""The comparison of each DOS run with what the Linux build gave."""


def hexdiff(label, want, got):
    if want == got:
        return []
    if isinstance(want, (list, type(None))) or isinstance(got, (list, type(None))):
        return ["  %s: expected %r, got %r" % (label, want, got)]
    i = 0
    while i < min(len(want), len(got)) and want[i] == got[i]:
        i += 1
    lo = max(0, i - 16)
    return ["  %s differs at byte %d (lengths %d, %d)" % (label, i, len(want), len(got)),
            "    expected ...%s" % want[lo:i + 32].hex(" "),
            "    got      ...%s" % got[lo:i + 32].hex(" ")]


def compare(want, want_files, got, got_files):
    problems = []
    for label, w, g in (("standard output", want[0], got[0]), ("standard error", want[1], got[1])):
        problems += hexdiff(label, w, g)
    if want[2] != got[2]:
        problems.append("  exit status: expected %s, got %s" % (want[2], got[2]))
    for key in want_files:
        w, g = want_files[key], got_files.get(key)
        if key.endswith("/"):
            # The DOS names are upper case, and a temporary file is
            # named otherwise there: only what is left is compared.
            w = sorted(n.upper() for n in w)
        problems += hexdiff(key, w, g)
    return problems


def judge(c, want, want_files, got, got_files):
    """The differences of case c's DOS result from its expected one, or from
    each result that passes where the case has several: none if it
    passes."""
    alternatives = c.outcomes(want, want_files) if c.outcomes else [(want, want_files)]
    for want, want_files in alternatives:
        problems = compare(want, want_files, got, got_files)
        if not problems:
            return []
    if len(alternatives) > 1:
        problems.insert(0, "  (none of %d results that pass; against the last)" % len(alternatives))
    return problems
