// SPDX-License-Identifier: MIT
// Kills the game at random moments while it writes progress, then checks after each
// restart that every write it acknowledged is there. Some rounds also pull the store away
// mid-run: the data folder removed, the store removed while its folder is read-only, the
// folder made read-only, the disk full (the game's file size limit cut to nothing); the
// trouble is lifted again before the kill. SKYLIFT_KILLS=N runs N kills (a short run by
// default), SKYLIFT_KILL_SEED=S another sequence.
#include <gtest/gtest.h>

#include "support/test_dirs.h"
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

enum class Trouble { None, Removed, RemovedReadOnly, ReadOnly, Full };
const char* troubleName(Trouble t) {
    switch (t) {
    case Trouble::None:
        return "none";
    case Trouble::Removed:
        return "store removed";
    case Trouble::RemovedReadOnly:
        return "store removed, folder read-only";
    case Trouble::ReadOnly:
        return "folder read-only";
    case Trouble::Full:
        return "disk full";
    }
    return "?";
}

// The game runs as a user who cannot write everywhere, so that a read-only folder means it.
constexpr uid_t kPlayer = 65534;

struct Acked {
    std::set<int> keys; // k<round>_i acknowledged
    int lastCoins = -1; // the last acknowledged value of the one key written over and over
    int refused = 0;    // writes answered as not saved
};

void chownTree(const std::string& dir) {
    if (::geteuid() != 0) return;
    std::error_code ec;
    [[maybe_unused]] int r = ::chown(dir.c_str(), kPlayer, kPlayer);
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        r = ::chown(it->path().c_str(), kPlayer, kPlayer);
}

void readOnly(const std::string& dir, bool on) {
    std::error_code ec;
    fs::permissions(dir, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all,
                    on ? fs::perm_options::replace : fs::perm_options::add, ec);
}

// Starts the game on a script of writes, reads its answers, brings `trouble` after
// `acks` acknowledged writes, lifts it a while later, and kills the game with SIGKILL
// after `more` further acknowledged writes and a random pause.
Acked writeAndKill(const std::string& base, const std::string& dataDir, int round, Trouble trouble, int acks,
                   int more, int pauseMicros) {
    std::string script;
    for (int i = 0; i < 6000; ++i) {
        script += "pref k" + std::to_string(round) + "_" + std::to_string(i) + " " + std::to_string(i) + "\n";
        script += "pref Coins " + std::to_string(round * 10000 + i) + "\n";
        // Time for the game to notice a removed store and to retry what it could not save.
        if (i % 50 == 0) script += "run 1.5\n";
    }
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        ::signal(SIGXFSZ, SIG_IGN); // a full disk fails the write, it does not end the game
        // Settings in a folder of the test's own, never the player's.
        ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
        if (::geteuid() == 0 && (::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0)) ::_exit(126);
        ::execl(SKYLIFT_BINARY, SKYLIFT_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--script", "-",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::signal(SIGPIPE, SIG_IGN);
    std::thread feeder([fd = in[1], script] {
        size_t off = 0;
        while (off < script.size()) {
            ssize_t n = ::write(fd, script.data() + off, script.size() - off);
            if (n <= 0) break;
            off += static_cast<size_t>(n);
        }
        ::close(fd);
    });
    auto bring = [&](bool on) {
        switch (trouble) {
        case Trouble::None:
            break;
        case Trouble::Removed:
            if (on) {
                // The game may make the store again while the folder goes (and a throw here
                // would end the test): what it made goes too.
                std::error_code ec;
                for (int i = 0; i < 50 && fs::exists(dataDir, ec); ++i)
                    fs::remove_all(dataDir, ec);
            }
            break;
        case Trouble::RemovedReadOnly:
            // Read-only first, so that the game cannot make the store again in between.
            readOnly(dataDir, on);
            if (on)
                for (const char* side : {"", "-wal", "-shm"}) {
                    std::error_code ec;
                    fs::remove(dataDir + "/prefs.sqlite" + side, ec);
                }
            break;
        case Trouble::ReadOnly:
            readOnly(dataDir, on);
            break;
        case Trouble::Full: {
            struct rlimit lim {};
            ::prlimit(pid, RLIMIT_FSIZE, nullptr, &lim);
            lim.rlim_cur = on ? 1 : lim.rlim_max;
            ::prlimit(pid, RLIMIT_FSIZE, &lim, nullptr);
            break;
        }
        }
    };
    Acked a;
    std::string pending;
    char buf[4096];
    int seen = 0, answers = 0, broughtAt = -1;
    bool killed = false, lifted = false;
    while (true) {
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            sky::Json j = sky::Json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("pref") || !j.contains("saved")) continue;
            ++answers;
            // The game runs ahead of the answers read by what its output and the pipe hold:
            // trouble that refuses writes is lifted once refusals came, the rest a while later.
            const bool refuses = trouble == Trouble::Full || trouble == Trouble::RemovedReadOnly;
            if (broughtAt >= 0 && !lifted &&
                ((refuses && a.refused >= 200) || answers - broughtAt > (refuses ? 8000 : 1600))) {
                bring(false);
                lifted = true;
            }
            if (j["saved"] != true) {
                ++a.refused;
                continue;
            }
            std::string key = j["pref"].get<std::string>();
            if (key == "Coins")
                a.lastCoins = j["value"].get<int>();
            else
                a.keys.insert(j["value"].get<int>());
            ++seen;
            if (seen == acks && broughtAt < 0) {
                bring(true);
                broughtAt = answers;
            }
            if (seen >= acks + more && (lifted || trouble == Trouble::None) && !killed) {
                std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
                ::kill(pid, SIGKILL);
                killed = true;
            }
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    feeder.join();
    if (!lifted && broughtAt >= 0) bring(false);
    return a;
}

} // namespace

TEST(KillTest, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment) {
    const char* env = std::getenv("SKYLIFT_KILLS");
    int kills = env && *env ? std::atoi(env) : 15;
    const char* seed = std::getenv("SKYLIFT_KILL_SEED");
    std::string base = testsupport::programDir() + "/skylift-kill-" + std::to_string(::getpid());
    std::string dir = base + "/data";
    fs::remove_all(base);
    fs::create_directories(dir);
    fs::create_directories(base + "/config");
    chownTree(base);
    std::mt19937 rng(seed && *seed ? static_cast<unsigned>(std::atol(seed)) : 20261223u);
    const Trouble troubles[] = {Trouble::None, Trouble::Removed, Trouble::RemovedReadOnly, Trouble::ReadOnly,
                                Trouble::Full};
    int lost = 0, acknowledged = 0, refused = 0;
    for (int round = 0; round < kills; ++round) {
        Trouble trouble = troubles[round % std::size(troubles)];
        SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", " + troubleName(trouble));
        Acked a = writeAndKill(base, dir, round, trouble, 1 + static_cast<int>(rng() % 600),
                               1 + static_cast<int>(rng() % 300), static_cast<int>(rng() % 3000));
        acknowledged += static_cast<int>(a.keys.size()) + (a.lastCoins >= 0);
        refused += a.refused;
        sky::Log log;
        log.setStderr(false);
        sky::Prefs p(dir, log);
        for (int i : a.keys)
            if (p.getInt("k" + std::to_string(round) + "_" + std::to_string(i), -1) != i) ++lost;
        // Later writes (answered or not) may have landed too; they only ever grow.
        int coins = p.getInt("Coins", -1);
        if (a.lastCoins >= 0 && (coins < a.lastCoins || coins >= (round + 1) * 10000)) ++lost;
        EXPECT_FALSE(log.contains("damaged"));
        chownTree(base);
    }
    std::printf("kill test: %d kills, %d acknowledged writes, %d refused, %d lost\n", kills, acknowledged,
                refused, lost);
    EXPECT_EQ(lost, 0);
    fs::remove_all(base);
}
