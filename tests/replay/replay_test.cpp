// SPDX-License-Identifier: MIT
// Recorded runs: a replay is the run it recorded (the whole scene's state hash at every
// second of it), and a run file that is damaged, foreign or of another version is refused
// with a reason and exit status 2, while one whose run went another way says where.
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/run_process.h"
#include "support/test_dirs.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level_play/game_manager.h"
#include "level_play/level_best.h"
#include "level_play/play.h"
#include "level_play/run_ghost.h"
#include "level_play/run_keeper.h"
#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;
using namespace sky;

namespace {

const std::string kE2e = (fs::path(__FILE__).parent_path().parent_path() / "e2e").string();

// The scene's hash at each whole second of the run under way, recorded or played.
struct SecondHashes {
    std::vector<std::string> hashes;
    void attach(Engine& e) {
        e.afterFrame = [this, &e] {
            const Replays& r = e.replays();
            if ((r.recording() || r.playing()) && r.frame() > 0 && r.frame() % 60 == 0 &&
                hashes.size() < r.frame() / 60)
                hashes.push_back(Driver::stateHash(e, true));
        };
    }
};

// Flies a recorded pilot's script and hands back the run it made.
RunFile fly(const std::string& script, SecondHashes& seconds) {
    Engine e(testsupport::quietOptions());
    skylift::RunKeeper::install(e);
    seconds.attach(e);
    std::ostringstream out;
    Driver d(e, out);
    d.onAction = [&e](const std::string& line) { e.replays().recordAction(line); };
    EXPECT_EQ(d.runFile(kE2e + "/" + script), 0) << out.str().substr(0, 2000);
    const RunFile* run = e.replays().lastRun();
    EXPECT_NE(run, nullptr);
    return run ? *run : RunFile{};
}

// Plays a run in a fresh engine, as `--replay FILE --verify` does.
Replays::Verdict replay(const RunFile& run, SecondHashes& seconds) {
    Engine e(testsupport::quietOptions());
    skylift::RunKeeper::install(e);
    seconds.attach(e);
    for (auto& [k, v] : run.prefs)
        e.prefs().setInt(k, v);
    std::string why;
    EXPECT_TRUE(e.replays().play(run, why)) << why;
    e.frame(run.frameSeconds);
    EXPECT_TRUE(e.scenes().loadNow(run.scene, why)) << why;
    for (uint64_t i = 0; i < run.frames + 120 && !e.replays().verdict().ended; ++i)
        e.frame(run.frameSeconds);
    return e.replays().verdict();
}

std::string writeRun(const std::string& name, const std::string& bytes) {
    const std::string path = testsupport::testDir("runs") + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

TEST(Replay, EqualsTheOriginalRunAtEverySecond) {
    // Level 7: landings on three pads, pick-ups, the power line's hum, traffic below.
    SecondHashes flown, replayed;
    RunFile run = fly("level_7_landings.sky", flown);
    ASSERT_TRUE(run.won());
    ASSERT_GT(flown.hashes.size(), 60u);
    Replays::Verdict v = replay(run, replayed);
    EXPECT_TRUE(v.matched) << "ended at frame " << v.endFrame << " of " << run.frames;
    EXPECT_EQ(v.firstDiff, 0u);
    ASSERT_EQ(replayed.hashes.size(), flown.hashes.size());
    for (size_t i = 0; i < flown.hashes.size(); ++i)
        ASSERT_EQ(replayed.hashes[i], flown.hashes[i]) << "second " << i + 1;
}

TEST(Replay, ARunThatGoesAnotherWaySaysWhereItParted) {
    SecondHashes flown, replayed;
    RunFile run = fly("level_1_landing.sky", flown);
    ASSERT_TRUE(run.won());
    RunFile late = run;
    late.endHash = "0000000000000000";
    Replays::Verdict v = replay(late, replayed);
    EXPECT_TRUE(v.ended);
    EXPECT_FALSE(v.matched) << "a different end state is no match";
    // A run whose craft was elsewhere at its sixth sample: that sample's frame is named.
    RunFile other = run;
    ASSERT_GE(other.samples.size(), 8u);
    other.samples[5].position.y += 0.01f;
    SecondHashes again;
    Replays::Verdict w = replay(other, again);
    EXPECT_EQ(w.firstDiff, 6u * run.sampleEvery - 1) << "the first sample that differs";
}

TEST(Replay, DamagedForeignAndOtherVersionFilesAreRefusedWithAReason) {
    SecondHashes flown;
    RunFile run = fly("level_1_landing.sky", flown);
    const std::string good = run.encode();
    RunFile oldVersion = run;
    oldVersion.version = "0.0.9";
    RunFile badInput = run;
    badInput.input.insert(badInput.input.begin(), {0, 1, 0, 0xEE});
    RunFile badSettings = run;
    badSettings.settings = "{\"/window/width\": ";
    std::string flipped = good;
    flipped[3] = 'X'; // the magic word
    std::string otherFormat = good;
    otherFormat[6] = 9; // the format number
    std::string hugePart = good.substr(0, 7) + std::string("\x01\xff\xff\xff\xff\x0f", 6);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a Skylift run"},
        {"text", "hello, this is a letter\n", "not a Skylift run"},
        {"magic word damaged", flipped, "not a Skylift run"},
        {"another format", otherFormat, "format 9"},
        {"cut in half", good.substr(0, good.size() / 2), "cut short"},
        {"cut before its end", good.substr(0, good.size() - 3), "cut short"},
        {"a part longer than the file", hugePart, "cut short"},
        {"input of an unknown kind", badInput.encode(), "input is damaged"},
        {"settings that are no JSON", badSettings.encode(), "settings are damaged"},
        {"another version of the game", oldVersion.encode(), "recorded by Skylift 0.0.9"},
    };
    for (const Case& c : cases) {
        const std::string path = writeRun(std::string("case.skyrun"), c.bytes);
        auto r = testsupport::runProcess({SKYLIFT_BINARY, "--replay", path, "--verify"}, {}, true, {}, true);
        EXPECT_EQ(r.exitCode, 2) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
    }
    auto missing = testsupport::runProcess(
        {SKYLIFT_BINARY, "--replay", testsupport::testDir("runs") + "/none.skyrun", "--verify"}, {}, true, {},
        true);
    EXPECT_EQ(missing.exitCode, 2) << missing.out;
    EXPECT_NE(missing.out.find("cannot be opened"), std::string::npos) << missing.out;

    // The file itself is whole and its run went as recorded.
    auto fine =
        testsupport::runProcess({SKYLIFT_BINARY, "--replay", writeRun("good.skyrun", good), "--verify"});
    EXPECT_EQ(fine.exitCode, 0) << fine.out;
    EXPECT_NE(fine.out.find("ends as recorded"), std::string::npos) << fine.out;
    RunFile wrongEnd = run;
    wrongEnd.endHash = "0123456789abcdef";
    auto differs = testsupport::runProcess(
        {SKYLIFT_BINARY, "--replay", writeRun("end.skyrun", wrongEnd.encode()), "--verify"});
    EXPECT_EQ(differs.exitCode, 1) << differs.out;
    EXPECT_NE(differs.out.find("differs from frame"), std::string::npos) << differs.out;
}

TEST(RunFile, WritesAndReadsBackEveryPart) {
    RunFile r;
    r.version = "1.2.3";
    r.scene = "playscreen";
    r.level = 7;
    r.random = {1, 2, 3, ~0ull};
    r.prefs = {{"Level", 7}, {"Coins", -5}};
    r.settings = R"({"/input/invertY":true})";
    r.states = R"({"GameManager":{"rateUsCount":2}})";
    r.clock = {100.5f, 101.f, 100.48f, 1, 0.02f, 0.3333f, 0.013f, 1.f / 60, 1.f / 60};
    r.frameCount = 12345;
    r.input = {0, 1, 0, 1, 1, 'W', 1};
    r.actions = {{0, "tap UICamera/level_task_screen/StartButton"}, {90, "call play ParticlesOnOff"}};
    r.frames = 1000;
    r.result = RunFile::Result::Won;
    r.seconds = 16.5f;
    r.health = 0.75f;
    r.endHash = "0123456789abcdef";
    for (int i = 0; i < 66; ++i)
        r.samples.push_back(
            {Vec3(-1500.25f + static_cast<float>(i) * 3.3f, 20.f, 7.f * static_cast<float>(i)),
             glm::normalize(Quat(1, 0.1f * static_cast<float>(i % 7), 0.2f, -0.3f)),
             r.checksumAt(static_cast<size_t>(i)) ? 0xdeadbeefu + static_cast<uint32_t>(i) : 0u});
    RunFile back;
    std::string why;
    ASSERT_TRUE(RunFile::decode(r.encode(), back, why)) << why;
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.random, r.random);
    EXPECT_EQ(back.prefs, r.prefs);
    EXPECT_EQ(back.settings, r.settings);
    EXPECT_EQ(back.states, r.states);
    EXPECT_EQ(back.clock, r.clock);
    EXPECT_EQ(back.frameCount, 12345);
    EXPECT_EQ(back.input, r.input);
    ASSERT_EQ(back.actions.size(), 2u);
    EXPECT_EQ(back.actions[1].frame, 90u);
    EXPECT_EQ(back.actions[1].line, r.actions[1].line);
    EXPECT_EQ(back.frames, 1000u);
    EXPECT_TRUE(back.won());
    EXPECT_EQ(back.seconds, 16.5f);
    EXPECT_EQ(back.health, 0.75f);
    EXPECT_EQ(back.endHash, r.endHash);
    ASSERT_EQ(back.samples.size(), r.samples.size());
    for (size_t i = 0; i < r.samples.size(); ++i) {
        EXPECT_LT(glm::length(back.samples[i].position - r.samples[i].position), 1e-3f) << "sample " << i;
        EXPECT_TRUE(RunFile::samePose(back.samples[i], r.samples[i])) << "sample " << i;
        EXPECT_EQ(back.samples[i].checksum, r.samples[i].checksum) << "sample " << i;
    }
}

TEST(RunFile, TheBestRunIsTheFastestWinThenTheMostHealth) {
    auto run = [](bool won, float seconds, float health) {
        RunFile r;
        r.result = won ? RunFile::Result::Won : RunFile::Result::Lost;
        r.seconds = seconds;
        r.health = health;
        return r;
    };
    struct Case {
        RunFile a, b;
        bool aBetter;
    } cases[] = {
        {run(true, 50, 0.2f), run(true, 51, 1.f), true},   // faster wins, whatever the health
        {run(true, 51, 1.f), run(true, 50, 0.2f), false},  //
        {run(true, 50, 0.8f), run(true, 50, 0.5f), true},  // a tie: more health left
        {run(true, 50, 0.5f), run(true, 50, 0.5f), false}, // the same: the old best stays
        {run(true, 90, 0.1f), run(false, 10, 1.f), true},  // a win beats any loss
        {run(false, 10, 1.f), run(true, 90, 0.1f), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.betterThan(c.b), c.aBetter)
            << c.a.seconds << " s/" << c.a.health << " against " << c.b.seconds << " s/" << c.b.health;
}

TEST(Ghost, FollowsTheRecordedPathWithinAMillimetre) {
    // The run is played back (the same flight), and a ghost of it started with the level:
    // at every sample of the path the ghost is where the craft is.
    SecondHashes flown, replayed;
    RunFile run = fly("level_7_landings.sky", flown);
    ASSERT_GT(run.samples.size(), 100u);

    Engine e(testsupport::quietOptions());
    skylift::RunKeeper::install(e);
    for (auto& [k, v] : run.prefs)
        e.prefs().setInt(k, v);
    std::string why;
    ASSERT_TRUE(e.replays().play(run, why)) << why;
    e.frame(run.frameSeconds);
    ASSERT_TRUE(e.scenes().loadNow(run.scene, why)) << why;
    EXPECT_EQ(e.findPath("Ghost"), nullptr) << "no ghost over the run being watched";
    SceneObject* craft = e.findPath("Helicopter");
    ASSERT_NE(craft, nullptr);
    skylift::RunGhost* ghost = nullptr;
    size_t checked = 0;
    float worst = 0, worstBetween = 0, longestStep = 0;
    Vec3 last = craft->transform().position();
    e.afterFrame = [&] {
        const uint64_t f = e.replays().frame() - 1; // the frame just run
        longestStep = std::max(longestStep, glm::length(craft->transform().position() - last));
        last = craft->transform().position();
        if (ghost) {
            const float d = glm::length(ghost->transform().position() - craft->transform().position());
            if ((f + 1) % run.sampleEvery == 0) {
                worst = std::max(worst, d);
                ++checked;
            } else {
                worstBetween = std::max(worstBetween, d);
            }
        }
        if (skylift::play* flow = skylift::GameManager::of(e.world()).playScript;
            !ghost && flow && flow->levelStarted) {
            ghost = skylift::RunGhost::spawn(e, *craft, run);
            ASSERT_NE(ghost, nullptr);
            ghost->begin(flow->startedAt());
        }
    };
    while (e.replays().playing())
        e.frame(run.frameSeconds);
    e.afterFrame = nullptr;
    EXPECT_GT(checked, run.samples.size() / 2);
    EXPECT_LT(worst, 1e-3f) << "metres between the ghost and the craft at a sample";
    // Between samples the ghost glides on a curve through them, while the craft itself
    // moves in physics steps (the picture blends those): apart by at most about a step.
    testing::Test::RecordProperty("worst_between_samples_mm", static_cast<int>(worstBetween * 1000));
    EXPECT_LT(worstBetween, 1.5f * longestStep + 0.05f)
        << "the longest step of the craft was " << longestStep;
}

TEST(RunKeeper, KeepsTheLastRunAndTheRunOfEachLevelsBestWinOnDisk) {
    // Finished runs handed to the keeper one after another, in a data folder on disk, each
    // win then weighed by its time left, as its end screen does.
    EngineOptions o = testsupport::quietOptions();
    o.dataDir = testsupport::testDir("data");
    Engine e(o);
    skylift::RunKeeper::install(e);
    auto run = [](int level, bool won, float seconds, float health, const char* version = SKYLIFT_VERSION) {
        RunFile r;
        r.version = version;
        r.scene = "playscreen";
        r.level = level;
        r.result = won ? RunFile::Result::Won : RunFile::Result::Lost;
        r.seconds = seconds;
        r.health = health;
        return r;
    };
    struct Step {
        RunFile finished;
        float timeLeft;   // on the clock at its end
        int bestAfter;    // the saved best of level 3 afterwards; 0 = none
        float runAfter;   // seconds of level 3's best run afterwards; 0 = none
        const char* gain; // the end screen's comparison; "" = a loss, none
    } steps[] = {
        {run(3, false, 20, 0), 100, 0, 0, ""},                                         // a loss is no best
        {run(3, true, 60, 0.5f), 60.7f, 60, 60, "Your best run of this level so far"}, // the first win
        {run(3, true, 58, 0.1f), 62.2f, 62, 58, "2 s more time left than your best"},
        {run(3, true, 59, 1.f), 61.9f, 62, 58, "1 s less time left than your best"}, // kept
        {run(3, true, 57, 0.4f), 62.5f, 62, 58, "as much time left as your best"},   // a tie keeps it
        {run(4, true, 10, 1), 90, 62, 58, "Your best run of this level so far"},     // another level's own
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.finished.seconds);
        e.replays().onRunFinished(s.finished);
        std::string gain;
        if (s.finished.won())
            gain = skylift::LevelBest::gainText(
                e.ui().translator(),
                skylift::LevelBest::record(e, s.finished.level, s.timeLeft, &s.finished));
        EXPECT_EQ(gain, s.gain);
        EXPECT_EQ(skylift::LevelBest::get(e.prefs(), 3), s.bestAfter);
        EXPECT_EQ(e.prefs().getInt("BestTime3"), s.bestAfter) << "the key saved as it always was";
        auto best = skylift::RunKeeper::best(e, 3);
        EXPECT_EQ(best.has_value(), s.runAfter > 0);
        if (best) {
            EXPECT_EQ(best->seconds, s.runAfter);
        }
        RunFile last;
        std::string why;
        ASSERT_TRUE(RunFile::load(skylift::RunKeeper::lastPath(e), last, why)) << why;
        EXPECT_EQ(last.level, s.finished.level);
        EXPECT_EQ(last.seconds, s.finished.seconds);
    }
    // A damaged best run, or one of another version, counts as none: the next win's run
    // replaces it though it sets no new best.
    std::ofstream(skylift::RunKeeper::bestPath(e, 4), std::ios::binary) << "SKYRUN\x01\x05";
    EXPECT_FALSE(skylift::RunKeeper::best(e, 4).has_value());
    EXPECT_TRUE(e.log().contains("is not used"));
    const RunFile slower = run(4, true, 30, 1);
    EXPECT_FALSE(skylift::LevelBest::record(e, 4, 20, &slower).isNew());
    ASSERT_TRUE(skylift::RunKeeper::best(e, 4).has_value());
    EXPECT_EQ(skylift::RunKeeper::best(e, 4)->seconds, 30);
    EXPECT_EQ(skylift::LevelBest::get(e.prefs(), 4), 90);
    RunFile other = run(4, true, 5, 1, "0.0.9");
    std::string why;
    ASSERT_TRUE(other.save(skylift::RunKeeper::bestPath(e, 4), why)) << why;
    EXPECT_FALSE(skylift::RunKeeper::best(e, 4).has_value()) << "another version's run flew another game";
}

TEST(WatchReplay, APauseOfTheViewerHoldsTheRunWhichThenGoesOnAsRecorded) {
    Engine e(testsupport::quietOptions());
    skylift::RunKeeper::install(e);
    std::ostringstream out;
    Driver d(e, out);
    d.onAction = [&e](const std::string& line) { e.replays().recordAction(line); };
    std::ifstream flight(kE2e + "/level_1_landing.sky");
    std::stringstream script;
    script << "pref Tutorial 1\n" << flight.rdbuf() << "run 4\n";
    ASSERT_EQ(d.run(script), 0) << out.str().substr(0, 2000);
    ASSERT_NE(e.replays().lastRun(), nullptr);
    const RunFile run = *e.replays().lastRun();
    std::istringstream watch("tap UICamera/level_complete_screen/Watch\nframes 1\n");
    ASSERT_EQ(d.run(watch), 0) << out.str().substr(0, 2000);
    ASSERT_TRUE(e.replays().playing());
    while (e.replays().frame() < 400)
        e.frame(run.frameSeconds);

    // The viewer presses a key: the run stops where it is, the pause screen shows.
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_ESCAPE;
    e.input().handleEvent(&press);
    e.frame(run.frameSeconds);
    EXPECT_TRUE(e.replays().held());
    EXPECT_EQ(e.time().timeScale, 0.f);
    SceneObject* screen = e.findPath("UICamera/pause_screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->activeSelf());
    const uint64_t at = e.replays().frame();
    const Vec3 where = e.findPath("Helicopter")->transform().position();
    for (int i = 0; i < 120; ++i)
        e.frame(run.frameSeconds);
    EXPECT_EQ(e.replays().frame(), at) << "the run waits while paused";
    EXPECT_EQ(e.findPath("Helicopter")->transform().position(), where);

    // Resumed from the pause screen, it goes on and ends as it did when it was flown.
    std::istringstream resume("tap UICamera/pause_screen/Resume\n");
    ASSERT_EQ(d.run(resume), 0) << out.str().substr(0, 2000);
    EXPECT_FALSE(e.replays().held());
    while (e.replays().playing())
        e.frame(run.frameSeconds);
    // (The HUD's own animations went on while paused: only the run is compared.)
    const Replays::Verdict& v = e.replays().verdict();
    EXPECT_TRUE(v.ended);
    EXPECT_TRUE(v.pathMatched) << "the craft's path and the scene, sample by sample, as recorded";
    EXPECT_EQ(v.endFrame, run.frames);
    EXPECT_TRUE(v.wonAsRecorded);
}
