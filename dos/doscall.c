/* The DOS calls: one block of registers and one int 21h, each function
 * number named where it is set. */

#include "doscall.h"

union REGS dos_r;
unsigned dos_data_segment;
static struct SREGS segments;

void dos_setup(void)
{
    segread(&segments);
    dos_data_segment = segments.ds;
}

void dos_exit(int status)
{
    dos_r.h.ah = 0x4C; /* 4Ch end the program */
    dos_r.h.al = status;
    dos_call();
}

int dos_call(void)
{
    segments.ds = dos_data_segment;
    segments.es = dos_data_segment;
    int86x(0x21, &dos_r, &dos_r, &segments);
    return dos_r.x.cflag ? dos_r.x.ax : 0;
}

/* 3Dh open, AL the access: 0 for reading, 1 for writing. */
static int open_for(unsigned access, const char *name, int *handle)
{
    int e;
    dos_r.x.ax = 0x3D00 | access;
    dos_r.x.dx = (unsigned)name;
    e = dos_call();
    *handle = dos_r.x.ax;
    return e;
}

int dos_open(const char *name, int *handle)
{
    return open_for(0, name, handle);
}

int dos_open_write(const char *name, int *handle)
{
    return open_for(1, name, handle);
}

int dos_create_new(const char *name, int *handle)
{
    int e;
    dos_r.h.ah = 0x5B; /* 5Bh create new: fails if the name is taken */
    dos_r.x.cx = 0;
    dos_r.x.dx = (unsigned)name;
    e = dos_call();
    *handle = dos_r.x.ax;
    return e;
}

int dos_read(int handle, char *dst, unsigned n, unsigned *got)
{
    int e;
    dos_r.h.ah = 0x3F; /* 3Fh read */
    dos_r.x.bx = handle;
    dos_r.x.cx = n;
    dos_r.x.dx = (unsigned)dst;
    e = dos_call();
    *got = e ? 0 : dos_r.x.ax;
    return e;
}

int dos_write_all(int handle, const char *src, unsigned n)
{
    int e;
    dos_r.h.ah = 0x40; /* 40h write */
    dos_r.x.bx = handle;
    dos_r.x.cx = n;
    dos_r.x.dx = (unsigned)src;
    e = dos_call();
    return e ? e : dos_r.x.ax == n ? 0 : E_DISK_FULL;
}

int dos_write(int handle, const char *src, unsigned n)
{
    return dos_write_all(handle, src, n) == 0;
}

int dos_close(int handle)
{
    dos_r.h.ah = 0x3E; /* 3Eh close */
    dos_r.x.bx = handle;
    return dos_call();
}

int dos_seek_from(int handle, int how, long offset, long *at)
{
    int e;
    dos_r.h.ah = 0x42; /* 42h seek */
    dos_r.h.al = how;
    dos_r.x.bx = handle;
    dos_r.x.cx = (unsigned)(offset >> 16);
    dos_r.x.dx = (unsigned)offset;
    e = dos_call();
    if (!e && at) *at = ((long)dos_r.x.dx << 16) | dos_r.x.ax;
    return e;
}

int dos_seek(int handle, long offset)
{
    return dos_seek_from(handle, 0, offset, (long *)0);
}

int dos_delete(const char *name)
{
    dos_r.h.ah = 0x41; /* 41h delete */
    dos_r.x.dx = (unsigned)name;
    return dos_call();
}

int dos_rename(const char *from, const char *to)
{
    dos_r.h.ah = 0x56; /* 56h rename */
    dos_r.x.dx = (unsigned)from;
    dos_r.x.di = (unsigned)to;
    return dos_call();
}

int dos_attributes(const char *name, unsigned *attributes)
{
    int e;
    dos_r.x.ax = 0x4300; /* 43h attributes, AL 0: get */
    dos_r.x.dx = (unsigned)name;
    e = dos_call();
    *attributes = dos_r.x.cx;
    return e;
}

int dos_truename(const char *name, char *full)
{
    dos_r.h.ah = 0x60; /* 60h the full name */
    dos_r.x.si = (unsigned)name;
    dos_r.x.di = (unsigned)full;
    return dos_call();
}

int dos_file_time(int handle, unsigned *when)
{
    int e;
    dos_r.x.ax = 0x5700; /* 57h a file's date and time, AL 0: get */
    dos_r.x.bx = handle;
    e = dos_call();
    when[0] = dos_r.x.cx;
    when[1] = dos_r.x.dx;
    return e;
}

int dos_device_info(int handle, unsigned *info)
{
    int e;
    dos_r.x.ax = 0x4400; /* 44h IOCTL, AL 0: device information */
    dos_r.x.bx = handle;
    e = dos_call();
    *info = e ? 0 : dos_r.x.dx;
    return e;
}

void dos_today(int *year, int *month, int *day)
{
    dos_r.h.ah = 0x2A; /* 2Ah the date */
    dos_call();
    *year = dos_r.x.cx;
    *month = dos_r.h.dh;
    *day = dos_r.h.dl;
}

/* ---- Ctrl-C and the critical errors */

int (*dos_on_break)(void);
int dos_critical;

/* The handlers come in with any DS: they find the data segment in the code
 * segment, where dos_catch() leaves it. DOS raises int 23h on the
 * program's own stack, with the registers of the call it interrupts; they
 * are kept for that call to go on. The int 24h handler may make no DOS
 * call: it notes the error and answers Fail (3), or Abort (2) where DOS
 * does not offer Fail. */
#asm
	.text
catch_ds:
	.word	0

break_entry:
	push	ax
	push	bx
	push	cx
	push	dx
	push	si
	push	di
	push	bp
	push	ds
	push	es
	seg	cs
	mov	ax,[catch_ds]
	mov	ds,ax
	mov	es,ax
	cld
	mov	bx,[_dos_on_break]
	call	bx
	pop	es
	pop	ds
	pop	bp
	pop	di
	pop	si
	pop	dx
	pop	cx
	pop	bx
	pop	ax
	iret

critical_entry:
	push	ds
	push	bx
	seg	cs
	mov	bx,[catch_ds]
	mov	ds,bx
	mov	bx,di
	xor	bh,bh
	inc	bx
	mov	[_dos_critical],bx
	test	ah,*8
	mov	al,*3
	jnz	critical_done
	mov	al,*2
critical_done:
	pop	bx
	pop	ds
	iret

! void dos_catch(int (*on_break)(void))
export _dos_catch
_dos_catch:
	push	bp
	mov	bp,sp
	mov	ax,4[bp]
	mov	[_dos_on_break],ax
	mov	ax,ds
	seg	cs
	mov	[catch_ds],ax
	push	ds
	push	cs
	pop	ds
	mov	dx,#break_entry
	mov	ax,#$2523 ! 25h set a vector, AL 23h: Ctrl-C
	int	$21
	mov	dx,#critical_entry
	mov	ax,#$2524 ! AL 24h: critical errors
	int	$21
	pop	ds
	pop	bp
	ret
#endasm
