/*
 * Entry point of the Paintbrush Menu. Options such as help, version or the error dialog are
 * answered before any window opens and end the process with their status. Otherwise the platform
 * window is opened, a failure there is shown as a start error and its status returned, and the
 * menu runs. The platform is closed only after huepad_main returns, and its status becomes the
 * exit status.
 */
#include <string>

#include "huepad/huepad.h"
#include "kit/about.h"
#include "kit/desktop.h"
#include "platform/process/start.h"
#include "platform/session.h"
#include "platform/window/window_icon.h"

namespace {

// The text up to the first blank line is also the usage that a usage error prints; the shared
// environment and exit-status text and the manual name are appended to this in the help.
const char kHelp[] =
    "usage: huepad MODE NAME [CODE1 CODE2 CODE3 CODE4]\n"
    "       huepad -h | --help | --version\n"
    "\n"
    "The Paintbrush Menu of the Keymarch typing tutor: one of sixteen colours for\n"
    "every area of the tutor's practice display. It edits adjust.par in the\n"
    "current folder and hands over to the tutor's programs there (huepad.exe,\n"
    "menu.exe, screen.exe).\n"
    "\n"
    "  MODE          run mode; only its first character counts: S or another\n"
    "  NAME          the learner's name (at most 14 bytes)\n"
    "  CODE1..CODE4  menu codes of at most 2 characters, handed on\n"
    "\n"
    "Keys: Up and Down choose an area, a palette code (0 to 9, A to F) gives it\n"
    "that colour; F1 help, F2 save, F3 cancel, F4 the main menu, F5 the previous\n"
    "screen (mode S) or the main menu. The typed characters < = > ? act as F2 to\n"
    "F5, H and P as Up and Down; F7 to F10 are the codes A to D.\n";

}  // namespace

int main(int argc, char** argv) {
  start_process(&argc, &argv);
  // A status of -1 means argument 1 is no option, so only 0 and above end the process here.
  if (int status = answer_options(argc, argv, "huepad", kHelp, kPaintbrushWindowTitle); status >= 0)
    return status;
  std::string failure;
  // failure is read only when the open returns a nonzero status.
  if (int status = platform_open("huepad", kPaintbrushWindowTitle, kKeymarchWindowIcon, &failure);
      status != 0) {
    show_start_error(kPaintbrushWindowTitle, "The Paintbrush Menu can't start:\n" + failure);
    return status;
  }
  int status = huepad_main(argc, argv);
  platform_close();
  return status;
}
