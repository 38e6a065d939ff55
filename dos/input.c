/* The input, read in blocks. */

#include <string.h>

#include "console.h"
#include "doscall.h"
#include "input.h"

char in_buf[IN_SIZE];
unsigned in_len;
long in_offset;
int in_handle;
int in_ended;
int in_failed;
const char *in_name;
const char *in_arg;
char *in_nul;

int open_input(const char *name)
{
    unsigned info;
    int e;
    in_arg = name;
    in_name = strcmp(name, "-") == 0 ? T_STDIN_NAME : name;
    if (strcmp(name, "-") == 0) {
        in_handle = 0;
        /* Where standard input stands, so that it can be read again from
         * there; a device has no place and is never read twice. */
        if (dos_seek_from(0, 1, 0L, &in_offset)) in_offset = 0;
    } else {
        e = dos_open(name, &in_handle);
        if (e) return e;
    }
    /* Of the devices, the console is read up to its Ctrl-Z and NUL is
     * empty, never read (dosbox's gives zeros without end); a printer or
     * a serial port would wait for ever. */
    if (dos_device_info(in_handle, &info) == 0 && (info & D_DEVICE)) {
        if (info & D_NUL) {
            in_ended = 1;
        } else if (!(info & D_CONSOLE_IN)) {
            if (in_handle) dos_close(in_handle);
            return E_NOT_READABLE;
        }
    }
    return 0;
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

void in_refill(unsigned keep)
{
    unsigned got;
    char *z;
    in_nul = 0;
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
    in_nul = 0;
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
