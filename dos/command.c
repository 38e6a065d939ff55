/* The command line, read as the main build reads it, and the answers that
 * end a run before its input is read. */

#include <dos.h>
#include <string.h>

#include "command.h"
#include "console.h"
#include "memo.h"

/* The table itself, OPTIONS, is made from texts/catalogue.toml with the
 * texts, as the main build's is. */
struct option {
    int id;
    char short_name;
    const char *long_name;
    int takes_value;
};

static struct option options[] = {OPTIONS};

static struct option *find_option(int is_long, const char *name, unsigned length, int own)
{
    int i;
    struct option *o;
    for (i = 0; i < (int)(sizeof options / sizeof options[0]); ++i) {
        o = &options[i];
        if (!own && o->id >= O_OWN) continue;
        if (is_long ? strlen(o->long_name) == length && memcmp(o->long_name, name, length) == 0
                    : o->short_name && o->short_name == name[0])
            return o;
    }
    return 0;
}

static void problem(struct command *line, char *text, int missing)
{
    if (line->problem) return;
    line->problem = text;
    line->problem_is_missing = missing;
}

/* In a group, the letter alone is named: -x of -qx. */
static void letter_problem(struct command *line, char letter, int missing)
{
    if (line->problem) return;
    line->letter[0] = '-';
    line->letter[1] = letter;
    problem(line, line->letter, missing);
}

static void take_option(struct command *line, struct option *o, char *value)
{
    switch (o->id) {
    case O_HELP:
        line->help = 1;
        break;
    case O_VERSION:
        line->version = 1;
        break;
    case O_QUIET:
        line->quiet = 1;
        break;
    case O_OUTPUT:
        line->output = strcmp(value, "-") == 0 ? (char *)0 : value;
        break;
    case O_TODAY:
        line->today = value;
        break;
    case O_WITHIN:
        line->within = value;
        break;
    }
}

/* Whether the environment DOS gave the program holds POSIXLY_CORRECT,
 * whatever its value. Read in place, in the environment's segment; ES is
 * DS again after, as the C library expects. */
static int posix_order(void)
{
    static char name[] = "POSIXLY_CORRECT=";
    unsigned at = 0, i;
    int found = 0;
    if (!__envseg) return 0; /* started with no environment at all */
    __set_es(__envseg);
    while (!found && (__peek_es(at) & 0xFF)) {
        for (i = 0; name[i] && (__peek_es(at + i) & 0xFF) == (unsigned char)name[i]; ++i)
            ;
        found = !name[i];
        while (__peek_es(at++) & 0xFF)
            ;
    }
    __set_es(__get_ds());
    return found;
}

void parse_command(int argc, char **argv, struct command *line, int own)
{
    int i;
    int ended = 0, posix = posix_order();
    char *text, *group, *value, *eq;
    unsigned length;
    struct option *o;
    memset(line, 0, sizeof *line);
    /* Each ignored operand goes to a place of argv already read: the file
     * came before it. */
    line->ignored = argv + 1;
    for (i = 1; i < argc; ++i) {
        text = argv[i];
        if (!ended && strcmp(text, "--") == 0) {
            ended = 1;
            continue;
        }
        if (ended || text[0] != '-' || !text[1]) {
            /* What DOS users type for help. */
            if (!ended && strcmp(text, "/?") == 0) {
                line->help = 1;
                continue;
            }
            if (posix) ended = 1;
            if (line->file)
                line->ignored[line->n_ignored++] = text;
            else
                line->file = text;
            continue;
        }
        if (text[1] != '-') {
            /* -qh, -qo FILE, -qoFILE: the rest of a group is the value. */
            for (group = text + 1; *group; ++group) {
                o = find_option(0, group, 1, own);
                if (!o) {
                    letter_problem(line, *group, 0);
                    continue;
                }
                if (!o->takes_value) {
                    take_option(line, o, (char *)0);
                    continue;
                }
                value = group[1] ? group + 1 : i + 1 < argc ? argv[++i] : (char *)0;
                if (value)
                    take_option(line, o, value);
                else
                    letter_problem(line, *group, 1);
                break;
            }
            continue;
        }
        eq = strchr(text + 2, '=');
        length = eq ? (unsigned)(eq - (text + 2)) : strlen(text + 2);
        o = find_option(1, text + 2, length, own);
        /* --quiet=yes: no option of ours. */
        if (!o || (!o->takes_value && eq)) {
            problem(line, text, 0);
            continue;
        }
        value = eq ? eq + 1 : (char *)0;
        if (o->takes_value && !eq) {
            if (i + 1 >= argc) {
                problem(line, text, 1);
                continue;
            }
            value = argv[++i];
        }
        /* An empty name is no memo: as a missing value, before anything
         * is read. */
        if (o->id == O_OUTPUT && !*value) {
            problem(line, text, 1);
            continue;
        }
        take_option(line, o, value);
    }
}

void say_usage(void)
{
    say(T_USAGE_1 T_USAGE_2 T_USAGE_3 T_MEMO_LINE_1 T_MEMO_LINE_2);
}

#ifdef TARVOSK
#define OWN_OPTION_LINES T_OWN_TODAY T_OWN_WITHIN
#else
#define OWN_OPTION_LINES ""
#endif

/* Whether the command tail fills the 127 bytes DOS keeps of it in the PSP
 * (its length at 80h, then the text and a CR): a longer command line was
 * cut there, and its last word may be a name cut short. */
static int tail_is_full(void)
{
    unsigned n;
    __set_es(__psp);
    n = __peek_es(0x80) & 0xFF;
    __set_es(__get_ds());
    return n >= 126;
}

int answer(struct command *line)
{
    if (tail_is_full()) {
        say(T_TAIL_TOO_LONG);
        return 1;
    }
    /* Who asks for the help or the version wants that alone. */
    if (!line->quiet && !line->help && !line->version) say(T_BANNER);
    if (line->problem) {
        say_with(line->problem_is_missing ? T_MISSING_VALUE : T_UNKNOWN_OPTION, line->problem, (char *)0);
        say(T_SEE_HELP);
        return 1;
    }
    if (line->help || line->version) {
        if (line->help)
            out_text(T_HELP_1 T_HELP_2 T_HELP_3 T_HELP_4 T_HELP_5 T_OPT_HEAD T_OPT_OUTPUT T_OPT_QUIET
                         OWN_OPTION_LINES T_OPT_ENCODING T_OPT_END T_OPT_HELP_SLASH T_OPT_VERSION T_OPT_STDIN);
        else
            out_text(T_VERSION "\n"); /* then DOS's line end */
        if (out_flush()) return 0;
        say_unwritten();
        return 1;
    }
    if (!line->file) {
        say_usage();
        return 1;
    }
    if (line->n_ignored) {
        /* The command tail is 127 bytes at most: they fit. */
        static char names[130];
        unsigned n = 0, k;
        int i;
        for (i = 0; i < line->n_ignored; ++i) {
            k = strlen(line->ignored[i]);
            if (n + k + 2 > sizeof names) break;
            if (n) names[n++] = ' ';
            memcpy(names + n, line->ignored[i], k);
            n += k;
        }
        names[n] = 0;
        say_with(T_IGNORED, names, (char *)0);
    }
    return -1;
}
