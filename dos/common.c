/* The DOS side of both programs: handle calls, streams, blocks of input,
 * the command line and the memo file. Built once for each tool, whose
 * texts texts.h picks by TARVOSK or QORIVEN. */

#include <dos.h>
#include <string.h>

#include "common.h"

/* ---- DOS calls */

static union REGS r;
static struct SREGS sr;
static unsigned data_segment;

static int dos(void)
{
    sr.ds = data_segment;
    sr.es = data_segment;
    int86x(0x21, &r, &r, &sr);
    return r.x.cflag ? r.x.ax : 0;
}

int dos_open(const char *name, int *handle)
{
    int e;
    r.x.ax = 0x3D00; /* for reading */
    r.x.dx = (unsigned)name;
    e = dos();
    *handle = r.x.ax;
    return e;
}

int dos_create_new(const char *name, int *handle)
{
    int e;
    r.h.ah = 0x5B; /* fails if the name is taken */
    r.x.cx = 0;
    r.x.dx = (unsigned)name;
    e = dos();
    *handle = r.x.ax;
    return e;
}

int dos_read(int handle, char *dst, unsigned n, unsigned *got)
{
    int e;
    r.h.ah = 0x3F;
    r.x.bx = handle;
    r.x.cx = n;
    r.x.dx = (unsigned)dst;
    e = dos();
    *got = e ? 0 : r.x.ax;
    return e;
}

int dos_write(int handle, const char *src, unsigned n)
{
    r.h.ah = 0x40;
    r.x.bx = handle;
    r.x.cx = n;
    r.x.dx = (unsigned)src;
    return dos() == 0 && r.x.ax == n;
}

int dos_close(int handle)
{
    r.h.ah = 0x3E;
    r.x.bx = handle;
    return dos();
}

static int seek(int handle, int how, long offset, long *at)
{
    int e;
    r.h.ah = 0x42;
    r.h.al = how;
    r.x.bx = handle;
    r.x.cx = (unsigned)(offset >> 16);
    r.x.dx = (unsigned)offset;
    e = dos();
    if (!e && at) *at = ((long)r.x.dx << 16) | r.x.ax;
    return e;
}

int dos_seek(int handle, long offset)
{
    return seek(handle, 0, offset, (long *)0);
}

int dos_delete(const char *name)
{
    r.h.ah = 0x41;
    r.x.dx = (unsigned)name;
    return dos();
}

int dos_rename(const char *from, const char *to)
{
    r.h.ah = 0x56;
    r.x.dx = (unsigned)from;
    r.x.di = (unsigned)to;
    return dos();
}

int dos_attributes(const char *name, unsigned *attributes)
{
    int e;
    r.x.ax = 0x4300;
    r.x.dx = (unsigned)name;
    e = dos();
    *attributes = r.x.cx;
    return e;
}

int dos_truename(const char *name, char *full)
{
    r.h.ah = 0x60;
    r.x.si = (unsigned)name;
    r.x.di = (unsigned)full;
    return dos();
}

void dos_today(int *year, int *month, int *day)
{
    r.h.ah = 0x2A;
    dos();
    *year = r.x.cx;
    *month = r.h.dh;
    *day = r.h.dl;
}

static int stdout_closed;

/* A closed standard handle is taken by NUL, so that the input file cannot
 * take its number and pass for it; standard output stays one that cannot
 * be written, as it was. */
static void hold_standard_handles(void)
{
    int h, got;
    for (h = 0; h <= 2; ++h) {
        r.x.ax = 0x4400;
        r.x.bx = h;
        if (dos() != E_BAD_HANDLE) continue;
        if (h == 1) stdout_closed = 1;
        if (dos_open("NUL", &got) == 0 && got != h) dos_close(got);
    }
}

/* The cause of a failure, for a message that gives one in brackets: the
 * common ones in the tool's own words, the rest as the main build's C
 * library says them, so that a message reads the same on either system. */
static const char *cause_of(int e)
{
    switch (e) {
    case E_NOT_FOUND:
    case E_NO_PATH:
    case E_BAD_DRIVE:
        return T_WHY_NOT_FOUND;
    case E_DENIED:
        return T_WHY_NO_PERMISSION;
    case E_WRITE_PROTECT:
        return T_WHY_READ_ONLY;
    case E_DISK_FULL:
        return T_WHY_DISK_FULL;
    case E_TOO_MANY:
        return "Too many open files";
    }
    return "Input/output error";
}

/* Bits of a handle's device information: a device, and the console's
 * output. */
#define D_DEVICE 0x80
#define D_CONSOLE_OUT 0x02

/* The device information of a handle, or 0 for a file or a bad handle. */
static unsigned device_of(int h)
{
    r.x.ax = 0x4400;
    r.x.bx = h;
    return dos() || !(r.x.dx & D_DEVICE) ? 0 : r.x.dx;
}

int one_screen(void)
{
    return device_of(1) & device_of(2) & D_CONSOLE_OUT;
}

/* ---- Standard error */

static char said[640];

void say_with(const char *format, const char *a, const char *b)
{
    unsigned n = 0;
    const char *s;
    for (; *format; ++format) {
        if (*format == '%' && format[1] == 's') {
            ++format;
            for (s = a ? a : ""; *s && n < sizeof said - 4; ++s) said[n++] = *s;
            a = b;
            b = 0;
        } else {
            if (*format == '\n') said[n++] = '\r';
            said[n++] = *format;
        }
        if (n >= sizeof said - 4) {
            dos_write(2, said, n);
            n = 0;
        }
    }
    if (n) dos_write(2, said, n);
}

void say(const char *text)
{
    say_with(text, (char *)0, (char *)0);
}

/* ---- Standard output or the memo */

#define OUT_SIZE 8192

int out_handle = 1;
int out_ok = 1;
static char out_buf[OUT_SIZE];
static unsigned out_used;

int out_flush(void)
{
    if (out_ok && out_used) out_ok = !(out_handle == 1 && stdout_closed) && dos_write(out_handle, out_buf, out_used);
    out_used = 0;
    return out_ok;
}

void out_bytes(const char *src, unsigned n)
{
    unsigned room;
    while (n) {
        if (out_used == OUT_SIZE && !out_flush()) return;
        room = OUT_SIZE - out_used;
        if (room > n) room = n;
        memcpy(out_buf + out_used, src, room);
        out_used += room;
        src += room;
        n -= room;
    }
}

void out_crlf(void)
{
    out_bytes("\r\n", 2);
}

void out_text(const char *text)
{
    const char *lf;
    while ((lf = strchr(text, '\n')) != 0) {
        out_bytes(text, lf - text);
        out_crlf();
        text = lf + 1;
    }
    out_bytes(text, strlen(text));
}

/* ---- The input */

char in_buf[IN_SIZE];
unsigned in_len;
long in_offset;
int in_handle;
int in_ended;
int in_failed;

void in_refill(unsigned keep)
{
    unsigned got;
    char *z;
    if (keep) {
        memmove(in_buf, in_buf + keep, in_len - keep);
        in_len -= keep;
        in_offset += keep;
    }
    if (in_ended) return;
    if (dos_read(in_handle, in_buf + in_len, IN_SIZE - in_len, &got)) {
        in_failed = 1;
        got = 0;
    }
    if (got == 0) {
        in_ended = 1;
        return;
    }
    /* Ctrl-Z is below 0x40, the smallest trail byte: it is never the
     * second half of a character. */
    z = memchr(in_buf + in_len, 0x1A, got);
    if (z) {
        got = z - (in_buf + in_len);
        in_ended = 1;
    }
    in_len += got;
}

int in_restart(long offset)
{
    in_len = 0;
    in_offset = offset;
    in_ended = 0;
    if (dos_seek(in_handle, offset) == 0) return 1;
    in_failed = 1;
    in_ended = 1;
    return 0;
}

#asm
! char *find_back(const char *p, unsigned n, int c)
export _find_back
_find_back:
	push	bp
	mov	bp,sp
	push	di
	mov	di,4[bp]
	mov	cx,6[bp]
	mov	al,8[bp]
	xor	dx,dx
	jcxz	find_back_done
	push	ds
	pop	es
	add	di,cx
	dec	di
	std
	repne
	scasb
	cld
	jne	find_back_done
	lea	dx,1[di]
find_back_done:
	mov	ax,dx
	pop	di
	pop	bp
	ret
#endasm

/* ---- The command line */

enum { O_HELP = 1, O_VERSION, O_QUIET, O_OUTPUT, O_TODAY, O_WITHIN };

struct option {
    int id;
    char short_name;
    const char *long_name;
    int takes_value;
};

static struct option options[] = {
    {O_HELP, 'h', "help", 0},    {O_VERSION, 0, "version", 0}, {O_QUIET, 'q', "quiet", 0},
    {O_OUTPUT, 'o', "output", 1}, {O_TODAY, 0, "today", 1},     {O_WITHIN, 0, "within", 1},
};

static struct option *find_option(int is_long, const char *name, unsigned length, int own)
{
    int i;
    struct option *o;
    for (i = 0; i < (int)(sizeof options / sizeof options[0]); ++i) {
        o = &options[i];
        if (!own && o->id >= O_TODAY) continue;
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

static void take(struct command *line, struct option *o, char *value)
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
                    take(line, o, (char *)0);
                    continue;
                }
                value = group[1] ? group + 1 : i + 1 < argc ? argv[++i] : (char *)0;
                if (value)
                    take(line, o, value);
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
        take(line, o, value);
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

int answer(struct command *line)
{
    segread(&sr);
    data_segment = sr.ds;
    hold_standard_handles();
    /* Who asks for the help or the version wants that alone. */
    if (!line->quiet && !line->help && !line->version) say(T_BANNER);
    if (line->problem) {
        say_with(line->problem_is_missing ? T_MISSING_VALUE : T_UNKNOWN_OPTION, line->problem, (char *)0);
        say(T_SEE_HELP);
        return 1;
    }
    if (line->help || line->version) {
        if (line->help)
            out_text(T_USAGE_1 T_USAGE_2 T_USAGE_3 T_MEMO_LINE_1 T_MEMO_LINE_2 T_OPT_HEAD T_OPT_HELP
                         T_OPT_VERSION T_OPT_QUIET T_OPT_OUTPUT T_OPT_ENCODING OWN_OPTION_LINES T_OPT_END
                             T_OPT_STDIN);
        else
            out_text(T_VERSION);
        if (out_flush()) return 0;
        say(T_CANNOT_WRITE);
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

int open_input(const char *name)
{
    if (strcmp(name, "-") == 0) {
        in_handle = 0;
        /* Where standard input stands, so that it can be read again from
         * there; a device has no place and is never read twice. */
        if (seek(0, 1, 0L, &in_offset)) in_offset = 0;
        return 0;
    }
    return dos_open(name, &in_handle);
}

void say_not_opened(const char *name, int e, int told)
{
    unsigned attributes;
    if (!told) say(T_NOT_FOUND);
    if (dos_attributes(name, &attributes) == 0 && (attributes & A_FOLDER))
        say_with(T_CAUSE_FOLDER, name, (char *)0);
    else if (e == E_NOT_FOUND || e == E_NO_PATH || e == E_BAD_DRIVE)
        say_with(T_CAUSE_NOT_FOUND, name, (char *)0);
    else if (e == E_DENIED)
        say_with(T_CAUSE_NO_PERMISSION, name, (char *)0);
    else
        say_with(T_CAUSE_OTHER, name, cause_of(e));
}

/* ---- The memo file of -o */

static char memo_path[130];
static char memo_temp[140];
static int memo_handle = -1;

/* The new file is the memo's name with the extension $$$ (or $01 to $99
 * when that is taken, by the leftover of a run that was cut off): a
 * name of 8.3 in the memo's folder, which says what it is. */
static void temp_name(int k)
{
    char *base, *p, *dot;
    strcpy(memo_temp, memo_path);
    base = memo_temp;
    for (p = memo_temp; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    dot = strchr(base, '.');
    if (!dot) dot = base + strlen(base);
    if (dot - base > 8) dot = base + 8;
    strcpy(dot, ".$$$");
    if (k) {
        dot[2] = '0' + k / 10;
        dot[3] = '0' + k % 10;
    }
}

int memo_open(const char *path, const char *input)
{
    unsigned attributes;
    static char full_memo[128], full_input[128];
    int e, k;
    if (strlen(path) >= sizeof memo_path - 1) {
        say_with(T_CANNOT_CREATE, path, T_WHY_NAME_TOO_LONG);
        return 0;
    }
    strcpy(memo_path, path);
    if (dos_attributes(path, &attributes) == 0) {
        if (attributes & A_FOLDER) {
            say_with(T_OUTPUT_IS_FOLDER, path, (char *)0);
            return 0;
        }
        /* DOS would refuse to remove it only after the whole run. */
        if (attributes & A_READ_ONLY) {
            say_with(T_CANNOT_REPLACE, path, T_WHY_READ_ONLY);
            return 0;
        }
        if (strcmp(input, "-") != 0 && dos_truename(path, full_memo) == 0 &&
            dos_truename(input, full_input) == 0 && strcmp(full_memo, full_input) == 0) {
            say_with(T_OUTPUT_IS_INPUT, path, (char *)0);
            return 0;
        }
    }
    for (k = 0; k < 100; ++k) {
        temp_name(k);
        e = dos_create_new(memo_temp, &memo_handle);
        if (e != E_EXISTS) break;
    }
    if (e) {
        memo_handle = -1;
        say_with(T_CANNOT_CREATE, path, cause_of(e));
        return 0;
    }
    out_handle = memo_handle;
    return 1;
}

int memo_close(int status)
{
    int e;
    if (memo_handle < 0) return status;
    e = dos_close(memo_handle);
    memo_handle = -1;
    if (status) {
        dos_delete(memo_temp);
        return status;
    }
    /* DOS renames onto no existing file: the old memo goes first. A run
     * cut off between the two leaves the new memo under the $$$ name. */
    if (!e) {
        e = dos_delete(memo_path);
        if (e == E_NOT_FOUND) e = 0;
    }
    if (!e) e = dos_rename(memo_temp, memo_path);
    if (!e) return 0;
    dos_delete(memo_temp);
    say_with(T_CANNOT_REPLACE, memo_path, cause_of(e));
    return 1;
}

int finish_scan(void)
{
    int status = 0;
    if (in_failed) {
        say(T_CANNOT_READ);
        status = 1;
    }
    if (!out_flush()) {
        say(memo_handle >= 0 ? T_MEMO_CANNOT_WRITE : T_CANNOT_WRITE);
        status = 1;
    }
    return memo_close(status);
}

/* ---- The UTF-8 warning */

/* The length of the UTF-8 sequence that starts with b, and the range of
 * its second byte; 0 for a byte that starts none. */
static int utf8_lead(unsigned b, unsigned *lo, unsigned *hi)
{
    *lo = 0x80;
    *hi = 0xBF;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b == 0xE0) {
        *lo = 0xA0;
        return 3;
    }
    if (b == 0xED) {
        *hi = 0x9F;
        return 3;
    }
    if (b >= 0xE1 && b <= 0xEF) return 3;
    if (b == 0xF0) {
        *lo = 0x90;
        return 4;
    }
    if (b >= 0xF1 && b <= 0xF3) return 4;
    if (b == 0xF4) {
        *hi = 0x8F;
        return 4;
    }
    return 0;
}

/* The main build looks at the first block it reads, 64 KB of the file as
 * it lies, Ctrl-Z and all: so do these, a few blocks at a time, and go
 * back to where the input starts. Shift_JIS text is almost never valid
 * UTF-8: its lead bytes 0x81-0x9F are UTF-8 continuation bytes. */
void sniff_utf8(void)
{
    unsigned long left = 65536L;
    unsigned got, i, b, lo = 0, hi = 0;
    int seen = 0, length = 0, multibyte = 0, first = 1, verdict = -1;
    unsigned char *p;
    long start = in_offset;
    r.x.ax = 0x4400;
    r.x.bx = in_handle;
    if (dos() || (r.x.dx & D_DEVICE)) return; /* a device: read once only */
    while (verdict < 0 && left) {
        if (dos_read(in_handle, in_buf, left < IN_SIZE ? (unsigned)left : IN_SIZE, &got) || got == 0) break;
        p = (unsigned char *)in_buf;
        if (first && got >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) verdict = 1;
        first = 0;
        left -= got;
        for (i = 0; i < got && verdict < 0; ++i) {
            b = p[i];
            if (seen == 0) {
                length = utf8_lead(b, &lo, &hi);
                if (length == 0) verdict = 0;
                else if (length > 1) seen = 1;
            } else {
                if (seen > 1) {
                    lo = 0x80;
                    hi = 0xBF;
                }
                if (b < lo || b > hi) verdict = 0;
                else if (++seen == length) {
                    seen = 0;
                    multibyte = 1;
                }
            }
        }
    }
    /* A sequence cut off by the end of the block counts as valid. */
    if (verdict < 0) verdict = multibyte || seen > 1;
    if (verdict) say(T_LOOKS_LIKE_UTF8);
    if (dos_seek(in_handle, start)) {
        in_failed = 1;
        in_ended = 1;
    }
}

char *decimal(unsigned long n)
{
    static char digits[12];
    char *p = digits + sizeof digits - 1;
    *p = 0;
    do {
        *--p = (char)('0' + (int)(n % 10));
        n /= 10;
    } while (n);
    return p;
}
