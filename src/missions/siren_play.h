// SPDX-License-Identifier: MIT
#pragma once
// A two-tone siren: tone one (its own audio source) for 1.5 s, then tone two (child
// "Siren2") for 6 s, round and round. The cycle keeps its rhythm through a pause or the
// end of the level; only the sounds are held back then.
#include "platform/scene/behaviour.h"

namespace skylift {

class SirenPlay : public sky::Behaviour {
  public:
    static constexpr float kFirst = 1.5f;
    static constexpr float kSecond = 6.f;

    void start() override;
    void SoundFirst();
    void SoundSecond();

  private:
    bool levelRuns() const;
};

} // namespace skylift
