/* What both DOS programs share: the DOS calls, the two output streams, the
 * input read in blocks, the command line and the memo file of -o.
 *
 * Tiny model: code in one segment, data and stack in another, int 16 bits;
 * offsets into a file and counts that pass 32767 are long or unsigned. */

#ifndef COMMON_H
#define COMMON_H

#include "texts.h"

/* ---- DOS calls (int 21h); each returns 0 or the DOS error code. */

#define E_NOT_FOUND 2
#define E_NO_PATH 3
#define E_TOO_MANY 4
#define E_DENIED 5
#define E_BAD_HANDLE 6
#define E_BAD_DRIVE 15
#define E_WRITE_PROTECT 19
#define E_DISK_FULL 39
#define E_EXISTS 80

#define A_READ_ONLY 0x01
#define A_FOLDER 0x10

int dos_open(const char *name, int *handle);
int dos_create_new(const char *name, int *handle);
int dos_read(int handle, char *dst, unsigned n, unsigned *got);
/* Nonzero only when all n bytes went out: a full disk writes fewer. */
int dos_write(int handle, const char *src, unsigned n);
int dos_close(int handle);
int dos_seek(int handle, long offset);
int dos_delete(const char *name);
int dos_rename(const char *from, const char *to);
int dos_attributes(const char *name, unsigned *attributes);
/* The full name DOS gives a path, drive and folders included; 128 bytes. */
int dos_truename(const char *name, char *full);
void dos_today(int *year, int *month, int *day);

/* ---- Standard error: each message goes out whole, at once; \n is CR LF. */

void say(const char *text);
/* One %s or two in format, in the order a, b. */
void say_with(const char *format, const char *a, const char *b);

/* ---- The report or extract: standard output or the memo, through one
 * buffer. out_ok turns 0 at the first write that fails; what follows is
 * dropped, and the scan stops soon after. */

extern int out_handle;
extern int out_ok;
void out_bytes(const char *src, unsigned n);
void out_text(const char *text); /* \n as CR LF */
void out_crlf(void);
int out_flush(void);

/* ---- The input: a block buffer over the file, read through handle calls.
 * in_buf[0, in_len) holds the bytes of the file from in_offset on, up to a
 * Ctrl-Z, which ends the input as the end of the file does. */

#define IN_SIZE 16384
#define IN_BLOCK 4096 /* a read asks for at least this much */

extern char in_buf[];
extern unsigned in_len;
extern long in_offset;
extern int in_handle;
extern int in_ended;  /* nothing more will come: end of file, Ctrl-Z or a read error */
extern int in_failed; /* the input ended by a read error */

/* Drops in_buf[0, keep), moves the rest to the front and reads one more
 * block behind it; keep == in_len empties the buffer. Needs at least
 * IN_BLOCK bytes free after the move. */
void in_refill(unsigned keep);
/* Starts reading again at offset of the file, with an empty buffer. */
int in_restart(long offset);

/* The last c in [p, p + n), or null; a string instruction run backwards. */
char *find_back(const char *p, unsigned n, int c);

/* ---- The command line and what ends a run before the input is read. */

struct command {
    int quiet;
    int help;
    int version;
    char *file;     /* "-": standard input; null: none named */
    char **ignored; /* the operands after the file, which are not read */
    int n_ignored;
    char *output; /* -o FILE; null: standard output (also for "-o -") */
    char *today;  /* --today's value, for TARVOSK */
    char *within; /* --within's value, for TARVOSK */
    char *problem; /* the first unknown option or missing value, as named */
    int problem_is_missing; /* else an unknown option */
    char letter[3]; /* the name of a problem in a group of short options */
};

/* Options anywhere before --, GNU style, short ones grouped; with
 * POSIXLY_CORRECT in the environment, the first operand ends them. The
 * ignored operands are kept in argv itself. */
void parse_command(int argc, char **argv, struct command *line, int own_options);
/* The banner unless quiet or asked for help or the version, then the
 * answer to a problem, --help or --version or a missing file, and the
 * warning about operands that are not read: the exit status, or -1 when
 * the run goes on. */
int answer(struct command *line);
void say_usage(void);

/* Opens the input ("-": standard input); 0 or the DOS error. */
int open_input(const char *name);
/* The tool's words for a file that cannot be opened, unless told, then why. */
void say_not_opened(const char *name, int e, int told);
/* Standard output and standard error are both the console: one screen. */
int one_screen(void);

/* Sets out_handle to a new file beside the memo, or tells why not and
 * returns 0. */
int memo_open(const char *path, const char *input);
/* Puts the new file in the memo's place if status is 0, else removes it;
 * the exit status. */
int memo_close(int status);

/* The exit status after a scan: read and write failures told, memo put in
 * place. */
int finish_scan(void);

/* Warns once if the input starts like UTF-8; the input is at offset 0. */
void sniff_utf8(void);

/* Decimal digits of n, in a static buffer. */
char *decimal(unsigned long n);

#endif
