// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include "aircraft/controllers/dust_air_controller.h"
#include "aircraft/controllers/exhaust_controller.h"
#include "aircraft/controllers/follow_target_camera.h"
#include "aircraft/controllers/game_controller.h"
#include "aircraft/controllers/helicopter_player_controller.h"
#include "aircraft/controllers/helicopter_sound_controller.h"
#include "aircraft/controllers/rotor_controller.h"
#include "aircraft/controllers/ui_game_controller.h"
#include "aircraft/input_model/helicopter_input_model.h"
#include "aircraft/physics_model/helicopter_physics_model.h"
#include "aircraft_fixture.h"
#include "platform/engine.h"
#include "platform/ui/object_text.h"

using namespace Aerokit::Controllers;
using Aerokit::InputModel::HelicopterInputModel;
using Aerokit::InputModel::InputController;
using Aerokit::PhysicsModel::HelicopterPhysicSettings;
using Aerokit::PhysicsModel::HelicopterPhysicsModel;
using aircraft_test::Caption;
using aircraft_test::EngineTest;
using sky::Vec3;

namespace {

// A helicopter as the template builds it, without a scene file: the player object with
// its body and controller, a model template child, rotors, exhaust, sound and dust.
struct Heli {
    // Set once by build() and not owned here: the engine owns the object, so both pointers dangle
    // after a test destroys the helicopter.
    sky::SceneObject* root = nullptr;
    HelicopterPlayerController* controller = nullptr;

    // Adds every part while the root sits under the inactive staging object, then moves the root
    // out as the last step, so awake and on-enable find every reference already set. Anything
    // added after the wake() call would come too late for them.
    static Heli build(EngineTest& t, sky::SceneObject* parent = nullptr) {
        Heli h;
        sky::Engine& e = t.engine;
        sky::SceneObject& root = t.dormant("Helicopter");
        root.setTag("Player");
        root.addBehaviour<sky::Rigidbody>().mass = 10;
        // The model sits on its own child because the controller makes a copy of that object when
        // it starts; the copy ends up beside this template under the root.
        sky::SceneObject& proto = e.createObject("PhysicsModelTemplate", &root);
        auto& settings = proto.addBehaviour<HelicopterPhysicSettings>();
        auto& model = proto.addBehaviour<HelicopterPhysicsModel>();
        model.PhysicSettings = &settings;
        auto& c = root.addBehaviour<HelicopterPlayerController>();
        c.PhysicsModel = &model;
        c.MainRotorController = &e.createObject("MainRotor", &root).addBehaviour<RotorController>();
        c.SubRotorController = &e.createObject("TailRotor", &root).addBehaviour<RotorController>();
        auto& exhaust = e.createObject("Exhaust", &root).addBehaviour<ExhaustController>();
        exhaust.Exhaust.push_back(&e.createObject("Plume1", &root).addBehaviour<sky::ParticleSystem>());
        exhaust.Exhaust.push_back(&e.createObject("Plume2", &root).addBehaviour<sky::ParticleSystem>());
        c.ExhaustController = &exhaust;
        auto& sound = root.addBehaviour<HelicopterSoundController>();
        sound.HelicopterSound = &root.addBehaviour<sky::AudioSource>();
        c.HelicopterSound = &sound;
        auto& dust = e.createObject("Dust", &root).addBehaviour<DustAirController>();
        dust.DustParticleSystem = &e.createObject("DustParticles", &root).addBehaviour<sky::ParticleSystem>();
        c.DustAirController = &dust;
        // With no parent the helicopter becomes a root and wakes now. Under an inactive parent it
        // stays asleep, which is how SpawnerTest gets a prefab that never runs.
        EngineTest::wake(root, parent);
        h.root = &root;
        h.controller = &c;
        return h;
    }
    // Reads the reference through the controller on each call, because the controller replaces the
    // template with its own copy at start. Keep using this rather than a pointer saved during
    // build(). The reference cast throws std::bad_cast if the model is of another kind.
    HelicopterPhysicsModel& model() const {
        return dynamic_cast<HelicopterPhysicsModel&>(*controller->PhysicsModel);
    }
};

// Members are initialised in declaration order, so the input object and its model exist before the
// helicopter wakes, and the constructor body then runs the first frame with both in place. Moving
// heli above input would break that order.
struct FeedbackTest : EngineTest {
    sky::SceneObject& inputObj = engine.createObject("Input");
    InputController& input = [this]() -> InputController& {
        auto& m = inputObj.addBehaviour<HelicopterInputModel>();
        auto& c = inputObj.addBehaviour<InputController>();
        c.InputModel = &m;
        return c;
    }();
    Heli heli = Heli::build(*this);

    FeedbackTest() { engine.frame(0.001f); } // starts: the controller initialises
};

// Covers the whole link between input and player: the copied model, the subscription, a value
// travelling through it, and the removal of the subscription on destruction.
TEST_F(FeedbackTest, PlayerCopiesItsModelAndFollowsTheRegisteredInput) {
    auto& model = heli.model();
    EXPECT_EQ(&model.sceneObject().transform().parent()->sceneObject(), heli.root);
    EXPECT_EQ(model.sceneObject().name(), "PhysicsModel");
    EXPECT_NE(model.sceneObject().name(), "PhysicsModelTemplate");
    EXPECT_EQ(heli.controller->InputController.get(), &input);
    EXPECT_FLOAT_EQ(model.EngineForce(), 60);
    // The subscription is keyed by the controller, which is what allows it to be found here and
    // removed when the player goes.
    EXPECT_TRUE(input.AcionPressed.contains(heli.controller));

    // The change is made on the input side and read back from the helicopter's model, so one frame
    // has to carry it through the input controller and the player.
    input.InputModel->SetModelType(Aerokit::InputModel::InputModelType::Mobile);
    engine.frame(0.02f);
    EXPECT_TRUE(model.isSlowTransform) << "the list of the step reached the model";

    // The frame after destroy() lets the destruction finish before the list is examined; the other
    // tests that destroy objects do the same.
    engine.destroy(*heli.root);
    engine.frame(0.001f);
    EXPECT_TRUE(input.AcionPressed.empty()) << "a destroyed player leaves the input";
}

// Built by hand because Heli::build always supplies matching settings. The model gets the base
// settings type instead, and the rotors, exhaust, sound, dust and input stay unset, so the player
// also has to run without them.
TEST_F(EngineTest, PlayerWithSettingsOfAnotherKindSaysNoCompatibleTypeOnceAndKeepsRunning) {
    sky::SceneObject& root = dormant("Helicopter");
    root.addBehaviour<sky::Rigidbody>();
    sky::SceneObject& proto = engine.createObject("PhysicsModelTemplate", &root);
    auto& model = proto.addBehaviour<HelicopterPhysicsModel>();
    model.PhysicSettings = &proto.addBehaviour<Aerokit::PhysicsModel::PhysicSettings>();
    root.addBehaviour<HelicopterPlayerController>().PhysicsModel = &model;
    wake(root);
    // About twelve frames at 1/60 s, enough to show a message that is repeated per frame instead
    // of being logged once.
    runFrames(0.2f);
    int lines = 0;
    for (auto& l : engine.log().lines())
        if (l.text.find("No compatible type") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

struct RotorCase {
    float engineForce, wantMain, wantTail;
};
// The main rotor turns at 40 times the engine force and the tail rotor at 20 times: 30 gives 1200
// and 600. The top value, 2400, stays under the rotor's own ceiling of 3000, so clamping does not
// hide a wrong factor.
const RotorCase kRotors[] = {{60, 2400, 1200}, {30, 1200, 600}, {0, 0, 0}};
struct RotorSpeedTest : FeedbackTest, testing::WithParamInterface<RotorCase> {};

TEST_P(RotorSpeedTest, RotorsFollowTheEngineForce) {
    // The force is written straight into the model and Visualize() is called by hand with no frame
    // between, so no model step can change the value first.
    heli.model().engineForce = GetParam().engineForce;
    heli.controller->Visualize();
    EXPECT_FLOAT_EQ(heli.controller->MainRotorController->RotarSpeed(), GetParam().wantMain);
    EXPECT_FLOAT_EQ(heli.controller->SubRotorController->RotarSpeed(), GetParam().wantTail);
}
INSTANTIATE_TEST_SUITE_P(Table, RotorSpeedTest, testing::ValuesIn(kRotors));

TEST_F(EngineTest, RotorStartsClampedSpinsAboutItsAxisAndStopsWhereItIs) {
    sky::SceneObject& o = engine.createObject("rotor");
    o.transform().setLocalEulerAngles(Vec3(10, 0, 0));
    auto& r = o.addBehaviour<RotorController>();
    r.RotateAxis = Axis::Y;
    // Set before the first frame because the start value is taken over, and limited to 3000, when
    // the rotor starts.
    r.StartRotarSpeed = 5000;
    engine.frame(0.001f);
    EXPECT_FLOAT_EQ(r.RotarSpeed(), 3000);
    r.RotarSpeed(-4);
    EXPECT_FLOAT_EQ(r.RotarSpeed(), 0);

    r.RotarSpeed(900);
    // The first frame may already have turned the rotor, so the angle is zeroed to make the sums
    // below exact: 900 degrees per second for 0.25 s is 225.
    r.rotateDegree = 0;
    engine.frame(0.25f); // 225 degrees
    engine.frame(0.25f); // 450: wraps to 90
    EXPECT_NEAR(r.rotateDegree, 90, 1e-3f);
    Vec3 e = o.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f) << "the other angles stay as they started";
    EXPECT_NEAR(e.y, 90, 1e-3f);
    // Zero speed must hold the blade at 90 degrees, not return it to its starting angle.
    r.RotarSpeed(0);
    engine.frame(0.25f);
    EXPECT_NEAR(r.rotateDegree, 90, 1e-3f);
}

// Switching is tested directly first and then through the controller. Zero hides the plumes and
// any value above it, even 0.01, shows them.
TEST_F(FeedbackTest, ExhaustShowsExactlyWhileTheEngineRuns) {
    auto& ex = *heli.controller->ExhaustController;
    sky::SceneObject& p1 = ex.Exhaust[0]->sceneObject();
    sky::SceneObject& p2 = ex.Exhaust[1]->sceneObject();
    ex.VisualizeExhaustAir(0);
    EXPECT_FALSE(p1.activeSelf());
    EXPECT_FALSE(p2.activeSelf());
    ex.VisualizeExhaustAir(0.01f);
    EXPECT_TRUE(p1.activeSelf());
    EXPECT_TRUE(p2.activeSelf());
    // Only the first plume is looked at while the engine runs.
    p2.setActive(false);
    // The first plume is already active, so the call takes the exhaust as showing and leaves the
    // second one off.
    ex.VisualizeExhaustAir(1);
    EXPECT_FALSE(p2.activeSelf());

    heli.model().engineForce = 0;
    heli.controller->Visualize();
    EXPECT_FALSE(p1.activeSelf());
    // The first plume is the one examined, so an empty list has to be caught before it is indexed.
    ExhaustController empty;
    empty.VisualizeExhaustAir(1); // no plumes: nothing to do
}

struct PitchCase {
    float engine, maxPitch, want;
};
// The pitch is the engine value held between 0 and MaxPitch: 1.5 is cut to 1.2, 0.5 passes
// unchanged, -1 becomes 0, and 1 is cut to 0.8 when the maximum is lower.
const PitchCase kPitch[] = {{1.5f, 1.2f, 1.2f}, {0.5f, 1.2f, 0.5f}, {-1, 1.2f, 0}, {1, 0.8f, 0.8f}};
struct PitchTest : FeedbackTest, testing::WithParamInterface<PitchCase> {};

TEST_P(PitchTest, EngineSoundPitchFollowsTheEngineUpToMaxPitch) {
    auto& s = *heli.controller->HelicopterSound;
    s.MaxPitch = GetParam().maxPitch;
    s.ProgressAudio(GetParam().engine);
    EXPECT_FLOAT_EQ(s.HelicopterSound->pitch, GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(Table, PitchTest, testing::ValuesIn(kPitch));

struct DustCase {
    const char* what;
    float distance, engine;
    bool wantActive;
    float wantAlpha; // colour alpha 0.8
};
// The alpha falls in a straight line from intensity times engine at the ground to a fifth of that
// at the limit of 10. With intensity 0.8 and full engine, distance 5 gives 0.8 * 1.2 / 2 = 0.48,
// and 9.99 gives 0.16 + 0.64 * 0.001 = 0.16064. At exactly 10 the dust is hidden.
const DustCase kDust[] = {
    {"touchdown: alpha times engine", 0, 0.5f, true, 0.8f * 0.5f},
    {"half way", 5, 1, true, 0.8f * (1 + 0.2f) / 2},
    {"just inside", 9.99f, 1, true, 0.8f * 0.2f + 0.8f * 0.8f * 0.001f},
    {"at the limit the test is strict", 10, 1, false, 0},
    {"far above", 50, 1, false, 0},
};
struct DustTest : FeedbackTest, testing::WithParamInterface<DustCase> {};

TEST_P(DustTest, DustShowsBelowTheLimitAndThinsWithHeight) {
    const DustCase& c = GetParam();
    auto& dust = *heli.controller->DustAirController;
    dust.DustParticleSystem->startColor = sky::Color(0.6f, 0.5f, 0.4f, 1);
    dust.Intensity(0.8f);
    // The fixture's frame has already started the component, so start() is called again to pick up
    // the new particle colour. Red, green and blue come from the particles, while the alpha is the
    // intensity, 0.8 instead of 1.
    dust.start();
    EXPECT_EQ(dust.color, sky::Color(0.6f, 0.5f, 0.4f, 0.8f));
    // The engine value goes in before the distance, because the alpha set for a given height
    // depends on both.
    dust.ProgressEngineValue(c.engine);
    dust.VisualizeDustGround(c.distance, Vec3(1, 2, 3));
    sky::SceneObject& o = dust.DustParticleSystem->sceneObject();
    EXPECT_EQ(o.activeSelf(), c.wantActive) << c.what;
    // For hidden dust the position and colour do not matter, so the table's alpha of 0 is not
    // compared.
    if (!c.wantActive) return;
    EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3)) << c.what;
    EXPECT_NEAR(dust.DustParticleSystem->startColor.a, c.wantAlpha, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(dust.DustParticleSystem->startColor.r, 0.6f);
}
INSTANTIATE_TEST_SUITE_P(Table, DustTest, testing::ValuesIn(kDust));

// Both properties are held between 0 and 1. The intensity is also mirrored in the colour's alpha,
// so the two are checked together.
TEST_F(FeedbackTest, DustPropertiesClamp) {
    auto& dust = *heli.controller->DustAirController;
    dust.Intensity(3);
    EXPECT_FLOAT_EQ(dust.Intensity(), 1);
    EXPECT_FLOAT_EQ(dust.color.a, 1);
    dust.Intensity(-1);
    EXPECT_FLOAT_EQ(dust.color.a, 0);
    dust.Sensitive(1.5f);
    EXPECT_FLOAT_EQ(dust.Sensitive(), 1);
    dust.Sensitive(-0.5f);
    EXPECT_FLOAT_EQ(dust.Sensitive(), 0);
}

// The HUD is created after the base fixture has run its first frame, so the player starts without
// one and has to find it when Visualize() runs.
struct TelemetryTest : FeedbackTest {
    sky::SceneObject& hudObj = engine.createObject("HUD");
    UIGameController& hud = hudObj.addBehaviour<UIGameController>();
    // Returns the object and not its caption, since the HUD fields refer to scene objects and the
    // text is looked up on them.
    sky::SceneObject* view(const char* name) {
        sky::SceneObject& o = engine.createObject(name, &hudObj);
        o.addBehaviour<Caption>();
        return &o;
    }
    TelemetryTest() {
        hud.HeigthUpView = view("toGround");
        hud.EngineForceView = view("engine");
        hud.UpDragView = view("upForce");
        hud.HeigthView = view("height");
    }
};

// Truncation differs from rounding at 12.7, which gives 12, and from rounding down at -3.9, which
// gives -3 and not -4. The height is the root's y position, while the ground distance comes from
// the model.
TEST_F(TelemetryTest, TextsShowTheNumbersTruncatedTowardZero) {
    auto& model = heli.model();
    model.distanceToGround = 12.7f;
    model.engineForce = 59.9f;
    model.currentHeightForce = 35.99f;
    heli.root->transform().setPosition(Vec3(0, -3.9f, 0));
    heli.controller->Visualize();
    EXPECT_EQ(sky::objectText(hud.HeigthUpView.get()), "To Ground [ 12 ] m");
    // The strings are compared exactly, including the trailing space here and the double space in
    // the height text.
    EXPECT_EQ(sky::objectText(hud.EngineForceView.get()), "Engine [ 59 ] ");
    EXPECT_EQ(sky::objectText(hud.UpDragView.get()), "Up Force [ 35 ] f");
    EXPECT_EQ(sky::objectText(hud.HeigthView.get()), "Heigth  [ -3 ] m");

    model.distanceToGround = 3.2f;
    // -0.5 must print as 0 with no minus sign, and the second call must replace the earlier text.
    heli.root->transform().setPosition(Vec3(0, -0.5f, 0));
    heli.controller->Visualize();
    EXPECT_EQ(sky::objectText(hud.HeigthUpView.get()), "To Ground [ 3 ] m");
    EXPECT_EQ(sky::objectText(hud.HeigthView.get()), "Heigth  [ 0 ] m");
}

// Two levels of absence: one unset view must not stop the other texts, and a destroyed HUD must
// leave its per-world slot empty so that the player finds nothing to write to.
TEST_F(TelemetryTest, NoRegisteredHudNoTexts) {
    hud.HeigthView = nullptr; // an unset element is skipped
    heli.controller->Visualize();
    EXPECT_EQ(sky::objectText(hud.HeigthUpView.get()), "To Ground [ 0 ] m");
    engine.destroy(hudObj);
    engine.frame(0.001f);
    EXPECT_EQ(UIGameController::runtime(engine.world()), nullptr);
    heli.controller->Visualize(); // must not touch the destroyed HUD
}

TEST_F(EngineTest, TelemetryNumberIsTruncatedAndSafe) {
    EXPECT_EQ(telemetryNumber(12.7f), 12);
    EXPECT_EQ(telemetryNumber(-3.9f), -3);
    EXPECT_EQ(telemetryNumber(-0.2f), 0);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion.
    EXPECT_EQ(telemetryNumber(std::nanf("")), 0);
}

struct CameraTest : EngineTest {
    sky::SceneObject& rig = engine.createObject("CameraRig");
    FollowTargetCamera& cam = rig.addBehaviour<FollowTargetCamera>();
    sky::SceneObject& target = engine.createObject("target");
    // The frame lets the camera start. The clock is then set by hand because the tests call
    // fixedUpdate() directly, outside any engine frame.
    CameraTest() {
        engine.frame(0.001f);
        physicsClock();
    }
};

TEST_F(CameraTest, FollowsPositionAndYawButStaysLevel) {
    target.transform().setPosition(Vec3(10, 20, 30));
    target.transform().setLocalEulerAngles(Vec3(30, 90, 15));
    cam.Target = &target;
    // From the origin, one step towards (10, 20, 30) lands on (1, 2, 3).
    cam.fixedUpdate();
    EXPECT_NEAR(glm::length(rig.transform().position() - Vec3(1, 2, 3)), 0, 1e-4f)
        << "a tenth of the way per step";
    // Each step leaves nine tenths of the remaining distance, so after 300 more practically
    // nothing is left and the tolerance only absorbs float error.
    for (int i = 0; i < 300; ++i)
        cam.fixedUpdate();
    EXPECT_NEAR(glm::length(rig.transform().position() - Vec3(10, 20, 30)), 0, 1e-3f);
    Vec3 e = rig.transform().eulerAngles();
    // An angle a hair below zero can read as nearly 360, so it is wrapped before being compared
    // with 0.
    EXPECT_NEAR(sky::math::wrapAngle(e.x), 0, 1e-2f) << "no pitch";
    EXPECT_NEAR(e.y, 90, 1e-2f) << "the heading follows the yaw";
    EXPECT_NEAR(sky::math::wrapAngle(e.z), 0, 1e-2f) << "no roll";
}

TEST_F(CameraTest, StraightDownTargetGivesWorldForwardAndNoTargetStaysPut) {
    // Pitched by 90 degrees, the target's forward points straight down and has no horizontal part
    // to take a heading from. The camera must fall back to yaw 0 and ignore the 45.
    target.transform().setLocalEulerAngles(Vec3(90, 45, 0));
    cam.Target = &target;
    for (int i = 0; i < 300; ++i)
        cam.fixedUpdate();
    EXPECT_NEAR(rig.transform().eulerAngles().y, 0, 1e-2f);
    EXPECT_NEAR(sky::math::wrapAngle(rig.transform().eulerAngles().x), 0, 1e-2f);

    cam.Target = nullptr;
    // The rig is moved away from the target first, so any following would show up in the exact
    // comparison.
    rig.transform().setPosition(Vec3(4, 5, 6));
    cam.fixedUpdate();
    EXPECT_EQ(rig.transform().position(), Vec3(4, 5, 6));
}

struct SpawnerTest : EngineTest {
    sky::SceneObject& inputObj = engine.createObject("Input");
    sky::SceneObject& rig = engine.createObject("CameraRig");
    FollowTargetCamera& cam = rig.addBehaviour<FollowTargetCamera>();
    sky::SceneObject& holder = engine.createObject("Prefabs");
    sky::SceneObject& spawnPoint = engine.createObject("Spawn");
    GameController* spawner = nullptr;
    int added = 0, removed = 0;

    SpawnerTest() {
        auto& m = inputObj.addBehaviour<HelicopterInputModel>();
        inputObj.addBehaviour<InputController>().InputModel = &m;
        // The holder must be inactive before the helicopter is moved into it, or the prefab would
        // wake and act as a second player.
        holder.setActive(false);
        Heli::build(*this, &holder);
        spawnPoint.transform().setPosition(Vec3(5, 25, -7));
        spawnPoint.transform().setLocalEulerAngles(Vec3(0, 30, 0));
        // The camera and input references are left empty on purpose, so the spawner has to find
        // them in the scene.
        sky::SceneObject& s = dormant("Spawner");
        spawner = &s.addBehaviour<GameController>();
        spawner->PlayerPrefab = holder.transform().find("Helicopter")->sceneObject();
        spawner->PlayerInstancePosition = &spawnPoint;
        // Both callbacks are added before wake(), because waking the spawner already creates the
        // first player; added later, they would miss it and the count would stay 0.
        spawner->OnAddPlayer.add(this, [this](PlayerController&) { ++added; });
        spawner->OnDestroyPlayer.add(this, [this](PlayerController&) { ++removed; });
        wake(s);
    }
    // Gives null while there is no player, for instance during the wait for a replacement. It
    // reads through the spawner, so it must not be called once the spawner is destroyed.
    sky::SceneObject* player() const {
        return spawner->playerController ? &spawner->playerController->sceneObject() : nullptr;
    }
};

// Runs no frame of its own: the player has to be complete as soon as the spawner wakes. It must
// also be an active root, although its prefab sits under an inactive holder.
TEST_F(SpawnerTest, CreatesThePlayerAtTheSpawnPointAndHandsItToTheFollowers) {
    EXPECT_EQ(GameController::runtime(engine.world()), spawner);
    EXPECT_EQ(spawner->FollowTargetCamera.get(), &cam) << "empty references are found in the scene";
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->activeInHierarchy());
    EXPECT_EQ(player()->transform().parent(), nullptr);
    EXPECT_NEAR(glm::length(player()->transform().position() - Vec3(5, 25, -7)), 0, 1e-4f);
    EXPECT_NEAR(player()->transform().eulerAngles().y, 30, 1e-3f);
    EXPECT_EQ(cam.Target.get(), player());
    EXPECT_EQ(spawner->playerController->InputController.get(), spawner->InputController.get());
    EXPECT_EQ(added, 1);
}

TEST_F(SpawnerTest, DestroyedPlayerIsReplacedThreeSecondsLater) {
    engine.frame(0.001f);
    sky::SceneObject* first = player();
    ASSERT_NE(first, nullptr);
    engine.destroy(*first);
    engine.frame(0.001f);
    EXPECT_EQ(cam.Target.get(), nullptr) << "the camera lets go at once";
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(player(), nullptr);

    // Checked on both sides of the delay: nothing after 2.9 s, a new player by 3.1 s.
    runFrames(2.9f);
    EXPECT_EQ(player(), nullptr);
    runFrames(0.2f);
    ASSERT_NE(player(), nullptr);
    // The old pointer is used only as an address here; its object is gone.
    EXPECT_NE(player(), first);
    EXPECT_EQ(cam.Target.get(), player());
    // The tolerance is wider than at the first spawn because the new player may already have moved
    // during the frames since it appeared.
    EXPECT_NEAR(glm::length(player()->transform().position() - Vec3(5, 25, -7)), 0, 0.5f);
    EXPECT_EQ(added, 2);
    // The sleeping prefab carries the same tag, so a count of one also shows that inactive objects
    // are left out.
    EXPECT_EQ(engine.findAllWithTag("Player").size(), 1u) << "exactly one player";
}

TEST_F(SpawnerTest, DestroyedSpawnerLeavesItsSlotAndItsPlayerAlone) {
    // Fetched first, because player() reads through the spawner that is destroyed on the next
    // line.
    sky::SceneObject* p = player();
    engine.destroy(spawner->sceneObject());
    engine.frame(0.001f);
    EXPECT_EQ(GameController::runtime(engine.world()), nullptr);
    engine.destroy(*p);
    engine.frame(0.001f); // the player's destroy callback must not reach the dead spawner
    // Longer than the three-second delay, so a replacement still scheduled by the dead spawner
    // would have appeared by now.
    runFrames(3.5f);
    EXPECT_TRUE(engine.findAllWithTag("Player").empty());
}

} // namespace
