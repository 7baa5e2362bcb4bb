#pragma once

// The options program ("Settings Menu"). Returns the process exit status:
// 0 after the window was closed, 1 when adjust.par is missing or the next
// program could not be started.
int adjust_main(int argc, char** argv);
