#include <gtest/gtest.h>

#include "support/test_dirs.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/settings.h"
#include "platform/log/log.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

struct SettingsTest : testing::Test {
    Log log;
    std::string dir;
    void SetUp() override {
        log.setStderr(false);
        dir = testsupport::programDir() + "/skylift-settings-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::string file() const { return dir + "/settings.json"; }
    void write(const std::string& text) const { std::ofstream(file()) << text; }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

}  // namespace

TEST_F(SettingsTest, FirstRunWritesTheDefaultsFile) {
    Settings s(dir, log);
    ASSERT_TRUE(fs::exists(file()));
    auto written = nlohmann::json::parse(read(file()));
    EXPECT_EQ(written, Settings::defaults());
    EXPECT_TRUE(s.get("/window/vsync", false));
    EXPECT_TRUE(s.get("/window/pauseOnFocusLoss", false));
    EXPECT_EQ(s.get("/app/packageName", std::string()), "com.skylift.rescue");
    EXPECT_TRUE(written.contains(nlohmann::json::json_pointer("/input/bindings/Mouse ScrollWheel")));
}

TEST_F(SettingsTest, PlayerValuesWinAndMissingOnesComeFromDefaults) {
    write(R"({"audio": {"music": 0.25}, "custom": 3})");
    Settings s(dir, log);
    EXPECT_FLOAT_EQ(s.get("/audio/music", 1.f), 0.25f);
    EXPECT_FLOAT_EQ(s.get("/audio/master", 0.f), 1.f);
    EXPECT_EQ(s.get("/custom", 0), 3);
    EXPECT_EQ(s.get("/audio/music", std::string("wrong type")), "wrong type");
    EXPECT_EQ(nlohmann::json::parse(read(file()))["audio"].size(), 1u) << "reading does not rewrite the file";
}

TEST_F(SettingsTest, EachDamagedFileIsKeptAsideUnderItsOwnName) {
    const char* damaged[] = {"{\"audio\": {\"music\": 0.2", "[1, 2, 3]", "{\"deep\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}"};
    for (const char* d : damaged) {
        SCOPED_TRACE(d);
        write(d);
        log.clear();
        Settings s(dir, log);
        EXPECT_TRUE(log.contains("is damaged"));
        EXPECT_EQ(s.data(), Settings::defaults());
        EXPECT_EQ(nlohmann::json::parse(read(file())), Settings::defaults());
    }
    // Every damaged file the player had is still there, whole.
    std::multiset<std::string> kept;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) kept.insert(read(e.path().string()));
    EXPECT_EQ(kept, std::multiset<std::string>(std::begin(damaged), std::end(damaged)));
}

TEST_F(SettingsTest, NumbersThatDoNotFitReadAsAbsent) {
    write(R"({"audio": {"music": 1e39}, "ui": {"scale": -1e300}, "count": 1e300, "big": 4294967296, "ok": 7})");
    Settings s(dir, log);
    // Settings the game checks fall back to their own defaults; the others read as absent.
    EXPECT_FLOAT_EQ(s.get("/audio/music", 0.5f), Settings::defaults()["audio"]["music"].get<float>());
    EXPECT_FLOAT_EQ(s.get("/ui/scale", 1.f), Settings::defaults()["ui"]["scale"].get<float>());
    EXPECT_EQ(s.get("/count", 3), 3);
    EXPECT_EQ(s.get("/big", 3), 3);
    EXPECT_EQ(s.get("/ok", 3), 7);
    EXPECT_EQ(s.get("/ok", false), false) << "a number is not a bool";
}

TEST_F(SettingsTest, SaveIsAtomicAndRoundTrips) {
    Settings s(dir, log);
    s.set("/ui/scale", 1.5);
    ASSERT_TRUE(s.save());
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
    Settings again(dir, log);
    EXPECT_FLOAT_EQ(again.get("/ui/scale", 0.f), 1.5f);
}

// Values out of range or of the wrong kind: a log line naming the value, the default in
// use, and the player's file left exactly as written.
TEST_F(SettingsTest, OutOfRangeValuesAreLoggedAndTheDefaultIsUsed) {
    struct Case {
        const char* file;
        const char* pointer;
        const char* logged;
    } cases[] = {
        {R"({"audio": {"master": 1.5}})", "/audio/master", "/audio/master is 1.5"},
        {R"({"audio": {"effects": -0.2}})", "/audio/effects", "/audio/effects is -0.2"},
        {R"({"audio": {"music": "loud"}})", "/audio/music", "/audio/music is \"loud\""},
        {R"({"ui": {"scale": 0}})", "/ui/scale", "/ui/scale is 0"},
        {R"({"ui": {"touchOverlay": "sometimes"}})", "/ui/touchOverlay", "one of \"auto\", \"on\", \"off\""},
        {R"({"accessibility": {"beamMode": 2}})", "/accessibility/beamMode", "/accessibility/beamMode is 2"},
        {R"({"window": {"vsync": "yes"}})", "/window/vsync", "not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file);
        log.clear();
        Settings s(dir, log);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains("using " + Settings::defaults().at(nlohmann::json::json_pointer(c.pointer)).dump()));
        EXPECT_EQ(s.value(c.pointer), Settings::defaults().at(nlohmann::json::json_pointer(c.pointer)));
        EXPECT_EQ(read(file()), c.file) << "the file stays as the player wrote it";
    }
    write(R"({"audio": {"master": 0.3}, "ui": {"scale": 2}})");
    log.clear();
    Settings fine(dir, log);
    EXPECT_FALSE(log.contains("settings:")) << "values in range pass quietly";
    EXPECT_FLOAT_EQ(fine.number("ui", "scale", 0), 2);
    EXPECT_FLOAT_EQ(fine.number("audio", "master", 0), 0.3f);
}
