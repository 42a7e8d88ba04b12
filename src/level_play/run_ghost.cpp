// SPDX-License-Identifier: MIT
#include "level_play/run_ghost.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/replay/replays.h"
#include "platform/time/time.h"

namespace skylift {

using sky::Quat;
using sky::SceneObject;
using sky::Vec3;

// Copies the craft's visible meshes onto an object of its own and moves that along a recorded
// run's samples. spawn() builds it hidden with its path and timing, begin() shows it and sets the
// start, and update() turns the game time since then into a recorded frame, which poseAt() turns
// into a pose between samples. poseAt() reads path[0], so a path must hold at least one sample.
SKY_CLASS(RunGhost, r) {}

namespace {

// Copies every visible part below `part` into `ghost`, placed as it sits on the craft.
void copyParts(const sky::Transform& craft, SceneObject& part, SceneObject& ghost, sky::Engine& e) {
    // An inactive part hides everything below it, so the branch ends here; a disabled renderer
    // leaves out just its own mesh.
    if (!part.activeSelf()) return;
    if (auto* mr = part.getBehaviour<sky::MeshRenderer>(); mr && mr->enabled()) {
        SceneObject& g = e.createObject(part.name(), &ghost);
        g.setLayer(part.layer());
        const sky::Transform& t = part.transform();
        // The copies all hang directly under the ghost's root, so each pose is taken relative to
        // the craft, not to the part's parent.
        g.transform().setLocalPosition(craft.inverseTransformPoint(t.position()));
        g.transform().setLocalRotation(glm::inverse(craft.rotation()) * t.rotation());
        g.transform().setLocalScale(t.lossyScale() / craft.lossyScale());
        auto& copy = g.addBehaviour<sky::MeshRenderer>();
        const sky::Material& m = mr->drawMaterial();
        copy.mesh = mr->mesh;
        copy.color = m.color;
        copy.color.a = RunGhost::kAlpha;
        copy.texture = m.texture;
        copy.flatShading = mr->flatShading;
        copy.castShadows = false;
    }
    for (sky::Transform* c : part.transform().children())
        copyParts(craft, c->sceneObject(), ghost, e);
}

// Gives p1 at u = 0 and p2 at u = 1; p0 and p3 only bend the curve, so neighbouring stretches join
// without a kink.
Vec3 catmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
    const float u2 = u * u, u3 = u2 * u;
    return 0.5f * ((2.f * p1) + (-p0 + p2) * u + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * u2 +
                   (-p0 + 3.f * p1 - 3.f * p2 + p3) * u3);
}

} // namespace

RunGhost* RunGhost::spawn(sky::Engine& e, SceneObject& craft, const sky::RunFile& best) {
    if (best.samples.empty()) return nullptr;
    SceneObject& root = e.createObject("Ghost");
    root.setActive(false);
    root.transform().setLocalScale(craft.transform().lossyScale());
    copyParts(craft.transform(), craft, root, e);
    auto& g = root.addBehaviour<RunGhost>();
    // Read from the craft as it stands now, so spawn() has to run before the craft leaves its
    // spot.
    g.spot.position = craft.transform().position();
    g.spot.rotation = craft.transform().rotation();
    g.path = best.samples;
    g.sampleEvery = best.sampleEvery;
    g.startFrame = best.startFrame;
    g.frameSeconds = best.frameSeconds;
    e.replays().ignore(&root);
    return &g;
}

void RunGhost::begin(float gameTime) {
    startedAt_ = gameTime;
    elapsed_ = static_cast<double>(engine().time().time - gameTime) / static_cast<double>(frameSeconds);
    // Marks this frame as counted, or the update() below would add its deltaTime a second time.
    counted_ = engine().time().frameCount;
    sceneObject().setActive(true);
    update();
}

void RunGhost::poseAt(double frame, Vec3& position, Quat& rotation) const {
    // Sample k was taken after frame (k + 1) * sampleEvery - 1. Before the first one the
    // craft came from its spot, where it waited until the start.
    const double first = static_cast<double>(sampleEvery) - 1;
    if (frame < first) {
        // With sampleEvery 15 and startFrame 10, the ghost waits to frame 9 and reaches path[0] at
        // 14; frame 11.5 gives u = 0.5. A later start makes `from` equal `first`, and u stays 0
        // without dividing by zero.
        const double from = std::min(static_cast<double>(startFrame) - 1, first);
        const float u = frame <= from ? 0.f : static_cast<float>((frame - from) / (first - from));
        position = glm::mix(spot.position, path[0].position, u);
        rotation = glm::slerp(spot.rotation, path[0].rotation, u);
        return;
    }
    // With sampleEvery 15, frame 36.5 gives 1.5, halfway from sample 1 to 2. Past the end the
    // ghost stays at the last sample.
    const double s = std::clamp((frame + 1) / sampleEvery - 1, 0.0, static_cast<double>(path.size() - 1));
    const size_t k = static_cast<size_t>(s);
    const float u = static_cast<float>(s - static_cast<double>(k));
    auto at = [this](size_t i) { return path[std::min(i, path.size() - 1)]; };
    const sky::RunSample a = at(k), b = at(k + 1);
    const Vec3 before = k > 0 ? at(k - 1).position : a.position;
    position = u == 0 ? a.position : catmullRom(before, a.position, b.position, at(k + 2).position, u);
    rotation = u == 0 ? a.rotation : glm::slerp(a.rotation, b.rotation, u);
}

void RunGhost::update() {
    if (startedAt_ < 0) return;
    const sky::Time& t = engine().time();
    if (t.frameCount != counted_) {
        counted_ = t.frameCount;
        elapsed_ += static_cast<double>(t.deltaTime) / static_cast<double>(frameSeconds);
    }
    // Converted before the subtraction, as an unsigned startFrame of 0 would wrap.
    const double frame = static_cast<double>(startFrame) - 1 + elapsed_;
    Vec3 p;
    Quat q;
    poseAt(frame, p, q);
    transform().setPositionAndRotation(p, q);
}

} // namespace skylift
