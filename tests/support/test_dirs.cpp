// SPDX-License-Identifier: MIT
#include "support/test_dirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace testsupport {

const std::string& programDir() {
    namespace fs = std::filesystem;
    static const std::string dir = [] {
        std::string base = (fs::temp_directory_path() / "skylift-test-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so base holds the real path
        // afterwards.
        if (!::mkdtemp(base.data())) std::abort();
        // Readable like any temporary folder: some tests drop to another user.
        std::error_code ec;
        fs::permissions(base,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        ec);
        return base;
    }();
    // Constructed after dir and therefore destroyed before it, so the destructor can still read
    // the path.
    static const struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } cleanup;
    return dir;
}

std::string testDir(const std::string& name) {
    namespace fs = std::filesystem;
    static std::set<std::string> made;
    // Null when no test is running, for example before RUN_ALL_TESTS; such callers share the
    // "outside-tests" folder.
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-tests";
    // Parameterised tests have '/' in their names, which would otherwise add folder levels.
    for (char& c : test)
        if (c == '/') c = '_';
    const std::string dir = programDir() + "/" + test + "/" + name;
    // Only the first request for a path empties it. Later calls with the same name in the same
    // test return the folder with what the test has written there.
    if (made.insert(dir).second) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
    }
    return dir;
}

void isolateUserFolders() {
    // This call also creates the root; the three folders below it are only named here, not made.
    const std::string& root = programDir();
    ::setenv("XDG_CONFIG_HOME", (root + "/xdg-config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/xdg-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/xdg-cache").c_str(), 1);
}

} // namespace testsupport
