// Desktop mode: the environment's word, the way out, the question about
// unsaved changes and the start-up errors, each shown through the session's
// dialogs (a window's own, or none when headless).
#include "kit/desktop.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "kit/notice.h"
#include "platform/display.h"
#include "platform/keys/keyboard.h"
#include "platform/process/process.h"
#include "platform/session.h"
#include "record/fields.h"

namespace {

// Positions of the buttons in question.buttons, compared with what ask_in_dialog returns.
enum Answer { kSave = 0, kDontSave = 1, kCancel = 2 };

}  // namespace

DesktopMode desktop_mode() {
  const char* value = std::getenv("KEYMARCH_DESKTOP");
  // An unset variable, or any value but "1" or "tutor", means kNone.
  if (value == nullptr) return DesktopMode::kNone;
  if (std::strcmp(value, "1") == 0) return DesktopMode::kOwnFolder;
  if (std::strcmp(value, "tutor") == 0) return DesktopMode::kTutorFolder;
  return DesktopMode::kNone;
}

bool leads_to_desktop(const Handover& next) {
  if (desktop_mode() != DesktopMode::kOwnFolder) return false;
  const bool tutor_program =
      std::strcmp(next.program, "menu.exe") == 0 || std::strcmp(next.program, "screen.exe") == 0;
  // Only menu.exe or screen.exe that check_startable reports cannot start, with a non-zero error,
  // leads out; a startable one goes on as an ordinary hand-over.
  return tutor_program && check_startable(next.program) != 0;
}

bool may_leave(const LeavingProgram& leaving, RecordFile* file, const adjust_rec& rec,
               bool* notice_shown) {
  // With nothing unsaved in the owned fields no dialog appears.
  if (!has_unsaved_changes(*file, rec, leaving.owned)) return true;
  DialogQuestion question;
  question.title = leaving.window_title;
  question.text =
      "Save the changed settings to adjust.par before closing?\n\n"
      "If you don't save, the changes are lost.";
  question.buttons = {"Save", "Don't Save", "Cancel"};
  question.enter_button = kSave;
  question.escape_button = kCancel;
  switch (ask_in_dialog(question)) {
    case kCancel: return false;
    case kSave: break;
    // Any index but kSave and kCancel lets the program end.
    default: return true;  // Don't Save, or no dialog to ask in
  }
  std::string reason;
  // A true result here means the save failed and reason holds why; false means it saved and the
  // program may end.
  if (!save_or_notify(leaving.program, file, rec, leaving.owned, &reason)) return true;
  *notice_shown = true;
  show_error_dialog(leaving.window_title,
                    "The settings could not be saved:\n" + reason + "\n\nThe program stays open.");
  return false;
}

bool show_start_error(const char* window_title, const std::string& text) {
  // Both folder modes show the dialog; with kNone nothing is shown and false is returned.
  if (desktop_mode() == DesktopMode::kNone) return false;
  return show_error_dialog(window_title, text);
}
