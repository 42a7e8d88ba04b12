// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the scene and template loader (with the engine's own behaviour
// classes), then runs a frame of what it built: the loader must refuse bad input with a
// message, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_engine.h"
#include "platform/core/json_read.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sky::Engine& engine = fuzzsupport::engine();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    sky::Json doc;
    std::string why;
    if (!sky::parseJson(text, doc, why)) return 0;
    std::string error;
    if (engine.scenes().buildJson(doc, "fuzz.json", error)) engine.frame(1.f / 60);
    engine.clearScene();
    // The same document as a template, copied once as the game would.
    if (sky::SceneObject* proto = engine.templates().build("Fuzz", doc, "Fuzz.json")) {
        engine.instantiate(*proto);
        engine.frame(1.f / 60);
    }
    engine.clearScene();
    engine.log().clear();
    return 0;
}
