/* The DOS calls of every program here, TARVOSK, QORIVEN, RUNNER and
 * LINECNT alike: int 21h through one block of registers, with DS and ES
 * the program's data segment. dos_setup() comes first in each main.
 *
 * Tiny model: code in one segment, data and stack in another, int 16 bits;
 * offsets into a file and counts that pass 32767 are long or unsigned. */

#ifndef DOSCALL_H
#define DOSCALL_H

#include <dos.h>

/* The error codes DOS gives back in AX with the carry set. */
#define E_NOT_FOUND 2
#define E_NO_PATH 3
#define E_TOO_MANY 4
#define E_DENIED 5
#define E_BAD_HANDLE 6
#define E_BAD_DRIVE 15
#define E_WRITE_PROTECT 19
#define E_NOT_READY 21
#define E_DISK_FULL 39
#define E_EXISTS 80
#define E_FAILED 83 /* the critical error handler answered Fail */
#define E_NOT_READABLE 0x100 /* none of DOS's: a device that gives no text */

#define A_READ_ONLY 0x01
#define A_FOLDER 0x10

/* Bits of a handle's device information (IOCTL 4400h): a device, and the
 * console's output. */
#define D_DEVICE 0x80
#define D_CONSOLE_OUT 0x02
#define D_DRIVE 0x3F /* of a file: its drive, 0 for A: */
#define D_CONSOLE_IN 0x01
#define D_NUL 0x04

/* The registers of the next call, and what it left in them. */
extern union REGS dos_r;
extern unsigned dos_data_segment;

void dos_setup(void);
/* int 21h with dos_r: 0, or the error code when DOS sets the carry. */
int dos_call(void);

/* Each returns 0 or the DOS error code. */
int dos_open(const char *name, int *handle);
int dos_open_write(const char *name, int *handle);
int dos_create_new(const char *name, int *handle);
int dos_read(int handle, char *dst, unsigned n, unsigned *got);
/* Nonzero only when all n bytes went out: a full disk writes fewer. */
int dos_write(int handle, const char *src, unsigned n);
/* The same as 0 or why not: the DOS error code, or E_DISK_FULL where DOS
 * wrote fewer bytes without one. */
int dos_write_all(int handle, const char *src, unsigned n);
int dos_close(int handle);
/* how: 0 from the start, 1 from here, 2 from the end; at: where it is
 * then, unless null. */
int dos_seek_from(int handle, int how, long offset, long *at);
int dos_seek(int handle, long offset);
int dos_delete(const char *name);
int dos_rename(const char *from, const char *to);
int dos_attributes(const char *name, unsigned *attributes);
/* The full name DOS gives a path, drive and folders included; 128 bytes. */
int dos_truename(const char *name, char *full);
/* The date and time of a file's last write, as DOS keeps them: time in
 * the first, date in the second. */
int dos_file_time(int handle, unsigned *when);
/* The device information of a handle, IOCTL 4400h. */
int dos_device_info(int handle, unsigned *info);
void dos_today(int *year, int *month, int *day);
/* Ends the program with that errorlevel (4Ch). */
void dos_exit(int status);

/* Ctrl-C and Ctrl-Break (int 23h), and the critical errors of the disks
 * (int 24h), caught for the rest of the run. DOS calls on_break with the
 * registers of the DOS call it saw the key at: on_break either ends the
 * program or returns, and that call goes on. A critical error is answered
 * Fail, so that the call returns E_FAILED to the tool, with what went
 * wrong in dos_critical. DOS puts both vectors back from the program's PSP
 * when it ends, whichever way. */
void dos_catch(int (*on_break)(void));
/* DOS's code of the last critical error, plus 1; 0 for none. */
extern int dos_critical;
/* The codes of dos_critical - 1. */
#define C_WRITE_PROTECT 0
#define C_NOT_READY 2
#define C_SECTOR_NOT_FOUND 8
#define C_DISK_CHANGED 15

#endif
