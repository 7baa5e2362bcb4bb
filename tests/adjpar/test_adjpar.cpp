#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adjpar/adjpar.h"
#include "adjpar/presets.h"
#include "record/fields.h"
#include "record/record.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/record.h"
#include "tests/support/user.h"

namespace {

using testsupport::Bytes;
using testsupport::read_file;
using testsupport::write_file;
using Strings = std::vector<std::string>;

Bytes default_record_bytes() {
  return testsupport::default_record_file();
}

// Record bytes with some flags and colours changed.
struct Change {
  bool colour;
  int index;
  int value;
};
Bytes record_with(std::initializer_list<Change> changes) {
  adjust_rec rec = record_from_bytes(default_record_bytes().data());
  for (const Change& c : changes)
    set_field_value(&rec, kRecordFields[c.colour ? colour_field(c.index) : flag_field(c.index)],
                    c.value);
  return record_bytes(rec);
}

// As the programs store record bytes: 0x0D before every 0x0A.
Bytes stored(const Bytes& record) {
  return encode_record(record_from_bytes(record.data()));
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes first(std::size_t count) {
  Bytes b = default_record_bytes();
  b.resize(count);
  return b;
}

Strings lines_of(const std::string& text) {
  Strings lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line with runs of blanks made single and the ends trimmed, so the
// checks do not depend on column widths.
std::string squeezed(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Each test works in a folder of its own, also its current folder, so that
// the default file name lands there.
class AdjparTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.enter("adjpar_test"));
    dir_ = folder_.path();
    // The default settings a new file gets come from the test's own
    // folders, never from the machine's.
    setenv("XDG_CONFIG_HOME", (dir_ / "user-config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir_ / "system-config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CONFIG_DIRS");
    folder_.remove();
  }

  int run(const Strings& args) {
    out_.clear();
    err_.clear();
    return adjpar_run(args, &out_, &err_);
  }

  testsupport::TempFolder folder_;
  std::filesystem::path dir_;
  std::string out_, err_;
};

struct CheckCase {
  const char* what;
  Bytes file;
  Strings findings;  // check's lines after "adjust.par: "
};

TEST_F(AdjparTest, CheckReportsWhatIsOffAndSucceedsOnlyWhenNothingIs) {
  const std::string ignored = "; the programs ignore them and the next save drops them";
  const std::string defaults = "; the programs use default values for the rest";
  const CheckCase cases[] = {
      {"default record", stored(default_record_bytes()), {}},
      {"colour 10 stored as 0D 0A", stored(record_with({{true, 1, 10}})), {}},
      {"colour 10 stored as a bare 0A", record_with({{true, 1, 10}}), {}},
      {"colour 13 (a lone 0D)", stored(record_with({{true, 18, 13}})), {}},
      {"odd bytes in the fields no menu edits",
       stored(record_with({{false, 0, 'x'},
                           {false, 4, 0xFF},
                           {false, 8, 'y'},
                           {false, 12, 'Y'},
                           {false, 13, 1},
                           {true, 0, 999},
                           {true, 13, -5},
                           {true, 19, 300}})),
       {}},
      {"empty file", {}, {"short file: it yields 0 of the record's 54 bytes" + defaults}},
      {"short file", first(30), {"short file: it yields 30 of the record's 54 bytes" + defaults}},
      {"0x1A ends the data early",
       first(20) + Bytes{0x1A} + Bytes(40, 'Y'),
       {"short file: it yields 20 of the record's 54 bytes (a byte 0x1A at offset 20 ends the "
        "data)" +
        defaults}},
      {"a short file's missing fields are not checked again",
       Bytes{0, 'Y', 'q'},
       {"short file: it yields 3 of the record's 54 bytes" + defaults,
        "offset 2, Keyboard: Blinking for keys: byte 0x71 is neither Y nor N (the programs show "
        "No)"}},
      {"bytes past the record",
       stored(default_record_bytes()) + Bytes{'a', 'b', 'c'},
       {"3 bytes past the record, from offset 54" + ignored}},
      {"a DOS end-of-file mark after the record", stored(default_record_bytes()) + Bytes{0x1A}, {}},
      {"bytes after the end-of-file mark",
       stored(default_record_bytes()) + Bytes{0x1A, 'x', 'y'},
       {"2 bytes after the end-of-file byte 0x1A at offset 54; the programs never read them and "
        "the next save drops them"}},
      {"bytes past the record up to an end-of-file mark",
       stored(default_record_bytes()) + Bytes{'a', 'b', 'c', 0x1A},
       {"3 bytes past the record, from offset 54" + ignored}},
      {"a record followed by a lot of data",
       stored(default_record_bytes()) + Bytes(3 << 20, 'z'),
       {"3145728 bytes past the record, from offset 54" + ignored}},
      {"past a record whose last byte is stored as 0D 0A",
       stored(record_with({{true, 19, 0x0A00}})) + Bytes{'a', 'b'},
       {"2 bytes past the record, from offset 55" + ignored}},
      {"flags other than Y and N on option rows",
       stored(record_with({{false, 2, 0}, {false, 9, 'y'}, {false, 11, 'n'}})),
       {"offset 2, Keyboard: Blinking for keys: byte 0x00 is neither Y nor N (the programs show "
        "No)",
        "offset 9, Sound/Tone: After each pressing: byte 0x79 is neither Y nor N (the programs "
        "show No)",
        "offset 11, Sound/Tone: If time is over: byte 0x6E is neither Y nor N (the programs show "
        "No)"}},
      {"colours outside 0 to 15 on colour rows",
       stored(record_with({{true, 1, -1}, {true, 12, 16}, {true, 18, 0x0A0A}})),
       {"offset 16, KEYBOARD: Left hand/Little finger: -1 is not a colour 0 to 15",
        "offset 38, KEYBOARD: Key Symbol: 16 is not a colour 0 to 15",
        "offset 50, Background: 2570 is not a colour 0 to 15"}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("adjust.par", c.file);
    int status = run({"check"});
    if (c.findings.empty()) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(out_, "adjust.par: no problems found\n");
    } else {
      EXPECT_EQ(status, 1);
      Strings expected;
      for (const std::string& finding : c.findings) expected.push_back("adjust.par: " + finding);
      EXPECT_EQ(lines_of(out_), expected);
    }
    EXPECT_EQ(err_, "");
  }
}

// A file of 64 GiB, nearly all of it a hole, would take hours to read to
// its end; the commands that read a file report on it from its size and a
// prefix, so these complete, and say what is past the record by the size.
TEST_F(AdjparTest, AHugeSparseFileIsReportedFromItsSizeAndAPrefix) {
  const off_t size = off_t{64} << 30;
  const std::string past = std::to_string(size - 54);
  struct {
    const char* what;
    Bytes start;
    std::string finding;  // check's line after "adjust.par: "
  } cases[] = {
      {"a record, then a hole", stored(default_record_bytes()),
       past + " bytes past the record, from offset 54; the programs ignore them and the next save "
              "drops them"},
      {"a record and 0x1A, then a hole", stored(default_record_bytes()) + Bytes{0x1A},
       std::to_string(size - 55) +
           " bytes after the end-of-file byte 0x1A at offset 54; the programs never read them "
           "and the next save drops them"},
      {"a record, a megabyte of data, then a hole",
       stored(default_record_bytes()) + Bytes(3 << 19, 'z'),
       past + " bytes past the record, from offset 54; the programs ignore them and the next save "
              "drops them"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("adjust.par", c.start);
    ASSERT_EQ(truncate("adjust.par", size), 0) << std::strerror(errno);

    EXPECT_EQ(run({"check"}), 1);
    EXPECT_EQ(lines_of(out_), Strings{"adjust.par: " + c.finding});
    EXPECT_EQ(err_, "");
    EXPECT_EQ(run({"show"}), 0);
    EXPECT_EQ(lines_of(out_).at(0),
              "adjust.par: " + std::to_string(size) + " bytes on disk, 54 of the record's 54");
    EXPECT_EQ(run({"colours"}), 0);
    EXPECT_EQ(out_.rfind("adjust.par: nothing hard to see", 0), 0u) << out_;
  }
}

TEST_F(AdjparTest, FileProblemsAndUsageErrorsGetAMessageAndTheirStatus) {
  std::filesystem::create_directory(dir_ / "folder");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  write_file("other.par", stored(default_record_bytes()));
  struct {
    Strings args;
    int status;
    std::string message;  // the start of the first line on standard error
  } cases[] = {
      {{"check"},
       1,
       "adjpar: can't open 'adjust.par': No such file or directory (adjpar new makes one)"},
      {{"show", "missing.par"},
       1,
       "adjpar: can't open 'missing.par': No such file or directory (adjpar new makes one)"},
      {{"check", "folder"}, 1, "adjpar: can't read 'folder': it is a folder, not a regular file"},
      {{"show", "pipe"}, 1, "adjpar: can't read 'pipe': it is a pipe (FIFO), not a regular file"},
      {{"check", "bad\x1B[2J.par"}, 1, "adjpar: can't open 'bad\\x1B[2J.par': No such file"},
      {{"new", "no/such/folder/adjust.par"},
       1,
       "adjpar: can't create 'no/such/folder/adjust.par': No such file or directory"},
      {{}, 2, "adjpar: no command"},
      {{"frobnicate"}, 2, "adjpar: unknown command 'frobnicate'"},
      {{"show", "a.par", "b.par"}, 2, "adjpar: more than one file"},
      {{"check", "--force"}, 2, "adjpar: unknown option '--force'"},
      {{"new", "-x"}, 2, "adjpar: unknown option '-x'"},
      {{"show", ""}, 2, "adjpar: empty file name"},
      {{"colours", "missing.par"},
       1,
       "adjpar: can't open 'missing.par': No such file or directory (adjpar new makes one)"},
      {{"colours", "a.par", "b.par"}, 2, "adjpar: more than one file"},
      {{"preset", "colour-safe"}, 1, "adjpar: can't open '" + (dir_ / "adjust.par").string()},
      {{"preset", "sepia"}, 2, "adjpar: no colour set 'sepia'"},
      {{"preset", "--all"}, 2, "adjpar: unknown option '--all'"},
      {{"preset", "default", "a.par", "b.par"}, 2, "adjpar: more than one file"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " '" + arg + "'";
    SCOPED_TRACE("adjpar" + line);
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_.rfind(c.message, 0), 0u) << err_;
    if (c.status == 2) {
      EXPECT_NE(err_.find("\nusage: adjpar new [--force] [FILE]"), std::string::npos);
    }
  }
  EXPECT_FALSE(std::filesystem::exists("adjust.par"));  // preset makes no file
  EXPECT_EQ(run({"check", "other.par"}), 0);
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(out_.rfind("usage: adjpar", 0), 0u);
}

// A file name reaches the terminal only with its control bytes escaped,
// in what a command reports as in its errors.
TEST_F(AdjparTest, EveryCommandShowsTheFileNameWithControlBytesEscaped) {
  const std::string name = "odd\x1B[2J.par", shown = "odd\\x1B[2J.par";
  const Strings commands[] = {
      {"new", name},
      {"show", name},
      {"check", name},
      {"set", name, "Sand=1"},
      {"preset", "default", name},
      {"colours", name},
  };
  for (const Strings& command : commands) {
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(run(command), 0) << err_;
    EXPECT_EQ(out_.find('\x1B'), std::string::npos) << out_;
    EXPECT_NE(out_.find(shown), std::string::npos) << out_;
  }
}

TEST_F(AdjparTest, NewWritesTheDefaultsAndReplacesAFileOnlyWithForce) {
  EXPECT_EQ(run({"new"}), 0) << err_;
  EXPECT_EQ(read_file("adjust.par"), stored(default_record_bytes()));
  EXPECT_EQ(out_, "wrote adjust.par with the default settings\n");

  Bytes mine = stored(record_with({{true, 1, 10}, {false, 2, 'Y'}}));
  write_file("adjust.par", mine);
  EXPECT_EQ(run({"new"}), 1);
  EXPECT_EQ(err_,
            "adjpar: 'adjust.par' already exists; 'adjpar new --force adjust.par' replaces it\n");
  EXPECT_EQ(read_file("adjust.par"), mine);

  EXPECT_EQ(run({"new", "--force"}), 0) << err_;
  EXPECT_EQ(read_file("adjust.par"), stored(default_record_bytes()));

  // A file named on the command line, --force on either side of it.
  write_file("other.par", mine);
  EXPECT_EQ(run({"new", "other.par"}), 1);
  EXPECT_EQ(read_file("other.par"), mine);
  EXPECT_EQ(run({"new", "other.par", "--force"}), 0) << err_;
  EXPECT_EQ(read_file("other.par"), stored(default_record_bytes()));
  EXPECT_EQ(run({"new", "fresh.par"}), 0) << err_;
  EXPECT_EQ(read_file("fresh.par"), stored(default_record_bytes()));
}

// `new` names --force only where --force then works; where something at
// the name cannot be replaced, both say why and change nothing.
TEST_F(AdjparTest, NewNamesForceOnlyWhereItWorks) {
  std::filesystem::create_directory("folder");
  ASSERT_EQ(mkfifo("pipe", 0644), 0);
  write_file("locked.par", stored(default_record_bytes()));
  chmod("locked.par", 0444);
  chmod(dir_.c_str(), 0777);
  struct {
    const char* name;
    const char* without_force;  // the end of new's message
    bool force_works;
  } cases[] = {
      {"folder",
       "already exists, and --force would not replace it: it is a folder, not a regular "
       "file",
       false},
      {"pipe",
       "already exists, and --force would not replace it: it is a pipe (FIFO), not a "
       "regular file",
       false},
      {"locked.par", "already exists, and --force would not replace it: Permission denied", false},
      {"other.par", "already exists; 'adjpar new --force other.par' replaces it", true},
  };
  write_file("other.par", stored(record_with({{false, 2, 'Y'}})));
  chmod("other.par", 0666);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // As an ordinary user, for whom permissions count.
    const std::string result = testsupport::as_user([&] {
      std::string out, err;
      const int plain = adjpar_run({"new", c.name}, &out, &err);
      std::string err_forced;
      const int forced = adjpar_run({"new", "--force", c.name}, &out, &err_forced);
      return std::to_string(plain) + " " + std::to_string(forced) + "|" + err + "|" + err_forced;
    });
    const std::string expected_start = "1 " + std::string(c.force_works ? "0" : "1") +
                                       "|adjpar: '" + c.name + "' " + c.without_force + "\n|";
    EXPECT_EQ(result.substr(0, expected_start.size()), expected_start) << result;
  }
  EXPECT_TRUE(std::filesystem::is_directory("folder"));
  EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
  EXPECT_EQ(read_file("locked.par"), stored(default_record_bytes()));
  EXPECT_EQ(read_file("other.par"), stored(default_record_bytes()));
}

// Under a file-size limit, with SIGXFSZ at its default, new fails with its
// message and leaves no file at all.
TEST_F(AdjparTest, NewUnderASizeLimitFailsAndLeavesNothing) {
  chmod(dir_.c_str(), 0777);
  testsupport::UserOptions limited;
  limited.file_size_limit = 10;
  const std::string result = testsupport::as_user(
      [] {
        std::string out, err;
        return std::to_string(adjpar_run({"new"}, &out, &err)) + " " + err;
      },
      limited);
  EXPECT_EQ(result.rfind("1 adjpar: can't write '", 0), 0u) << result;
  EXPECT_NE(result.find("File too large"), std::string::npos) << result;
  EXPECT_EQ(testsupport::listing(dir_), Strings{});
}

// The real tool: output that cannot be written is an error (status 1 and a
// line on standard error), not a quiet success nor death by a signal.
TEST_F(AdjparTest, OutputThatCannotBeWrittenIsAnError) {
  const char* bin = std::getenv("KEYMARCH_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  write_file("adjust.par", stored(default_record_bytes()));
  const std::string adjpar = "'" + std::string(bin) + "/adjpar'";
  struct Case {
    const char* name;
    std::string command;
    const char* reason;
  };
  const Case cases[] = {
      {"a full device", adjpar + " show >/dev/full 2>err.txt", "No space left on device"},
      // A limit of one block (512 or 1024 bytes): less than show prints,
      // more than the error line needs.
      {"a file-size limit, SIGXFSZ at its default",
       "trap - XFSZ; ulimit -f 1; " + adjpar + " show >out.txt 2>err.txt", "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = std::system(c.command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(testsupport::read_text("err.txt"),
              std::string("adjpar: can't write the output: ") + c.reason + "\n");
  }
}

TEST_F(AdjparTest, ShowListsEveryFieldByItsMenuTextWithItsValue) {
  write_file("adjust.par", stored(record_with({{false, 2, 0},
                                               {false, 6, 'N'},
                                               {false, 12, 'Y'},
                                               {true, 4, 10},
                                               {true, 15, 13},
                                               {true, 19, 300}})));
  ASSERT_EQ(run({"show"}), 0) << err_;
  Strings lines = lines_of(out_);
  for (std::string& line : lines) line = squeezed(line);
  const char* const expected[] = {
      "adjust.par: 55 bytes on disk, 54 of the record's 54",
      "Settings Menu options",
      "0 flag_adj[0] unused (header \"Keyboard:\") 0x00",
      "1 flag_adj[1] Keyboard: Display keystroke Yes",
      "2 flag_adj[2] Keyboard: Blinking for keys No (byte 0x00)",
      "6 flag_adj[6] Hands: Use color for fingers No",
      "7 flag_adj[7] Display clock Yes",
      "12 flag_adj[12] unused 0x59 'Y'",
      "Paintbrush Menu colours",
      "14 clr[0] unused (header \"KEYBOARD:\") 0 black (code 8)",
      "16 clr[1] KEYBOARD: Left hand/Little finger 5 magenta (code A)",
      "22 clr[4] KEYBOARD: left hand/Index finger 10 light green (code 5)",
      "40 clr[13] unused (header \"CLOCK:\") 0 black (code 8)",
      "44 clr[15] CLOCK: Glass 13 light magenta (code 2)",
      "50 clr[18] Background 3 cyan (code C)",
      "52 clr[19] unused 300 (not a colour 0 to 15)",
  };
  for (const char* line : expected)
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "no line: " << line;
  // Every one of the 34 fields once, after the three heading lines.
  EXPECT_EQ(lines.size(), 3u + 34u);
}

TEST_F(AdjparTest, ShowMarksTheFieldsAShortFileLacks) {
  write_file("adjust.par", first(15));  // the flags and half of clr[0]
  ASSERT_EQ(run({"show"}), 0) << err_;
  Strings lines = lines_of(out_);
  for (std::string& line : lines) line = squeezed(line);
  EXPECT_EQ(lines[0], "adjust.par: 15 bytes on disk, 15 of the record's 54");
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("13 flag_adj[13] unused 0x00"));
  EXPECT_TRUE(
      has("14 clr[0] unused (header \"KEYBOARD:\") 0 black (code 8) (not in the file: default)"));
  EXPECT_TRUE(has("50 clr[18] Background 3 cyan (code C) (not in the file: default)"));
}

struct SetCase {
  const char* what;
  Strings args;                 // after "set"
  std::vector<Change> changes;  // what a good case sets; none for a bad one
  std::string message;          // a bad case's line on standard error
};

// Every case starts from the same file, with odd bytes a set must keep: a
// flag that is neither Y nor N, bytes in unused fields, a colour stored with
// 0D 0A. A good case leaves that record with its changes; a bad one gives
// one line, status 2, and leaves the file byte for byte.
TEST_F(AdjparTest, SetChangesOnlyTheFieldsNamedAndNothingWhenOneIsBad) {
  const std::vector<Change> base = {
      {false, 2, 0}, {false, 12, 'x'}, {true, 1, 10}, {true, 19, 300}};
  auto file_with = [&](const std::vector<Change>& changes) {
    adjust_rec rec = record_from_bytes(default_record_bytes().data());
    for (const std::vector<Change>* list : {&base, &changes})
      for (const Change& c : *list)
        set_field_value(&rec, kRecordFields[c.colour ? colour_field(c.index) : flag_field(c.index)],
                        c.value);
    return encode_record(rec);
  };
  const std::string see = " (adjpar show lists the fields and offsets)";
  const std::string colour_forms =
      ": a colour is a number 0 to 15, a name as adjpar show prints it, or code:X";
  const SetCase cases[] = {
      // Options by menu text, heading or not, in any case and spacing, or
      // by offset; Yes, No, Y and N in any case.
      {"option by its full menu text", {"Keyboard: Display keystroke=No"}, {{false, 1, 'N'}}, ""},
      {"option by its words alone", {"  display   CLOCK =n"}, {{false, 7, 'N'}}, ""},
      {"option by offset", {"2=YES"}, {{false, 2, 'Y'}}, ""},
      {"a field no menu edits, by offset", {"13=y"}, {{false, 13, 'Y'}}, ""},
      // Colours by number, name, and the Paintbrush Menu's codes, which are
      // not the numbers (code 3 is light red, cyan is code C).
      {"colour by number", {"Sand=3"}, {{true, 14, 3}}, ""},
      {"colour by name", {"CLOCK: Glass=Light  Magenta"}, {{true, 15, 13}}, ""},
      {"colour by code", {"Base and Top=code:3"}, {{true, 16, 12}}, ""},
      {"colour by a lower-case code", {"hands=code:c"}, {{true, 17, 3}}, ""},
      {"a code with blanks around it", {"Sand = Code: C "}, {{true, 14, 3}}, ""},
      {"colour 10, stored as 0D 0A, by offset", {"50=10"}, {{true, 18, 10}}, ""},
      {"an unused colour by offset", {"52=code:0"}, {{true, 19, 15}}, ""},
      {"several at once",
       {"Display clock=Y", "Key Sides=black", "left hand/index finger=code:F"},
       {{false, 7, 'Y'}, {true, 11, 0}, {true, 4, 8}},
       ""},
      // Bad fields and values.
      {"unknown field", {"Sandd=1"}, {}, "adjpar: set 'Sandd=1': no field 'Sandd'" + see},
      {"a heading is no field",
       {"CLOCK:=1"},
       {},
       "adjpar: set 'CLOCK:=1': no field 'CLOCK:'" + see},
      {"an offset inside a colour",
       {"15=1"},
       {},
       "adjpar: set '15=1': no field starts at offset 15" + see},
      {"an offset past the record",
       {"54=1"},
       {},
       "adjpar: set '54=1': no field starts at offset 54" + see},
      {"no field", {"=Y"}, {}, "adjpar: set '=Y': no FIELD before '='" + see},
      {"option value",
       {"Display clock=1"},
       {},
       "adjpar: set 'Display clock=1': an option takes Yes, No, Y or N"},
      {"colour number too large",
       {"Sand=16"},
       {},
       "adjpar: set 'Sand=16': 16 is not a colour 0 to 15"},
      {"negative colour", {"Sand=-1"}, {}, "adjpar: set 'Sand=-1'" + colour_forms},
      {"colour name", {"Sand=purple"}, {}, "adjpar: set 'Sand=purple'" + colour_forms},
      {"Yes for a colour", {"Sand=Y"}, {}, "adjpar: set 'Sand=Y'" + colour_forms},
      {"code outside the palette",
       {"Sand=code:G"},
       {},
       "adjpar: set 'Sand=code:G': the Paintbrush Menu's codes are 0 to 9 and A to F"},
      {"code of two characters",
       {"Sand=code:AB"},
       {},
       "adjpar: set 'Sand=code:AB': the Paintbrush Menu's codes are 0 to 9 and A to F"},
      {"a field twice",
       {"Sand=1", "clock: sand=2"},
       {},
       "adjpar: set 'clock: sand=2': the field is set already by 'Sand=1'"},
      {"no '=' after the file", {"adjust.par", "Sand"}, {}, "adjpar: set 'Sand': not FIELD=VALUE"},
      {"a bad assignment after good ones",
       {"Display clock=N", "Sand=1", "Glass=pink"},
       {},
       "adjpar: set 'Glass=pink'" + colour_forms},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = file_with({});
    write_file("adjust.par", before);
    Strings args = {"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const int status = run(args);
    if (c.message.empty()) {
      EXPECT_EQ(status, 0) << err_;
      EXPECT_EQ(err_, "");
      EXPECT_EQ(read_file("adjust.par"), file_with(c.changes));
      EXPECT_EQ(lines_of(out_).size(), c.args.size()) << out_;
    } else {
      EXPECT_EQ(status, 2);
      EXPECT_EQ(err_, c.message + "\n");
      EXPECT_EQ(out_, "");
      EXPECT_EQ(read_file("adjust.par"), before);
    }
  }
}

TEST_F(AdjparTest, SetNamesWhatItSetAsShowWouldAndNeedsAFile) {
  write_file("other.par", stored(default_record_bytes()));
  ASSERT_EQ(run({"set", "other.par", "background=code:e", "Display keystroke=n", "0=Y"}), 0)
      << err_;
  EXPECT_EQ(lines_of(out_),
            (Strings{"other.par: offset 50, Background: 1 blue (code E)",
                     "other.par: offset 1, Keyboard: Display keystroke: No",
                     "other.par: offset 0, unused (header \"Keyboard:\"): 0x59 'Y'"}));
  EXPECT_EQ(read_file("other.par"),
            stored(record_with({{true, 18, 1}, {false, 1, 'N'}, {false, 0, 'Y'}})));

  // A missing file is a file problem; set makes none.
  EXPECT_EQ(run({"set", "Sand=1"}), 1);
  EXPECT_EQ(err_.rfind("adjpar: can't open '", 0), 0u) << err_;
  EXPECT_FALSE(std::filesystem::exists("adjust.par"));
  // Without an assignment, the usage.
  EXPECT_EQ(run({"set", "other.par"}), 2);
  EXPECT_EQ(err_.rfind("adjpar: set needs at least one FIELD=VALUE\nusage: adjpar", 0), 0u) << err_;
  EXPECT_EQ(run({"set", "--dry-run", "Sand=1"}), 2);
  EXPECT_EQ(err_.rfind("adjpar: unknown option '--dry-run'\n", 0), 0u) << err_;
}

struct ColoursCase {
  const char* what;
  Bytes file;
  Strings lines;  // the report's lines after "adjust.par: "
};

// Rows of the colour record, by their Paintbrush Menu row.
enum : int { kLittle = 1, kRing = 2, kMiddle = 3, kRightIndex = 5, kSides = 11, kSymbol = 12 };
enum : int { kSand = 14, kBase = 16, kHands = 17, kBackground = 18 };

// Whether this process has the file `file` open through a descriptor other
// than `own`.
bool opened_elsewhere(const struct stat& file, int own) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const int fd = std::atoi(entry.path().filename().c_str());
    struct stat st;
    if (fd != own && fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
      return true;
  }
  return false;
}

// set and preset write only the fields they name. The command runs while
// the test holds the file's lock, so that its save waits after its load;
// meanwhile another program's save replaces the file, changing fields the
// command does not name, and the lock is let go. Those fields keep that
// program's values, which differ both from the defaults the command loaded
// and from anything the command would write; a field the command names is
// written even where it sets the value it loaded.
TEST_F(AdjparTest, SetAndPresetSaveOnlyTheFieldsTheyName) {
  struct Case {
    const char* what;
    Strings args;
    std::vector<Change> meanwhile;                  // by the other program
    std::function<void(adjust_rec*)> command_sets;  // the fields the command names
  };
  const Case cases[] = {
      {"set",
       {"set", "Display clock=N", "Sand=3", "Display keystroke=Y"},
       {{false, 1, 'N'}, {false, 12, 'z'}, {true, 18, 1}, {true, 19, 300}},
       [](adjust_rec* rec) {
         rec->flag_adj[7] = 'N';
         rec->clr[14] = 3;
         rec->flag_adj[1] = 'Y';  // as loaded, and written all the same
       }},
      {"preset",
       {"preset", "high-contrast"},
       {{false, 1, 'N'}, {false, 7, 'N'}, {false, 12, 'z'}},
       [](adjust_rec* rec) { apply_colour_preset(*find_colour_preset("high-contrast"), rec); }},
  };
  // The test lets go of the lock itself: no save goes ahead without it.
  struct LongLockWait {
    LongLockWait() { set_lock_wait_ms(600000); }
    ~LongLockWait() { set_lock_wait_ms(10000); }
  } long_wait;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("adjust.par", default_record_bytes());
    struct stat loaded;
    ASSERT_EQ(stat("adjust.par", &loaded), 0);
    const int lock = open("adjust.par", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);

    std::atomic<bool> done = false;
    int status = -1;
    std::string out, err;
    std::thread command([&] {
      status = adjpar_run(c.args, &out, &err);
      done = true;
    });
    // Once the command has the file open, it has loaded it or is loading
    // it; it cannot save before the lock is let go. (A bound against
    // hanging only.)
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && !opened_elsewhere(loaded, lock) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    adjust_rec theirs = record_from_bytes(default_record_bytes().data());
    for (const Change& m : c.meanwhile)
      set_field_value(
          &theirs, kRecordFields[m.colour ? colour_field(m.index) : flag_field(m.index)], m.value);
    write_file("other.par", encode_record(theirs));  // another program's save: a new file
    std::filesystem::rename("other.par", "adjust.par");
    close(lock);
    command.join();

    EXPECT_EQ(status, 0) << err;
    adjust_rec expected = theirs;
    c.command_sets(&expected);
    EXPECT_EQ(read_file("adjust.par"), encode_record(expected));
  }
}

TEST_F(AdjparTest, ColoursNamesEachPartThatIsHardToSeeAndForWhom) {
  const std::string kGreen = "2 green", kLightRed = "12 light red";
  const ColoursCase cases[] = {
      {"default record",
       stored(default_record_bytes()),
       {"nothing hard to see; the closest neighbours are Additional Keys and Key Sides "
        "(ΔE00 19.8 with tritanopia)"}},
      {"key symbol in the ring fingers' colour",
       stored(record_with({{true, kSymbol, 2}})),
       {"Key Symbol and Left hand/Ring finger are both " + kGreen +
            ": the key's letters cannot be seen",
        "Key Symbol and Right hand/Ring finger are both " + kGreen +
            ": the key's letters cannot be seen"}},
      {"parts in the colour of what lies behind them",
       stored(record_with({{true, kSides, 0},
                           {true, kBackground, 0},
                           {true, kSand, 12},
                           {true, kBase, 12},
                           {true, kHands, 0}})),
       {"Key Sides and Background are both 0 black: the keys' sides vanish into the background",
        "Sand and Glass are both " + kLightRed + ": the sand cannot be seen",
        "Glass and Base and Top are both " + kLightRed + ": the glass runs into its base and top",
        "Hands and Background are both 0 black: the hands vanish into the background"}},
      {"both index fingers in one colour",
       stored(record_with({{true, kRightIndex, 12}})),
       {"left hand/Index finger and Right hand/Index finger are both " + kLightRed +
        ": nobody can tell them apart"}},
      {"little finger and key sides merge for two deficiencies",
       stored(record_with({{true, kLittle, 10}})),
       {"Left hand/Little finger and Key Sides look alike with protanopia (ΔE00 3.8) and "
        "deuteranopia (ΔE00 8.2)"}},
      {"colours that are none are left out of the pairs",
       stored(record_with({{true, kSides, -1}, {true, kSand, 99}})),
       {"Key Sides holds -1, not a colour 0 to 15, so it is not judged",
        "Sand holds 99, not a colour 0 to 15, so it is not judged"}},
  };
  for (const ColoursCase& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("adjust.par", c.file);
    int status = run({"colours"});
    Strings expected;
    for (const std::string& line : c.lines) expected.push_back("adjust.par: " + line);
    EXPECT_EQ(lines_of(out_), expected);
    EXPECT_EQ(status, c.lines[0].rfind("nothing", 0) == 0 ? 0 : 1);
    EXPECT_EQ(err_, "");
  }
}

// Brown beside green is 9.9 apart with deuteranopia, beside light red 12.6
// at the least (tritanopia): one pair of areas on either side of the line.
TEST_F(AdjparTest, ColoursDrawsTheLineBetweenTheClosestColoursOnEitherSide) {
  write_file("adjust.par", stored(record_with({{true, kMiddle, 6}})));
  EXPECT_EQ(run({"colours"}), 1);
  EXPECT_EQ(out_,
            "adjust.par: Left hand/Ring finger and Left hand/Middle finger look alike with "
            "deuteranopia (ΔE00 9.9)\n");

  write_file("adjust.par", stored(record_with({{true, kMiddle, 6}, {true, kRing, 12}})));
  EXPECT_EQ(run({"colours"}), 0);
  EXPECT_EQ(out_,
            "adjust.par: nothing hard to see; the closest neighbours are Left hand/Ring finger "
            "and Left hand/Middle finger (ΔE00 12.6 with tritanopia)\n");
}

TEST_F(AdjparTest, PresetGivesOnlyTheColourRowsANamedSetThatPassesTheCheck) {
  ASSERT_EQ(run({"preset"}), 0);
  Strings names;
  for (const std::string& line : lines_of(out_)) names.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(names, (Strings{"default", "high-contrast", "colour-safe"}));

  // Odd bytes in the flags and in the fields no menu edits, which must
  // survive, and a colour 10 stored as 0D 0A.
  const std::initializer_list<Change> mine = {
      {false, 0, 'x'}, {false, 2, 0},  {false, 6, 'N'}, {false, 12, 'Y'}, {false, 13, 0xFF},
      {true, 0, 999},  {true, 13, -5}, {true, 19, 300}, {true, 1, 10},    {true, 18, 13}};
  for (const char* name : {"default", "high-contrast", "colour-safe"}) {
    SCOPED_TRACE(name);
    write_file("adjust.par", stored(record_with(mine)) + Bytes{'e', 'x', 't', 'r', 'a'});
    ASSERT_EQ(run({"preset", name}), 0) << err_;
    EXPECT_EQ(out_, std::string("wrote the colours of ") + name + " to adjust.par\n");

    Bytes expected = record_with(mine);
    const ColourPreset* preset = find_colour_preset(name);
    ASSERT_NE(preset, nullptr);
    for (int row = 1; row <= 18; ++row) {
      if (row == 13) continue;
      expected[14 + 2 * row] = static_cast<uint8_t>(preset->clr[row] & 0xFF);
      expected[15 + 2 * row] = static_cast<uint8_t>((preset->clr[row] >> 8) & 0xFF);
    }
    EXPECT_EQ(read_file("adjust.par"), stored(expected));
    EXPECT_EQ(run({"colours"}), 0) << out_;
  }
  // The defaults, written out by hand.
  Bytes defaults = default_record_bytes();
  ASSERT_EQ(run({"preset", "default"}), 0);
  EXPECT_TRUE(std::equal(defaults.begin() + 16, defaults.begin() + 40,
                         read_file("adjust.par").begin() + 16));
}

}  // namespace

// The default settings a new file gets: the user's file, then each folder
// of XDG_CONFIG_DIRS in turn, then the built-in defaults.
class DefaultsTest : public AdjparTest {
 protected:
  // The stored record with its sand colour set to `sand`, a mark of where
  // a file's record came from.
  static Bytes marked(int sand) { return stored(record_with({{true, 14, sand}})); }

  std::filesystem::path user_file() const { return dir_ / "user-config/keymarch/adjust.par"; }
  std::filesystem::path system_file(const char* folder) const {
    return dir_ / folder / "keymarch/adjust.par";
  }
  void put(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    write_file(file, bytes);
  }
  void use_system_folders(const std::string& list) { setenv("XDG_CONFIG_DIRS", list.c_str(), 1); }
};

TEST_F(DefaultsTest, ANewFileTakesTheFirstDefaultsOfTheChain) {
  const std::string a = (dir_ / "a").string(), b = (dir_ / "b").string();
  struct {
    const char* what;
    std::string system_folders;                                // XDG_CONFIG_DIRS
    std::vector<std::pair<std::filesystem::path, int>> files;  // a file and its sand colour
    int sand;                                                  // what the new file gets
    std::string source;                                        // after "with the default settings"
  } cases[] = {
      {"no defaults: the built-in ones", a + ":" + b, {}, 14, ""},
      {"the system's over the built-in", a, {{system_file("a"), 1}}, 1, " of " + a},
      {"the user's over the system's",
       a,
       {{user_file(), 2}, {system_file("a"), 1}},
       2,
       " of " + user_file().string()},
      {"the first folder of XDG_CONFIG_DIRS wins",
       a + ":" + b,
       {{system_file("a"), 1}, {system_file("b"), 3}},
       1,
       " of " + a},
      {"a later folder where the first has none",
       a + ":" + b,
       {{system_file("b"), 3}},
       3,
       " of " + b},
      {"relative folders and empty entries are passed over",
       "a::" + b,
       {{system_file("a"), 1}, {system_file("b"), 3}},
       3,
       " of " + b},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "a");
    std::filesystem::remove_all(dir_ / "b");
    std::filesystem::remove_all(dir_ / "user-config");
    std::filesystem::remove("adjust.par");
    use_system_folders(c.system_folders);
    for (const auto& [file, sand] : c.files) put(file, marked(sand));
    if (c.source.size() > 4 && c.source.find("/keymarch/") == std::string::npos)
      c.source += "/keymarch/adjust.par";

    EXPECT_EQ(run({"new"}), 0) << err_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(out_, "wrote adjust.par with the default settings" + c.source + "\n");
    EXPECT_EQ(read_file("adjust.par"), marked(c.sand));
    // --force writes the same.
    write_file("adjust.par", Bytes{'x'});
    EXPECT_EQ(run({"new", "--force"}), 0) << err_;
    EXPECT_EQ(read_file("adjust.par"), marked(c.sand));
  }
}

TEST_F(DefaultsTest, WithoutXdgConfigHomeTheUsersDefaultsAreUnderHome) {
  unsetenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string saved = old_home != nullptr ? old_home : "";
  setenv("HOME", (dir_ / "home").c_str(), 1);
  put(dir_ / "home/.config/keymarch/adjust.par", marked(5));
  EXPECT_EQ(run({"new"}), 0) << err_;
  EXPECT_EQ(read_file("adjust.par"), marked(5));

  unsetenv("HOME");  // no user's file at all: the system's, without a word
  put(system_file("system-config"), marked(6));
  std::filesystem::remove("adjust.par");
  EXPECT_EQ(run({"new"}), 0) << err_;
  EXPECT_EQ(err_, "");
  EXPECT_EQ(read_file("adjust.par"), marked(6));
  EXPECT_EQ(run({"new", "--user"}), 1);
  EXPECT_EQ(err_,
            "adjpar: --user names no file: neither XDG_CONFIG_HOME nor HOME holds an absolute "
            "path\n");
  if (old_home != nullptr) setenv("HOME", saved.c_str(), 1);
}

// A defaults file that is not exactly one whole record is passed over with
// one line naming it and why, and the next one is taken whole: never a
// record completed from a short file, nor one read past its junk.
TEST_F(DefaultsTest, ADamagedDefaultsFileIsPassedOverWithAWarning) {
  put(system_file("system-config"), marked(7));
  const std::string user = user_file().string();
  struct {
    const char* what;
    std::function<void()> make;  // makes the user's file
    std::string reason;          // after the file's name; empty: the file is taken
  } cases[] = {
      {"empty", [&] { put(user, {}); }, "the file is empty"},
      {"short", [&] { put(user, first(30)); }, "short: it yields 30 of the record's 54 bytes"},
      {"ended early by 0x1A", [&] { put(user, first(20) + Bytes{0x1A} + Bytes(40, 'Y')); },
       "short: it yields 20 of the record's 54 bytes"},
      {"long",
       [&] {
         put(user, marked(2) + Bytes{'a', 'b', 'c'});
       },
       "long: 3 bytes follow the record"},
      {"bytes after a closing 0x1A",
       [&] {
         put(user, marked(2) + Bytes{0x1A, 'x'});
       },
       "long: 2 bytes follow the record"},
      {"a colour that is none",
       [&] {
         put(user, stored(record_with({{true, 14, 16}})));
       },
       "offset 42, CLOCK: Sand: 16 is not a colour 0 to 15"},
      {"an option neither Y nor N",
       [&] {
         put(user, stored(record_with({{false, 2, 0}})));
       },
       "offset 2, Keyboard: Blinking for keys: byte 0x00 is neither Y nor N (the programs show "
       "No)"},
      {"a folder", [&] { std::filesystem::create_directories(user); },
       "it is a folder, not a regular file"},
      {"a pipe",
       [&] {
         std::filesystem::create_directories(user_file().parent_path());
         ASSERT_EQ(mkfifo(user.c_str(), 0644), 0);
       },
       "it is a pipe (FIFO), not a regular file"},
      {"unreadable folder on the way",
       [&] {
         put(user, marked(2));
         chmod(user_file().parent_path().c_str(), 0);
       },
       "Permission denied"},
      {"a record closed by one 0x1A is whole", [&] { put(user, marked(2) + Bytes{0x1A}); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("adjust.par");
    c.make();
    // Root reads any folder, so the unreadable one is read by someone else.
    if (std::string(c.what) == "unreadable folder on the way") {
      chmod(dir_.c_str(), 0777);
      err_ = testsupport::as_user([] {
        std::string out, err;
        return std::to_string(adjpar_run({"new"}, &out, &err)) + " " + err;
      });
      ASSERT_EQ(err_.rfind("0 ", 0), 0u) << err_;
      err_.erase(0, 2);
    } else {
      EXPECT_EQ(run({"new"}), 0);
    }
    if (c.reason.empty()) {
      EXPECT_EQ(err_, "");
      EXPECT_EQ(read_file("adjust.par"), marked(2));
    } else {
      EXPECT_EQ(err_,
                "adjpar: ignoring the default settings in '" + user + "': " + c.reason + "\n");
      EXPECT_EQ(read_file("adjust.par"), marked(7));
    }
    chmod(user_file().parent_path().c_str(), 0755);
    std::filesystem::remove_all(dir_ / "user-config");
  }

  // With every file damaged, the built-in defaults, and a line for each.
  put(user, first(10));
  put(system_file("system-config"), Bytes{});
  std::filesystem::remove("adjust.par");
  EXPECT_EQ(run({"new"}), 0);
  EXPECT_EQ(lines_of(err_).size(), 2u) << err_;
  EXPECT_EQ(read_file("adjust.par"), stored(default_record_bytes()));
}

TEST_F(DefaultsTest, UserAndSystemDefaultsAreWrittenLikeAnyFile) {
  const std::filesystem::path system_folders[] = {dir_ / "first", dir_ / "second"};
  use_system_folders(system_folders[0].string() + ":" + system_folders[1].string());
  const std::filesystem::path system = system_folders[0] / "keymarch/adjust.par";
  put(system_folders[1] / "keymarch/adjust.par", marked(9));
  const mode_t old_mask = umask(077);

  // --system: the first folder, made readable by everyone whatever the
  // umask, and the defaults that would apply without it.
  EXPECT_EQ(run({"new", "--system"}), 0) << err_;
  EXPECT_EQ(out_, "wrote " + system.string() + " with the default settings of " +
                      (system_folders[1] / "keymarch/adjust.par").string() + "\n");
  EXPECT_EQ(read_file(system), marked(9));
  struct stat st;
  ASSERT_EQ(stat(system.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  ASSERT_EQ(stat(system_folders[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  ASSERT_EQ(stat(system.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_EQ(run({"set", "--system", "Sand=blue"}), 0) << err_;
  EXPECT_EQ(read_file(system), marked(1));

  // --user: a private folder, over the system's defaults.
  EXPECT_EQ(run({"preset", "high-contrast", "--user"}), 1);
  EXPECT_EQ(err_, "adjpar: can't open '" + user_file().string() +
                      "': No such file or directory (adjpar new --user makes one)\n");
  EXPECT_EQ(run({"new", "--user"}), 0) << err_;
  EXPECT_EQ(read_file(user_file()), marked(1));
  ASSERT_EQ(stat(user_file().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(run({"new", "--user"}), 1);
  EXPECT_EQ(err_, "adjpar: '" + user_file().string() +
                      "' already exists; 'adjpar new --force --user' replaces it\n");
  EXPECT_EQ(run({"preset", "high-contrast", "--user"}), 0) << err_;
  EXPECT_EQ(run({"check", "--user"}), 0) << out_;
  umask(old_mask);

  // A new folder's file now gets the user's high-contrast colours.
  EXPECT_EQ(run({"new"}), 0) << err_;
  adjust_rec expected = record_from_bytes(marked(1).data());
  apply_colour_preset(*find_colour_preset("high-contrast"), &expected);
  EXPECT_EQ(read_file("adjust.par"), encode_record(expected));

  // The options name one file.
  for (const Strings& args : {Strings{"new", "--user", "--system"}, Strings{"show", "x", "--user"},
                              Strings{"check", "--system", "x"}}) {
    EXPECT_EQ(run(args), 2);
    EXPECT_EQ(err_.rfind("adjpar: give one of FILE, --user and --system\n", 0), 0u) << err_;
  }
}
