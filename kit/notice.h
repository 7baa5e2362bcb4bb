// A one-line notice in the free strip above the function-key bar (y 322 to
// 329), used when a save fails ("Can't write 'adjust.par'") and when the
// program a function key would start is missing ("Can't start 'NAME'",
// kit/handover.h); the caller removes it at the next key.
//
// Both draw on the active page. show_notice leaves the drawing colour black,
// the fill colour light red and the 8 x 8 font at size 1; clear_notice
// leaves the drawing and fill colour cyan.
#pragma once

#include <string>

#include "record/record.h"

void show_notice(const char* text);
void clear_notice();

// F2 of both programs: saves the fields of the program's part (kFlagFields
// or kColourFields) that the user changed since the load or the last save
// into the file *file was loaded from, every other field as the file holds
// it now (save_changes). While the save waits for another program's lock
// the window stays responsive, and closing it gives the save up (the
// program then ends as a close ends it); a lock held for 10 s is passed by,
// with one line on standard error after the program's name. When the save
// fails the file stays as it was, the reason goes to standard error after
// the program's name, and the notice "Can't write 'adjust.par'" is shown.
// Returns true when the notice is up, with the reason in *reason when given.
bool save_or_notify(const char* program, RecordFile* file, const adjust_rec& rec, FieldMask owned,
                    std::string* reason = nullptr);

// Start of both programs: loads "adjust.par" into *rec. When that fails,
// one line on standard error after the program's name says which file and
// why ("adjust: can't open '/full/path/adjust.par': No such file or
// directory (adjpar new makes one)"); the screen is the caller's.
bool load_or_report(const char* program, adjust_rec* rec, RecordFile* file);
