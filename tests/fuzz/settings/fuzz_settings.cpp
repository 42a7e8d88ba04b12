// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes as the player's settings.json, then reads it as the services do
// (bindings, volumes, window and UI values): a damaged file is kept aside, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    sky::Engine& engine = fuzzsupport::engine();
    static const std::string dir =
        fs::temp_directory_path() / ("skylift-fuzz-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir + "/settings.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    sky::Log log;
    log.setStderr(false);
    sky::Settings settings(dir, log);
    // Every declared setting reads as its kind, whatever the file held.
    for (const sky::SettingDeclaration& d : sky::declaredSettings()) {
        switch (d.kind) {
        case sky::SettingKind::Flag:
            settings.get<bool>(d.pointer);
            break;
        case sky::SettingKind::Number:
            settings.get<float>(d.pointer);
            break;
        case sky::SettingKind::Whole:
            settings.get<int>(d.pointer);
            break;
        case sky::SettingKind::Word:
        case sky::SettingKind::Text:
            settings.get<std::string>(d.pointer);
            break;
        case sky::SettingKind::Table:
            settings.value(d.pointer);
            break;
        }
    }
    // The services read the whole document: hand it to the engine's own settings.
    engine.settings().set("", settings.data());
    engine.input().reloadBindings();
    engine.ui().screenScale();
    engine.frame(1.f / 60);
    engine.log().clear();
    return 0;
}
