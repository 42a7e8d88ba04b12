// SPDX-License-Identifier: MIT
#pragma once
// SIGTERM and SIGINT as a request to quit: the handler only notes the signal, and the
// engine's next frame logs it and quits, so a run that is told to stop ends the way a
// closed window ends it (the driver's "stopped" line, status 3). A second signal of the
// same kind, while the first is still unanswered, ends the process at once: a game stuck
// outside its frames can still be stopped without SIGKILL.
namespace sky {

class StopSignals {
  public:
    // Installs the handlers for the whole process (once; later calls do nothing).
    static void install();
    // The signal that arrived since the last call, or 0.
    static int take();
};

} // namespace sky
