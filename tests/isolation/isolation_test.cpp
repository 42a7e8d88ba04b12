// SPDX-License-Identifier: MIT
// Tests never see the developer's own settings or saves. Each case here runs the suite's
// own machinery (a driver script through run_script.sh, a test program) under a home
// whose settings rebind the keys the tests rely on; it passes only when those settings
// are not read, and when nothing is written into that home.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "support/engine_options.h"
#include "support/file_text.h"
#include "support/run_process.h"
#include "support/test_dirs.h"

namespace fs = std::filesystem;

namespace {

// Submit (Return) no longer starts anything, and forward is backward.
const char* kRebinding = R"({"input": {"bindings": {
  "Submit": {"positive": ["F9"]},
  "Vertical": {"negative": ["W"], "positive": ["S"]}}}})";

struct DeveloperHome : testing::Test {
    fs::path home;
    std::vector<std::pair<std::string, std::string>> env;
    void SetUp() override {
        home = testsupport::testDir("home");
        fs::create_directories(home / ".config/skylift");
        fs::create_directories(home / ".local/share/skylift");
        std::ofstream(home / ".config/skylift/settings.json") << kRebinding;
        env = {{"HOME", home.string()},
               {"XDG_CONFIG_HOME", (home / ".config").string()},
               {"XDG_DATA_HOME", (home / ".local/share").string()}};
    }
    void expectHomeUntouched() {
        EXPECT_EQ(testsupport::fileText((home / ".config/skylift/settings.json").string()), kRebinding);
        EXPECT_TRUE(fs::is_empty(home / ".local/share/skylift")) << "no saves or log written there";
        EXPECT_FALSE(fs::exists(home / ".cache/skylift")) << "no cache written there";
        EXPECT_EQ(std::distance(fs::directory_iterator(home / ".config/skylift"), fs::directory_iterator{}),
                  1);
    }
};

} // namespace

TEST_F(DeveloperHome, DriverScriptsRunWithTheirOwnSettings) {
    const fs::path script = fs::path(testsupport::testDir("script")) / "start.sky";
    std::ofstream(script) << "scene playscreen\n"
                             "run 0.3\n"
                             "key Return down\n"
                             "frames 2\n"
                             "key Return up\n"
                             "run 0.5\n"
                             "expect play play.levelStarted == true\n";
    const std::string runner = std::string(SKYLIFT_SOURCE_ASSETS) + "/../tests/e2e/run_script.sh";
    auto r = testsupport::runProcess({"/bin/bash", runner, SKYLIFT_BINARY, script.string()}, {}, false, env);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    expectHomeUntouched();
}

TEST_F(DeveloperHome, TestProgramsRunWithTheirOwnSettings) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    auto r = testsupport::runProcess({self, "--gtest_filter=IsolationProbe.*"}, {}, false, env);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
    expectHomeUntouched();
}

// Run by the case above under the rebinding home, and on its own in the suite.
TEST(IsolationProbe, EnginesOfTestsSeeTheDefaultBindings) {
    const char* home = std::getenv("HOME");
    sky::EngineOptions bare; // no folders given: the XDG folders, as some tests leave them
    bare.dataDir = ":memory:";
    bare.logToStderr = false;
    for (const sky::EngineOptions& o : {bare, testsupport::quietOptions()}) {
        sky::Engine engine(o);
        if (home && *home) {
            EXPECT_NE(engine.options().configDir.rfind(home, 0), 0u) << engine.options().configDir;
        }
        engine.input().setKey("Return", true);
        engine.frame(1.f / 60);
        EXPECT_TRUE(engine.input().getButton("Submit")) << "Return submits, as the tests expect";
        engine.input().setKey("W", true);
        engine.frame(1.f / 60);
        EXPECT_GT(engine.input().getAxisRaw("Vertical"), 0) << "W is forward";
    }
}
