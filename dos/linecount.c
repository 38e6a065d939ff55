/* LINECNT.COM, for the benchmark only: counts the LFs of a file, in the
 * blocks the tools read, each found by the C library's memchr (a string
 * instruction). What the tools' times are set against. */

#include <dos.h>
#include <string.h>
#include <unistd.h>

static char buf[16384];

int main(int argc, char **argv)
{
    union REGS r;
    struct SREGS sr;
    unsigned long lines = 0;
    unsigned got;
    char *p, *end, digits[12];
    int h, k;
    if (argc < 2) return 1;
    segread(&sr);
    r.x.ax = 0x3D00;
    r.x.dx = (unsigned)argv[1];
    int86x(0x21, &r, &r, &sr);
    if (r.x.cflag) return 1;
    h = r.x.ax;
    for (;;) {
        r.h.ah = 0x3F;
        r.x.bx = h;
        r.x.cx = sizeof buf;
        r.x.dx = (unsigned)buf;
        int86x(0x21, &r, &r, &sr);
        got = r.x.cflag ? 0 : r.x.ax;
        if (got == 0) break;
        end = buf + got;
        for (p = buf; (p = memchr(p, '\n', end - p)) != 0; ++p) ++lines;
    }
    k = sizeof digits - 1;
    digits[k] = 0;
    do {
        digits[--k] = (char)('0' + (int)(lines % 10));
        lines /= 10;
    } while (lines);
    write(1, digits + k, strlen(digits + k));
    write(1, "\r\n", 2);
    return 0;
}
