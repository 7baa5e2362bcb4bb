// The programs' window icon, made at build time by tools/icon/icongen.cpp
// (which also writes the desktop's icon files).
#pragma once

#include "platform/display.h"

extern const WindowIcon kKeymarchWindowIcon;
