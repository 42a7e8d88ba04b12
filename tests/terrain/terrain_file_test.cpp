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
