// SPDX-License-Identifier: MIT
#pragma once
// The X11 window of an SDL window, or 0 when it is not an X11 one. Apart from the tests
// that use it: Xlib's macros (None, Bool) clash with the engine's names.
namespace testsupport {
unsigned long x11WindowId(void* sdlWindow);
}
