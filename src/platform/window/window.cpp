#include "platform/window/window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine_options.h"
#include "platform/core/settings.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

#include "platform/core/image_io.h"

namespace sky {

Window::Window(const EngineOptions& opts, Log& log, Settings& settings, RunControl& run, Input& input,
               Audio& audio)
    : opts_(opts), log_(log), settings_(settings), run_(run), input_(input), audio_(audio) {
    if (opts.headless) return;
    const Settings& s = settings;
    int w = s.get<int>("/window/width"), h = s.get<int>("/window/height");
    bool fullscreen = s.get<bool>("/window/fullscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log.error(std::string("window: SDL video init failed: ") + SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win =
        SDL_CreateWindow("Skylift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win) {
        log.error(std::string("window: cannot open a window: ") + SDL_GetError());
        return;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        log.error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(win);
        return;
    }
    handle_ = win;
    context_ = ctx;
    fullscreen_ = fullscreen;
    windowedW_ = w;
    windowedH_ = h;
    // A benchmark measures the frame, not the display's refresh.
    bool benchmark = opts.benchFrames > 0;
    setVsync(!benchmark && s.get<bool>("/window/vsync"));
    updateSize();
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    // The video subsystem stays up until the process ends: shutting it down unloads the
    // GL driver, whose own leftovers then show as leaks of an unknown library.
    if (handle_) SDL_DestroyWindow(static_cast<SDL_Window*>(handle_));
}

void Window::updateSize() {
    if (!handle_) return;
    auto* win = static_cast<SDL_Window*>(handle_);
    int lw = 0, lh = 0;
    SDL_GetWindowSize(win, &lw, &lh);
    SDL_GL_GetDrawableSize(win, &width_, &height_);
    dpiScale_ = lw > 0 ? static_cast<float>(width_) / static_cast<float>(lw) : 1.f;
}

void Window::setFullscreen(bool on) {
    if (!handle_ || on == fullscreen_) return;
    auto* win = static_cast<SDL_Window*>(handle_);
    if (on) SDL_GetWindowSize(win, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.warning(std::string("window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    // Without a window manager nothing gives the old size back; ask for it.
    if (!on && windowedW_ > 0) SDL_SetWindowSize(win, windowedW_, windowedH_);
    fullscreen_ = on;
    updateSize();
}

void Window::setVsync(bool on) {
    vsync_ = on;
    if (!handle_) return;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on)
        log_.warning(std::string("window: vsync unavailable: ") + SDL_GetError());
}

void Window::setFocus(bool f) {
    focused_ = f;
    if (!settings_.get<bool>("/window/pauseOnFocusLoss")) return;
    // A scripted run keeps its own time: losing focus to another window must not hold it.
    if (opts_.scripted) return;
    if (!f && !pausedByFocus_) {
        pausedByFocus_ = true;
        audioWasPaused_ = audio_.paused();
        audio_.setPaused(true);
        // An ad overlay may already hold the game suspended; then it owns the flag.
        suspendedByFocus_ = !run_.suspended();
        if (suspendedByFocus_) run_.setSuspended(true);
    } else if (f && pausedByFocus_) {
        pausedByFocus_ = false;
        // The game may have paused audio itself meanwhile; only undo our own pause.
        if (!audioWasPaused_) audio_.setPaused(false);
        if (suspendedByFocus_) run_.setSuspended(false);
        suspendedByFocus_ = false;
    }
}

void Window::beginFrame() {
    if (!handle_) return;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            run_.quit();
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                updateSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                setFocus(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                setFocus(true);
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            if (!ev.key.repeat && ev.key.keysym.sym == SDLK_F11) setFullscreen(!fullscreen_);
            if (!ev.key.repeat && ev.key.keysym.sym == SDLK_F12) {
                std::string dir = opts_.dataDir == ":memory:" ? "." : opts_.dataDir;
                std::string path;
                do {
                    path = dir + "/screenshot-" + std::to_string(++screenshotCounter_) + ".png";
                } while (std::filesystem::exists(path));
                // The renderer draws it afresh at its next frame: after a swap the back
                // buffer holds nothing defined.
                screenshotRequest_ = path;
            }
            break;
        default:
            break;
        }
        input_.handleEvent(&ev);
    }
}

bool Window::gamePausedByFocus() const {
    return pausedByFocus_;
}

void Window::swap() {
    if (handle_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(handle_));
}

bool Window::saveScreenshot(const std::string& path) {
    if (!handle_) {
        log_.warning("screenshot: no window to read");
        return false;
    }
    int w = width_, h = height_;
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    if (!writePngBottomUp(path, w, h, px)) {
        log_.error("screenshot: cannot write " + path);
        return false;
    }
    return true;
}

} // namespace sky
