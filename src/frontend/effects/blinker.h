// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

#include "platform/scene/behaviour.h"

namespace skylift {

// Two looks taken in turn for the life of the object, each for a wait the configuration
// gives: the blinking lights, glows, material swaps and sprite flickers are this one core
// with their own looks. A player who asked for less flashing sees the calm look held
// instead: the step that would leave it waits its turn again, so turning the setting off
// resumes the blinking where it stands.
class Blinker : public sky::Behaviour {
  public:
    enum class Step { A, B };

    void start() override;

  protected:
    // `opA` and `opB` are the configuration's own names of the steps (they are scheduled
    // by name); `calm` is the look held for reduced flashing.
    Blinker(std::string_view opA, std::string_view opB, Step calm) : opA_(opA), opB_(opB), calm_(calm) {}

    // Runs one step: shows its look and schedules the other step after wait().
    void step(Step s);

    virtual void show(Step s) = 0;
    // Drawn once a step, whether or not the look changes, so that the setting never
    // moves the engine's random numbers.
    virtual float wait() { return 0.8f; }

  private:
    std::string_view opA_, opB_;
    Step calm_;
    bool shown_ = false;  // a look has been shown
    Step last_ = Step::A; // the look shown last
};

} // namespace skylift
