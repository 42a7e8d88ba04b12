// SPDX-License-Identifier: MIT
// The simulated ads as a driver script meets them in the real game: the consent form,
// the AdSimulator controls and the --ads flag.
#include <gtest/gtest.h>

#include "support/test_dirs.h"

#include "support/run_process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Runs the real game binary as a child process with a script and judges it by its exit code. A
// case gives the settings file, extra flags and script text; runGame() writes them into a private
// directory, starts the game headless against it and turns its output into test failures when the
// code is not 0. The script's own expect lines do the checking, so the test never touches the
// engine.
struct Case {
    // Becomes part of the directory name, so it must be unique within the table and valid in a
    // path.
    const char* name;
    const char* settings;
    const char* flags;
    const char* script;
};

int runGame(const Case& c) {
    std::string dir =
        testsupport::programDir() + "/skylift-ads-driver-" + c.name + "-" + std::to_string(::getpid());
    // Removing the directory first keeps saved consent or settings from an earlier process with
    // the same id out of this run.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/cfg/skylift");
    std::filesystem::create_directories(dir + "/data");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts. The same holds for the script below.
    std::ofstream(dir + "/cfg/skylift/settings.json") << c.settings;
    std::ofstream(dir + "/script.sky") << c.script;
    std::vector<std::string> argv = {SKYLIFT_BINARY, "--headless", "--data-dir", dir + "/data"};
    for (const std::string& a : testsupport::splitWords(c.flags))
        argv.push_back(a);
    argv.push_back("--script");
    argv.push_back(dir + "/script.sky");
    testsupport::ProcessResult r =
        testsupport::runProcess(argv, {}, true, {{"XDG_CONFIG_HOME", dir + "/cfg"}});
    std::ofstream(dir + "/out.jsonl") << r.out;
    int rc = r.exitCode;
    if (rc != 0) {
        std::ifstream out(dir + "/out.jsonl");
        std::string line;
        // Reports each output line that does not contain "info" as its own failure, and goes on to
        // the end so that later errors show too.
        while (std::getline(out, line))
            if (line.find("\"info\"") == std::string::npos) ADD_FAILURE() << line;
    }
    return rc;
}

} // namespace

// The first script checks that no rewarded ad is loaded before the form is answered and that one
// is loaded 2 s after. The second needs no form and shows that the flag reaches the networks.
TEST(AdsDriver, ScriptsAnswerTheConsentFormAndTheAds) {
    const Case cases[] = {
        {"consent", R"({"ads": {"consentRequired": true}})", "",
         "scene boot\n"
         "run 1.5\n"
         "expect AdSimulator AdSimulator.showing == \"consentForm\"\n"
         "expect @MobAdsNetwork MobAdsNetwork.isRewardedAdLoaded == false\n"
         "call AdSimulator AgreeConsent\n"
         "run 2\n"
         "expect log NovaAds consent updated.\n"
         "expect @MobAdsNetwork MobAdsNetwork.isRewardedAdLoaded == true\n"
         "call @MobAdsNetwork ShowRewardedAd\n"
         "expect AdSimulator AdSimulator.showing == \"rewarded\"\n"
         "call AdSimulator WatchToEnd\n"
         "run 1\n"
         "expect log Rewarded ad full screen content closed.\n"
         "expect AdSimulator AdSimulator.showing == \"none\"\n"},
        {"nofill", "{}", "--ads nofill",
         "scene boot\n"
         "run 2\n"
         "expect log Rewarded ad failed to load an ad with error : No fill: the ad server had no ad to "
         "show.\n"
         "expect @MobAdsNetwork MobAdsNetwork.isRewardedAdLoaded == false\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runGame(c), 0);
    }
}
