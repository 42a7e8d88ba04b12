// SPDX-License-Identifier: MIT
#include "level_play/task_map.h"

#include <algorithm>
#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/play.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/ui/map_icon.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_element.h"

namespace skylift {

namespace {
// Casts rays down over a square grid to colour the level, then paints that grid and the markers on
// the task screen. onGui drives it: it leaves early unless the task screen rests before a start,
// calls sample when the level number has changed or no grid exists, and otherwise draws the cached
// colours. Both place world points by centre_ and range_ and take the grid's side from cells,
// which must keep its value between samplings.
constexpr int kDefaultLayer = 0, kWaterLayer = 4, kGroundLayer = 8;

// Holds t to 0..1 and returns an opaque colour, whatever alpha a and b carry.
sky::Color mix(sky::Color a, sky::Color b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
} // namespace

void TaskMap::sample() {
    const play* p = GameManager::of(world()).playScript;
    sampledFor_ = p ? p->level : 0;
    // The level's extent: its start and the markers near it (those of the other levels are
    // switched off with their sets, but the scene's own may lie anywhere).
    const sky::Vec3 start = target->transform().position();
    // The box starts as the craft's own point, so it holds the start even when no marker
    // qualifies.
    sky::Vec3 lo = start, hi = start;
    for (const sky::MapIcon* icon : engine().ui().mapIcons()) {
        const sky::Vec3 q = icon->transform().position();
        if (!icon->visible || glm::length(sky::Vec2(q.x - start.x, q.z - start.z)) > reach) continue;
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    // The larger side grows by a fifth plus 40 units to keep outer markers off the border: a box
    // 300 by 100 gives 300 * 1.2 + 40 = 400, while a lone start gives 40 and falls back to
    // minRange.
    range_ = std::max(minRange, std::max(hi.x - lo.x, hi.z - lo.z) * 1.2f + 40);
    centre_ = (lo + hi) * 0.5f;
    const int n = std::max(4, cells);
    ground_.assign(static_cast<size_t>(n * n), sky::Color());
    std::vector<float> heights(ground_.size(), 0);
    std::vector<int> kind(ground_.size(), 0); // 0 nothing, 1 ground, 2 water, 3 built
    std::vector<float> shade(ground_.size(), 1);
    // Lit from the north-west, as maps are, so that slopes read as hills.
    const sky::Vec3 light = glm::normalize(sky::Vec3(-1, 1.6f, 1));
    float hLo = 1e9f, hHi = -1e9f;
    const uint32_t mask = (1u << kDefaultLayer) | (1u << kWaterLayer) | (1u << kGroundLayer);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = centre_.x + ((i + 0.5f) / n - 0.5f) * range_;
            // Row 0 is the northern edge because onGui draws rows downwards. Cells are sampled at
            // their middles: with n = 32 and range_ = 400, the first lies 193.75 north of the
            // centre.
            const float z = centre_.z - ((j + 0.5f) / n - 0.5f) * range_;
            sky::RaycastHit hit;
            const size_t k = static_cast<size_t>(j * n + i);
            // The ray runs from height 600 down to -600 and stops at triggers too; a miss leaves
            // the cell's kind at 0.
            if (!engine().physics().raycast(sky::Vec3(x, 600, z), sky::Vec3(0, -1, 0), hit, 1200, mask,
                                            sky::QueryTriggers::Collide) ||
                !hit.sceneObject)
                continue;
            const sky::SceneObject& o = *hit.sceneObject;
            // Water is tested first, so a surface tagged as water counts as water even on the
            // ground layer.
            kind[k] = o.compareTag("Water") || o.layer() == kWaterLayer ? 2
                      : o.layer() == kGroundLayer                       ? 1
                                                                        : 3;
            heights[k] = hit.point.y;
            // Flat ground gets about 0.96, a slope turned fully to the light 1.1, and one turned
            // away stops at 0.6.
            shade[k] = std::clamp(0.55f + 0.55f * glm::dot(hit.normal, light), 0.6f, 1.15f);
            // Built surfaces stay out of the height bounds, or one tall roof would press the land
            // into the low greens.
            if (kind[k] == 1) {
                hLo = std::min(hLo, hit.point.y);
                hHi = std::max(hHi, hit.point.y);
            }
        }
    // At least one unit, so that level ground doesn't divide by zero.
    const float span = std::max(1.f, hHi - hLo);
    for (size_t k = 0; k < ground_.size(); ++k) {
        const float t = (heights[k] - hLo) / span;
        switch (kind[k]) {
        case 1:
            // Both ramps share the colour at 0.6, so no edge shows there. With land from 10 to 60,
            // a hit at 35 gives t = 0.5, five sixths of the way to that colour.
            ground_[k] =
                t < 0.6f ? mix(sky::Color(0.3f, 0.55f, 0.27f, 1), sky::Color(0.42f, 0.5f, 0.3f, 1), t / 0.6f)
                         : mix(sky::Color(0.42f, 0.5f, 0.3f, 1), sky::Color(0.6f, 0.52f, 0.42f, 1),
                               (t - 0.6f) / 0.4f);
            break;
        case 2:
            ground_[k] = sky::Color(0.2f, 0.45f, 0.72f, 1);
            break;
        case 3:
            ground_[k] = sky::Color(0.5f, 0.5f, 0.55f, 1);
            break;
        default:
            ground_[k] = sky::Color(0.16f, 0.3f, 0.5f, 1);
            break; // the open sea
        }
        if (kind[k] == 1 || kind[k] == 3) {
            sky::Color& c = ground_[k];
            c = sky::Color(std::min(1.f, c.r * shade[k]), std::min(1.f, c.g * shade[k]),
                           std::min(1.f, c.b * shade[k]));
        }
    }
}

void TaskMap::onGui() {
    if (!frame || !target) return;
    const play* p = GameManager::of(world()).playScript;
    if (!p || p->levelStarted || GameManager::of(world()).pause) return;
    if (screen && std::fabs(screen->transform().localPosition().y) > 0.01f) return; // sliding
    const auto* el = frame->getBehaviour<sky::UiElement>();
    sky::UiRect box;
    if (!el || !el->drawnRect(box) || box.w <= 0) return;
    if (sampledFor_ != p->level || ground_.empty()) sample();
    sky::Ui& ui = engine().ui();
    const int n = std::max(4, cells);
    const float inset = box.w * 0.04f;
    const sky::UiRect map{box.x + inset, box.y + inset, box.w - 2 * inset, box.h - 2 * inset};
    const float cw = map.w / n, ch = map.h / n;
    // Each cell is drawn half a unit too wide and too high, so that rounding leaves no seams
    // between neighbours.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            ui.overlayRect({map.x + i * cw, map.y + j * ch, cw + 0.5f, ch + 0.5f},
                           ground_[static_cast<size_t>(j * n + i)]);
    const float k = ui.screenScale();
    // Reverses the sampling formula, z growing upwards, so a marker lands on the cell sampled
    // beneath it.
    auto at = [&](sky::Vec3 q) {
        return sky::Vec2(map.x + map.w * (0.5f + (q.x - centre_.x) / range_),
                         map.y + map.h * (0.5f - (q.z - centre_.z) / range_));
    };
    auto inside = [&](sky::Vec2 s) { return map.contains(s); };
    const sky::Vec3 start = target->transform().position();
    for (const sky::MapIcon* icon : ui.mapIcons()) {
        const sky::Vec3 q = icon->transform().position();
        if (!icon->visible || glm::length(sky::Vec2(q.x - start.x, q.z - start.z)) > reach) continue;
        const sky::Vec2 s = at(q);
        if (!inside(s)) continue;
        const float r = 12.f * k * icon->size;
        ui.overlayTexture({s.x - r * 0.8f, s.y - r * 0.8f, r * 1.6f, r * 1.6f}, "dot",
                          sky::Color(0, 0, 0, 0.55f));
        ui.overlayTexture({s.x - r / 2, s.y - r / 2, r, r}, icon->icon, icon->color);
    }
    // Drawn after the markers so that none covers the craft.
    const sky::Vec2 s = at(start);
    const float r = 16.f * k;
    ui.overlayTexture({s.x - r * 0.75f, s.y - r * 0.75f, r * 1.5f, r * 1.5f}, "dot",
                      sky::Color(0, 0, 0, 0.6f));
    ui.overlayTexture({s.x - r / 2, s.y - r / 2, r, r}, "arrow_up", sky::Color(1, 1, 1, 1));
}

SKY_CLASS(TaskMap, r) {
    r.field("frame", &TaskMap::frame);
    r.field("target", &TaskMap::target);
    r.field("screen", &TaskMap::screen);
    r.field("cells", &TaskMap::cells);
    r.field("minRange", &TaskMap::minRange);
    r.field("reach", &TaskMap::reach);
}

} // namespace skylift
