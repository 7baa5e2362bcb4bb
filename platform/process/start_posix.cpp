#include "platform/process/start.h"

void start_process(int*, char***) {}
