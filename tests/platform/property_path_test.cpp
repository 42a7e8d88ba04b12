// SPDX-License-Identifier: MIT
// Properties by path: one table of paths and values through the service, and the scene
// builder and the driver refusing the same bad values with the same reasons.
#include <gtest/gtest.h>

#include <sstream>

#include "support/engine_options.h"

#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/scene/property_path.h"
#include "platform/scene/scene_manager.h"

using namespace sky;

namespace {

enum class PathShape { Round, Square };

class PathProbe : public Behaviour {
  public:
    int count = 0;
    float speed = 1;
    PathShape shape = PathShape::Round;
    Vec3 offset{0};
    Ref<SceneObject> target;
};
SKY_CLASS(PathProbe, r) {
    declareEnum<PathShape>({"Round", "Square"});
    r.field("count", &PathProbe::count);
    r.field("speed", &PathProbe::speed);
    r.field("shape", &PathProbe::shape);
    r.field("offset", &PathProbe::offset);
    r.field("target", &PathProbe::target);
}

struct ByPath : RefResolver {
    Engine& engine;
    explicit ByPath(Engine& e) : engine(e) {}
    SceneObject* resolve(const std::string& path) override { return engine.findPath(path); }
};

// A scene of one object with a probe and a child, the probe's fields as given.
Json boxScene(const Json& fields = Json::object()) {
    return {{"objects",
             {{{"name", "Box"},
               {"behaviours", {{{"class", "PathProbe"}, {"fields", fields}}}},
               {"children", {{{"name", "Lid"}}}}}}}};
}

struct PropertyPathTest : testing::Test {
    Engine engine{testsupport::quietOptions("skylift-cfg")};
    ByPath objects{engine};
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(boxScene(), "box.json", err)) << err;
    }
};

} // namespace

TEST_F(PropertyPathTest, PathsAndValuesThroughTheService) {
    struct Case {
        const char* object;
        const char* property;
        Json value;
        const char* refused; // nullptr: written, and read back as `back`
        Json back;
    };
    const Json same; // null: read back as written
    const Case cases[] = {
        // Good paths: a field, a component, the object's own properties, the switch.
        {"Box", "PathProbe.count", 3, nullptr, same},
        {"Box", "PathProbe.offset.y", 2, nullptr, same},
        {"Box", "PathProbe.offset", {1, 2, 3}, nullptr, same},
        {"Box", "PathProbe.shape", "Square", nullptr, same},
        {"Box", "PathProbe.shape", 0, nullptr, "Round"},
        {"Box", "PathProbe.target", "Box/Lid", nullptr, same},
        {"Box", "PathProbe.enabled", false, nullptr, same},
        {"Box", "position", {1, 2, 3}, nullptr, same},
        {"Box", "localScale.x", 2, nullptr, same},
        {"Box", "layer", 8, nullptr, same},
        {"Box/Lid", "name", "Cap", nullptr, same},
        // Nothing at the path.
        {"Nowhere", "PathProbe.count", 1, "no object at \"Nowhere\"", same},
        {"Box", "Missing.count", 1, "\"Box\" has no behaviour Missing", same},
        {"Box", "PathProbe.nope", 1, "class \"PathProbe\" has no field \"nope\"", same},
        {"Box", "colour", 1, "unknown property \"colour\"", same},
        {"Box", "PathProbe.offset.w", 1, "no component \"w\"", same},
        // Values of the wrong type.
        {"Box", "PathProbe.count", "three", "PathProbe.count: expected a whole number", same},
        {"Box", "PathProbe.offset", {1, 2}, "PathProbe.offset: expected an array of 3 numbers", same},
        {"Box", "PathProbe.enabled", 1, "PathProbe.enabled: expected a bool", same},
        {"Box", "position", "up", "position: expected an array of 3 finite numbers", same},
        {"Box", "PathProbe.target", 7, "PathProbe.target: expected an object path", same},
        // Out of range for what they are read into.
        {"Box", "PathProbe.count", 2147483648.0, "PathProbe.count: expected a whole number", same},
        {"Box", "PathProbe.speed", 1e39, "PathProbe.speed: expected a finite number", same},
        {"Box", "PathProbe.offset.x", 1e39, "PathProbe.offset.x: expected 3 finite numbers", same},
        {"Box", "layer", 32, "layer: expected a layer from 0 to 31", same},
        {"Box", "PathProbe.target", "Box/Nope", "PathProbe.target: no object at path \"Box/Nope\"", same},
        // An enum value outside its set, by name or by number.
        {"Box", "PathProbe.shape", "Hexagon",
         "PathProbe.shape: unknown enum value \"Hexagon\" (one of Round, Square)", same},
        {"Box", "PathProbe.shape", 2, "PathProbe.shape: expected a value from 0 to 1", same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " " + c.property + " " + c.value.dump());
        SceneObject* box = engine.findPath("Box");
        Json before = PropertyPath::state(*box);
        std::string why;
        bool ok = PropertyPath::set(objects, c.object, c.property, c.value, why);
        if (c.refused) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(why.rfind(c.refused, 0), 0u) << why;
            EXPECT_EQ(PropertyPath::state(*box), before) << "a refused value changes nothing";
            continue;
        }
        ASSERT_TRUE(ok) << why;
        std::string path = std::string(c.object) == "Box/Lid" ? "Box/Cap" : c.object;
        auto got = PropertyPath::get(objects, path, c.property, why);
        ASSERT_TRUE(got) << why;
        EXPECT_EQ(*got, c.back.is_null() ? c.value : c.back);
    }
    // Reading a path that is not there says why as writing does.
    std::string why;
    EXPECT_FALSE(PropertyPath::get(objects, "Box", "PathProbe.nope", why));
    EXPECT_EQ(why, "class \"PathProbe\" has no field \"nope\"");
    EXPECT_FALSE(PropertyPath::get(objects, "Box", "Missing.count", why));
    EXPECT_EQ(why, "\"Box\" has no behaviour Missing");
}

TEST_F(PropertyPathTest, SceneFilesAndTheDriverRefuseABadValueWithTheSameReason) {
    struct Case {
        const char* field;
        Json value;
    };
    const Case cases[] = {
        {"count", "three"},      // wrong type
        {"count", 2147483648.0}, // out of range
        {"speed", 1e39},         // out of a float's range
        {"shape", "Hexagon"},    // not in the enum's set
        {"shape", 2},            // a number outside the set
        {"offset", {1, 2}},      // a vector of the wrong size
        {"target", "Box/Nope"},  // a reference to nothing
        {"nope", 1},             // no such field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // The scene builder: "FILE: POINTER: REASON".
        Engine fresh(testsupport::quietOptions("skylift-cfg"));
        std::string sceneError;
        ASSERT_FALSE(fresh.scenes().buildJson(boxScene({{c.field, c.value}}), "x.json", sceneError));
        const std::string prefix = std::string("x.json: /objects/0/behaviours/0/fields/") + c.field + ": ";
        ASSERT_EQ(sceneError.rfind(prefix, 0), 0u) << sceneError;
        std::string reason = sceneError.substr(prefix.size());
        ASSERT_FALSE(reason.empty());
        // The driver on a scene that holds the object: "PROPERTY: REASON", or the reason
        // alone when the property is not there.
        std::istringstream script("set Box PathProbe." + std::string(c.field) + " " + c.value.dump() + "\n");
        std::ostringstream out;
        Driver driver(engine, out);
        EXPECT_EQ(driver.run(script), 1);
        std::string driverError, line;
        for (std::istringstream lines(out.str()); std::getline(lines, line);)
            if (Json j = Json::parse(line); j.contains("error")) driverError = j["error"].get<std::string>();
        std::string expected =
            std::string(c.field) == "nope" ? reason : "PathProbe." + std::string(c.field) + ": " + reason;
        EXPECT_EQ(driverError, expected);
    }
}
