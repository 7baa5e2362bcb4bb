// --help and --version of the three programs, as their only argument: the
// text on standard output and status 0, with nothing a real start needs.
// Each run has no display, a KEYMARCH_VIDEO and a key script that would stop
// a start with status 2, no adjust.par, a current folder that no longer
// exists (so no file can be made there, not even by root) and a home whose
// state folder must stay empty (no window-state file).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/folder.h"

namespace {

struct Finished {
  int status = -1;
  std::string out, err;
};

// Runs program with the arguments in a folder that is removed before the
// program starts, with only the environment given.
Finished run_without_a_start(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment,
                             const std::filesystem::path& scratch) {
  const std::filesystem::path gone = scratch / "gone";
  std::filesystem::create_directory(gone);
  const std::string out_path = (scratch / "out").string(), err_path = (scratch / "err").string();
  Finished run;
  pid_t child = fork();
  if (child == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.out = testsupport::read_text(out_path);
  run.err = testsupport::read_text(err_path);
  return run;
}

struct Case {
  const char* program;
  const char* argument;
};

// Else gtest prints the case byte by byte.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.program << " " << c.argument;
}

// --help begins with the usage; --version is one line, of the project's
// version for every program.
bool is_version(const Case& c) {
  return std::string(c.argument) == "--version";
}
std::string expected_start(const Case& c) {
  if (is_version(c))
    return std::string(c.program) + " (Keymarch adjustment tools) " + KEYMARCH_VERSION + "\n";
  return std::string("usage: ") + c.program + " ";
}

// A run of a built program with the arguments, in the setting above; the
// home's emptiness is checked after it.
class WithoutAStart {
 public:
  Finished run(const char* program, const std::vector<std::string>& arguments) {
    const char* bin_dir = std::getenv("KEYMARCH_BIN_DIR");
    EXPECT_NE(bin_dir, nullptr);
    EXPECT_TRUE(folder_.make("help_and_version"));
    home_ = folder_.path() / "home";
    std::filesystem::create_directory(home_);
    const std::vector<std::string> environment = {
        "HOME=" + home_.string(),
        "XDG_STATE_HOME=" + (home_ / "state").string(),
        "KEYMARCH_VIDEO=no-such-display",
        "KEYMARCH_KEYS=" + (folder_.path() / "no-such-script").string(),
        "PATH=/usr/bin:/bin",
    };
    return run_without_a_start(std::string(bin_dir != nullptr ? bin_dir : "") + "/" + program,
                               arguments, environment, folder_.path());
  }
  bool home_is_empty() const { return std::filesystem::is_empty(home_); }

 private:
  testsupport::TempFolder folder_;
  std::filesystem::path home_;
};

class HelpAndVersion : public ::testing::TestWithParam<Case> {};

TEST_P(HelpAndVersion, PrintWithoutADisplayASettingsFileOrAWritableFolder) {
  const Case& c = GetParam();
  WithoutAStart start;
  const Finished run = start.run(c.program, {c.argument});

  EXPECT_EQ(run.status, 0) << run.err;
  if (is_version(c)) {
    EXPECT_EQ(run.out, expected_start(c));
  } else {
    EXPECT_EQ(run.out.rfind(expected_start(c), 0), 0u) << run.out;
  }
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(start.home_is_empty()) << "something was written under HOME";
}

INSTANTIATE_TEST_SUITE_P(Programs, HelpAndVersion,
                         ::testing::Values(Case{"adjust", "--help"}, Case{"huepad", "--help"},
                                           Case{"adjpar", "--help"}, Case{"adjust", "-h"},
                                           Case{"huepad", "-h"}, Case{"adjpar", "-h"},
                                           Case{"adjust", "--version"}, Case{"huepad", "--version"},
                                           Case{"adjpar", "--version"}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           const std::string argument = info.param.argument;
                           return std::string(info.param.program) + (is_version(info.param)
                                                                         ? "Version"
                                                                     : argument == "-h" ? "H"
                                                                                        : "Help");
                         });

// -h prints exactly what --help prints.
TEST(Help, ShortOptionPrintsTheSameHelp) {
  for (const char* program : {"adjust", "huepad", "adjpar"}) {
    WithoutAStart long_run, short_run;
    EXPECT_EQ(short_run.run(program, {"-h"}).out, long_run.run(program, {"--help"}).out) << program;
  }
}

// Argument 1 starting with '-' that is no option of the menus: one line
// naming it and the usage on standard error, status 2, and no start (the
// environment's bad display and key script would give other lines).
struct UsageCase {
  const char* program;
  std::vector<std::string> arguments;
  const char* first_line;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
  *out << c.program;
  for (const std::string& argument : c.arguments) *out << " " << argument;
}

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, NameTheMistakeAndShowTheUsage) {
  const UsageCase& c = GetParam();
  WithoutAStart start;
  const Finished run = start.run(c.program, c.arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  const std::string usage = std::string("usage: ") + c.program + " MODE NAME";
  EXPECT_EQ(run.err.rfind(std::string(c.program) + ": " + c.first_line + "\n" + usage, 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find(std::string(c.program) + " -h | --help | --version\n"), std::string::npos)
      << run.err;
  EXPECT_TRUE(start.home_is_empty());
}

INSTANTIATE_TEST_SUITE_P(
    Menus, UsageErrors,
    ::testing::Values(UsageCase{"adjust", {"-x"}, "unknown option '-x'"},
                      UsageCase{"huepad", {"--helpme", "anna"}, "unknown option '--helpme'"},
                      UsageCase{"adjust", {"-"}, "unknown option '-'"},
                      UsageCase{"huepad", {"--version", "x"}, "--version takes nothing after it"},
                      UsageCase{"adjust", {"--error-dialog"}, "--error-dialog takes one text"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) {
      return std::string(info.param.program) + "_" + std::to_string(info.index);
    });

}  // namespace
