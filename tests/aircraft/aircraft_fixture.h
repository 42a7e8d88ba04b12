// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include <string>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/registry.h"
#include "platform/ui/text_mesh.h"

namespace aircraft_test {

inline sky::EngineOptions quietOptions() {
    return testsupport::quietOptions("skylift-aircraft-cfg");
}

// The kit's captions are the toolkit's text labels.
using Caption = sky::TextMesh;

struct EngineTest : testing::Test {
    sky::Engine engine{quietOptions()};
    static constexpr float kStep = 0.02f;

    // Code under test reads the step length from the clock, as inside a physics step.
    void physicsClock() { engine.time().deltaTime = kStep; }
    void runFrames(float seconds, float frame = 1.f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += frame)
            engine.frame(frame);
    }
    // Objects built here wake (awake, on-enable) only when wake() makes them roots, so
    // a test sets every field first, as a scene file would.
    sky::SceneObject& dormant(const std::string& name) {
        if (!staging_) {
            staging_ = &engine.createObject("staging");
            staging_->setActive(false);
        }
        return engine.createObject(name, staging_);
    }
    static void wake(sky::SceneObject& o, sky::SceneObject* parent = nullptr) {
        o.transform().setParent(parent ? &parent->transform() : nullptr);
    }
    bool logged(const std::string& text) { return engine.log().contains(text); }

  private:
    sky::SceneObject* staging_ = nullptr;
};

} // namespace aircraft_test
