// SPDX-License-Identifier: MIT
#include "render/x11_window_id.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace testsupport {

// Asks SDL for the window's X11 id; the version must be filled in before the query, and 0 means
// none.
unsigned long x11WindowId(void* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

} // namespace testsupport
