// SPDX-License-Identifier: MIT
#include "platform/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/draw/draw_lists.h"
#include "platform/effects/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/motion_interpolator.h"
#include "platform/render/sun_shadow.h"
#include "platform/render/water.h"
#include "platform/terrain/terrain.h"
#include "platform/terrain/view_frustum.h"

namespace sky {

namespace {

Vec3 rgb(Color c) {
    return {c.r, c.g, c.b};
}

// Key layout. Opaque: state in the bits above kDepthBits, then the distance, near first.
// The ground: bit 62, then the distance near first, then state; it goes after the other
// opaque things, which hide some of it, and near first across its chunks, so that the
// depth test spares the shading of what lies behind a hill. Transparent: the top bit,
// water after the rest, then the distance far first, then state.
constexpr int kDepthBits = 22;
constexpr uint64_t kDepthMax = (uint64_t(1) << kDepthBits) - 1;
constexpr uint64_t kTransparent = uint64_t(1) << 63;
constexpr uint64_t kWater = uint64_t(1) << 62;
constexpr uint64_t kGround = uint64_t(1) << 62;
constexpr uint64_t kShadowed = uint64_t(1) << 1;
constexpr uint64_t kCullBack = uint64_t(1) << 2;
constexpr uint64_t kStateBits = (uint64_t(1) << 40) - 1;

uint64_t stateKey(const DrawState& s) {
    return (uint64_t(s.mesh & 0xffff) << 24) | (uint64_t(s.texture & 0xffff) << 8) |
           (s.shadowed ? kShadowed : 0) | (s.cullBack ? kCullBack : 0) | uint64_t(s.flat);
}

// Maps 0..farClip to 0..kDepthMax: 250 of 1000 gives 1048575. Centres behind the camera become 0
// and those past the far plane kDepthMax, so the value cannot spill into the state bits.
uint64_t depthBits(float distance, float farClip) {
    float f = std::clamp(distance / std::max(farClip, 1e-3f), 0.f, 1.f);
    return static_cast<uint64_t>(f * static_cast<float>(kDepthMax));
}

// The main camera as Camera::main picks it, from the draw list rather than the scene.
const Camera* mainCamera(const DrawLists& lists) {
    const Camera* main = nullptr;
    for (Behaviour* b : lists.tracked(Drawable::Camera)) {
        auto* c = static_cast<Camera*>(b);
        // Detail by distance needs a perspective view, so orthographic cameras are passed over and
        // the result can be null.
        if (!c->enabled() || c->orthographic) continue;
        // The first camera found stands in until a tagged one appears. Among tagged ones only a
        // greater depth replaces the choice, so ties stay with the earlier in the list.
        if (!main || (c->sceneObject().compareTag("MainCamera") &&
                      (!main->sceneObject().compareTag("MainCamera") || c->depth > main->depth)))
            main = c;
    }
    return main;
}

// Level `l` of chunk `c` as a mesh of its own, holding only the vertices that level uses.
void chunkLevelMesh(const TerrainChunks& tc, size_t c, size_t l, MeshData& m) {
    m = MeshData{};
    std::vector<TerrainVertex> vs;
    tc.levelMesh(c, l, vs, m.indices);
    m.vertices.reserve(vs.size());
    for (const TerrainVertex& v : vs)
        m.vertices.push_back({v.position, v.normal, v.uv, v.color});
    // The bounds are the whole chunk's, the same for each of its levels, so changing level does
    // not change how the chunk is culled.
    m.boundsMin = tc.chunks()[c].boundsMin;
    m.boundsMax = tc.chunks()[c].boundsMax;
}

} // namespace

FrameBuilder::FrameBuilder(MeshLibrary& meshes) : meshes_(meshes) {
    items_.reserve(1024);
    states_.reserve(1024);
    order_.reserve(1024);
    cameras_.reserve(8);
    points_.reserve(32);
}

// Collects this frame's correction for each interpolated object. It has to run before the first
// call of blended, which reads the list.
void FrameBuilder::prepareBlends(const DrawLists& lists, float alpha) {
    blends_.clear();
    for (Behaviour* b : lists.tracked(Drawable::Interpolated))
        blends_.emplace_back(&b->sceneObject(), static_cast<MotionInterpolator*>(b)->correction(alpha));
}

// Walks from the transform up to its root and returns the correction of the nearest object that
// has one, so parts of a moving rig follow the rig. The matrix acts in world space and goes to the
// left of a world pose; without a match it is the identity.
Mat4 FrameBuilder::blended(const Transform& t) const {
    if (blends_.empty()) return Mat4(1);
    for (const Transform* a = &t; a; a = a->parent())
        for (const auto& [o, c] : blends_)
            if (&a->sceneObject() == o) return c;
    return Mat4(1);
}

// Items and states grow together, so one index serves both. The flags kept in the item's state
// decide later how its sort key is laid out.
void FrameBuilder::push(const DrawState& s, int layer, bool casts, const InstanceData& inst, Vec3 centre,
                        float radius) {
    Item it;
    it.state = (s.transparent ? kTransparent : 0) | (s.water ? kWater : 0) | stateKey(s);
    it.layer = layer;
    it.casts = casts;
    it.centre = centre;
    it.radius = radius;
    it.inst = inst;
    items_.push_back(it);
    states_.push_back(s);
}

void FrameBuilder::gather(const FrameInput& in) {
    const DrawLists& lists = *in.lists;
    items_.clear();
    states_.clear();
    // Detail is chosen by the main camera's view: its eye and how many pixels a unit spans
    // one unit away (0 without a perspective camera: everything at full detail).
    mainEye_ = Vec3(0);
    mainPixelsAtUnit_ = 0;
    if (const Camera* main = mainCamera(lists)) {
        mainEye_ = Vec3(blended(main->transform()) * Vec4(main->transform().position(), 1));
        const Vec4 vp = main->viewportPixels(in.width, in.height);
        mainPixelsAtUnit_ =
            vp.w / (2 * std::tan(std::clamp(main->fieldOfView, 1.f, 179.f) * 0.5f * math::kDeg2Rad));
    }
    for (Behaviour* b : lists.tracked(Drawable::Mesh)) {
        auto* mr = static_cast<MeshRenderer*>(b);
        auto& cache = mr->renderCache;
        if (cache.meshId < 0 || cache.mesh != mr->mesh) {
            cache.mesh = mr->mesh;
            cache.meshId = meshes_.meshId(mr->mesh);
        }
        const Material& mat = mr->drawMaterial();
        if (cache.textureId < 0 || cache.texture != mat.texture) {
            cache.texture = mat.texture;
            cache.textureId = meshes_.textureId(mat.texture);
        }
        const MeshLibrary::Entry& me = meshes_.entry(cache.meshId);
        DrawState s;
        s.mesh = cache.meshId;
        s.texture = cache.textureId;
        s.flat = mr->flatShading;
        s.transparent = mat.color.a < 0.999f;
        InstanceData inst;
        inst.model = blended(mr->transform()) * mr->transform().localToWorld();
        inst.color = mat.color.vec();
        inst.emission = mat.emission() ? Vec4(rgb(mat.emissionColor), 1) : Vec4(0);
        const float s2 = std::max({glm::dot(Vec3(inst.model[0]), Vec3(inst.model[0])),
                                   glm::dot(Vec3(inst.model[1]), Vec3(inst.model[1])),
                                   glm::dot(Vec3(inst.model[2]), Vec3(inst.model[2]))});
        const Vec3 centre(inst.model * Vec4(me.centre, 1));
        const float scale = std::sqrt(s2), radius = me.radius * scale;
        if (me.coarser >= 0 && mainPixelsAtUnit_ > 0) {
            // A curved primitive a few pixels across is drawn with fewer facets where its
            // coarser mesh stays within kMaxGapPixels of the full one.
            const float distance = std::max(glm::length(centre - mainEye_) - radius, 1e-3f);
            const float pixelsPerUnit = scale * mainPixelsAtUnit_ / distance;
            for (int c = me.coarser; c >= 0; c = meshes_.entry(c).coarser) {
                if (meshes_.entry(c).gap * pixelsPerUnit > kMaxGapPixels) break;
                s.mesh = c;
            }
        }
        // Its back faces hide behind its front ones, unless a mirroring scale turns it inside out.
        s.cullBack =
            meshes_.entry(s.mesh).closed && !s.transparent && glm::determinant(glm::mat3(inst.model)) > 0;
        push(s, mr->sceneObject().layer(), mr->castShadows && !s.transparent, inst, centre, radius);
        items_.back().small = true;
    }
    gatherTerrain(in);
    for (Behaviour* b : lists.tracked(Drawable::Water)) {
        auto* w = static_cast<Water*>(b);
        DrawState s;
        // A surface with a mesh of its own (the sea and the river, made from the terrain) is
        // drawn as modelled; a plain one is a grid scaled to its size.
        const bool own = !w->mesh.empty();
        s.mesh = own ? meshes_.meshId(w->mesh) : meshes_.waterMesh(w->size, w->waveLength);
        s.transparent = true;
        s.water = true;
        s.wave = Vec3(w->waveHeight, std::max(0.1f, w->waveLength), w->waveSpeed);
        s.deep = Vec4(rgb(w->deepColor), std::max(0.01f, w->deepColor.a));
        const Vec3 p = w->transform().position();
        InstanceData inst;
        inst.model = glm::scale(glm::translate(Mat4(1), p) * glm::mat4_cast(w->transform().rotation()),
                                own ? Vec3(1) : Vec3(w->size.x, 1, w->size.y));
        inst.color = w->color.vec();
        inst.emission = Vec4(0);
        const MeshLibrary::Entry& me = meshes_.entry(s.mesh);
        const Vec3 centre = own ? Vec3(inst.model * Vec4(me.centre, 1)) : p;
        const float radius = (own ? me.radius : glm::length(w->size) * 0.5f) + w->waveHeight;
        push(s, w->sceneObject().layer(), false, inst, centre, radius);
    }
}

// Also runs on worker threads, so it works on its arguments alone and leaves the mesh library to
// addWorld.
std::unique_ptr<FrameBuilder::WorldBuild> FrameBuilder::buildWorld(int resolution,
                                                                   const std::vector<float>& heights,
                                                                   const std::vector<Color>& colors,
                                                                   Vec3 size, bool vertexColors) {
    auto b = std::make_unique<WorldBuild>();
    b->chunks.build(resolution, heights, colors, size, vertexColors);
    const auto& cs = b->chunks.chunks();
    // The stride is the largest number of levels in a chunk, so that a flat table can hold each
    // chunk's levels.
    for (const TerrainChunk& c : cs)
        b->lodStride = std::max(b->lodStride, static_cast<int>(c.lods.size()));
    return b;
}

// Worlds are held through unique_ptr, so the returned pointer stays good when the list grows,
// until addWorld drops that world.
FrameBuilder::TerrainWorld* FrameBuilder::findWorld(uint64_t key) {
    for (auto& w : worlds_)
        if (w->key == key) return w.get();
    return nullptr;
}

// Takes the chunks out of the build, registers a lazy mesh for each level and returns the stored
// world with no users yet; the caller counts itself in.
FrameBuilder::TerrainWorld& FrameBuilder::addWorld(uint64_t key, WorldBuild& b) {
    // One world no level uses is kept (the way back to a world just left); older ones go.
    TerrainWorld* keep = nullptr;
    for (auto& w : worlds_)
        if (w->users == 0 && (!keep || w->lastUsed > keep->lastUsed)) keep = w.get();
    for (auto& w : worlds_) {
        if (w->users > 0 || w.get() == keep) continue;
        // The meshes go first, because their fill functions refer to the chunks inside this world.
        meshes_.releaseOwner(w.get());
        w.reset();
    }
    std::erase(worlds_, nullptr);

    auto w = std::make_unique<TerrainWorld>();
    w->key = key;
    w->chunks = std::move(b.chunks);
    w->lodStride = b.lodStride;
    const auto& cs = w->chunks.chunks();
    // Level l of chunk c sits at c * lodStride + l: with a stride of 4, level 1 of chunk 2 is
    // entry 9. Places a chunk has no level for stay -1.
    w->meshes.assign(cs.size() * static_cast<size_t>(w->lodStride), -1);
    // A flight sees only a few of a chunk's levels, and mostly not the finest: a level's mesh
    // is cut out of the world's geometry when it is first drawn, so the ones never drawn
    // cost nothing, and the world holds the chunks' vertices once instead of once a level.
    const TerrainChunks& tc = w->chunks;
    for (size_t c = 0; c < cs.size(); ++c)
        for (size_t l = 0; l < cs[c].lods.size(); ++l) {
            const size_t part = c * static_cast<size_t>(w->lodStride) + l;
            // The fill function keeps a reference to the chunks. They live in the heap object, so
            // moving the unique_ptr into the list below does not disturb it.
            w->meshes[part] = meshes_.lazyOwnedMesh(
                w.get(), static_cast<int>(part), cs[c].boundsMin, cs[c].boundsMax, cs[c].lods[l].indexCount,
                [&tc, c, l](MeshData& d) { chunkLevelMesh(tc, c, l, d); });
        }
    worlds_.push_back(std::move(w));
    return *worlds_.back();
}

FrameBuilder::TerrainWorld& FrameBuilder::terrainWorld(const Terrain& t) {
    // Ground shaded by height and slope needs no vertex colours.
    const bool vertexColors = !t.groundShading;
    // The key comes from the content, not the terrain's address, so equal terrains share one world
    // and a reloaded one finds its old world again.
    const uint64_t key = terrainContentKey(t.resolution, t.heights(), t.colors(), t.size, vertexColors);
    if (TerrainWorld* w = findWorld(key)) return *w;
    for (size_t i = 0; i < pendingWorlds_.size(); ++i)
        if (pendingWorlds_[i].key == key) {
            // Waits if the worker is still busy, as starting a second build of the same content
            // would only repeat its work.
            std::unique_ptr<WorldBuild> b = pendingWorlds_[i].build.get();
            pendingWorlds_.erase(pendingWorlds_.begin() + static_cast<long>(i));
            return addWorld(key, *b);
        }
    // Nobody prepared this content, so it is built here and the frame waits for it.
    std::unique_ptr<WorldBuild> b = buildWorld(t.resolution, t.heights(), t.colors(), t.size, vertexColors);
    return addWorld(key, *b);
}

// Starts a build ahead of the first frame that needs it. Empty terrains and content already cached
// or under way are left alone. The result enters the cache later, through preparingTerrain or
// terrainWorld.
void FrameBuilder::prepareTerrain(const Terrain& t) {
    if (t.heights().empty()) return;
    const bool vertexColors = !t.groundShading;
    const uint64_t key = terrainContentKey(t.resolution, t.heights(), t.colors(), t.size, vertexColors);
    if (findWorld(key)) return;
    for (const PendingWorld& p : pendingWorlds_)
        if (p.key == key) return;
    // The worker builds from copies: the terrain may go before it is done.
    pendingWorlds_.push_back(
        {key, std::async(std::launch::async,
                         [res = t.resolution, h = t.heights(), c = t.colors(), size = t.size, vertexColors] {
                             return buildWorld(res, h, c, size, vertexColors);
                         })});
}

// Moves finished builds into the cache on the calling thread and returns true while others are
// still running. With wait set it blocks for each one and returns false.
bool FrameBuilder::preparingTerrain(bool wait) {
    for (size_t i = 0; i < pendingWorlds_.size();) {
        PendingWorld& p = pendingWorlds_[i];
        // A wait of zero seconds only asks whether the result is there.
        if (!wait && p.build.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        std::unique_ptr<WorldBuild> b = p.build.get();
        // Copied before the erase, since p refers to the element being removed. The index then
        // stays put, as the next build slides into its place.
        const uint64_t key = p.key;
        pendingWorlds_.erase(pendingWorlds_.begin() + static_cast<long>(i));
        // If the same content was cached in the meantime, this result is dropped.
        if (!findWorld(key)) addWorld(key, *b);
    }
    return !pendingWorlds_.empty();
}

void FrameBuilder::terrainRemoved(const void* terrain) {
    for (size_t i = 0; i < terrainViews_.size(); ++i)
        if (terrainViews_[i].terrain == terrain) {
            TerrainWorld* w = terrainViews_[i].world;
            // Kept for the next level, the world holds only the chunks that level draws.
            if (w && --w->users == 0) meshes_.restLazy(w);
            terrainViews_.erase(terrainViews_.begin() + static_cast<long>(i));
            return;
        }
}

// Terrain: every chunk at the level of detail the main camera's distance allows; each
// camera then culls the chunks by their boxes.
void FrameBuilder::gatherTerrain(const FrameInput& in) {
    const auto& list = in.lists->tracked(Drawable::Terrain);
    if (list.empty()) return;
    const bool main = mainPixelsAtUnit_ > 0;
    const Vec3 eye = mainEye_;
    const float pixelsAtUnit = mainPixelsAtUnit_;
    ++terrainClock_;
    for (Behaviour* b : list) {
        auto* t = static_cast<Terrain*>(b);
        if (t->heights().empty()) continue;
        TerrainView* tv = nullptr;
        for (auto& e : terrainViews_)
            if (e.terrain == t) tv = &e;
        if (!tv) {
            terrainViews_.push_back({t, 0, nullptr, {}});
            tv = &terrainViews_.back();
        }
        if (!tv->world || tv->revision != t->revision()) {
            if (tv->world) --tv->world->users;
            tv->world = &terrainWorld(*t);
            ++tv->world->users;
            tv->revision = t->revision();
            tv->lods.reset();
        }
        TerrainWorld& w = *tv->world;
        w.lastUsed = terrainClock_;
        const Vec3 origin = t->transform().position();
        // Without a perspective camera every chunk stays at full resolution.
        if (main) tv->lods.update(w.chunks, eye - origin, pixelsAtUnit);
        const auto& cs = w.chunks.chunks();
        for (size_t i = 0; i < cs.size(); ++i) {
            const TerrainChunk& ch = cs[i];
            if (ch.lods.empty()) continue;
            const int lod = std::clamp(tv->lods.lod(i), 0, static_cast<int>(ch.lods.size()) - 1);
            DrawState s;
            s.mesh = w.meshes[i * static_cast<size_t>(w.lodStride) + static_cast<size_t>(lod)];
            s.terrain = t->groundShading;
            s.ground = Vec4(t->waterLevel, t->beachTop, t->fieldTop, t->rockSlope);
            InstanceData inst;
            inst.model = glm::translate(Mat4(1), origin);
            inst.color = Vec4(1);
            inst.emission = Vec4(0);
            const Vec3 lo = origin + ch.boundsMin, hi = origin + ch.boundsMax;
            push(s, t->sceneObject().layer(), t->castShadows, inst, (lo + hi) * 0.5f,
                 glm::length(hi - lo) * 0.5f);
            Item& it = items_.back();
            it.boxed = true;
            it.ground = true;
            it.boxMin = lo;
            it.boxMax = hi;
        }
    }
}

// Picks the strongest directional light; at equal intensity the first in the list stays. Without
// one, the default direction and colour still light the scene, but the false result turns the
// shadow pass off.
bool FrameBuilder::findSun(const DrawLists& lists, FrameCommands& out) {
    out.sunDir = glm::normalize(Vec3(0.35f, 0.8f, 0.25f));
    out.sunColor = Vec3(0.9f);
    float best = -1;
    bool have = false;
    for (Behaviour* b : lists.tracked(Drawable::Light)) {
        auto* l = static_cast<Light*>(b);
        if (l->type == LightType::Directional && l->intensity > best) {
            best = l->intensity;
            // The direction points towards the sun, against the way its light travels.
            out.sunDir = -l->transform().forward();
            out.sunColor = rgb(l->color) * l->intensity;
            have = true;
        }
    }
    return have;
}

// Turns a sorted range of order_ into draws. Neighbours whose keys match under the mask share one
// draw: states A, A, B give two draws with 2 and 1 instances. Instances are appended in the same
// order, so each draw's run is contiguous.
void FrameBuilder::emit(RenderPass pass, uint64_t stateMask, size_t begin, size_t end, FrameCommands& out) {
    uint64_t last = 0;
    for (size_t i = begin; i < end; ++i) {
        const auto& [key, index] = order_[i];
        const DrawState& s = states_[index];
        const uint64_t state = key & stateMask;
        // The check against begin stops a draw from joining the last one of an earlier pass. Water
        // is never merged, because its waves and deep colour are not part of the key.
        if (i > begin && state == last && !s.water) {
            ++out.draws.back().instanceCount;
        } else {
            DrawCommand c;
            c.pass = pass;
            // The first item's state stands for the whole run. The pointer holds because states_
            // does not grow after gathering.
            c.state = &s;
            c.firstInstance = static_cast<uint32_t>(out.instances.size());
            c.instanceCount = 1;
            out.draws.push_back(c);
        }
        last = state;
        out.instances.push_back(items_[index].inst);
    }
}

// The sun's depth map around what the main camera looks at.
void FrameBuilder::shadowPass(const FrameInput& in, bool haveSun, FrameCommands& out) {
    const Camera* main = mainCamera(*in.lists);
    if (!in.shadows || !haveSun || !main || out.sunDir.y < 0.05f) return;
    const Vec3 camPos = Vec3(blended(main->transform()) * Vec4(main->transform().position(), 1));
    const SunShadowView sv =
        sunShadowView(out.sunDir, camPos, main->transform().forward(), ShadowMapSize::kRadius,
                      ShadowMapSize::kDepth, ShadowMapSize::kTexels);
    out.shadow = true;
    out.shadowViewProj = sv.viewProj;
    out.shadowLookup = sv.lookup;
    const ViewFrustum fr(sv.viewProj);
    // What lies inside the map's box receives its shadows (a little more, for the shader's
    // offset along the normal); the rest is lit throughout and drawn without the map's
    // taps. The lowest of the receivers bounds how far down a shadow can fall.
    constexpr float kReceiverMargin = 0.25f;
    float lowest = std::numeric_limits<float>::max();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        Item& it = items_[i];
        if (!fr.sphereVisible(it.centre, it.radius + kReceiverMargin)) continue;
        if (it.boxed && !fr.boxVisible(it.boxMin - kReceiverMargin, it.boxMax + kReceiverMargin)) continue;
        states_[i].shadowed = true;
        it.state |= kShadowed;
        lowest = std::min(lowest, it.boxed ? it.boxMin.y : it.centre.y - it.radius);
    }
    // A caster counts only when its shadow can fall where a camera looks: the sphere swept
    // away from the sun down to the lowest receiver must reach into some camera's view.
    viewPlanes_.clear();
    for (Behaviour* b : in.lists->tracked(Drawable::Camera)) {
        const auto* cam = static_cast<const Camera*>(b);
        const Vec4 vp = cam->viewportPixels(in.width, in.height);
        if (vp.z < 1 || vp.w < 1) continue;
        const ViewFrustum view(cameraViewProj(in, *cam));
        auto& planes = viewPlanes_.emplace_back();
        for (int k = 0; k < 6; ++k) {
            const Vec4 p = view.planes()[k];
            const float len = glm::length(Vec3(p));
            planes[static_cast<size_t>(k)] = len > 0 ? p / len : p;
        }
    }
    auto shadowSeen = [&](const Item& it) {
        const float drop = std::max(0.f, (it.boxed ? it.boxMax.y : it.centre.y + it.radius) - lowest);
        const Vec3 far = it.centre - out.sunDir * (drop / out.sunDir.y);
        for (const auto& planes : viewPlanes_) {
            bool inside = true;
            for (const Vec4& p : planes)
                if (std::max(glm::dot(Vec3(p), it.centre), glm::dot(Vec3(p), far)) + p.w < -it.radius - 1) {
                    inside = false;
                    break;
                }
            if (inside) return true;
        }
        return false;
    };
    order_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (!it.casts || !main->draws(it.layer) || !fr.sphereVisible(it.centre, it.radius)) continue;
        if (it.boxed && !fr.boxVisible(it.boxMin, it.boxMax)) continue;
        if (!shadowSeen(it)) {
            ++out.castersLeftOut;
            continue;
        }
        // One draw per mesh: the depth pass needs neither texture nor shading.
        order_.emplace_back(it.state >> 24 << 24, i);
    }
    std::sort(order_.begin(), order_.end());
    out.firstShadowDraw = static_cast<uint32_t>(out.draws.size());
    emit(RenderPass::Shadow, ~((uint64_t(1) << 24) - 1), 0, order_.size(), out);
    out.shadowDrawCount = static_cast<uint32_t>(out.draws.size()) - out.firstShadowDraw;
}

Mat4 FrameBuilder::cameraViewProj(const FrameInput& in, const Camera& cam) const {
    const Vec4 vp = cam.viewportPixels(in.width, in.height);
    // A camera carried by a physics-driven rig is drawn from its blended pose too.
    Mat4 view = cam.viewMatrix() * glm::inverse(blended(cam.transform()));
    // A vibration shakes the main camera's picture only; the simulation never sees it.
    if (in.shake > 0 && &cam == in.shaken) {
        const float t = in.unscaledTime;
        const Vec3 jitter(std::sin(t * 71.f), std::sin(t * 53.f + 1.3f), 0.f);
        view = glm::translate(Mat4(1), jitter * (0.18f * in.shake)) * view;
    }
    return cam.projectionMatrix(vp.z / std::max(vp.w, 1.f)) * view;
}

void FrameBuilder::cameraPass(const FrameInput& in, const Camera& cam, FrameCommands& out) {
    const Vec4 vp = cam.viewportPixels(in.width, in.height);
    if (vp.z < 1 || vp.w < 1) return;
    CameraPass cp;
    cp.camera = &cam;
    cp.viewport[0] = static_cast<int>(vp.x);
    cp.viewport[1] = static_cast<int>(vp.y);
    cp.viewport[2] = static_cast<int>(vp.z);
    cp.viewport[3] = static_cast<int>(vp.w);
    const Mat4 camBlend = blended(cam.transform());
    cp.viewProj = cameraViewProj(in, cam);
    cp.invViewProj = glm::inverse(cp.viewProj);
    cp.position = Vec3(camBlend * Vec4(cam.transform().position(), 1));
    cp.right = cam.transform().right();
    cp.up = cam.transform().up();
    cp.clear = static_cast<ClearKind>(cam.clearFlags);
    cp.background = cam.backgroundColor;

    // Cull, then sort what is left: opaque by state and near first within a state (the
    // depth test then skips what is hidden), transparent far first so that it blends over
    // what is behind it, the water surfaces last of all.
    const ViewFrustum fr(cp.viewProj);
    const Vec3 forward = cam.transform().forward();
    // Pixels a unit spans one unit away (0 for an orthographic view: nothing left out).
    const float pixelsAtUnit =
        cam.orthographic
            ? 0.f
            : vp.w / (2 * std::tan(std::clamp(cam.fieldOfView, 1.f, 179.f) * 0.5f * math::kDeg2Rad));
    order_.clear();
    for (uint32_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (!cam.draws(it.layer)) continue;
        if (!fr.sphereVisible(it.centre, it.radius) || (it.boxed && !fr.boxVisible(it.boxMin, it.boxMax))) {
            ++out.culled;
            continue;
        }
        if (it.small && pixelsAtUnit > 0 &&
            it.radius * pixelsAtUnit < kMinRadiusPixels * glm::length(it.centre - cp.position)) {
            ++out.tooSmall;
            continue;
        }
        const uint64_t d = depthBits(glm::dot(it.centre - cp.position, forward), cam.farClip);
        uint64_t key;
        if (it.state & kTransparent)
            key = (it.state & (kTransparent | kWater)) | ((kDepthMax - d) << 40) | (it.state & kStateBits);
        else if (it.ground)
            key = kGround | (d << 40) | (it.state & kStateBits);
        else
            key = (it.state << kDepthBits) | d;
        order_.emplace_back(key, i);
    }
    std::sort(order_.begin(), order_.end());
    cp.firstDraw = static_cast<uint32_t>(out.draws.size());
    size_t ground = 0;
    while (ground < order_.size() && !(order_[ground].first & (kTransparent | kGround)))
        ++ground;
    size_t split = ground;
    while (split < order_.size() && !(order_[split].first & kTransparent))
        ++split;
    emit(RenderPass::Opaque, ~kDepthMax, 0, ground, out);
    emit(RenderPass::Opaque, ~uint64_t(0), ground, split, out);
    emit(RenderPass::Transparent, ~(kDepthMax << 40), split, order_.size(), out);
    cp.drawCount = static_cast<uint32_t>(out.draws.size()) - cp.firstDraw;

    // Lights: the point lights this camera sees, the eight nearest to reach it.
    points_.clear();
    for (Behaviour* b : in.lists->tracked(Drawable::Light)) {
        auto* l = static_cast<Light*>(b);
        if (!cam.draws(l->sceneObject().layer()) && l->type == LightType::Point) continue;
        if (l->type != LightType::Directional && l->intensity > 0 && l->range > 0) points_.push_back(l);
    }
    const size_t np = std::min<size_t>(8, points_.size());
    const Vec3 camPos = cp.position;
    std::partial_sort(points_.begin(), points_.begin() + static_cast<long>(np), points_.end(),
                      [&](const Light* a, const Light* b) {
                          return math::distance(a->transform().position(), camPos) - a->range <
                                 math::distance(b->transform().position(), camPos) - b->range;
                      });
    cp.pointCount = static_cast<int>(np);
    for (size_t i = 0; i < np; ++i) {
        cp.pointPos[i] = Vec4(points_[i]->transform().position(), points_[i]->range);
        cp.pointColor[i] = Vec4(rgb(points_[i]->color) * points_[i]->intensity, 1);
    }

    // Particles: blended ones first, then the additive ones.
    cp.firstParticle = static_cast<uint32_t>(out.particles.size() / 8);
    for (int pass = 0; pass < 2; ++pass) {
        const size_t before = out.particles.size() / 8;
        for (Behaviour* b : in.lists->tracked(Drawable::Particles)) {
            auto* ps = static_cast<ParticleSystem*>(b);
            if (ps->additive != (pass == 1) || !cam.draws(ps->sceneObject().layer())) continue;
            for (const Particle& p : ps->particles()) {
                if (!fr.sphereVisible(p.position, p.size)) continue;
                out.particles.insert(out.particles.end(), {p.position.x, p.position.y, p.position.z, p.size,
                                                           p.color.r, p.color.g, p.color.b, p.color.a});
            }
        }
        const auto count = static_cast<uint32_t>(out.particles.size() / 8 - before);
        (pass == 0 ? cp.alphaParticles : cp.additiveParticles) = count;
    }
    out.cameras.push_back(cp);
}

// Rebuilds the output from scratch each time. Without draw lists it holds just the time and the
// UI. The item list is gathered once and shared by the shadow pass and the cameras.
void FrameBuilder::build(const FrameInput& in, FrameCommands& out) {
    out.clear();
    out.time = in.time;
    out.ui = in.ui;
    if (!in.lists) return;
    prepareBlends(*in.lists, in.physicsAlpha);
    gather(in);
    const bool haveSun = findSun(*in.lists, out);
    shadowPass(in, haveSun, out);

    cameras_.clear();
    for (Behaviour* b : in.lists->tracked(Drawable::Camera))
        cameras_.push_back(static_cast<Camera*>(b));
    // Stable by depth: equal depths keep their order of activation.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j - 1]->depth > cameras_[j]->depth; --j)
            std::swap(cameras_[j - 1], cameras_[j]);
    // Cameras are emitted in ascending depth, so a deeper one draws over those before it.
    for (const Camera* c : cameras_)
        cameraPass(in, *c, out);
}

} // namespace sky
