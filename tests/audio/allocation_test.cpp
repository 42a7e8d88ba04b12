// SPDX-License-Identifier: MIT
// Steady audio frames (sources playing, pausing, one-shots starting and ending) must not
// touch the heap once every clip was loaded.
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/audio/audio.h"
#include "platform/engine.h"

using testsupport::gAllocations;

using namespace sky;

// Drives the mixer by calling endFrame() directly, without engine.frame(), so the count covers
// audio work alone. A first stretch of steps loads the clips and grows the voice pool; the counter
// is read after it and compared at the end.
TEST(AudioAllocation, SteadyFramesDoNotAllocate) {
    EngineOptions o = testsupport::quietOptions("cfg");
    Engine engine(o);
    Audio& audio = engine.audio();
    auto& rotor = engine.createObject("rotor").addBehaviour<AudioSource>();
    rotor.clip = "rotor";
    rotor.loop = true;
    auto& gun = engine.createObject("gun").addBehaviour<AudioSource>();
    gun.clip = "minigun";
    // The moduli 3, 5, 7, 11 and 20 drift against one another, so starts, pauses and resumes meet
    // in many combinations.
    auto step = [&](int i) {
        if (i % 5 == 0) gun.play();
        if (i % 3 == 0) gun.playOneShot("minigun");
        if (i % 7 == 0) audio.playClipAtPoint("blast", {0, 0, 5});
        audio.setPaused(i % 20 >= 15);
        if (i % 11 == 0) rotor.pause();
        if (i % 11 == 4) rotor.unPause();
        rotor.pitch = 1 + 0.01f * static_cast<float>(i % 10);
        audio.endFrame();
        return rotor.isPlaying() + gun.isAudible() + audio.activeOneShots();
    };
    // Set by hand because no engine frame runs here to advance the clock.
    engine.time().unscaledDeltaTime = 0.05f; // one-shots end and their voices come back
    rotor.play();
    for (int i = 0; i < 40; ++i)
        step(i);
    long before = gAllocations.load();
    int sink = 0;
    for (int i = 40; i < 400; ++i)
        sink += step(i);
    EXPECT_EQ(gAllocations.load() - before, 0) << sink;
    // The 400 steps ask for 192 one-shots, 134 minigun and 58 blast.
    EXPECT_LT(audio.activeOneShots(), 32) << "voices were recycled";
}
