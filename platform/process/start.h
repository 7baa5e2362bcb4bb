// What a program does first, before it reads its arguments. On POSIX
// nothing. On Windows the menus are GUI programs (no console window flashes
// up when one starts), so:
//   - when started from a console (cmd, PowerShell), their standard output
//     and error go to that console, unless they were redirected, so that
//     --help, --version and the error lines are seen there;
//   - started from no console, their error lines are shown in one dialog
//     when the program ends;
//   - the arguments are taken from the wide command line and given as UTF-8,
//     so a learner's name in any language arrives whole (the C runtime's own
//     argv is in the ANSI code page).
#pragma once

// May replace *argv with a list that lives until the program ends.
void start_process(int* argc, char*** argv);

// A file-size limit (RLIMIT_FSIZE) makes a write fail with an error instead
// of ending the program by SIGXFSZ. Windows has no such limit.
void make_size_limit_an_error();
