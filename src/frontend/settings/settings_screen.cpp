// SPDX-License-Identifier: MIT
#include "frontend/settings/settings_screen.h"

#include "frontend/settings/settings_rows.h"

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
#include "platform/ui/hud_canvas.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"
#include "platform/window/window.h"

namespace skylift {

using nlohmann::json;

namespace {

// The index here is the page number that ShowPage takes, and also the number in "Tabs/Tab0"
// onwards, so pages and tabs must keep the same order.
constexpr const char* kPages[] = {"Pages/General", "Pages/Controls", "Pages/Keys", "Pages/Access",
                                  "Pages/Privacy"};
// Bounds both ShowPage's argument and its loop over kPages, so it has to change together with that
// list.
constexpr int kPageCount = 5;
// The two pages of keys; each action sits on one of them.
constexpr const char* kKeyPages[] = {"Pages/Controls", "Pages/Keys"};
constexpr float kVolumeStep = 0.1f;
// Ascending, because step() moves to a neighbour by index; step() also has the count of four
// written into its loop and clamp.
constexpr float kScales[] = {0.75f, 1.f, 1.25f, 1.5f};

using Choice = SettingsRow;

// Searches by number instead of indexing, as the numbers have a gap: there is no row 9, and row 10
// stands at index 9. Null means no such row.
const Choice* rowOf(int row) {
    for (const Choice& c : kSettingsRows)
        if (c.row == row) return &c;
    return nullptr;
}

// Rounds to the nearest whole percent, so a value a hair under 0.3 still reads "30%".
std::string percent(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

// The names of keys that read as words, as SDL gives them: marked for the translators,
// so that a label showing one shows it in the player's language.
[[maybe_unused]] constexpr const char* kKeyWords[] = {
    sky::N_("Return"),     sky::N_("Escape"),     sky::N_("Space"),       sky::N_("Tab"),
    sky::N_("Backspace"),  sky::N_("Left Shift"), sky::N_("Right Shift"), sky::N_("Left Ctrl"),
    sky::N_("Right Ctrl"), sky::N_("Left Alt"),   sky::N_("Right Alt"),   sky::N_("Keypad Enter"),
    sky::N_("Up"),         sky::N_("Down"),       sky::N_("Left"),        sky::N_("Right"),
    sky::N_("Delete"),     sky::N_("Insert"),     sky::N_("Home"),        sky::N_("End"),
    sky::N_("PageUp"),     sky::N_("PageDown")};

// Starts at index `from`, which lets a caller leave out the main key: three names with from = 1
// and " / " give the second and third with one separator between them.
std::string joined(const sky::Translator& tr, const std::vector<std::string>& names, size_t from,
                   const char* between) {
    std::string out;
    for (size_t i = from; i < names.size(); ++i)
        out += (out.empty() ? "" : between) + tr.translate(std::string_view(shownControl(names[i])));
    return out;
}

// A row's value as the game uses it: a setting the file does not hold yet (one newer
// than the file, not written until chosen) is its default, not "off".
json shownValue(const sky::Settings& s, const std::string& pointer) {
    json v = s.value(pointer);
    if (v.is_null())
        if (const sky::SettingDeclaration* d = sky::findSetting(pointer)) v = d->fallback;
    // Still null when the setting has no declaration either; refresh() then shows a flag row as
    // "Off" and Toggle turns it on.
    return v;
}

// Each language by its own name, so a player lost in a language they cannot read still
// finds theirs.
std::string languageName(const std::string& code) {
    if (code == "en") return sky::N_("English");
    if (code == "de") return sky::N_("Deutsch");
    if (code == "es") return sky::N_("Español");
    // Reached by "auto" and by any code not listed above.
    return sky::N_("System");
}

} // namespace

// Null when the path does not exist or has no text on it, so callers test the result and can try
// paths that a row may not have.
sky::TextMesh* SettingsScreen::label(const std::string& path) const {
    sky::Transform* t = transform().find(path);
    return t ? t->sceneObject().getBehaviour<sky::TextMesh>() : nullptr;
}

void SettingsScreen::start() {
    // Remembers where each child was made to sit, before anything moves. The Blocker is left out,
    // so fitting the screen neither shrinks nor shifts it.
    for (sky::Transform* c : transform().children())
        if (c->sceneObject().name() != "Blocker") laidOut_.push_back({c, c->localPosition()});
    fitBelowBanner();
    ShowPage(0);
}

// The banner across the top grows with the UI scale, which this screen does not follow:
// the screen keeps below it, smaller when it must, on every window shape.
void SettingsScreen::fitBelowBanner() {
    auto* canvas = sceneObject().getBehaviour<sky::HudCanvas>();
    if (!canvas) return;
    const sky::Vec2 half = canvas->halfExtents();
    // The banner's height in screen pixels, turned into the canvas's own units, in which y grows
    // upwards from the centre.
    const float bannerBottom = canvas->toHud(sky::Vec2(0, kBannerPixels * engine().ui().screenScale())).y;
    const float top = std::min(half.y, bannerBottom) - kMargin, bottom = -half.y + kMargin;
    // Never above 1, so the content shrinks but is not enlarged. For example, content from -4 to 4
    // in a room from -4 to 2 gets scale 6 / 8 = 0.75 and shift -1, and so ends up exactly between
    // -4 and 2.
    const float scale = std::min(1.f, (top - bottom) / (kContentTop - kContentBottom));
    // Centred in the room there is, unless it fits where it was made to sit.
    float shift = 0;
    if (scale < 1 || kContentTop > top || kContentBottom < bottom)
        shift = (top + bottom) * 0.5f - (kContentTop + kContentBottom) * 0.5f * scale;
    // update() comes here each frame; the transforms are touched only when the fit has changed.
    if (scale == fitScale_ && shift == fitShift_) return;
    fitScale_ = scale;
    fitShift_ = shift;
    for (auto& [t, at] : laidOut_) {
        // Worked out from the remembered position, not the current one, so repeated fits do not
        // add up.
        t->setLocalPosition(sky::Vec3(at.x * scale, at.y * scale + shift, at.z));
        t->setLocalScale(sky::Vec3(scale, scale, 1));
    }
}

void SettingsScreen::onDestroy() {
    // A screen closed while it waited for a key must give the focus keys back.
    engine().ui().focus().setSuspended(false);
}

// Finds which of the two key pages carries the action's row, giving a path such as
// "Pages/Keys/Action9", or "" when neither does.
std::string SettingsScreen::actionPath(size_t action) const {
    for (const char* page : kKeyPages) {
        std::string path = std::string(page) + "/Action" + std::to_string(action);
        if (transform().find(path)) return path;
    }
    return {};
}

void SettingsScreen::ShowPage(int page) {
    if (page < 0 || page >= kPageCount) return;
    page_ = page;
    // Changing page drops a capture in progress; otherwise update() would go on waiting and bind
    // the next key to an action no longer in view.
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    for (int i = 0; i < kPageCount; ++i) {
        if (sky::Transform* p = transform().find(kPages[i])) p->sceneObject().setActive(i == page);
        // The open page's tab is lit.
        if (sky::Transform* t = transform().find("Tabs/Tab" + std::to_string(i)))
            if (auto* sp = t->sceneObject().getBehaviour<sky::Sprite>())
                sp->color = i == page ? sky::Color(0.23f, 0.55f, 0.9f, 1) : sky::Color(0.3f, 0.36f, 0.48f, 1);
    }
    refresh();
}

// Rewrites the labels from the stored settings and the capture state, so whatever changes either
// of them calls this afterwards.
void SettingsScreen::refresh() {
    sky::Settings& s = engine().settings();
    for (const Choice& c : kSettingsRows) {
        std::string base = std::string("Pages/") + c.page + "/Row" + std::to_string(c.row);
        std::string text;
        json v = shownValue(s, c.pointer);
        switch (c.row) {
        case 0:
        case 1:
        case 2:
        case 5:
            // Volumes and the UI scale are both fractions of 1: a scale of 1.25 reads "125%".
            text = percent(s.get<float>(c.pointer));
            break;
        case 6:
            text = v == "on" ? sky::N_("On") : v == "off" ? sky::N_("Off") : sky::N_("Automatic");
            break;
        case 7:
            text = languageName(v.is_string() ? v.get<std::string>() : "auto");
            break;
        case 12:
        case 13:
            text = v == "hold" ? sky::N_("Hold") : sky::N_("Toggle");
            break;
        default:
            text = v == true ? sky::N_("On") : sky::N_("Off");
            break;
        }
        // A row's value is written to whichever of these two labels it has.
        if (sky::TextMesh* t = label(base + "/Value")) t->setText(text);
        if (sky::TextMesh* t = label(base + "/Toggle/Label")) t->setText(text);
    }
    // A copy made for reading; nothing is stored back from here.
    ActionBindings b(s.value("/input/bindings"));
    const sky::Translator& tr = engine().ui().translator();
    const auto& actions = bindingActions();
    for (size_t i = 0; i < actions.size(); ++i) {
        const std::string base = actionPath(i);
        if (base.empty()) continue;
        // True for the action whose new key or button is being waited for; its slot shows "..."
        // below.
        const bool mine = capturing_ == static_cast<int>(i);
        const auto keys = b.keys(i), pads = b.padButtons(i), mouse = b.mouse(i);
        std::string key = keys.empty() ? "-" : shownControl(keys[0]);
        // The second button stands for all the alternates, not just the next one.
        std::string key2 = keys.size() < 2 ? "-" : joined(tr, keys, 1, " / ");
        std::string pad =
            pads.empty() ? (actions[i].stick ? actions[i].stick : "-") : joined(tr, pads, 0, " / ");
        if (mine && !capturePad_ && captureSlot_ == 0) key = "...";
        if (mine && !capturePad_ && captureSlot_ == 1) key2 = "...";
        if (mine && capturePad_) pad = "...";
        // A long name ("Keypad Enter", "right trigger") in smaller letters, inside its button.
        auto put = [&](const char* slot, const std::string& text) {
            if (sky::TextMesh* t = label(base + slot)) {
                t->setText(text);
                // The size counts bytes: a text of 10 keeps the larger letters, 11 gets the
                // smaller, and an accented letter in UTF-8 counts as two.
                t->fontSize = text.size() > 10 ? 0.14f : 0.17f;
            }
        };
        put("/Key/Label", key);
        put("/Key2/Label", key2);
        put("/Pad/Label", pad);
        if (sky::TextMesh* t = label(base + "/Mouse"))
            t->setText(mouse.empty() ? "" : tr.fill("or {}", {joined(tr, mouse, 0, ", ")}));
    }
}

// A failed save does not undo the change: it stays set for as long as the game runs.
void SettingsScreen::save() {
    if (!engine().settings().save()) setStatus("Could not save the settings file; see the log.");
}

void SettingsScreen::setStatus(const std::string& text) {
    // Written to both key pages, as a capture can be started from either.
    for (const char* page : kKeyPages)
        if (sky::TextMesh* t = label(std::string(page) + "/Status")) t->setText(text);
}

void SettingsScreen::Less(int row) {
    step(row, -1);
}
void SettingsScreen::More(int row) {
    step(row, 1);
}

// Handles the three volumes and the UI scale; any other row number changes nothing and merely
// refreshes.
void SettingsScreen::step(int row, int dir) {
    sky::Settings& s = engine().settings();
    sky::Audio& audio = engine().audio();
    if (row >= 0 && row <= 2) {
        // Points at the live volume, so the step changes it directly. From 0.72, More gives
        // round(7.2 + 1) = 8, so 0.8, and Less gives round(7.2 - 1) = 6, so 0.6.
        float* vol = row == 0 ? &audio.masterVolume : row == 1 ? &audio.musicVolume : &audio.effectsVolume;
        // Whole tenths, so that steps up and down meet the same values.
        float v = std::round(*vol / kVolumeStep + static_cast<float>(dir)) * kVolumeStep;
        // The three volume settings must be declared, since their declared range is what limits
        // the step.
        const sky::SettingDeclaration* d = sky::findSetting(rowOf(row)->pointer);
        *vol = std::clamp(v, static_cast<float>(d->min), static_cast<float>(d->max));
        audio.saveVolumes();
    } else if (row == 5) {
        // Finds the listed scale nearest to the current one before stepping: 1.1 is nearest to 1,
        // so More gives 1.25.
        float cur = s.number("ui", "scale");
        int at = 1;
        for (int i = 0; i < 4; ++i)
            if (std::fabs(kScales[i] - cur) < std::fabs(kScales[at] - cur)) at = i;
        // Stops at either end instead of wrapping round.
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
    json v = shownValue(s, c->pointer);
    // Anything but true, null included, turns into true.
    json next = !(v == true);
    // A choice of words steps through them in their declared order.
    if (const sky::SettingDeclaration* d = sky::findSetting(c->pointer); d && !d->words.empty()) {
        size_t at = 0;
        while (at < d->words.size() && v != d->words[at])
            ++at;
        // Wraps after the last word, so the touch controls go auto, on, off, auto. A value not
        // among the words leaves `at` at the count, which leads to the second word, as if it had
        // been the first.
        next = d->words[(at + 1) % d->words.size()];
    }
    s.set(c->pointer, next);
    // Full screen and vsync take effect at once through the window, which is left alone in a
    // headless run. Both rows must stay flags, as get<bool>() throws on a word.
    if (row == 3 && !engine().headless()) engine().window().setFullscreen(next.get<bool>());
    if (row == 4 && !engine().headless()) engine().window().setVsync(next.get<bool>());
    save();
    refresh();
}

void SettingsScreen::RebindKey(int action) {
    capture(action, false, 0);
}
void SettingsScreen::RebindKey2(int action) {
    capture(action, false, 1);
}
void SettingsScreen::RebindPad(int action) {
    capture(action, true, 0);
}

// Starts waiting for a press; update() does the rest. Starting again while one is under way simply
// moves the wait to the new slot. Slot 0 is the main key and slot 1 the second; a gamepad capture
// passes 0.
void SettingsScreen::capture(int action, bool pad, size_t slot) {
    if (action < 0 || action >= static_cast<int>(bindingActions().size())) return;
    capturing_ = action;
    capturePad_ = pad;
    captureSlot_ = slot;
    captureFrame_ = engine().time().frameCount;
    captureLeft_ = kCaptureSeconds;
    // Keeps the awaited press from also working the screen's focus. Each way out of a capture has
    // to lift this again.
    engine().ui().focus().setSuspended(true);
    const char* what = pad ? "gamepad button" : slot == 0 ? "key" : "second key";
    setStatus(std::string("Press the new ") + what + " for " +
              bindingActions()[static_cast<size_t>(action)].label + " (Escape cancels).");
    refresh();
}

void SettingsScreen::update() {
    // Done each frame, capturing or not, because the window's shape and the UI scale can change
    // while the screen is open.
    fitBelowBanner();
    if (capturing_ < 0) return;
    sky::Input& in = engine().input();
    // The press that chose the slot is not its new key.
    if (engine().time().frameCount == captureFrame_) return;
    // Unscaled time, so the wait also runs out when the screen is open over a paused game.
    captureLeft_ -= engine().time().unscaledDeltaTime;
    std::string key(in.keyPressed());
    // The keyboard is read even when a gamepad button is awaited, so Escape cancels that too. It
    // also means Escape itself cannot be chosen as a key here.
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
    // Taken before capturing_ is cleared; with it cleared, the refresh at the end shows the new
    // name instead of "...".
    size_t action = static_cast<size_t>(capturing_);
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    ActionBindings b(engine().settings().value("/input/bindings"));
    ActionBindings::Swap moved;
    bool changed =
        capturePad_ ? b.setPadButton(action, name, moved) : b.setKey(action, name, moved, captureSlot_);
    const std::string shownName = shownControl(name);
    if (!changed) {
        // No change means the action had this name already, so nothing is stored or saved.
        setStatus(std::string(actions[action].label) + " already uses " + shownName + ".");
    } else if (moved.action >= 0) {
        // The conflict, and how it was settled: the two actions swapped.
        const BindingAction& other = actions[static_cast<size_t>(moved.action)];
        // What the other action is left with: the name it holds now, else the stick or trigger
        // that still works it on a gamepad, else nothing.
        const std::string now = !moved.now.empty()           ? shownControl(moved.now)
                                : other.stick && capturePad_ ? other.stick
                                                             : "nothing";
        setStatus(shownName + " was " + other.label + "'s; " + other.label + " now uses " + now + ".");
    } else {
        setStatus(std::string(actions[action].label) + " now uses " + shownName + ".");
    }
    // Comes after the status is set, so that a failed save can replace that message with its own.
    if (changed) applyBindings(b);
    refresh();
}

// The settings get the new bindings before the input is told to reload, and the file is written
// last.
void SettingsScreen::applyBindings(const ActionBindings& b) {
    engine().settings().set("/input/bindings", b.data());
    engine().input().reloadBindings();
    engine().log().info("settings: bindings changed");
    save();
}

void SettingsScreen::ResetBindings() {
    // A capture still waiting would otherwise bind the next press on top of the defaults.
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    applyBindings(ActionBindings(sky::Settings::defaults()["input"]["bindings"]));
    setStatus("Every key and button is back to its default.");
    refresh();
}

void SettingsScreen::ReopenConsent() {
    // The ad service's privacy options: the form shows even with an answer stored, and
    // the new answer counts.
    MobAdsNetwork* ads = MobAdsNetwork::instance(world());
    // Without an ad service there is no form, and the button only leaves a line in the log.
    if (!ads) {
        engine().log().warning("settings: no ad service, so no consent form to show");
        return;
    }
    // The answer may arrive after this screen is closed. The callback holds the life token by
    // value and checks it before using `this`, which may be gone by then.
    ads->ShowPrivacyOptionsForm([this, life = lifeToken()](std::optional<std::string> error) {
        if (error && life->alive)
            engine().log().warning("settings: the consent form cannot be shown: " + *error);
    });
}

void SettingsScreen::PrivacyPolicy() {
    engine().device().openUrl(engine().settings().get<std::string>("/links/privacyPolicy"));
}

void SettingsScreen::Close() {
    // Cleared before the object is destroyed, so an update() that still comes cannot take a key.
    capturing_ = -1;
    engine().ui().focus().setSuspended(false);
    engine().destroy(sceneObject());
}

// These strings are the names the methods are called by from outside the code, so renaming one
// breaks whatever still uses the old name.
SKY_CLASS(SettingsScreen, r) {
    r.op("ShowPage", &SettingsScreen::ShowPage);
    r.op("Less", &SettingsScreen::Less);
    r.op("More", &SettingsScreen::More);
    r.op("Toggle", &SettingsScreen::Toggle);
    r.op("RebindKey", &SettingsScreen::RebindKey);
    r.op("RebindKey2", &SettingsScreen::RebindKey2);
    r.op("RebindPad", &SettingsScreen::RebindPad);
    r.op("ResetBindings", &SettingsScreen::ResetBindings);
    r.op("ReopenConsent", &SettingsScreen::ReopenConsent);
    r.op("PrivacyPolicy", &SettingsScreen::PrivacyPolicy);
    r.op("Close", &SettingsScreen::Close);
}

} // namespace skylift
