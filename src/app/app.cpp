#include "app/app.h"

#include <cstdio>

#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

namespace skylift {

int runApp(const std::vector<std::string>& args) {
    sky::EngineOptions opts;
    opts.args = args;
    std::string scene;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> std::string { return i + 1 < args.size() ? args[++i] : std::string(); };
        if (a == "--help") {
            std::printf("usage: skylift [--headless] [--data-dir DIR] [--seed N] [--scene NAME] [--script FILE]\n");
            return 0;
        }
        if (a == "--version") {
            std::printf("skylift %s\n", SKYLIFT_VERSION);
            return 0;
        }
        if (a == "--headless") opts.headless = true;
        else if (a == "--data-dir") opts.dataDir = next();
        else if (a == "--seed") opts.seed = std::stoull(next());
        else if (a == "--scene") scene = next();
    }
    sky::Engine engine(opts);
    if (!scene.empty()) engine.scenes().loadScene(scene);
    else engine.scenes().loadScene(0);
    engine.run();
    return 0;
}

}  // namespace skylift
