// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include "aircraft/controllers/helicopter_player_controller.h"
#include "aircraft/physics_model/helicopter_physics_model.h"
#include "aircraft_fixture.h"
#include "platform/engine.h"
#include "platform/scene/scene_manager.h"

using namespace Aerokit::Controllers;
using aircraft_test::EngineTest;

namespace {

// The shipped helicopter: what the level code and the flight rely on finding in it.
TEST_F(EngineTest, HelicopterTemplateIsWiredForFlight) {
    // The asserts stop the test where a null would be dereferenced next, while the expects below
    // let one run report several missing parts together.
    sky::SceneObject* proto = engine.templates().load("Helicopter");
    ASSERT_NE(proto, nullptr);
    sky::SceneObject& heli = engine.instantiate(*proto);
    EXPECT_EQ(heli.tag(), "Player");
    auto* c = heli.getBehaviour<HelicopterPlayerController>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->PhysicsModel);
    EXPECT_TRUE(c->MainRotorController);
    EXPECT_TRUE(c->SubRotorController);
    EXPECT_TRUE(c->ExhaustController);
    EXPECT_TRUE(c->DustAirController);
    EXPECT_TRUE(c->HelicopterSound);
    // The child's name is streamed into the failure message, since one shared check covers five
    // lookups.
    for (const char* child : {"P", "P2", "CamTarget", "Body1", "Body2"})
        EXPECT_NE(heli.transform().find(child), nullptr) << child;
    auto* rb = heli.getBehaviour<sky::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->useGravity) << "the flight model does the gravity";
    // Casting to a reference throws std::bad_cast when the template carries another kind of
    // physics model, so the settings are not read through the wrong type.
    auto& model = dynamic_cast<Aerokit::PhysicsModel::HelicopterPhysicsModel&>(*c->PhysicsModel);
    // The mask is compared whole, 256, so a further layer bit set in the template fails as well.
    EXPECT_EQ(model.settings().GroundLayerMask, 1 << 8);
}

} // namespace
