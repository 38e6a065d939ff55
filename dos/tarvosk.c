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

/* The days of DOS's years in 16 bits: a record dated from 1980 to 2107,
 * its last, its fields all digits, is judged from the tables below, where
 * today lies in those years too; any other through the long day numbers
 * of nissuu(). */
#define TABLE_FIRST 1980
#define TABLE_LAST 2107

/* For the loop below, a record's day as days from today in 16 bits,
 * from three tables and no arithmetic on the date but two additions.
 * Each byte of a date's digits as its value, and any other byte as 150:
 * the two of a field made one number by aad then come to 100 or more
 * wherever either is not a digit (150 + 10t, 220 + u or 114), so that the
 * range each field is held to tells them too. The year's and the month's
 * ranges are held by the tables themselves: every value aad can make
 * (0 to 240 of them) has its place, and a year or a month that is none
 * leads to BAD_MARK in march_year[], which the loop tells from a count
 * only on its way past a record that is not due. */
#define FIELD_VALUES 241
static unsigned char digit_value[256];
/* A year counted from March, so that a leap day is its last and each
 * month starts the same number of days into it, leap year or not: the
 * days before each month from 1 March (January and February those of the
 * year before, 365 on), and where its year stands in march_year[], in
 * bytes, for a year of the 2000s taken as its last two digits: a word for
 * each year from 1979 on, so 42 for 2000, and one year less for January
 * and February. */
static unsigned march_days[FIELD_VALUES];
static unsigned march_offset[FIELD_VALUES];
/* For each year from March 1979 to March 2107, its 1 March less today, in
 * days: with march_days[] and a day of up to 99 added, the days from
 * today, those before today wrapped round to 65,000 and more. A year that
 * ends, 99 days on, before today holds PAST_MARK in its place, above any
 * count the loop reports, and so below 16 bits' wrap. */
#define YEARS (TABLE_LAST - TABLE_FIRST + 2)
/* After the years, BAD_MARK: where a year of the 2000s that is no number
 * (114 to 240) leads, and where every month that is none does, from any
 * year the loop takes (1980 to 2107, 20 words before its 2000). */
#define BAD_MONTH_AT (YEARS + 20)
static unsigned march_year[BAD_MONTH_AT + FIELD_VALUES];
#define PAST_MARK 0xC000
/* Its sums (up to 425 + 99 added) lie above PAST_MARK's and below those
 * of the days before today in today's own year (-495 on). */
#define BAD_MARK 0xD000
/* 12, or 0 where today lies outside the table, so that every record is
 * left to judge(). */
unsigned fast_months;
/* within, or less where no day of the table lies so far ahead: never as
 * much as PAST_MARK. */
unsigned fast_within;

static void fill_day_tables(int y, int m, int d)
{
    static char days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned i, before = 0, today, march, start;
    memset(digit_value, 150, sizeof digit_value);
    for (i = 0; i < 10; ++i) digit_value['0' + i] = (unsigned char)i;
    for (i = 0; i < FIELD_VALUES; ++i) march_offset[i] = BAD_MONTH_AT * 2;
    for (i = 0; i < sizeof march_year / sizeof *march_year; ++i) march_year[i] = BAD_MARK;
    for (i = 0; i < 12; ++i) {
        march_days[i + 1] = i < 2 ? 365 + before : before;
        march_offset[i + 1] = i < 2 ? 40 : 42;
        before += days[i];
    }
    if (y < TABLE_FIRST || y > TABLE_LAST) return;
    /* Today from 31 December 1979, the day 0 of January 1980; every
     * fourth year of the table a leap year, but 2100. */
    for (i = TABLE_FIRST, start = 0; i < (unsigned)y; ++i) start += i % 4 || i == 2100 ? 365 : 366;
    today = start + march_days[m] + d;
    if (m <= 2)
        today -= 365;
    else if (y % 4 == 0 && y != 2100)
        ++today;
    /* 1 March of each year from 1979 on, from 31 December 1979 (of 1979,
     * before 0) */
    march_year[0] = today <= 365 + 31 + 99 - 365 ? 0 - 365 - today : PAST_MARK;
    for (i = 1, start = 0; i < YEARS; ++i) {
        march = start + ((TABLE_FIRST + i - 1) % 4 == 0 && TABLE_FIRST + i - 1 != 2100);
        march_year[i] = march + 365 + 31 + 99 < today ? PAST_MARK : march - today;
        start = march + 365;
    }
    fast_within = within < PAST_MARK - 1 ? (unsigned)within : PAST_MARK - 1;
    fast_months = 12;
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
    if (fast_months && DIGIT(p[0]) && DIGIT(p[1]) && DIGIT(p[2]) && DIGIT(p[3]) && DIGIT(p[5]) && DIGIT(p[6]) &&
        DIGIT(p[8]) && DIGIT(p[9])) {
        y = ((p[0] - '0') * 10 + (p[1] - '0')) * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        m = (p[5] - '0') * 10 + (p[6] - '0');
        if (y >= TABLE_FIRST && y <= TABLE_LAST && m >= 1 && m <= 12) {
            days = march_year[y - TABLE_FIRST + (m > 2)] + march_days[m] + (p[8] - '0') * 10 + (p[9] - '0');
            if (days > fast_within) return 0;
            report(p, (unsigned long)days);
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

/* The tails of a report line, as judge() and num_to_zen() make them, for
 * the loop below: the three labels, and the words around a count. */
static char *label_at[3];
static unsigned label_length[3];
static char zen_space[] = T_ZEN_SPACE;
static char before_count[] = T_BEFORE_COUNT " "; /* and the count's space */
/* copied by six word moves, before the count is looked at: a label takes
 * them back */
typedef char before_count_is_six_words[sizeof before_count - 1 == 12 ? 1 : -1];
unsigned before_count_bytes = sizeof before_count - 1;
/* 00 to 99, each followed by what ends a count's line, so that the last
 * pair brings it along */
static char zen_pairs[100][8];
static char *pair_at[100];
static char count_end[] = T_AFTER_COUNT "\r\n";
typedef char count_end_is_two_words[sizeof count_end - 1 == 4 ? 1 : -1];
unsigned hundred = 100, ten_thousand = 10000;

static void fill_labels(void)
{
    static char labels[3][sizeof T_BEFORE_LABEL + 16];
    char *pair = zen_pairs[0];
    int i, t, u;
    for (i = 0; i < 3; ++i) {
        strcpy(labels[i], T_BEFORE_LABEL);
        strcat(labels[i], mes[i]);
        label_at[i] = labels[i];
        label_length[i] = strlen(labels[i]);
    }
    for (i = 0, t = 0; t < 20; t += 2) {
        for (u = 0; u < 20; u += 2, pair += 8) {
            pair[0] = zen_digits[t];
            pair[1] = zen_digits[t + 1];
            pair[2] = zen_digits[u];
            pair[3] = zen_digits[u + 1];
            memcpy(pair + 4, count_end, 4);
            pair_at[i++] = pair;
        }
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
 * record's line waits only for the buffer to be written, with fast_full 1,
 * and where it is a line not marked with no LF before end, so that the scan
 * need not look for it again, with fast_open 1. A marked record's LF is
 * looked for from byte 10 on: bytes 0 to 9, the date's eight digits and
 * its two separators, are held to be no LF before its line is passed or
 * reported.
 * char *fast_lines(char *p, char *end) */
unsigned skipped;
int fast_full;
int fast_open; /* 1: stopped at a line not marked that has no LF before end */
char *fast_end, *fast_last; /* end, and end less 17: a line start below it has its byte 17 */
char *fast_out, *fast_room_end; /* where a report line goes, and the room's end */
/* fast_room_end, where no NUL lies between the line and end; else 0, so
 * that every report line goes by fast_no_room, which looks for one. */
char *fast_out_end;
#asm
export _fast_lines
_fast_lines:
	push	bp
	mov	bp,sp
	push	di
	push	si
	mov	di,4[bp]
	mov	ax,6[bp]
	mov	[_fast_end],ax
	sub	ax,*$11
	mov	[_fast_last],ax
	mov	ax,[_out_used]
	add	ax,#_out_buf
	mov	[_fast_out],ax
	mov	ax,#_out_buf+OUT_SIZE-48	! less the longest tail
	mov	[_fast_room_end],ax
	mov	[_fast_out_end],ax
	mov	ax,[_in_nul]
	cmp	ax,[_fast_end]
	jae	fast_start
	mov	word ptr [_fast_out_end],*0
fast_start:
	push	ds
	pop	es
	cld
	mov	bx,#_digit_value	! for xlat, all the way
	br	fast_next
fast_stop:
	mov	di,si
fast_done:
	mov	ax,[_fast_out]
	sub	ax,#_out_buf
	mov	[_out_used],ax
	mov	ax,si
	pop	si
	pop	di
	pop	bp
	ret
fast_plain_lf:
	mov	al,*10
	! Lines not marked, with AL kept at LF.
fast_plain:
	mov	cx,[_fast_end]
	sub	cx,di
	repne
	scasb
	jne	fast_open
	inc	word ptr [_skipped]
	mov	si,di
	cmp	di,[_fast_last]
	jae	fast_done
	cmp	byte ptr $11[di],*$2A
	jne	fast_plain
	jmp	fast_marked
fast_open:
	mov	word ptr [_fast_open],*1
	jmp	fast_done
	! Out of the way of the common path, and within the reach of its
	! short jumps.
fast_first_lf:
	! An LF in byte 4 or 7: passed to it.
	mov	di,si
	mov	al,*10
	mov	cx,[_fast_end]
	sub	cx,di
	repne
	scasb
	jne	fast_done
fast_passed:
	inc	word ptr [_skipped]
fast_next:
	mov	si,di
	cmp	di,[_fast_last]
	jae	fast_done
	cmp	byte ptr $11[di],*$2A
	jne	fast_plain_lf
fast_marked:
	! The LF, looked for past the date's digits: where they are digits,
	! and bytes 4 and 7 no LF, it is the line's first.
	lea	di,10[si]
	mov	al,*10
	mov	cx,[_fast_end]
	sub	cx,di
	repne
	scasb
	jne	fast_done
	! The year: the last two digits, then the century, 19, 20 or 21 in
	! any year of the table, each compared as a word. AX becomes the
	! year less 2000.
	mov	ax,2[si]
	xlat
	xchg	al,ah
	xlat
	aad
	cmp	word ptr [si],#$3032	! 20
	jne	fast_not_20
fast_century:
	mov	cx,ax
	! The month: any but 1 to 12, and any year of the 2000s that is no
	! number, lead to BAD_MARK.
	mov	ax,5[si]
	xlat
	xchg	al,ah
	xlat
	aad
	mov	bp,ax
	shl	bp,1
	! The day, 00 to 99, and the days from today.
	mov	ax,8[si]
	xlat
	xchg	al,ah
	xlat
	aad
	cmp	ax,*99
	ja	fast_stop_3
	add	ax,_march_days[bp]
	shl	cx,1
	add	cx,_march_offset[bp]
	mov	bp,cx
	add	ax,_march_year[bp]
	cmp	byte ptr 4[si],*10
	je	fast_first_lf
	cmp	byte ptr 7[si],*10
	je	fast_first_lf
	cmp	ax,[_fast_within]
	jbe	fast_due
	! Not due, or BAD_MARK's, which the scan tells of.
	cmp	ax,#BAD_MARK
	jb	fast_passed_3
	cmp	ax,#BAD_MARK+$1000
	jb	fast_stop_3
	br	fast_passed
	! Out of the way of the common path, and within the reach of its
	! short jumps.
	! The centuries other than 20: AX the year less 2000, for
	! march_offset[].
fast_not_20:
	cmp	ax,*100
	jae	fast_stop_3
	cmp	word ptr [si],#$3931	! 19
	jne	fast_not_19
	cmp	ax,*80
	jb	fast_stop_3
	sub	ax,*100
	br	fast_century
fast_not_19:
	cmp	word ptr [si],#$3132	! 21
	jne	fast_stop_3
	cmp	ax,*8	! 2107, the last year of the table
	jae	fast_stop_3
	add	ax,*100
	br	fast_century
fast_stop_3:
	br	fast_stop
fast_passed_3:
	br	fast_passed
fast_nul:
	push	ax
	mov	ax,[_in_nul]
	cmp	ax,si
	jae	fast_nul_in
	push	di
	mov	di,si
	mov	cx,[_fast_end]
	sub	cx,si
	xor	al,al
	repne
	scasb
	je	fast_nul_found
	! None up to end: the room is all that is looked at from here on.
	mov	cx,[_fast_room_end]
	mov	[_fast_out_end],cx
	inc	di
fast_nul_found:
	dec	di
	mov	[_in_nul],di
	mov	ax,di
	pop	di
	cmp	ax,di
	jb	fast_nul_in
	pop	ax
	jmp	fast_due
fast_nul_in:
	pop	ax
	jmp	fast_stop_3
fast_due:
	! The text: from byte 18 up to the LF, less the CR of a CR LF; an
	! LF before byte 18 ends a line that is no record. (Before an empty
	! text stands the marker, not a CR.)
	lea	cx,-$13[di]
	sub	cx,si
	jb	fast_passed_3
	cmp	byte ptr -2[di],*13
	jne	fast_text
	dec	cx
fast_text:
	! Room for MM/DD, the text, the longest tail and CR LF.
	xchg	di,[_fast_out]
	mov	bp,di
	add	bp,cx
	cmp	bp,[_fast_out_end]
	ja	fast_no_room
fast_room:
	! MM/DD and a space: bytes 5 to 10, their two separators made so.
	add	si,*5
	movsw
	movsw
	movsw
	mov	byte ptr -4[di],*$2F
	mov	byte ptr -1[di],*$20
	add	si,*7
	shr	cx,1
	rep
	movsw
	jnc	fast_even
	movsb
fast_even:
	mov	si,#_before_count
	movsw
	movsw
	movsw
	movsw
	movsw
	movsw
	cmp	ax,#10000
	jae	fast_five
	cmp	ax,#1000
	jb	fast_small
	! Four digits: two pairs of a division by 100.
	xor	dx,dx
	div	word ptr [_hundred]
fast_pairs:
	mov	si,ax
	shl	si,1
	mov	si,_pair_at[si]
	movsw
	movsw
fast_last_pair:
	mov	si,dx
	shl	si,1
	mov	si,_pair_at[si]
	movsw
	movsw
	movsw
	movsw
	xchg	di,[_fast_out]
	br	fast_passed
fast_count_end:
	mov	si,#_count_end
	movsw
	movsw
	xchg	di,[_fast_out]
	br	fast_passed
	! No room, or a NUL not yet looked for: no NUL in the line, in_nul
	! searched again from the line start if it lies before it; then the
	! room.
fast_no_room:
	xchg	di,[_fast_out]
	cmp	[_in_nul],di
	jae	fast_no_nul
	br	fast_nul
fast_no_nul:
	cmp	bp,[_fast_room_end]
	ja	fast_full_now
	xchg	di,[_fast_out]
	br	fast_room
fast_full_now:
	cmp	cx,#OUT_SIZE-48
	ja	fast_full_stop
	mov	word ptr [_fast_full],*1
fast_full_stop:
	br	fast_stop
	! Five digits: one of a division by 10000, then two pairs.
fast_five:
	xor	dx,dx
	div	word ptr [_ten_thousand]
	mov	si,ax
	shl	si,1
	mov	ax,_zen_digits[si]
	stosw
	xchg	ax,dx
	cwd
	div	word ptr [_hundred]
	jmp	fast_pairs
	! Below 1000: a label for 0 to 2, a full-width space before a
	! single digit, a single digit before the pair of 100 to 999.
fast_small:
	cmp	ax,*2
	jbe	fast_label
	cmp	ax,*10
	jb	fast_one
	xor	dx,dx
	div	word ptr [_hundred]
	test	ax,ax
	jz	fast_last_pair
	mov	si,ax
	shl	si,1
	mov	ax,_zen_digits[si]
	stosw
	jmp	fast_last_pair
fast_one:
	mov	si,ax
	mov	ax,[_zen_space]
	stosw
	shl	si,1
	mov	ax,_zen_digits[si]
	stosw
	br	fast_count_end
fast_label:
	sub	di,[_before_count_bytes]
	mov	si,ax
	shl	si,1
	mov	cx,_label_length[si]
	mov	si,_label_at[si]
	rep
	movsb
	mov	ax,#$0A0D
	stosw
	xchg	di,[_fast_out]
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
            if (fast_full) {
                /* A record that waits for room goes after the write. */
                out_flush();
                fast_full = 0;
                pos = lf - in_buf;
                continue;
            }
            if (lf != p) {
                pos = lf - in_buf;
                if (!fast_open) continue;
                p = lf;
            }
        }
        avail = in_len - pos;
        lf = fast_open ? 0 : memchr(p, '\n', avail);
        fast_open = 0;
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
