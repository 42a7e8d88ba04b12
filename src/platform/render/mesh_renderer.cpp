/*
 * Chooses the material a mesh is drawn with: the per-renderer instance first, then the shared
 * material found by name, then own_, filled from the fields. awake prepares the last two, and
 * material() makes the instance on demand. Enabling and disabling enter the renderer in the
 * engine's draw lists and take it out.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"

namespace sky {

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::awake() {
    buildOwn();
    if (!materialName.empty()) {
        shared_ = engine().renderer().findMaterial(materialName);
        if (!shared_)
            engine().log().warning("MeshRenderer on " + sceneObject().path() + ": no material \"" +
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
        // Before awake, or after onReuse, own_ does not yet hold the fields, so it is filled
        // before being copied. From then on the instance is what is drawn, and later changes to
        // the fields do not reach it.
        if (!built_) buildOwn();
        instance_ = std::make_unique<Material>(shared_ ? *shared_ : own_);
        instance_->name += " (Instance)";
    }
    return *instance_;
}

Material& MeshRenderer::sharedMaterial() {
    // Changes made through this reference show on every renderer that draws with the named
    // material.
    if (shared_) return const_cast<Material&>(*shared_);
    return material();
}

bool MeshRenderer::setMaterial(const std::string& name) {
    // Looked up before anything is changed, so an unknown name leaves the current material and
    // instance as they were.
    const Material* m = engine().renderer().findMaterial(name);
    if (!m) {
        engine().log().warning("MeshRenderer on " + sceneObject().path() + ": no material \"" + name + "\"");
        return false;
    }
    materialName = name;
    shared_ = m;
    // References handed out earlier by material() end here.
    instance_.reset();
    return true;
}

const Material& MeshRenderer::drawMaterial() const {
    if (instance_) return *instance_;
    if (shared_) return *shared_;
    // Fields changed after awake (driver `set`, tests) are drawn as they are now.
    auto& self = const_cast<MeshRenderer&>(*this);
    // Reached only without an instance or a shared material, so the fields have no effect on
    // those.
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
    engine().drawLists().track(Drawable::Mesh, this, true);
}
void MeshRenderer::onDisable() {
    engine().drawLists().track(Drawable::Mesh, this, false);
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
