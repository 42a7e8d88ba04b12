// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/test_dirs.h"
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Exercises Prefs, a store of integers by text key kept in an SQLite file, against real files in a
// folder made for each test. Most tests write through one Prefs, then open another on the same
// folder, because only a second reader shows what reached the disk. Trouble is made from outside:
// a raw SQLite connection holds the lock, files are damaged or deleted, or a forked child is
// killed or loses its rights. The fixture's log is shared by the Prefs objects of a test and its
// lines are counted, so tests clear it where earlier lines would spoil the count.
struct PrefsTest : testing::Test {
    std::string dir;
    Log log;
    void SetUp() override {
        log.setStderr(false);
        // Process id and test name keep test processes running side by side out of each other's
        // folders.
        dir = testsupport::programDir() + "/skylift-prefs-" + std::to_string(::getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        // A killed run never reaches TearDown, so leftovers under a reused process id are cleared
        // first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file() const { return dir + "/prefs.sqlite"; }
    // Lists stores that were moved aside, skipping their -wal, -shm and -journal companions, so
    // one moved store counts as one however many files went with it.
    std::vector<fs::path> damagedCopies() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            bool side = n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal");
            if (n.rfind("prefs.sqlite.damaged-", 0) == 0 && !side) out.push_back(e.path());
        }
        return out;
    }
};

// Gives SQLite's own verdict on the file: "ok", the first problem found, or an error message.
// Opening read-only keeps the check from creating a store that is missing.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            verdict = sqlite3_errmsg(db);
        // The verdict is already copied into a std::string, as finalizing frees the column text it
        // came from.
        sqlite3_finalize(st);
    }
    // A failed open can still hand back a handle, so closing is not tied to success; closing null
    // does nothing.
    sqlite3_close(db);
    return verdict;
}

} // namespace

TEST_F(PrefsTest, ValuesSurviveReopeningAndKeysAreExactText) {
    // The quotes and semicolon would break or change a statement that had the key pasted into its
    // text.
    const std::string odd = "it's\"; DROP TABLE prefs; --";
    {
        Prefs p(dir, log);
        EXPECT_EQ(p.getInt("Level"), 0);
        EXPECT_EQ(p.getInt("Level", 5), 5);
        EXPECT_FALSE(p.hasKey("Level"));
        p.setInt("Level", 3);
        p.setInt("level", 9);
        p.setInt(odd, -7);
        p.setInt("Level", 4);
    }
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("Level"), 4);
    EXPECT_EQ(p.getInt("level"), 9) << "keys are case-sensitive";
    EXPECT_EQ(p.getInt(odd), -7);
    // Four writes leave three keys, since the second "Level" replaces 3 with 4 while "level" stays
    // apart.
    EXPECT_EQ(p.all().size(), 3u);
    EXPECT_EQ(p.path(), file());
    EXPECT_TRUE(log.lines().empty());
}

// A watched run reads and writes the saves it began with; the player's own are untouched,
// on disk and in memory, and come back when the watching ends.
TEST_F(PrefsTest, AStandInHoldsTheSavesOfAWatchedRunApart) {
    {
        Prefs p(dir, log);
        p.setInt("Level", 5);
        p.setInt("Coins", 300);
        p.standIn({{"Level", 2}, {"Tutorial", 0}});
        EXPECT_TRUE(p.standingIn());
        EXPECT_EQ(p.getInt("Level"), 2);
        EXPECT_FALSE(p.hasKey("Coins"));
        EXPECT_TRUE(p.setInt("Level", 3));
        EXPECT_TRUE(p.setInt("BestTime2", 140));
        EXPECT_EQ(p.getInt("Level"), 3);
        EXPECT_EQ(p.all().size(), 3u);
        p.endStandIn();
        EXPECT_EQ(p.getInt("Level"), 5);
        EXPECT_EQ(p.getInt("Coins"), 300);
        EXPECT_FALSE(p.hasKey("BestTime2"));
    }
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("Level"), 5) << "nothing of the stand-in reached the disk";
    EXPECT_FALSE(p.hasKey("BestTime2"));
}

// A store edited by hand may hold numbers past an int: they read as the nearest end.
TEST_F(PrefsTest, StoredNumbersPastAnIntReadAsItsEnds) {
    {
        Prefs p(dir, log);
        p.setInt("Coins", 1);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // 4294967396 is 2^32 + 100, so merely cutting it to 32 bits would give a believable 100. The
    // other two lie beyond the negative and positive ends.
    ASSERT_EQ(sqlite3_exec(
                  db,
                  "UPDATE prefs SET value = 4294967396 WHERE key = 'Coins';"
                  "INSERT INTO prefs (key, value) VALUES ('Debt', -9000000000), ('Big', 9223372036854775807)",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("Coins"), INT32_MAX);
    EXPECT_EQ(p.getInt("Debt"), INT32_MIN);
    EXPECT_EQ(p.getInt("Big"), INT32_MAX);
}

TEST_F(PrefsTest, AnEmptyFolderMeansMemoryOnly) {
    Prefs p("", log);
    p.setInt("Coins", 10);
    EXPECT_EQ(p.getInt("Coins"), 10);
    EXPECT_FALSE(fs::exists(file()));
}

// The child reports each index through a pipe after its write returns. The parent kills it
// mid-stream, then demands every reported value from the store.
TEST_F(PrefsTest, AKillInTheMiddleOfABurstLosesNothingWritten) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        Log quiet;
        quiet.setStderr(false);
        Prefs p(dir, quiet);
        // Far more writes than the 150 the parent waits for, so the kill should land while the
        // loop is still running.
        for (int i = 0; i < 100000; ++i) {
            p.setInt("key" + std::to_string(i), i * 7 + 1);
            // Reported only once setInt returned, i.e. committed.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::set<int> reported;
    int i;
    // A child that dies early closes the pipe, which makes read return 0 and ends the loop instead
    // of hanging.
    while (reported.size() < 150 && ::read(fds[0], &i, sizeof i) == sizeof i)
        reported.insert(i);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Indices still in the pipe were also reported as written, so they count too. This loop ends
    // only because the parent closed its own write end and the child is dead.
    while (::read(fds[0], &i, sizeof i) == sizeof i)
        reported.insert(i);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before the kill";
    ASSERT_GE(reported.size(), 150u);

    Prefs p(dir, log);
    // Only reported keys are checked: the kill may fall between a write and its report. Index 10,
    // for example, must read 71.
    for (int k : reported)
        ASSERT_EQ(p.getInt("key" + std::to_string(k)), k * 7 + 1) << "key" << k;
    EXPECT_TRUE(damagedCopies().empty());
    EXPECT_EQ(integrity(file()), "ok");
    EXPECT_FALSE(log.contains("damaged"));
}

TEST_F(PrefsTest, ADamagedStoreIsMovedAsideAndAFreshOneStarts) {
    struct Case {
        const char* what;
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) {
             // Opening this way truncates, so nothing of the database remains.
             std::ofstream(path) << "this is not a preference store\n" << std::string(5000, 'x');
         }},
        {"corrupted header",
         [](const std::string& path) {
             // Opening for both reading and writing keeps the contents; only the first 32 bytes
             // change, which covers the signature SQLite looks for.
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(0);
             f << "garbage garbage garbage garbage!";
         }},
        {"corrupted page",
         [](const std::string& path) {
             std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
             // The first page stays intact, so the file still looks like a database until the
             // damaged page is read or checked.
             f.seekp(4096 + 8); // inside the table's first page, past its header
             f << std::string(600, '\x7f');
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh folder, the copy set aside by the previous case would be counted again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            Prefs p(dir, log);
            // The keys alone come to 4690 bytes, more than one 4096-byte page, so the offset
            // damaged by the last case lies well inside the file.
            for (int k = 0; k < 200; ++k)
                p.setInt("some longer key name " + std::to_string(k), k);
        }
        // A leftover log could supply good pages in place of the damaged ones and hide the damage.
        fs::remove(file() + "-wal");
        fs::remove(file() + "-shm");
        c.damage(file());
        std::ifstream in(file(), std::ios::binary);
        // Taken after the damage and before Prefs opens the file, to compare with the copy set
        // aside.
        std::string before((std::istreambuf_iterator<char>(in)), {});
        log.clear();

        Prefs p(dir, log);
        auto aside = damagedCopies();
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream kept(aside[0], std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), before) << "kept as it was";
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.lines()[0].text.find(file()), std::string::npos);
        EXPECT_NE(log.lines()[0].text.find(aside[0].string()), std::string::npos);
        // This key held 1, so 0 shows that the new store starts empty and salvages nothing.
        EXPECT_EQ(p.getInt("some longer key name 1"), 0);
        p.setInt("Coins", 250);
        EXPECT_EQ(Prefs(dir, log).getInt("Coins"), 250) << "the fresh store works";
    }
}

TEST_F(PrefsTest, AStoreThatIsBusyIsLeftAloneAndTheGameGoesOn) {
    {
        Prefs p(dir, log);
        p.setInt("Level", 6);
    }
    // Another program holds the store exclusively.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // In SQLite's write-ahead mode BEGIN EXCLUSIVE alone still admits readers; the exclusive
    // locking mode shuts them out as well.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE prefs SET value = 7 WHERE key = 'Level';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        Prefs p(dir, log);
        EXPECT_TRUE(damagedCopies().empty()) << "a busy store is not damaged";
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().level, LogLevel::Error);
        p.setInt("Coins", 5);
        EXPECT_EQ(p.getInt("Coins"), 5) << "play goes on from memory";
    }
    // Drops the uncommitted 7, so the last open must find the 6 saved at first.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    log.clear();
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("Level"), 6);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsTest, AWriteToABusyStoreIsNotAcknowledgedAndIsSavedOnceTheStoreIsFree) {
    {
        Prefs p(dir, log);
        p.setInt("Level", 6);
    }
    // Opened before the lock is taken, so here opening succeeds and only the writes fail.
    Prefs p(dir, log);
    // Another program takes the store while the game runs.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string why;
    EXPECT_FALSE(p.setInt("Level", 7, &why)) << "a write that is not on disk is not reported saved";
    EXPECT_NE(why.find("locked"), std::string::npos) << why;
    EXPECT_FALSE(p.setInt("Coins", 300));
    EXPECT_EQ(p.getInt("Level"), 7) << "the game plays on with the new value";
    EXPECT_EQ(p.unsavedCount(), 2u);
    EXPECT_EQ(log.lines().size(), 1u) << "one log line for a stretch of failures";
    EXPECT_FALSE(p.retry(5.f)) << "still held";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The store is free by now, so this refusal comes from the spacing alone: 0.5 after the failed
    // try is too soon, and 2 more is enough.
    EXPECT_FALSE(p.retry(0.5f)) << "retries are spaced out";
    EXPECT_TRUE(p.retry(2.f));
    EXPECT_EQ(p.unsavedCount(), 0u);
    // Opened while p is still alive, so the values cannot have been saved by p's closing.
    Prefs again(dir, log);
    EXPECT_EQ(again.getInt("Level"), 7);
    EXPECT_EQ(again.getInt("Coins"), 300);
}

TEST_F(PrefsTest, AStoreHeldAtStartIsReadFromACopyAndWrittenOnceFree) {
    {
        Prefs p(dir, log);
        p.setInt("Level", 4);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM prefs;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("Level"), 4) << "what was saved is still there to play with";
    EXPECT_FALSE(p.writable());
    // Refused as not saved, yet the 5 is kept in memory and is what the retry below writes.
    EXPECT_FALSE(p.setInt("Level", 5));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(p.retry(2.f));
    EXPECT_TRUE(p.writable());
    Prefs again(dir, log);
    EXPECT_EQ(again.getInt("Level"), 5);
}

TEST_F(PrefsTest, AReadOnlyFolderStartsFromTheSavedValuesAndTouchesNothing) {
    {
        Prefs p(dir, log);
        p.setInt("Level", 8);
        p.setInt("Coins", 250);
    }
    // Compared after the child has run, to show that the store file was not rewritten.
    auto before = fs::last_write_time(file());
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Run as a user who may not write the folder (root may write anywhere).
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root ignores permission bits, so the child gives it up. The group goes first, because
        // after setuid it would no longer have the right to change it.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        Log quiet;
        quiet.setStderr(false);
        Prefs p(dir, quiet);
        // Test failures recorded in the child would not reach the parent, so each check has its
        // own exit code, and the parent's message shows which one failed.
        if (p.getInt("Level") != 8 || p.getInt("Coins") != 250) ::_exit(11);
        if (p.writable()) ::_exit(12);
        if (p.setInt("Level", 9)) ::_exit(13);
        if (p.getInt("Level") != 9) ::_exit(14);
        int errors = 0;
        for (auto& l : quiet.lines())
            errors += l.level == LogLevel::Error;
        if (errors != 1) ::_exit(15); // said once at start
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Gives the owner write access again, without which TearDown could not empty the folder.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(fs::last_write_time(file()), before);
    EXPECT_TRUE(damagedCopies().empty());
    Prefs p(dir, log);
    EXPECT_EQ(p.getInt("Level"), 8);
}

TEST_F(PrefsTest, AStoreRemovedWhileTheGameRunsIsMadeAgainFromMemoryAndSaidOnce) {
    struct Case {
        const char* what;
        void (*remove)(const std::string& dir, const std::string& file);
    };
    // Deleting an open file removes only its name: the running Prefs could go on writing to a file
    // nobody can open again. Each case must therefore be noticed from the path, not from a failing
    // write.
    const Case cases[] = {
        {"the data folder", [](const std::string& d, const std::string&) { fs::remove_all(d); }},
        {"the store and its log",
         [](const std::string&, const std::string& f) {
             for (const char* side : {"", "-wal", "-shm"})
                 fs::remove(f + side);
         }},
        {"the store alone", [](const std::string&, const std::string& f) { fs::remove(f); }},
        {"the log alone", [](const std::string&, const std::string& f) { fs::remove(f + "-wal"); }},
        {"another file put in its place",
         [](const std::string&, const std::string& f) {
             // The copy has the same bytes under the same name but is a different file, so
             // checking that the path exists or comparing contents would miss the swap.
             fs::copy_file(f, f + ".copy");
             fs::remove(f);
             fs::rename(f + ".copy", f);
         }},
    };
    for (const Case& c : cases) {
        // Noticed by the next save, or by the check between saves when none comes.
        for (bool byWrite : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (byWrite ? ", then a save" : ", then no save"));
            fs::remove_all(dir);
            fs::create_directories(dir);
            log.clear();
            Prefs p(dir, log);
            for (int k = 0; k < 30; ++k)
                ASSERT_TRUE(p.setInt("key" + std::to_string(k), k));
            c.remove(dir, file());
            if (byWrite) {
                std::string why;
                EXPECT_TRUE(p.setInt("Coins", 250, &why)) << why;
            } else {
                EXPECT_TRUE(p.retry(1.f));
            }
            // Further checks must find the remade store in order and log nothing more.
            for (int i = 0; i < 5; ++i)
                p.retry(1.f);
            EXPECT_TRUE(p.setInt("Level", 4));
            int said = 0;
            for (auto& l : log.lines())
                said += l.text.find("was removed") != std::string::npos;
            EXPECT_EQ(said, 1);
            EXPECT_EQ(log.lines().size(), 1u) << "and nothing more";
            // Read while the game still runs, as a start after a kill would find it.
            Log other;
            other.setStderr(false);
            Prefs found(dir, other);
            // The default of -1 tells a lost key0 from its saved value of 0.
            for (int k = 0; k < 30; ++k)
                ASSERT_EQ(found.getInt("key" + std::to_string(k), -1), k) << "key" << k;
            EXPECT_EQ(found.getInt("Coins"), byWrite ? 250 : 0);
            EXPECT_EQ(found.getInt("Level"), 4);
        }
    }
}

TEST_F(PrefsTest, AStoreThatCannotBeMadeAgainAnswersNotSavedUntilItCan) {
    Prefs p(dir, log);
    ASSERT_TRUE(p.setInt("Level", 6));
    fs::remove_all(dir);
    // A plain file now holds the folder's name, so the folder cannot be made again until it is
    // removed.
    std::ofstream(dir) << "a file where the data folder was";
    std::string why;
    EXPECT_FALSE(p.setInt("Coins", 300, &why)) << "a write nobody can find again is not saved";
    EXPECT_NE(why.find(dir), std::string::npos) << why;
    EXPECT_FALSE(p.setInt("Level", 7));
    EXPECT_EQ(p.getInt("Coins"), 300) << "the game plays on with the new value";
    EXPECT_FALSE(p.retry(2.f));
    EXPECT_EQ(log.lines().size(), 1u) << "one line for the removal and what follows";
    fs::remove(dir);
    EXPECT_TRUE(p.retry(2.f));
    EXPECT_EQ(p.unsavedCount(), 0u);
    // Both values come from memory: the file that held Level 6 was deleted, and neither 7 nor 300
    // had been saved before the retry.
    Prefs found(dir, log);
    EXPECT_EQ(found.getInt("Level"), 7);
    EXPECT_EQ(found.getInt("Coins"), 300);
}

TEST_F(PrefsTest, SavesReachTheDiskSoonWithoutTheSavingThreadWaiting) {
    // The log is folded into the store (synced) shortly after saves: a copy of the store
    // file alone, without its log, holds them. Waits at most 10 s.
    Prefs p(dir, log);
    // p stays open through the whole wait, since closing the last connection makes SQLite fold the
    // log in and would hide a store that never does so by itself.
    for (int k = 0; k < 20; ++k)
        ASSERT_TRUE(p.setInt("key" + std::to_string(k), k + 1));
    std::string copy = dir + "/copy.sqlite";
    for (int tries = 0; tries < 200; ++tries) {
        usleep(50000);
        // copy_file fails on an existing target, so the previous try's copy has to go first.
        fs::remove(copy);
        fs::copy_file(file(), copy);
        sqlite3* db = nullptr;
        // Stays -1 if the copy cannot be opened or read, or lacks the key, as when it was taken
        // too early; each of these just means another try.
        int found = -1;
        if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'key19'", -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                found = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        // key19 was written last with 19 + 1, so finding 20 ends the wait.
        if (found == 20) return;
    }
    ADD_FAILURE() << "the saves never reached the store file itself";
}
