// SPDX-License-Identifier: MIT
#pragma once
// The SDL2 window: size, fullscreen, focus, screenshots. Without a window (headless) it
// opens nothing and reports a 1280x720 drawable so that screen maths still works.
#include <memory>
#include <string>
#include <utility>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"

namespace sky {

struct EngineOptions;
class Audio;
class Input;
class Log;
class RunControl;
class Settings;

class Window : public EngineModule {
  public:
    Window(const EngineOptions& opts, Log& log, Settings& settings, RunControl& run, Input& input,
           Audio& audio);
    ~Window() override;

    // The class the desktop's entry names (StartupWMClass), so the window joins its launcher.
    static constexpr const char* kWindowClass = "com.skylift.rescue";

    bool isOpen() const { return handle_ != nullptr; }
    // Why a window was asked for and none opened (no display, no OpenGL 3.3); empty otherwise.
    const std::string& failure() const { return failure_; }
    // An error the player should see even without a terminal: a message box, where the
    // desktop can show one.
    static void showError(const std::string& title, const std::string& text);
    int width() const { return width_; }   // drawable pixels
    int height() const { return height_; } // drawable pixels
    float dpiScale() const { return dpiScale_; }
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    bool focused() const { return focused_; }
    // True while focus loss holds the game paused and muted ("/window/pauseOnFocusLoss").
    bool gamePausedByFocus() const;
    // Focus changes as the window system reports them (public for tests).
    void setFocus(bool focused);
    bool vsync() const { return vsync_; }
    void setVsync(bool on);
    // Reads the back buffer as drawn so far into a PNG (Renderer::saveScreenshot draws
    // the frame first; use that one).
    bool saveScreenshot(const std::string& path);
    // A screenshot the player asked for (F12): its file, once; empty when none is waiting.
    std::string takeScreenshotRequest() { return std::exchange(screenshotRequest_, std::string()); }

    // The orientation the game asked for ("landscape", "LandscapeLeft", ...); a desktop
    // window only records it.
    void requestOrientation(std::string orientation) { orientation_ = std::move(orientation); }
    const std::string& orientation() const { return orientation_; }

    void beginFrame() override;
    void endFrame() override; // the full-screen and screenshot keys
    void swap();              // called by the renderer after drawing

    // Opaque SDL handles for the renderer.
    void* sdlWindow() const { return handle_; }

    // Writes what the player changed of the window since the start (size, position, full
    // screen) into the settings and saves them; done at F11 and when the window closes.
    void remember();

  private:
    struct Placement {
        int x = -1, y = -1, w = 0, h = 0;
        bool fullscreen = false;
    };
    void updateSize();
    void setIcon();
    void notePlacement(); // the windowed size and place, while not full screen
    const EngineOptions& opts_;
    Log& log_;
    Settings& settings_;
    RunControl& run_;
    Input& input_;
    Audio& audio_;
    void* handle_ = nullptr;  // SDL_Window*
    void* context_ = nullptr; // SDL_GLContext
    int width_ = 1280, height_ = 720;
    int windowedW_ = 0, windowedH_ = 0; // the size to return to from fullscreen
    int windowedX_ = -1, windowedY_ = -1;
    Placement placed_;            // as last remembered
    int startX_ = 0, startY_ = 0; // where the window opened
    float dpiScale_ = 1;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool vsync_ = true;
    bool pausedByFocus_ = false;
    bool audioWasPaused_ = false;
    bool suspendedByFocus_ = false;
    int screenshotCounter_ = 0;
    std::string screenshotRequest_;
    std::string failure_;
    std::string orientation_ = "landscape";
};

} // namespace sky
