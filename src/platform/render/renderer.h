// SPDX-License-Identifier: MIT
#pragma once
// The renderer: reads the scene, never changes it. Its front end (FrameBuilder) turns the
// draw lists into a command list each frame and its back end (GlBackend, OpenGL 3.3) draws
// that. Without a window it keeps the material library and the scene's render settings
// but draws nothing. What a frame cost is in the engine's FrameStats.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/draw/draw_lists.h"
#include "platform/draw/frame_stats.h"
#include "platform/render/frame_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_commands.h"
#include "platform/render/render_settings.h"

namespace sky {

struct EngineOptions;
class Device;
class FrameRecordWriter;
class GlBackend;
class Log;
class RunControl;
class Settings;
class Ui;
class Window;
class World;

class Renderer : public EngineModule {
  public:
    // What the renderer reads (the world's clock, the draw lists, the window, the UI's
    // draw list, the camera shake) and writes (the frame's statistics).
    struct Uses {
        World& world;
        const EngineOptions& opts;
        Log& log;
        Settings& settings;
        RunControl& run;
        Window& window;
        Ui& ui;
        Device& device;
        DrawLists& drawLists;
        FrameStats& frameStats;
    };
    explicit Renderer(const Uses& uses);
    ~Renderer() override;

    // A shared material of assets/materials.json by name; null when absent.
    const Material* findMaterial(const std::string& name);
    const RenderSettings& settings() const { return settings_; }
    // Draws the current scene and writes it to a PNG; false (and a log line) without a
    // window or when the file cannot be written.
    bool saveScreenshot(const std::string& path);
    const std::vector<Behaviour*>& tracked(Drawable kind) const { return uses_.drawLists.tracked(kind); }

    void onSceneSettings(const Json& settings) override;
    void render() override;
    void physicsStep(float dt) override;
    // The meshes the next scene draws are read, and its ground's world is built on a
    // worker thread, while the loading screen (or the screen before) still shows.
    void beginPrepare(const std::vector<SceneObject*>& prototypes) override;
    bool preparing(bool wait) override;

    // The last frame's command list (empty before the first drawn frame).
    const FrameCommands& commands() const { return commands_; }

    // The sun's shadow map.
    static constexpr int kShadowMapSize = ShadowMapSize::kTexels;
    static constexpr float kShadowRadius = ShadowMapSize::kRadius;
    static constexpr float kShadowDepth = ShadowMapSize::kDepth;

  private:
    void loadMaterials();
    void drawFrame();
    void startRecord();
    void onDrawableRemoved(Drawable kind, Behaviour* b);
    Uses uses_;
    RenderSettings settings_;
    std::vector<std::unique_ptr<Material>> materials_;
    bool materialsLoaded_ = false;
    std::vector<std::string> meshesToRead_; // by a scene being prepared
    MeshLibrary meshes_;
    FrameBuilder front_;
    FrameCommands commands_;
    std::unique_ptr<GlBackend> back_;           // made with the first frame drawn in a window
    std::unique_ptr<FrameRecordWriter> record_; // --bench-dump
    static constexpr int kBenchWarmup = 30;     // frames that load shaders and meshes
};

} // namespace sky
