#include "huepad/huepad.h"
#include "platform/session.h"

int main(int argc, char** argv) {
  if (int status = platform_open("Keymarch - Paintbrush Menu"); status != 0) return status;
  int status = huepad_main(argc, argv);
  platform_close();
  return status;
}
