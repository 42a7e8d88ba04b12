// SPDX-License-Identifier: MIT
// The renderer's front end alone: gather, cull and sort of a field of meshes (a quarter of
// them behind the camera, one in ten transparent, four mesh kinds, a sun casting shadows)
// into the frame's command list, headless. "per_mesh" is the time per mesh.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"
#include "platform/render/frame_builder.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

EngineOptions opts() {
    EngineOptions o = testsupport::benchOptions("skylift-bench-render-front");
    return o;
}

std::string field(int meshes) {
    static const char* kinds[] = {"box", "sphere", "cylinder", "cone"};
    std::string s = R"({"objects": [
        {"name": "Cam", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [15, 0, 0],
         "behaviours": [{"class": "Camera"}]},
        {"name": "Sun", "rotation": [50, 30, 0], "behaviours": [{"class": "Light", "fields": {"type": "Directional"}}]})";
    for (int i = 0; i < meshes; ++i) {
        const int rows = (meshes + 63) / 64, x = i % 64 - 32, z = i / 64 - rows / 4;
        const bool glass = i % 10 == 0;
        s += R"(, {"name": "M)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x * 4) +
             ", 0, " + std::to_string(z * 6) +
             R"(], "behaviours": [{"class": "MeshRenderer", "fields": {"mesh": ")" + kinds[i % 4] +
             R"(", "color": [0.5, 0.6, 0.7, )" + (glass ? "0.5" : "1") + "]}}]}";
    }
    return s + "]}";
}

void BM_FrontEndFrame(benchmark::State& state) {
    const int meshes = static_cast<int>(state.range(0));
    Engine e(opts());
    std::string error;
    if (!e.scenes().buildJson(Json::parse(field(meshes)), "field.json", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    MeshLibrary lib(e.options().assetsDir, nullptr);
    FrameBuilder front(lib);
    FrameCommands out;
    FrameInput in;
    in.lists = &e.drawLists();
    front.build(in, out); // loads the meshes
    for (auto _ : state) {
        front.build(in, out);
        benchmark::DoNotOptimize(out.instances.data());
    }
    // Seconds per mesh, printed with its prefix (n for nanoseconds).
    state.counters["per_mesh"] = benchmark::Counter(meshes, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
    state.counters["draws"] = static_cast<double>(out.draws.size());
}
BENCHMARK(BM_FrontEndFrame)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
