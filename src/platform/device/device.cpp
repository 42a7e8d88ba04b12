// SPDX-License-Identifier: MIT
#include "platform/device/device.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/engine_options.h"
#include "platform/core/settings.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace sky {

namespace {

// Turns link requests into browser processes and keeps a fading shake value for cameras. openUrl
// lets browserUrl check and rewrite the link, records the result, and then either stops there or
// passes it to launch, which forks a child and keeps its pid in children_. endFrame counts the
// shake down and reaps the children that have ended, so both depend on it being called regularly.
bool startsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        // Only s is lowered, so a prefix must be given in lower case to match at all.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Store links name a page of the store; its web site has the same page.
struct StorePage {
    std::string_view from, to;
};
constexpr StorePage kStorePages[] = {
    {"market://details?", "https://play.google.com/store/apps/details?"},
    {"market://dev?", "https://play.google.com/store/apps/dev?"},
    {"market://search?", "https://play.google.com/store/search?"},
};

} // namespace

Device::Device(const EngineOptions& opts, Log& log, Settings& settings, RunControl& run, Input& input,
               const Time& time)
    : opts_(opts), log_(log), settings_(settings), run_(run), input_(input), time_(time) {}

Device::~Device() {
    // WNOHANG collects children that have already ended and does not wait for a launcher that is
    // still running.
    for (int pid : children_)
        waitpid(pid, nullptr, WNOHANG);
}

void Device::vibrate() {
    ++vibrations_;
    // Set, not added: a second shake during the first restarts the full time.
    shake_ = kShakeSeconds;
    // Read here, not every frame: the settings screen's change shows from the next shake.
    Settings& s = settings_;
    shakeScale_ = s.get<bool>("/accessibility/reducedShake") ? kReducedShake : 1.f;
    if (s.get<bool>("/device/rumble")) input_.rumble(0.6f, 0.9f, 0.25f);
}

float Device::shakeAmount() const {
    // With reduced shake, halfway through: 0.15 / 0.3 * 0.2 = 0.1.
    return shake_ / kShakeSeconds * shakeScale_;
}

std::string Device::browserUrl(const std::string& url) {
    // Control characters have no place in a link and could reach the launcher's own parsing.
    if (url.size() > 4096 || std::any_of(url.begin(), url.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        }))
        return {};
    for (const StorePage& p : kStorePages)
        if (startsWithNoCase(url, p.from)) return std::string(p.to) + url.substr(p.from.size());
    size_t rest = 0;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return {};
    // A host must follow the scheme.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return {};
    return url;
}

bool Device::openUrl(const std::string& url) {
    std::string target = browserUrl(url);
    if (target.empty()) {
        log_.warning("device: refused to open \"" + url + "\": only http and https links are opened");
        return false;
    }
    // Recorded before the launch, so it holds the accepted link even if starting the browser
    // fails.
    lastUrl_ = target;
    bool launchLinks = settings_.get<bool>("/device/launchLinks");
    // A launcher set through setLauncher is called even when headless or with links switched off.
    if (!launcher_ && (opts_.headless || !launchLinks)) {
        log_.info("device: link recorded, not opened: " + target);
        return true;
    }
    log_.info("device: opening " + target);
    return launch({"xdg-open", target});
}

bool Device::launch(const std::vector<std::string>& argv) {
    if (launcher_) return launcher_(argv);
    // The pointers borrow argv's strings, and the array is complete before fork, so the child only
    // has to call execvp.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        log_.error("device: cannot start the browser launcher");
        return false;
    }
    if (pid == 0) {
        execvp(args[0], args.data());
        // Reached only if execvp failed. _exit skips the exit handlers and stream buffers copied
        // from the parent; endFrame recognises the 127.
        _exit(127);
    }
    // True means the fork worked; whether the program could be run shows only later, in endFrame.
    children_.push_back(pid);
    return true;
}

void Device::quit() {
    run_.quit();
}

void Device::requestOrientation(const std::string& o) {
    // The screens hold their orientation every frame; only a change is worth a line.
    if (o == orientation_) return;
    orientation_ = o;
    log_.info("device: orientation " + o + " requested");
}

std::string Device::packageName() const {
    return settings_.get<std::string>("/app/packageName");
}

std::string Device::storeLink() const {
    return "market://details?id=" + packageName();
}

void Device::endFrame() {
    float dt = time_.unscaledDeltaTime;
    shake_ = shake_ > dt + 1e-5f ? shake_ - dt : 0; // ends exactly, so a camera can test for zero
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        pid_t r = waitpid(children_[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        if (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 127)
            log_.error("device: no browser launcher (xdg-open) could be started");
        // The next pid moves into slot i, so i stays. An error from waitpid (r < 0) drops the pid
        // too.
        children_.erase(children_.begin() + static_cast<long>(i));
    }
}

} // namespace sky
