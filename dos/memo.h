/* The memo file of -o. */

#ifndef MEMO_H
#define MEMO_H

/* bcc's compiler takes no const: this header defines it away. */
#include <features.h>

/* Sets out_handle to a new file beside the memo, or tells why not and
 * returns 0. */
int memo_open(const char *path, const char *input);
/* Puts the new file in the memo's place if status is 0, else removes it;
 * the exit status. */
int memo_close(int status);

/* What Ctrl-C does to the run, for dos_catch(). */
int memo_on_break(void);

/* Tells that standard output, or the memo file of -o, could not be
 * written, with out_error's cause. */
void say_unwritten(void);

/* The exit status after a scan: read and write failures told, memo put in
 * place. */
int finish_scan(void);

#endif
