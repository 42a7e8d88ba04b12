// SPDX-License-Identifier: MIT
#pragma once
// The settings screen (tools/gen_settings_screen.py builds it): volumes, screen, UI
// scale, touch controls, every key and gamepad button of every action, accessibility and
// privacy. Every change applies at once and is saved to the settings file (atomically).
#include <string>
#include <utility>
#include <vector>

#include "aircraft/input_model/action_bindings.h"
#include "platform/scene/behaviour.h"

namespace sky {
class TextMesh;
}

namespace skylift {

class SettingsScreen : public sky::Behaviour {
  public:
    void start() override;
    void update() override;
    void onDestroy() override;

    void ShowPage(int page);
    void Less(int row);
    void More(int row);
    void Toggle(int row);
    void RebindKey(int action);  // its main key
    void RebindKey2(int action); // its second key
    void RebindPad(int action);
    void ResetBindings();
    void ReopenConsent();
    void PrivacyPolicy();
    void Close();

    // Seconds a rebinding waits for its key before it gives up.
    static constexpr float kCaptureSeconds = 6;
    // The banner's height in reference pixels (at UI scale 1), and the screen's extent as
    // the template lays it out, in its canvas's units: the panel's top and bottom edges.
    static constexpr float kBannerPixels = 50, kContentTop = 3.05f, kContentBottom = -3.45f, kMargin = 0.05f;

  private:
    sky::TextMesh* label(const std::string& path) const;
    void refresh();
    void fitBelowBanner();
    void capture(int action, bool pad, size_t slot);
    std::string actionPath(size_t action) const; // "Pages/Keys/Action19"
    void step(int row, int dir);
    void save();
    void applyBindings(const ActionBindings& b);
    void finishCapture(const std::string& name);
    void setStatus(const std::string& text);
    int page_ = 0;
    int capturing_ = -1; // the action waiting for its new key or button
    bool capturePad_ = false;
    std::vector<std::pair<sky::Transform*, sky::Vec3>> laidOut_; // the screen's parts as made
    float fitScale_ = 1, fitShift_ = 0;
    size_t captureSlot_ = 0;
    int64_t captureFrame_ = 0;
    float captureLeft_ = 0;
};

} // namespace skylift
