// The programs on the desktop, with no tutor behind them: how they know,
// the keys that then lead out, the question before unsaved changes are
// dropped, and start-up errors in dialogs.
//
// keymarch-open, which the desktop's menu entries run, says so in the
// environment: KEYMARCH_DESKTOP=1 on the user's own folder, =tutor on a
// tutor's folder (KEYMARCH_DIR). The tutor's own programs never set it, so
// its runs are as they always were. A hand-over passes it on.
//
// Only may_leave draws: a failed save's notice on the active page, leaving
// the drawing state as show_notice does (kit/notice.h).
#pragma once

#include <string>

#include "kit/handover.h"
#include "record/record.h"

enum class DesktopMode {
  kNone,         // started by the tutor or by hand: no dialogs, no way out but the window
  kOwnFolder,    // KEYMARCH_DESKTOP=1: no tutor programs behind this one
  kTutorFolder,  // KEYMARCH_DESKTOP=tutor: a tutor's folder, with its hand-overs
};

DesktopMode desktop_mode();

// Whether this hand-over leads out to the desktop instead: on the user's
// own folder, a key whose program (menu.exe, screen.exe) the folder does
// not hold ends the program. Where the folder holds it, it is started as
// the tutor starts it; on a tutor's folder a missing one keeps its notice.
bool leads_to_desktop(const Handover& next);

// What the question before leaving needs of the program.
struct LeavingProgram {
  const char* program;       // starts lines on standard error: "adjust"
  const char* window_title;  // the dialogs' title
  FieldMask owned;           // the fields the program saves
};

// Before the program ends on a window close or a key that leads to the
// desktop. With unsaved changes (rec differs from what file was loaded
// with or last saved, in the owned fields: has_unsaved_changes of
// record/record.h) it asks in a dialog: Save, Don't Save or Cancel (Enter
// saves, Esc cancels). Save saves as F2 does (save_or_notify); when that fails the reason is shown
// in a dialog, the notice of a failed save stands (*notice_shown) and the program stays. Returns
// true when the program may end: nothing unsaved, saved, Don't Save, or no dialog to ask in (a
// headless run ends as it always did).
bool may_leave(const LeavingProgram& leaving, RecordFile* file, const adjust_rec& rec,
               bool* notice_shown);

// A start that failed, in desktop mode: the text in an error dialog as
// well, where a display can be reached (the line is on standard error
// already). True when a dialog was shown.
bool show_start_error(const char* window_title, const std::string& text);
