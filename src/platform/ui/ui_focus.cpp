// SPDX-License-Identifier: MIT
#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/scene/named_states.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_scope.h"
#include "platform/ui/ui_element.h"

namespace sky {

namespace {
Vec2 centre(const UiRect& r) {
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

struct Direction {
    const char* binding;
    Vec2 dir; // window pixels, y down
};
constexpr Direction kDirections[] = {
    {"UiUp", {0, -1}}, {"UiDown", {0, 1}}, {"UiLeft", {-1, 0}}, {"UiRight", {1, 0}}};
} // namespace

UiFocus::UiFocus(Ui& ui, Input& input, NamedStates& states) : ui_(ui), input_(input), states_(states) {
    scopes_.reserve(16);
    candidates_.reserve(64);
    registered_ = true;
    states.add("Focus", {[this] {
                             return Json{{"focused", focusedPath()},
                                         {"scope", scope_ ? scope_->sceneObject().path() : std::string()},
                                         {"modal", scope_ && scope_->modal}};
                         },
                         [](const std::string&, const Json&) { return false; }});
}

UiFocus::~UiFocus() {
    if (registered_) states_.remove("Focus");
}

// A scope already listed keeps its place. Since update settles equal priorities by list order, a
// scope has to be removed and added again to count as the newest.
void UiFocus::addScope(FocusScope& s) {
    for (auto& r : scopes_)
        if (r.get() == &s) return;
    scopes_.emplace_back(&s);
}

void UiFocus::removeScope(FocusScope& s) {
    // Empty references are swept out along the way.
    std::erase_if(scopes_, [&](const Ref<FocusScope>& r) { return !r || r.get() == &s; });
}

// Climbs from the button's own object towards the root and stops at the first active scope. An
// inner scope thus takes its buttons away from an outer one, and a disabled scope is passed over.
FocusScope* UiFocus::scopeOf(const Button& b) const {
    for (const Transform* t = &b.transform(); t; t = t->parent()) {
        for (auto& beh : t->sceneObject().behaviours())
            if (auto* s = dynamic_cast<FocusScope*>(beh.get()); s && s->isActiveAndEnabled()) return s;
    }
    return nullptr;
}

// A button a player could press: shown on screen, at a size, enabled, interactable and
// not under another panel (a prompt over an end screen leaves the screen's buttons be).
bool UiFocus::candidate(const Button& b) const {
    return b.focusable && b.reachable();
}

// Setting `moved_` keeps update from handing the focus back to the scope's first button. The
// choice is lost if the next update puts another scope in charge.
void UiFocus::focus(Button& b) {
    focused_ = &b;
    moved_ = true;
}

Button* UiFocus::nearest(Vec2 dir) const {
    Button* cur = focused_.get();
    if (!cur) return nullptr;
    if (dir.y > 0 && cur->focusDown)
        if (auto* b = cur->focusDown->getBehaviour<Button>();
            b && std::find(candidates_.begin(), candidates_.end(), b) != candidates_.end())
            return b;
    Vec2 from = centre(cur->hitRect());
    // First the buttons within 45 degrees of the direction, then any on that side: a
    // button straight below is "down" even when one beside is nearer.
    for (bool cone : {true, false}) {
        Button* best = nullptr;
        float bestScore = 0;
        for (Button* b : candidates_) {
            if (b == cur) continue;
            Vec2 d = centre(b->hitRect()) - from;
            float along = d.x * dir.x + d.y * dir.y;
            if (along < 4) continue; // not in that direction
            float across = std::fabs(d.x * dir.y - d.y * dir.x);
            if (cone && across > along) continue;
            float score = along + across * 2.5f;
            if (!best || score < bestScore) {
                best = b;
                bestScore = score;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

// Whether an element is a button goes by its class: one dynamic_cast per class.
Button* UiFocus::asButton(UiElement* e) {
    if (!e) return nullptr;
    const size_t i = e->classInfo().index;
    if (i >= buttonClass_.size()) buttonClass_.resize(i + 1, 0);
    if (!buttonClass_[i]) buttonClass_[i] = dynamic_cast<Button*>(e) ? 1 : 2;
    return buttonClass_[i] == 1 ? static_cast<Button*>(e) : nullptr;
}

bool UiFocus::anyScope() const {
    for (const auto& r : scopes_)
        if (const FocusScope* s = r.get(); s && s->isActiveAndEnabled()) return true;
    return false;
}

void UiFocus::update(const std::vector<Ref<UiElement>>& interactive, bool overlayUp) {
    Input& in = input_;
    candidates_.clear();
    FocusScope* top = nullptr;
    // An ad or consent form over the game takes its own keys.
    if (!overlayUp) {
        // Each pressable button with its scope, found once: a scope's walk up the tree
        // costs as much as the rest of the frame's focus work.
        owned_.clear();
        bool listed = false;
        for (auto& r : scopes_) {
            FocusScope* s = r.get();
            if (!s || !s->isActiveAndEnabled()) continue;
            if (top && s->priority < top->priority) continue;
            if (!listed) {
                listed = true;
                for (auto& e : interactive)
                    if (Button* b = asButton(e.get()); b && candidate(*b)) owned_.push_back({b, scopeOf(*b)});
            }
            const bool any =
                std::any_of(owned_.begin(), owned_.end(), [s](const Owned& o) { return o.scope == s; });
            // Equal priorities: the scope enabled last is the one just opened.
            if (any) top = s;
        }
        if (top)
            for (const Owned& o : owned_)
                if (o.scope == top) candidates_.push_back(o.button);
    }
    in.setMuted(top && top->modal);
    if (scope_.get() != top) {
        scope_ = top;
        focused_.reset();
        moved_ = false;
    }
    if (!top) {
        focused_.reset();
        return;
    }
    Button* cur = focused_.get();
    // A screen's first button may slide in after the screen opened: it takes the focus
    // when it arrives, unless the player has moved already.
    if (!moved_ && cur && top->first && top->first.get() != &cur->sceneObject()) cur = nullptr;
    if (!cur || std::find(candidates_.begin(), candidates_.end(), cur) == candidates_.end()) {
        cur = nullptr;
        if (SceneObject* f = top->first.get())
            if (auto* b = f->getBehaviour<Button>();
                b && std::find(candidates_.begin(), candidates_.end(), b) != candidates_.end())
                cur = b;
        if (!cur) {
            // The top-left button, reading order.
            for (Button* b : candidates_) {
                Vec2 c = centre(b->hitRect()), k = cur ? centre(cur->hitRect()) : Vec2(0);
                if (!cur || c.y < k.y - 8 || (std::fabs(c.y - k.y) <= 8 && c.x < k.x)) cur = b;
            }
        }
        focused_ = cur;
    }
    if (suspended_ || !cur) return;

    for (const Direction& d : kDirections) {
        if (!in.unmutedButtonDown(d.binding)) continue;
        if (Button* next = nearest(d.dir)) {
            focused_ = next;
            moved_ = true;
            in.consumeButtonDown(d.binding);
            if (next->pressOnFocus) next->tap();
        }
    }
    if (in.unmutedButtonDown("Submit")) {
        in.consumeButtonDown("Submit");
        if (Button* b = focused_.get()) b->tap();
    } else if (top->modal && (in.unmutedButtonDown("Back") || in.unmutedButtonDown("Cancel"))) {
        in.consumeButtonDown("Back");
        in.consumeButtonDown("Cancel");
        if (SceneObject* o = top->back.get())
            if (auto* b = o->getBehaviour<Button>()) b->tap();
    }
}

void UiFocus::draw(Ui& ui) {
    Button* b = focused_.get();
    if (!b || !b->isActiveAndEnabled()) return;
    if (b->marker && b->marker->activeInHierarchy()) return; // it shows its choice itself
    const UiRect& r = b->hitRect();
    float k = std::max(1.f, ui.screenScale());
    float gap = 5 * k, line = 4 * k, edge = 1.5f * k;
    UiRect o{r.x - gap - line, r.y - gap - line, r.w + 2 * (gap + line), r.h + 2 * (gap + line)};
    // A bright ring with a dark rim reads on light and dark screens alike.
    const Color dark(0.05f, 0.07f, 0.12f, 0.9f), bright(1.f, 0.84f, 0.16f, 1.f);
    auto ring = [&](UiRect q, float t, Color c) {
        ui.overlayRect({q.x, q.y, q.w, t}, c);
        ui.overlayRect({q.x, q.y + q.h - t, q.w, t}, c);
        ui.overlayRect({q.x, q.y + t, t, q.h - 2 * t}, c);
        ui.overlayRect({q.x + q.w - t, q.y + t, t, q.h - 2 * t}, c);
    };
    ring({o.x - edge, o.y - edge, o.w + 2 * edge, o.h + 2 * edge}, line + 2 * edge, dark);
    ring(o, line, bright);
}

std::string UiFocus::focusedPath() const {
    Button* b = focused_.get();
    return b ? b->sceneObject().path() : std::string();
}

} // namespace sky
