// SPDX-License-Identifier: MIT
#pragma once
// Vibration, links, quitting, screen orientation and the app's store identifier.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"

namespace sky {

struct EngineOptions;
struct Time;
class Input;
class Log;
class RunControl;
class Settings;

class Device : public EngineModule {
  public:
    Device(const EngineOptions& opts, Log& log, Settings& settings, RunControl& run, Input& input,
           const Time& time);
    ~Device() override;

    // A short camera shake (shakeAmount) and a rumble of every open gamepad (unless
    // "/device/rumble" is false).
    void vibrate();
    // 1 right after vibrate(), falling to 0 over kShakeSeconds; cameras read it. With
    // "/accessibility/reducedShake" it starts at kReducedShake instead.
    float shakeAmount() const;
    int vibrations() const { return vibrations_; }
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kReducedShake = 0.2f;

    // Opens an http:// or https:// link in the browser. A store link
    // ("market://details?id=X") opens the store's web page instead. Anything else is
    // refused with a log line. The browser is started with an argument vector, never
    // through a shell. Headless, or with "/device/launchLinks" false, the link is only
    // recorded. Returns whether the link was accepted.
    bool openUrl(const std::string& url);
    const std::string& lastOpenedUrl() const { return lastUrl_; }
    // The link a store link or a web link becomes, or empty when it is refused.
    static std::string browserUrl(const std::string& url);
    // Replaces starting the browser (tests record the argument vector); true = started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    void setLauncher(Launcher l) { launcher_ = std::move(l); }

    void quit();
    // "landscape", "portrait", ...: recorded; a desktop window keeps its shape.
    void requestOrientation(const std::string& orientation);
    const std::string& orientation() const { return orientation_; }

    // "/app/packageName" and the store link made from it.
    std::string packageName() const;
    std::string storeLink() const;

    void endFrame() override;

  private:
    bool launch(const std::vector<std::string>& argv);
    const EngineOptions& opts_;
    Log& log_;
    Settings& settings_;
    RunControl& run_;
    Input& input_;
    const Time& time_;
    float shake_ = 0;
    float shakeScale_ = 1;
    int vibrations_ = 0;
    std::string lastUrl_;
    std::string orientation_ = "landscape";
    Launcher launcher_;
    std::vector<int> children_; // browser launchers not yet reaped
};

} // namespace sky
