// SPDX-License-Identifier: MIT
// The input tape: what a frame's input looked like to the game, played back, looks the
// same again, frame by frame (held keys and their edges, the pointer and its touches,
// the wheel, the on-screen controls), while the devices' own input waits; and input that
// stands still costs nothing.
#include <gtest/gtest.h>

#include "support/engine_options.h"

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input/input.h"

using namespace sky;

namespace {

// Everything of one frame's input that the game can ask about.
std::string seen(Input& in) {
    std::string s;
    auto flag = [&s](bool b) { s += b ? '1' : '0'; };
    for (const char* k : {"W", "Space", "Escape"}) {
        flag(in.getKey(k));
        flag(in.getKeyDown(k));
        flag(in.getKeyUp(k));
    }
    for (const char* b : {"Vertical", "Shift", "Fire1"}) {
        s += std::to_string(in.getAxis(b)) + "," + std::to_string(in.getAxisRaw(b)) + ",";
        flag(in.getButton(b));
        flag(in.getButtonDown(b));
    }
    s += std::to_string(in.mousePosition().x) + "," + std::to_string(in.mousePosition().y) + ",";
    s += std::to_string(in.mouseDelta().x) + "," + std::to_string(in.getAxis("Mouse ScrollWheel")) + ",";
    flag(in.getMouseButton(0));
    flag(in.getMouseButtonDown(0));
    flag(in.getMouseButtonUp(0));
    for (const Touch& t : in.touches())
        s += "t" + std::to_string(t.id) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
             std::to_string(t.position.x) + "/" + std::to_string(t.position.y) + ",";
    s += std::to_string(in.virtualAxis("TurnForce")) + ",";
    flag(in.virtualAxisRegistered("TurnForce"));
    flag(in.virtualButton("Beam"));
    flag(in.virtualButtonDown("Beam"));
    flag(in.virtualButtonUp("Beam"));
    s += std::to_string(in.screenSize().x);
    return s;
}

// Frame by frame: what to do to the devices before the frame.
void act(Input& in, int f) {
    if (f == 3) in.setKey("W", true);
    if (f == 40) in.setKey("W", false);
    if (f == 10) { // pressed and let go between two frames: still a press for one frame
        in.setKey("Space", true);
        in.setKey("Space", false);
    }
    if (f == 12) in.registerVirtualAxis("TurnForce");
    if (f >= 12 && f < 30) in.setVirtualAxis("TurnForce", (f / 3) % 2 ? 1.f : -0.5f);
    if (f == 15) in.registerVirtualButton("Beam");
    if (f == 16) in.setVirtualButton("Beam", true);
    if (f == 19) in.setVirtualButton("Beam", false);
    if (f >= 20 && f < 26) in.setMouse({100.f + 7.5f * static_cast<float>(f), 300.3f}, 0, true);
    if (f == 26) in.setMouse({300, 300}, 0, false);
    if (f == 33) in.addScroll(1.5f);
    if (f == 35) in.setKey("Escape", true);
    if (f == 36) in.setKey("Escape", false);
    if (f == 45) in.setScreenSize({1920, 1080});
}

} // namespace

TEST(InputTape, APlaybackLooksToTheGameAsTheRecordingDid) {
    constexpr int kFrames = 70;
    std::vector<std::string> recorded;
    std::vector<uint8_t> stream;
    uint64_t frames = 0;
    {
        Engine e(testsupport::quietOptions());
        e.input().tape().startRecording();
        for (int f = 0; f < kFrames; ++f) {
            act(e.input(), f);
            e.frame(1.f / 60);
            recorded.push_back(seen(e.input()));
        }
        frames = e.input().tape().frames();
        stream = e.input().tape().takeStream();
    }
    ASSERT_EQ(frames, static_cast<uint64_t>(kFrames));
    Engine e(testsupport::quietOptions());
    std::string why;
    ASSERT_TRUE(e.input().tape().startPlayback(stream, frames, why)) << why;
    EXPECT_FALSE(e.input().devicesLive());
    for (int f = 0; f < kFrames; ++f) {
        // The devices say something else all along: the tape wins.
        if (f == 5) e.input().setMouse({5, 5}, 1, true);
        e.frame(1.f / 60);
        ASSERT_EQ(seen(e.input()), recorded[static_cast<size_t>(f)]) << "frame " << f;
    }
    EXPECT_TRUE(e.input().tape().finished());
    EXPECT_TRUE(e.input().devicesLive()) << "after the end the devices count again";
}

TEST(InputTape, InputThatStandsStillCostsNothing) {
    Engine e(testsupport::quietOptions());
    Input& in = e.input();
    in.tape().startRecording();
    in.setKey("W", true);
    in.registerVirtualAxis("TurnForce");
    in.setVirtualAxis("TurnForce", 1);
    e.frame(1.f / 60);
    e.frame(1.f / 60); // the press's edge is over: from here the input stands still
    const size_t first = in.tape().stream().size();
    for (int i = 0; i < 36000; ++i) // ten minutes of one held key and a steady stick
        e.frame(1.f / 60);
    EXPECT_EQ(in.tape().stream().size(), first);
    in.setKey("W", false);
    e.frame(1.f / 60);
    e.frame(1.f / 60);
    EXPECT_LE(in.tape().stream().size(), first + 12)
        << "the release and the end of its edge: a few bytes each";
}
