/* RUNNER.COM: runs the cases of a list, many in one start of DOS, since
 * COMMAND.COM cannot send standard error to a file. Each line of the list
 * (CASES.TXT unless named) is
 *
 *     NAME|FOLDER|PROGRAM|STDIN|STDOUT|ENVIRONMENT|FAULT|ARGUMENTS
 *
 * PROGRAM runs in FOLDER (the current one when empty) with ARGUMENTS and
 * standard input from STDIN (NUL when empty), and with ENVIRONMENT, words
 * NAME=VALUE between spaces, as its whole environment (the runner's own
 * when empty); its standard output goes to
 * STDOUT (NAME.1 when empty, no handle at all for "-"), its standard error
 * to NAME.2, and its exit status, in decimal, to NAME.RC. Names are
 * taken in FOLDER; NAME is best a full one.
 *
 * FAULT, when not empty, is what a DOS machine does to a run and dosbox
 * does not, made at one DOS call of the program: "B N" is Ctrl-C seen at
 * its Nth call (int 23h raised there, as DOS does with BREAK ON), and
 * "E F N C" a critical error of code C at its Nth call of function F (hex;
 * int 24h raised as DOS raises it for drive A:, and the call failed with
 * error 83 when the handler answers Fail). "M K" runs the program with K
 * KB of memory free, the rest taken away for the run. */

#include <string.h>

#include "doscall.h"

static int create(const char *name)
{
    dos_r.h.ah = 0x3C; /* 3Ch create, or empty if it is there */
    dos_r.x.cx = 0;
    dos_r.x.dx = (unsigned)name;
    return dos_call() ? -1 : (int)dos_r.x.ax;
}

static int open_read(const char *name)
{
    int h;
    return dos_open(name, &h) ? -1 : h;
}

static int duplicate(int h)
{
    dos_r.h.ah = 0x45; /* 45h duplicate a handle */
    dos_r.x.bx = h;
    return dos_call() ? -1 : (int)dos_r.x.ax;
}

/* Makes handle to the same file as from. */
static void force(int from, int to)
{
    dos_r.h.ah = 0x46; /* 46h force a handle */
    dos_r.x.bx = from;
    dos_r.x.cx = to;
    dos_call();
}

static void change_folder(const char *name)
{
    dos_r.h.ah = 0x3B; /* 3Bh the current folder */
    dos_r.x.dx = (unsigned)name;
    dos_call();
}

static void write_text(int h, const char *s)
{
    dos_write(h, s, strlen(s));
}

/* ---- The fault, made by a hook of int 21h that counts the program's
 * calls. */

static unsigned fault_left;     /* calls to come before the fault; 0: none */
static unsigned char fault_ah;  /* the function that counts; 0: any */
static unsigned char fault_code; /* the critical error's code + 1; 0: Ctrl-C */
static unsigned old_21[2];

#asm
	.text
hook_ds:
	.word	0

hook_21:
	push	ds
	push	bx
	seg	cs
	mov	bx,[hook_ds]
	mov	ds,bx
	cmp	word [_fault_left],*0
	je	hook_chain
	push	bp
	mov	bp,sp
	mov	bx,8[bp] ! the caller's CS: the runner's own calls never count
	mov	bp,cs
	cmp	bx,bp
	pop	bp
	je	hook_chain
	cmp	byte [_fault_ah],*0
	je	hook_counts
	cmp	ah,[_fault_ah]
	jne	hook_chain
hook_counts:
	dec	word [_fault_left]
	jne	hook_chain
	cmp	byte [_fault_code],*0
	jne	hook_critical
	pop	bx
	pop	ds
	int	$23
	push	ds
	push	bx
	seg	cs
	mov	bx,[hook_ds]
	mov	ds,bx
	jmp	hook_chain
hook_critical:
	push	ax
	push	di
	mov	bl,[_fault_code]
	dec	bl
	xor	bh,bh
	mov	di,bx
	mov	ax,#$3900 ! a write to drive A:, Fail, Retry and Ignore allowed
	int	$24
	cmp	al,*3
	pop	di
	pop	ax
	jne	hook_chain
	pop	bx
	pop	ds
	mov	ax,*83
	push	bp
	mov	bp,sp
	or	word 6[bp],*1 ! the carry of the caller's flags
	pop	bp
	iret
hook_chain:
	mov	bx,[_old_21]
	seg	cs
	mov	[hook_far],bx
	mov	bx,[_old_21+2]
	seg	cs
	mov	[hook_far+2],bx
	pop	bx
	pop	ds
	seg	cs
	jmpi	[hook_far]
hook_far:
	.word	0,0

! void hook(int on): puts the hook in the place of int 21h, or back
export _hook
_hook:
	push	bp
	mov	bp,sp
	push	es
	mov	ax,ds
	seg	cs
	mov	[hook_ds],ax
	cmp	word 4[bp],*0
	je	unhook
	mov	ax,#$3521 ! 35h get a vector, AL 21h
	int	$21
	mov	[_old_21],bx
	mov	[_old_21+2],es
	push	ds
	push	cs
	pop	ds
	mov	dx,#hook_21
	mov	ax,#$2521 ! 25h set a vector
	int	$21
	pop	ds
	jmp	hook_done
unhook:
	push	ds
	mov	dx,[_old_21]
	mov	ax,[_old_21+2]
	mov	ds,ax
	mov	ax,#$2521
	int	$21
	pop	ds
hook_done:
	pop	es
	pop	bp
	ret
#endasm
void hook();

static unsigned number(char **p, int base)
{
    unsigned n = 0, d;
    while (**p == ' ') ++*p;
    for (;; ++*p) {
        d = **p >= 'A' ? (**p | 0x20) - 'a' + 10 : **p - '0';
        if (**p < '0' || d >= (unsigned)base) break;
        n = n * base + d;
    }
    return n;
}

/* The block that holds the memory a case takes away; 0: none. */
static unsigned eaten;

#asm
! void give_back(void): frees the block of eaten
export _give_back
_give_back:
	push	es
	mov	es,[_eaten]
	mov	ah,#$49 ! 49h free a block
	int	$21
	pop	es
	ret
#endasm
void give_back();

/* Leaves kb KB free: the largest block less that, taken away. */
static void eat_memory(unsigned kb)
{
    unsigned largest;
    dos_r.h.ah = 0x48; /* 48h allocate: with FFFFh paragraphs, the largest */
    dos_r.x.bx = 0xFFFF;
    dos_call();
    largest = dos_r.x.bx;
    if (largest <= kb * 64) return;
    dos_r.h.ah = 0x48;
    dos_r.x.bx = largest - kb * 64;
    if (dos_call() == 0) eaten = dos_r.x.ax;
}

/* Arms the fault of a case. */
static void arm(char *fault)
{
    fault_left = fault_ah = fault_code = 0;
    if (*fault == 'M') {
        ++fault;
        eat_memory(number(&fault, 10));
    } else if (*fault == 'B') {
        ++fault;
        fault_left = number(&fault, 10);
    } else if (*fault == 'E') {
        ++fault;
        fault_ah = number(&fault, 16);
        fault_left = number(&fault, 10);
        fault_code = number(&fault, 10) + 1;
    }
}

/* The exec call's parameter block: the environment (0: ours), then far
 * pointers to the command tail and two FCBs. */
static unsigned block[7];
static char tail[130];
static char fcb[16];

/* A new environment starts a paragraph: its strings, an empty one, then
 * (DOS 3 and later) a count of 1 and the program's name. 0 for ours. */
static char environment[400];

static unsigned make_environment(const char *words, const char *program)
{
    unsigned at = (unsigned)environment, n;
    char *p;
    if (!*words) return 0;
    at = (at + 15) & ~15u;
    p = (char *)at;
    n = strlen(words);
    if (n + strlen(program) + 6 > sizeof environment - 16) return 0;
    memcpy(p, words, n + 1);
    for (; *p; ++p)
        if (*p == ' ') *p = 0;
    *++p = 0;
    *++p = 1;
    *++p = 0;
    strcpy(p + 1, program);
    return dos_data_segment + (at >> 4);
}

static int run(const char *program, const char *words, const char *arguments)
{
    unsigned n = strlen(arguments);
    if (n > 126) n = 126;
    tail[0] = (char)(n + 1);
    tail[1] = ' ';
    memcpy(tail + 2, arguments, n);
    tail[n + 2] = '\r';
    block[0] = make_environment(words, program);
    block[1] = (unsigned)tail;
    block[2] = dos_data_segment;
    block[3] = (unsigned)fcb;
    block[4] = dos_data_segment;
    block[5] = (unsigned)fcb;
    block[6] = dos_data_segment;
    dos_r.x.ax = 0x4B00; /* 4Bh exec, AL 0: run and come back */
    dos_r.x.dx = (unsigned)program;
    dos_r.x.bx = (unsigned)block;
    if (dos_call()) return -1;
    dos_r.h.ah = 0x4D; /* 4Dh the exit code */
    dos_call();
    return dos_r.h.al;
}

static char name[80], out_name[84], err_name[84], rc_name[84];

static void one_case(char *line)
{
    char *field[8];
    int k, in, out, err, saved[3], status, hooked;
    char digits[8];
    for (k = 0; k < 7; ++k) {
        field[k] = line;
        line = strchr(line, '|');
        if (!line) return;
        *line++ = 0;
    }
    field[7] = line;
    strcpy(name, field[0]);
    strcpy(out_name, name);
    strcat(out_name, ".1");
    strcpy(err_name, name);
    strcat(err_name, ".2");
    strcpy(rc_name, name);
    strcat(rc_name, ".RC");

    if (*field[1]) change_folder(field[1]);
    in = open_read(*field[3] ? field[3] : "NUL");
    out = strcmp(field[4], "-") == 0 ? -1 : create(*field[4] ? field[4] : out_name);
    err = create(err_name);
    for (k = 0; k < 3; ++k) saved[k] = duplicate(k);
    if (in >= 0) force(in, 0);
    if (out >= 0)
        force(out, 1);
    else
        dos_close(1);
    force(err, 2);
    if (in >= 0) dos_close(in);
    if (out >= 0) dos_close(out);
    dos_close(err);

    arm(field[6]);
    hooked = fault_left != 0;
    if (hooked) hook(1);
    status = run(field[2], field[5], field[7]);
    if (hooked) hook(0);
    if (eaten) give_back();
    eaten = 0;

    for (k = 0; k < 3; ++k) {
        force(saved[k], k);
        dos_close(saved[k]);
    }
    if (*field[1]) change_folder("\\");
    k = sizeof digits - 1;
    digits[k] = 0;
    if (status < 0) {
        digits[--k] = '-';
    } else {
        do {
            digits[--k] = (char)('0' + status % 10);
            status /= 10;
        } while (status);
    }
    out = create(rc_name);
    write_text(out, digits + k);
    dos_close(out);
}

static char list[512];

int main(int argc, char **argv)
{
    int h;
    unsigned used = 0, got;
    char *lf;
    dos_setup();
    h = open_read(argc > 1 ? argv[1] : "CASES.TXT");
    if (h < 0) {
        write_text(2, "RUNNER: no list of cases\r\n");
        return 1;
    }
    for (;;) {
        dos_read(h, list + used, sizeof list - 1 - used, &got);
        used += got;
        list[used] = 0;
        lf = strchr(list, '\n');
        if (!lf && got == 0 && used) lf = list + used; /* a last line without LF */
        if (!lf) break;
        *lf = 0;
        if (lf > list && lf[-1] == '\r') lf[-1] = 0;
        if (*list) one_case(list);
        if (lf == list + used) break;
        used -= lf + 1 - list;
        memmove(list, lf + 1, used);
        list[used] = 0;
    }
    dos_close(h);
    return 0;
}
