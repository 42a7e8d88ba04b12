// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/test_dirs.h"
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/engine_options.h"

#include "platform/core/atomic_file.h"
#include "platform/engine.h"
#include "platform/log/log.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {} // namespace

// Checks whole-file replacement and the removal of half-written temporaries on real folders. The
// first test writes through writeFileAtomically and inspects what stays on disk after success and
// failure. The other two plant files named after a process that has ended, then call
// removeStaleTemporaries directly or start an Engine and look at the folders and its log. Folder
// names carry the pid, so test processes running side by side do not share them.
TEST(AtomicFile, ReplacesWholeAndLeavesNothingBehindOnSuccessOrFailure) {
    fs::path dir = fs::path(testsupport::programDir()) / ("skylift-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string why;
    std::string file = (dir / "settings.json").string();
    ASSERT_TRUE(writeFileAtomically(file, "first", why)) << why;
    ASSERT_TRUE(writeFileAtomically(file, "second", why)) << why;
    EXPECT_EQ(testsupport::fileText(file), "second");
    // A target that cannot be replaced (a folder stands there) and a folder that is not there.
    fs::create_directories(dir / "taken.json" / "inside");
    // The folder in the way has a child, so the check below can tell that the failed write left
    // its content alone.
    EXPECT_FALSE(writeFileAtomically((dir / "taken.json").string(), "x", why));
    EXPECT_NE(why.find("cannot replace"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(dir / "taken.json" / "inside"));
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "a.json").string(), "x", why));
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
    // The iterator does not descend, so the two entries are settings.json and taken.json; a
    // temporary left by any of the four writes would raise the count.
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        ++entries;
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    EXPECT_EQ(entries, 2);
    // Names for damaged files never repeat.
    std::string a = freeAsideName(file);
    // The first name must exist on disk before the second is asked for, since that is what forces
    // a different one. The unnamed stream closes at the end of the statement.
    std::ofstream(a) << "damaged once";
    std::string b = freeAsideName(file);
    EXPECT_NE(a, b);
    // rfind with position 0 can match only at the start, so this tests the prefix without scanning
    // the rest.
    EXPECT_EQ(b.rfind(file + ".damaged-", 0), 0u);
    fs::remove_all(dir);
}

TEST(AtomicFile, HalvesLeftByAKilledWriterAreRemovedAndNothingElse) {
    fs::path dir = fs::path(testsupport::programDir()) / ("skylift-stale-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A pid no process has: a child that has ended and been reaped.
    pid_t dead = ::fork();
    // _exit ends the child without running the exit handlers or flushing the stream buffers it
    // copied from the test process.
    if (dead == 0) ::_exit(0);
    // Waiting reaps the child. Until then it would remain as a zombie and its pid would still be
    // taken.
    int status = 0;
    ::waitpid(dead, &status, 0);
    // The parent process serves as the live writer: it is running, and it is not this process.
    const std::string d = std::to_string(dead), me = std::to_string(::getpid()),
                      alive = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool removed;
    };
    // A removable name is a file name, then .tmp-, a pid, a dash and a number. The later rows each
    // spoil one part: no tail, no pid, no number, an empty number, a letter before the pid, or
    // nothing ahead of .tmp-.
    const Case cases[] = {
        {"settings.json.tmp-" + d + "-0", true},
        {"ads_consent.json.tmp-" + d + "-17", true},
        {"settings.json.tmp-" + me + "-3", true},     // a killed run whose pid this run was given
        {"settings.json.tmp-" + alive + "-0", false}, // a run still writing
        {"settings.json", false},
        {"settings.json.tmp", false},
        {"settings.json.tmp-" + d, false},
        {"settings.json.tmp-" + d + "-", false},
        {"settings.json.tmp-x" + d + "-1", false},
        {".tmp-" + d + "-1", false},
        {"notes.txt", false},
    };
    for (const Case& c : cases)
        std::ofstream(dir / c.name) << "half";
    fs::create_directories(dir / "inner");
    std::ofstream(dir / "inner" / ("settings.json.tmp-" + d + "-0")) << "half";
    // The name fits the pattern in full, so only its being a folder can save it.
    fs::create_directories(dir / ("folder.tmp-" + d + "-0"));

    std::vector<std::string> removed = removeStaleTemporaries(dir.string());
    // Three matches the rows marked true; the nested file and the folder must not be reported
    // either.
    EXPECT_EQ(removed.size(), 3u);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::exists(dir / "inner" / ("settings.json.tmp-" + d + "-0"))) << "only the folder itself";
    EXPECT_TRUE(fs::is_directory(dir / ("folder.tmp-" + d + "-0"))) << "only files";
    // A folder that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(removeStaleTemporaries((dir / "missing").string()).empty());
    fs::remove_all(dir);
}

TEST(AtomicFile, TheGameClearsItsOwnFoldersOfHalvesAtStart) {
    fs::path root =
        fs::path(testsupport::programDir()) / ("skylift-stale-start-" + std::to_string(::getpid()));
    fs::remove_all(root);
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    int status = 0;
    ::waitpid(dead, &status, 0);
    EngineOptions o = testsupport::quietOptions("skylift-stale-cfg");
    o.dataDir = (root / "data").string();
    fs::create_directories(o.dataDir);
    const std::string tail = ".tmp-" + std::to_string(dead) + "-0";
    // Both halves have to be on disk before the Engine is built, because the checks follow its
    // construction with no frame run in between.
    std::ofstream(o.configDir + "/settings.json" + tail) << "{\"half";
    std::ofstream(o.dataDir + "/ads_consent.json" + tail) << "{\"half";
    {
        // The inner scope ends the engine before its data folder is deleted below.
        Engine engine(o);
        EXPECT_FALSE(fs::exists(o.configDir + "/settings.json" + tail));
        EXPECT_FALSE(fs::exists(o.dataDir + "/ads_consent.json" + tail));
        EXPECT_TRUE(engine.log().contains("settings.json" + tail));
        EXPECT_TRUE(engine.log().contains("ads_consent.json" + tail));
    }
    fs::remove_all(root);
}
