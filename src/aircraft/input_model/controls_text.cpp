// SPDX-License-Identifier: MIT
#include "aircraft/input_model/controls_text.h"

#include "aircraft/input_model/action_bindings.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/ui/object_text.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"

namespace skylift {

namespace {

// What to call one action with the device in hand: its first control of that device,
// falling back to the keyboard's, and "-" when it has none at all (unbound).
std::string nameOf(const ActionBindings& b, size_t action, sky::InputDevice device) {
    const BindingAction& a = bindingActions()[action];
    // Buttons come before the stick, whose name is a fixed text in the action table. An action
    // with neither falls through to the keyboard's name.
    if (device == sky::InputDevice::Gamepad) {
        if (auto pad = b.padButtons(action); !pad.empty()) return shownControl(pad[0]);
        if (a.stick) return a.stick;
    }
    if (device == sky::InputDevice::Mouse)
        if (auto m = b.mouse(action); !m.empty()) return m[0];
    // Reached for the keyboard, and for a device that has no control for this action. Keys come
    // first, then mouse buttons, then pad buttons, so an action bound only to a pad button still
    // gets a name at the keyboard.
    if (auto k = b.keys(action); !k.empty()) return k[0];
    if (auto m = b.mouse(action); !m.empty()) return m[0];
    if (auto pad = b.padButtons(action); !pad.empty()) return shownControl(pad[0]);
    return "-";
}

} // namespace

std::string ControlsText::fill(const std::string& format, const nlohmann::json& bindings,
                               sky::InputDevice device, const sky::Translator* translator) {
    // Built from the JSON passed in, not from the engine's settings, so the result depends on the
    // arguments alone.
    ActionBindings b(bindings);
    auto named = [&](size_t action) {
        const std::string name = nameOf(b, action, device);
        return translator ? translator->translate(std::string_view(name)) : name;
    };
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        size_t open = format.find('{', i);
        // When no brace opens, close becomes npos as well, and the one test below covers both a
        // missing "{" and a missing "}".
        size_t close = open == std::string::npos ? open : format.find('}', open);
        if (close == std::string::npos) {
            // The rest is copied as it stands, including a "{" that is never closed.
            out += format.substr(i);
            break;
        }
        out += format.substr(i, open - i);
        // For "{Forward|Back} forward", open is 0 and close is 13, so inner is the 12 characters
        // "Forward|Back" and bar is 7.
        const std::string inner = format.substr(open + 1, close - open - 1);
        const size_t bar = inner.find('|');
        // Without a bar, substr(0, npos) yields the whole of inner, so a single name takes the
        // same path.
        const int first = findBindingAction(inner.substr(0, bar));
        const int second = bar == std::string::npos ? -1 : findBindingAction(inner.substr(bar + 1));
        // A pair with one unknown side is put back whole, not half filled.
        if (first < 0 || (bar != std::string::npos && second < 0)) {
            out += "{" + inner + "}"; // shows the mistake instead of hiding it
        } else if (second < 0) {
            out += named(static_cast<size_t>(first));
        } else {
            const std::string x = named(static_cast<size_t>(first));
            const std::string y = named(static_cast<size_t>(second));
            out += x == y ? x : x + "/" + y; // one stick works both ways
        }
        // Continues after the closing brace, so names that were filled in are not searched for
        // placeholders.
        i = close + 1;
    }
    return out;
}

void ControlsText::start() {
    refresh();
}

void ControlsText::update() {
    const uint64_t revision = engine().settings().revision();
    const sky::InputDevice device = engine().input().lastDevice();
    // Runs every frame, so the text is rebuilt only after a change. made_ forces the first build
    // even when the revision and device equal the fields' initial values.
    if (made_ && revision == revision_ && device == device_) return;
    refresh();
}

void ControlsText::setFormat(std::string f) {
    format = std::move(f);
    refresh();
}

void ControlsText::refresh() {
    // Recorded here for every caller, so an update() right after start() or setFormat() finds
    // nothing new and returns early.
    revision_ = engine().settings().revision();
    device_ = engine().input().lastDevice();
    made_ = true;
    // The pattern is translated first: the names of the keys go into the player's language.
    const std::string pattern = engine().ui().translator().translate(std::string_view(format));
    sky::setObjectText(&sceneObject(), fill(pattern, engine().settings().value("/input/bindings"), device_,
                                            &engine().ui().translator()));
}

SKY_CLASS(ControlsText, r) {
    r.field("format", &ControlsText::format);
}

} // namespace skylift
