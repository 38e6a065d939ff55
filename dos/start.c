/* The start of TARVOSK and QORIVEN, in the place of the C library's: the
 * DOS version is checked before anything else, and the program keeps only
 * the memory it needs (its code, data, and a stack and heap of START_ROOM
 * bytes), or says it cannot have that much, where the library's start
 * keeps a whole 64 KB data segment and, with less free, puts the stack
 * past its block.
 *
 * DOS 1 has no handle calls to say anything with: it is left at once, as
 * the library's start does. */

#include "texts.h"

/* The stack and the heap together. The deepest stack of a run, measured
 * with a painted stack (built with -DMEASURE_STACK, which tells the depth
 * on standard error at the end) over every case of dos/test.py, was 184
 * bytes; the rest is for the command line's words (the heap, at most 128
 * bytes and their pointers), for the Ctrl-C handler, and for interrupts,
 * which run on the stack they find. */
#define START_ROOM 4096

static char too_old[] = T_DOS_TOO_OLD;
static char no_memory[] = T_NO_MEMORY;
static char crlf[] = "\r\n";
static char *defarg[] = {"C", 0};
static char *no_environment[] = {0};
unsigned __psp = 0; /* set, not common: the library's start defines these too */
unsigned __envseg = 0;
int (*__cleanup)() = 0;
/* DOS's version: the major number, then the minor, as 30h gives them. */
unsigned dos_version = 0;

#asm
	.text
export ___cstartup
___cstartup:
	mov	ax,#$3000 ! 30h the DOS version
	int	$21
	cmp	al,*2
	jae	start_dos2
	int	$20
start_dos2:
	mov	bx,ax
	mov	dx,cs
	add	dx,#__segoff
	mov	ds,dx
	xchg	bl,bh
	mov	[_dos_version],bx
	mov	[___psp],es
	seg	es
	mov	ax,[$2C]
	mov	[___envseg],ax
	cmp	bh,*3
	jae	start_version_ok
	mov	si,#_too_old
	jmp	start_refuse
start_version_ok:
	! The block from the PSP (in ES) to the end of the room, in paragraphs.
	mov	bx,#__end+$100F ! START_ROOM, and the last paragraph whole
	mov	cl,*4
	shr	bx,cl
	add	bx,dx
	mov	ax,es
	sub	bx,ax
	mov	ah,#$4A ! 4Ah the block's new size
	int	$21
	jnc	start_memory_ok
	mov	si,#_no_memory
	jmp	start_refuse
start_memory_ok:
	cli
	mov	ss,dx
	mov	sp,#__end+$1000 ! START_ROOM
	sti
	mov	es,dx
	mov	di,#__edata
	mov	cx,#__end
	sub	cx,di
	xor	ax,ax
	cld
	! The zeros of the data without initial values, a word at a time:
	! the buffers are most of them.
	shr	cx,1
	rep
	stosw
	adc	cx,cx
	rep
	stosb
#ifdef MEASURE_STACK
	mov	di,#__end
	mov	cx,#$1000
	mov	al,#$AA
	rep
	stosb
#endif
	mov	ax,#_no_environment
	push	ax
	mov	ax,#_defarg
	push	ax
	mov	ax,*1
	push	ax
	call	___mkargv
	call	_main
	push	ax
	call	_exit

! The text at SI on standard error, each LF as CR LF, then errorlevel 1:
! no stack of the program's own yet, and the C library not started.
start_refuse:
	cld
start_next:
	mov	dx,si
start_scan:
	lodsb
	cmp	al,*10
	je	start_line
	test	al,al
	jne	start_scan
	dec	si
	call	start_write
	mov	ax,#$4C01 ! 4Ch end the program, errorlevel 1
	int	$21
start_line:
	dec	si
	call	start_write
	inc	si
	push	si
	mov	dx,#_crlf
	mov	si,#_crlf+2
	call	start_write
	pop	si
	jmp	start_next

! Writes DX up to SI to standard error.
start_write:
	mov	cx,si
	sub	cx,dx
	mov	bx,*2
	mov	ah,#$40 ! 40h write
	int	$21
	ret

export _exit
_exit:
#ifdef MEASURE_STACK
	push	ds
	pop	es
	mov	di,[brk_addr]
	mov	cx,#__end+$1000
	sub	cx,di
	mov	al,#$AA
	repe
	scasb
	dec	di
	mov	ax,#__end+$1000
	sub	ax,di
	mov	cx,*10
	mov	di,#_crlf
	mov	bx,#measure_end
measure_digit:
	xor	dx,dx
	div	cx
	add	dl,*$30
	dec	bx
	seg	cs
	mov	[bx],dl
	test	ax,ax
	jne	measure_digit
	push	ds
	push	cs
	pop	ds
	mov	dx,bx
	mov	cx,#measure_end+2
	sub	cx,bx
	mov	bx,*2
	mov	ah,#$40
	int	$21
	pop	ds
	jmp	measure_done
	.word	0,0,0
measure_end:
	.byte	13,10
measure_done:
#endif
	mov	bx,sp
	mov	al,2[bx]
	mov	ah,#$4C ! 4Ch end the program
	int	$21
#endasm
