/* TARVOSK for DOS: the deadline countdown. A marked record is judged by
 * its first 18 bytes, and the rest of a reported line is copied as it is
 * read, so no line is ever held whole. */

#include <string.h>

#include "command.h"
#include "console.h"
#include "doscall.h"
#include "input.h"
#include "memo.h"
#include "utf8.h"

#define MARKER_AT 17
#define HEAD 18 /* the bytes that judge a record: its fields and its marker */

static long today;                /* its day number */
static long within = 0x7FFFFFFFL; /* the days ahead that are reported */
static unsigned long lines;       /* the LFs before the line being read */

/* What a reported line ends with: the label or the count of days, and
 * its CR LF. */
static char tail[48];
static unsigned tail_length;

static char *mes[] = {T_MES_0, T_MES_1, T_MES_2};

/* atoi() of a 16-bit machine over n bytes: leading blanks, one sign, then
 * digits up to the first other byte; int wraps around as it did there. */
static int to_int16(const char *s, int n)
{
    int i = 0, negative = 0;
    unsigned value = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10 + (s[i] - '0');
    return negative ? (int)(0 - value) : (int)value;
}

/* Days from 1 January 1970 in the Gregorian calendar, for a month from 1
 * to 12; d is not checked against the month (day 0 is the day before the
 * first). The era is floored, so that years before 1 count right too. */
static long days_from_civil(long y, int m, int d)
{
    long era, yoe;
    int mp;
    if (m <= 2) --y;
    era = (y >= 0 ? y : y - 399) / 400;
    yoe = y - era * 400; /* [0, 399] */
    mp = m > 2 ? m - 3 : m + 9;
    return era * 146097L + yoe * 365 + yoe / 4 - yoe / 100 + (153 * mp + 2) / 5 + d - 1 - 719468L;
}

/* The host's day number: 1 January 1989 is day 1. */
static long nissuu(int n_year, int n_month, int n_day)
{
    return days_from_civil((long)n_year, n_month, n_day) - days_from_civil(1988L, 12, 31);
}

static int days_in_month(int y, int m)
{
    static char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

/* A real day written YYYY-MM-DD, years 1 to 9999. */
static int parse_iso_date(const char *text, int *y, int *m, int *d)
{
    static char digit_at[] = {0, 1, 2, 3, 5, 6, 8, 9};
    int i;
    if (strlen(text) != 10 || text[4] != '-' || text[7] != '-') return 0;
    for (i = 0; i < 8; ++i)
        if (text[(int)digit_at[i]] < '0' || text[(int)digit_at[i]] > '9') return 0;
    *y = to_int16(text, 4);
    *m = to_int16(text + 5, 2);
    *d = to_int16(text + 8, 2);
    return *y >= 1 && *m >= 1 && *m <= 12 && *d >= 1 && *d <= days_in_month(*y, *m);
}

/* A whole number of days from 0 to 99999, digits only. */
static int parse_within(const char *text)
{
    long n = 0;
    if (!*text) return 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') return 0;
        n = n * 10 + (*text - '0');
        if (n > 99999L) return 0;
    }
    within = n;
    return 1;
}

static char zen_digits[] = T_ZEN_DIGITS;

/* The digits of a count of 65536 or more at p, from its last digit back
 * through the library's 32-bit division; the end. */
static char *zen_long(char *p, unsigned long num)
{
    char dnum[24];
    char *end = dnum + sizeof dnum, *q = end;
    unsigned k;
    do {
        q -= 2;
        k = (unsigned)(num % 10) * 2;
        q[0] = zen_digits[k];
        q[1] = zen_digits[k + 1];
        num /= 10;
    } while (num);
    memcpy(p, q, end - q);
    return p + (end - q);
}

/* The digits of a 16-bit count at p, in 16-bit division; the end. */
static char *zen_16(char *p, unsigned n)
{
    char dnum[10];
    char *end = dnum + sizeof dnum, *q = end;
    unsigned k;
    do {
        q -= 2;
        k = n % 10 * 2;
        q[0] = zen_digits[k];
        q[1] = zen_digits[k + 1];
        n /= 10;
    } while (n);
    memcpy(p, q, end - q);
    return p + (end - q);
}

/* Into tail, what ends a report line: one ASCII space and the count in
 * full-width digits, leading zeros dropped, but the tens place of a
 * one-digit count shows a full-width space, so that counts of one and two
 * digits line up; then the line's CR LF. */
static void num_to_zen(unsigned long num)
{
    char *p = tail + sizeof T_BEFORE_COUNT - 1;
    memcpy(tail, T_BEFORE_COUNT, sizeof T_BEFORE_COUNT - 1);
    *p++ = ' ';
    if (num > 0xFFFFL) {
        p = zen_long(p, num);
    } else {
        if (num < 10) {
            memcpy(p, T_ZEN_SPACE, 2);
            p += 2;
        }
        p = zen_16(p, (unsigned)num);
    }
    memcpy(p, T_AFTER_COUNT "\r\n", 4);
    tail_length = p + 4 - tail;
}

/* The days of DOS's years in 16 bits: from 1 January 1980 to 1 January
 * of each year to 2107, its last, and today's among them when today
 * falls from 1981 on (so that a record's day 0 of January stays above
 * 0). A record dated in those years, its fields all digits, is judged
 * from them; any other through the long day numbers of nissuu(). */
#define TABLE_FIRST 1980
#define TABLE_LAST 2107
static unsigned year_start[TABLE_LAST - TABLE_FIRST + 1];
static unsigned today_1980;
static int today_in_table;
static unsigned within_16; /* within, or the most that 16 bits hold */
static unsigned month_start[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

static int leap(unsigned y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

static unsigned days_1980(unsigned y, unsigned m, unsigned d)
{
    return year_start[y - TABLE_FIRST] + month_start[m - 1] + (m > 2 && leap(y)) + d - 1;
}

static void make_day_table(int y, int m, int d)
{
    unsigned year, days = 0;
    for (year = TABLE_FIRST; year <= TABLE_LAST; ++year) {
        year_start[year - TABLE_FIRST] = days;
        days += leap(year) ? 366 : 365;
    }
    today_in_table = y > TABLE_FIRST && y <= TABLE_LAST;
    if (today_in_table) today_1980 = days_1980(y, m, d);
    within_16 = within > 0xFFFFL ? 0xFFFF : (unsigned)within;
}

/* The report line's start and its end in tail for a record due da days
 * from today. */
static void report(const char *p, unsigned long da)
{
    char head[6];
    if (da <= 2) {
        tail_length = sizeof T_BEFORE_LABEL - 1;
        memcpy(tail, T_BEFORE_LABEL, tail_length);
        strcpy(tail + tail_length, mes[(int)da]);
        strcat(tail + tail_length, "\r\n");
        tail_length += strlen(tail + tail_length);
    } else {
        num_to_zen(da);
    }
    head[0] = p[5];
    head[1] = p[6];
    head[2] = '/';
    head[3] = p[8];
    head[4] = p[9];
    head[5] = ' ';
    out_bytes(head, 6);
}

#define DIGIT(c) ((unsigned char)((c) - '0') <= 9)

/* The record whose first HEAD bytes are at p: if it is due, the start of
 * its report line goes out, its end into tail, and the answer is 1. */
static int judge(const char *p)
{
    int syear, smonth, sday;
    unsigned y, m, days;
    long da;
    if (today_in_table && DIGIT(p[0]) && DIGIT(p[1]) && DIGIT(p[2]) && DIGIT(p[3]) && DIGIT(p[5]) && DIGIT(p[6]) &&
        DIGIT(p[8]) && DIGIT(p[9])) {
        y = ((p[0] - '0') * 10 + (p[1] - '0')) * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        m = (p[5] - '0') * 10 + (p[6] - '0');
        if (y > TABLE_FIRST && y <= TABLE_LAST && m >= 1 && m <= 12) {
            days = days_1980(y, m, (p[8] - '0') * 10 + (p[9] - '0'));
            if (days < today_1980 || days - today_1980 > within_16) return 0;
            report(p, (unsigned long)(days - today_1980));
            return 1;
        }
    }
    syear = to_int16(p, 4);
    smonth = to_int16(p + 5, 2);
    sday = to_int16(p + 8, 2);
    if (smonth < 1 || smonth > 12) {
        say_with(T_BAD_MONTH, in_name, decimal(lines + 1));
        return 0;
    }
    da = nissuu(syear, smonth, sday) - today;
    if (da < 0 || da > within) return 0;
    report(p, (unsigned long)da);
    return 1;
}

static void end_report_line(void)
{
    out_bytes(tail, tail_length);
}

/* For the loop below, the days before each month of a common year and
 * then of a leap year, and today's day as year_start[] and these count
 * it, but from 31 December 1979, so that a record's day 0 of January 1980
 * is day 0: from 1980 to 2107 with today among them. */
static unsigned month_days[24];
static unsigned today16;
static unsigned fast_years; /* the table's years, or 0 where today lies outside them */

static void fill_day_tables(int y, int m, int d)
{
    int i;
    for (i = 1; i < 12; ++i) {
        month_days[i] = month_days[i - 1] + days_in_month(1981, i);
        month_days[12 + i] = month_days[11 + i] + days_in_month(1980, i);
    }
    if (y >= TABLE_FIRST && y <= TABLE_LAST) {
        today16 = year_start[y - TABLE_FIRST] + month_days[m - 1 + (leap(y) ? 12 : 0)] + d;
        fast_years = TABLE_LAST - TABLE_FIRST + 1;
    }
}

/* The tails of a report line, as judge() and num_to_zen() make them, for
 * the loop below: the three labels, and the words around a count. */
static char *label_at[3];
static unsigned label_length[3];
static char zen_space[] = T_ZEN_SPACE;
static char before_count[] = T_BEFORE_COUNT " "; /* and the count's space */
static unsigned before_count_length;
static char zen_pairs[100][4]; /* 00 to 99 */
static char after_count[] = T_AFTER_COUNT;

static void fill_labels(void)
{
    static char labels[3][32];
    int i;
    for (i = 0; i < 3; ++i) {
        strcpy(labels[i], T_BEFORE_LABEL);
        strcat(labels[i], mes[i]);
        label_at[i] = labels[i];
        label_length[i] = strlen(labels[i]);
    }
    before_count_length = strlen(before_count);
    for (i = 0; i < 100; ++i) {
        memcpy(zen_pairs[i], zen_digits + i / 10 * 2, 2);
        memcpy(zen_pairs[i] + 2, zen_digits + i % 10 * 2, 2);
    }
}

/* Most lines are passed, or reported, in one loop of string instructions
 * with the day in 16 bits: each LF found by repne scasb and the marker's
 * place looked at once. From the line start p, passes every line whose
 * byte 17 is not '*', and every marked record whose whole line lies before
 * end with no NUL in it, its date in digits (YYYY?MM?DD) of a month and of
 * a year of DOS's, today's year one of them too: one that is not due is
 * passed, one that is goes whole into the output buffer, as judge() and
 * the scan would put it there. Counts the LFs passed in skipped. Stops at
 * a line start whose byte 17 lies at end or beyond, or that has no LF
 * before end, or at a marked record it leaves to the scan; there, when the
 * record's line waits only for the buffer to be written, with fast_full 1.
 * char *fast_lines(char *p, char *end) */
unsigned skipped;
int fast_full;
#asm
export _fast_lines
_fast_lines:
	push	bp
	mov	bp,sp
	push	di
	push	si
	mov	di,4[bp]
	mov	bp,6[bp]	! the end, from here on
	push	ds
	pop	es
	cld
	jmp	fast_next
	! The ends, here where the short jumps of the 8086 reach them.
fast_stop:
	mov	di,si
fast_done:
	mov	ax,si
	pop	si
	pop	di
	pop	bp
	ret
fast_passed:
	inc	word ptr [_skipped]
fast_next:
	mov	si,di
	lea	cx,$11[di]
	cmp	cx,bp
	jae	fast_done
	mov	al,*10
	mov	cx,bp
	sub	cx,di
	cmp	byte ptr $11[di],*$2A
	je	fast_marked
	repne
	scasb
	jne	fast_done
	inc	word ptr [_skipped]
	jmp	fast_next
fast_marked:
	repne
	scasb
	jne	fast_done
	! DI is past the LF. An LF before the marker's place ends a line
	! that is not marked.
	lea	ax,$11[si]
	cmp	di,ax
	jbe	fast_passed
	! No NUL in the line: in_nul, searched again from here if behind.
	mov	ax,[_in_nul]
	cmp	ax,si
	jae	fast_nul_known
	mov	dx,di
	mov	di,si
	mov	cx,bp
	sub	cx,si
	xor	al,al
	repne
	scasb
	jne	fast_nul_none
	dec	di
fast_nul_none:
	mov	ax,di
	mov	[_in_nul],ax
	mov	di,dx
fast_nul_known:
	inc	ax
	cmp	ax,di
	jae	fast_year
	br	fast_stop
fast_stop_1:
	br	fast_stop
	! The centuries other than 20, out of the way of the common one.
fast_not_20:
	cmp	cx,#$3931	! 19
	jne	fast_not_19
	sub	ax,*1980-1900
	jmp	fast_century
fast_not_19:
	cmp	cx,#$3132	! 21
	jne	fast_stop_1
	add	ax,*2100-1980
	jmp	fast_century
fast_year:
	! The year: its last two digits made a number by aad, then the
	! century, which is 19, 20 or 21 in any year of the table: each
	! compared as a word, with no multiplication; any other, digits or
	! not, is no year of the table.
	mov	ax,2[si]
	sub	ax,#$3030
	cmp	al,*9
	ja	fast_stop_1
	cmp	ah,*9
	ja	fast_stop_1
	xchg	al,ah
	aad
	mov	cx,[si]
	cmp	cx,#$3032	! 20
	jne	fast_not_20
	add	ax,*2000-1980	! TABLE_FIRST
fast_century:
	mov	cx,ax
	cmp	cx,[_fast_years]
	jae	fast_stop_1
	! The month, 1 to 12; the scan tells of any other.
	mov	ax,5[si]
	sub	ax,#$3030
	cmp	al,*9
	ja	fast_stop_1
	cmp	ah,*9
	ja	fast_stop_1
	xchg	al,ah
	aad
	dec	ax
	cmp	ax,*11
	ja	fast_stop_1
	mov	bx,cx
	shl	bx,*1
	mov	dx,_year_start[bx]
	mov	bx,ax
	shl	bx,*1
	! A leap year: every fourth from 1980, but for 2100.
	test	cl,*3
	jnz	fast_month
	cmp	cx,*120
	je	fast_month
	add	bx,*24
fast_month:
	add	dx,_month_days[bx]
	jmp	fast_day
fast_stop_2:
	br	fast_stop
fast_passed_2:
	br	fast_passed
fast_day:
	mov	ax,8[si]
	sub	ax,#$3030
	cmp	al,*9
	ja	fast_stop_2
	cmp	ah,*9
	ja	fast_stop_2
	xchg	al,ah
	aad
	add	dx,ax
	! The days ahead: none before today, none past within.
	sub	dx,[_today16]
	jb	fast_passed_2
	cmp	dx,[_within_16]
	ja	fast_passed_2
	! The text: from byte 18 up to the LF, less the CR of a CR LF.
	! (Before an empty text stands the marker, not a CR.)
	lea	cx,-1[di]
	cmp	byte ptr -2[di],*13
	jne	fast_text
	dec	cx
fast_text:
	lea	ax,$12[si]
	sub	cx,ax
	! Room for MM/DD, the text, the longest tail and CR LF.
	mov	bx,[_out_used]
	mov	ax,cx
	add	ax,bx
	add	ax,*48
	cmp	ax,#8192	! OUT_SIZE
	jbe	fast_room
	cmp	cx,#8192-48
	ja	fast_stop_2
	mov	word ptr [_fast_full],*1
	jmp	fast_stop_2
fast_room:
	push	di
	lea	di,_out_buf[bx]
	mov	ax,5[si]
	stosw
	mov	al,*$2F
	stosb
	mov	ax,8[si]
	stosw
	mov	al,*$20
	stosb
	add	si,*18
	shr	cx,*1
	rep
	movsw
	adc	cx,cx
	rep
	movsb
	cmp	dx,*2
	ja	fast_count
	mov	bx,dx
	shl	bx,*1
	mov	si,_label_at[bx]
	mov	cx,_label_length[bx]
	rep
	movsb
	br	fast_crlf
fast_count:
	mov	si,#_before_count
	mov	cx,[_before_count_length]
	shr	cx,*1
	rep
	movsw
	adc	cx,cx
	rep
	movsb
	! The count in full-width digits: up to three parts of a 16-bit
	! division by 100, the first of one digit or two, the others of
	! two each; a full-width space before a single digit.
	mov	ax,dx
	mov	bx,*100
	xor	dx,dx
	div	bx
	test	ax,ax
	jnz	fast_hundreds
	cmp	dx,*10
	jae	fast_last_pair
	mov	ax,[_zen_space]
	stosw
	mov	si,dx
	shl	si,*1
	mov	ax,_zen_digits[si]
	stosw
	jmp	fast_count_end
fast_hundreds:
	! Below 10000, the hundreds are one digit or a pair: no second
	! division.
	cmp	ax,*10
	jae	fast_thousands
	mov	si,ax
	shl	si,*1
	mov	ax,_zen_digits[si]
	stosw
	jmp	fast_last_pair
fast_thousands:
	cmp	ax,*100
	jae	fast_ten_thousands
	mov	si,ax
	shl	si,*1
	shl	si,*1
	add	si,#_zen_pairs
	movsw
	movsw
	jmp	fast_last_pair
fast_ten_thousands:
	mov	cx,dx
	xor	dx,dx
	div	bx
	test	ax,ax
	jz	fast_first_of_two
	! ax, a single digit, then dx and cx as pairs.
	mov	si,ax
	shl	si,*1
	mov	ax,_zen_digits[si]
	stosw
	jmp	fast_pair_dx
fast_first_of_two:
	cmp	dx,*10
	jae	fast_pair_dx
	mov	si,dx
	shl	si,*1
	mov	ax,_zen_digits[si]
	stosw
	jmp	fast_pair_cx
fast_pair_dx:
	mov	si,dx
	shl	si,*1
	shl	si,*1
	add	si,#_zen_pairs
	movsw
	movsw
fast_pair_cx:
	mov	dx,cx
fast_last_pair:
	mov	si,dx
	shl	si,*1
	shl	si,*1
	add	si,#_zen_pairs
	movsw
	movsw
fast_count_end:
	mov	ax,[_after_count]
	stosw
fast_crlf:
	mov	ax,#$0A0D
	stosw
	sub	di,#_out_buf
	mov	[_out_used],di
	pop	di
	br	fast_passed
#endasm
char *fast_lines();

/* What the scan is doing with the line it is in. */
enum {
    AT_START, /* its first bytes are coming */
    SKIPPING, /* no report line: on to its LF */
    COPYING,  /* copying its entry text */
    CUT,      /* a NUL ended its text: on to its LF, then the line's end */
};

/* LF, CR, NUL, '*' and Ctrl-Z are below 0x40, the smallest Shift_JIS
 * trail byte, so each is searched for byte by byte and never found in
 * the second half of a character. */
static void scan(void)
{
    unsigned pos = 0, avail, n;
    int state = AT_START, pending_cr = 0;
    char *p, *lf, *nul;
    in_refill(0);
    while (out_ok) {
        if (pos >= in_len) {
            if (in_ended) break;
            in_refill(in_len);
            pos = 0;
            continue;
        }
        p = in_buf + pos;
        if (state == AT_START) {
            lf = fast_lines(p, in_buf + in_len);
            lines += skipped;
            skipped = 0;
            if (lf != p || fast_full) {
                /* A record that waits for room goes after the write. */
                if (fast_full) out_flush();
                fast_full = 0;
                pos = lf - in_buf;
                continue;
            }
        }
        avail = in_len - pos;
        lf = memchr(p, '\n', avail);
        n = lf ? (unsigned)(lf - p) : avail;
        switch (state) {
        case AT_START:
            if (!lf && n < HEAD && !in_ended) {
                in_refill(pos); /* the record's first bytes, together */
                pos = 0;
                continue;
            }
            if (n >= HEAD && p[MARKER_AT] == '*' && !memchr(p, 0, MARKER_AT) && judge(p)) {
                if (!lf) {
                    state = COPYING;
                    pos += HEAD;
                    continue;
                }
                /* The whole line is here: its text at once, up to a NUL
                 * or the CR of its CR LF, with no second search for its
                 * LF. */
                p += HEAD;
                n -= HEAD;
                nul = memchr(p, 0, n);
                if (nul)
                    n = nul - p;
                else if (n && p[n - 1] == '\r')
                    --n;
                out_bytes(p, n);
                end_report_line();
                break;
            }
            state = SKIPPING;
            /* fall through */
        case SKIPPING:
        case CUT:
            if (!lf) {
                pos = in_len;
                continue;
            }
            if (state == CUT) end_report_line();
            break;
        case COPYING:
            /* The CR of a CR LF is no part of the text, wherever the
             * block ends. */
            if (pending_cr) {
                pending_cr = 0;
                if (n == 0) {
                    end_report_line();
                    break;
                }
                out_bytes("\r", 1);
            }
            nul = memchr(p, 0, n);
            if (nul) {
                out_bytes(p, nul - p);
                state = CUT;
                if (!lf) {
                    pos = in_len;
                    continue;
                }
                end_report_line();
                break;
            }
            if (n && p[n - 1] == '\r') {
                --n;
                pending_cr = 1;
            }
            out_bytes(p, n);
            if (!lf) {
                pos = in_len;
                continue;
            }
            pending_cr = 0;
            end_report_line();
            break;
        }
        /* At the line's LF. */
        ++lines;
        pos = lf - in_buf + 1;
        state = AT_START;
    }
    /* A last line without LF that was being reported: a CR at the very end
     * is part of its text. */
    if (state == COPYING && pending_cr) out_bytes("\r", 1);
    if (state == COPYING || state == CUT) end_report_line();
}

int main(int argc, char **argv)
{
    struct command line;
    int status, y, m, d, e;
    dos_setup();
    dos_catch(memo_on_break);
    hold_standard_handles();
    parse_command(argc, argv, &line, 1);
    status = answer(&line);
    if (status >= 0) return status;
    if (line.today) {
        if (!parse_iso_date(line.today, &y, &m, &d)) {
            say_with(T_BAD_TODAY, line.today, (char *)0);
            return 1;
        }
    } else {
        dos_today(&y, &m, &d);
    }
    if (line.within && !parse_within(line.within)) {
        say_with(T_BAD_WITHIN, line.within, (char *)0);
        return 1;
    }
    today = nissuu(y, m, d);
    make_day_table(y, m, d);
    fill_day_tables(y, m, d);
    fill_labels();
    e = open_input(line.file);
    if (e) {
        say_not_opened(line.file, e, 0);
        return 1;
    }
    if (line.output && !memo_open(line.output, line.file)) return 1;
    sniff_utf8();
    out_text(T_HEADING);
    scan();
    return finish_scan();
}
