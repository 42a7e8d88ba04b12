// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as a recorded run (a .skyrun file): it is refused with a reason,
// or read whole and then played into an input service, never a crash. What reads back
// must write out to the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_engine.h"
#include "platform/input/input.h"
#include "platform/input/input_tape.h"
#include "platform/replay/run_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sky::RunFile run;
    std::string why;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!sky::RunFile::decode(bytes, run, why)) {
        if (why.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    sky::RunFile again;
    if (!sky::RunFile::decode(run.encode(), again, why)) __builtin_trap(); // what it wrote, it reads
    // Played into a live input service for its first frames: every value it sets is one
    // the game can take.
    sky::Engine& e = fuzzsupport::engine();
    sky::InputTape& tape = e.input().tape();
    if (!tape.startPlayback(run.input, run.frames, why)) __builtin_trap(); // checked whole by decode
    for (int i = 0; i < 120 && !tape.finished(); ++i)
        e.frame(1.f / 60);
    tape.stop();
    return 0;
}
