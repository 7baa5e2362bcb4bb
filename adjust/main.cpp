/*
 * Entry point of the Settings Menu: the process is set up, the help and version options are
 * answered without a window, then the window is opened, adjust_main runs, and the platform is
 * closed. Its exit status is the first nonzero one met on that path.
 */
#include <string>

#include "adjust/adjust.h"
#include "kit/about.h"
#include "kit/desktop.h"
#include "platform/process/start.h"
#include "platform/session.h"
#include "platform/window/window_icon.h"

namespace {

// Help text answer_options uses for -h and --help.
const char kHelp[] =
    "usage: adjust MODE NAME [CODE1 CODE2 CODE3 CODE4]\n"
    "       adjust -h | --help | --version\n"
    "\n"
    "The Settings Menu of the Keymarch typing tutor: nine Yes/No options for the\n"
    "tutor's keyboard, hands, clock and tone. It edits adjust.par in the current\n"
    "folder and hands over to the tutor's programs there (adjust.exe, huepad.exe,\n"
    "menu.exe, screen.exe).\n"
    "\n"
    "  MODE          run mode; only its first character counts: M, S or another\n"
    "  NAME          the learner's name (at most 14 bytes)\n"
    "  CODE1..CODE4  menu codes of at most 2 characters, handed on (not in mode M)\n"
    "\n"
    "Keys: Up and Down choose an option, Y and N set it; F1 help, F2 save, F3 cancel,\n"
    "F4 the Paintbrush Menu, F5 the main menu, F6 the previous screen (mode S) or\n"
    "the main menu. The typed characters ; < = > ? @ act as F1 to F6, H and P as\n"
    "Up and Down.\n";

}  // namespace

int main(int argc, char** argv) {
  start_process(&argc, &argv);
  // A negative status means no option was answered and the program goes on; zero or more is the
  // exit status.
  if (int status = answer_options(argc, argv, "adjust", kHelp, kSettingsWindowTitle); status >= 0)
    return status;
  std::string failure;
  if (int status = platform_open("adjust", kSettingsWindowTitle, kKeymarchWindowIcon, &failure);
      status != 0) {
    // The failure text from platform_open follows a fixed first line, and its status becomes the
    // exit status.
    show_start_error(kSettingsWindowTitle, "The Settings Menu can't start:\n" + failure);
    return status;
  }
  int status = adjust_main(argc, argv);
  // Runs after adjust_main returns, whatever status it gave.
  platform_close();
  return status;
}
