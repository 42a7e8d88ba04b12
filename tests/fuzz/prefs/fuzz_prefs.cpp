// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as the saved-key store (prefs.sqlite): the store opens, reads and
// writes, or keeps the damaged file aside and starts afresh, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const std::string dir =
        fs::temp_directory_path() / ("skylift-fuzz-prefs-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir + "/prefs.sqlite", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    sky::Log log;
    log.setStderr(false);
    bool saved = false;
    {
        sky::Prefs prefs(dir, log);
        for (auto& [k, v] : prefs.all())
            prefs.getInt(k);
        prefs.setInt("Level", prefs.getInt("Level") + 1);
        saved = prefs.setInt("Coins", 100);
    }
    sky::Prefs again(dir, log);
    if (saved && again.getInt("Coins") != 100) __builtin_trap(); // an acknowledged write was lost
    return 0;
}
