// A one-line notice in the free strip above the function-key bar (y 322 to
// 329), used when a save fails; the caller removes it at the next key.
#pragma once

void show_notice(const char* text);
void clear_notice();
