/* The two output streams, and the words for what DOS reports. */

#include <string.h>

#include "console.h"
#include "doscall.h"

static int stdout_closed;

/* A closed standard handle is taken by NUL, so that the input file cannot
 * take its number and pass for it; standard output stays one that cannot
 * be written, as it was. */
void hold_standard_handles(void)
{
    int h, got;
    unsigned info;
    for (h = 0; h <= 2; ++h) {
        if (dos_device_info(h, &info) != E_BAD_HANDLE) continue;
        if (h == 1) stdout_closed = 1;
        if (dos_open("NUL", &got) == 0 && got != h) dos_close(got);
    }
}

/* What a critical error that was answered Fail said went wrong. */
static const char *critical_cause(void)
{
    switch (dos_critical - 1) {
    case C_WRITE_PROTECT:
        return T_WHY_WRITE_PROTECTED;
    case C_NOT_READY:
        return T_WHY_NOT_READY;
    case C_SECTOR_NOT_FOUND:
        return T_WHY_SECTOR_NOT_FOUND;
    case C_DISK_CHANGED:
        return T_WHY_DISK_CHANGED;
    }
    return T_WHY_GENERAL_FAILURE;
}

/* The common causes in the tool's own words, the rest as the main build's
 * C library says them, so that a message reads the same on either system. */
const char *cause_of(int e)
{
    switch (e) {
    case E_NOT_FOUND:
    case E_NO_PATH:
    case E_BAD_DRIVE:
        return T_WHY_NOT_FOUND;
    case E_DENIED:
        return T_WHY_NO_PERMISSION;
    case E_WRITE_PROTECT:
        return T_WHY_WRITE_PROTECTED;
    case E_NOT_READY:
        return T_WHY_NOT_READY;
    case E_FAILED:
        return critical_cause();
    case E_NOT_READABLE:
        return T_WHY_NOT_READABLE;
    case E_DISK_FULL:
        return T_WHY_DISK_FULL;
    case E_TOO_MANY:
        return "Too many open files";
    case E_BAD_HANDLE:
        return "Bad file descriptor";
    }
    return "Input/output error";
}

/* The device information of a handle, or 0 for a file or a bad handle. */
static unsigned device_of(int h)
{
    unsigned info;
    return dos_device_info(h, &info) || !(info & D_DEVICE) ? 0 : info;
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

/* ---- Standard output or the memo */

int out_handle = 1;
int out_ok = 1;
int out_error;
char out_buf[OUT_SIZE];
unsigned out_used;

/* n bytes written from where they lie; out_ok and out_error say how it
 * went. */
static void out_put(const char *src, unsigned n)
{
    out_error = out_handle == 1 && stdout_closed ? E_BAD_HANDLE : dos_write_all(out_handle, src, n);
    out_ok = !out_error;
}

int out_flush(void)
{
    if (out_ok && out_used) out_put(out_buf, out_used);
    out_used = 0;
    return out_ok;
}

void out_bytes(const char *src, unsigned n)
{
    unsigned room;
    /* A span as long as the buffer goes out from where it lies, after what
     * the buffer holds: one call more, where the copy would cost far more
     * (a long line's block, from the input buffer). */
    if (n >= OUT_SIZE) {
        if (out_flush()) out_put(src, n);
        return;
    }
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

int out_copy(int handle, unsigned long n)
{
    unsigned got, want;
    while (n) {
        if (!out_flush()) return 1; /* told as a write that failed */
        want = n < OUT_SIZE ? (unsigned)n : OUT_SIZE;
        if (dos_read(handle, out_buf, want, &got) || got == 0) return 0;
        out_used = got;
        n -= got;
    }
    return 1;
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
