// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/run_frames.h"
#include "support/test_dirs.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Checks playback time, pausing, clip files, stored volumes and the OpenAL path by stepping an
// engine in frames of 0.05 s and reading the state of its sources. AudioTest gives each of its
// tests a fresh engine and makes sources on it, while the tests that need their own assets or
// settings pass them through options() to an engine they build themselves. Time moves only when
// frames are run, so results can be worked out from the frame count; the 0.06 s tolerances allow
// for about one frame of rounding.
constexpr float kFrame = 0.05f;

// Settings are handed over as JSON text before the engine exists, because the volumes and the
// choice of a headless device are expected to be in force as soon as it is constructed.
EngineOptions options(const std::string& assets = {}, const std::string& settings = {}) {
    EngineOptions o = testsupport::freshOptions("audio-cfg", settings);
    o.assetsDir = assets;
    return o;
}

// The engine is declared before the reference to its audio service, because members are
// initialised in the order of declaration.
struct AudioTest : testing::Test {
    Engine engine{options()};
    Audio& audio = engine.audio();

    // Sets the fields but does not call play(), so a test can change more of them, such as
    // ignoreListenerPause, before it starts the sound.
    AudioSource& source(const std::string& clip, bool loop = false, float pitch = 1) {
        auto& s = engine.createObject("src-" + clip).addBehaviour<AudioSource>();
        s.clip = clip;
        s.loop = loop;
        s.pitch = pitch;
        return s;
    }
    void run(float seconds) { testsupport::runFrames(engine, seconds, kFrame); }
};

// Writes a minimal WAV: a 44-byte header and then zero bytes. The tests look at the length and the
// format, so the sample values don't matter.
void writeWav(const std::string& path, int channels, int bits, int rate, int frames) {
    std::ofstream f(path, std::ios::binary);
    // Integers are copied as they lie in memory, which gives WAV's byte order on a little-endian
    // host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Size in bytes: 5512 stereo frames of 8 bits make 5512 * 2 * 8 / 8 = 11024.
    uint32_t data = static_cast<uint32_t>(frames * channels * bits / 8);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the samples.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    // The format tag stays 1, plain PCM, at whatever depth, so the file called "float" is really
    // 32-bit integer PCM.
    u16(1);
    u16(static_cast<uint16_t>(channels));
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * channels * bits / 8));
    u16(static_cast<uint16_t>(channels * bits / 8));
    u16(static_cast<uint16_t>(bits));
    f.write("data", 4);
    u32(data);
    for (uint32_t i = 0; i < data; ++i)
        f.put(0);
}

} // namespace

// Without a device no mixer reports the end of a clip, so the position must follow from frame time
// and pitch alone. The 2 s blast lasts 1 s at pitch 2 and 4 s at pitch 0.5, and the run times are
// chosen on either side of those ends.
TEST_F(AudioTest, SilentBackendKeepsTimeAndEndsNonLoopingClipsByPitch) {
    ASSERT_FALSE(audio.hasDevice());
    float len = audio.clipLength("blast");
    ASSERT_NEAR(len, 2.0f, 0.01f);
    struct Case {
        float pitch;
        bool loop;
        float runFor;
        bool playing;
    } cases[] = {
        {1, false, 1.0f, true},  {1, false, 2.1f, false},   {2, false, 0.9f, true},
        {2, false, 1.1f, false}, {0.5f, false, 3.5f, true}, {1, true, 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + (c.loop ? " loop " : " once ") +
                     std::to_string(c.runFor));
        AudioSource& s = source("blast", c.loop, c.pitch);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        run(c.runFor);
        EXPECT_EQ(s.isPlaying(), c.playing);
        if (c.playing) {
            // time() counts seconds of the clip, not of the clock: 3.5 s at pitch 0.5 gives 1.75.
            // The modulo handles the loop, where 5 s in a 2 s clip gives 1.
            EXPECT_NEAR(s.time(), std::fmod(c.runFor * c.pitch, len), 0.06f);
        }
        // The cases share one engine, so a source that is still playing is stopped before the next
        // one is made.
        s.stop();
    }
}

// Two kinds of pause are kept apart: setPaused() holds the whole mixer, pause() holds one source.
// Lifting the first must not undo the second.
TEST_F(AudioTest, ListenerPauseHoldsEverySourceAndResumesThem) {
    AudioSource& a = source("rotor", true);
    AudioSource& b = source("music", false);
    AudioSource& ui = source("click", false);
    AudioSource& own = source("blast", false);
    ui.ignoreListenerPause = true;
    a.play();
    b.play();
    own.play();
    run(0.5f);
    // Paused by itself before the global pause, so that the later setPaused(false) has something
    // it must leave alone.
    own.pause();
    audio.setPaused(true);
    // Sounds started while the pause is on: the exempt source runs at once, the two one-shots
    // wait.
    ui.play();
    a.playOneShot("minigun");
    audio.playClipAtPoint("blast", {0, 0, 10});
    // Positions are read after the pause began, so exact equality is expected a second later.
    float ta = a.time(), tb = b.time();
    run(1.0f);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying()) << "held, not stopped";
    EXPECT_FLOAT_EQ(a.time(), ta);
    EXPECT_FLOAT_EQ(b.time(), tb);
    EXPECT_FALSE(ui.isPlaying()) << "a source that ignores the pause plays on, here to its end";
    EXPECT_EQ(audio.activeOneShots(), 2) << "one-shots are held too";

    audio.setPaused(false);
    run(0.5f);
    EXPECT_NEAR(b.time(), tb + 0.5f, 0.06f);
    // The rotor loop is 1.2 s long and may wrap during the run, making the difference negative.
    // Adding one loop before the modulo cures that: a move from 1.0 to 0.3 gives -0.7 + 1.2 = 0.5.
    EXPECT_NEAR(std::fmod(a.time() - ta + 1.2f, 1.2f), 0.5f, 0.06f);
    EXPECT_EQ(audio.activeOneShots(), 1) << "the 0.12 s shot ended, the 2 s blast goes on";
    EXPECT_FALSE(own.isPlaying()) << "a source paused by itself stays paused";
    EXPECT_TRUE(b.isAudible());
    EXPECT_FALSE(own.isAudible());
    float to = own.time();
    own.unPause();
    run(0.5f);
    EXPECT_NEAR(own.time(), to + 0.5f, 0.06f);
}

TEST_F(AudioTest, EnableDisableAndPlayRestarts) {
    SceneObject& o = engine.createObject("siren");
    // Kept inactive while the source is set up, so that activation finds the clip and the
    // playOnAwake flag already in place.
    o.setActive(false);
    auto& s = o.addBehaviour<AudioSource>();
    s.clip = "siren2";
    s.playOnAwake = true;
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    run(1.0f);
    s.play();
    EXPECT_FLOAT_EQ(s.time(), 0) << "play starts from the beginning";
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());
    engine.destroy(o);
    engine.frame(kFrame);
    engine.frame(kFrame); // the destroyed source left the mixer
}

// Four requests reach the missing clip by three routes: play(), playOneShot() and
// playClipAtPoint(). One log line in total means the failure is remembered for the engine, not per
// source or per call.
TEST_F(AudioTest, MissingClipIsLoggedOnceAndNeverPlays) {
    AudioSource& a = source("no_such_clip");
    AudioSource& b = source("no_such_clip");
    a.play();
    b.play();
    b.playOneShot("no_such_clip");
    audio.playClipAtPoint("no_such_clip", {});
    run(0.1f);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(audio.activeOneShots(), 0);
    int errors = 0;
    for (const LogLine& l : engine.log().lines())
        if (l.text.find("no_such_clip") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}

// A clip that can't be used has length 0 and leaves a reason in the log; it does not throw or stop
// the engine.
TEST(AudioFiles, DamagedAndUnusualWavFiles) {
    std::string assets = testsupport::programDir() + "/skylift-audio-assets";
    fs::create_directories(assets + "/sounds");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // engine looks at it.
    std::ofstream(assets + "/sounds/garbage.wav") << "this is not audio";
    writeWav(assets + "/sounds/stereo8.wav", 2, 8, 11025, 11025 / 2);
    writeWav(assets + "/sounds/float.wav", 1, 32, 22050, 100);
    Engine engine(options(assets));
    EXPECT_EQ(engine.audio().clipLength("garbage"), 0);
    EXPECT_TRUE(engine.log().contains("not a WAVE file"));
    // 5512 frames at 11025 Hz last 0.49995 s, inside the tolerance of 0.0001.
    EXPECT_NEAR(engine.audio().clipLength("stereo8"), 0.5f, 1e-4);
    EXPECT_EQ(engine.audio().clipLength("float"), 0);
    EXPECT_TRUE(engine.log().contains("unsupported format"));
    // The path leads back to a file that loaded a moment ago, so the 0 comes from refusing the
    // name, not from a missing file.
    EXPECT_EQ(engine.audio().clipLength("../sounds/stereo8"), 0) << "names never leave the sounds folder";
    EXPECT_TRUE(engine.log().contains("not a clip name"));
}

TEST(AudioSettings, VolumesComeFromTheSettingsFile) {
    Engine engine(options({}, R"({"audio": {"master": 0.5, "music": 0.25, "effects": 7}})"));
    EXPECT_FLOAT_EQ(engine.audio().masterVolume, 0.5f);
    EXPECT_FLOAT_EQ(engine.audio().musicVolume, 0.25f);
    EXPECT_FLOAT_EQ(engine.audio().effectsVolume, 1.f) << "out of range: the default";
    EXPECT_TRUE(engine.log().contains("/audio/effects"));
    engine.audio().musicVolume = 0.75f;
    engine.audio().saveVolumes();
    Log log;
    log.setStderr(false);
    // A second Settings object over the same folder reads what was saved to disk, not the values
    // the engine holds in memory. The master volume was not changed and must survive the save.
    Settings reread(engine.options().configDir, log);
    EXPECT_FLOAT_EQ(reread.get("/audio/music", 0.f), 0.75f);
    EXPECT_FLOAT_EQ(reread.get("/audio/master", 0.f), 0.5f);
}

// The same model over a real OpenAL mixer (its null output needs no sound card).
TEST(AudioOpenAl, RealMixerKeepsTheSameState) {
    // Must be set before the engine is built, since OpenAL picks its driver when the device is
    // opened.
    setenv("ALSOFT_DRIVERS", "null", 1);
    Engine engine(options({}, R"({"audio": {"headlessDevice": true}})"));
    Audio& audio = engine.audio();
    if (!audio.hasDevice()) GTEST_SKIP() << "OpenAL has no null output here";
    SceneObject& cam = engine.createObject("Main Camera");
    cam.addBehaviour<AudioListener>();
    SceneObject& heli = engine.createObject("heli");
    heli.transform().setPosition({5, 0, 20});
    auto& rotor = heli.addBehaviour<AudioSource>();
    rotor.clip = "rotor";
    rotor.loop = true;
    rotor.spatialBlend = 1;
    rotor.pitch = 1.5f;
    auto& once = heli.addBehaviour<AudioSource>();
    once.clip = "radar";
    rotor.play();
    once.play();
    rotor.playOneShot("minigun");
    audio.playClipAtPoint("blast", {0, 0, 3});
    // Six frames are 0.3 s. At pitch 1.5 the rotor stands at 0.45, the 0.25 s radar clip is over
    // and so is the 0.12 s minigun shot.
    for (int i = 0; i < 6; ++i)
        engine.frame(kFrame);
    EXPECT_FALSE(once.isPlaying()) << "0.25 s clip ended";
    EXPECT_NEAR(rotor.time(), 0.45f, 0.01f);
    EXPECT_TRUE(rotor.isAudible());
    audio.setPaused(true);
    EXPECT_FALSE(rotor.isAudible());
    once.play(); // started under the pause: silent until it lifts
    EXPECT_FALSE(once.isAudible());
    for (int i = 0; i < 4; ++i)
        engine.frame(kFrame);
    EXPECT_NEAR(rotor.time(), 0.45f, 0.01f);
    // The one left is the 2 s blast, held by the pause.
    EXPECT_EQ(audio.activeOneShots(), 1);
    audio.setPaused(false);
    EXPECT_TRUE(once.isAudible());
    rotor.pause();
    EXPECT_FALSE(rotor.isAudible());
    rotor.unPause();
    EXPECT_TRUE(rotor.isAudible());
    // Four more frames add 0.2 * 1.5 = 0.3 to the held 0.45.
    for (int i = 0; i < 4; ++i)
        engine.frame(kFrame);
    EXPECT_TRUE(rotor.isPlaying());
    EXPECT_NEAR(rotor.time(), 0.75f, 0.01f);
    // Changing the clip on a source that is still playing takes effect with play(), and the length
    // must be that of the new clip.
    rotor.clip = "machine";
    rotor.play();
    EXPECT_EQ(rotor.clipLength(), audio.clipLength("machine"));
    // Destroyed with the new clip still playing; the frame after it must cope with the sources
    // being gone.
    engine.destroy(heli);
    engine.frame(kFrame);
}

// The music plays from a few buffers decoded ahead, not from the whole track in memory.
TEST(AudioOpenAl, MusicIsStreamedNotDecodedWhole) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    Engine engine(options({}, R"({"audio": {"headlessDevice": true}})"));
    Audio& audio = engine.audio();
    if (!audio.hasDevice()) GTEST_SKIP() << "OpenAL has no null output here";
    SceneObject& o = engine.createObject("BgSound");
    auto& music = o.addBehaviour<AudioSource>();
    music.clip = "music";
    music.loop = true;
    music.music = true;
    music.play();
    for (int i = 0; i < 5; ++i)
        engine.frame(kFrame);
    EXPECT_TRUE(music.isAudible());
    // Track length in samples at 22050 Hz. A 20 s track would have 441000, so fewer than 110250
    // may be decoded after five frames.
    const long track = static_cast<long>(audio.clipLength("music") * 22050);
    EXPECT_GT(music.framesDecoded(), 0);
    EXPECT_LT(music.framesDecoded(), track / 4) << "only the buffers ahead are decoded";
    audio.setPaused(true);
    EXPECT_FALSE(music.isAudible());
    audio.setPaused(false);
    EXPECT_TRUE(music.isAudible());
    music.stop();
    EXPECT_FALSE(music.isAudible());
    // A stopped stream has to be able to fill its buffers again, not just resume the old ones.
    music.play();
    engine.frame(kFrame);
    EXPECT_TRUE(music.isAudible()) << "plays again after a stop";
    // One-shots and streaming don't go together: the request is answered with a log line.
    music.playOneShot("music");
    EXPECT_TRUE(engine.log().contains("is streamed music"));
}
