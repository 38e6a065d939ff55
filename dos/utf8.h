/* The warning for an input that looks like UTF-8. */

#ifndef UTF8_H
#define UTF8_H

/* Warns once if the input starts like UTF-8; the input is at offset 0. */
void sniff_utf8(void);

#endif
