// SPDX-License-Identifier: MIT
// Navigation meshes kept on disk: a mesh read back is the mesh that was built, other
// ground or settings never take an old file, a damaged file is refused with its reason
// and built again, and without a cache folder nothing is written.
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/navigation/navigation.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// The player's cache folder alone: the meshes made with the game would serve the levels.
EngineOptions cached(const std::string& dir) {
    EngineOptions o = testsupport::quietOptions();
    o.cacheDir = dir;
    o.prebuiltNavMeshes = false;
    return o;
}

Json yard(float wallX = 0, float agentRadius = 0.5f) {
    return Json::parse(R"({"settings": {"navigation": {"agentRadius": )" + std::to_string(agentRadius) +
                       R"(, "cellSize": 0.25, "walkableLayers": [8]}},
      "objects": [
        {"name": "ground", "layer": 8, "position": [0, -0.5, 0],
         "behaviours": [{"class": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
        {"name": "wall", "position": [)" +
                       std::to_string(wallX) + R"(, 1, 0],
         "behaviours": [{"class": "BoxCollider", "fields": {"size": [12, 2, 1]}}]}]})");
}

struct Yard {
    Engine e;
    std::vector<Vec3> path;
    Yard(const std::string& dir, const Json& doc) : e(cached(dir)) {
        std::string err;
        EXPECT_TRUE(e.scenes().buildJson(doc, "yard.json", err)) << err;
        EXPECT_TRUE(e.navigation().calculatePath(Vec3(0, 0, -6), Vec3(0, 0, 6), path));
    }
    bool fromDisk() { return e.navigation().lastBuildFromDisk(); }
    std::string warnings() {
        std::string all;
        for (const LogLine& l : e.log().lines())
            if (l.level != LogLevel::Info) all += l.text + "\n";
        return all;
    }
};

std::vector<fs::path> filesIn(const std::string& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& f : fs::recursive_directory_iterator(dir, ec))
        if (f.is_regular_file()) out.push_back(f.path());
    return out;
}

} // namespace

// Level 5's city and quay: the second run reads the tiles the first one built, and every
// path and nearest point on them is the same.
TEST(NavMeshCache, ALevelsMeshReadBackAnswersEveryQueryAsTheBuiltOne) {
    const std::string dir = testsupport::testDir("cache");
    struct Answers {
        int tiles = 0;
        bool fromDisk = false;
        std::vector<Vec3> points;
        std::vector<std::vector<Vec3>> paths;
    };
    auto play = [&] {
        Engine e(cached(dir));
        e.prefs().setInt("Tutorial", 1);
        e.prefs().setInt("levelConditions", 5);
        EXPECT_TRUE(e.scenes().loadScene("playscreen"));
        e.frame(1.f / 60);
        SceneObject* start = e.find("UICamera/level_task_screen/StartButton");
        EXPECT_NE(start, nullptr);
        if (start) start->getBehaviour<Button>()->tap();
        e.frame(1.f / 60);
        Answers a;
        EXPECT_TRUE(e.navigation().ensureBuilt());
        a.tiles = e.navigation().tileCount();
        a.fromDisk = e.navigation().lastBuildFromDisk();
        for (float x = 300; x <= 800; x += 100)
            for (float z = -500; z <= 300; z += 100) {
                Vec3 p;
                if (e.navigation().samplePosition(Vec3(x, 10, z), 60, p)) a.points.push_back(p);
            }
        for (size_t i = 1; i < a.points.size(); ++i) {
            std::vector<Vec3> corners;
            e.navigation().calculatePath(a.points[i - 1], a.points[(i * 7) % a.points.size()], corners);
            a.paths.push_back(corners);
        }
        return a;
    };
    const Answers built = play();
    EXPECT_FALSE(built.fromDisk);
    ASSERT_EQ(filesIn(dir).size(), 1u);
    EXPECT_GT(built.tiles, 50);
    EXPECT_GE(built.points.size(), 5u);
    const Answers read = play();
    EXPECT_TRUE(read.fromDisk);
    EXPECT_EQ(read.tiles, built.tiles);
    EXPECT_EQ(read.points, built.points);
    EXPECT_EQ(read.paths, built.paths);
}

// Other ground or other settings make a file of their own; the first file stays and is
// still taken by its own ground.
TEST(NavMeshCache, OtherGroundOrSettingsNeverTakeTheOldFile) {
    const std::string dir = testsupport::testDir("cache");
    const Yard first(dir, yard());
    struct Case {
        const char* what;
        Json doc;
    };
    for (const Case& c : {Case{"the wall moved", yard(6)}, Case{"a wider agent", yard(0, 0.9f)}}) {
        SCOPED_TRACE(c.what);
        Yard fresh(testsupport::testDir(std::string("alone-") + c.what), c.doc);
        Yard other(dir, c.doc);
        EXPECT_FALSE(other.fromDisk());
        EXPECT_EQ(other.path, fresh.path);
        EXPECT_NE(other.path, first.path);
        EXPECT_EQ(other.warnings(), "");
    }
    EXPECT_EQ(filesIn(dir).size(), 3u);
    Yard again(dir, yard());
    EXPECT_TRUE(again.fromDisk());
    EXPECT_EQ(again.path, first.path);
}

// A file cut short, damaged, of another format or not a mesh at all is refused with a
// warning that names it and says why; the mesh is built as without it and the file made
// good again.
TEST(NavMeshCache, ABadFileIsRefusedWithItsReasonAndMadeAgain) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", [](std::string& b) { b.resize(b.size() / 2); }, "is cut short"},
        {"header cut short", [](std::string& b) { b.resize(20); }, "is cut short"},
        {"a byte flipped", [](std::string& b) { b[b.size() * 2 / 3] ^= 0x10; }, "is damaged"},
        {"bytes added", [](std::string& b) { b += "xx"; }, "is damaged"},
        {"another format",
         [](std::string& b) {
             b[8] = 0x7f; /* the format number follows the 8-byte mark */
         },
         "is of format"},
        {"not a mesh", [](std::string& b) { b = "{\"hello\": 1}\n" + std::string(200, ' '); },
         "is not a navigation mesh file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testsupport::testDir(std::string("cache-") + c.what);
        const Yard first(dir, yard());
        const std::vector<fs::path> files = filesIn(dir);
        ASSERT_EQ(files.size(), 1u);
        std::string bytes;
        {
            std::ifstream in(files[0], std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.spoil(bytes);
        std::ofstream(files[0], std::ios::binary | std::ios::trunc) << bytes;

        Yard spoilt(dir, yard());
        EXPECT_FALSE(spoilt.fromDisk());
        EXPECT_EQ(spoilt.path, first.path);
        const std::string w = spoilt.warnings();
        EXPECT_NE(w.find(files[0].string()), std::string::npos) << w;
        EXPECT_NE(w.find(c.reason), std::string::npos) << w;
        EXPECT_NE(w.find("building it again"), std::string::npos) << w;
        EXPECT_EQ(std::count(w.begin(), w.end(), '\n'), 1) << "one line: " << w;
        EXPECT_EQ(filesIn(dir), files) << "made again in place, no temporary file left";
        Yard mended(dir, yard());
        EXPECT_TRUE(mended.fromDisk());
        EXPECT_EQ(mended.path, first.path);
    }
}

TEST(NavMeshCache, WithoutACacheFolderNothingIsWritten) {
    const std::string root = testsupport::testDir("root");
    {
        Yard none(":memory:", yard());
        EXPECT_FALSE(none.fromDisk());
        EXPECT_EQ(none.warnings(), "");
    }
    {
        // Saves in memory and no folder named: nothing of the game's on disk at all.
        Yard unnamed("", yard());
        EXPECT_EQ(unnamed.e.options().cacheDir, ":memory:");
    }
    EXPECT_TRUE(filesIn(root).empty());
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_TRUE(filesIn(xdg).empty()) << "nothing in the default cache folder either";
    // A game with its saves on disk keeps its cache in the XDG folder.
    EngineOptions o = testsupport::quietOptions();
    o.dataDir = root + "/data";
    Engine e(o);
    EXPECT_EQ(e.options().cacheDir, std::string(xdg) + "/skylift");
}
