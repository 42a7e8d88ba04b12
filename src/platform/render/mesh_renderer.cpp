// SPDX-License-Identifier: MIT
#include "platform/render/mesh_renderer.h"

#include "platform/draw/draw_lists.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sky {

// Picks the material a mesh is drawn with from three candidates: a per-renderer copy, a named
// shared one, or one built from the component's own fields, in that order. awake() fills the own
// material and looks up the name; the first material() call copies whichever applies, and the copy
// then hides the others until setMaterial() or a reuse drops it. Enabling and disabling only enter
// and remove the component in the draw lists.
MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::awake() {
    buildOwn();
    if (!materialName.empty()) {
        shared_ = world().service<Renderer>().findMaterial(materialName);
        if (!shared_)
            world().service<Log>().warning("MeshRenderer on " + sceneObject().path() + ": no material \"" +
                                           materialName + "\"; drawing its own colour");
    }
}

void MeshRenderer::buildOwn() {
    own_.name = sceneObject().name();
    own_.color = color;
    own_.texture = texture;
    own_.emissionColor = emissionColor;
    if (emission)
        own_.enableKeyword("_EMISSION");
    else
        own_.disableKeyword("_EMISSION");
    built_ = true;
}

Material& MeshRenderer::material() {
    if (!instance_) {
        // False before awake() and again after onReuse(); without this step the copy would start
        // from a default or outdated own material.
        if (!built_) buildOwn();
        instance_ = std::make_unique<Material>(shared_ ? *shared_ : own_);
        instance_->name += " (Instance)";
    }
    return *instance_;
}

Material& MeshRenderer::sharedMaterial() {
    // Edits through this reference reach every renderer that uses the same named material.
    if (shared_) return const_cast<Material&>(*shared_);
    // With no named material the caller gets the per-renderer copy, not own_, so later changes to
    // the colour, texture or emission fields no longer show.
    return material();
}

bool MeshRenderer::setMaterial(const std::string& name) {
    // Looked up before anything is changed, so an unknown name leaves the current material and
    // copy in place.
    const Material* m = world().service<Renderer>().findMaterial(name);
    if (!m) {
        world().service<Log>().warning("MeshRenderer on " + sceneObject().path() + ": no material \"" + name +
                                       "\"");
        return false;
    }
    materialName = name;
    shared_ = m;
    // drawMaterial() prefers the copy, so keeping it would hide the new material. References taken
    // earlier from material() end here.
    instance_.reset();
    return true;
}

const Material& MeshRenderer::drawMaterial() const {
    if (instance_) return *instance_;
    if (shared_) return *shared_;
    // Fields changed after awake (driver `set`, tests) are drawn as they are now.
    auto& self = const_cast<MeshRenderer&>(*this);
    self.own_.color = color;
    self.own_.texture = texture;
    self.own_.emissionColor = emissionColor;
    if (emission != own_.emission()) {
        if (emission)
            self.own_.enableKeyword("_EMISSION");
        else
            self.own_.disableKeyword("_EMISSION");
    }
    return own_;
}

void MeshRenderer::onEnable() {
    world().service<DrawLists>().track(Drawable::Mesh, this, true);
}
void MeshRenderer::onDisable() {
    world().service<DrawLists>().track(Drawable::Mesh, this, false);
}

SKY_CLASS(MeshRenderer, r) {
    r.field("mesh", &MeshRenderer::mesh);
    r.field("color", &MeshRenderer::color);
    r.field("texture", &MeshRenderer::texture);
    r.field("emission", &MeshRenderer::emission);
    r.field("emissionColor", &MeshRenderer::emissionColor);
    r.field("material", &MeshRenderer::materialName);
    r.field("flatShading", &MeshRenderer::flatShading);
    r.field("castShadows", &MeshRenderer::castShadows);
    r.op("SetMaterial", &MeshRenderer::swapMaterial);
}

} // namespace sky
