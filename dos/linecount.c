/* LINECNT.COM, for the benchmark only: counts the LFs of a file, in the
 * blocks the tools read, each found by the C library's memchr (a string
 * instruction). What the tools' times are set against. */

#include <string.h>

#include "doscall.h"

static char buf[16384];

int main(int argc, char **argv)
{
    unsigned long lines = 0;
    unsigned got;
    char *p, *end, digits[12];
    int h, k;
    dos_setup();
    if (argc < 2 || dos_open(argv[1], &h)) return 1;
    while (dos_read(h, buf, sizeof buf, &got) == 0 && got) {
        end = buf + got;
        for (p = buf; (p = memchr(p, '\n', end - p)) != 0; ++p) ++lines;
    }
    k = sizeof digits - 1;
    digits[k] = 0;
    do {
        digits[--k] = (char)('0' + (int)(lines % 10));
        lines /= 10;
    } while (lines);
    dos_write(1, digits + k, strlen(digits + k));
    dos_write(1, "\r\n", 2);
    return 0;
}
