#pragma once

// The colour program ("Paintbrush Menu"). Returns the process exit status as
// adjust_main does.
int huepad_main(int argc, char** argv);
