// Both menus on the desktop, in-process: the main menu and exit keys that
// end the program on the user's own folder (KEYMARCH_DESKTOP=1) and hand
// over or show the notice elsewhere, the question before unsaved changes
// are dropped (through a fake window behind the display interface, which
// answers it), a failed save on the way out, the start-up error in a
// dialog, and the options that are not a run mode.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "adjust/adjust.h"
#include "huepad/huepad.h"
#include "kit/about.h"
#include "platform/graphics/graphics.h"
#include "platform/keys/keyboard.h"
#include "platform/process/process.h"
#include "record/record.h"
#include "tests/support/fake_window.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/pixels.h"
#include "tests/support/program.h"
#include "tests/support/text.h"

namespace {

using testsupport::close_button;
using testsupport::read_file;
using testsupport::typed;
using testsupport::WindowStep;

// One of the two menus, with a key that changes its record (the selected
// row's value) and its keys that lead to the main menu or the previous
// screen, as typed characters with their codes.
struct Menu {
  const char* name;
  int (*main)(int, char**);
  const char* change;  // Settings Menu: N on "Display keystroke"; Paintbrush: code 5
  const char* leave;   // F6 / F5 typed: "@" / "?"
};

const Menu kAdjust = {"adjust", adjust_main, "N", "@"};
const Menu kHuepad = {"huepad", huepad_main, "5", "?"};

// KEYMARCH_DESKTOP for the length of a test; nullptr leaves it unset.
class DesktopVariable {
 public:
  explicit DesktopVariable(const char* value) {
    if (value != nullptr)
      setenv("KEYMARCH_DESKTOP", value, 1);
    else
      unsetenv("KEYMARCH_DESKTOP");
  }
  ~DesktopVariable() { unsetenv("KEYMARCH_DESKTOP"); }
  DesktopVariable(const DesktopVariable&) = delete;
  DesktopVariable& operator=(const DesktopVariable&) = delete;
};

class DesktopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.enter("desktop_test"));
    testsupport::write_file(kParamFile, encode_record(default_record()));
    before_ = read_file(kParamFile);
  }
  void TearDown() override {
    set_exec_hook({});
    set_pause_observer({});
    unsetenv("KEYMARCH_DESKTOP");
    folder_.remove();
  }

  bool file_unchanged() { return read_file(kParamFile) == before_; }

  // Runs the menu's main in the current session (opened by the test).
  static int run_main(const Menu& menu, const std::vector<std::string>& args) {
    return testsupport::call_with_args(menu.main, args);
  }

  std::vector<uint8_t> before_;
  testsupport::TempFolder folder_;
};

std::vector<std::string> args_of(const Menu& menu, const char* mode) {
  return {menu.name, mode, "anna", "01", "02", "03", "04"};
}

// ---- The keys that lead to the main menu or the previous screen ----------

enum class Outcome {
  kLeaves,     // ends with status 0 after the press effect; nothing more is read
  kHandsOver,  // starts the program the tutor's table names
  kNotice,     // stays with "Can't start ..." and goes on
};

struct ExitCase {
  const char* name;
  const Menu* menu;
  const char* mode;
  const char* key;      // a key script token
  const char* desktop;  // KEYMARCH_DESKTOP, or nullptr
  bool folder_has_it;   // the folder holds the programs (a recorder starts them)
  Outcome outcome;
  const char* started;  // the program a hand-over starts
};

void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << c.name;
}

class DesktopExits : public DesktopRun, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(DesktopExits, LeaveHandOverOrNoticeByFolderAndKey) {
  const ExitCase& c = GetParam();
  DesktopVariable desktop(c.desktop);
  std::vector<std::string> started;
  if (c.folder_has_it)
    set_exec_hook([&started](const char* file, const std::vector<std::string>&) {
      started.push_back(file);
      return ENOENT;
    });
  std::vector<unsigned> pauses;
  set_pause_observer([&pauses](unsigned ms) { pauses.push_back(ms); });
  // After the key: a change and F2, which only a program still running saves.
  const std::string keys = std::string(c.key) + " " + c.menu->change + " <f2>";
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(platform_open_test(keys.c_str()));
  const int status = run_main(*c.menu, args_of(*c.menu, c.mode));
  const std::string err = ::testing::internal::GetCapturedStderr();

  switch (c.outcome) {
    case Outcome::kLeaves:
      EXPECT_EQ(status, 0);
      EXPECT_EQ(err, "");
      EXPECT_TRUE(file_unchanged()) << "keys after the way out were read";
      // The press effect, and nothing after it (F2 would show its own).
      EXPECT_EQ(pauses, std::vector<unsigned>{350});
      break;
    case Outcome::kHandsOver:
      EXPECT_EQ(status, 1);  // the recorder's failed start
      EXPECT_EQ(started, std::vector<std::string>{c.started});
      EXPECT_TRUE(file_unchanged());
      break;
    case Outcome::kNotice:
      EXPECT_EQ(status, 0);  // the script used up
      EXPECT_NE(err.find(std::string("can't start '") + c.started + "'"), std::string::npos) << err;
      EXPECT_FALSE(file_unchanged()) << "the program did not go on after the notice";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DesktopExits,
    ::testing::Values(
        // The user's own folder, without the tutor's programs: the way out.
        ExitCase{"adjust_F5", &kAdjust, "S", "<f5>", "1", false, Outcome::kLeaves, ""},
        ExitCase{"adjust_F6_screen", &kAdjust, "S", "<f6>", "1", false, Outcome::kLeaves, ""},
        ExitCase{"adjust_F6_menu", &kAdjust, "M", "<f6>", "1", false, Outcome::kLeaves, ""},
        ExitCase{"adjust_typed_F5", &kAdjust, "x", "?", "1", false, Outcome::kLeaves, ""},
        ExitCase{"huepad_F4", &kHuepad, "S", "<f4>", "1", false, Outcome::kLeaves, ""},
        ExitCase{"huepad_F5_screen", &kHuepad, "S", "<f5>", "1", false, Outcome::kLeaves, ""},
        ExitCase{"huepad_F5_menu", &kHuepad, "x", "<f5>", "1", false, Outcome::kLeaves, ""},
        // The menus still hand over to each other, and to themselves.
        ExitCase{"adjust_F4", &kAdjust, "S", "<f4>", "1", true, Outcome::kHandsOver, "huepad.exe"},
        ExitCase{"adjust_F3", &kAdjust, "S", "<f3>", "1", true, Outcome::kHandsOver, "adjust.exe"},
        ExitCase{"huepad_F3", &kHuepad, "S", "<f3>", "1", true, Outcome::kHandsOver, "huepad.exe"},
        // A folder that holds the tutor's programs hands over to them.
        ExitCase{"adjust_F5_with_menu", &kAdjust, "S", "<f5>", "1", true, Outcome::kHandsOver,
                 "menu.exe"},
        ExitCase{"huepad_F5_with_screen", &kHuepad, "S", "<f5>", "1", true, Outcome::kHandsOver,
                 "screen.exe"},
        // A tutor's folder hands over to its programs, and where it lacks
        // them, or with no word from the launcher, the notice stays.
        ExitCase{"adjust_F6_tutor_folder_with_screen", &kAdjust, "S", "<f6>", "tutor", true,
                 Outcome::kHandsOver, "screen.exe"},
        ExitCase{"huepad_F4_tutor_folder_with_menu", &kHuepad, "S", "<f4>", "tutor", true,
                 Outcome::kHandsOver, "menu.exe"},
        ExitCase{"adjust_F5_tutor_folder", &kAdjust, "S", "<f5>", "tutor", false, Outcome::kNotice,
                 "menu.exe"},
        ExitCase{"huepad_F4_tutor_folder", &kHuepad, "S", "<f4>", "tutor", false, Outcome::kNotice,
                 "menu.exe"},
        ExitCase{"adjust_F6_not_desktop", &kAdjust, "S", "<f6>", nullptr, false, Outcome::kNotice,
                 "screen.exe"},
        ExitCase{"huepad_F5_unknown_word", &kHuepad, "S", "<f5>", "yes", false, Outcome::kNotice,
                 "screen.exe"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The question about unsaved changes ----------------------------------

enum Answer { kSave = 0, kDontSave = 1, kCancel = 2 };

struct QuestionCase {
  std::string name;
  const Menu* menu;
  const char* desktop;
  // Filled in by the case list: {change}, {leave}, {close} stand for the
  // menu's change key, its way out and the close button.
  std::vector<std::string> steps;
  std::vector<int> answers;
  bool saved;  // the file holds the change at the end
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<WindowStep> steps_of(const QuestionCase& c) {
  std::vector<WindowStep> steps;
  for (const std::string& step : c.steps) {
    if (step == "{close}")
      steps.push_back(close_button());
    else if (step == "{change}")
      steps.push_back(typed(c.menu->change));
    else if (step == "{leave}")
      steps.push_back(typed(c.menu->leave));
    else
      steps.push_back(typed(step));
  }
  return steps;
}

class UnsavedChanges : public DesktopRun, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(UnsavedChanges, AskedOnlyWhenTheRecordDiffersFromTheFile) {
  const QuestionCase& c = GetParam();
  DesktopVariable desktop(c.desktop);
  auto log = testsupport::open_fake_window(steps_of(c), c.answers);
  ::testing::internal::CaptureStderr();
  const int status = run_main(*c.menu, args_of(*c.menu, "S"));
  const std::string err = ::testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 0) << err;
  ASSERT_EQ(log->asked.size(), c.answers.size()) << "questions asked";
  for (const DialogQuestion& question : log->asked) {
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
    EXPECT_EQ(question.enter_button, kSave);
    EXPECT_EQ(question.escape_button, kCancel);
    EXPECT_NE(question.text.find("adjust.par"), std::string::npos) << question.text;
  }
  EXPECT_EQ(!file_unchanged(), c.saved);
}

std::vector<QuestionCase> question_cases() {
  std::vector<QuestionCase> cases;
  for (const Menu* menu : {&kAdjust, &kHuepad}) {
    auto add = [&](const std::string& name, const char* desktop, std::vector<std::string> steps,
                   std::vector<int> answers, bool saved) {
      cases.push_back({std::string(menu->name) + "_" + name, menu, desktop, std::move(steps),
                       std::move(answers), saved});
    };
    add("unchanged_close", nullptr, {"{close}"}, {}, false);
    add("changed_close_dont_save", nullptr, {"{change}", "{close}"}, {kDontSave}, false);
    add("changed_close_save", nullptr, {"{change}", "{close}"}, {kSave}, true);
    // Cancel keeps the program: F2 (typed <) still saves, and then a close
    // asks nothing.
    add("changed_close_cancel", nullptr, {"{change}", "{close}", "<", "{close}"}, {kCancel}, true);
    add("saved_then_close", nullptr, {"{change}", "<", "{close}"}, {}, true);
    add("desktop_exit_unchanged", "1", {"{leave}"}, {}, false);
    add("desktop_exit_save", "1", {"{change}", "{leave}"}, {kSave}, true);
    add("desktop_exit_cancel_then_close", "1", {"{change}", "{leave}", "{close}"},
        {kCancel, kDontSave}, false);
  }
  // Set back to what the file holds: nothing to ask.
  cases.push_back({"adjust_changed_back", &kAdjust, nullptr, {"N", "Y", "{close}"}, {}, false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Answers, UnsavedChanges, ::testing::ValuesIn(question_cases()),
                         [](const auto& info) { return info.param.name; });

// F3 (cancel) drops the changes as it always did, and a hand-over inside a
// tutor's folder asks nothing either.
TEST_F(DesktopRun, CancelAndHandOversAskNothing) {
  for (const char* leave : {"=", "?"}) {
    std::vector<std::string> started;
    set_exec_hook([&started](const char* file, const std::vector<std::string>&) {
      started.push_back(file);
      return ENOENT;
    });
    DesktopVariable desktop("tutor");
    auto log = testsupport::open_fake_window({typed("N"), typed(leave)});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_main(kAdjust, args_of(kAdjust, "S")), 1) << leave;
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(started.size(), 1u) << leave;
    EXPECT_TRUE(log->asked.empty()) << leave;
  }
  EXPECT_TRUE(file_unchanged());
}

// Headless, a desktop way out with changes ends as a headless run always
// did: no dialog to ask in, nothing saved.
TEST_F(DesktopRun, HeadlessLeavesWithoutAQuestion) {
  DesktopVariable desktop("1");
  for (const Menu* menu : {&kAdjust, &kHuepad}) {
    const std::string keys = std::string(menu->change) + " " + menu->leave + " <f2>";
    ASSERT_TRUE(platform_open_test(keys.c_str()));
    EXPECT_EQ(run_main(*menu, args_of(*menu, "S")), 0) << menu->name;
    EXPECT_TRUE(file_unchanged()) << menu->name;
  }
}

// A save on the way out that fails: the reason in an error dialog, the
// notice of a failed save on the screen, the program still open; the next
// close asks again.
TEST_F(DesktopRun, FailedSaveOnTheWayOutKeepsTheProgramOpenWithTheReason) {
  for (const Menu* menu : {&kAdjust, &kHuepad}) {
    auto log = testsupport::open_fake_window({typed(menu->change), close_button(), close_button()},
                                             {kSave, 0, kDontSave});
    int status;
    {
      // (Standard error is not captured: the limit holds for its file too.)
      testsupport::FileSizeLimit limit(0);
      status = run_main(*menu, args_of(*menu, "S"));
    }
    EXPECT_EQ(status, 0) << menu->name;
    ASSERT_EQ(log->asked.size(), 3u) << menu->name;
    const DialogQuestion& failure = log->asked[1];
    EXPECT_TRUE(failure.error);
    EXPECT_EQ(failure.buttons, std::vector<std::string>{"OK"});
    EXPECT_NE(failure.text.find("File too large"), std::string::npos) << failure.text;
    EXPECT_TRUE(testpix::text_is(getvisualpage(), 224, 322, "Can't write 'adjust.par'", 0))
        << menu->name;
    EXPECT_TRUE(file_unchanged()) << menu->name;
  }
}

// No adjust.par: on the desktop the reason is shown in a dialog over the
// message; started by the tutor, only the message and its key.
TEST_F(DesktopRun, MissingSettingsFileIsExplainedInADialogOnTheDesktop) {
  std::filesystem::remove(kParamFile);
  for (const char* value : {"1", "tutor", static_cast<const char*>(nullptr)}) {
    DesktopVariable desktop(value);
    auto log = testsupport::open_fake_window({typed("x")}, {0});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_main(kAdjust, args_of(kAdjust, "S")), 1);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(testpix::text_is(0, 140, 60, "Can't open input file 'adjust.par'", 0));
    if (value == nullptr) {
      EXPECT_TRUE(log->asked.empty());
      continue;
    }
    ASSERT_EQ(log->asked.size(), 1u) << value;
    EXPECT_TRUE(log->asked[0].error);
    EXPECT_EQ(log->asked[0].title, kSettingsWindowTitle);
    EXPECT_NE(log->asked[0].text.find("No such file or directory"), std::string::npos)
        << log->asked[0].text;
  }
}

// ---- Options ---------------------------------------------------------------

// Only argument 1 can be an option: a run mode of any other first character,
// and a learner's name that starts with '-', start the program.
TEST(Options, OnlyArgumentOneStartingWithADashIsAnOption) {
  const char kHelp[] = "usage: x MODE NAME\n       x -h\n\nmore\n";
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"adjust"}, {"adjust", "M", "-h"}, {"adjust", "S", "--help", "01"}, {"adjust", "h"}}) {
    EXPECT_EQ(testsupport::call_with_args(
                  [&](int argc, char** argv) {
                    return answer_options(argc, argv, "adjust", kHelp, "title");
                  },
                  args),
              -1)
        << args.size() << " arguments";
  }
}

}  // namespace
