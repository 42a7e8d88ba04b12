// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_options.h"

namespace {

// Every scene the build list names has a file that builds, and every template builds:
// a name in the list without its file, or a file that no longer matches the classes,
// shows here rather than when a player opens it.
TEST(SceneList, EveryListedSceneAndEveryTemplateLoads) {
    sky::Engine engine(testsupport::quietOptions("skylift-scenelist-cfg"));
    const auto& list = engine.scenes().buildList();
    ASSERT_GE(list.size(), 2u);
    for (const std::string& name : list) {
        std::string file = engine.scenes().scenePath(name);
        EXPECT_TRUE(std::filesystem::exists(file))
            << "the build list names \"" << name << "\" but " << file << " is missing";
        engine.clearScene();
        std::string error;
        EXPECT_TRUE(engine.scenes().buildFile(file, error)) << error;
    }
    engine.clearScene();
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(engine.options().assetsDir + "/templates")) {
        if (entry.path().extension() != ".json") continue;
        ++templates;
        std::string name = entry.path().stem().string();
        engine.log().clear();
        EXPECT_NE(engine.templates().load(name), nullptr) << name;
        for (const auto& l : engine.log().lines())
            EXPECT_NE(l.level, sky::LogLevel::Error) << name << ": " << l.text;
    }
    EXPECT_GT(templates, 0);
}

} // namespace
