#include "record/colour_codes.h"

namespace {

// The code of each colour number, in upper and lower case (cod1, cod2).
constexpr char kUpperCodeOfColour[] = "8EDCBA97F6543210";
constexpr char kLowerCodeOfColour[] = "8edcba97f6543210";

}  // namespace

char colour_code(int colour) {
  return colour >= 0 && colour < 16 ? kUpperCodeOfColour[colour] : '\0';
}

int colour_of_code(int key) {
  if (key <= 0 || key > 255) return -1;
  for (int colour = 0; colour < 16; ++colour)
    if (kUpperCodeOfColour[colour] == key) return colour;
  for (int colour = 0; colour < 16; ++colour)
    if (kLowerCodeOfColour[colour] == key) return colour;
  return -1;
}
