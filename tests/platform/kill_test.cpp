// Kills the game at random moments while it writes progress, then checks after each
// restart that every write it acknowledged is there. SKYLIFT_KILLS=N runs N kills
// (a short run by default).
#include <gtest/gtest.h>

#include "support/test_dirs.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

struct Acked {
    int lastKey = -1;   // k<round>_0 .. k<round>_lastKey were acknowledged
    int lastCoins = -1; // the last acknowledged value of the one key written over and over
};

// Starts the game on a script of writes, reads its answers, and kills it with SIGKILL
// after `acks` acknowledged writes and a random pause.
Acked writeAndKill(const std::string& dataDir, int round, int acks, int pauseMicros) {
    std::string script;
    for (int i = 0; i < 4000; ++i) {
        script += "pref k" + std::to_string(round) + "_" + std::to_string(i) + " " + std::to_string(i) + "\n";
        script += "pref Coins " + std::to_string(round * 10000 + i) + "\n";
        if (i % 50 == 0) script += "frames 1\n";
    }
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::close(in[1]);
        ::close(out[0]);
        // Settings in a folder of the test's own, never the player's.
        ::setenv("XDG_CONFIG_HOME", (dataDir + "-config").c_str(), 1);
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
    Acked a;
    std::string pending;
    char buf[4096];
    int seen = 0;
    bool killed = false;
    while (true) {
        ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            sky::Json j = sky::Json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("pref") || j.value("saved", false) != true) continue;
            std::string key = j["pref"].get<std::string>();
            if (key == "Coins")
                a.lastCoins = j["value"].get<int>();
            else
                a.lastKey = j["value"].get<int>();
            if (++seen == acks && !killed) {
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
    return a;
}

} // namespace

TEST(KillTest, EveryAcknowledgedWriteSurvivesAKillAtAnyMoment) {
    const char* env = std::getenv("SKYLIFT_KILLS");
    int kills = env && *env ? std::atoi(env) : 12;
    std::string dir = testsupport::programDir() + "/skylift-kill-" + std::to_string(::getpid());
    fs::remove_all(dir);
    std::mt19937 rng(20261223);
    int lost = 0, acknowledged = 0;
    for (int round = 0; round < kills; ++round) {
        Acked a = writeAndKill(dir, round, 1 + static_cast<int>(rng() % 600), static_cast<int>(rng() % 3000));
        acknowledged += a.lastKey + 1 + (a.lastCoins >= 0);
        sky::Log log;
        log.setStderr(false);
        sky::Prefs p(dir, log);
        for (int i = 0; i <= a.lastKey; ++i)
            if (p.getInt("k" + std::to_string(round) + "_" + std::to_string(i), -1) != i) ++lost;
        // The write after the last answer may have landed too; the answered one must have.
        int coins = p.getInt("Coins", -1);
        if (a.lastCoins >= 0 && coins != a.lastCoins && coins != a.lastCoins + 1) ++lost;
        EXPECT_FALSE(log.contains("damaged")) << "round " << round;
    }
    std::printf("kill test: %d kills, %d acknowledged writes, %d lost\n", kills, acknowledged, lost);
    EXPECT_EQ(lost, 0);
    fs::remove_all(dir);
    fs::remove_all(dir + "-config");
}
