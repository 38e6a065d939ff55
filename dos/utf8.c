/* The warning for an input that looks like UTF-8, judged as the main
 * build judges the same bytes. */

#include "console.h"
#include "doscall.h"
#include "input.h"
#include "utf8.h"

/* The runs of bytes that start a UTF-8 sequence, the main build's table. */
static struct lead {
    unsigned char first, last, length, lo, hi;
} leads[] = {UTF8_LEADS};

/* The length of the UTF-8 sequence that starts with b, and the range of
 * its second byte; 0 for a byte that starts none. */
static int utf8_lead(unsigned b, unsigned *lo, unsigned *hi)
{
    struct lead *l;
    for (l = leads; l < leads + sizeof leads / sizeof leads[0]; ++l)
        if (b >= l->first && b <= l->last) {
            *lo = l->lo;
            *hi = l->hi;
            return l->length;
        }
    return 0;
}

/* The bytes below 0x80 from p on, at most n: ASCII starts no sequence and
 * ends none, so a run of it is passed two bytes a step.
 * unsigned ascii_run(const char *p, unsigned n) */
#asm
export _ascii_run
_ascii_run:
	push	bp
	mov	bp,sp
	push	si
	mov	si,4[bp]
	mov	cx,6[bp]
	cld
	shr	cx,*1
	jcxz	ascii_byte
ascii_word:
	lodsw
	test	ax,#$8080
	jnz	ascii_high
	loop	ascii_word
ascii_byte:
	test	byte ptr 6[bp],*1
	jz	ascii_done
	lodsb
	test	al,al
	jns	ascii_done
	dec	si
	jmp	ascii_done
ascii_high:
	dec	si
	dec	si
	test	al,al
	js	ascii_done
	inc	si
ascii_done:
	mov	ax,si
	sub	ax,4[bp]
	pop	si
	pop	bp
	ret
#endasm
unsigned ascii_run();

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
    unsigned info;
    if (dos_device_info(in_handle, &info) || (info & D_DEVICE)) return; /* a device: read once only */
    while (verdict < 0 && left) {
        if (dos_read(in_handle, in_buf, left < IN_SIZE ? (unsigned)left : IN_SIZE, &got) || got == 0) break;
        p = (unsigned char *)in_buf;
        if (first && got >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) verdict = 1;
        first = 0;
        left -= got;
        for (i = 0; i < got && verdict < 0; ++i) {
            if (seen == 0) {
                i += ascii_run(p + i, got - i);
                if (i == got) break;
            }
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
    if (verdict) say_with(T_LOOKS_LIKE_UTF8, in_name, in_arg);
    if (dos_seek(in_handle, start)) {
        in_failed = 1;
        in_ended = 1;
    }
}
