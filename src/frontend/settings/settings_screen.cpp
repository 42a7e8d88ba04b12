#include "frontend/settings/settings_screen.h"

#include "ads/mob_ads_network.h"

#include <cmath>
#include <cstdio>

#include "platform/ads/ads_platform.h"
#include "platform/ads/nova_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/setting_declaration.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"
#include "platform/window/window.h"

namespace skylift {

using nlohmann::json;

namespace {

constexpr const char* kPages[] = {"Pages/General", "Pages/Controls", "Pages/Access", "Pages/Privacy"};
constexpr float kVolumeStep = 0.1f;
constexpr float kScales[] = {0.75f, 1.f, 1.25f, 1.5f};

struct Choice {
    int row;
    const char* pointer;
    const char* page;
};
// Rows of the general and accessibility pages; the rest are numbers.
constexpr Choice kRows[] = {
    {0, "/audio/master", "General"},
    {1, "/audio/music", "General"},
    {2, "/audio/effects", "General"},
    {3, "/window/fullscreen", "General"},
    {4, "/window/vsync", "General"},
    {5, "/ui/scale", "General"},
    {6, "/ui/touchOverlay", "General"},
    {7, "/game/ghost", "General"},
    {10, "/accessibility/reducedShake", "Access"},
    {11, "/accessibility/reducedFlashing", "Access"},
    {12, "/accessibility/beamMode", "Access"},
    {13, "/accessibility/slowMode", "Access"},
    {14, "/accessibility/largeHudText", "Access"},
    {15, "/accessibility/highContrast", "Access"},
    {16, "/device/rumble", "Access"},
};

const Choice* rowOf(int row) {
    for (const Choice& c : kRows)
        if (c.row == row) return &c;
    return nullptr;
}

std::string percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

// How a key or gamepad button reads on the screen: keys by their SDL names, gamepad
// buttons the way pads print them.
std::string shown(const std::string& name, const char* stick) {
    static const std::pair<const char*, const char*> kPad[] = {{"a", "A"},
                                                               {"b", "B"},
                                                               {"x", "X"},
                                                               {"y", "Y"},
                                                               {"back", "Back"},
                                                               {"start", "Start"},
                                                               {"guide", "Guide"},
                                                               {"leftshoulder", "LB"},
                                                               {"rightshoulder", "RB"},
                                                               {"leftstick", "L3"},
                                                               {"rightstick", "R3"},
                                                               {"dpup", "D-pad up"},
                                                               {"dpdown", "D-pad down"},
                                                               {"dpleft", "D-pad left"},
                                                               {"dpright", "D-pad right"}};
    for (auto& [sdl, nice] : kPad)
        if (name == sdl) return nice;
    if (!name.empty()) return name;
    return stick ? stick : "-";
}

} // namespace

sky::TextMesh* SettingsScreen::label(const std::string& path) const {
    sky::Transform* t = transform().find(path);
    return t ? t->sceneObject().getBehaviour<sky::TextMesh>() : nullptr;
}

void SettingsScreen::start() {
    ShowPage(0);
}

void SettingsScreen::onDestroy() {
    // A screen closed while it waited for a key must give the focus keys back.
    engine().ui().focus().setSuspended(false);
}

void SettingsScreen::ShowPage(int page) {
    if (page < 0 || page > 3) return;
    page_ = page;
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    for (int i = 0; i < 4; ++i) {
        if (sky::Transform* p = transform().find(kPages[i])) p->sceneObject().setActive(i == page);
        // The open page's tab is lit.
        if (sky::Transform* t = transform().find("Tabs/Tab" + std::to_string(i)))
            if (auto* sp = t->sceneObject().getBehaviour<sky::Sprite>())
                sp->color = i == page ? sky::Color(0.23f, 0.55f, 0.9f, 1) : sky::Color(0.3f, 0.36f, 0.48f, 1);
    }
    refresh();
}

void SettingsScreen::refresh() {
    sky::Settings& s = engine().settings();
    for (const Choice& c : kRows) {
        std::string base = std::string("Pages/") + c.page + "/Row" + std::to_string(c.row);
        std::string text;
        json v = s.value(c.pointer);
        switch (c.row) {
        case 0:
        case 1:
        case 2:
        case 5:
            text = percent(s.get<float>(c.pointer));
            break;
        case 6:
            text = v == "on" ? "On" : v == "off" ? "Off" : "Automatic";
            break;
        case 12:
        case 13:
            text = v == "hold" ? "Hold" : "Toggle";
            break;
        default:
            text = v == true ? "On" : "Off";
            break;
        }
        if (sky::TextMesh* t = label(base + "/Value")) t->setText(text);
        if (sky::TextMesh* t = label(base + "/Toggle/Label")) t->setText(text);
    }
    ActionBindings b(s.value("/input/bindings"));
    const auto& actions = bindingActions();
    for (size_t i = 0; i < actions.size(); ++i) {
        std::string base = "Pages/Controls/Action" + std::to_string(i);
        bool waitKey = capturing_ == static_cast<int>(i) && !capturePad_;
        bool waitPad = capturing_ == static_cast<int>(i) && capturePad_;
        if (sky::TextMesh* t = label(base + "/Key/Label"))
            t->setText(waitKey ? "..." : shown(b.key(i), nullptr));
        if (sky::TextMesh* t = label(base + "/Pad/Label"))
            t->setText(waitPad ? "..." : shown(b.padButton(i), actions[i].stick));
    }
}

void SettingsScreen::save() {
    if (!engine().settings().save()) setStatus("Could not save the settings file; see the log.");
}

void SettingsScreen::setStatus(const std::string& text) {
    if (sky::TextMesh* t = label("Pages/Controls/Status")) t->setText(text);
}

void SettingsScreen::Less(int row) {
    step(row, -1);
}
void SettingsScreen::More(int row) {
    step(row, 1);
}

void SettingsScreen::step(int row, int dir) {
    sky::Settings& s = engine().settings();
    sky::Audio& audio = engine().audio();
    if (row >= 0 && row <= 2) {
        float* vol = row == 0 ? &audio.masterVolume : row == 1 ? &audio.musicVolume : &audio.effectsVolume;
        // Whole tenths, so that steps up and down meet the same values.
        float v = std::round(*vol / kVolumeStep + static_cast<float>(dir)) * kVolumeStep;
        const sky::SettingDeclaration* d = sky::findSetting(rowOf(row)->pointer);
        *vol = std::clamp(v, static_cast<float>(d->min), static_cast<float>(d->max));
        audio.saveVolumes();
    } else if (row == 5) {
        float cur = s.number("ui", "scale");
        int at = 1;
        for (int i = 0; i < 4; ++i)
            if (std::fabs(kScales[i] - cur) < std::fabs(kScales[at] - cur)) at = i;
        at = std::clamp(at + dir, 0, 3);
        s.set("/ui/scale", kScales[at]);
        save();
    }
    refresh();
}

void SettingsScreen::Toggle(int row) {
    const Choice* c = rowOf(row);
    if (!c) return;
    sky::Settings& s = engine().settings();
    json v = s.value(c->pointer);
    json next = !(v == true);
    // A choice of words steps through them in their declared order.
    if (const sky::SettingDeclaration* d = sky::findSetting(c->pointer); d && !d->words.empty()) {
        size_t at = 0;
        while (at < d->words.size() && v != d->words[at])
            ++at;
        next = d->words[(at + 1) % d->words.size()];
    }
    s.set(c->pointer, next);
    if (row == 3 && !engine().headless()) engine().window().setFullscreen(next.get<bool>());
    if (row == 4 && !engine().headless()) engine().window().setVsync(next.get<bool>());
    save();
    refresh();
}

void SettingsScreen::RebindKey(int action) {
    if (action < 0 || action >= static_cast<int>(bindingActions().size())) return;
    capturing_ = action;
    capturePad_ = false;
    captureFrame_ = engine().time().frameCount;
    captureLeft_ = kCaptureSeconds;
    engine().ui().focus().setSuspended(true);
    setStatus(std::string("Press the new key for ") + bindingActions()[action].label + " (Escape cancels).");
    refresh();
}

void SettingsScreen::RebindPad(int action) {
    if (action < 0 || action >= static_cast<int>(bindingActions().size())) return;
    capturing_ = action;
    capturePad_ = true;
    captureFrame_ = engine().time().frameCount;
    captureLeft_ = kCaptureSeconds;
    engine().ui().focus().setSuspended(true);
    setStatus(std::string("Press the new gamepad button for ") + bindingActions()[action].label +
              " (Escape cancels).");
    refresh();
}

void SettingsScreen::update() {
    if (capturing_ < 0) return;
    sky::Input& in = engine().input();
    // The press that chose the slot is not its new key.
    if (engine().time().frameCount == captureFrame_) return;
    captureLeft_ -= engine().time().unscaledDeltaTime;
    std::string key(in.keyPressed());
    if (key == "Escape" || captureLeft_ <= 0) {
        capturing_ = -1;
        engine().ui().focus().setSuspended(false);
        setStatus("Nothing changed.");
        refresh();
        return;
    }
    std::string name = capturePad_ ? std::string(in.gamepadButtonPressed()) : key;
    if (!name.empty()) finishCapture(name);
}

void SettingsScreen::finishCapture(const std::string& name) {
    const auto& actions = bindingActions();
    size_t action = static_cast<size_t>(capturing_);
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    ActionBindings b(engine().settings().value("/input/bindings"));
    ActionBindings::Swap moved;
    bool changed = capturePad_ ? b.setPadButton(action, name, moved) : b.setKey(action, name, moved);
    if (!changed) {
        setStatus(std::string(actions[action].label) + " already uses " + name + ".");
    } else if (moved.action >= 0) {
        // The conflict, and how it was settled: the two actions swapped.
        setStatus(name + " was " + actions[static_cast<size_t>(moved.action)].label + "'s; " +
                  actions[static_cast<size_t>(moved.action)].label + " now uses " +
                  shown(moved.now, actions[static_cast<size_t>(moved.action)].stick) + ".");
    } else {
        setStatus(std::string(actions[action].label) + " now uses " + name + ".");
    }
    if (changed) applyBindings(b);
    refresh();
}

void SettingsScreen::applyBindings(const ActionBindings& b) {
    engine().settings().set("/input/bindings", b.data());
    engine().input().reloadBindings();
    engine().log().info("settings: bindings changed");
    save();
}

void SettingsScreen::ResetBindings() {
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    applyBindings(ActionBindings(sky::Settings::defaults()["input"]["bindings"]));
    setStatus("Every key and button is back to its default.");
    refresh();
}

void SettingsScreen::ReopenConsent() {
    // The ad service's privacy options: the form shows even with an answer stored, and
    // the new answer counts.
    MobAdsNetwork* ads = MobAdsNetwork::instance;
    if (!ads) {
        engine().log().warning("settings: no ad service, so no consent form to show");
        return;
    }
    ads->ShowPrivacyOptionsForm([this, life = lifeToken()](std::optional<std::string> error) {
        if (error && life->alive)
            engine().log().warning("settings: the consent form cannot be shown: " + *error);
    });
}

void SettingsScreen::PrivacyPolicy() {
    engine().device().openUrl(engine().settings().get<std::string>("/links/privacyPolicy"));
}

void SettingsScreen::Close() {
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    engine().destroy(sceneObject());
}

SKY_CLASS(SettingsScreen, r) {
    r.op("ShowPage", &SettingsScreen::ShowPage);
    r.op("Less", &SettingsScreen::Less);
    r.op("More", &SettingsScreen::More);
    r.op("Toggle", &SettingsScreen::Toggle);
    r.op("RebindKey", &SettingsScreen::RebindKey);
    r.op("RebindPad", &SettingsScreen::RebindPad);
    r.op("ResetBindings", &SettingsScreen::ResetBindings);
    r.op("ReopenConsent", &SettingsScreen::ReopenConsent);
    r.op("PrivacyPolicy", &SettingsScreen::PrivacyPolicy);
    r.op("Close", &SettingsScreen::Close);
}

} // namespace skylift
