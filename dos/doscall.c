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

int dos_call(void)
{
    segments.ds = dos_data_segment;
    segments.es = dos_data_segment;
    int86x(0x21, &dos_r, &dos_r, &segments);
    return dos_r.x.cflag ? dos_r.x.ax : 0;
}

int dos_open(const char *name, int *handle)
{
    int e;
    dos_r.x.ax = 0x3D00; /* 3Dh open, AL 0: for reading */
    dos_r.x.dx = (unsigned)name;
    e = dos_call();
    *handle = dos_r.x.ax;
    return e;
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

int dos_write(int handle, const char *src, unsigned n)
{
    dos_r.h.ah = 0x40; /* 40h write */
    dos_r.x.bx = handle;
    dos_r.x.cx = n;
    dos_r.x.dx = (unsigned)src;
    return dos_call() == 0 && dos_r.x.ax == n;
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
