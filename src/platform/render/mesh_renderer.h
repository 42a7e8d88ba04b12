// SPDX-License-Identifier: MIT
#pragma once
// Draws a mesh with a material. Fields give the renderer's own material; "material" names
// a shared one from assets/materials.json instead. material() makes a per-renderer copy
// on first access, so changing it leaves the other users of the shared material alone.
#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/scene/behaviour.h"

namespace sky {

class MeshRenderer : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    // "box", "sphere", "cylinder", "cone", "capsule", "torus", "plane" (unit-sized,
    // centred), or an asset mesh "meshes/NAME.obj".
    std::string mesh = "box";
    Color color{1, 1, 1, 1};
    std::string texture;
    bool emission = false;
    Color emissionColor{1, 1, 1, 1};
    std::string materialName; // field "material": a shared material by name
    bool flatShading = true;
    bool castShadows = true;

    ~MeshRenderer() override;
    void awake() override;
    bool reusable() const override { return true; }
    void onReuse() override {
        instance_.reset();
        shared_ = nullptr;
        built_ = false;
    }

    // The per-renderer copy (made from the shared material on first access).
    Material& material();
    // The shared material: the named one, or this renderer's own material.
    Material& sharedMaterial();
    // Swaps the shared material by name; the per-renderer copy is dropped. False (and a
    // log line) when no such material exists.
    bool setMaterial(const std::string& name);
    void swapMaterial(const std::string& name) { setMaterial(name); } // operation "SetMaterial"
    // What the renderer draws with.
    const Material& drawMaterial() const;
    bool hasInstanceMaterial() const { return instance_ != nullptr; }

    // The renderer's lookups for this renderer, redone when the names change.
    struct RenderCache {
        std::string mesh, texture;
        int meshId = -1;
        int textureId = -1;
    };
    mutable RenderCache renderCache;

  private:
    void buildOwn();
    Material own_;
    const Material* shared_ = nullptr; // owned by the renderer's material library
    std::unique_ptr<Material> instance_;
    bool built_ = false;
};

} // namespace sky
