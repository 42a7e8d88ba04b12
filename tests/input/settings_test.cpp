#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        dir = testing::TempDir() + "/skylift-settings-" +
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

TEST_F(SettingsTest, DamagedFileIsKeptAsideReportedAndReplacedByDefaults) {
    for (const char* damaged : {"{\"audio\": {\"music\": 0.2", "[1, 2, 3]"}) {
        SCOPED_TRACE(damaged);
        fs::remove(dir + "/settings.json.damaged");
        write(damaged);
        log.clear();
        Settings s(dir, log);
        EXPECT_TRUE(log.contains("is damaged"));
        EXPECT_EQ(read(dir + "/settings.json.damaged"), damaged) << "the player's file is not lost";
        EXPECT_EQ(s.data(), Settings::defaults());
        EXPECT_EQ(nlohmann::json::parse(read(file())), Settings::defaults());
    }
}

TEST_F(SettingsTest, SaveIsAtomicAndRoundTrips) {
    Settings s(dir, log);
    s.set("/ui/scale", 1.5);
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(file() + ".tmp"));
    Settings again(dir, log);
    EXPECT_FLOAT_EQ(again.get("/ui/scale", 0.f), 1.5f);
}
