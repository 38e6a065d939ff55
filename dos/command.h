/* The command line and what ends a run before the input is read. */

#ifndef COMMAND_H
#define COMMAND_H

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

#endif
