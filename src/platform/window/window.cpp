// SPDX-License-Identifier: MIT
#include "platform/window/window.h"

#include <algorithm>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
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
    // SIGTERM and SIGINT are the engine's (StopSignals): they log and quit alike headless
    // and in a window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL reads the window's class from the environment; a class set there by the player
    // still wins.
    setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        failure_ = std::string("no display to open a window on (") + SDL_GetError() + ")";
        log.error("window: " + failure_);
        return;
    }
    // Without a display SDL falls back to drawing off screen: a window nobody sees, the game
    // running on behind it. Only someone who asked for that driver by name gets it.
    const std::string videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((videoDriver == "offscreen" || videoDriver == "dummy") && !(asked && videoDriver == asked)) {
        failure_ = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY names one)";
        log.error("window: " + failure_);
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = s.get<int>("/window/x"), y = s.get<int>("/window/y");
    SDL_Window* win = SDL_CreateWindow("Skylift", x < 0 ? SDL_WINDOWPOS_CENTERED : x,
                                       y < 0 ? SDL_WINDOWPOS_CENTERED : y, w, h, flags);
    if (!win) {
        failure_ = std::string("cannot open an OpenGL window (") + SDL_GetError() + ")";
        log.error("window: " + failure_);
        return;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        failure_ = std::string("the graphics driver gives no OpenGL 3.3 core context (") + SDL_GetError() +
                   "); Skylift needs OpenGL 3.3 or newer";
        log.error("window: " + failure_);
        SDL_DestroyWindow(win);
        return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    log.info(std::string("window: ") + (driver ? driver : "?") + " video, OpenGL " +
             (version ? version : "?"));
    handle_ = win;
    context_ = ctx;
    fullscreen_ = fullscreen;
    windowedW_ = w;
    windowedH_ = h;
    setIcon();
    // What the run started with (the command line's size included): only what the player
    // changes from here is remembered for the next start.
    placed_ = {x, y, w, h, fullscreen};
    SDL_GetWindowPosition(win, &startX_, &startY_);
    // A benchmark measures the frame, not the display's refresh.
    bool benchmark = opts.benchFrames > 0;
    setVsync(!benchmark && s.get<bool>("/window/vsync"));
    updateSize();
}

void Window::setIcon() {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const std::string file = opts_.assetsDir + "/icon.png";
    if (!loadImageRgba(file, w, h, rgba)) {
        log_.warning("window: no icon at " + file);
        return;
    }
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(handle_), icon);
    SDL_FreeSurface(icon);
}

void Window::notePlacement() {
    if (!handle_ || fullscreen_) return;
    auto* win = static_cast<SDL_Window*>(handle_);
    SDL_GetWindowSize(win, &windowedW_, &windowedH_);
    SDL_GetWindowPosition(win, &windowedX_, &windowedY_);
}

void Window::remember() {
    if (!handle_) return;
    notePlacement();
    Settings& s = settings_;
    Placement now{std::max(windowedX_, -1), std::max(windowedY_, -1), windowedW_, windowedH_, fullscreen_};
    bool changed = false;
    auto keep = [&](const char* pointer, int was, int is) {
        if (was == is) return;
        s.set(pointer, is);
        changed = true;
    };
    // The position only once the window left the place it opened at: a centred window that
    // was never moved stays centred, whatever the screen.
    if (windowedX_ != startX_ || windowedY_ != startY_) {
        keep("/window/x", placed_.x, now.x);
        keep("/window/y", placed_.y, now.y);
    } else {
        now.x = placed_.x;
        now.y = placed_.y;
    }
    keep("/window/width", placed_.w, now.w);
    keep("/window/height", placed_.h, now.h);
    if (now.fullscreen != placed_.fullscreen) {
        s.set("/window/fullscreen", now.fullscreen);
        changed = true;
    }
    placed_ = now;
    if (changed) s.save();
}

Window::~Window() {
    remember();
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
    // Drawable pixels per window unit: 2560 pixels across a 1280 unit window give 2. A zero width
    // falls back to 1.
    dpiScale_ = lw > 0 ? static_cast<float>(width_) / static_cast<float>(lw) : 1.f;
}

void Window::setFullscreen(bool on) {
    if (!handle_ || on == fullscreen_) return;
    auto* win = static_cast<SDL_Window*>(handle_);
    if (on) notePlacement();
    if (SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.warning(std::string("window: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    // Without a window manager nothing gives the old size back; ask for it.
    if (!on && windowedW_ > 0) SDL_SetWindowSize(win, windowedW_, windowedH_);
    fullscreen_ = on;
    updateSize();
    // Full screen is the player's choice for the next start too (F11 or the settings).
    remember();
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
                notePlacement();
                break;
            case SDL_WINDOWEVENT_MOVED:
                notePlacement();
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
        default:
            break;
        }
        input_.handleEvent(&ev);
    }
}

void Window::showError(const std::string& title, const std::string& text) {
    // Needs no window of ours, only a display; without one it fails, and stderr has said it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void Window::endFrame() {
    if (!handle_) return;
    // Their keys are the player's to choose ("FullScreen", "Screenshot" bindings), and work
    // on every screen, a modal one included.
    Input& in = input_;
    if (in.unmutedButtonDown("FullScreen")) setFullscreen(!fullscreen_);
    if (in.unmutedButtonDown("Screenshot")) {
        std::string dir = opts_.dataDir == ":memory:" ? "." : opts_.dataDir;
        std::string path;
        do {
            path = dir + "/screenshot-" + std::to_string(++screenshotCounter_) + ".png";
        } while (std::filesystem::exists(path));
        // The renderer draws it afresh at its next frame: after a swap the back
        // buffer holds nothing defined.
        screenshotRequest_ = path;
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
