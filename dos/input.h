/* The input: a block buffer over the file, read through handle calls.
 * in_buf[0, in_len) holds the bytes of the file from in_offset on, up to a
 * Ctrl-Z, which ends the input as the end of the file does. */

#ifndef INPUT_H
#define INPUT_H

/* bcc's compiler takes no const: this header defines it away. */
#include <features.h>

/* Each tool's blocks are larger than 16 KB: what it pays for a block, its
 * whole-block searches and a DOS call, it pays fewer times. 27 KB of them
 * pays for QORIVEN's memory on lines longer than a block; TARVOSK's 18 KB
 * leave room for its tables within 56 KB. */
#ifdef QORIVEN
#define IN_SIZE 27648
#else
#define IN_SIZE 18432
#endif
/* Offsets and counts within the buffer are 16-bit ints. */
#if IN_SIZE > 32767
#error "IN_SIZE must fit a 16-bit int"
#endif
#define IN_BLOCK 4096 /* a read asks for at least this much */

extern char in_buf[];
extern unsigned in_len;
extern long in_offset;
extern int in_handle;
extern int in_ended;  /* nothing more will come: end of file, Ctrl-Z or a read error */
extern int in_failed; /* the input ended by a read error */
extern const char *in_name; /* as a message names it: the word for standard input */
extern const char *in_arg;  /* as given: - for standard input */
/* What a search for NUL found last, for the fast paths: no NUL lies
 * between where it started and in_nul, which is a NUL or the end of the
 * buffer then; 0 (before any place) once the buffer changes. */
extern char *in_nul;

/* Opens the input ("-": standard input); 0 or the DOS error. */
int open_input(const char *name);
/* The tool's words for a file that cannot be opened, unless told, then why. */
void say_not_opened(const char *name, int e, int told);

/* Drops in_buf[0, keep), moves the rest to the front and reads one more
 * block behind it; keep == in_len empties the buffer. Needs at least
 * IN_BLOCK bytes free after the move. */
void in_refill(unsigned keep);
/* Starts reading again at offset of the file, with an empty buffer. */
int in_restart(long offset);

/* The last c in [p, p + n), or null; a string instruction run backwards. */
char *find_back(const char *p, unsigned n, int c);

#endif
