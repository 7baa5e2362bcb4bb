// The backend without a window, for key scripts and tests.
#pragma once

#include <memory>

#include "platform/display.h"

// No window. With virtual_clock, pump() advances a clock of its own at once
// instead of sleeping (for in-process tests).
std::unique_ptr<Display> open_headless_display(bool virtual_clock);
