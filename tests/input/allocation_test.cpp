// SPDX-License-Identifier: MIT
// The input module's per-frame work must not touch the heap once every name was seen.
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine.h"
#include "platform/input/input.h"

using testsupport::gAllocations;

using namespace sky;

// Drives the input module alone with a repeating mix of key, mouse, finger, stick and
// virtual-control changes, and checks that a shared allocation counter stands still. Warm-up
// frames come first, so that names and containers have been met before the counter is read. The
// measured frames then use the same names and the same kinds of event.
TEST(InputAllocation, SteadyFramesDoNotAllocate) {
    EngineOptions o = testsupport::quietOptions("cfg");
    Engine engine(o);
    Input& in = engine.input();
    const char* axes[] = {"Horizontal", "Vertical", "TurnForce",         "Shift",
                          "Energy",     "Slow",     "Mouse ScrollWheel", "Mouse X"};
    // A finger gesture spans four frames: down at i = 0, motion at 1 and 2, up at 3.
    auto frame = [&](int i) {
        in.setKey("W", i % 2 == 0);
        in.setKey("Left Shift", true);
        in.setMouse({float(i), 10}, 0, i % 3 != 0);
        SDL_Event f{};
        f.type = i % 4 == 0 ? SDL_FINGERDOWN : (i % 4 == 3 ? SDL_FINGERUP : SDL_FINGERMOTION);
        f.tfinger.touchId = 1;
        f.tfinger.fingerId = 3;
        f.tfinger.x = 0.1f * float(i % 10);
        in.handleEvent(&f);
        SDL_Event a{};
        a.type = SDL_CONTROLLERAXISMOTION;
        a.caxis.which = 1;
        a.caxis.value = static_cast<Sint16>(i * 300);
        in.handleEvent(&a);
        in.setVirtualAxis("Horizontal", 0.5f);
        in.setVirtualButton("Fire2", i % 2 == 1);
        in.beginFrame();
        float sum = 0;
        for (const char* n : axes)
            sum += in.getAxis(n) + in.getAxisRaw(n) + in.virtualAxis(n);
        sum += in.getButtonDown("Fire1") + in.virtualButton("Fire2") + in.backPressed() +
               float(in.touches().size());
        return sum;
    };
    in.registerVirtualAxis("Horizontal");
    in.registerVirtualButton("Fire2");
    // Eight frames cover two finger gestures and both states of the keys and buttons that
    // alternate.
    for (int i = 0; i < 8; ++i)
        frame(i); // every name seen once
    long before = gAllocations.load();
    float sink = 0;
    for (int i = 8; i < 200; ++i)
        sink += frame(i);
    // The sum of the values read is printed on failure, which also keeps the reads in use.
    EXPECT_EQ(gAllocations.load() - before, 0) << sink;
}
