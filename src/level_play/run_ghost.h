// SPDX-License-Identifier: MIT
#pragma once
// The ghost of the level's best run: a see-through copy of the craft's visible parts that
// flies the path the best run's craft flew, by the time since the level started. It is
// drawn from the recorded path alone, never simulated: nothing in the live world touches
// it, and it is no part of the run's own state.
#include <cstdint>
#include <vector>

#include "platform/replay/run_file.h"
#include "platform/scene/behaviour.h"

namespace skylift {

class RunGhost : public sky::Behaviour {
  public:
    // How see-through the ghost is (its parts' alpha).
    static constexpr float kAlpha = 0.35f;

    // Builds the ghost of `best` from the craft's visible parts, hidden until begin(); null
    // when the run holds no path.
    static RunGhost* spawn(sky::Engine& e, sky::SceneObject& craft, const sky::RunFile& best);

    // The level started at this game time (now, or a moment ago): the ghost shows and
    // flies from there.
    void begin(float gameTime);
    void update() override;
    // Where the best run's craft was `frame` frames after its scene started.
    void poseAt(double frame, sky::Vec3& position, sky::Quat& rotation) const;
    bool flying() const { return startedAt_ >= 0; }

    std::vector<sky::RunSample> path;
    sky::RunSample spot; // where the craft waits before the start (the level's own spot)
    uint32_t sampleEvery = 15;
    uint64_t startFrame = 0;
    float frameSeconds = 1.f / 60;

  private:
    float startedAt_ = -1;
    // Frame lengths of game time since the start, summed frame by frame: a difference of
    // the clock's own float seconds drifts by a frame's share within a minute.
    double elapsed_ = 0;
    int64_t counted_ = 0; // the last frame whose time is in elapsed_
};

} // namespace skylift
