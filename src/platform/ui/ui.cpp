// SPDX-License-Identifier: MIT
#include "platform/ui/ui.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine_options.h"
#include "platform/core/settings.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/time/time.h"
#include "platform/ui/font.h"
#include "platform/ui/hud_canvas.h"
#include "platform/ui/ui_element.h"
#include "platform/ui/ui_focus.h"
#include "platform/window/window.h"

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace sky {

namespace {
// Gathers what scene elements and immediate overlay calls draw into one back-to-front quad list,
// and hands pointer presses to elements. beginFrame runs first: it sends the pointers to the
// elements recorded in interactive_ by the layout before. Overlay calls then wait in overlay_
// until build walks the canvases in sorting order, refills drawList_ and interactive_, and appends
// the overlay. The flag built_ tells overlay calls which of the two lists to write to. Headless,
// endFrame just sets stale_, and the layout is made when the list, a pointer or the focus needs
// it.
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
} // namespace

Ui::Ui(const EngineOptions& opts, Log& log, Settings& settings, RunControl& run, Input& input, Window& window,
       NamedStates& states, const Time& time)
    : opts_(opts), log_(log), settings_(settings), run_(run), input_(input), window_(window), time_(time),
      focus_(std::make_unique<UiFocus>(*this, input, states)), translator_(log) {
    drawList_.reserve(1024);
    overlay_.reserve(256);
    // Must come before any font is made: the first texture added gets the id kAtlasTexture, which
    // the overlay calls use for sprites.
    loadAtlas();
    // Installed, the catalogs sit among the assets; in the build tree the build made them.
    std::string catalogs = opts_.assetsDir + "/locale";
    std::error_code ec;
    // With an error code the check does not throw; a folder that cannot be examined counts as
    // absent and the build tree's catalogs are taken.
    if (!std::filesystem::is_directory(catalogs, ec)) catalogs = SKYLIFT_BUILD_LOCALE;
    translator_.setCatalogDir(catalogs);
}

// Defined here because the unique_ptr members need the full types of UiFocus and Font, which the
// header only declares.
Ui::~Ui() = default;

// The pointer leads into textures_, so it holds only until the next addTexture, which may move the
// vector's storage.
const UiTexture* Ui::texture(int id) const {
    for (auto& t : textures_)
        if (t.id == id) return &t;
    return nullptr;
}

void Ui::textureUploaded(int id) {
    UiTexture* t = mutableTexture(id);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity. The
    // size and id of the texture stay.
    if (t && !t->keepPixels) std::vector<uint8_t>().swap(t->rgba);
}

UiTexture* Ui::mutableTexture(int id) {
    for (auto& t : textures_)
        if (t.id == id) return &t;
    return nullptr;
}

// Both lists are walked because overlay quads may still be waiting in overlay_. If a texture grows
// from 256 to 512 rows, f is 0.5: v 0.5 becomes 0.25, and both name row 128.
void Ui::rescaleV(int id, float f) {
    for (auto* list : {&drawList_, &overlay_})
        for (UiQuad& q : *list)
            if (q.texture == id) {
                q.uv0.y *= f;
                q.uv1.y *= f;
            }
}

// Ids count up from the last texture's, so they stay unique as long as textures are only appended.
// The reference returned is good until the next call, which may move the vector.
UiTexture& Ui::addTexture(int width, int height, bool alphaOnly) {
    UiTexture t;
    t.id = textures_.empty() ? kAtlasTexture : textures_.back().id + 1;
    t.width = width;
    t.height = height;
    t.alphaOnly = alphaOnly;
    // Needs alphaOnly set first, since bytesPerPixel() is asked here. The cast makes the product
    // size_t, not int.
    t.rgba.assign(static_cast<size_t>(width) * height * static_cast<size_t>(t.bytesPerPixel()), 0);
    t.revision = 1;
    textures_.push_back(std::move(t));
    return textures_.back();
}

// The atlas is texture 1. Without its files the toolkit still works: a small built-in
// texture holds the white pixel and the placeholder, so a broken install shows boxes.
void Ui::loadAtlas() {
    std::string dir = opts_.assetsDir + "/ui/";
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels whatever the file holds, so the copy below can count on w * h *
    // 4 bytes.
    unsigned char* pixels = stbi_load((dir + "atlas.png").c_str(), &w, &h, &n, 4);
    nlohmann::json meta;
    if (pixels) {
        std::ifstream in(dir + "atlas.json");
        try {
            // An atlas.json that is absent or empty also throws here, and is then handled like a
            // malformed one.
            meta = nlohmann::json::parse(in);
        } catch (const std::exception& e) {
            log_.error(std::string("UI: atlas.json cannot be read: ") + e.what());
            meta = nlohmann::json();
        }
    } else {
        log_.error("UI: the sprite atlas " + dir + "atlas.png cannot be read; sprites draw as placeholders");
    }
    // Either file failing leads here: meta is null, not an object, unless the parse succeeded. The
    // pixels are freed on this path because it returns early.
    if (!pixels || !meta.is_object()) {
        if (pixels) stbi_image_free(pixels);
        UiTexture& t = addTexture(4, 4);
        for (int i = 0; i < 16; ++i) {
            bool magenta = i >= 8; // rows 2 and 3
            t.rgba[i * 4 + 0] = 255;
            t.rgba[i * 4 + 1] = magenta ? 0 : 255;
            t.rgba[i * 4 + 2] = 255;
            t.rgba[i * 4 + 3] = 255;
        }
        // Texel centres of the 4x4 texture: 0.5 / 4 = 0.125 and 1.5 / 4 = 0.375. The white sprite
        // stays within rows 0 and 1, the placeholder, from v 0.625 to 0.875, within the magenta
        // rows 2 and 3.
        white_ = {Vec2(0.125f, 0.125f), Vec2(0.375f, 0.375f), Vec2(2), Vec4(0)};
        placeholder_ = {Vec2(0.125f, 0.625f), Vec2(0.375f, 0.875f), Vec2(64), Vec4(0)};
        sprites_["white"] = white_;
        return;
    }
    UiTexture& t = addTexture(w, h);
    std::copy(pixels, pixels + static_cast<size_t>(w) * h * 4, t.rgba.begin());
    // Lets textureUploaded drop this copy once the renderer has its own.
    t.keepPixels = false;
    stbi_image_free(pixels);
    float iw = 1.f / static_cast<float>(w), ih = 1.f / static_cast<float>(h);
    if (meta.contains("sprites") && meta["sprites"].is_object()) {
        for (auto& [name, s] : meta["sprites"].items()) {
            // One try per sprite: an entry with a missing or mistyped number is logged and left
            // out, and the rest still load.
            try {
                float x = s.at("x").get<float>(), y = s.at("y").get<float>();
                float sw = s.at("w").get<float>(), sh = s.at("h").get<float>();
                UiSprite sp;
                // Half a texel in, so linear filtering never bleeds a neighbour in.
                sp.uv0 = Vec2((x + 0.5f) * iw, (y + 0.5f) * ih);
                // With x = 10 and w = 20 in an atlas 100 wide, u runs from 10.5 / 100 = 0.105 to
                // 29.5 / 100 = 0.295.
                sp.uv1 = Vec2((x + sw - 0.5f) * iw, (y + sh - 0.5f) * ih);
                sp.size = Vec2(sw, sh);
                if (s.contains("border")) {
                    auto& b = s["border"];
                    sp.border = Vec4(b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                                     b.at(3).get<float>());
                }
                sprites_[name] = sp;
            } catch (const std::exception& e) {
                log_.error("UI: atlas.json: sprite \"" + name + "\": " + e.what());
            }
        }
    }
    // Kept as a copy so that overlayRect needs no lookup by name for each rectangle.
    if (auto it = sprites_.find("white"); it != sprites_.end()) white_ = it->second;
    if (auto it = sprites_.find("missing"); it != sprites_.end())
        placeholder_ = it->second;
    else
        placeholder_ = white_;
}

bool Ui::hasSprite(std::string_view name) const {
    return sprites_.find(name) != sprites_.end();
}

const UiSprite& Ui::sprite(std::string_view name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    // Names already reported are remembered, so a missing sprite asked for every frame gives one
    // log line, not one per frame.
    if (std::find(missingLogged_.begin(), missingLogged_.end(), name) == missingLogged_.end()) {
        missingLogged_.emplace_back(name);
        log_.warning("UI: no sprite named \"" + std::string(name) + "\" in the atlas; drawing a placeholder");
    }
    return placeholder_;
}

// Each face is loaded on first use and then kept; slot 0 is regular, slot 1 bold.
Font& Ui::font(bool bold) {
    auto& f = fonts_[bold ? 1 : 0];
    if (!f) {
        f = std::make_unique<Font>(*this, log_);
        f->loadFamily(bold ? "DejaVu Sans:bold" : "DejaVu Sans", bold ? kFontBold : kFontRegular);
    }
    return *f;
}

Vec2 Ui::screenSize() const {
    // A window without a positive size falls through to the input's screen and then to the
    // reference size, so the result has no zero side to spoil a scale or a division.
    if (!opts_.headless) {
        Window& w = window_;
        if (w.width() > 0 && w.height() > 0)
            return {static_cast<float>(w.width()), static_cast<float>(w.height())};
    }
    // Headless: the input's screen (1280x720 unless a test or the driver sets another).
    Vec2 s = input_.screenSize();
    if (s.x > 0 && s.y > 0) return s;
    return {kReferenceWidth, kReferenceHeight};
}

// The smaller ratio wins, so the whole 1280x720 area fits: 1920x1080 gives 1.5, while 1280x1080
// gives 1, limited by the width.
float Ui::fitScale() const {
    Vec2 s = screenSize();
    return std::min(s.x / kReferenceWidth, s.y / kReferenceHeight);
}

// At 1920x1080 with a "/ui/scale" of 1.2 this is 1.5 * 1.2 = 1.8.
float Ui::screenScale() const {
    Vec2 s = screenSize();
    float fit = std::min(s.x / kReferenceWidth, s.y / kReferenceHeight);
    // Checked against its declared range when the settings were read.
    return fit * settingsSeen().uiScale;
}

bool Ui::largeHudText() const {
    return settingsSeen().largeHudText;
}

// Const for its callers, yet it refreshes the mutable cache and may switch the translator's
// language; comparing revisions keeps the usual call cheap.
const Ui::SettingsSeen& Ui::settingsSeen() const {
    const Settings& s = settings_;
    if (settingsSeen_.revision != s.revision()) {
        settingsSeen_.revision = s.revision();
        settingsSeen_.uiScale = s.number("ui", "scale");
        settingsSeen_.largeHudText = s.flag("accessibility", "largeHudText");
        std::string language = s.get<std::string>("/ui/language", "auto");
        // The revision moves for other settings too, so the language is compared by itself;
        // otherwise any change would set it again. The stored one starts empty, so the first
        // reading is applied even when it is "auto".
        if (language != settingsSeen_.language) {
            settingsSeen_.language = language;
            translator_.setLanguage(language);
        }
    }
    return settingsSeen_;
}

// The reference leads into overlayTexts_, and the next call may add or erase entries there: use it
// before asking for another text.
const std::string& Ui::overlayText(std::string_view text) {
    const Translator& t = translator();
    for (TranslatedText& e : overlayTexts_)
        if (e.source == text) return e.of(t, e.source);
    // A handful of labels take turns on the overlay (an ad, the consent form); a screen
    // that makes up new ones without end only ever keeps the last few.
    if (overlayTexts_.size() >= 64) overlayTexts_.erase(overlayTexts_.begin());
    // A new entry has generation 0 while the translator's starts at 1, so of() is sure to look the
    // text up.
    overlayTexts_.push_back({});
    TranslatedText& e = overlayTexts_.back();
    return e.of(t, std::string(text));
}

// Reading the settings first applies a changed language before the caller looks anything up.
const Translator& Ui::translator() const {
    settingsSeen();
    return translator_;
}

// ---- canvases and layout ----

Ui::Role Ui::roleOf(const Behaviour& b) {
    // The role is cached under the class index, so the casts below run once per class. Slots
    // skipped when the vector grows stay Unknown until their class turns up.
    const size_t i = b.classInfo().index;
    if (i < roles_.size() && roles_[i] != Role::Unknown) return roles_[i];
    const Role r = dynamic_cast<const UiElement*>(&b)   ? Role::Element
                   : dynamic_cast<const HudCanvas*>(&b) ? Role::Canvas
                                                        : Role::None;
    if (i >= roles_.size()) roles_.resize(i + 1, Role::Unknown);
    roles_[i] = r;
    return r;
}

// Starts at the object itself and climbs, so the nearest canvas wins. One about to be destroyed is
// passed over; a disabled one still counts.
HudCanvas* Ui::canvasAbove(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        for (auto& b : t->sceneObject().behaviours())
            if (isCanvas(*b) && !b->destroyPending()) return static_cast<HudCanvas*>(b.get());
    return nullptr;
}

// An unchecked cast, right only after roleOf has answered Element. It sits here because the header
// does not know that UiElement derives from Behaviour.
UiElement* Ui::elementOf(Behaviour& b) {
    return static_cast<UiElement*>(&b);
}

// Adding a canvas twice keeps one entry, so it is not drawn twice. The list holds plain pointers:
// a canvas must be removed before it is gone.
void Ui::addCanvas(HudCanvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void Ui::removeCanvas(HudCanvas& c) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &c), canvases_.end());
}

// Called in drawing order; topAt and dispatchPointers rely on that when they search from the back
// for the topmost element.
void Ui::noteInteractive(UiElement& e) {
    interactive_.emplace_back(&e);
}

namespace {
// build has already raised layoutCount, so the element is stamped with the layout in progress
// before it emits.
void emitPlaced(Ui& ui, UiElement& e, const UiXform& xf) {
    e.placed(xf, ui.layoutCount());
    e.emit(ui, xf);
}

// Goes depth first: an object's own elements are emitted before its children, and earlier siblings
// before later ones, so what comes later lies on top. An inactive object takes its whole subtree
// out.
void visit(Ui& ui, const Transform& t, const UiXform& parent, bool hitBoxesOnly) {
    for (Transform* ct : t.children()) {
        SceneObject& o = ct->sceneObject();
        if (!o.activeSelf() || o.destroyed()) continue;
        // One look at each behaviour: the elements, in order, and whether a canvas of its
        // own draws this object.
        constexpr size_t kKept = 8;
        // A fixed array spares an allocation per object. A ninth element sets `many`, and the
        // behaviours are then walked directly instead.
        UiElement* elements[kKept];
        size_t count = 0;
        bool nestedCanvas = false, many = false;
        for (auto& b : o.behaviours()) {
            if (auto* e = ui.asElement(*b)) {
                if (count < kKept)
                    elements[count++] = e;
                else
                    many = true;
            } else if (ui.isCanvas(*b) && b->isActiveAndEnabled()) {
                nestedCanvas = true;
            }
        }
        // Drawing it here as well would show it twice. A disabled nested canvas does not set the
        // flag, so its contents are drawn as part of this one.
        if (nestedCanvas) continue; // it draws as a canvas of its own
        if (hitBoxesOnly && !ui.pointerBelow(*ct)) continue;
        UiXform xf = parent.child(ct->localPosition(), ct->localRotation(), ct->localScale());
        // Taken before the modifiers run, to tell afterwards whether the kept pointers still match
        // the object. All modifiers run before the first element is emitted.
        const size_t behaviours = o.behaviours().size();
        if (many) {
            for (auto& b : o.behaviours())
                if (auto* e = ui.asElement(*b); e && (e->isActiveAndEnabled() || e->modifiesWhileDisabled()))
                    e->modify(parent, xf);
        } else {
            for (size_t i = 0; i < count; ++i)
                if (elements[i]->isActiveAndEnabled() || elements[i]->modifiesWhileDisabled())
                    elements[i]->modify(parent, xf);
        }
        // A modifier that added or took away behaviours leaves the list to be read again.
        if (many || o.behaviours().size() != behaviours) {
            for (auto& b : o.behaviours())
                if (auto* e = ui.asElement(*b);
                    e && e->isActiveAndEnabled() && (!hitBoxesOnly || e->takesPointers()))
                    emitPlaced(ui, *e, xf);
        } else {
            for (size_t i = 0; i < count; ++i)
                if (elements[i]->isActiveAndEnabled() && (!hitBoxesOnly || elements[i]->takesPointers()))
                    emitPlaced(ui, *elements[i], xf);
        }
        visit(ui, *ct, xf, hitBoxesOnly);
    }
}
} // namespace

void Ui::layout() {
    // As in a window: the frame's own layout took its overlay.
    if (stale_) build();
    // When the frame was stale, the build above has used up the waiting overlay, so this one lists
    // the canvases and the focus without it.
    build();
}

namespace {
bool markPointers(Ui& ui, const Transform& t, std::unordered_set<const Transform*>& out) {
    bool any = false;
    // Disabled elements count too; whether they are active is tested at each layout, so the set
    // need not follow that.
    for (auto& b : t.sceneObject().behaviours())
        if (UiElement* e = ui.asElement(*b); e && e->takesPointers()) any = true;
    // The recursive call stands left of the ||, so every child is visited even when one before it
    // had a pointer element. Swapped, the later siblings would be missing from the set.
    for (const Transform* c : t.children())
        any = markPointers(ui, *c, out) || any;
    if (any) out.insert(&t);
    return any;
}
} // namespace

void Ui::findPointerElements() {
    // Folds the element counter and each canvas's structure number into one key; the same key
    // means the set still holds. The order counts: from 0, structures 5 and 7 give 5 * 31 + 7 =
    // 162, but 7 and 5 give 222.
    uint64_t key = pointerElements_ * 1000003ull;
    for (const HudCanvas* c : canvases_)
        key = key * 31 + c->transform().structure();
    if (key == pointerKey_) return;
    pointerKey_ = key;
    pointerBelow_.clear();
    for (HudCanvas* c : canvases_)
        markPointers(*this, c->transform(), pointerBelow_);
}

void Ui::build(bool hitBoxesOnly) {
    // Raised before anything is placed, so elements receive this layout's number.
    ++layouts_;
    hitBoxesLeft_ = false;
    if (hitBoxesOnly) findPointerElements();
    drawing_ = !hitBoxesOnly;
    drawList_.clear();
    interactive_.clear();
    // Insertion sort: stable, allocation-free, and the list is almost always in order.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    for (size_t i = 0; i < canvases_.size(); ++i) {
        HudCanvas* c = canvases_[i];
        if (!c->isActiveAndEnabled()) continue;
        UiXform root = c->rootXform();
        // Elements on the canvas's own object use the root transform and come first; visit begins
        // at the children.
        for (auto& b : c->sceneObject().behaviours())
            if (auto* e = asElement(*b);
                e && e->isActiveAndEnabled() && (!hitBoxesOnly || e->takesPointers()))
                emitPlaced(*this, *e, root);
        visit(*this, c->transform(), root, hitBoxesOnly);
    }
    // Quads that were emitted anyway are thrown away, and whole_ = false makes drawList() build in
    // full when asked. The waiting overlay is left for that build.
    if (hitBoxesOnly) {
        drawList_.clear();
        whole_ = false;
        drawing_ = true;
        return;
    }
    whole_ = true;
    // The order sets what covers what: canvases, then the focus, then the overlay.
    focus_->draw(*this);
    drawList_.insert(drawList_.end(), overlay_.begin(), overlay_.end());
    overlay_.clear();
    // From here to the next beginFrame, overlay calls append straight to the finished list.
    built_ = true;
    stale_ = false;
}

void Ui::endFrame() {
    // Before the build, so that the notice is among the overlay quads the build takes.
    drawNotice(time_.unscaledDeltaTime);
    // Headless nothing draws the list: it is built only when something asks for it.
    if (opts_.headless) {
        stale_ = true;
        return;
    }
    build();
}

// The game stands still under a full-screen ad: its HUD is drawn as it was, beneath the
// ad's overlay, and takes no pointers (beginFrame did not dispatch them).
void Ui::suspendedFrame(float realDelta) {
    drawNotice(realDelta);
    build();
}

void Ui::notice(std::string text, float seconds) {
    notice_ = std::move(text);
    noticeLeft_ = seconds;
}

void Ui::drawNotice(float realDelta) {
    if (notice_.empty()) return;
    // Time is taken off before drawing, so a notice given zero seconds is cleared without being
    // shown.
    noticeLeft_ -= realDelta;
    if (noticeLeft_ <= 0) {
        notice_.clear();
        return;
    }
    const Vec2 screen = screenSize();
    const float s = fitScale();
    // Up in the view, below the timer and the banner, where no HUD text or button sits.
    // As wide as the words (about 11 pixels a letter at this size) and a margin.
    const float h = 40 * s,
                w = std::min(screen.x - 20 * s, (static_cast<float>(notice_.size()) * 11 + 40) * s);
    // For 20 characters at 1280x720 the width is 20 * 11 + 40 = 260, so x is 510 and y is 216.
    const UiRect r{(screen.x - w) * 0.5f, screen.y * 0.3f, w, h};
    overlayRect(r, Color(0.05f, 0.07f, 0.1f, 0.85f));
    overlayLabel(r, notice_, 20 * s, Color(1, 1, 1, 1));
}

// Held pointers are dropped without a pointerUp. The canvases are not touched here; they leave
// through removeCanvas.
void Ui::onSceneUnloaded() {
    captures_.clear();
    interactive_.clear();
}

// ---- pointers ----

void Ui::beginFrame() {
    // Blocks declared during the last frame apply to this one's presses, because dispatch runs
    // before this frame's overlay calls. A block must therefore be declared again each frame to
    // stay in force.
    blocks_.swap(nextBlocks_);
    nextBlocks_.clear();
    consumed_.clear();
    gatherPointers();
    hitBoxesLeft_ = false;
    // Pointers and focus go by the last frame's hit boxes: laid out now if that frame left
    // them. Its overlay was never asked for.
    bool left = false;
    if (stale_) {
        overlay_.clear();
        stale_ = false;
        // Without pointers or a focus scope nothing needs the hit boxes yet, so the layout is put
        // off and needHitBoxes can still make it.
        if (!pointers_.empty() || focus_->anyScope())
            build(true);
        else
            left = true;
    }
    built_ = false;
    if (!run_.suspended()) {
        dispatchPointers();
        // A banner blocks a strip; an ad or a consent form over the game covers it.
        Vec2 screen = screenSize();
        bool covered = false;
        // Each block is measured alone. At 1280x720 the limit is 460800 pixels: a 1280x100 banner
        // has 128000 and leaves the focus free, a full-screen block covers it.
        for (const UiRect& r : blocks_)
            covered = covered || r.w * r.h > 0.5f * screen.x * screen.y;
        focus_->update(interactive_, covered);
    }
    // Only now: the focus has gone through the list of buttons it was handed.
    hitBoxesLeft_ = left;
}

void Ui::needHitBoxes() {
    // Makes the postponed layout at most once a frame; calls when none is owed cost nothing.
    if (!hitBoxesLeft_) return;
    hitBoxesLeft_ = false;
    build(true);
}

// The mouse arrives as the touch Input::kMouseTouchId, so one list covers both.
void Ui::gatherPointers() {
    pointers_.clear();
    float h = screenSize().y;
    for (const Touch& t : input_.touches()) {
        // A finger at rest is no change, so it gives no pointer; the capture it holds stays.
        if (t.phase == Touch::Stationary) continue;
        // Touches count y from the bottom, the toolkit from the top: on a 720 high screen a touch
        // at y 700 becomes 20.
        UiPointer p{t.id, Vec2(t.position.x, h - t.position.y), UiPointer::Moved};
        if (t.phase == Touch::Began)
            p.phase = UiPointer::Began;
        else if (t.phase == Touch::Ended)
            p.phase = UiPointer::Ended;
        pointers_.push_back(p);
    }
}

bool Ui::blockedByOverlay(Vec2 p) const {
    for (const UiRect& r : blocks_)
        if (r.contains(p)) return true;
    return false;
}

UiElement* Ui::topAt(Vec2 pixel) const {
    if (blockedByOverlay(pixel)) return nullptr;
    // Back to front, so the first hit is the topmost. An element that has died since the layout
    // reads as null and is passed over.
    for (size_t i = interactive_.size(); i-- > 0;) {
        UiElement* e = interactive_[i].get();
        if (e && e->isActiveAndEnabled() && e->hitTest(pixel)) return e;
    }
    return nullptr;
}

void Ui::dispatchPointers() {
    // A press picks an element and captures it; later moves and the release go to that element by
    // pointer id, without a hit test, so a drag may leave its bounds.
    for (const UiPointer& p : pointers_) {
        if (p.phase == UiPointer::Began) {
            if (blockedByOverlay(p.position)) continue;
            // A press that was never released (a lost event) must not hold the old element.
            for (auto it = captures_.begin(); it != captures_.end(); ++it)
                if (it->pointer == p.id) {
                    // The capture is copied and erased before the element is told, so a
                    // releasePointers call from inside pointerUp does not find it again.
                    Ref<UiElement> el = it->element;
                    captures_.erase(it);
                    if (el) el->pointerUp(p, true);
                    break;
                }
            for (size_t i = interactive_.size(); i-- > 0;) {
                UiElement* e = interactive_[i].get();
                if (!e || !e->isActiveAndEnabled() || !e->hitTest(p.position)) continue;
                // Recorded before pointerDown, so an element that lets go of its pointers in that
                // call finds this one too.
                captures_.push_back({p.id, interactive_[i]});
                e->pointerDown(p);
                break;
            }
            continue;
        }
        for (size_t i = 0; i < captures_.size(); ++i) {
            if (captures_[i].pointer != p.id) continue;
            UiElement* e = captures_[i].element.get();
            if (p.phase == UiPointer::Ended) {
                Ref<UiElement> keep = captures_[i].element;
                captures_.erase(captures_.begin() + static_cast<long>(i));
                if (e) e->pointerUp(p, false);
            } else if (e) {
                e->pointerMove(p);
            }
            break;
        }
    }
    // Elements that died keep no pointer.
    captures_.erase(
        std::remove_if(captures_.begin(), captures_.end(), [](const Capture& c) { return !c.element; }),
        captures_.end());
}

void Ui::releasePointers(UiElement& e) {
    // The index stays put after an erase because the next capture has moved into its place. There
    // is no real position to report, so the pointer carries (0, 0).
    for (size_t i = 0; i < captures_.size();) {
        if (captures_[i].element.get() == &e) {
            UiPointer p{captures_[i].pointer, Vec2(0), UiPointer::Ended};
            captures_.erase(captures_.begin() + static_cast<long>(i));
            e.pointerUp(p, true);
        } else {
            ++i;
        }
    }
}

// ---- overlay ----

void Ui::pushQuad(UiRect r, int tex, Vec2 uv0, Vec2 uv1, Color c) {
    UiQuad q;
    q.texture = tex;
    q.p0 = Vec2(r.x, r.y);
    q.p1 = Vec2(r.x + r.w, r.y + r.h);
    q.uv0 = uv0;
    q.uv1 = uv1;
    q.color = c;
    overlayTarget().push_back(q);
}

void Ui::overlayRect(UiRect r, Color c) {
    pushQuad(r, kAtlasTexture, white_.uv0, white_.uv1, c);
}

void Ui::overlayTexture(UiRect r, std::string_view spriteName, Color c) {
    const UiSprite& s = sprite(spriteName);
    // The whole sprite is stretched over the rectangle; its 9-slice border is not used here,
    // unlike in overlayButton.
    pushQuad(r, kAtlasTexture, s.uv0, s.uv1, c);
}

void Ui::overlayTexture(UiRect r, int textureId, Color c, Vec2 uv0, Vec2 uv1) {
    pushQuad(r, textureId, uv0, uv1, c);
}

void Ui::overlayLabel(UiRect r, std::string_view text, float size, Color c, bool bold) {
    UiXform xf;
    xf.origin = Vec2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    TextStyle st;
    st.size = size;
    st.color = c;
    st.maxWidth = r.w;
    const std::string& shown = overlayText(text);
    // The font emits through quads(); an overlay label must land in the overlay.
    if (built_) {
        font(bold).draw(*this, xf, shown, st);
        return;
    }
    // Before the build, the text's quads are moved from the end of drawList_ to overlay_, as the
    // build would clear them. If the list held 10 quads and the text added 5, those 5 move and 10
    // remain.
    size_t before = drawList_.size();
    font(bold).draw(*this, xf, shown, st);
    overlay_.insert(overlay_.end(), drawList_.begin() + static_cast<long>(before), drawList_.end());
    drawList_.resize(before);
}

void Ui::overlayBlock(UiRect r) {
    nextBlocks_.push_back(r);
}

bool Ui::overlayButton(UiRect r, std::string_view label, Color face, Color text) {
    bool hit = false;
    for (const UiPointer& p : pointers_) {
        if (p.phase != UiPointer::Began || !r.contains(p.position)) continue;
        // The first button called with a press inside it takes the press; a later one overlapping
        // it finds the id in consumed_ and reports no hit.
        if (std::find(consumed_.begin(), consumed_.end(), p.id) != consumed_.end()) continue;
        consumed_.push_back(p.id);
        hit = true;
        break;
    }
    // Declared whether hit or not, so that presses here pass the canvases by in the next frame's
    // dispatch.
    nextBlocks_.push_back(r);
    // Asking hasSprite first means an atlas without "button" gives a plain white face, with no
    // warning and no placeholder.
    const UiSprite& s = hasSprite("button") ? sprite("button") : white_;
    Color c = hit ? Color(face.r * 0.8f, face.g * 0.8f, face.b * 0.8f, face.a) : face;
    UiXform xf; // local units are pixels, from the rectangle's bottom-left corner
    xf.origin = Vec2(r.x, r.y + r.h);
    size_t before = drawList_.size();
    // The last argument is the height over 80, at most 1: a button 40 pixels high gives 0.5, one
    // of 120 gives 1.
    emitSliced(*this, xf, s, Vec2(0, 0), Vec2(r.w, r.h), c, std::min(1.f, r.h / 80.f));
    if (!built_) {
        overlay_.insert(overlay_.end(), drawList_.begin() + static_cast<long>(before), drawList_.end());
        drawList_.resize(before);
    }
    // Comes after the face so the text lies on top. A 60 pixel button gets text of 27 pixels; the
    // size stops at 40.
    overlayLabel(r, label, std::min(r.h * 0.45f, 40.f), text, true);
    return hit;
}

// Repeating a call changes nothing. The list holds plain pointers, so an icon must be taken off
// before it is destroyed.
void Ui::trackMapIcon(MapIcon* icon, bool on) {
    auto it = std::find(mapIcons_.begin(), mapIcons_.end(), icon);
    if (on && it == mapIcons_.end()) mapIcons_.push_back(icon);
    if (!on && it != mapIcons_.end()) mapIcons_.erase(it);
}

} // namespace sky
