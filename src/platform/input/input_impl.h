// SPDX-License-Identifier: MIT
#pragma once
// Shared by the input .cpp files only: the state behind Input (keys, buttons, pads,
// fingers, on-screen controls) and the bindings read from the settings.
#include <SDL.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/json_read.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

namespace sky {

class Settings;

namespace input_detail {

// A held state plus the edges seen since the last beginFrame; beginFrame moves the edges
// into the frame's view so that presses injected between frames are never lost.
struct Latch {
    bool held = false;
    bool pendDown = false, pendUp = false;
    bool down = false, up = false;
    void set(bool d) {
        if (d == held) return;
        held = d;
        (d ? pendDown : pendUp) = true;
    }
    void latch() {
        down = pendDown;
        up = pendUp;
        pendDown = pendUp = false;
    }
    // A press released before the frame could see it still counts for that frame.
    bool on() const { return held || down; }
};

struct StrHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, int, StrHash, std::equal_to<>>;

// Key names compare without case; folded on the stack so that lookups never allocate.
struct Folded {
    char buf[64];
    size_t n = 0;
    explicit Folded(std::string_view s) {
        n = std::min(s.size(), sizeof buf);
        for (size_t i = 0; i < n; ++i) {
            char c = s[i];
            buf[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    std::string_view view() const { return {buf, n}; }
};

constexpr int kMouseButtons = 3;
constexpr int kMaxPads = 4;
constexpr int kMaxFingers = 10;

struct Pad {
    bool used = false;
    bool removed = false;
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    float axes[SDL_CONTROLLER_AXIS_MAX] = {};
    Latch buttons[SDL_CONTROLLER_BUTTON_MAX];
};

enum class MouseAxis { None, X, Y, Wheel };

struct Binding {
    std::vector<int> posKeys, negKeys, mouseButtons, padPos, padNeg;
    int padAxis = -1, padAxisNeg = -1;
    bool invert = false;
    MouseAxis mouse = MouseAxis::None;
    float mouseScale = 1;
    float sensitivity = 3, gravity = 3;
    bool snap = true;
    float smoothed = 0;
};

struct Slot {
    bool used = false;
    SDL_FingerID sdlId = 0;
    Vec2 pos{0};
    bool pendBegan = false, pendEnded = false, moved = false, endNext = false;
    bool live() const { return used && !pendEnded && !endNext; }
};

struct Virtual {
    bool axisReg = false, buttonReg = false;
    float value = 0;
    Latch button;
};

inline float sign(float v) {
    return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}

} // namespace input_detail

// The input files' own names, in every one of them.
using namespace input_detail;

struct Input::Impl {
    Log& log;
    explicit Impl(Log& l) : log(l) {}

    NameMap keyIds;
    std::vector<Latch> keys;
    std::vector<std::string> keyNames; // as first written, by id
    NameMap bindingIds;
    std::vector<Binding> bindings;
    NameMap virtualIds;
    std::vector<Virtual> virtuals;
    mutable std::unordered_set<std::string, StrHash, std::equal_to<>> warned;

    Latch mouseButtons[kMouseButtons];
    Vec2 mouse{0}, deltaPending{0}, delta{0};
    float scrollPending = 0, scroll = 0;
    Pad pads[kMaxPads];
    Slot fingers[kMaxFingers];
    Slot mouseTouch;
    std::vector<Touch> touches;
    Vec2 screen{1280, 720};
    float deadzone = 0.2f;
    bool controllerSubsystem = false;
    bool warn = false; // reading the player's settings: say what is odd in them

    int findKey(std::string_view name) const {
        Folded f(name);
        auto it = keyIds.find(f.view());
        return it == keyIds.end() ? -1 : it->second;
    }
    int keyId(std::string_view name) {
        Folded f(name);
        if (auto it = keyIds.find(f.view()); it != keyIds.end()) return it->second;
        int id = static_cast<int>(keys.size());
        keys.emplace_back();
        keyNames.emplace_back(name);
        keyIds.emplace(std::string(f.view()), id);
        return id;
    }
    int virtualId(std::string_view name) {
        if (auto it = virtualIds.find(name); it != virtualIds.end()) return it->second;
        int id = static_cast<int>(virtuals.size());
        virtuals.emplace_back();
        virtualIds.emplace(std::string(name), id);
        return id;
    }
    const Virtual* findVirtual(std::string_view name) const {
        auto it = virtualIds.find(name);
        return it == virtualIds.end() ? nullptr : &virtuals[static_cast<size_t>(it->second)];
    }
    const Binding* binding(std::string_view name) const {
        auto it = bindingIds.find(name);
        if (it != bindingIds.end()) return &bindings[static_cast<size_t>(it->second)];
        if (!warned.contains(name)) {
            warned.emplace(name);
            log.warning("input: no binding named \"" + std::string(name) + "\"");
        }
        return nullptr;
    }

    bool anyKey(const std::vector<int>& ids) const {
        for (int k : ids)
            if (keys[static_cast<size_t>(k)].on()) return true;
        return false;
    }
    bool anyKeyEdge(const std::vector<int>& ids, bool Latch::*edge) const {
        for (int k : ids)
            if (keys[static_cast<size_t>(k)].*edge) return true;
        return false;
    }
    float dead(float v) const {
        float a = std::fabs(v);
        if (a <= deadzone) return 0;
        return sign(v) * std::min(1.f, (a - deadzone) / (1 - deadzone));
    }
    // Keys, mouse buttons and gamepad buttons: -1, 0 or 1.
    float digital(const Binding& b) const {
        float v = 0;
        // A key on the wheel's axis is one notch a press, as the wheel itself gives one
        // notch a frame: held, it must not go on switching weapons.
        const bool notch = b.mouse == MouseAxis::Wheel;
        bool pos = notch ? anyKeyEdge(b.posKeys, &Latch::down) : anyKey(b.posKeys);
        bool neg = notch ? anyKeyEdge(b.negKeys, &Latch::down) : anyKey(b.negKeys);
        for (int m : b.mouseButtons)
            pos = pos || mouseButtons[m].on();
        for (const Pad& p : pads) {
            if (!p.used) continue;
            for (int x : b.padPos)
                pos = pos || p.buttons[x].on();
            for (int x : b.padNeg)
                neg = neg || p.buttons[x].on();
        }
        if (pos) v += 1;
        if (neg) v -= 1;
        return v;
    }
    // The gamepad's sticks and triggers, after the dead zone; the strongest pad wins.
    float analog(const Binding& b) const {
        float best = 0;
        for (const Pad& p : pads) {
            if (!p.used) continue;
            float v = 0;
            if (b.padAxis >= 0) v += (b.invert ? -1.f : 1.f) * dead(p.axes[b.padAxis]);
            if (b.padAxisNeg >= 0) v -= dead(p.axes[b.padAxisNeg]);
            v = math::clamp(v, -1, 1);
            if (std::fabs(v) > std::fabs(best)) best = v;
        }
        return best;
    }
    float mouseValue(const Binding& b) const {
        switch (b.mouse) {
        case MouseAxis::X:
            return delta.x * b.mouseScale;
        case MouseAxis::Y:
            return delta.y * b.mouseScale;
        case MouseAxis::Wheel:
            return scroll * b.mouseScale;
        case MouseAxis::None:
            break;
        }
        return 0;
    }
    static float stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

    bool buttonOn(const Binding& b) const {
        if (anyKey(b.posKeys)) return true;
        for (int m : b.mouseButtons)
            if (mouseButtons[m].on()) return true;
        for (const Pad& p : pads) {
            if (!p.used) continue;
            for (int x : b.padPos)
                if (p.buttons[x].on()) return true;
        }
        return false;
    }
    bool buttonEdge(const Binding& b, bool Latch::*edge) const {
        if (anyKeyEdge(b.posKeys, edge)) return true;
        for (int m : b.mouseButtons)
            if (mouseButtons[m].*edge) return true;
        for (const Pad& p : pads) {
            if (!p.used) continue;
            for (int x : b.padPos)
                if (p.buttons[x].*edge) return true;
        }
        return false;
    }

    // ---- pointer and touches ----
    // The window's size in pixels and its pixels per point (high-DPI), when it is live.
    static bool windowPixels(Uint32 windowId, Vec2& size, Vec2& scale) {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
        SDL_Window* win = SDL_GetWindowFromID(windowId);
        if (!win) return false;
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(win, &ww, &wh);
        SDL_GetWindowSizeInPixels(win, &pw, &ph);
        if (ww <= 0 || wh <= 0 || pw <= 0 || ph <= 0) return false;
        size = {static_cast<float>(pw), static_cast<float>(ph)};
        scale = {size.x / static_cast<float>(ww), size.y / static_cast<float>(wh)};
        return true;
    }
    Vec2 toPixels(Uint32 windowId, float x, float y, bool normalised) const {
        Vec2 size = screen, scale{1};
        windowPixels(windowId, size, scale);
        if (normalised) return {x * size.x, size.y - y * size.y};
        return {x * scale.x, size.y - y * scale.y};
    }
    static void beginSlot(Slot& s, Vec2 pos) {
        if (s.used && !s.endNext) {
            // Lifted and pressed again before a frame saw it: one continued touch.
            s.pendEnded = false;
            s.pos = pos;
            s.moved = true;
            return;
        }
        if (s.used) return; // its end is still to be reported; this press is lost
        s = Slot{};
        s.used = true;
        s.pendBegan = true;
        s.pos = pos;
    }
    static void moveSlot(Slot& s, Vec2 pos) {
        if (!s.live()) return;
        if (pos != s.pos) s.moved = true;
        s.pos = pos;
    }
    static void endSlot(Slot& s, Vec2 pos) {
        if (!s.live()) return;
        s.pos = pos;
        s.pendEnded = true;
    }
    void mouseButton(Vec2 pos, int button, bool down, bool makesTouch) {
        mouse = pos;
        if (button < 0 || button >= kMouseButtons) return;
        mouseButtons[button].set(down);
        if (button != 0 || !makesTouch) return;
        if (down)
            beginSlot(mouseTouch, pos);
        else
            endSlot(mouseTouch, pos);
    }
    void mouseMove(Vec2 pos, Vec2 d) {
        mouse = pos;
        deltaPending += d;
        moveSlot(mouseTouch, pos);
    }
    void emitTouch(Slot& s, int id) {
        if (!s.used) return;
        Touch t;
        t.id = id;
        t.position = s.pos;
        if (s.endNext) {
            t.phase = Touch::Ended;
            s = Slot{};
        } else if (s.pendBegan) {
            t.phase = Touch::Began;
            s.pendBegan = false;
            if (s.pendEnded) {
                s.pendEnded = false;
                s.endNext = true;
            }
        } else if (s.pendEnded) {
            t.phase = Touch::Ended;
            s = Slot{};
        } else {
            t.phase = s.moved ? Touch::Moved : Touch::Stationary;
        }
        s.moved = false;
        touches.push_back(t);
    }
    Slot* finger(SDL_FingerID id) {
        for (Slot& s : fingers)
            if (s.live() && s.sdlId == id) return &s;
        return nullptr;
    }

    // ---- gamepads ----
    Pad* pad(SDL_JoystickID id) {
        for (Pad& p : pads)
            if (p.used && !p.removed && p.id == id) return &p;
        for (Pad& p : pads) {
            if (p.used && !p.removed) continue;
            p = Pad{};
            p.used = true;
            p.id = id;
            return &p;
        }
        return nullptr;
    }
    void removePad(SDL_JoystickID id) {
        for (Pad& p : pads) {
            if (!p.used || p.removed || p.id != id) continue;
            for (Latch& l : p.buttons)
                l.set(false);
            for (float& a : p.axes)
                a = 0;
            if (p.controller) SDL_GameControllerClose(p.controller);
            p.controller = nullptr;
            p.removed = true;
        }
    }

    // Every key, button, pointer, touch and virtual control at rest, for a frame that the
    // tape fills in whole.
    void clearFrame() {
        auto rest = [](Latch& l) { l = Latch{}; };
        for (Latch& k : keys)
            rest(k);
        for (Latch& b : mouseButtons)
            rest(b);
        // A pad's slot stays as the devices left it (a live pad is still open); only
        // what it reads is at rest.
        for (Pad& p : pads) {
            for (float& a : p.axes)
                a = 0;
            for (Latch& b : p.buttons)
                rest(b);
        }
        for (Virtual& v : virtuals)
            v = Virtual{};
        mouse = delta = Vec2(0);
        scroll = 0;
        touches.clear();
    }

    void releaseAll() {
        for (Latch& k : keys)
            k.set(false);
        for (int i = 0; i < kMouseButtons; ++i)
            mouseButton(mouse, i, false, true);
    }

    // ---- bindings (input_bindings.cpp) ----
    // A hand-edited entry: a text where a list belongs is read as a list of one, and said.
    std::vector<std::string> names(const std::string& binding, const Json& e, const char* key);
    // One entry of "/input/bindings"; throws with the reason when it is not a binding.
    Binding parse(const std::string& name, const Json& e);
    // A key the settings put on several actions, where the game's own bindings do not share
    // it between them (Return fires and confirms by design), is named in the log.
    void reportSharedKeys(const Json& defaults);
    // Every binding of the settings, a broken entry replaced by its default.
    void load(const Settings& settings);
};

} // namespace sky
