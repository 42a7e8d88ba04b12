// SPDX-License-Identifier: MIT
// The background load: a slice a frame while the old scene runs on, its bar at the share
// done, the same scene as a switch at once, and a failure that leaves the old scene whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_options.h"
#include "support/test_dirs.h"

namespace {

// Writes down when awake and start run, by object name, for every probe of a scene.
std::vector<std::string> gCalls;

// Each probe leaves its object's name in gCalls, so a test can compare the order of waking and
// starting between two ways of loading. It also carries a reference, which gives the load a path
// to resolve.
class LoadProbe : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> other;
    void awake() override { gCalls.push_back("awake " + sceneObject().name()); }
    void start() override { gCalls.push_back("start " + sceneObject().name()); }
};
SKY_CLASS(LoadProbe, r) {
    r.field("other", &LoadProbe::other);
}

constexpr float kFrame = 1.f / 60;

// Gives the JSON text of an object with one LoadProbe. With no other, the fields stay empty and
// the reference unset; probe("A", "Home") gives the fields {"other": "Home"}. Nothing is escaped,
// so names must hold no quotes, and children must already be JSON objects joined by commas.
std::string probe(const std::string& name, const std::string& other = "", const std::string& children = "") {
    std::string fields = other.empty() ? "{}" : R"({"other": ")" + other + R"("})";
    return R"({"name": ")" + name + R"(", "behaviours": [{"class": "LoadProbe", "fields": )" + fields +
           R"(}], "children": [)" + children + "]}";
}

// Assets of a test's own: "home" and a "far" scene of many objects that need several steps.
class SceneLoad : public testing::Test {
  protected:
    // The files must be there before a test makes its engine, since options() points the engine at
    // this folder. gCalls is global and outlives a test, so it is emptied here.
    void SetUp() override {
        dir_ = testsupport::testDir("skylift-sceneload-assets");
        std::filesystem::create_directories(dir_ + "/scenes");
        std::filesystem::create_directories(dir_ + "/templates");
        write("build.json", R"({"scenes": ["home", "far"]})");
        write("home.json", "{\"objects\": [" + probe("Home") + "]}");
        std::string objs;
        // Twelve groups of 100 plain children, and the copy added below, make 12 + 1200 + 1 = 1213
        // objects, enough to spread the load over several frames.
        for (int i = 0; i < 12; ++i) {
            std::string kids;
            for (int k = 0; k < 100; ++k)
                kids += (k ? "," : "") + std::string(R"({"name": "c)") + std::to_string(k) + "\"}";
            // Group1 to Group11 refer to a child of Group0, so their paths lead out of their own
            // tree; Group0 refers to nothing.
            objs += (i ? "," : "") + probe("Group" + std::to_string(i), i ? "Group0/c5" : "", kids);
        }
        write("far.json", "{\"objects\": [" + objs + R"(, {"name": "Copy", "template": "Thing"}]})");
        std::ofstream(dir_ + "/templates/Thing.json") << probe("Thing");
        gCalls.clear();
    }
    void write(const std::string& file, const std::string& text) {
        // The stream is a temporary: it closes at the end of the statement, so the whole text is
        // in the file when write returns. An existing file is replaced.
        std::ofstream(dir_ + "/scenes/" + file) << text;
    }
    sky::EngineOptions options() {
        sky::EngineOptions o = testsupport::quietOptions("skylift-sceneload-cfg");
        o.assetsDir = dir_;
        return o;
    }
    std::string dir_;
};

TEST_F(SceneLoad, ProgressRisesStepByStepToOneWhileTheOldSceneRuns) {
    sky::Engine e(options());
    std::string error;
    ASSERT_TRUE(e.scenes().loadNow("home", error)) << error;
    e.frame(kFrame);
    sky::SceneLoad* load = e.scenes().loadSceneAsync("far");
    ASSERT_TRUE(load);
    std::vector<float> seen;
    // The limit of 100 frames ends the loop if the load gets stuck, and the assertion after it
    // then fails instead of the test hanging.
    for (int i = 0; i < 100 && !load->isDone; ++i) {
        e.frame(kFrame);
        seen.push_back(load->progress);
        // On the frame that finishes the load the switch has already happened, so the old scene is
        // looked for just on the frames before it.
        if (!load->isDone) {
            EXPECT_EQ(e.scenes().activeScene(), "home");
            EXPECT_TRUE(e.find("Home")) << "the old scene runs until the switch";
            EXPECT_FALSE(e.find("Group0")) << "nothing new is live before the switch";
        }
    }
    ASSERT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(e.scenes().activeScene(), "far");
    EXPECT_FALSE(e.find("Home"));
    EXPECT_GE(seen.size(), 4u) << "the load is split over frames";
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]) << "step " << i;
    EXPECT_GT(seen.front(), 0.f);
    EXPECT_LT(seen[seen.size() - 2], 1.f);
    EXPECT_EQ(seen.back(), 1.f);
    // References were resolved in the new scene, and the template copy was built.
    sky::SceneObject* g1 = e.find("Group1");
    ASSERT_TRUE(g1);
    // Compared by address: the path written in the file has to end at the c5 built by this same
    // load.
    EXPECT_EQ(g1->getBehaviour<LoadProbe>()->other.get(), e.findPath("Group0/c5"));
    EXPECT_TRUE(e.find("Copy"));
}

TEST_F(SceneLoad, TheSceneEqualsASwitchAtOnceAndWakesInTheSameOrder) {
    enum Way { OneShot, Stepwise, PreparedAhead };
    // Goes from home to far in one of three ways, each with an engine of its own, and returns the
    // state hash right after the switch together with the far scene's awake and start calls. Equal
    // results mean the way of loading can't be told from the outcome.
    auto run = [&](Way way) {
        gCalls.clear();
        sky::Engine e(options());
        std::string error;
        EXPECT_TRUE(e.scenes().loadNow("home", error)) << error;
        e.frame(kFrame);
        if (way == PreparedAhead) {
            e.scenes().preparesAhead(true);
            e.scenes().prepare("far");
            // The file is read on a worker thread: frames go on meanwhile.
            for (int i = 0; i < 2000 && !e.scenes().readyToSwitch(); ++i) {
                e.frame(kFrame);
                // Frames without a pause could use up the 2000 rounds before the worker has read
                // the file; with it the wait lasts up to two seconds or more.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The scene is ready by now; these extra frames show that readiness alone doesn't
            // bring about the switch.
            for (int i = 0; i < 3; ++i)
                e.frame(kFrame);
            EXPECT_TRUE(e.scenes().readyToSwitch());
            EXPECT_EQ(e.scenes().preparing(), "far");
            EXPECT_FALSE(e.scenes().loading());
            EXPECT_EQ(e.scenes().activeScene(), "home") << "a prepared scene waits until it is asked for";
            EXPECT_TRUE(std::all_of(gCalls.begin(), gCalls.end(), [](auto& c) {
                return c.find("Home") != std::string::npos;
            })) << "nothing of it woke";
        }
        if (way != OneShot) {
            sky::SceneLoad* load = e.scenes().loadSceneAsync("far");
            // Counts the frames until the switch. A load in steps may take as many as it needs,
            // but a scene prepared ahead has its objects built and must take exactly one.
            int frames = 0;
            while (e.scenes().loading()) {
                e.frame(kFrame);
                ++frames;
            }
            EXPECT_TRUE(load->isDone);
            EXPECT_EQ(load->progress, 1.f);
            if (way == PreparedAhead) {
                EXPECT_EQ(frames, 1) << "all that is left is the switch";
            }
        } else {
            EXPECT_TRUE(e.scenes().loadScene("far"));
            e.frame(kFrame);
        }
        // Taken before the next frame so that all three ways are compared at the same point: the
        // new scene has woken and its starts have yet to run.
        std::string hash = sky::Driver::stateHash(e);
        e.frame(kFrame); // starts
        std::vector<std::string> calls;
        // Home's own calls are left out, as the comparison is about the order within the new
        // scene.
        for (const std::string& c : gCalls)
            if (c.find("Home") == std::string::npos) calls.push_back(c);
        return std::make_pair(hash, calls);
    };
    auto [oneShotHash, oneShotCalls] = run(OneShot);
    auto [stepHash, stepCalls] = run(Stepwise);
    auto [aheadHash, aheadCalls] = run(PreparedAhead);
    EXPECT_EQ(stepHash, oneShotHash);
    EXPECT_EQ(stepCalls, oneShotCalls);
    EXPECT_EQ(aheadHash, oneShotHash);
    EXPECT_EQ(aheadCalls, oneShotCalls);
    EXPECT_EQ(stepCalls.front(), "awake Group0");
    // rfind with position 0 matches at the beginning of the text alone, so this counts the start
    // calls: 12 groups and the Copy, whose probe comes from the Thing template, make 13.
    EXPECT_EQ(
        std::count_if(stepCalls.begin(), stepCalls.end(), [](auto& c) { return c.rfind("start", 0) == 0; }),
        13);
}

TEST_F(SceneLoad, AFailingStepSaysWhyAndLeavesTheOldSceneWhole) {
    // One way for far.json to fail. The message is searched for inside the load's error, so it may
    // be just the part that names the file and the place.
    struct Case {
        const char* what;
        std::string far; // the file's text; empty: the file is gone once the load started
        const char* message;
    };
    // Two good objects stand before the bad one, which is why its pointer says /objects/2. Part of
    // the scene can be built by then and has to be taken away again.
    const std::string groups = probe("A") + "," + probe("B");
    const Case cases[] = {
        {"unreadable", "{\"objects\": [", "far.json: : "},
        {"unknown class",
         "{\"objects\": [" + groups + R"(, {"name": "X", "behaviours": [{"class": "Nope"}]}]})",
         "far.json: /objects/2/behaviours/0/class: unknown class \"Nope\""},
        {"broken reference", "{\"objects\": [" + probe("A", "Missing/Path") + "]}",
         "far.json: /objects/0/behaviours/0/fields/other"},
        {"reference into the old scene", "{\"objects\": [" + probe("A", "Home") + "]}",
         "far.json: /objects/0/behaviours/0/fields/other"},
        {"gone", "", "far.json: : "},
    };
    for (const Case& c : cases)
        for (bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (ahead ? ", prepared ahead" : ""));
            // The "gone" case begins with a valid empty scene, so that asking for the load
            // succeeds; the file is removed only after that.
            write("far.json", c.far.empty() ? "{\"objects\": []}" : c.far);
            sky::Engine e(options());
            std::string error;
            ASSERT_TRUE(e.scenes().loadNow("home", error)) << error;
            // A value set by the running game, which a failed load must leave as it was; it is
            // read back at the end.
            e.prefs().setInt("Level", 4);
            e.frame(kFrame);
            // The count to return to: it is taken with home running and before anything of far is
            // built.
            const size_t objects = e.allObjects().size();
            // The "gone" case is left out when preparing ahead, because it depends on the file
            // vanishing between the request for the load and the frames that carry it out.
            if (ahead) {
                // A broken scene prepared ahead leaves the running one alone; the load asked
                // for then fails as it would have.
                if (c.far.empty()) continue;
                e.scenes().preparesAhead(true);
                e.scenes().prepare("far");
                for (int i = 0; i < 20; ++i)
                    e.frame(kFrame);
                EXPECT_EQ(e.scenes().activeScene(), "home");
                EXPECT_TRUE(e.find("Home"));
            }
            sky::SceneLoad* load = e.scenes().loadSceneAsync("far");
            ASSERT_TRUE(load);
            // No frame has run since the request, so the load meets the missing file during its
            // steps.
            if (c.far.empty()) std::filesystem::remove(dir_ + "/scenes/far.json");
            for (int i = 0; i < 20; ++i)
                e.frame(kFrame);
            EXPECT_TRUE(load->failed);
            EXPECT_FALSE(load->isDone);
            EXPECT_FALSE(e.scenes().loading());
            EXPECT_NE(load->error.find(c.message), std::string::npos) << load->error;
            bool logged = false;
            // The log must hold the same text as load->error, at error level, so that a failure is
            // seen even if the game never looks at the load.
            for (const sky::LogLine& l : e.log().lines())
                logged |= l.level == sky::LogLevel::Error && l.text == load->error;
            EXPECT_TRUE(logged);
            EXPECT_EQ(e.scenes().activeScene(), "home");
            EXPECT_TRUE(e.find("Home"));
            EXPECT_EQ(e.allObjects().size(), objects) << "what was built is gone again";
            EXPECT_EQ(e.prefs().getInt("Level"), 4);
        }
}

TEST_F(SceneLoad, ASwitchAskedForMeanwhileReplacesTheLoad) {
    sky::Engine e(options());
    std::string error;
    ASSERT_TRUE(e.scenes().loadNow("home", error)) << error;
    e.frame(kFrame);
    ASSERT_TRUE(e.scenes().loadSceneAsync("far"));
    // Two frames take the load part of the way; the assertion after them makes sure it is still
    // unfinished, or the switch below would replace nothing.
    e.frame(kFrame);
    e.frame(kFrame);
    ASSERT_TRUE(e.scenes().loading());
    ASSERT_TRUE(e.scenes().loadScene("home"));
    e.frame(kFrame);
    EXPECT_FALSE(e.scenes().loading());
    // More frames than the switch needs, to show that the dropped load doesn't carry on and bring
    // in far later.
    for (int i = 0; i < 20; ++i)
        e.frame(kFrame);
    EXPECT_EQ(e.scenes().activeScene(), "home");
    EXPECT_TRUE(e.find("Home"));
    EXPECT_FALSE(e.find("Group0"));
}

TEST_F(SceneLoad, APreparedSceneGoesWhenAnotherLoadOrSwitchComes) {
    sky::Engine e(options());
    std::string error;
    ASSERT_TRUE(e.scenes().loadNow("home", error)) << error;
    e.scenes().preparesAhead(true);
    e.frame(kFrame);
    // Home's count before anything is prepared. Objects built ahead count in allObjects as well,
    // so coming back to this number shows that they were removed, which find alone could not show.
    const size_t objects = e.allObjects().size();
    e.scenes().prepare("far");
    for (int i = 0; i < 3; ++i)
        e.frame(kFrame);
    ASSERT_EQ(e.scenes().preparing(), "far");
    ASSERT_TRUE(e.scenes().loadScene("home"));
    e.frame(kFrame);
    EXPECT_EQ(e.scenes().preparing(), "");
    EXPECT_FALSE(e.find("Group0"));
    EXPECT_EQ(e.allObjects().size(), objects) << "what was built ahead is gone";
    // Asking for another scene in the background drops the prepared one too.
    e.scenes().prepare("far");
    for (int i = 0; i < 3; ++i)
        e.frame(kFrame);
    sky::SceneLoad* load = e.scenes().loadSceneAsync("home");
    ASSERT_TRUE(load);
    // The new load starts from nothing: the work done for far doesn't count towards home.
    EXPECT_EQ(load->progress, 0.f);
    while (e.scenes().loading())
        e.frame(kFrame);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(e.scenes().activeScene(), "home");
    EXPECT_FALSE(e.find("Group0"));
    EXPECT_EQ(e.allObjects().size(), objects);
    // Headless runs leave preparing to a window.
    e.scenes().preparesAhead(false);
    e.scenes().prepare("far");
    EXPECT_EQ(e.scenes().preparing(), "");
}

// The parsed file is kept for the next load, and read again once the file changed.
TEST_F(SceneLoad, ALoadAgainBuildsAFreshSceneAndSeesAChangedFile) {
    sky::Engine e(options());
    std::string error;
    ASSERT_TRUE(e.scenes().loadNow("far", error)) << error;
    // find passes over inactive objects, so finding Group3 after the reload proves that it is a
    // new object with the file's state and not this one.
    e.find("Group3")->setActive(false);
    ASSERT_TRUE(e.scenes().loadSceneAsync("far"));
    while (e.scenes().loading())
        e.frame(kFrame);
    ASSERT_TRUE(e.find("Group3")) << "a fresh copy of the scene, not the old objects";
    EXPECT_EQ(e.findPath("Group1")->getBehaviour<LoadProbe>()->other.get(), e.findPath("Group0/c5"));
    write("far.json", "{\"objects\": [" + probe("Changed") + "]}");
    ASSERT_TRUE(e.scenes().loadSceneAsync("far"));
    while (e.scenes().loading())
        e.frame(kFrame);
    EXPECT_TRUE(e.find("Changed"));
    EXPECT_FALSE(e.find("Group0"));
    // The load at once must see the changed file too, not just the load in the background.
    ASSERT_TRUE(e.scenes().loadNow("far", error)) << error;
    EXPECT_TRUE(e.find("Changed"));
}

} // namespace
