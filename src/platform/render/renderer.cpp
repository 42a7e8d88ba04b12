// SPDX-License-Identifier: MIT
#include "platform/render/renderer.h"
#include "platform/core/engine_options.h"
#include "platform/scene/world.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/core/json_read.h"
#include "platform/core/settings.h"
#include "platform/device/device.h"
#include "platform/draw/process_memory.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/frame_record_writer.h"
#include "platform/render/gl_backend.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/motion_interpolator.h"
#include "platform/render/water.h"
#include "platform/terrain/terrain.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

namespace sky {

// Ties the scene to what appears in the window. Materials are loaded at the first lookup, scene
// settings are read per scene, and poses are recorded after each physics step; for a frame, the
// front end fills one command list that the back end then executes. render() runs that in order: a
// requested screenshot, the draw, the swap, then the benchmark's bookkeeping. The back end is made
// by the first drawFrame(), so material lookups and scene preparation do not depend on it.
Renderer::Renderer(const Uses& uses) : uses_(uses), meshes_(uses.opts.assetsDir, &uses.log), front_(meshes_) {
    if (uses.opts.benchFrames > 0) uses.frameStats.startBenchmark(uses.opts.benchFrames, kBenchWarmup);
    uses.drawLists.setRemovalHook([this](Drawable kind, Behaviour* b) { onDrawableRemoved(kind, b); });
}
Renderer::~Renderer() {
    // The hook captures this renderer, so it must not stay in the draw lists once the renderer is
    // gone.
    uses_.drawLists.setRemovalHook(nullptr);
}

void Renderer::loadMaterials() {
    // Set before the file is opened, so a missing or broken file is tried once and not again at
    // each lookup.
    materialsLoaded_ = true;
    std::string file = uses_.opts.assetsDir + "/materials.json";
    std::ifstream in(file);
    if (!in) return; // optional
    Json doc;
    try {
        doc = Json::parse(in);
        if (!doc.is_object()) throw FieldError("expected an object of materials");
        for (auto& [name, m] : doc.items()) {
            auto mat = std::make_unique<Material>();
            mat->name = name;
            for (auto& [k, v] : m.items()) {
                try {
                    if (k == "color")
                        Codec<Color>::set(mat->color, v, nullptr);
                    else if (k == "emissionColor")
                        Codec<Color>::set(mat->emissionColor, v, nullptr);
                    else if (k == "texture")
                        Codec<std::string>::set(mat->texture, v, nullptr);
                    else if (k == "emission") {
                        bool on = false;
                        Codec<bool>::set(on, v, nullptr);
                        if (on) mat->enableKeyword("_EMISSION");
                    } else
                        throw FieldError("unknown key \"" + k + "\"");
                } catch (const FieldError& err) {
                    // Puts the place in front of the message, as in "/gold/color: ...", since the
                    // outer handler knows only the file.
                    throw FieldError("/" + name + "/" + k + ": " + err.what());
                }
            }
            materials_.push_back(std::move(mat));
        }
    } catch (const std::exception& err) {
        uses_.log.error(file + ": " + err.what());
        // One bad entry drops all materials, including those already read. No pointer to them is
        // out yet, because loading runs inside the first lookup, before it returns anything.
        materials_.clear();
    }
}

const Material* Renderer::findMaterial(const std::string& name) {
    if (!materialsLoaded_) loadMaterials();
    // The materials are held by unique_ptr, so the pointers returned here, which mesh renderers
    // keep, do not depend on where the vector stores its elements.
    for (auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

void Renderer::onSceneSettings(const Json& all) {
    // Starts from the defaults, so a scene that leaves out a key, or the whole "render" block,
    // inherits nothing from the scene before.
    settings_ = RenderSettings{};
    if (!all.contains("render")) return;
    const Json& r = all["render"];
    auto color = [&](const char* key, Color& c) {
        if (!r.contains(key)) return;
        try {
            Codec<Color>::set(c, r[key], nullptr);
        } catch (const FieldError& e) {
            uses_.log.warning(std::string("render settings: ") + key + ": " + e.what());
        }
    };
    color("sky", settings_.sky);
    color("horizon", settings_.horizon);
    color("ambient", settings_.ambient);
    color("groundAmbient", settings_.groundAmbient);
    if (r.contains("shadows") && r["shadows"].is_boolean()) settings_.shadows = r["shadows"].get<bool>();
    if (r.contains("fog") && r["fog"].is_object()) {
        const Json& f = r["fog"];
        if (f.contains("color")) {
            try {
                Codec<Color>::set(settings_.fogColor, f["color"], nullptr);
            } catch (const FieldError& e) {
                uses_.log.warning(std::string("render settings: fog colour: ") + e.what());
            }
        }
        // Both keys share one check, each paired with the setting it writes. A value that is no
        // finite number leaves the default: "end": "far" keeps fogEnd at 900 and logs a warning.
        for (auto [key, out] :
             {std::pair{"start", &settings_.fogStart}, std::pair{"end", &settings_.fogEnd}}) {
            if (!f.contains(key)) continue;
            float v = 0;
            if (jsonFloat(f[key], v))
                *out = v;
            else
                uses_.log.warning(std::string("render settings: fog \"") + key +
                                  "\" is not a finite number; kept as it was");
        }
    }
}

void Renderer::onDrawableRemoved(Drawable kind, Behaviour* b) {
    // Its world's chunk meshes stay for the next level; another terrain may take its address.
    if (kind == Drawable::Terrain) front_.terrainRemoved(b);
}

bool Renderer::saveScreenshot(const std::string& path) {
    if (uses_.opts.headless || !uses_.window.isOpen()) {
        uses_.log.warning("screenshot: no window, nothing drawn to " + path);
        return false;
    }
    // Draws afresh without a swap, since the contents of a GL back buffer are undefined once it
    // has been swapped.
    drawFrame();
    return uses_.window.saveScreenshot(path);
}

void Renderer::beginPrepare(const std::vector<SceneObject*>& prototypes) {
    meshesToRead_.clear();
    if (uses_.opts.headless) return; // nothing is drawn
    // An explicit stack walks each prototype and everything under it without recursion; the order
    // of visits does not matter, as the names are only collected.
    std::vector<const Transform*> todo;
    for (SceneObject* r : prototypes)
        todo.push_back(&r->transform());
    while (!todo.empty()) {
        const SceneObject& o = todo.back()->sceneObject();
        todo.pop_back();
        for (Transform* c : o.transform().children())
            todo.push_back(c);
        for (const auto& b : o.behaviours()) {
            std::string mesh;
            if (auto* mr = dynamic_cast<const MeshRenderer*>(b.get()))
                mesh = mr->mesh;
            else if (auto* w = dynamic_cast<const Water*>(b.get()))
                mesh = w->mesh;
            else if (auto* t = dynamic_cast<Terrain*>(b.get())) {
                // The heights are loaded before the front end is handed the terrain to prepare.
                t->loadHeights();
                front_.prepareTerrain(*t);
            }
            // Each name is queued once, so preparing() spends no step on a mesh it has already
            // read.
            if (!mesh.empty() &&
                std::find(meshesToRead_.begin(), meshesToRead_.end(), mesh) == meshesToRead_.end())
                meshesToRead_.push_back(mesh);
        }
    }
}

bool Renderer::preparing(bool wait) {
    // A mesh at a step: the largest (the world's water) takes a few milliseconds.
    if (!meshesToRead_.empty()) {
        // Called for its loading alone; the id is dropped, and a later lookup by the same name
        // finds the mesh already loaded.
        meshes_.meshId(meshesToRead_.back());
        meshesToRead_.pop_back();
        // True even after the last mesh, so the terrain is first asked on the next call: with
        // three meshes and no waiting, three calls return true and the fourth reaches the terrain.
        // With `wait` the rest are read at once and the terrain follows in the same call.
        if (!wait) return true;
        while (!meshesToRead_.empty()) {
            meshes_.meshId(meshesToRead_.back());
            meshesToRead_.pop_back();
        }
    }
    return front_.preparingTerrain(wait);
}

void Renderer::physicsStep(float) {
    // The cast relies on the Interpolated list holding MotionInterpolators, which enter themselves
    // there in onEnable().
    for (Behaviour* b : tracked(Drawable::Interpolated))
        static_cast<MotionInterpolator*>(b)->recordStep();
}

void Renderer::drawFrame() {
    // Made here and not in the constructor because both callers have checked by now that the
    // window is open.
    if (!back_) {
        back_ = std::make_unique<GlBackend>(meshes_, uses_.log, uses_.opts.assetsDir);
        back_->setBatchTriangles(static_cast<uint32_t>(uses_.settings.number("graphics", "batchTriangles")));
        startRecord();
    }
    // A back end that is not ready is kept, so it is not built anew each frame, and the skipped
    // frame does not enter the statistics.
    if (!back_->ready()) return;
    FrameStats& stats = uses_.frameStats;
    stats.beginFrame();
    Window& win = uses_.window;
    FrameInput in;
    in.lists = &uses_.drawLists;
    in.width = win.width();
    in.height = win.height();
    in.physicsAlpha = uses_.world.time().physicsAlpha();
    in.time = uses_.world.time().time;
    in.unscaledTime = uses_.world.time().unscaledTime;
    in.shake = uses_.device.shakeAmount();
    // Only the shaken camera needs finding, and only while something shakes.
    in.shaken = in.shake > 0 ? Camera::main(uses_.drawLists) : nullptr;
    // Takes both the scene's wish and a back end that has a shadow map; otherwise the front end is
    // told to leave shadows out.
    in.shadows = settings_.shadows && back_->hasShadowMap();
    // A level's frame benchmark leaves the HUD out unless asked: the bare program it is
    // measured against draws the scene alone.
    in.ui = uses_.opts.benchHud ? &uses_.ui.drawList() : nullptr;
    // The draws point to states that the front end owns and that hold for this frame only, so the
    // list is executed right after it is built.
    front_.build(in, commands_);
    back_->execute(commands_, settings_, in.width, in.height, uses_.ui, stats);
}

void Renderer::startRecord() {
    const std::string& file = uses_.opts.benchDump;
    if (file.empty()) return;
    record_ = std::make_unique<FrameRecordWriter>();
    std::string error;
    // A record that cannot be opened costs only the record: the back end is never told of it and
    // drawing goes on.
    if (!record_->open(file, error)) {
        uses_.log.error("renderer: no frame record: " + error);
        record_.reset();
        return;
    }
    back_->recordTo(record_.get());
}

void Renderer::render() {
    if (!uses_.window.isOpen()) return;
    std::string shot = uses_.window.takeScreenshotRequest();
    if (!shot.empty()) {
        // Said on screen as well: a player who pressed the key looks there, not at a log.
        if (saveScreenshot(shot)) {
            uses_.log.info("screenshot saved to " + shot);
            uses_.ui.notice("Screenshot saved to " + shot);
        } else {
            uses_.ui.notice("The screenshot could not be saved; see the log.");
        }
    }
    // A frame with a screenshot is drawn twice, once for the file and once here for the window.
    drawFrame();
    uses_.window.swap();
    FrameStats& fs = uses_.frameStats;
    if (!fs.benchmarking()) return;
    const int benchFrames_ = fs.benchmarkFrames();
    // Taken after the swap, so the time between frames includes showing them; a steady clock does
    // not jump when the system time is set.
    auto now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    if (fs.frameShown(now)) {
        FrameTimeStats s = fs.benchmarkTimes();
        const ProcessMemory mem = ProcessMemory::current();
        // The sizes come in kilobytes, so 204800 is printed as 200.0 MB.
        std::printf("frames %d  p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms  hitches %d  (%dx%d, %d "
                    "draws, %ld triangles)  memory peak %.1f MB, at the end %.1f MB\n",
                    benchFrames_, s.p50, s.p90, s.p99, s.max, s.hitches, uses_.window.width(),
                    uses_.window.height(), fs.counts().drawCalls, fs.counts().triangles,
                    static_cast<double>(mem.peakKb) / 1024, static_cast<double>(mem.residentKb) / 1024);
        // Output to a pipe or file is buffered, so the line is pushed out before the run is told
        // to quit.
        std::fflush(stdout);
        // The record is finished before quitting; if that fails, the error is logged and the run
        // still ends.
        if (record_ && !record_->finish())
            uses_.log.error("renderer: the frame record " + uses_.opts.benchDump +
                            " could not be written whole");
        uses_.run.quit();
    }
}

} // namespace sky
