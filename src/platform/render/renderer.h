#pragma once
// The OpenGL 3.3 renderer; reads the scene, never changes it. Without a window it keeps
// the material library and the scene's render settings but draws nothing.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/draw_lists.h"
#include "platform/engine.h"
#include "platform/render/frame_stats.h"
#include "platform/render/material.h"

namespace sky {

class Camera;
class Transform;

struct RenderSettings {
    Color sky{0.38f, 0.62f, 0.92f, 1};
    Color horizon{0.80f, 0.88f, 0.96f, 1};
    Color fogColor{0.78f, 0.86f, 0.95f, 1};
    float fogStart = 150, fogEnd = 900;
    Color ambient{0.45f, 0.50f, 0.58f, 1};  // sky half of the hemispheric ambient
    Color groundAmbient{0.30f, 0.27f, 0.22f, 1};
    bool shadows = true;  // the sun casts shadows around what the main camera sees
};

struct RenderStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
    int cameras = 0;
    int uiQuads = 0;
    long long triangles = 0;  // drawn by the cameras, shadow pass aside
};



class Renderer : public EngineModule {
public:
    explicit Renderer(Engine& e);
    ~Renderer() override;

    // A shared material of assets/materials.json by name; null when absent.
    const Material* findMaterial(const std::string& name);
    const RenderSettings& settings() const { return settings_; }
    // Draws the current scene and writes it to a PNG; false (and a log line) without a
    // window or when the file cannot be written.
    bool saveScreenshot(const std::string& path);
    const RenderStats& stats() const { return stats_; }
    const std::vector<Behaviour*>& tracked(Drawable kind) const { return engine_.drawLists().tracked(kind); }

    void onSceneSettings(const Json& settings) override;
    void render() override;
    void physicsStep(float dt) override;

    // The sun's shadow map (shared with the bare frame benchmark).
    static constexpr int kShadowMapSize = 2048;
    static constexpr float kShadowRadius = 70;  // half the square the map covers, world units
    static constexpr float kShadowDepth = 300;  // half the depth range along the sun

    struct Impl;

private:
    void loadMaterials();
    void drawFrame();
    void onDrawableRemoved(Drawable kind, Behaviour* b);
    bool init();
    void gatherItems();
    void prepareBlends();
    Mat4 blended(const Transform& t) const;
    void findSun();
    void drawShadowMap();
    void drawCamera(Camera& cam, int w, int h);
    void drawUi(int w, int h);
    int meshId(const std::string& name);
    unsigned textureId(const std::string& name);
    unsigned uiTexture(int id);
    Engine& engine_;
    RenderSettings settings_;
    RenderStats stats_;
    std::vector<std::unique_ptr<Material>> materials_;
    bool materialsLoaded_ = false;
    std::unique_ptr<Impl> impl_;
    // The frame benchmark (--bench-frames N).
    int benchFrames_ = 0;
    std::vector<double> benchTimes_;
    uint64_t lastFrameCounter_ = 0;
    int benchSeen_ = 0;
    static constexpr int kBenchWarmup = 30;
};

}  // namespace sky
