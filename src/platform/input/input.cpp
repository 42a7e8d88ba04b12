#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/settings.h"
#include "platform/log/log.h"

namespace sky {

namespace {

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

float sign(float v) {
    return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}

} // namespace

struct Input::Impl {
    Engine& engine;
    explicit Impl(Engine& e) : engine(e) {}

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
            engine.log().warning("input: no binding named \"" + std::string(name) + "\"");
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
        bool pos = anyKey(b.posKeys), neg = anyKey(b.negKeys);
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

    void releaseAll() {
        for (Latch& k : keys)
            k.set(false);
        for (int i = 0; i < kMouseButtons; ++i)
            mouseButton(mouse, i, false, true);
    }

    // ---- bindings ----
    // A hand-edited entry: a text where a list belongs is read as a list of one, and said.
    std::vector<std::string> names(const std::string& binding, const Json& e, const char* key) {
        std::vector<std::string> out;
        if (!e.contains(key)) return out;
        const Json& v = e[key];
        if (v.is_string()) {
            if (warn)
                engine.log().warning("input: binding \"" + binding + "\": \"" + key +
                                     "\" is a text where a list belongs; read as [\"" + v.get<std::string>() +
                                     "\"]");
            return {v.get<std::string>()};
        }
        if (!v.is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list of names");
        for (const Json& s : v) {
            if (!s.is_string())
                throw std::runtime_error(std::string("\"") + key + "\" is not a list of names");
            out.push_back(s.get<std::string>());
        }
        return out;
    }
    Binding parse(const std::string& name, const Json& e) {
        if (!e.is_object()) throw std::runtime_error("not an object");
        static constexpr std::string_view kFields[] = {"positive",
                                                       "negative",
                                                       "mouseButtons",
                                                       "gamepadPositive",
                                                       "gamepadNegative",
                                                       "gamepadAxis",
                                                       "gamepadAxisNegative",
                                                       "invert",
                                                       "mouse",
                                                       "scale",
                                                       "sensitivity",
                                                       "gravity",
                                                       "snap"};
        if (warn)
            for (auto it = e.begin(); it != e.end(); ++it)
                if (std::find(std::begin(kFields), std::end(kFields), it.key()) == std::end(kFields))
                    engine.log().warning("input: binding \"" + name + "\" has an unknown field \"" +
                                         it.key() + "\"; ignored");
        Binding b;
        for (const char* side : {"positive", "negative"})
            for (auto& k : names(name, e, side))
                if (SDL_GetKeyFromName(k.c_str()) == SDLK_UNKNOWN)
                    throw std::runtime_error("\"" + k + "\" is not the name of a key");
        {
            // The names were read (and any text said) above.
            const bool said = warn;
            warn = false;
            for (auto& k : names(name, e, "positive"))
                b.posKeys.push_back(keyId(k));
            for (auto& k : names(name, e, "negative"))
                b.negKeys.push_back(keyId(k));
            warn = said;
        }
        if (e.contains("mouseButtons")) {
            if (!e["mouseButtons"].is_array()) throw std::runtime_error("\"mouseButtons\" is not a list");
            for (const Json& m : e["mouseButtons"]) {
                if (!m.is_number_integer() || m.get<int>() < 0 || m.get<int>() >= kMouseButtons)
                    throw std::runtime_error("mouse buttons are 0, 1 or 2");
                b.mouseButtons.push_back(m.get<int>());
            }
        }
        auto padButtons = [&](const char* key, std::vector<int>& out) {
            for (auto& s : names(name, e, key)) {
                SDL_GameControllerButton gb = SDL_GameControllerGetButtonFromString(s.c_str());
                if (gb == SDL_CONTROLLER_BUTTON_INVALID)
                    engine.log().warning("input: binding \"" + name + "\" names unknown gamepad button \"" +
                                         s + "\"");
                else
                    out.push_back(gb);
            }
        };
        padButtons("gamepadPositive", b.padPos);
        padButtons("gamepadNegative", b.padNeg);
        auto padAxis = [&](const char* key) {
            if (!e.contains(key)) return -1;
            if (!e[key].is_string()) throw std::runtime_error(std::string("\"") + key + "\" is not a name");
            std::string s = e[key].get<std::string>();
            SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(s.c_str());
            if (a == SDL_CONTROLLER_AXIS_INVALID) {
                engine.log().warning("input: binding \"" + name + "\" names unknown gamepad axis \"" + s +
                                     "\"");
                return -1;
            }
            return static_cast<int>(a);
        };
        b.padAxis = padAxis("gamepadAxis");
        b.padAxisNeg = padAxis("gamepadAxisNegative");
        b.invert = e.value("invert", false);
        std::string mouseName = e.value("mouse", std::string());
        if (mouseName == "x")
            b.mouse = MouseAxis::X;
        else if (mouseName == "y")
            b.mouse = MouseAxis::Y;
        else if (mouseName == "wheel")
            b.mouse = MouseAxis::Wheel;
        else if (!mouseName.empty())
            throw std::runtime_error("\"mouse\" is x, y or wheel");
        b.mouseScale = e.value("scale", 1.f);
        b.sensitivity = e.value("sensitivity", 3.f);
        b.gravity = e.value("gravity", 3.f);
        b.snap = e.value("snap", true);
        if (!(b.sensitivity > 0) || !(b.gravity > 0))
            throw std::runtime_error("sensitivity and gravity must be above 0");
        return b;
    }
    // The keys and gamepad buttons of each entry (buttons after every key id): the actions
    // that share each.
    static constexpr int kPadIds = 1 << 24;
    static std::map<int, std::vector<std::string>>
    sharers(const std::vector<std::pair<std::string, const Binding*>>& all) {
        std::map<int, std::vector<std::string>> out;
        for (const auto& [name, b] : all)
            for (const auto* side : {&b->posKeys, &b->negKeys, &b->padPos, &b->padNeg})
                for (int k : *side) {
                    auto& v = out[side == &b->padPos || side == &b->padNeg ? kPadIds + k : k];
                    if (std::find(v.begin(), v.end(), name) == v.end()) v.push_back(name);
                }
        return out;
    }

    // A key the settings put on several actions, where the game's own bindings do not share
    // it between them (Return fires and confirms by design), is named in the log.
    void reportSharedKeys(const Json& defaults) {
        std::vector<Binding> own;
        std::vector<std::pair<std::string, const Binding*>> mine, theirs;
        own.reserve(defaults.size());
        for (auto it = defaults.begin(); it != defaults.end(); ++it) {
            own.push_back(parse(it.key(), it.value()));
            theirs.emplace_back(it.key(), &own.back());
        }
        for (const auto& [name, id] : bindingIds)
            mine.emplace_back(name, &bindings[static_cast<size_t>(id)]);
        std::sort(mine.begin(), mine.end());
        const auto usual = sharers(theirs);
        for (const auto& [key, names] : sharers(mine)) {
            if (names.size() < 2) continue;
            auto d = usual.find(key);
            bool usualShare = d != usual.end();
            for (const std::string& n : names)
                usualShare =
                    usualShare && std::find(d->second.begin(), d->second.end(), n) != d->second.end();
            if (usualShare) continue;
            std::string list;
            for (size_t i = 0; i < names.size(); ++i)
                list += (i == 0 ? "\"" : i + 1 == names.size() ? "\" and \"" : "\", \"") + names[i];
            const std::string what = key >= kPadIds
                                         ? std::string("the gamepad button \"") +
                                               SDL_GameControllerGetStringForButton(
                                                   static_cast<SDL_GameControllerButton>(key - kPadIds))
                                         : "the key \"" + keyNames[static_cast<size_t>(key)];
            engine.log().warning("input: " + what + "\" is bound to " + list +
                                 "\" at once; each press acts on all of them");
        }
    }

    void load(const Settings& settings) {
        bindings.clear();
        bindingIds.clear();
        const Json& defaults = Settings::defaults()["input"]["bindings"];
        Json all = settings.value("/input/bindings");
        if (!all.is_object()) {
            if (!all.is_null())
                engine.log().error(
                    "input: \"/input/bindings\" in the settings is not an object; using the defaults");
            all = defaults;
        }
        warn = true;
        for (auto it = all.begin(); it != all.end(); ++it) {
            Binding b;
            try {
                b = parse(it.key(), it.value());
                if (!defaults.contains(it.key()))
                    engine.log().warning("input: binding \"" + it.key() +
                                         "\" in the settings is not an action of the game; kept, but "
                                         "nothing of the game reads it");
            } catch (const std::exception& ex) {
                if (!defaults.contains(it.key())) {
                    engine.log().error("input: binding \"" + it.key() + "\" in the settings is invalid (" +
                                       ex.what() + "); ignored");
                    continue;
                }
                engine.log().error("input: binding \"" + it.key() + "\" in the settings is invalid (" +
                                   ex.what() + "); using the default");
                b = parse(it.key(), defaults[it.key()]);
            }
            bindingIds.emplace(it.key(), static_cast<int>(bindings.size()));
            bindings.push_back(std::move(b));
        }
        warn = false;
        reportSharedKeys(defaults);
        float dz = settings.get<float>("/input/gamepadDeadzone");
        deadzone = (dz >= 0 && dz < 1) ? dz : 0.2f;
    }
};

Input::Input(Engine& e) : engine_(e), impl_(std::make_unique<Impl>(e)) {
    impl_->touches.reserve(kMaxFingers + 1);
    impl_->load(e.settings());
    if (!e.headless()) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            impl_->controllerSubsystem = true;
        else
            e.log().warning(std::string("input: no gamepad support: ") + SDL_GetError());
    }
}

Input::~Input() {
    for (Pad& p : impl_->pads)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (impl_->controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Input::reloadBindings() {
    impl_->load(engine_.settings());
}

// ---- engine axes and buttons ------------------------------------------------------------

float Input::getAxisRaw(std::string_view n) const {
    if (muted_) return 0;
    const Binding* b = impl_->binding(n);
    if (!b) return 0;
    return Impl::stronger(impl_->digital(*b), impl_->analog(*b)) + impl_->mouseValue(*b);
}
float Input::getAxis(std::string_view n) const {
    if (muted_) return 0;
    const Binding* b = impl_->binding(n);
    if (!b) return 0;
    return Impl::stronger(b->smoothed, impl_->analog(*b)) + impl_->mouseValue(*b);
}
bool Input::getButton(std::string_view n) const {
    if (muted_) return false;
    const Binding* b = impl_->binding(n);
    return b && impl_->buttonOn(*b);
}
bool Input::getButtonDown(std::string_view n) const {
    if (muted_) return false;
    const Binding* b = impl_->binding(n);
    return b && impl_->buttonEdge(*b, &Latch::down);
}
bool Input::getButtonUp(std::string_view n) const {
    if (muted_) return false;
    const Binding* b = impl_->binding(n);
    return b && impl_->buttonEdge(*b, &Latch::up);
}
bool Input::hasBinding(std::string_view n) const {
    return impl_->bindingIds.contains(n);
}

bool Input::getKey(std::string_view k) const {
    if (muted_) return false;
    int id = impl_->findKey(k);
    return id >= 0 && impl_->keys[static_cast<size_t>(id)].on();
}
bool Input::getKeyDown(std::string_view k) const {
    if (muted_) return false;
    int id = impl_->findKey(k);
    return id >= 0 && impl_->keys[static_cast<size_t>(id)].down;
}
bool Input::getKeyUp(std::string_view k) const {
    if (muted_) return false;
    int id = impl_->findKey(k);
    return id >= 0 && impl_->keys[static_cast<size_t>(id)].up;
}
bool Input::backPressed() const {
    if (muted_) return false;
    return hasBinding("Back") ? getButtonDown("Back") : getKeyDown("Escape");
}

bool Input::unmutedButtonDown(std::string_view n) const {
    auto it = impl_->bindingIds.find(n);
    return it != impl_->bindingIds.end() &&
           impl_->buttonEdge(impl_->bindings[static_cast<size_t>(it->second)], &Latch::down);
}

void Input::consumeButtonDown(std::string_view n) {
    auto it = impl_->bindingIds.find(n);
    if (it == impl_->bindingIds.end()) return;
    const Binding& b = impl_->bindings[static_cast<size_t>(it->second)];
    for (int k : b.posKeys)
        impl_->keys[static_cast<size_t>(k)].down = false;
    for (int m : b.mouseButtons)
        impl_->mouseButtons[m].down = false;
    for (Pad& p : impl_->pads)
        if (p.used)
            for (int x : b.padPos)
                p.buttons[x].down = false;
}

std::string_view Input::keyPressed() const {
    for (size_t i = 0; i < impl_->keys.size(); ++i)
        if (impl_->keys[i].down) return impl_->keyNames[i];
    return {};
}

std::string_view Input::gamepadButtonPressed() const {
    for (const Pad& p : impl_->pads) {
        if (!p.used) continue;
        for (int x = 0; x < SDL_CONTROLLER_BUTTON_MAX; ++x)
            if (p.buttons[x].down)
                if (const char* n =
                        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(x)))
                    return n;
    }
    return {};
}

bool Input::isKeyName(std::string_view name) {
    std::string n(name);
    return !n.empty() && SDL_GetKeyFromName(n.c_str()) != SDLK_UNKNOWN;
}

bool Input::isGamepadButtonName(std::string_view name) {
    std::string n(name);
    return SDL_GameControllerGetButtonFromString(n.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

Vec2 Input::mousePosition() const {
    return impl_->mouse;
}
Vec2 Input::mouseDelta() const {
    return impl_->delta;
}
bool Input::getMouseButton(int b) const {
    return b >= 0 && b < kMouseButtons && impl_->mouseButtons[b].on();
}
bool Input::getMouseButtonDown(int b) const {
    return b >= 0 && b < kMouseButtons && impl_->mouseButtons[b].down;
}
bool Input::getMouseButtonUp(int b) const {
    return b >= 0 && b < kMouseButtons && impl_->mouseButtons[b].up;
}
const std::vector<Touch>& Input::touches() const {
    return impl_->touches;
}
void Input::setScreenSize(Vec2 px) {
    if (px.x > 0 && px.y > 0) impl_->screen = px;
}
Vec2 Input::screenSize() const {
    return impl_->screen;
}

// ---- virtual controls -------------------------------------------------------------------

void Input::registerVirtualAxis(std::string_view n) {
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].axisReg = true;
}
void Input::unregisterVirtualAxis(std::string_view n) {
    auto it = impl_->virtualIds.find(n);
    if (it != impl_->virtualIds.end()) impl_->virtuals[static_cast<size_t>(it->second)].axisReg = false;
}
void Input::registerVirtualButton(std::string_view n) {
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].buttonReg = true;
}
void Input::unregisterVirtualButton(std::string_view n) {
    auto it = impl_->virtualIds.find(n);
    if (it != impl_->virtualIds.end()) impl_->virtuals[static_cast<size_t>(it->second)].buttonReg = false;
}
bool Input::virtualAxisRegistered(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    return v && v->axisReg;
}
bool Input::virtualButtonRegistered(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    return v && v->buttonReg;
}
void Input::setVirtualAxis(std::string_view n, float value) {
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].value = math::clamp(value, -1, 1);
}
void Input::setVirtualButton(std::string_view n, bool down) {
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].button.set(down);
}
float Input::virtualAxis(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    if (!v || !v->axisReg) return getAxis(n);
    return v->value;
}
bool Input::virtualButton(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    if (!v || !v->buttonReg) return getButton(n);
    return v->button.on();
}
bool Input::virtualButtonDown(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    if (!v || !v->buttonReg) return getButtonDown(n);
    return v->button.down;
}
bool Input::virtualButtonUp(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    if (!v || !v->buttonReg) return getButtonUp(n);
    return v->button.up;
}

// ---- injection --------------------------------------------------------------------------

void Input::setKey(std::string_view k, bool down) {
    if (k.empty()) return;
    impl_->keys[static_cast<size_t>(impl_->keyId(k))].set(down);
}
void Input::setMouse(Vec2 pos, int b, bool down) {
    impl_->mouseMove(pos, pos - impl_->mouse);
    impl_->mouseButton(pos, b, down, true);
}
void Input::setMousePosition(Vec2 pos) {
    impl_->mouseMove(pos, pos - impl_->mouse);
}
void Input::addScroll(float a) {
    impl_->scrollPending += a;
}

void Input::handleEvent(const void* ev) {
    if (!ev) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    Impl& m = *impl_;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        if (name && *name) setKey(name, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION: {
        Vec2 pos = m.toPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                              static_cast<float>(e.motion.y), false);
        // Relative motion in pixels, y up.
        Vec2 size = m.screen, scale{1};
        Impl::windowPixels(e.motion.windowID, size, scale);
        Vec2 d{static_cast<float>(e.motion.xrel) * scale.x, -static_cast<float>(e.motion.yrel) * scale.y};
        if (e.motion.which == SDL_TOUCH_MOUSEID) {
            // The finger is already a touch; only the pointer follows it.
            m.mouse = pos;
            m.deltaPending += d;
        } else {
            m.mouseMove(pos, d);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        Vec2 pos = m.toPixels(e.button.windowID, static_cast<float>(e.button.x),
                              static_cast<float>(e.button.y), false);
        m.mouseButton(pos, b, e.type == SDL_MOUSEBUTTONDOWN, e.button.which != SDL_TOUCH_MOUSEID);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        m.scrollPending += y;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touches that SDL makes from the mouse: we make our own from the mouse.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        Vec2 pos = m.toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
        if (e.type == SDL_FINGERDOWN) {
            for (Slot& s : m.fingers) {
                if (s.used) continue;
                Impl::beginSlot(s, pos);
                s.sdlId = e.tfinger.fingerId;
                break;
            }
        } else if (Slot* s = m.finger(e.tfinger.fingerId)) {
            if (e.type == SDL_FINGERMOTION)
                Impl::moveSlot(*s, pos);
            else
                Impl::endSlot(*s, pos);
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        // Headless runs open gamepads too when someone else started SDL's gamepad support.
        if (!m.controllerSubsystem && !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) {
            engine_.log().warning(std::string("input: cannot open gamepad: ") + SDL_GetError());
            break;
        }
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        Pad* p = m.pad(id);
        if (!p || p->controller) {
            SDL_GameControllerClose(c);
            break;
        }
        p->controller = c;
        const char* name = SDL_GameControllerName(c);
        engine_.log().info(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        m.removePad(e.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
            if (Pad* p = m.pad(e.caxis.which))
                p->axes[e.caxis.axis] = math::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1, 1);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
            if (Pad* p = m.pad(e.cbutton.which))
                p->buttons[e.cbutton.button].set(e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT: {
        // Every window event (shown, exposed, resized) refreshes the size in pixels, so
        // the layout is right from the first frame on.
        Vec2 size = m.screen, scale{1};
        if (Impl::windowPixels(e.window.windowID, size, scale))
            setScreenSize(size);
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            setScreenSize({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Keys released while another window had the focus never reach us.
            m.releaseAll();
        }
        break;
    }
    default:
        break;
    }
}

bool Input::rumble(float lo, float hi, float seconds) {
    bool any = false;
    auto strength = [](float v) { return static_cast<Uint16>(math::clamp01(v) * 65535.f); };
    Uint32 ms = static_cast<Uint32>(std::max(0.f, seconds) * 1000.f);
    for (Pad& p : impl_->pads)
        if (p.controller && SDL_GameControllerRumble(p.controller, strength(lo), strength(hi), ms) == 0)
            any = true;
    return any;
}

int Input::gamepadCount() const {
    int n = 0;
    for (const Pad& p : impl_->pads)
        if (p.used && !p.removed) ++n;
    return n;
}

void Input::beginFrame() {
    Impl& m = *impl_;
    for (Latch& k : m.keys)
        k.latch();
    for (Latch& b : m.mouseButtons)
        b.latch();
    for (Virtual& v : m.virtuals)
        v.button.latch();
    for (Pad& p : m.pads)
        if (p.used)
            for (Latch& b : p.buttons)
                b.latch();
    m.delta = m.deltaPending;
    m.deltaPending = Vec2(0);
    m.scroll = m.scrollPending;
    m.scrollPending = 0;

    m.touches.clear();
    for (int i = 0; i < kMaxFingers; ++i)
        m.emitTouch(m.fingers[i], i);
    m.emitTouch(m.mouseTouch, kMouseTouchId);

    // Key axes ease towards their target in real time, the way players expect from
    // keyboard steering; through zero they snap so a reversal is immediate.
    float dt = engine_.time().unscaledDeltaTime;
    for (Binding& b : m.bindings) {
        float target = m.digital(b);
        float v = b.smoothed;
        if (b.snap && target != 0 && v * target < 0) v = 0;
        float rate = target == 0 ? b.gravity : b.sensitivity;
        b.smoothed = math::moveTowards(v, target, rate * dt);
    }
}

} // namespace sky
