// SPDX-License-Identifier: MIT
#pragma once
// The 2D toolkit: HUD units, sprites, text, buttons and the immediate-mode overlay.
//
// Elements (Sprite, TextMesh, Button, ...) live on scene objects under a HudCanvas. Each
// frame the toolkit walks every active canvas in hierarchy order, lays its elements out
// from their local transforms and rebuilds the draw list; the overlay drawn by GUI passes
// goes on top. Pointer presses (mouse and every finger) go to the topmost element under
// them, which keeps that pointer until it is released.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/translator.h"

namespace sky {

struct EngineOptions;
class Input;
class Log;
class NamedStates;
class RunControl;
class Settings;
struct Time;
class Window;
class HudCanvas;
class UiElement;
class UiFocus;
class Font;

// A named region of the sprite atlas.
struct UiSprite {
    Vec2 uv0{0}, uv1{0}; // top-left and bottom-right texture coordinates
    Vec2 size{0};        // pixels in the atlas
    Vec4 border{0};      // 9-slice border in pixels: left, top, right, bottom
};

// A rectangle in window pixels, origin top-left.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

// One pointer's state change this frame: the mouse (id -1) or a finger.
struct UiPointer {
    int id = -1;
    Vec2 position{0}; // window pixels, origin top-left
    enum Phase { Began, Moved, Ended } phase = Began;
};

class MapIcon;

class Ui : public EngineModule {
  public:
    static constexpr int kAtlasTexture = 1;
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

    Ui(const EngineOptions& opts, Log& log, Settings& settings, RunControl& run, Input& input, Window& window,
       NamedStates& states, const Time& time);
    ~Ui() override;

    // ---- what the renderer draws ----
    // The quads of this frame, back to front, overlay last; rebuilt in endFrame. Headless,
    // where nothing is drawn, the frame leaves the list to be built when it is asked for:
    // here, or when a pointer or a focus scope needs the last frame's hit boxes.
    const std::vector<UiQuad>& drawList() {
        if (stale_ || !whole_) build();
        return drawList_;
    }
    const UiTexture* texture(int id) const;
    // The renderer holds texture `id` as it stands: one that need not keep its pixels drops them.
    void textureUploaded(int id);
    int textureCount() const { return static_cast<int>(textures_.size()); }

    // ---- window ----
    // The drawable size in pixels: the window's; headless, the input's screen size
    // (1280x720 unless set).
    Vec2 screenSize() const;
    // Pixels per reference pixel: the window fitted to 1280x720, times "/ui/scale".
    float screenScale() const;
    // Whether the player asked for larger HUD text.
    bool largeHudText() const;
    // The window fitted to 1280x720 alone.
    float fitScale() const;
    // The map markers that are active now; they add themselves, so a minimap never
    // walks the scene.
    const std::vector<MapIcon*>& mapIcons() const { return mapIcons_; }
    void trackMapIcon(MapIcon* icon, bool on);

    // ---- sprites and fonts ----
    // The sprite of that name; a missing name is logged once and answers a visible
    // placeholder (magenta), so a bad scene value shows instead of vanishing.
    const UiSprite& sprite(std::string_view name);
    bool hasSprite(std::string_view name) const;
    // Regular or bold DejaVu Sans.
    Font& font(bool bold);
    // The texts in the player's language ("/ui/language"), looked up as they are shown.
    const Translator& translator() const;
    // Registers a texture made at run time (fonts); the toolkit owns it.
    UiTexture& addTexture(int width, int height, bool alphaOnly = false);
    UiTexture* mutableTexture(int id);
    // A texture grew taller: quads already emitted this frame keep pointing at the same
    // texels once their v coordinates are scaled by `factor`.
    void rescaleV(int textureId, float factor);

    // ---- immediate-mode overlay, for GUI passes (drawn on top of every canvas) ----
    void overlayRect(UiRect r, Color c);
    void overlayTexture(UiRect r, std::string_view spriteName, Color c = {});
    void overlayTexture(UiRect r, int textureId, Color c = {}, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
    // Text of `size` pixels, centred in the rectangle.
    void overlayLabel(UiRect r, std::string_view text, float size, Color c = {}, bool bold = false);
    // A button drawn on top of everything; true when a press began inside it this frame.
    // The press is consumed: no canvas element and no other overlay button sees it.
    bool overlayButton(UiRect r, std::string_view label, Color face = Color(0.16f, 0.45f, 0.85f, 1),
                       Color text = {});
    // A line for the player at the foot of the screen, over everything, for `seconds` of
    // real time ("Screenshot saved to ..."); a new one replaces it.
    void notice(std::string text, float seconds = 3);
    // The notice showing now, or empty.
    const std::string& currentNotice() const { return notice_; }
    // An opaque region of the overlay: presses inside it never reach the canvases (an ad
    // or a consent form covering the game).
    void overlayBlock(UiRect r);

    // ---- used by the elements ----
    void addCanvas(HudCanvas& c);
    void removeCanvas(HudCanvas& c);
    // Lets go of every pointer the element holds (it was disabled or destroyed).
    void releasePointers(UiElement& e);
    // The pointer changes of this frame, after overlay buttons took theirs.
    const std::vector<UiPointer>& pointers() const { return pointers_; }
    // The element a press at `pixel` would reach (the topmost under it at the last
    // layout), or null where nothing takes it or an ad's overlay covers it.
    UiElement* topAt(Vec2 pixel) const;
    std::vector<UiQuad>& quads() { return drawList_; }
    void noteInteractive(UiElement& e);
    // False while a layout makes only hit boxes: an element notes itself and leaves its
    // quads out.
    bool drawing() const { return drawing_; }
    // An element that takes pointers came in: the objects that lead to one are found again.
    void notePointerElement() { ++pointerElements_; }
    // Whether an element that takes pointers lies on this object or below it (as found at
    // the last hit-box layout).
    bool pointerBelow(const Transform& t) const { return pointerBelow_.count(&t) != 0; }
    // The behaviour as an element, or null. Asked of each behaviour on the HUD every
    // frame, so it is answered by its class (which a behaviour keeps for its whole life):
    // one dynamic_cast per class, not one per behaviour per frame.
    UiElement* asElement(Behaviour& b) { return roleOf(b) == Role::Element ? elementOf(b) : nullptr; }
    bool isCanvas(Behaviour& b) { return roleOf(b) == Role::Canvas; }
    // The canvas an object is drawn under, as getBehaviourInParent<HudCanvas>() finds it,
    // told by class (an anchor asks every layout).
    HudCanvas* canvasAbove(const SceneObject& o);

    void beginFrame() override;
    void endFrame() override;
    void suspendedFrame(float realDelta) override;
    void onSceneUnloaded() override;

    // Rebuilds the draw list at once (tests, and the driver after a change).
    void layout();
    // Headless, the hit boxes of the frame before, laid out now if nothing needed them at
    // the frame's start: a key that presses a button asks first whether a finger could.
    void needHitBoxes();
    // How many layouts have been made: an element drawn by the last one was placed in it.
    uint64_t layoutCount() const { return layouts_; }

    // Focus navigation by keys and gamepad (see UiFocus).
    UiFocus& focus() { return *focus_; }

  private:
    void drawNotice(float realDelta);
    std::string notice_;
    float noticeLeft_ = 0;
    // The settings the layout reads for every anchor and canvas, read again only after
    // a setting changed.
    struct SettingsSeen {
        uint64_t revision = 0;
        float uiScale = 1;
        bool largeHudText = false;
        std::string language;
    };
    const SettingsSeen& settingsSeen() const;
    mutable SettingsSeen settingsSeen_;
    enum class Role : uint8_t { Unknown, None, Element, Canvas };
    Role roleOf(const Behaviour& b);
    static UiElement* elementOf(Behaviour& b);
    std::vector<Role> roles_; // by ClassInfo::index
    std::vector<MapIcon*> mapIcons_;
    void loadAtlas();
    // The layout of the frame as it stands, with the overlay drawn since the last one; or
    // only what pointers and the focus go by (the hit boxes), which leaves the list empty.
    void build(bool hitBoxesOnly = false);
    void gatherPointers();
    void dispatchPointers();
    bool blockedByOverlay(Vec2 p) const;
    void pushQuad(UiRect r, int tex, Vec2 uv0, Vec2 uv1, Color c);
    std::vector<UiQuad>& overlayTarget() { return built_ ? drawList_ : overlay_; }

    const EngineOptions& opts_;
    Log& log_;
    Settings& settings_;
    RunControl& run_;
    Input& input_;
    Window& window_;
    const Time& time_; // the notice counts real time
    std::vector<UiTexture> textures_;
    std::unordered_map<std::string, UiSprite, StringHash, std::equal_to<>> sprites_;
    std::vector<std::string> missingLogged_;
    UiSprite white_, placeholder_;
    std::unique_ptr<Font> fonts_[2];
    std::vector<HudCanvas*> canvases_;
    std::vector<UiQuad> drawList_, overlay_;
    bool built_ = false;        // this frame's list is built; later overlay calls append to it
    bool stale_ = false;        // headless: the last frame was not laid out (its overlay waits)
    bool whole_ = true;         // the list holds a whole layout, not only hit boxes
    bool hitBoxesLeft_ = false; // headless: this frame has not laid out its hit boxes yet
    bool drawing_ = true;
    // The objects a hit-box layout goes down to, found again when an element that takes
    // pointers comes in or a canvas's hierarchy changes.
    std::unordered_set<const Transform*> pointerBelow_;
    uint64_t pointerElements_ = 0, pointerKey_ = ~0ull;
    void findPointerElements();
    std::vector<UiPointer> pointers_;
    std::vector<Ref<UiElement>> interactive_; // last layout, back to front
    struct Capture {
        int pointer;
        Ref<UiElement> element;
    };
    std::vector<Capture> captures_;
    std::vector<UiRect> blocks_, nextBlocks_;
    std::vector<int> consumed_; // pointers an overlay button took this frame
    std::unique_ptr<UiFocus> focus_;
    mutable Translator translator_;
    uint64_t layouts_ = 0;
    // The overlay's labels in the player's language, kept while they are drawn.
    std::vector<TranslatedText> overlayTexts_;
    const std::string& overlayText(std::string_view text);
};

} // namespace sky
