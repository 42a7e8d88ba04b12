// SPDX-License-Identifier: MIT
#pragma once
// Folders of a test program's own. Nothing a test runs may read or write the developer's
// settings or saves: test_main points the XDG folders (and so every engine that is given
// no folder, and every game process a test starts) into programDir() before any test.
#include <string>

namespace testsupport {

// A folder for this run of the test program, made on first use and removed at exit.
const std::string& programDir();

// A fresh, empty folder for the running test, by name (made once per test and name).
std::string testDir(const std::string& name);

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME into programDir(), for this process and the
// processes it starts.
void isolateUserFolders();

} // namespace testsupport
