// The one-character codes by which the Paintbrush Menu types the sixteen
// colours. Its palette shows the codes 0 to F in order, each beside its
// colour, and these do not follow the colour numbers (code 0 is white,
// code C is cyan, colour 3). The Paintbrush Menu and adjpar both speak
// them from here, so a code read in one means the same colour in the other.
#pragma once

// The codes in the order of the palette's cells (codc).
inline constexpr char kPaletteCodes[] = "0123456789ABCDEF";

// The code of colour 0..15 in upper case ('C' for cyan, 3); '\0' for any
// other number.
char colour_code(int colour);

// The colour number a typed code gives, upper or lower case; -1 for a key
// that is no code (a zero byte included).
int colour_of_code(int key);
