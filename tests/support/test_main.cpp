// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/test_dirs.h"

int main(int argc, char** argv) {
    // Before anything reads a setting: no test sees the developer's own folders.
    testsupport::isolateUserFolders();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
