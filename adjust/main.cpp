#include "adjust/adjust.h"
#include "platform/session.h"

int main(int argc, char** argv) {
  if (int status = platform_open("Keymarch - Settings Menu"); status != 0) return status;
  int status = adjust_main(argc, argv);
  platform_close();
  return status;
}
