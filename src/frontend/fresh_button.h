// SPDX-License-Identifier: MIT
#pragma once
// A button held down, counted only once it was pressed in this scene. The screens test
// the back key as held, so a press still held from the screen before (Back in level
// selection, which opened the menu) would act again on the new one; it is ignored here
// until it has been let go.
#include <string>

namespace sky {
class Input;
}

namespace skylift {

class FreshButton {
  public:
    explicit FreshButton(std::string name) : name_(std::move(name)) {}
    // Call once per frame.
    bool held(const sky::Input& input);

  private:
    std::string name_;
    bool released_ = false; // let go at least once since this scene began
};

} // namespace skylift
