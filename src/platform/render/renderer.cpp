#include "platform/render/renderer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/log/log.h"
#include "platform/render/window.h"

namespace sky {

struct Renderer::Impl {};

FrameTimeStats computeFrameStats(std::vector<double> ms) {
    FrameTimeStats s;
    if (ms.empty()) return s;
    const double budget = 1000.0 / 60.0;
    for (size_t i = 1; i < ms.size(); ++i)
        if (ms[i] > 2 * budget && ms[i] > 1.5 * ms[i - 1]) ++s.hitches;
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        size_t i = static_cast<size_t>(p * static_cast<double>(ms.size() - 1) + 0.5);
        return ms[std::min(i, ms.size() - 1)];
    };
    s.p50 = pct(0.5);
    s.p90 = pct(0.9);
    s.p99 = pct(0.99);
    s.max = ms.back();
    return s;
}

Renderer::Renderer(Engine& e) : engine_(e) {}
Renderer::~Renderer() = default;

void Renderer::loadMaterials() {
    materialsLoaded_ = true;
    std::string file = engine_.options().assetsDir + "/materials.json";
    std::ifstream in(file);
    if (!in) return;  // optional
    Json doc;
    try {
        doc = Json::parse(in);
        if (!doc.is_object()) throw FieldError("expected an object of materials");
        for (auto& [name, m] : doc.items()) {
            auto mat = std::make_unique<Material>();
            mat->name = name;
            for (auto& [k, v] : m.items()) {
                try {
                    if (k == "color") Codec<Color>::set(mat->color, v, nullptr);
                    else if (k == "emissionColor") Codec<Color>::set(mat->emissionColor, v, nullptr);
                    else if (k == "texture") Codec<std::string>::set(mat->texture, v, nullptr);
                    else if (k == "emission") {
                        bool on = false;
                        Codec<bool>::set(on, v, nullptr);
                        if (on) mat->enableKeyword("_EMISSION");
                    } else throw FieldError("unknown key \"" + k + "\"");
                } catch (const FieldError& err) {
                    throw FieldError("/" + name + "/" + k + ": " + err.what());
                }
            }
            materials_.push_back(std::move(mat));
        }
    } catch (const std::exception& err) {
        engine_.log().error(file + ": " + err.what());
        materials_.clear();
    }
}

const Material* Renderer::findMaterial(const std::string& name) {
    if (!materialsLoaded_) loadMaterials();
    for (auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

void Renderer::onSceneSettings(const Json& all) {
    settings_ = RenderSettings{};
    if (!all.contains("render")) return;
    const Json& r = all["render"];
    auto color = [&](const char* key, Color& c) {
        if (!r.contains(key)) return;
        try {
            Codec<Color>::set(c, r[key], nullptr);
        } catch (const FieldError& e) {
            engine_.log().warning(std::string("render settings: ") + key + ": " + e.what());
        }
    };
    color("sky", settings_.sky);
    color("horizon", settings_.horizon);
    color("ambient", settings_.ambient);
    color("groundAmbient", settings_.groundAmbient);
    if (r.contains("fog") && r["fog"].is_object()) {
        const Json& f = r["fog"];
        if (f.contains("color")) {
            try {
                Codec<Color>::set(settings_.fogColor, f["color"], nullptr);
            } catch (const FieldError& e) {
                engine_.log().warning(std::string("render settings: fog colour: ") + e.what());
            }
        }
        if (f.contains("start") && f["start"].is_number()) settings_.fogStart = f["start"].get<float>();
        if (f.contains("end") && f["end"].is_number()) settings_.fogEnd = f["end"].get<float>();
    }
}

void Renderer::onSceneUnloaded() {}

bool Renderer::saveScreenshot(const std::string& path) {
    if (engine_.headless() || !engine_.window().isOpen()) {
        engine_.log().warning("screenshot: no window, nothing drawn to " + path);
        return false;
    }
    drawFrame();
    return engine_.window().saveScreenshot(path);
}

void Renderer::drawFrame() {}

void Renderer::render() {
    if (!engine_.window().isOpen()) return;
    drawFrame();
    engine_.window().swap();
}

}  // namespace sky
