// The settings record: its text-mode file format, loading and saving.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "record/fields.h"
#include "record/record.h"
#include "tests/support/files.h"
#include "tests/support/folder.h"
#include "tests/support/user.h"

namespace fs = std::filesystem;
using testsupport::as_user;
using testsupport::Bytes;
using testsupport::listing;
using testsupport::read_file;
using testsupport::write_file;

namespace {

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes head(const Bytes& b, std::size_t n) {
  return Bytes(b.begin(), b.begin() + n);
}

// The first n bytes of b followed by the defaults' bytes from there on.
Bytes over_defaults(const Bytes& b, std::size_t n) {
  Bytes d = record_bytes(default_record());
  std::copy(b.begin(), b.begin() + n, d.begin());
  return d;
}

// A record with every field distinct from the defaults and no 0x0A or 0x0D.
adjust_rec sample() {
  adjust_rec r{};
  std::memcpy(r.flag_adj, "-NYNxNNNyNNNqz", kFlagCount);
  const int16_t colours[kColourCount] = {1, 15, 14, 12, 11, 9,  8,  7,  6,  4,
                                         1, 0,  2,  3,  5,  15, 14, 12, 11, 9};
  std::copy(colours, colours + kColourCount, r.clr);
  return r;
}

adjust_rec with_colour(adjust_rec r, int index, int16_t value) {
  r.clr[index] = value;
  return r;
}

// A folder of its own for each test, removed afterwards.
class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.make("kit_record"));
    dir_ = folder_.path();
    file_ = dir_ / "adjust.par";
  }
  void TearDown() override { folder_.remove(); }
  testsupport::TempFolder folder_;
  fs::path dir_;
  fs::path file_;
};

}  // namespace

TEST(RecordDefaults, AreTheMenusDefaultsWithZeroInUnusedFields) {
  const adjust_rec d = default_record();
  EXPECT_EQ(std::string(d.flag_adj, kFlagCount), std::string("\0YNY\0YYY\0YYY\0\0", 14));
  const int16_t colours[kColourCount] = {0, 5,  2, 9, 12, 11, 9, 2, 5, 7,
                                         7, 14, 0, 0, 14, 12, 6, 6, 3, 0};
  for (int i = 0; i < kColourCount; ++i) EXPECT_EQ(d.clr[i], colours[i]) << "clr[" << i << "]";
}

// One known record and the exact bytes the file holds for it: flags, then
// colours low byte first, with colour 10 stored as 0x0D 0x0A 0x00 and
// colour 13 as a lone 0x0D 0x00.
TEST(RecordFile, ExactBytesOnDisk) {
  adjust_rec r = default_record();
  r.clr[3] = 10;
  r.clr[17] = 13;
  r.clr[19] = -2;
  const Bytes expected = {
      0x00, 'Y',  'N',  'Y',  0x00, 'Y',  'Y',  'Y',  0x00, 'Y',  'Y',  'Y', 0x00, 0x00,  // flags
      0x00, 0x00, 0x05, 0x00, 0x02, 0x00, 0x0D, 0x0A, 0x00, 0x0C, 0x00,  // clr[0..4]
      0x0B, 0x00, 0x09, 0x00, 0x02, 0x00, 0x05, 0x00, 0x07, 0x00,        // clr[5..9]
      0x07, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0E, 0x00,        // clr[10..14]
      0x0C, 0x00, 0x06, 0x00, 0x0D, 0x00, 0x03, 0x00, 0xFE, 0xFF,        // clr[15..19]
  };
  EXPECT_EQ(encode_record(r), expected);

  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.make("kit_record"));
  const fs::path file = folder.path() / "adjust.par";
  std::string error;
  ASSERT_TRUE(save_record(file.c_str(), r, &error)) << error;
  EXPECT_EQ(read_file(file), expected);
}

struct CodecCase {
  const char* name;
  Bytes file;              // what adjust.par holds
  adjust_rec rec;          // the record it loads as
  std::size_t data_bytes;  // record bytes the file yields
  bool trailing;
};

// Loading each file gives the record; saving that record writes exactly its
// text-mode encoding, so everything a load found survives a save.
TEST(RecordFile, LoadsAndSavesBackEveryCase) {
  const adjust_rec s = sample();
  const Bytes plain = record_bytes(s);
  adjust_rec odd = s;  // unused fields with values no menu writes
  std::memcpy(odd.flag_adj,
              "\xFF"
              "YNY"
              "\x01"
              "YYY"
              "Q"
              "YYY"
              "\x80"
              "\x7F",
              kFlagCount);
  odd.clr[0] = -1;
  odd.clr[13] = 0x7FFF;
  odd.clr[19] = 300;
  const adjust_rec short_rec = record_from_bytes(over_defaults(plain, 10).data());
  const adjust_rec cut_at_eof = record_from_bytes(over_defaults(plain, 20).data());
  const adjust_rec ends_in_cr =
      record_from_bytes(over_defaults(cat(head(plain, 16), {0x0D}), 17).data());
  adjust_rec last_is_lf = s;
  last_is_lf.clr[19] = static_cast<int16_t>(0x0A00 | s.clr[19]);  // 0x0A as the last byte

  const CodecCase cases[] = {
      {"no 0x0A: the 54 bytes as they are", plain, s, 54, false},
      {"colour 10 stored as 0D 0A 00", encode_record(with_colour(s, 5, 10)), with_colour(s, 5, 10),
       54, false},
      {"colour 13 kept as a lone 0D", record_bytes(with_colour(s, 5, 13)), with_colour(s, 5, 13),
       54, false},
      {"bytes beyond the record ignored", cat(plain, {'x', 0x0D, 0x0A, 'y'}), s, 54, true},
      {"0x1A ends the data", cat(head(plain, 20), {0x1A, 'Y', 'Y'}), cut_at_eof, 20, false},
      {"short file completed with defaults", head(plain, 10), short_rec, 10, false},
      {"a 0D at the end of the file is data", cat(head(plain, 16), {0x0D}), ends_in_cr, 17, false},
      {"unused fields carried unchanged", record_bytes(odd), odd, 54, false},
      {"0D 0A at the record's end", cat(head(plain, 53), {0x0D, 0x0A, 0x0D}), last_is_lf, 54, true},
      {"empty file", {}, default_record(), 0, false},
  };

  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.make("kit_record"));
  const fs::path file = folder.path() / "adjust.par";
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedRecord d = decode_record(c.file.data(), c.file.size());
    EXPECT_EQ(record_bytes(d.rec), record_bytes(c.rec));
    EXPECT_EQ(d.data_bytes, c.data_bytes);
    EXPECT_EQ(d.trailing, c.trailing);

    write_file(file, c.file);
    adjust_rec loaded{};
    ASSERT_TRUE(load_record(file.c_str(), &loaded));
    EXPECT_EQ(record_bytes(loaded), record_bytes(c.rec));
    std::string error;
    ASSERT_TRUE(save_record(file.c_str(), loaded, &error)) << error;
    EXPECT_EQ(read_file(file), encode_record(c.rec));
  }
}

using RecordLoad = TempDir;

// A failed load leaves the record alone and says which file and why, by
// its full path even when it was named relative to the current folder.
TEST_F(RecordLoad, FailsWhenTheFileCannotBeReadAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}, "No such file or directory (adjpar new makes one)"},
      {"dangling link", [](const fs::path& f) { fs::create_symlink("gone.par", f); },
       "No such file or directory (adjpar new makes one)"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "Is a directory"},
      {"a pipe", [](const fs::path& f) { mkfifo(f.c_str(), 0644); },
       "a pipe is not a settings file"},
  };
  const fs::path old_cwd = fs::current_path();
  fs::current_path(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file_);
    c.make(file_);
    adjust_rec rec = sample();
    RecordFile loaded;
    EXPECT_FALSE(load_record("adjust.par", &rec, &loaded));
    EXPECT_EQ(record_bytes(rec), record_bytes(sample()));
    EXPECT_EQ(load_failure_message(loaded), "can't open '" + file_.string() + "': " + c.reason);
  }
  fs::current_path(old_cwd);

  fs::remove_all(file_);
  write_file(file_, record_bytes(default_record()));
  chmod(file_.c_str(), 0600);
  const fs::path file = file_;
  EXPECT_EQ(as_user([&file] {
              adjust_rec rec = sample();
              RecordFile loaded;
              const bool ok = load_record(file.c_str(), &rec, &loaded);
              return std::string(ok ? "loaded" : "failed: ") + load_failure_message(loaded) +
                     (record_bytes(rec) == record_bytes(sample()) ? "" : ", record changed");
            }),
            "failed: can't open '" + file_.string() + "': Permission denied")
      << "no read permission";
}

// The reader stops once the record and what follows it are known, so even
// an endless file loads.
TEST_F(RecordLoad, StopsReadingAfterTheRecord) {
  fs::create_symlink("/dev/zero", file_);
  adjust_rec rec = sample();
  ASSERT_TRUE(load_record(file_.c_str(), &rec));
  EXPECT_EQ(record_bytes(rec), Bytes(kRecordBytes, 0));
}

using RecordSave = TempDir;

TEST_F(RecordSave, ReplacesTheFileKeepingItsPermissionsAndLeavesNoTemporaryFile) {
  write_file(file_, record_bytes(default_record()));
  ASSERT_EQ(chmod(file_.c_str(), 0604), 0);
  std::string error;
  ASSERT_TRUE(save_record(file_.c_str(), sample(), &error)) << error;
  EXPECT_EQ(read_file(file_), encode_record(sample()));
  EXPECT_EQ(listing(dir_), std::vector<std::string>{"adjust.par"});
  struct stat st;
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST_F(RecordSave, CreatesAVanishedFileWithTheUsualPermissions) {
  const mode_t old_mask = umask(027);
  std::string error;
  const bool saved = save_record(file_.c_str(), sample(), &error);
  umask(old_mask);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(read_file(file_), encode_record(sample()));
  struct stat st;
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A chain of relative links, each relative to its own folder: the file at
// the end is replaced, both links stay as they were.
TEST_F(RecordSave, WritesThroughSymbolicLinks) {
  fs::create_directory(dir_ / "data");
  write_file(dir_ / "data" / "real.par", record_bytes(default_record()));
  fs::create_symlink("real.par", dir_ / "data" / "link.par");
  fs::create_symlink("data/link.par", file_);
  std::string error;
  ASSERT_TRUE(save_record(file_.c_str(), sample(), &error)) << error;
  EXPECT_EQ(read_file(dir_ / "data" / "real.par"), encode_record(sample()));
  ASSERT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(fs::read_symlink(file_), "data/link.par");
  ASSERT_TRUE(fs::is_symlink(dir_ / "data" / "link.par"));
  EXPECT_EQ(fs::read_symlink(dir_ / "data" / "link.par"), "real.par");
  EXPECT_EQ(listing(dir_ / "data"), (std::vector<std::string>{"link.par", "real.par"}));
}

// Links are followed once, at the load; the save goes to the file found
// then, and a link that appeared since or leads elsewhere now is refused.
// A file that another program's save replaced is simply the file now.
TEST_F(RecordSave, GoesToTheFileTheLoadFound) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&dir)> before_load, after_load;
    const char* refused;  // a piece of the error line, or nullptr: saved
    const char* saved_to;
  };
  const Case cases[] = {
      {"the name still a link to the same file",
       [](const fs::path& d) { fs::create_symlink("a.par", d / "adjust.par"); },
       [](const fs::path&) {}, nullptr, "a.par"},
      {"the link made to lead elsewhere",
       [](const fs::path& d) { fs::create_symlink("a.par", d / "adjust.par"); },
       [](const fs::path& d) {
         fs::remove(d / "adjust.par");
         fs::create_symlink("b.par", d / "adjust.par");
       },
       "the link now leads elsewhere than when the file was read", nullptr},
      {"a link put in place of the file",
       [](const fs::path& d) { fs::copy_file(d / "a.par", d / "adjust.par"); },
       [](const fs::path& d) {
         fs::remove(d / "adjust.par");
         fs::create_symlink("b.par", d / "adjust.par");
       },
       "a symbolic link took its place", nullptr},
      {"the file replaced by another program's save",
       [](const fs::path& d) { fs::copy_file(d / "a.par", d / "adjust.par"); },
       [](const fs::path& d) {
         fs::remove(d / "adjust.par");
         fs::copy_file(d / "a.par", d / "adjust.par");
       },
       nullptr, "adjust.par"},
  };
  const Bytes old = record_bytes(default_record());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    write_file(dir_ / "a.par", old);
    write_file(dir_ / "b.par", old);
    c.before_load(dir_);
    adjust_rec rec;
    RecordFile file;
    ASSERT_TRUE(load_record(file_.c_str(), &rec, &file));
    c.after_load(dir_);
    std::string error;
    const bool saved = save_record(&file, sample(), kAllFields, &error);
    if (c.refused != nullptr) {
      EXPECT_FALSE(saved);
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      EXPECT_EQ(read_file(dir_ / "a.par"), old);
      EXPECT_EQ(read_file(dir_ / "b.par"), old);
    } else {
      EXPECT_TRUE(saved) << error;
      EXPECT_EQ(read_file(dir_ / c.saved_to), encode_record(sample()));
    }
  }
}

// A save writes the fields it names and takes every other one from the
// file as it is at the save, so a save made meanwhile by the other program
// survives; with nothing written meanwhile, the file is the caller's record.
TEST_F(RecordSave, KeepsWhatTheFileHoldsOutsideTheCallersPart) {
  struct Case {
    const char* name;
    FieldMask owned;
  };
  const Case cases[] = {
      {"the option fields", kFlagFields},
      {"the colour fields (adjpar preset)", kColourFields},
      {"one colour (adjpar set)", field_bit(colour_field(5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file_, record_bytes(default_record()));
    adjust_rec mine;
    RecordFile file;
    ASSERT_TRUE(load_record(file_.c_str(), &mine, &file));
    std::string error;
    ASSERT_TRUE(save_record(&file, mine, c.owned, &error)) << error;
    EXPECT_EQ(read_file(file_), encode_record(default_record())) << "nothing written meanwhile";

    // Another program saves every field; then this one saves its part.
    write_file(file_, record_bytes(sample()));
    adjust_rec edited = mine;
    for (const RecordField& f : kRecordFields)
      set_field_value(&edited, f, field_value(mine, f) ^ 1);
    ASSERT_TRUE(save_record(&file, edited, c.owned, &error)) << error;
    EXPECT_EQ(read_file(file_), encode_record(merge_fields(sample(), edited, c.owned)));
  }
}

// One field's new value, by field number.
struct FieldValue {
  int field;
  int value;
};

adjust_rec with_values(adjust_rec rec, std::initializer_list<FieldValue> values) {
  for (const FieldValue& v : values) set_field_value(&rec, kRecordFields[v.field], v.value);
  return rec;
}

// Another program's save made while this one runs (adjpar set): its own
// RecordFile, loaded now, saving exactly the field it names.
void other_program_sets(const fs::path& path, FieldValue value) {
  adjust_rec rec;
  RecordFile file;
  ASSERT_TRUE(load_record(path.c_str(), &rec, &file));
  set_field_value(&rec, kRecordFields[value.field], value.value);
  std::string error;
  ASSERT_TRUE(save_record(&file, rec, field_bit(value.field), &error)) << error;
}

// The programs' F2 is a three-way merge of the record as loaded, the record
// on screen and the file as it is at the save: what the user changed wins
// for those fields, and every other field keeps what the file holds then,
// so a field set meanwhile by another program survives a save that did not
// change it, also a field the user changed and changed back.
TEST_F(RecordSave, AProgramsSaveWritesOnlyTheFieldsItsUserChanged) {
  struct Case {
    const char* name;
    FieldMask owned;
    std::initializer_list<FieldValue> loaded;     // the file at the start, over sample()
    FieldValue meanwhile;                         // set by another program after the load
    std::initializer_list<FieldValue> on_screen;  // the user's record at F2, over the loaded one
    std::initializer_list<FieldValue> saved;      // the file after F2, over the loaded one
  };
  constexpr int kKeystroke = flag_field(1), kClock = flag_field(7);
  constexpr int kLittle = colour_field(colour_row::kLeftLittle);
  constexpr int kBackground = colour_field(colour_row::kBackground);
  const Case cases[] = {
      {"Settings Menu: the clock set off meanwhile stays off",
       kFlagFields,
       {{kClock, 'Y'}, {kKeystroke, 'Y'}},
       {kClock, 'N'},
       {{kKeystroke, 'N'}},
       {{kClock, 'N'}, {kKeystroke, 'N'}}},
      {"Paintbrush Menu: a background set meanwhile stays",
       kColourFields,
       {},
       {kBackground, 1},
       {{kLittle, 14}},
       {{kBackground, 1}, {kLittle, 14}}},
      {"Settings Menu: the option changed on screen wins",
       kFlagFields,
       {{kClock, 'q'}},
       {kClock, 'N'},
       {{kClock, 'Y'}},
       {{kClock, 'Y'}}},
      {"Paintbrush Menu: the colour changed on screen wins",
       kColourFields,
       {},
       {kLittle, 2},
       {{kLittle, 14}},
       {{kLittle, 14}}},
      {"Settings Menu: an option changed back is not written",
       kFlagFields,
       {{kClock, 'Y'}},
       {kClock, 'N'},
       {{kClock, 'Y'}, {kKeystroke, 'N'}},
       {{kClock, 'N'}, {kKeystroke, 'N'}}},
      {"Paintbrush Menu: a colour changed back is not written",
       kColourFields,
       {},
       {kLittle, 2},
       {{kLittle, sample().clr[colour_row::kLeftLittle]}, {kBackground, 1}},
       {{kLittle, 2}, {kBackground, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const adjust_rec loaded = with_values(sample(), c.loaded);
    write_file(file_, record_bytes(loaded));
    adjust_rec on_screen;
    RecordFile file;
    ASSERT_TRUE(load_record(file_.c_str(), &on_screen, &file));
    other_program_sets(file_, c.meanwhile);
    on_screen = with_values(loaded, c.on_screen);
    std::string error;
    ASSERT_TRUE(save_changes(&file, on_screen, c.owned, &error)) << error;
    EXPECT_EQ(read_file(file_), encode_record(with_values(loaded, c.saved)));
    EXPECT_EQ(file.warning, "");
  }
}

// After a save the fields it wrote count as saved: a second F2 with nothing
// changed since writes none of them over a later edit of another program,
// and has_unsaved_changes follows what the user changed since the last save.
TEST_F(RecordSave, ASecondSaveWithoutNewChangesKeepsALaterEdit) {
  struct Case {
    const char* name;
    FieldMask owned;
    FieldValue changed;  // by the user before the first save
    FieldValue later;    // the same field, by another program after it
  };
  const Case cases[] = {
      {"Settings Menu", kFlagFields, {flag_field(7), 'N'}, {flag_field(7), 'Y'}},
      {"Paintbrush Menu", kColourFields, {colour_field(3), 1}, {colour_field(3), 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file_, record_bytes(default_record()));
    adjust_rec rec;
    RecordFile file;
    ASSERT_TRUE(load_record(file_.c_str(), &rec, &file));
    EXPECT_FALSE(has_unsaved_changes(file, rec, c.owned)) << "just loaded";
    set_field_value(&rec, kRecordFields[c.changed.field], c.changed.value);
    EXPECT_TRUE(has_unsaved_changes(file, rec, c.owned));
    EXPECT_FALSE(has_unsaved_changes(file, rec, c.owned & ~field_bit(c.changed.field)))
        << "a change outside the part asked about";
    std::string error;
    ASSERT_TRUE(save_changes(&file, rec, c.owned, &error)) << error;
    EXPECT_FALSE(has_unsaved_changes(file, rec, c.owned)) << "just saved";

    other_program_sets(file_, c.later);
    ASSERT_TRUE(save_changes(&file, rec, c.owned, &error)) << error;
    EXPECT_EQ(read_file(file_), encode_record(with_values(default_record(), {c.later})));
  }
}

// A save whose file another program replaced while it waited for the lock
// starts over on the new file: it waits for that file's lock too, and
// merges over what the new file holds.
TEST_F(RecordSave, StartsOverOnAFileReplacedWhileItWaitsForTheLock) {
  write_file(file_, record_bytes(default_record()));
  adjust_rec rec;
  RecordFile file;
  ASSERT_TRUE(load_record(file_.c_str(), &rec, &file));
  const adjust_rec theirs =
      with_values(default_record(), {{flag_field(7), 'N'}, {colour_field(18), 1}});
  int old_lock = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(old_lock, LOCK_EX), 0);
  int new_lock = -1;
  rec.flag_adj[1] = 'N';

  int calls = 0;
  std::string error;
  const bool saved = save_changes(&file, rec, kFlagFields, &error, [&] {
    if (++calls == 1) {
      // Another program's save: a new file in the old one's place, whose
      // lock it still holds when it lets go of the old file's.
      write_file(dir_ / "new.par", record_bytes(theirs));
      fs::rename(dir_ / "new.par", file_);
      new_lock = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
      EXPECT_EQ(flock(new_lock, LOCK_EX), 0);
      close(old_lock);
      old_lock = -1;
    } else if (calls == 3) {
      close(new_lock);
      new_lock = -1;
    }
    return true;
  });
  if (old_lock >= 0) close(old_lock);
  if (new_lock >= 0) close(new_lock);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(calls, 3) << "the new file's lock was not waited for";
  EXPECT_EQ(read_file(file_), encode_record(merge_fields(theirs, rec, field_bit(flag_field(1)))));
  EXPECT_EQ(file.warning, "");
}

// While another program holds the file's lock the save waits, asking
// between its tries whether to go on (the programs keep their window
// responsive there): it saves once the lock is free, and a wait given up
// leaves the file as it was.
TEST_F(RecordSave, WaitsForAHeldLockAndMayBeGivenUpMeanwhile) {
  struct Case {
    const char* name;
    int free_at_call;  // the lock is freed at this call of the question; 0: never
    bool go_on;
    const char* refused;  // a piece of the error line, or nullptr: saved
  };
  const Case cases[] = {
      {"the other save ends", 3, true, nullptr},
      {"the wait is given up", 0, false, "gave up waiting for its lock"},
  };
  const Bytes old = record_bytes(default_record());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file_, old);
    adjust_rec rec;
    RecordFile file;
    ASSERT_TRUE(load_record(file_.c_str(), &rec, &file));
    int lock = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    int calls = 0;
    std::string error;
    const bool saved = save_record(&file, sample(), kAllFields, &error, [&] {
      if (++calls == c.free_at_call) {
        close(lock);
        lock = -1;
      }
      return c.go_on;
    });
    if (lock >= 0) close(lock);
    EXPECT_GE(calls, 1);
    if (c.refused == nullptr) {
      EXPECT_TRUE(saved) << error;
      EXPECT_EQ(read_file(file_), encode_record(sample()));
    } else {
      EXPECT_FALSE(saved);
      EXPECT_EQ(calls, 1);
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      EXPECT_EQ(read_file(file_), old);
      EXPECT_EQ(listing(dir_), std::vector<std::string>{"adjust.par"});
    }
  }
}

// Saves wait only this long for a lock while it lives.
class ShortLockWait {
 public:
  explicit ShortLockWait(int wait_ms) { set_lock_wait_ms(wait_ms); }
  ~ShortLockWait() { set_lock_wait_ms(10000); }
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;
};

// Any reader may hold a shared lock on the file and never let it go, as may
// a program that hangs while it holds its lock. Once the wait is over the
// save goes ahead without the lock: it reads the file afresh, merges and
// writes through the usual writer, replaced in one step or in place, and
// says so in one line. A replaced file leaves the holder's lock behind, so
// the next save takes the new file's lock at once.
TEST_F(RecordSave, ALockHeldForTheWholeWaitIsPassedByWithAWarning) {
  struct Case {
    const char* name;
    int held;          // LOCK_SH or LOCK_EX, held by a descriptor of its own
    bool hard_linked;  // written in place
  };
  const Case cases[] = {
      {"a reader's shared lock", LOCK_SH, false},
      {"a lock never let go", LOCK_EX, false},
      {"a reader's shared lock, the file written in place", LOCK_SH, true},
  };
  const ShortLockWait short_wait(50);
  const std::string warning =
      "another program has held the lock of '" + file_.string() + "' for 50 ms; saved without it";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    write_file(file_, record_bytes(default_record()));
    if (c.hard_linked) fs::create_hard_link(file_, dir_ / "link.par");
    adjust_rec rec;
    RecordFile file;
    ASSERT_TRUE(load_record(file_.c_str(), &rec, &file));
    const int lock = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, c.held), 0);
    struct stat before;
    ASSERT_EQ(stat(file_.c_str(), &before), 0);
    // Another program writes the file in place meanwhile; the save keeps it.
    write_file(file_, record_bytes(with_values(default_record(), {{colour_field(18), 1}})));

    rec.flag_adj[7] = 'N';
    int calls = 0;
    std::string error;
    const bool saved = save_changes(&file, rec, kFlagFields, &error, [&] {
      ++calls;
      return true;
    });
    ASSERT_TRUE(saved) << error;
    EXPECT_GE(calls, 1) << "the save did not wait";
    EXPECT_EQ(file.warning, warning);
    const Bytes want =
        encode_record(with_values(default_record(), {{colour_field(18), 1}, {flag_field(7), 'N'}}));
    EXPECT_EQ(read_file(file_), want);
    struct stat after;
    ASSERT_EQ(stat(file_.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.hard_linked) << "replaced, or written in place";
    const std::vector<std::string> names = c.hard_linked
                                               ? std::vector<std::string>{"adjust.par", "link.par"}
                                               : std::vector<std::string>{"adjust.par"};
    EXPECT_EQ(listing(dir_), names);

    rec.flag_adj[1] = 'N';
    ASSERT_TRUE(save_changes(&file, rec, kFlagFields, &error)) << error;
    EXPECT_EQ(file.warning, c.hard_linked ? warning : "")
        << "the holder's lock stays on the file it locked";
    close(lock);
  }
}

testsupport::UserOptions size_limited(rlim_t bytes) {
  testsupport::UserOptions user;
  user.file_size_limit = bytes;
  return user;
}

TEST_F(RecordSave, AFailedSaveKeepsTheOldFileByteForByte) {
  struct Case {
    const char* name;
    mode_t dir_mode;
    mode_t file_mode;
    rlim_t file_size_limit;
    const char* reason;
  };
  const Case cases[] = {
      {"read-only folder and file", 0555, 0444, RLIM_INFINITY, "Permission denied"},
      {"read-only file", 0777, 0444, RLIM_INFINITY, "Permission denied"},
      {"write cut short", 0777, 0666, 10, "File too large"},
      // Written in place, since the folder takes no new file: the bytes
      // that reached the file are put back.
      {"write in place cut short", 0555, 0666, 10, "File too large"},
  };
  const Bytes old = cat(record_bytes(default_record()), {'e', 'x', 't', 'r', 'a'});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chmod(dir_.c_str(), 0755);
    write_file(file_, old);
    ASSERT_EQ(chmod(file_.c_str(), c.file_mode), 0);
    ASSERT_EQ(chmod(dir_.c_str(), c.dir_mode), 0);

    const fs::path file = file_;
    const std::string out = as_user(
        [&file] {
          std::string error;
          const bool saved = save_record(file.c_str(), sample(), &error);
          return (saved ? "saved " : "failed ") + error;
        },
        size_limited(c.file_size_limit));
    EXPECT_EQ(out.rfind("failed ", 0), 0u) << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    EXPECT_EQ(read_file(file_), old);
    EXPECT_EQ(listing(dir_), std::vector<std::string>{"adjust.par"});
  }
}
