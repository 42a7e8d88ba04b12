// SPDX-License-Identifier: MIT
#include "level_play/run_keeper.h"

#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"

namespace skylift {

namespace {

// What one engine keeps between its runs: the bests of saves in memory.
struct Kept {
    uint64_t serial = 0;
    std::map<int, sky::RunFile> bests;
};
Kept& kept(const sky::Engine& e) {
    static Kept k;
    if (k.serial != e.serial()) k = Kept{e.serial(), {}};
    return k;
}

void finished(sky::Engine& e, const sky::RunFile& run) {
    const std::string dir = RunKeeper::folder(e);
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string why;
    if (!run.save(RunKeeper::lastPath(e), why)) e.log().warning("replay: the run was not kept: " + why);
}

} // namespace

void RunKeeper::install(sky::Engine& e) {
    e.replays().recordScene("playscreen", [&e] { return e.prefs().getInt("levelConditions"); });
    // The game state that outlives a level (the rate prompt's count, ...) steers it too.
    e.replays().keepState("GameManager");
    e.replays().onRunFinished = [&e](const sky::RunFile& run) { finished(e, run); };
    // A run flown by a script holds its taps and calls, which reached the game past its
    // input; a playback runs them again as the script did, with nobody to answer.
    e.replays().runAction = [&e](const std::string& line) {
        std::ostream none(nullptr);
        sky::Driver d(e, none);
        std::istringstream in(line);
        d.run(in);
    };
}

std::string RunKeeper::folder(const sky::Engine& e) {
    const std::string& d = e.options().dataDir;
    if (d.empty() || d == ":memory:") return {};
    return d + "/runs";
}

std::string RunKeeper::bestPath(const sky::Engine& e, int level) {
    return folder(e) + "/level-" + std::to_string(level) + "-best.skyrun";
}

std::string RunKeeper::lastPath(const sky::Engine& e) {
    return folder(e) + "/last.skyrun";
}

std::optional<sky::RunFile> RunKeeper::best(sky::Engine& e, int level) {
    if (folder(e).empty()) {
        Kept& k = kept(e);
        auto it = k.bests.find(level);
        if (it == k.bests.end()) return std::nullopt;
        return it->second;
    }
    const std::string path = bestPath(e, level);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    sky::RunFile run;
    std::string why;
    if (!sky::RunFile::load(path, run, why)) {
        e.log().warning("replay: the best run of level " + std::to_string(level) + " (" + path +
                        ") is not used: " + why);
        return std::nullopt;
    }
    // A best of another version flew another game; it is beaten by any win of this one.
    if (run.version != SKYLIFT_VERSION || run.level != level) return std::nullopt;
    return run;
}

void RunKeeper::keepBest(sky::Engine& e, const sky::RunFile& run) {
    const std::string dir = folder(e);
    if (dir.empty()) {
        kept(e).bests[run.level] = run;
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string why;
    if (!run.save(bestPath(e, run.level), why))
        e.log().warning("replay: the best run of level " + std::to_string(run.level) +
                        " was not kept: " + why);
}

const sky::RunFile* RunKeeper::lastRun(sky::Engine& e) {
    return e.replays().lastRun();
}

} // namespace skylift
