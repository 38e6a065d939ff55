/* QORIVEN for DOS: the meeting extract. The input is searched for the key,
 * never line by line; only the line around a candidate is looked at. A
 * line found to hold the key that does not lie whole in the buffer is
 * written as its blocks come, and what of it rolled out of the buffer
 * before the key is read again: DOS files can be sought, and "-" from a
 * pipe is a temporary file. */

#include <string.h>

#include "command.h"
#include "console.h"
#include "doscall.h"
#include "input.h"
#include "memo.h"
#include "utf8.h"

#define KEY_LEAD 0x89 /* the key, 会 (find_key has both bytes written in) */
#define KEY_TRAIL 0xEF
/* A line that started no longer ago than this moves to the front of the
 * buffer with the next block, so that it can be written from there. */
#define ROLL_MAX 2048

static int is_lead(unsigned c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

/* The line that the search is in. Its start is line_start in the buffer,
 * or, when it started before the buffer (in_line is 0), line_offset in the
 * file. Its bytes up to looked_to hold no LF, and a NUL among them
 * (text_cut) ended its text. known_boundary is a character boundary of the
 * line, no later than the next candidate. */
static unsigned pos; /* where the search for a candidate goes on */
static unsigned line_start, looked_to, known_boundary;
static int in_line, text_cut;
static long line_offset;
/* The meeting lines that fast_meetings() is to copy, and how far they may
 * reach in the room of the output buffer. */
static char *run_from, *run_room;
static unsigned clean_mode; /* where fast_meetings() goes on after a line */

/* Any byte outside the lead ranges ends a character, as a one-byte
 * character or as a trail byte; so only the run of lead bytes just before
 * at decides whether a character starts there: an even run does. The run
 * is counted back no further than known_boundary. */
static int starts_character(unsigned at)
{
    unsigned i = at;
    if (at < known_boundary) return 0;
    while (i > known_boundary && is_lead((unsigned char)in_buf[i - 1])) --i;
    return ((at - i) & 1) == 0;
}

/* The search reached the end of the buffer (or holds back a lead byte of
 * the key at its last place): the line's state is brought up to the end,
 * and the next block read. 0 when the input is used up. */
static int next_block(void)
{
    char *lf;
    unsigned keep;
    int boundary = 0;
    if (in_ended) return 0;
    lf = find_back(in_buf + looked_to, in_len - looked_to, '\n');
    if (lf) {
        line_start = known_boundary = lf - in_buf + 1;
        in_line = 1;
        text_cut = memchr(in_buf + line_start, 0, in_len - line_start) != 0;
    } else if (!text_cut) {
        text_cut = memchr(in_buf + looked_to, 0, in_len - looked_to) != 0;
    }
    if (in_line && in_len - line_start <= ROLL_MAX) {
        keep = line_start;
    } else {
        keep = pos; /* the held-back lead byte, if any */
        boundary = starts_character(keep);
        if (in_line) line_offset = in_offset + line_start;
        in_line = 0;
    }
    pos -= keep;
    in_refill(keep);
    looked_to = pos; /* all before it was looked at: no LF */
    if (in_line)
        line_start = known_boundary = 0;
    else
        known_boundary = boundary ? 0 : 1;
    return 1;
}

/* The line at in_buf[line_start], or at line_offset of the file if it
 * started before the buffer, is a meeting: written from the buffer if it
 * lies there whole, else as its blocks come. from is past the key. */
static void write_line(unsigned from)
{
    char *lf, *nul, *end;
    unsigned at;
    long here;
    int cr = 0, cut = 0; /* a CR held back from the block's end; a NUL ended the text */
    lf = memchr(in_buf + from, '\n', in_len - from);
    end = lf ? lf : in_buf + in_len;
    nul = memchr(in_buf + from, 0, end - (in_buf + from));
    if (in_line && (lf || in_ended)) {
        if (!nul && lf && end[-1] == '\r') {
            /* Its CR LF as it stands: the line in one piece. */
            out_bytes(in_buf + line_start, lf + 1 - (in_buf + line_start));
        } else {
            if (nul) end = nul;
            out_bytes(in_buf + line_start, end - (in_buf + line_start));
            if (lf) out_crlf();
        }
        pos = lf ? lf - in_buf + 1 : in_len;
        line_start = known_boundary = looked_to = pos;
        text_cut = 0;
        return;
    }
    /* The line goes on past the buffer. What of it came before the buffer
     * (it started there and rolled out) is read again, straight into the
     * output; the rest is written as the blocks come, each read once. */
    at = line_start;
    if (!in_line) {
        here = in_offset + in_len;
        if (dos_seek(in_handle, line_offset) || !out_copy(in_handle, in_offset - line_offset) ||
            dos_seek(in_handle, here)) {
            in_failed = 1; /* or the file is shorter than it was */
            in_ended = 1;
            return;
        }
        at = 0;
    }
    for (;;) {
        lf = memchr(in_buf + from, '\n', in_len - from);
        end = lf ? lf : in_buf + in_len;
        if (cut) {
            /* A NUL ended the text: on to the LF. */
        } else if (cr && lf == in_buf) {
            /* The CR held back was the CR of the CR LF: no text. */
        } else {
            if (cr) out_bytes("\r", 1);
            nul = memchr(in_buf + from, 0, end - (in_buf + from));
            if (nul) {
                end = nul;
                cut = 1;
            } else if (end > in_buf + at && end[-1] == '\r' && (lf || !in_ended)) {
                /* Before the LF, or perhaps before one in the next block. */
                --end;
            }
            out_bytes(in_buf + at, end - (in_buf + at));
            cr = !lf && !cut && end < in_buf + in_len;
        }
        if (lf || in_ended) break;
        if (!out_ok) return;
        in_refill(in_len);
        at = from = 0;
    }
    if (lf) out_crlf();
    pos = lf ? lf - in_buf + 1 : in_len;
    line_start = known_boundary = looked_to = pos;
    in_line = 1;
    text_cut = 0;
}

/* The first lead byte of the key in [p, p + n) that its trail byte
 * follows, or one at the last place, whose trail is still to come; null if
 * there is none. 89h is also a trail byte of many characters: those stop
 * no search here. A string instruction finds each 89h.
 * char *find_key(char *p, unsigned n) */
#asm
export _find_key
_find_key:
	push	bp
	mov	bp,sp
	push	di
	mov	di,4[bp]
	mov	cx,6[bp]
	push	ds
	pop	es
	cld
	mov	al,#$89
find_key_next:
	jcxz	find_key_none
	repne
	scasb
	jne	find_key_none
	jcxz	find_key_found
	cmp	byte ptr [di],*$EF
	jne	find_key_next
find_key_found:
	lea	ax,-1[di]
	jmp	find_key_done
find_key_none:
	xor	ax,ax
find_key_done:
	pop	di
	pop	bp
	ret
#endasm
char *find_key();
/* Most meeting lines are found and written in one loop of string
 * instructions: the key is searched for by its second byte, which few
 * other characters have, and checked by its first; a meeting line whose
 * start and LF both lie in the buffer is copied into the output buffer as
 * write_line() would write it. The line's state (pos, line_start,
 * known_boundary, looked_to, in_line, text_cut) is kept as the scan keeps
 * it. Returns at a key that starts a character, with pos past its first
 * byte, where write_line() is left to write the line: the offset past the
 * key, or the line's LF where the line is known to be a meeting with no
 * NUL and has no room left in the output buffer; or 0 where no key is left
 * that has its second byte in the buffer, with pos no earlier than the
 * buffer's last byte, which may be a first half still to be matched.
 * unsigned fast_meetings(void) */
#asm
export _fast_meetings
_fast_meetings:
	push	bp
	push	di
	push	si
	push	ds
	pop	es
	cld
	mov	bp,#_in_buf
	add	bp,[_in_len]	! the end, from here on
	! At the start of a line, with all before it looked at, as
	! write_line() and a full output buffer leave it, the lines are taken
	! on in registers in the way they were; by the key only where no
	! search for NUL is to be made for it.
	mov	dx,[_pos]
	test	dx,dx
	jz	meet_general
	cmp	word ptr [_clean_mode],*0
	je	meet_general
	cmp	dx,[_line_start]
	jne	meet_general
	cmp	dx,[_looked_to]
	jne	meet_general
	cmp	dx,[_known_boundary]
	jne	meet_general
	cmp	word ptr [_in_line],*0
	je	meet_general
	cmp	word ptr [_text_cut],*0
	jne	meet_general
	add	dx,#_in_buf
	cmp	dx,bp
	jae	meet_general
	mov	si,dx
	cmp	byte ptr -1[si],*10
	jne	meet_general
	mov	bx,[_in_nul]
	cmp	bx,dx
	jae	meet_enter
	cmp	word ptr [_clean_mode],#clean_by_key
	je	meet_general
	mov	di,dx
	mov	cx,bp
	sub	cx,di
	xor	al,al
	repne
	scasb
	jne	meet_enter_none
	dec	di
meet_enter_none:
	mov	[_in_nul],di
	mov	bx,di
meet_enter:
	mov	di,dx
	mov	[_run_from],dx
	mov	ax,#OUT_SIZE
	sub	ax,[_out_used]
	add	ax,dx
	mov	[_run_room],ax
	jmp	[_clean_mode]
meet_general:
	br	meet_search
meet_end:
	mov	ax,[_in_len]
	test	ax,ax
	jz	meet_return
	dec	ax
	cmp	ax,[_pos]
	jbe	meet_none
	mov	[_pos],ax
meet_none:
	xor	ax,ax
meet_return:
	pop	si
	pop	di
	pop	bp
	ret
meet_not_character:
	lea	ax,1[si]
	sub	ax,#_in_buf
	mov	[_known_boundary],ax
meet_next:
	lea	ax,1[si]
	sub	ax,#_in_buf
	mov	[_pos],ax
meet_search:
	mov	di,[_pos]
	add	di,#_in_buf+1
meet_search_at:
	mov	cx,bp
	sub	cx,di
	jbe	meet_end
	mov	al,#$EF
meet_scan:
	repne
	scasb
	jne	meet_end
	cmp	byte ptr -2[di],#$89
	je	meet_pair
	jcxz	meet_end
	jmp	meet_scan
meet_pair:
	lea	si,-2[di]
	! Back to the line's start: its LF, no further back than looked_to.
	lea	di,-1[si]
	mov	cx,si
	sub	cx,#_in_buf
	sub	cx,[_looked_to]
	jcxz	meet_no_lf
	mov	al,*10
	std
	repne
	scasb
	cld
	jne	meet_no_lf
	lea	ax,2[di]
	mov	dx,ax
	sub	ax,#_in_buf
	mov	[_line_start],ax
	mov	[_known_boundary],ax
	mov	word ptr [_in_line],*1
	mov	word ptr [_text_cut],*0
	! A NUL between there and the key ends the line's text before it.
	mov	bx,[_in_nul]
	cmp	bx,dx
	jb	meet_rescan
	cmp	bx,si
	jb	meet_cut_before
	! Alive, and in the buffer from its start.
	mov	ax,si
	sub	ax,#_in_buf
	mov	[_looked_to],ax
	cmp	ax,[_known_boundary]
	jne	meet_past_boundary
	br	meet_whole
meet_no_lf:
	mov	dx,[_looked_to]
	add	dx,#_in_buf
	mov	bx,[_in_nul]
	cmp	bx,dx
	jae	meet_nul_known
meet_rescan:
	mov	di,dx
	mov	cx,bp
	sub	cx,di
	xor	al,al
	repne
	scasb
	jne	meet_nul_none
	dec	di
meet_nul_none:
	mov	[_in_nul],di
	mov	bx,di
meet_nul_known:
	cmp	bx,si
	jae	meet_alive
meet_cut_before:
	mov	word ptr [_text_cut],*1
meet_alive:
	mov	ax,si
	sub	ax,#_in_buf
	mov	[_looked_to],ax
	cmp	word ptr [_text_cut],*0
	je	meet_live
	br	meet_next
meet_live:
	! starts_character(): an even run of lead bytes back to
	! known_boundary. Most keys follow a byte that is no lead byte.
	cmp	ax,[_known_boundary]
	je	meet_character
	jae	meet_past_boundary
	br	meet_not_character
meet_past_boundary:
	mov	al,-1[si]
	cmp	al,#$81
	jb	meet_character
	cmp	al,#$9F
	jbe	meet_run
	cmp	al,#$E0
	jb	meet_character
	cmp	al,#$FC
	ja	meet_character
meet_run:
	mov	bx,[_known_boundary]
	add	bx,#_in_buf
	mov	di,si
meet_lead:
	cmp	di,bx
	jbe	meet_leads
	mov	al,-1[di]
	cmp	al,#$81
	jb	meet_leads
	cmp	al,#$9F
	jbe	meet_is_lead
	cmp	al,#$E0
	jb	meet_leads
	cmp	al,#$FC
	ja	meet_leads
meet_is_lead:
	dec	di
	jmp	meet_lead
meet_leads:
	mov	ax,si
	sub	ax,di
	test	al,*1
	jz	meet_character
	br	meet_not_character
meet_character:
	! The meeting line, if its start and its LF lie in the buffer.
	cmp	word ptr [_in_line],*0
	jne	meet_whole
meet_slow:
	lea	ax,1[si]
	sub	ax,#_in_buf
	mov	[_pos],ax
	inc	ax
	br	meet_return
meet_slow_dx:
	mov	si,dx
	jmp	meet_slow
meet_whole:
	lea	di,2[si]
	mov	cx,bp
	sub	cx,di
	jcxz	meet_slow
	mov	al,*10
	repne
	scasb
	jne	meet_slow
	! Its text ends at a NUL, then CR LF; else it is written with its CR
	! LF as it stands, or with one after an LF alone.
	lea	dx,-1[di]
	mov	bx,[_in_nul]
	cmp	bx,dx
	jb	meet_cut
	cmp	byte ptr -2[di],*13
	jne	meet_lf
	mov	dx,di
	xor	bx,bx
	jmp	meet_copy
meet_cut:
	mov	dx,bx
meet_lf:
	mov	bx,*2
meet_copy:
	mov	cx,dx
	mov	dx,si
	mov	si,[_line_start]
	add	si,#_in_buf
	sub	cx,si
	mov	ax,cx
	add	ax,bx
	add	ax,[_out_used]
	cmp	ax,#OUT_SIZE
	ja	meet_slow_dx
	push	di
	mov	di,[_out_used]
	add	di,#_out_buf
	mov	[_out_used],ax
	shr	cx,*1
	rep
	movsw
	adc	cx,cx
	rep
	movsb
	test	bx,bx
	jz	meet_written
	mov	ax,#$0A0D
	stosw
meet_written:
	pop	di		! past the LF
	mov	dx,di
	mov	[_run_from],di
	mov	ax,#OUT_SIZE
	sub	ax,[_out_used]
	add	ax,di
	mov	[_run_room],ax
	mov	bx,[_in_nul]
	cmp	word ptr [_clean_mode],*0
	jne	meet_mode_kept
	mov	word ptr [_clean_mode],#clean_by_key
meet_mode_kept:
	! From here on the lines after the one written are taken in
	! registers: dx the end of the last line written, which is where the
	! next line starts, all before it looked at (an LF stands before it);
	! bx in_nul. The meeting lines written as they stand gather as one run
	! of the input, from run_from up to dx, copied at once when a line
	! that is no meeting comes between or the loop is left; the run always
	! fits in the room left in the output buffer, up to run_room.
	! Anything unusual leaves with the state as the scan keeps it at the
	! start of the line of the candidate, and the general path above
	! takes the candidate again from there.
	! The line after one taken is tried from its end (clean_line) while
	! meetings come close together, else the search goes on by the key
	! (clean_by_key): clean_mode says which.
	jmp	[_clean_mode]
clean_pair:
	lea	si,-2[di]	! the key
	lea	di,-1[si]
	mov	cx,si
	sub	cx,dx
	inc	cx		! to the LF before dx at the furthest
	mov	al,*10
	std
	repne
	scasb
	cld
	lea	ax,2[di]	! the start of its line
	! A key after a byte that is no lead byte starts a character.
	mov	cl,-1[si]
	cmp	cl,#$81
	jb	clean_character
	cmp	cl,#$9F
	jbe	clean_pair_run
	cmp	cl,#$E0
	jb	clean_character
	cmp	cl,#$FC
	ja	clean_character
clean_pair_run:
	push	ax
	mov	di,si
	call	clean_run
	pop	ax
	jz	clean_odd_near
clean_character:
	! si the start of the line from here on; di past its LF.
	lea	di,2[si]
	mov	si,ax
	mov	cx,bp
	sub	cx,di
	jcxz	clean_leave_near
	mov	al,*10
	repne
	scasb
	jne	clean_leave_near
	cmp	bx,di
	jb	clean_leave_near	! a NUL in the line, or in_nul is behind it
	cmp	si,dx
	jne	clean_apart
	mov	word ptr [_clean_mode],#clean_line
clean_adjacent:
	cmp	byte ptr -2[di],*13
	jne	clean_lf_alone
	cmp	di,[_run_room]
	ja	clean_room
clean_taken:
	mov	dx,di
	jmp	[_clean_mode]
clean_next:
	inc	di
	mov	cx,bp
	sub	cx,di
	jbe	clean_end
	mov	al,#$EF
clean_scan:
	repne
	scasb
	jne	clean_end
	cmp	byte ptr -2[di],#$89
	je	clean_pair
	jcxz	clean_end
	jmp	clean_scan
clean_end:
	mov	si,dx
	call	clean_leave
	br	meet_end
clean_odd_near:
	br	clean_odd
clean_leave_near:
	br	clean_leave_at
clean_apart:
	! A line that is no meeting came between: the run so far is copied.
	mov	ax,si
	call	clean_flush
	mov	word ptr [_clean_mode],#clean_by_key
	jmp	clean_adjacent
clean_room:
	mov	ax,dx
	call	clean_flush
	cmp	di,[_run_room]
	jbe	clean_taken
	! No room: write_line() fills the output buffer with the line and
	! goes on, from its LF (no NUL lies before it), and the loop goes on
	! after it at the next call.
	call	clean_leave
	lea	ax,-1[di]
	sub	ax,#_in_buf
	br	meet_return
clean_leave_at:
	call	clean_leave
	br	meet_search
clean_lf_alone:
	! Its text joins the run, which is copied then with a CR LF after it.
	cmp	di,[_run_room]
	jb	clean_lf_fits
	mov	ax,dx
	call	clean_flush
	cmp	di,[_run_room]
	jae	clean_leave_at
clean_lf_fits:
	lea	dx,-1[di]
	mov	ax,di
	call	clean_flush
	mov	si,[_out_used]
	mov	word ptr _out_buf[si],#$0A0D
	inc	si
	inc	si
	mov	[_out_used],si
	sub	word ptr [_run_room],*2
	jmp	[_clean_mode]
clean_line_again:
	mov	word ptr [_clean_mode],#clean_line
clean_line:
	! A line after one taken is likely a meeting too: it is tried from
	! its end, its LF, then back to the last EF in it, which the LF is
	! near when the key is. Any key at the start of a character makes the
	! line a meeting. A line with no EF is no meeting and ends the run;
	! the next is tried so too, but after two such the search goes on by
	! the key; anything else is left to it. di is dx here.
	mov	cx,bp
	sub	cx,di
	jbe	clean_end_far
	mov	al,*10
	repne
	scasb
	jne	clean_by_key
	mov	si,di		! past the LF
	lea	di,-2[si]
	mov	cx,di
	sub	cx,dx
	jbe	clean_no_meeting
	mov	al,#$EF
	std
	repne
	scasb
	cld
	jne	clean_no_meeting
	cmp	byte ptr [di],#$89
	jne	clean_by_key
	mov	cl,-1[di]	! an LF when the key starts the line
	cmp	cl,#$81
	jb	clean_line_key
	cmp	cl,#$9F
	jbe	clean_line_run
	cmp	cl,#$E0
	jb	clean_line_key
	cmp	cl,#$FC
	ja	clean_line_key
clean_line_run:
	call	clean_run
	jz	clean_by_key
clean_line_key:
	cmp	bx,si
	jb	clean_by_key	! a NUL in the line, or in_nul is behind it
	mov	di,si
	cmp	byte ptr -2[di],*13
	jne	clean_line_lf
	cmp	di,[_run_room]
	ja	clean_line_room
	mov	dx,di
	jmp	[_clean_mode]
clean_line_lf:
	mov	si,dx
	br	clean_lf_alone
clean_line_room:
	mov	si,dx
	br	clean_room
clean_no_meeting:
	mov	ax,si
	call	clean_flush
	mov	di,dx
	cmp	word ptr [_clean_mode],#clean_line
	jne	clean_by_key
	mov	word ptr [_clean_mode],#clean_line_again
	br	clean_line
clean_by_key:
	mov	di,dx
	br	clean_next
clean_end_far:
	br	clean_end
clean_odd:
	! After an odd run of lead bytes the key is none: its line is no
	! meeting when no other EF follows before its LF, and the run ends
	! there; else the general path goes on from the key.
	push	ax
	lea	di,2[si]
	mov	cx,bp
	sub	cx,di
	jcxz	clean_odd_general
	mov	al,*10
	repne
	scasb
	jne	clean_odd_general
	push	di		! past the LF
	lea	cx,-1[di]
	lea	di,2[si]
	sub	cx,di
	jcxz	clean_odd_none
	mov	al,#$EF
	repne
	scasb
	je	clean_odd_other
clean_odd_none:
	pop	ax
	pop	cx
	call	clean_flush
	br	clean_by_key
clean_odd_other:
	pop	ax
clean_odd_general:
	pop	ax
clean_lead:
	! After an odd run of lead bytes the key is no character: the
	! general path goes on from it, with the state as it keeps it, unless
	! a NUL may lie before the key.
	cmp	bx,si
	jb	clean_lead_leave
	call	clean_flush
	sub	ax,#_in_buf
	mov	[_line_start],ax
	mov	[_known_boundary],ax
	mov	word ptr [_in_line],*1
	mov	word ptr [_text_cut],*0
	mov	ax,si
	sub	ax,#_in_buf
	mov	[_looked_to],ax
	br	meet_past_boundary
clean_lead_leave:
	mov	si,ax
	br	clean_leave_at
! The run of lead bytes just before the key at di, counted back to the LF
! before its line at the furthest: a key after an even run starts a
! character, and then cx, the run and one, is odd (NZ); di moved.
clean_run:
	mov	cx,di
clean_run_back:
	dec	di
	mov	al,[di]
	cmp	al,#$81
	jb	clean_run_end
	cmp	al,#$9F
	jbe	clean_run_back
	cmp	al,#$E0
	jb	clean_run_end
	cmp	al,#$FC
	jbe	clean_run_back
clean_run_end:
	sub	cx,di
	test	cl,*1
	ret
! The run, from run_from up to dx, into the output buffer, and the next
! run started at ax (dx too); keeps ax, bx, bp and si, di.
clean_flush:
	push	si
	push	di
	mov	si,[_run_from]
	mov	cx,dx
	sub	cx,si
	mov	di,[_out_used]
	add	[_out_used],cx
	add	di,#_out_buf
	shr	cx,*1
	rep
	movsw
	adc	cx,cx
	rep
	movsb
	mov	dx,ax
	mov	[_run_from],ax
	mov	cx,#OUT_SIZE
	sub	cx,[_out_used]
	add	cx,ax
	mov	[_run_room],cx
	pop	di
	pop	si
	ret
! The run written, and the state of the scan as it is at si: the start of
! a line with nothing of it looked at, dx or one after lines that are no
! meetings.
clean_leave:
	mov	ax,si
	call	clean_flush
	sub	ax,#_in_buf
	mov	[_pos],ax
	mov	[_line_start],ax
	mov	[_known_boundary],ax
	mov	[_looked_to],ax
	mov	word ptr [_in_line],*1
	mov	word ptr [_text_cut],*0
	ret
#endasm
unsigned fast_meetings();

static void scan(void)
{
    char *c, *lf, *nul;
    unsigned p, from;
    in_refill(0);
    pos = line_start = known_boundary = looked_to = 0;
    in_line = 1;
    text_cut = 0;
    while (out_ok) {
        from = fast_meetings();
        if (from) {
            write_line(from);
            continue;
        }
        c = find_key(in_buf + pos, in_len - pos);
        if (!c) {
            pos = in_len;
            if (!next_block()) return;
            continue;
        }
        p = c - in_buf;
        if (p + 1 >= in_len) {
            pos = p; /* its second byte is still to come */
            if (!next_block()) return;
            continue;
        }
        pos = p + 1;
        if ((unsigned char)in_buf[p + 1] != KEY_TRAIL) continue;
        /* Back to the line's start, or to a NUL that ended its text. LF and
         * NUL are below the smallest trail byte, never half a character. */
        lf = find_back(in_buf + looked_to, p - looked_to, '\n');
        if (lf) {
            line_start = known_boundary = lf - in_buf + 1;
            in_line = 1;
            text_cut = 0;
        }
        from = lf ? line_start : looked_to;
        nul = memchr(in_buf + from, 0, p - from);
        if (nul) text_cut = 1;
        looked_to = p;
        if (text_cut) continue;
        if (!starts_character(p)) {
            known_boundary = p + 1; /* p is the trail of the lead before it */
            continue;
        }
        write_line(p + 2);
    }
}

int main(int argc, char **argv)
{
    struct command line;
    int status, e, told;
    dos_setup();
    dos_catch(memo_on_break);
    hold_standard_handles();
    parse_command(argc, argv, &line, 0);
    status = answer(&line);
    if (status >= 0) return status;
    e = open_input(line.file);
    if (e) {
        /* The memo says so, as the host's users know it; standard error
         * too, for whoever watches the run with the memo redirected, but
         * once on a screen that shows both. A memo file of -o keeps what
         * it held. */
        told = 0;
        if (!line.output) {
            out_text(T_NOT_FOUND);
            if (!out_flush()) say_unwritten();
            told = out_ok && one_screen();
        }
        say_not_opened(line.file, e, told);
        return 1;
    }
    if (line.output && !memo_open(line.output, line.file)) return 1;
    sniff_utf8();
    scan();
    return finish_scan();
}
