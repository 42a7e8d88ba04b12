// SPDX-License-Identifier: MIT
#include "platform/core/stop_signals.h"

#include <atomic>
#include <csignal>

namespace sky {

namespace {
std::atomic<int> pending{0};
bool installed = false;

extern "C" void noteSignal(int sig) {
    pending.store(sig);
}
} // namespace

void StopSignals::install() {
    if (installed) return;
    installed = true;
    struct sigaction sa {};
    sa.sa_handler = noteSignal;
    sigemptyset(&sa.sa_mask);
    // One signal asks; the next (the default action again) insists.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

int StopSignals::take() {
    return pending.exchange(0);
}

} // namespace sky
