/* The memo file of -o: written beside the memo under a name of its own,
 * and put in its place only when the run has succeeded. */

#include <string.h>

#include "console.h"
#include "doscall.h"
#include "input.h"
#include "memo.h"

static char memo_path[130];
static char memo_temp[140];
static int memo_handle = -1;
static int temp_made;  /* memo_temp is on the disk */
static int committing; /* the old memo goes, and the new takes its name */
static int committed;  /* the new memo is in place: the run has succeeded */
static int direct;     /* the memo is a device, written into as it is */

/* Where the last part of path begins: past its last folder or drive. */
static unsigned base_at(const char *path)
{
    unsigned i, base = 0;
    for (i = 0; path[i]; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':') base = i + 1;
    return base;
}

/* Whether the last part of path, up to a dot, is name: a device's name,
 * which DOS takes in any folder and with any extension. */
static int names_device(const char *path, const char *name)
{
    const char *base = path + base_at(path);
    unsigned n;
    for (n = 0; base[n] && base[n] != '.'; ++n)
        if ((base[n] >= 'a' && base[n] <= 'z' ? base[n] - 32 : base[n]) != name[n]) return 0;
    return name[n] == 0;
}

/* The devices that take text: the console, NUL, the printers and the
 * serial ports; a clock or a driver's device does not. */
static int takes_text(const char *path)
{
    static char *names[] = {"CON", "NUL", "PRN", "AUX", "LPT1", "LPT2", "LPT3", "LPT4", "COM1", "COM2", "COM3", "COM4"};
    unsigned i;
    for (i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (names_device(path, names[i])) return 1;
    return 0;
}

/* A device for the memo is written into directly, as the main build does,
 * with no new file beside it (a device has no folder); one that takes no
 * text is refused. 1: out_handle is the device; 0: it is not a device;
 * -1: refused, and told. */
static int open_device(const char *path)
{
    unsigned info;
    int h, e;
    /* dosbox has no CLOCK$, and would make a file of that name. */
    if (names_device(path, "CLOCK$")) {
        say_with(T_OUTPUT_IS_DEVICE, path, (char *)0);
        return -1;
    }
    if (dos_open(path, &h)) return 0;
    e = dos_device_info(h, &info);
    dos_close(h);
    if (e || !(info & D_DEVICE)) return 0;
    if (!takes_text(path)) {
        say_with(T_OUTPUT_IS_DEVICE, path, (char *)0);
        return -1;
    }
    e = dos_open_write(path, &memo_handle);
    if (e) {
        memo_handle = -1;
        say_with(T_CANNOT_CREATE, path, cause_of(e));
        return -1;
    }
    direct = 1;
    out_handle = memo_handle;
    return 1;
}

/* The new file is the memo's name with the extension $$$ (or $01 to $99
 * when that is taken, by the leftover of a run that was cut off): a
 * name of 8.3 in the memo's folder, which says what it is. */
static void temp_name(int k)
{
    char *base, *dot;
    strcpy(memo_temp, memo_path);
    base = memo_temp + base_at(memo_temp);
    dot = strchr(base, '.');
    if (!dot) dot = base + strlen(base);
    if (dot - base > 8) dot = base + 8;
    strcpy(dot, ".$$$");
    if (k) {
        dot[2] = '0' + k / 10;
        dot[3] = '0' + k % 10;
    }
}

/* Whether standard input may be the file at path, which is there. A
 * redirected standard input has no name to compare: DOS tells its drive,
 * and the size and the date and time of its last write are compared with
 * the memo's. The same file always agrees in all four; another file that
 * agrees too (a copy made by COPY, which keeps the time) is taken for it,
 * and so is any case that DOS cannot tell: refused, the schedule stays. */
static int may_be_standard_input(const char *path)
{
    static char full[128];
    unsigned info, when_in[2], when_memo[2];
    long here, size_in, size_memo;
    int h, e;
    if (dos_device_info(0, &info)) return 1;
    if (info & D_DEVICE) return 0;
    if (dos_truename(path, full)) return 1;
    if ((unsigned)((full[0] | 0x20) - 'a') != (info & D_DRIVE)) return 0;
    if (dos_seek_from(0, 1, 0L, &here) || dos_seek_from(0, 2, 0L, &size_in) || dos_seek(0, here) ||
        dos_file_time(0, when_in) || dos_open(path, &h))
        return 1;
    e = dos_seek_from(h, 2, 0L, &size_memo) || dos_file_time(h, when_memo);
    dos_close(h);
    return e || (size_in == size_memo && when_in[0] == when_memo[0] && when_in[1] == when_memo[1]);
}

int memo_open(const char *path, const char *input)
{
    unsigned attributes;
    static char full_memo[128], full_input[128];
    int e, k;
    if (strlen(path) >= sizeof memo_path - 1) {
        say_with(T_CANNOT_CREATE, path, T_WHY_NAME_TOO_LONG);
        return 0;
    }
    strcpy(memo_path, path);
    k = open_device(path);
    if (k) return k > 0;
    if (dos_attributes(path, &attributes) == 0) {
        if (attributes & A_FOLDER) {
            say_with(T_OUTPUT_IS_FOLDER, path, (char *)0);
            return 0;
        }
        /* DOS would refuse to remove it only after the whole run. */
        if (attributes & A_READ_ONLY) {
            say_with(T_CANNOT_REPLACE, path, T_WHY_READ_ONLY);
            return 0;
        }
        if (strcmp(input, "-") != 0 ? dos_truename(path, full_memo) == 0 && dos_truename(input, full_input) == 0 &&
                                          strcmp(full_memo, full_input) == 0
                                    : may_be_standard_input(path)) {
            say_with(T_OUTPUT_IS_INPUT, path, (char *)0);
            return 0;
        }
    }
    for (k = 0; k < 100; ++k) {
        temp_name(k);
        e = dos_create_new(memo_temp, &memo_handle);
        if (e != E_EXISTS) break;
    }
    if (e) {
        memo_handle = -1;
        say_with(T_CANNOT_CREATE, path, cause_of(e));
        return 0;
    }
    temp_made = 1;
    out_handle = memo_handle;
    return 1;
}

int memo_close(int status)
{
    int e;
    if (memo_handle < 0) return status;
    e = dos_close(memo_handle);
    memo_handle = -1;
    if (direct) return status;
    if (status) {
        dos_delete(memo_temp);
        temp_made = 0;
        return status;
    }
    /* DOS renames onto no existing file: the old memo goes first. A run
     * cut off between the two leaves the new memo under the $$$ name. */
    if (!e) {
        committing = 1;
        e = dos_delete(memo_path);
        if (e == E_NOT_FOUND) e = 0;
        if (!e) {
            e = dos_rename(memo_temp, memo_path);
            committing = 0;
            committed = !e;
            if (e) {
                /* The old memo is gone: the new one, whole, is all there
                 * is, and stays under the name it was written as. */
                temp_made = 0;
                say_with(T_REPLACED_HALFWAY, memo_path, cause_of(e));
                say_with(T_NEW_MEMO_AT, memo_temp, (char *)0);
                return 1;
            }
        }
        committing = 0;
    }
    if (!e) {
        temp_made = 0;
        return 0;
    }
    dos_delete(memo_temp);
    temp_made = 0;
    say_with(T_CANNOT_REPLACE, memo_path, cause_of(e));
    return 1;
}

/* Ctrl-C or Ctrl-Break: the new file goes, as a failed run removes it,
 * and the run ends with errorlevel 1; once the old memo is going, the
 * key waits for the new one to take its place, and then the run has
 * succeeded. */
int memo_on_break(void)
{
    if (committing) return 1;
    if (temp_made) {
        if (memo_handle >= 0) dos_close(memo_handle);
        dos_delete(memo_temp);
        say(T_INTERRUPTED);
    }
    dos_exit(committed ? 0 : 1);
    return 0;
}

void say_unwritten(void)
{
    if (memo_handle >= 0)
        say_with(T_MEMO_CANNOT_WRITE, memo_path, cause_of(out_error));
    else
        say_with(T_CANNOT_WRITE, cause_of(out_error), (char *)0);
}

int finish_scan(void)
{
    int status = 0;
    if (in_failed) {
        say(T_CANNOT_READ);
        status = 1;
    }
    if (!out_flush()) {
        say_unwritten();
        status = 1;
    }
    return memo_close(status);
}
