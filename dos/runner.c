/* RUNNER.COM: runs the cases of a list, many in one start of DOS, since
 * COMMAND.COM cannot send standard error to a file. Each line of the list
 * (CASES.TXT unless named) is
 *
 *     NAME|FOLDER|PROGRAM|STDIN|STDOUT|ENVIRONMENT|ARGUMENTS
 *
 * PROGRAM runs in FOLDER (the current one when empty) with ARGUMENTS and
 * standard input from STDIN (NUL when empty), and with ENVIRONMENT, words
 * NAME=VALUE between spaces, as its whole environment (the runner's own
 * when empty); its standard output goes to
 * STDOUT (NAME.1 when empty, no handle at all for "-"), its standard error
 * to NAME.2, and its exit status, in decimal, to NAME.RC. Names are
 * taken in FOLDER; NAME is best a full one. */

#include <dos.h>
#include <string.h>

static union REGS r;
static struct SREGS sr;

static int dos(void)
{
    int86x(0x21, &r, &r, &sr);
    return r.x.cflag ? r.x.ax : 0;
}

static int create(const char *name)
{
    r.h.ah = 0x3C;
    r.x.cx = 0;
    r.x.dx = (unsigned)name;
    return dos() ? -1 : (int)r.x.ax;
}

static int open_read(const char *name)
{
    r.x.ax = 0x3D00;
    r.x.dx = (unsigned)name;
    return dos() ? -1 : (int)r.x.ax;
}

static void close_handle(int h)
{
    r.h.ah = 0x3E;
    r.x.bx = h;
    dos();
}

static int duplicate(int h)
{
    r.h.ah = 0x45;
    r.x.bx = h;
    return dos() ? -1 : (int)r.x.ax;
}

/* Makes handle to the same file as from. */
static void force(int from, int to)
{
    r.h.ah = 0x46;
    r.x.bx = from;
    r.x.cx = to;
    dos();
}

static void change_folder(const char *name)
{
    r.h.ah = 0x3B;
    r.x.dx = (unsigned)name;
    dos();
}

static void write_text(int h, const char *s)
{
    r.h.ah = 0x40;
    r.x.bx = h;
    r.x.cx = strlen(s);
    r.x.dx = (unsigned)s;
    dos();
}

/* The exec call's parameter block: the environment (0: ours), then far
 * pointers to the command tail and two FCBs. */
static unsigned block[7];
static char tail[130];
static char fcb[16];

/* A new environment starts a paragraph: its strings, an empty one, then
 * (DOS 3 and later) a count of 1 and the program's name. 0 for ours. */
static char environment[400];

static unsigned make_environment(const char *words, const char *program)
{
    unsigned at = (unsigned)environment, n;
    char *p;
    if (!*words) return 0;
    at = (at + 15) & ~15u;
    p = (char *)at;
    n = strlen(words);
    if (n + strlen(program) + 6 > sizeof environment - 16) return 0;
    memcpy(p, words, n + 1);
    for (; *p; ++p)
        if (*p == ' ') *p = 0;
    *++p = 0;
    *++p = 1;
    *++p = 0;
    strcpy(p + 1, program);
    return sr.ds + (at >> 4);
}

static int run(const char *program, const char *words, const char *arguments)
{
    unsigned n = strlen(arguments);
    if (n > 126) n = 126;
    tail[0] = (char)(n + 1);
    tail[1] = ' ';
    memcpy(tail + 2, arguments, n);
    tail[n + 2] = '\r';
    block[0] = make_environment(words, program);
    block[1] = (unsigned)tail;
    block[2] = sr.ds;
    block[3] = (unsigned)fcb;
    block[4] = sr.ds;
    block[5] = (unsigned)fcb;
    block[6] = sr.ds;
    r.x.ax = 0x4B00;
    r.x.dx = (unsigned)program;
    r.x.bx = (unsigned)block;
    if (dos()) return -1;
    r.h.ah = 0x4D;
    dos();
    return r.h.al;
}

static char name[80], out_name[84], err_name[84], rc_name[84];

static void one_case(char *line)
{
    char *field[7];
    int k, in, out, err, saved[3], status;
    char digits[8];
    for (k = 0; k < 6; ++k) {
        field[k] = line;
        line = strchr(line, '|');
        if (!line) return;
        *line++ = 0;
    }
    field[6] = line;
    strcpy(name, field[0]);
    strcpy(out_name, name);
    strcat(out_name, ".1");
    strcpy(err_name, name);
    strcat(err_name, ".2");
    strcpy(rc_name, name);
    strcat(rc_name, ".RC");

    if (*field[1]) change_folder(field[1]);
    in = open_read(*field[3] ? field[3] : "NUL");
    out = strcmp(field[4], "-") == 0 ? -1 : create(*field[4] ? field[4] : out_name);
    err = create(err_name);
    for (k = 0; k < 3; ++k) saved[k] = duplicate(k);
    if (in >= 0) force(in, 0);
    if (out >= 0)
        force(out, 1);
    else
        close_handle(1);
    force(err, 2);
    if (in >= 0) close_handle(in);
    if (out >= 0) close_handle(out);
    close_handle(err);

    status = run(field[2], field[5], field[6]);

    for (k = 0; k < 3; ++k) {
        force(saved[k], k);
        close_handle(saved[k]);
    }
    if (*field[1]) change_folder("\\");
    k = sizeof digits - 1;
    digits[k] = 0;
    if (status < 0) {
        digits[--k] = '-';
    } else {
        do {
            digits[--k] = (char)('0' + status % 10);
            status /= 10;
        } while (status);
    }
    out = create(rc_name);
    write_text(out, digits + k);
    close_handle(out);
}

static char list[512];

int main(int argc, char **argv)
{
    int h;
    unsigned used = 0, got;
    char *lf;
    segread(&sr);
    sr.es = sr.ds;
    h = open_read(argc > 1 ? argv[1] : "CASES.TXT");
    if (h < 0) {
        write_text(2, "RUNNER: no list of cases\r\n");
        return 1;
    }
    for (;;) {
        r.h.ah = 0x3F;
        r.x.bx = h;
        r.x.cx = sizeof list - 1 - used;
        r.x.dx = (unsigned)(list + used);
        got = dos() ? 0 : r.x.ax;
        used += got;
        list[used] = 0;
        lf = strchr(list, '\n');
        if (!lf && got == 0 && used) lf = list + used; /* a last line without LF */
        if (!lf) break;
        *lf = 0;
        if (lf > list && lf[-1] == '\r') lf[-1] = 0;
        if (*list) one_case(list);
        if (lf == list + used) break;
        used -= lf + 1 - list;
        memmove(list, lf + 1, used);
        list[used] = 0;
    }
    close_handle(h);
    return 0;
}
