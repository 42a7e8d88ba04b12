// SPDX-License-Identifier: MIT
#include "platform/input/input.h"

#include "platform/input/input_impl.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/engine_options.h"
#include "platform/core/settings.h"
#include "platform/log/log.h"
#include "platform/time/time.h"

namespace sky {

// Bindings are loaded before the gamepad part, so named axes and buttons can be asked for even
// where no gamepad support starts.
Input::Input(const EngineOptions& opts, Log& log, Settings& settings, const Time& time, const RunControl& run)
    : log_(log), settings_(settings), time_(time), run_(run), impl_(std::make_unique<Impl>(log)) {
    // beginFrame refills this list each frame with one emitTouch call per finger slot and one for
    // the mouse, hence the extra place.
    impl_->touches.reserve(kMaxFingers + 1);
    impl_->load(settings);
    // A headless run leaves SDL's gamepad support alone. Where it cannot start, only a warning is
    // logged and keys, mouse and touch work on. The flag records that this object started the
    // subsystem, so the destructor quits only what was started here.
    if (!opts.headless) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            impl_->controllerSubsystem = true;
        else
            log.warning(std::string("input: no gamepad support: ") + SDL_GetError());
    }
}

Input::~Input() {
    // Gamepads are closed while the subsystem still runs, because quitting it ends the devices
    // that these handles stand for.
    for (Pad& p : impl_->pads)
        if (p.controller) SDL_GameControllerClose(p.controller);
    if (impl_->controllerSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Input::reloadBindings() {
    impl_->load(settings_);
}

// ---- engine axes and buttons ------------------------------------------------------------

float Input::getAxisRaw(std::string_view n) const {
    if (muted_) return 0;
    const Binding* b = impl_->binding(n);
    if (!b) return 0;
    // Keys and stick are merged into one value by stronger, while mouse movement is added on top;
    // the sum is not clamped here.
    return Impl::stronger(impl_->digital(*b), impl_->analog(*b)) + impl_->mouseValue(*b);
}
float Input::getAxis(std::string_view n) const {
    if (muted_) return 0;
    const Binding* b = impl_->binding(n);
    if (!b) return 0;
    // Reads the value that beginFrame eases once a frame, so asking twice in a frame gives the
    // same answer. A wheel binding takes its keys unsmoothed.
    const float keys = b->mouse == MouseAxis::Wheel ? impl_->digital(*b) : b->smoothed;
    return Impl::stronger(keys, impl_->analog(*b)) + impl_->mouseValue(*b);
}
bool Input::getButton(std::string_view n) const {
    if (muted_) return false;
    const Binding* b = impl_->binding(n);
    return b && impl_->buttonOn(*b);
}
bool Input::getButtonDown(std::string_view n) const {
    if (muted_) return false;
    const Binding* b = impl_->binding(n);
    // The member pointer picks which edge of the latch is read, so one buttonEdge serves both this
    // and getButtonUp.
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
    // A negative id means the name has no latch, and such a key reads as not held. The lookup adds
    // no entry for it.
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
    // Once a "Back" binding exists it decides alone: Escape then counts only if it is among that
    // binding's keys.
    return hasBinding("Back") ? getButtonDown("Back") : getKeyDown("Escape");
}

bool Input::unmutedButtonDown(std::string_view n) const {
    auto it = impl_->bindingIds.find(n);
    // Reads the same edge as getButtonDown but skips the muted_ test, so a caller can still see
    // the press while the other named queries answer false.
    return it != impl_->bindingIds.end() &&
           impl_->buttonEdge(impl_->bindings[static_cast<size_t>(it->second)], &Latch::down);
}

void Input::consumeButtonDown(std::string_view n) {
    auto it = impl_->bindingIds.find(n);
    if (it == impl_->bindingIds.end()) return;
    const Binding& b = impl_->bindings[static_cast<size_t>(it->second)];
    // Latches belong to keys, not to bindings. Clearing the edge here therefore also hides the
    // press from getKeyDown and from other bindings that share the key. An unknown name changes
    // nothing.
    for (int k : b.posKeys)
        impl_->keys[static_cast<size_t>(k)].down = false;
    for (int m : b.mouseButtons)
        impl_->mouseButtons[m].down = false;
    // A binding names buttons and not a particular gamepad, so the edge is cleared on every pad in
    // use.
    for (Pad& p : impl_->pads)
        if (p.used)
            for (int x : b.padPos)
                p.buttons[x].down = false;
}

std::string_view Input::keyPressed() const {
    // The lowest index wins when several keys go down in one frame. keyNames runs parallel to
    // keys, and muted_ is not looked at.
    for (size_t i = 0; i < impl_->keys.size(); ++i)
        if (impl_->keys[i].down) return impl_->keyNames[i];
    return {};
}

std::string_view Input::gamepadButtonPressed() const {
    for (const Pad& p : impl_->pads) {
        if (!p.used) continue;
        // SDL may have no name for a button; such a one is passed over, since a string_view must
        // not be built from a null pointer.
        for (int x = 0; x < SDL_CONTROLLER_BUTTON_MAX; ++x)
            if (p.buttons[x].down)
                if (const char* n =
                        SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(x)))
                    return n;
    }
    return {};
}

bool Input::isKeyName(std::string_view name) {
    // SDL wants a terminated string, which a string_view does not promise, hence the copy.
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
    // The mouse queries do not look at muted_, unlike the named ones. A number outside 0 to
    // kMouseButtons - 1 reads as not pressed.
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
    // A size with a zero or negative side is ignored and the last good one stays.
    if (px.x > 0 && px.y > 0) impl_->screen = px;
}
Vec2 Input::screenSize() const {
    return impl_->screen;
}

// ---- virtual controls -------------------------------------------------------------------

void Input::registerVirtualAxis(std::string_view n) {
    // Axis and button registration are separate flags on one entry, so the same name can serve as
    // both.
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].axisReg = true;
}
void Input::unregisterVirtualAxis(std::string_view n) {
    auto it = impl_->virtualIds.find(n);
    // Only the flag goes; the value stays in the entry, and a later registration reads it until
    // setVirtualAxis is called again. A name without an entry is left without one.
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
    // Values are held to -1..1, so 1.5 is stored as 1. They are stored without a registration too,
    // but virtualAxis returns them only once the axis is registered.
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].value = math::clamp(value, -1, 1);
}
void Input::setVirtualButton(std::string_view n, bool down) {
    impl_->virtuals[static_cast<size_t>(impl_->virtualId(n))].button.set(down);
}
float Input::virtualAxis(std::string_view n) const {
    const Virtual* v = impl_->findVirtual(n);
    // Without a registered control the name falls back to the real axis, muting included. A
    // registered one replaces the real axis altogether, and its value is returned even while
    // muted_ is set.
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
    // Only a press changes the last used device. Press a key, then a gamepad button, then let go
    // of the key: the gamepad stays the last device.
    if (down) lastDevice_ = InputDevice::Keyboard;
    impl_->keys[static_cast<size_t>(impl_->keyId(k))].set(down);
}
void Input::setMouse(Vec2 pos, int b, bool down) {
    if (down) lastDevice_ = InputDevice::Mouse;
    // The movement is worked out from the old position before mouseMove runs: from (100, 50) to
    // (110, 45) it is (10, -5).
    impl_->mouseMove(pos, pos - impl_->mouse);
    impl_->mouseButton(pos, b, down, true);
}
void Input::setMousePosition(Vec2 pos) {
    impl_->mouseMove(pos, pos - impl_->mouse);
}
void Input::addScroll(float a) {
    if (a != 0) lastDevice_ = InputDevice::Mouse;
    // Collected until the next beginFrame hands it over, so several calls before one frame add up.
    impl_->scrollPending += a;
}

void Input::handleEvent(const void* ev) {
    if (!ev) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
    Impl& m = *impl_;
    if (!devicesLive()) {
        // A replay plays: the devices' input waits, only the window's own events count.
        if ((e.type == SDL_KEYDOWN && !e.key.repeat) || e.type == SDL_MOUSEBUTTONDOWN ||
            e.type == SDL_FINGERDOWN || e.type == SDL_CONTROLLERBUTTONDOWN)
            livePress_ = true;
        // Gamepads being plugged in or removed are not in this list, so they are still handled
        // below and the set of open pads stays right during a replay.
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            return;
        default:
            break;
        }
    }
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Repeats of a held key are dropped, as they would otherwise arrive as new presses.
        if (e.key.repeat) break;
        const char* name = SDL_GetKeyName(e.key.keysym.sym);
        // SDL gives an empty name for a key it cannot name, and such keys are ignored. The rest
        // take the same way as injected keys.
        if (name && *name) setKey(name, e.type == SDL_KEYDOWN);
        break;
    }
    case SDL_MOUSEMOTION: {
        Vec2 pos = m.toPixels(e.motion.windowID, static_cast<float>(e.motion.x),
                              static_cast<float>(e.motion.y), false);
        // Relative motion in pixels, y up.
        Vec2 size = m.screen, scale{1};
        Impl::windowPixels(e.motion.windowID, size, scale);
        // SDL counts y downwards, so it is negated. With a scale of 2, a motion of (3, -4) becomes
        // (6, 8). The scale starts at 1, which leaves the units as they are if no window sets it.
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
        // SDL's own order is left, middle, right; here it is left 0, right 1, middle 2. Other
        // buttons become -1, which is still passed on, so mouseButton must accept it.
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        Vec2 pos = m.toPixels(e.button.windowID, static_cast<float>(e.button.x),
                              static_cast<float>(e.button.y), false);
        // Presses that SDL makes from a finger do not count as use of the mouse.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID)
            lastDevice_ = InputDevice::Mouse;
        m.mouseButton(pos, b, e.type == SDL_MOUSEBUTTONDOWN, e.button.which != SDL_TOUCH_MOUSEID);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // The precise value keeps fractions of a notch. A flipped wheel reports the opposite sign,
        // so 0.5 becomes -0.5 and both kinds mean the same direction.
        float y = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        m.scrollPending += y;
        if (y != 0) lastDevice_ = InputDevice::Mouse;
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touches that SDL makes from the mouse: we make our own from the mouse.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // SDL gives finger positions as fractions of the window, unlike the mouse's window
        // coordinates, hence the different last argument.
        Vec2 pos = m.toPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
        if (e.type == SDL_FINGERDOWN) {
            // The finger takes the first free slot, whose index beginFrame passes on as the
            // touch's id. When all slots are taken the finger is ignored.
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
            log_.warning(std::string("input: cannot open gamepad: ") + SDL_GetError());
            break;
        }
        // In this event "which" is a device index, while the removal, axis and button events carry
        // the instance id. Pads are looked up by the latter, so the device has to be opened first.
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        Pad* p = m.pad(id);
        // There is no pad for it, or the pad is already open. SDL counts the opens of a device, so
        // this close gives back only the one just made.
        if (!p || p->controller) {
            SDL_GameControllerClose(c);
            break;
        }
        p->controller = c;
        const char* name = SDL_GameControllerName(c);
        log_.info(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        m.removePad(e.cdevice.which);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
            if (Pad* p = m.pad(e.caxis.which)) {
                // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1
                // and is clamped.
                p->axes[e.caxis.axis] = math::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1, 1);
                // A stick that rests slightly off centre must not take over as the last used
                // device; its value is stored all the same.
                if (std::fabs(p->axes[e.caxis.axis]) > m.deadzone) lastDevice_ = InputDevice::Gamepad;
            }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
            if (Pad* p = m.pad(e.cbutton.which)) {
                p->buttons[e.cbutton.button].set(e.type == SDL_CONTROLLERBUTTONDOWN);
                if (e.type == SDL_CONTROLLERBUTTONDOWN) lastDevice_ = InputDevice::Gamepad;
            }
        break;
    case SDL_WINDOWEVENT: {
        // Every window event (shown, exposed, resized) refreshes the size in pixels, so
        // the layout is right from the first frame on.
        Vec2 size = m.screen, scale{1};
        // If the size in pixels cannot be had, a size change still brings the window's own width
        // and height.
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
    // Strengths are held to 0..1 and spread over SDL's 16 bits: 0.5 becomes 32767, the fraction
    // being cut off.
    auto strength = [](float v) { return static_cast<Uint16>(math::clamp01(v) * 65535.f); };
    // A negative time becomes 0 first, since converting a negative float to an unsigned number is
    // undefined. 0.25 seconds give 250 ms.
    Uint32 ms = static_cast<Uint32>(std::max(0.f, seconds) * 1000.f);
    // A pad can be without an open controller, and one without motors reports failure. The answer
    // is true if at least one pad took the request.
    for (Pad& p : impl_->pads)
        if (p.controller && SDL_GameControllerRumble(p.controller, strength(lo), strength(hi), ms) == 0)
            any = true;
    return any;
}

int Input::gamepadCount() const {
    int n = 0;
    // A pad that is marked removed may still occupy its slot, but no longer counts as connected.
    for (const Pad& p : impl_->pads)
        if (p.used && !p.removed) ++n;
    return n;
}

void Input::beginFrame() {
    Impl& m = *impl_;
    // Engine calls this in suspended frames too, so edges and pending movement keep moving on
    // there instead of piling up for the first running frame.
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
    // What the events have added up becomes this frame's movement, and the sum starts again from
    // zero. Movement that arrives later belongs to the next frame.
    m.delta = m.deltaPending;
    m.deltaPending = Vec2(0);
    m.scroll = m.scrollPending;
    m.scrollPending = 0;

    m.touches.clear();
    for (int i = 0; i < kMaxFingers; ++i)
        m.emitTouch(m.fingers[i], i);
    m.emitTouch(m.mouseTouch, kMouseTouchId);

    // A frame that a full-screen ad (or a window without focus) holds is no frame of the
    // run; one that goes on is, even if it is the last before the hold.
    if (!run_.frameStandsStill()) {
        // The tape is applied after the devices' latches have moved on and before capture, so that
        // what is captured includes what was applied. Both come before the easing below, which
        // reads the keys as the tape leaves them.
        if (tape_.playing() && !tapeHeld_) tape_.apply(*this);
        tape_.capture(*this);
    }

    // Key axes ease towards their target in real time, the way players expect from
    // keyboard steering; through zero they snap so a reversal is immediate.
    float dt = time_.unscaledDeltaTime;
    // This runs while muted_ is set as well, because only the queries test it; after unmuting,
    // getAxis continues from the current eased value.
    for (Binding& b : m.bindings) {
        float target = m.digital(b);
        float v = b.smoothed;
        // With v at -0.4 and a target of 1, snapping starts from 0. At a sensitivity of 3 and a dt
        // of 0.02 the result is 0.06, where without snap it would be -0.34.
        if (b.snap && target != 0 && v * target < 0) v = 0;
        // Sensitivity is the speed towards a pressed direction, gravity the speed back to rest
        // once no key pulls, both in axis units per second.
        float rate = target == 0 ? b.gravity : b.sensitivity;
        b.smoothed = math::moveTowards(v, target, rate * dt);
    }
}

} // namespace sky
