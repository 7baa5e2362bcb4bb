// Fuzzes the command-line handling of both programs and every hand-over.
//
// The input is split at zero bytes into at most eight arguments (so empty,
// missing, very long and non-ASCII arguments all occur). Both programs read
// them; every function key that leaves must then hand over exactly the list
// of the hand-over table: " " first, the user name cut to 14 bytes, the codes
// cut to 2 (a cut never inside a UTF-8 character), the list ended at its
// first empty argument, never longer than the table's row.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/handover.h"

namespace {

void check(bool ok, const char* what, int scan_code) {
  if (ok) return;
  std::fprintf(stderr, "args fuzz: %s (scan code %d)\n", what, scan_code);
  std::abort();
}

// The bytes of the well-formed UTF-8 character at s[at], found by decoding
// its code point; 1 for ASCII and for anything that is not UTF-8.
std::size_t character_bytes(const std::string& s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  const std::size_t n = (lead & 0xF8) == 0xF0   ? 4
                        : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xE0) == 0xC0 ? 2
                                                : 1;
  if (n == 1 || at + n > s.size()) return 1;
  uint32_t code_point = lead & (0x7Fu >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto next = static_cast<unsigned char>(s[at + i]);
    if ((next & 0xC0) != 0x80) return 1;
    code_point = code_point << 6 | (next & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code_point < kSmallest[n] || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF))
    return 1;
  return n;
}

// s cut to at most limit bytes, before a character that would not fit.
std::string cut_to(const std::string& s, std::size_t limit) {
  std::size_t kept = 0;
  while (kept < s.size() && kept + character_bytes(s, kept) <= limit)
    kept += character_bytes(s, kept);
  return s.substr(0, kept);
}

// What a program should hold after reading its arguments: each argument
// cut to its limit.
struct ExpectedArgs {
  std::string mode, user, code[4];
};

ExpectedArgs expect(const std::vector<std::string>& args, bool read_codes) {
  auto arg = [&](std::size_t i, std::size_t limit) {
    return i < args.size() ? cut_to(args[i], limit) : std::string();
  };
  ExpectedArgs e;
  e.mode = args.empty() ? std::string() : args[0].substr(0, 1);  // the first byte, whatever it is
  e.user = arg(1, 14);
  if (read_codes)
    for (int i = 0; i < 4; ++i) e.code[i] = arg(2 + i, 2);
  return e;
}

// " " and then the table's list up to its first empty argument.
std::vector<std::string> cut(std::vector<std::string> list) {
  std::vector<std::string> out{" "};
  for (auto& s : list) {
    if (s.empty()) break;
    out.push_back(s);
  }
  return out;
}

void check_handover(const Handover& got, const char* program, std::vector<std::string> list,
                    int scan_code) {
  check(got.program != nullptr && std::strcmp(got.program, program) == 0, "wrong program",
        scan_code);
  const std::vector<std::string> want = cut(std::move(list));
  check(got.argv.size() <= 7, "list longer than any table row", scan_code);
  check(got.argv == want, "argument list differs from the table", scan_code);
}

void check_adjust(const std::vector<std::string>& args, const CommandLine& cmd) {
  const char mode = args.empty() || args[0].empty() ? 0 : args[0][0];
  const ExpectedArgs e = expect(args, mode != 'M');
  check(cmd.prog_id == mode, "adjust run mode", 0);
  check(std::string(cmd.user_name) == e.user, "adjust user name", 0);
  const std::string& u = e.user;
  const std::string* c = e.code;
  for (int key = 61; key <= 64; ++key) {
    const Handover h = adjust_handover(cmd, key);
    if (mode == 'M') {
      const char* program[] = {"adjust.exe", "huepad.exe", "menu.exe", "menu.exe"};
      const char* mode_string[] = {"M", "M", "A", "A"};
      check_handover(h, program[key - 61], {mode_string[key - 61], u}, key);
    } else if (key == 61) {
      check_handover(h, "adjust.exe", {"M", u, c[0], c[1], c[2], c[3]}, key);
    } else if (key == 62) {
      check_handover(h, "huepad.exe", {"S", u, c[0], c[1], c[2], c[3]}, key);
    } else if (mode == 'S' && key == 63) {
      check_handover(h, "menu.exe", {"A", u}, key);
    } else if (mode == 'S') {
      check_handover(h, "screen.exe", {c[0], c[1], c[2], c[3], u}, key);
    } else {
      check_handover(h, "menu.exe", {"A", u, c[0], c[1], c[2]}, key);
    }
  }
}

void check_huepad(const std::vector<std::string>& args, const CommandLine& cmd) {
  const ExpectedArgs e = expect(args, true);
  const char mode = e.mode.empty() ? 0 : e.mode[0];
  check(cmd.prog_id == mode, "huepad run mode", 0);
  check(std::string(cmd.user_name) == e.user, "huepad user name", 0);
  const std::string& u = e.user;
  const std::string* c = e.code;
  check_handover(huepad_handover(cmd, 61), "huepad.exe", {e.mode, u, c[0], c[1], c[2], c[3]}, 61);
  check_handover(huepad_handover(cmd, 62), "menu.exe", {"A", u, c[0], c[1], c[2]}, 62);
  if (mode == 'S')
    check_handover(huepad_handover(cmd, 63), "screen.exe", {c[0], c[1], c[2], c[3], u}, 63);
  else
    check_handover(huepad_handover(cmd, 63), "menu.exe", {"A", u, c[0], c[1], c[2]}, 63);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size && args.size() < 8; ++i) {
    if (i == size || data[i] == 0) {
      if (i == size && i == start && !args.empty()) break;  // no empty tail argument
      args.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
      start = i + 1;
    }
  }
  if (size == 0) args.clear();

  // argv as a C program gets it: the program's name, the arguments, a null.
  std::vector<std::vector<char>> storage;
  std::vector<char*> argv;
  storage.push_back({'p', 0});
  for (const auto& a : args) storage.emplace_back(a.begin(), a.end()), storage.back().push_back(0);
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  check_adjust(args, read_adjust_args(argc, argv.data()));
  check_huepad(args, read_huepad_args(argc, argv.data()));
  return 0;
}
