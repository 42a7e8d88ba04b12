#include "platform/input/input.h"

#include <map>
#include <set>

namespace sky {

struct Input::Impl {
    std::set<std::string, std::less<>> keys, keysPrev;
    std::map<std::string, float, std::less<>> vAxes;
    std::set<std::string, std::less<>> vAxisReg, vButtonReg;
    std::set<std::string, std::less<>> vButtons, vButtonsPrev;
    Vec2 mouse{0};
    bool mouseButtons[3] = {}, mousePrev[3] = {};
    float scroll = 0, scrollPending = 0;
    std::vector<Touch> touches;
};

Input::Input(Engine& e) : engine_(e), impl_(std::make_unique<Impl>()) {}
Input::~Input() = default;

static float keyAxis(const Input& in, const char* neg1, const char* neg2, const char* pos1, const char* pos2) {
    float v = 0;
    if (in.getKey(pos1) || in.getKey(pos2)) v += 1;
    if (in.getKey(neg1) || in.getKey(neg2)) v -= 1;
    return v;
}

float Input::getAxisRaw(std::string_view n) const {
    if (n == "Horizontal") return keyAxis(*this, "A", "Left", "D", "Right");
    if (n == "Vertical") return keyAxis(*this, "S", "Down", "W", "Up");
    if (n == "TurnForce") return keyAxis(*this, "Q", "Q", "E", "E");
    if (n == "Shift") return keyAxis(*this, "Left Ctrl", "C", "Left Shift", "Space");
    if (n == "Energy") return keyAxis(*this, "F", "F", "R", "R");
    if (n == "Slow") return getKey("X") ? 1.f : 0.f;
    if (n == "Mouse ScrollWheel") return impl_->scroll;
    return 0;
}
float Input::getAxis(std::string_view n) const { return getAxisRaw(n); }
bool Input::getButton(std::string_view n) const {
    if (n == "Fire1") return getKey("Left Ctrl") || impl_->mouseButtons[0];
    if (n == "Fire2") return getKey("Left Alt") || impl_->mouseButtons[1];
    return false;
}
bool Input::getButtonDown(std::string_view n) const {
    if (n == "Fire1") return getKeyDown("Left Ctrl") || getMouseButtonDown(0);
    if (n == "Fire2") return getKeyDown("Left Alt") || getMouseButtonDown(1);
    return false;
}
bool Input::getButtonUp(std::string_view n) const {
    if (n == "Fire1") return getKeyUp("Left Ctrl") || getMouseButtonUp(0);
    return false;
}
bool Input::getKey(std::string_view k) const { return impl_->keys.count(k) > 0; }
bool Input::getKeyDown(std::string_view k) const { return impl_->keys.count(k) && !impl_->keysPrev.count(k); }
bool Input::getKeyUp(std::string_view k) const { return !impl_->keys.count(k) && impl_->keysPrev.count(k); }
bool Input::backPressed() const { return getKeyDown("Escape") || getKeyDown("AC Back"); }
Vec2 Input::mousePosition() const { return impl_->mouse; }
bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && impl_->mouseButtons[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && impl_->mouseButtons[b] && !impl_->mousePrev[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && !impl_->mouseButtons[b] && impl_->mousePrev[b]; }
const std::vector<Touch>& Input::touches() const { return impl_->touches; }

void Input::registerVirtualAxis(std::string_view n) { impl_->vAxisReg.emplace(n); }
void Input::unregisterVirtualAxis(std::string_view n) {
    if (auto it = impl_->vAxisReg.find(n); it != impl_->vAxisReg.end()) impl_->vAxisReg.erase(it);
}
void Input::registerVirtualButton(std::string_view n) { impl_->vButtonReg.emplace(n); }
void Input::unregisterVirtualButton(std::string_view n) {
    if (auto it = impl_->vButtonReg.find(n); it != impl_->vButtonReg.end()) impl_->vButtonReg.erase(it);
}
bool Input::virtualAxisRegistered(std::string_view n) const { return impl_->vAxisReg.count(n) > 0; }
bool Input::virtualButtonRegistered(std::string_view n) const { return impl_->vButtonReg.count(n) > 0; }
void Input::setVirtualAxis(std::string_view n, float v) {
    auto it = impl_->vAxes.find(n);
    if (it == impl_->vAxes.end()) impl_->vAxes.emplace(std::string(n), v);
    else it->second = v;
}
void Input::setVirtualButton(std::string_view n, bool down) {
    if (down) impl_->vButtons.emplace(n);
    else if (auto it = impl_->vButtons.find(n); it != impl_->vButtons.end()) impl_->vButtons.erase(it);
}
float Input::virtualAxis(std::string_view n) const {
    if (!virtualAxisRegistered(n)) return getAxis(n);
    auto it = impl_->vAxes.find(n);
    return it == impl_->vAxes.end() ? 0.f : it->second;
}
bool Input::virtualButton(std::string_view n) const {
    if (!virtualButtonRegistered(n)) return getButton(n);
    return impl_->vButtons.count(n) > 0;
}
bool Input::virtualButtonDown(std::string_view n) const {
    if (!virtualButtonRegistered(n)) return getButtonDown(n);
    return impl_->vButtons.count(n) && !impl_->vButtonsPrev.count(n);
}
bool Input::virtualButtonUp(std::string_view n) const {
    if (!virtualButtonRegistered(n)) return getButtonUp(n);
    return !impl_->vButtons.count(n) && impl_->vButtonsPrev.count(n);
}

void Input::setKey(std::string_view k, bool down) {
    if (down) impl_->keys.emplace(k);
    else if (auto it = impl_->keys.find(k); it != impl_->keys.end()) impl_->keys.erase(it);
}
void Input::setMouse(Vec2 pos, int b, bool down) {
    impl_->mouse = pos;
    if (b >= 0 && b < 3) impl_->mouseButtons[b] = down;
}
void Input::setMousePosition(Vec2 pos) { impl_->mouse = pos; }
void Input::addScroll(float a) { impl_->scrollPending += a; }

void Input::handleEvent(const void*) {}

void Input::beginFrame() {
    // Edges are measured against the previous frame's state.
    impl_->keysPrev = impl_->keys;
    impl_->vButtonsPrev = impl_->vButtons;
    for (int i = 0; i < 3; ++i) impl_->mousePrev[i] = impl_->mouseButtons[i];
    impl_->scroll = impl_->scrollPending;
    impl_->scrollPending = 0;
}

}  // namespace sky
