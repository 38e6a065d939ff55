/* The two output streams: standard error for messages, and the report or
 * extract on standard output or in the memo file. */

#ifndef CONSOLE_H
#define CONSOLE_H

/* bcc's compiler takes no const: this header defines it away. */
#include <features.h>

#include "texts.h"

/* Takes the standard handles that are closed, before any file is opened;
 * after dos_setup(). */
void hold_standard_handles(void);

/* ---- Standard error: each message goes out whole, at once; \n is CR LF. */

void say(const char *text);
/* One %s or two in format, in the order a, b. */
void say_with(const char *format, const char *a, const char *b);
/* The cause of a DOS error, for a message that gives one in brackets. */
const char *cause_of(int e);
/* Decimal digits of n, in a static buffer. */
char *decimal(unsigned long n);

/* ---- The report or extract: standard output or the memo, through one
 * buffer. out_ok turns 0 at the first write that fails; what follows is
 * dropped, and the scan stops soon after. */

/* 12 KB: a DOS write costs about the same whatever its size. A long
 * meeting line's start, read again, goes out through QORIVEN's, a read and
 * a write for each buffer full; TARVOSK's report lines go out in fewer
 * calls. */
#define OUT_SIZE 12288
extern int out_handle;
extern int out_ok;
extern int out_error; /* why the first write failed, as dos_write_all says */
void out_bytes(const char *src, unsigned n);
void out_text(const char *text); /* \n as CR LF */
void out_crlf(void);
/* The next n bytes of the file at handle, read straight into the buffer and
 * written; 0 if the file gives fewer or cannot be read. */
int out_copy(int handle, unsigned long n);
int out_flush(void);
/* The buffer itself, for a line that is put together in place:
 * out_buf[0, out_used) waits to be written. */
extern char out_buf[];
extern unsigned out_used;

/* Standard output and standard error are both the console: one screen. */
int one_screen(void);

#endif
