// SPDX-License-Identifier: MIT
// A level's heights file that cannot be used: a clear message, once, and flat ground
// instead of a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/terrain/terrain.h"

using namespace sky;

namespace {

size_t linesWith(const Log& log, const std::string& text) {
    size_t n = 0;
    for (const LogLine& l : log.lines())
        n += l.text.find(text) != std::string::npos;
    return n;
}

} // namespace

TEST(TerrainFile, ARefusedFileIsReportedOnceAndAGoodOneAfterItLoads) {
    const std::string assets = testsupport::testDir("terrain-assets");
    std::filesystem::create_directories(assets + "/terrain");
    std::ofstream(assets + "/terrain/short.r16", std::ios::binary) << "abc";
    std::string square(2 * 3 * 3, '\x7f');
    std::ofstream(assets + "/terrain/good.r16", std::ios::binary) << square;

    EngineOptions options = testsupport::quietOptions();
    options.assetsDir = assets;
    Engine engine(options);
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"terrain/short.r16", "holds 3 bytes, expected 18"},
        {"terrain/none.r16", "cannot read"},
    };
    for (const Case& c : cases) {
        auto& t = engine.createObject(c.source).addBehaviour<Terrain>();
        t.source = c.source;
        t.resolution = 3;
        // Prepared ahead by a load, then awake: the same refusal is one message.
        t.loadHeights();
        t.awake();
        EXPECT_EQ(linesWith(engine.log(), c.message), 1u) << c.source;
        EXPECT_TRUE(t.heights().empty()) << c.source;
        EXPECT_EQ(t.sampleHeight(Vec3(0)), t.transform().position().y) << "flat ground under " << c.source;

        // Mended (another file, or the resolution it holds): read at once.
        t.source = "terrain/good.r16";
        t.loadHeights();
        EXPECT_EQ(t.heights().size(), 9u) << c.source;
    }
}

// A scene whose ground cannot be read is a failed load like a bad field: whether the
// switch is at once (start-up, --scene, replay) or in steps, the scene that runs stays and
// the error says why.
TEST(TerrainFile, AScenesGroundThatCannotBeReadFailsItsLoad) {
    const std::string assets = testsupport::testDir("terrain-scenes");
    std::filesystem::create_directories(assets + "/terrain");
    std::filesystem::create_directories(assets + "/scenes");
    std::ofstream(assets + "/terrain/empty.r16", std::ios::binary).flush();
    std::ofstream(assets + "/terrain/short.r16", std::ios::binary) << std::string(2 * 3 * 3 - 1, '\x7f');
    std::ofstream(assets + "/scenes/build.json") << R"({"scenes": ["first", "empty", "short", "none"]})";
    std::ofstream(assets + "/scenes/first.json") << R"({"objects": [{"name": "FirstThing"}]})";
    struct Case {
        const char* scene;
        const char* source;
        const char* message;
    } cases[] = {
        {"empty", "terrain/empty.r16", "holds 0 bytes, expected 18"},
        {"short", "terrain/short.r16", "holds 17 bytes, expected 18"},
        {"none", "terrain/none.r16", "cannot read the heights file"},
    };
    for (const Case& c : cases)
        std::ofstream(assets + "/scenes/" + c.scene + ".json")
            << R"({"objects": [{"name": "Ground", "behaviours": [{"class": "Terrain", "fields": {"source": ")"
            << c.source << R"(", "resolution": 3}}]}]})";

    EngineOptions options = testsupport::quietOptions();
    options.assetsDir = assets;
    Engine engine(options);
    std::string error;
    ASSERT_TRUE(engine.scenes().loadNow("first", error)) << error;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_FALSE(engine.scenes().loadNow(c.scene, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("/objects/0/behaviours/0"), std::string::npos) << error;
        EXPECT_EQ(engine.scenes().activeScene(), "first");
        EXPECT_NE(engine.find("FirstThing"), nullptr) << "the running scene stays";

        // In steps, as the level selection switches: the same.
        SceneLoad* load = engine.scenes().loadSceneAsync(c.scene);
        ASSERT_NE(load, nullptr);
        for (int i = 0; i < 20 && !load->failed && !load->isDone; ++i)
            engine.frame(0.02f);
        EXPECT_TRUE(load->failed);
        EXPECT_NE(load->error.find(c.message), std::string::npos) << load->error;

        engine.frame(0.02f);
        EXPECT_EQ(engine.scenes().activeScene(), "first");
        EXPECT_NE(engine.find("FirstThing"), nullptr) << "the running scene stays";
        EXPECT_EQ(engine.find("Ground"), nullptr) << "nothing of the failed scene is left";
    }
}
