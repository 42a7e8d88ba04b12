/*
 * Checks that writeFileAtomically either replaces a file in full or fails with a reason, and that
 * no ".tmp" file stays behind either way. One test drives it in a scratch folder named by process
 * id: two good writes, then two that must fail, then a count of what stands there. Last it asks
 * freeAsideName twice for a name beside the same file.
 */
#include <gtest/gtest.h>

#include "support/test_dirs.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/atomic_file.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

TEST(AtomicFile, ReplacesWholeAndLeavesNothingBehindOnSuccessOrFailure) {
    fs::path dir = fs::path(testsupport::programDir()) / ("skylift-atomic-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string why;
    std::string file = (dir / "settings.json").string();
    ASSERT_TRUE(writeFileAtomically(file, "first", why)) << why;
    ASSERT_TRUE(writeFileAtomically(file, "second", why)) << why;
    EXPECT_EQ(slurp(file), "second");
    // A target that cannot be replaced (a folder stands there) and a folder that is not there.
    fs::create_directories(dir / "taken.json" / "inside");
    EXPECT_FALSE(writeFileAtomically((dir / "taken.json").string(), "x", why));
    EXPECT_NE(why.find("cannot replace"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(dir / "taken.json" / "inside"));
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "a.json").string(), "x", why));
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        ++entries;
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
    // These are settings.json and the taken.json folder; the failed write must not have created
    // missing/.
    EXPECT_EQ(entries, 2);
    // Names for damaged files never repeat.
    std::string a = freeAsideName(file);
    // The first name is now occupied on disk, so the second call has to come up with another.
    std::ofstream(a) << "damaged once";
    std::string b = freeAsideName(file);
    EXPECT_NE(a, b);
    EXPECT_EQ(b.rfind(file + ".damaged-", 0), 0u);
    fs::remove_all(dir);
}
