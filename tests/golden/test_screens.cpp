// Whole screens against the pictures kept in the repository.
//
// Each key script in tests/golden/ drives one of the real programs,
// headless, through the screens that matter; its shot: tokens name the
// pictures by their path in the repository (tests/golden/*.png, and the
// README's pictures in docs/). The test runs every script in a fresh folder
// and compares each snapshot with the kept picture, pixel by pixel. On a
// mismatch it writes what the program drew as NAME-ACTUAL.png, and the
// differing pixels as NAME-DIFF.png, under the build tree, and names the
// first differing pixel.
//
// When a change of the pictures is meant (a new font, a new screen),
// `make golden` runs this same program with KEYMARCH_ACCEPT_GOLDEN=1, which
// writes the snapshots over the kept pictures instead of failing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adjpar/presets.h"
#include "platform/graphics/snapshot.h"
#include "platform/keys/keyscript.h"
#include "record/record.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/pages.h"

namespace {

namespace fs = std::filesystem;
using testpix::PageImage;

const fs::path kSourceDir = KEYMARCH_SOURCE_DIR;
const fs::path kScriptDir = kSourceDir / "tests" / "golden";
const fs::path kOutputDir = KEYMARCH_GOLDEN_OUTPUT_DIR;

// What the program finds as adjust.par in its folder.
enum class SettingsFile {
  defaults,  // a file of the default values
  missing,   // none at all
  device,    // a link to /dev/null: reads as empty, and no save may replace it
};

struct GoldenRun {
  const char* script;   // in tests/golden/
  const char* program;  // started from the run's folder, where both programs are
  SettingsFile file;
  const char* colours = nullptr;  // a colour set of `adjpar preset` for the file
};

void PrintTo(const GoldenRun& run, std::ostream* out) {
  *out << run.script;
}

const GoldenRun kRuns[] = {
    {"adjust.keys", "adjust.exe", SettingsFile::defaults},
    {"huepad.keys", "huepad.exe", SettingsFile::defaults},
    {"docs.keys", "adjust.exe", SettingsFile::defaults},
    {"no-file.keys", "adjust.exe", SettingsFile::missing},
    {"no-file.keys", "huepad.exe", SettingsFile::missing},
    {"adjust-save-failed.keys", "adjust.exe", SettingsFile::device},
    {"huepad-save-failed.keys", "huepad.exe", SettingsFile::device},
    {"docs-default.keys", "huepad.exe", SettingsFile::defaults, "default"},
    {"docs-high-contrast.keys", "huepad.exe", SettingsFile::defaults, "high-contrast"},
    {"docs-colour-safe.keys", "huepad.exe", SettingsFile::defaults, "colour-safe"},
};

bool accepting() {
  const char* accept = std::getenv("KEYMARCH_ACCEPT_GOLDEN");
  return accept != nullptr && *accept != '\0' && std::string(accept) != "0";
}

// The snapshot paths a script names, in order, or a failure.
::testing::AssertionResult shots_of(const fs::path& script, std::vector<std::string>* shots) {
  KeyScript tokens;
  ScriptError error;
  if (!parse_key_script(testsupport::read_text(script), &tokens, &error))
    return ::testing::AssertionFailure() << describe_script_error(script.string(), error);
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens.kind(i) == ScriptToken::Kind::kShot) shots->emplace_back(tokens.shot_path(i));
  if (shots->empty()) return ::testing::AssertionFailure() << script << " takes no snapshot";
  return ::testing::AssertionSuccess();
}

// Runs `program` in `dir` headless with the key script and the run mode S
// arguments; standard error goes to dir/stderr.txt. Returns the exit status,
// or -1 when the program did not exit by itself.
int run_program(const fs::path& dir, const std::string& program, const fs::path& script) {
  const std::string keys = "KEYMARCH_KEYS=" + script.string();
  std::vector<std::string> environment = {"KEYMARCH_VIDEO=headless", keys};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    if (entry.rfind("KEYMARCH_", 0) != 0) environment.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string path = "./" + program;
  const std::string errors = (dir / "stderr.txt").string();

  const pid_t pid = fork();
  if (pid == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int error_output = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(dir.c_str()) != 0 || input < 0 || error_output < 0) _exit(126);
    dup2(input, 0);
    dup2(error_output, 2);
    execle(path.c_str(), " ", "S", "learner", "01", "02", "03", "04", nullptr, envp.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// The first differing pixel, how many differ and the box around them.
struct Difference {
  int count = 0;
  int first_x = -1, first_y = -1;
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
};

Difference compare(const PageImage& got, const PageImage& want) {
  Difference d;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      if (testpix::at(got, x, y) == testpix::at(want, x, y)) continue;
      if (d.count++ == 0) d.first_x = x, d.first_y = y;
      d.left = std::min(d.left, x), d.right = std::max(d.right, x);
      d.top = std::min(d.top, y), d.bottom = std::max(d.bottom, y);
    }
  return d;
}

// NAME-ACTUAL.png and NAME-DIFF.png of a kept picture, under the build tree.
fs::path output_path(const std::string& shot, const char* suffix) {
  fs::path path = kOutputDir / shot;
  path.replace_filename(path.stem().string() + suffix + path.extension().string());
  return path;
}

void remove_outputs(const std::string& shot) {
  std::error_code ignored;
  fs::remove(output_path(shot, "-ACTUAL"), ignored);
  fs::remove(output_path(shot, "-DIFF"), ignored);
}

// Writes the picture drawn and, when there is a kept one, a picture of the
// differing pixels (white on black); returns lines naming them.
std::string write_outputs(const std::string& shot, const fs::path& drawn, const PageImage& got,
                          const PageImage& want) {
  const fs::path actual = output_path(shot, "-ACTUAL");
  const fs::path diff = output_path(shot, "-DIFF");
  std::error_code error;
  fs::create_directories(actual.parent_path(), error);
  fs::copy_file(drawn, actual, fs::copy_options::overwrite_existing, error);
  if (error) return "cannot write " + actual.string() + ": " + error.message();
  if (want.empty()) return "drawn: " + actual.string();
  PageImage marks(got.size(), 0);
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) marks[i] = 15;
  std::string reason;
  if (!write_png_snapshot(diff.c_str(), marks.data(), &reason))
    return "cannot write " + diff.string() + ": " + reason;
  return "drawn: " + actual.string() + "\ndiffering pixels: " + diff.string();
}

const char kHowToAccept[] =
    "If the change is meant, look at the pictures, then accept them with `make golden`.";

// Compares one snapshot with its kept picture, or accepts it.
::testing::AssertionResult check_shot(const fs::path& dir, const std::string& shot) {
  const fs::path drawn = dir / shot;
  const fs::path kept = kSourceDir / shot;
  const PageImage got = testpix::read_snapshot(drawn.string());
  if (got.empty()) return ::testing::AssertionFailure() << "the program wrote no snapshot " << shot;
  const PageImage want = testpix::read_snapshot(kept.string());

  if (accepting()) {
    if (!want.empty() && want == got) return ::testing::AssertionSuccess();
    std::error_code error;
    fs::copy_file(drawn, kept, fs::copy_options::overwrite_existing, error);
    if (error)
      return ::testing::AssertionFailure() << "cannot write " << kept << ": " << error.message();
    std::printf("accepted %s\n", shot.c_str());
    remove_outputs(shot);
    return ::testing::AssertionSuccess();
  }

  if (want.empty()) {
    return ::testing::AssertionFailure()
           << shot << ": no kept picture (or not a 640 x 350 snapshot)\n"
           << write_outputs(shot, drawn, got, want) << "\n"
           << kHowToAccept;
  }
  const Difference d = compare(got, want);
  if (d.count == 0) {
    remove_outputs(shot);
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << shot << ": pixel (" << d.first_x << ", " << d.first_y << ") is colour "
         << testpix::at(got, d.first_x, d.first_y) << ", expected "
         << testpix::at(want, d.first_x, d.first_y) << "; " << d.count
         << " pixels differ, all within (" << d.left << ", " << d.top << ")-(" << d.right << ", "
         << d.bottom << ")\n"
         << write_outputs(shot, drawn, got, want) << "\n"
         << kHowToAccept;
}

class Golden : public ::testing::TestWithParam<GoldenRun> {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.make("keymarch-golden")); }
  testsupport::TempFolder folder_;
};

TEST_P(Golden, ScreensMatchTheKeptPictures) {
  const char* bin_dir = std::getenv("KEYMARCH_BIN_DIR");
  ASSERT_NE(bin_dir, nullptr) << "KEYMARCH_BIN_DIR names the folder of the built programs";
  const GoldenRun& run = GetParam();
  const fs::path script = kScriptDir / run.script;
  std::vector<std::string> shots;
  ASSERT_TRUE(shots_of(script, &shots));

  const fs::path dir = folder_.path();
  const fs::path programs = fs::absolute(bin_dir);
  fs::create_symlink(programs / "adjust", dir / "adjust.exe");
  fs::create_symlink(programs / "huepad", dir / "huepad.exe");
  if (run.file == SettingsFile::defaults) {
    adjust_rec rec = default_record();
    if (run.colours != nullptr) {
      const ColourPreset* preset = find_colour_preset(run.colours);
      ASSERT_NE(preset, nullptr) << run.colours;
      apply_colour_preset(*preset, &rec);
    }
    testsupport::write_file(dir / kParamFile, encode_record(rec));
  }
  if (run.file == SettingsFile::device) fs::create_symlink("/dev/null", dir / kParamFile);
  for (const std::string& shot : shots) fs::create_directories((dir / shot).parent_path());

  const int status = run_program(dir, run.program, script);
  const int expected_status = run.file == SettingsFile::missing ? 1 : 0;
  EXPECT_EQ(status, expected_status) << run.program << " with " << run.script << "; its errors:\n"
                                     << testsupport::read_text(dir / "stderr.txt");
  for (const std::string& shot : shots) EXPECT_TRUE(check_shot(dir, shot));
}

INSTANTIATE_TEST_SUITE_P(Screens, Golden, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<GoldenRun>& info) {
                           std::string name =
                               std::string(info.param.program) + "_" + info.param.script;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

std::set<std::string> all_shots() {
  std::set<std::string> shots;
  for (const GoldenRun& run : kRuns) {
    std::vector<std::string> of_run;
    EXPECT_TRUE(shots_of(kScriptDir / run.script, &of_run));
    shots.insert(of_run.begin(), of_run.end());
  }
  return shots;
}

// A picture no script makes any more would never be checked again.
TEST(GoldenPictures, EveryKeptPictureIsMadeByAScript) {
  const std::set<std::string> shots = all_shots();
  for (const auto& entry : fs::directory_iterator(kScriptDir)) {
    if (entry.path().extension() != ".png") continue;
    const std::string shot = "tests/golden/" + entry.path().filename().string();
    if (shots.count(shot) != 0) continue;
    if (accepting()) {
      fs::remove(entry.path());
      std::printf("removed %s: no script makes it\n", shot.c_str());
    } else {
      ADD_FAILURE() << shot << " is made by no script in tests/golden/; `make golden` removes it";
    }
  }
}

// Two script steps that end on the same picture pin one screen twice and
// some other screen not at all, and a kept picture replaced by another one
// could pass unnoticed. (The README's pictures repeat some of these.)
// While accepting, the kept pictures are about to be replaced, so this is
// judged on the next run (make golden runs the check once more).
TEST(GoldenPictures, NoTwoPicturesAreAlike) {
  if (accepting()) GTEST_SKIP() << "judged after the new pictures are accepted";
  std::vector<std::pair<std::string, PageImage>> pictures;
  for (const std::string& shot : all_shots()) {
    if (shot.rfind("tests/golden/", 0) != 0) continue;
    PageImage picture = testpix::read_snapshot((kSourceDir / shot).string());
    if (!picture.empty()) pictures.emplace_back(shot, std::move(picture));
  }
  for (std::size_t a = 0; a < pictures.size(); ++a)
    for (std::size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_NE(pictures[a].second, pictures[b].second)
          << pictures[a].first << " and " << pictures[b].first << " show the same screen";
}

}  // namespace
