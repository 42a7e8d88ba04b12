// SPDX-License-Identifier: MIT
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "aircraft/input_model/demo_controller.h"
#include "aircraft/input_model/helicopter_input_model.h"
#include "aircraft/input_model/input_controller.h"
#include "aircraft/input_model/input_mode_view.h"
#include "aircraft/input_model/joy_controller.h"
#include "aircraft_fixture.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/object_text.h"

using namespace Aerokit::InputModel;
using aircraft_test::EngineTest;
using A = ActionCode;

namespace {

// Feeds the rules a table of axis and button values instead of devices.
class ScriptedInputModel : public HelicopterInputModel {
  public:
    // The prefix is part of the key, so a rule that reads a control from the wrong source finds
    // nothing and its row fails.
    std::map<std::string, float, std::less<>> axes; // "m:" on-screen, "k:" engine
    std::set<std::string, std::less<>> buttons;

  protected:
    float readAxis(bool onScreen, std::string_view name) override {
        auto it = axes.find((onScreen ? "m:" : "k:") + std::string(name));
        // An axis that is not listed reads as 0, like a control at rest, so a row names only what
        // is moved.
        return it == axes.end() ? 0.f : it->second;
    }
    bool readButton(bool onScreen, std::string_view name) override {
        // Being in the set means held; there is no entry for a released button.
        return buttons.count((onScreen ? "m:" : "k:") + std::string(name)) > 0;
    }
};

// The wanted list is compared as a whole, so a code that is repeated, extra or out of order fails
// the row.
struct RuleCase {
    const char* what;
    InputModelType mode;
    std::map<std::string, float, std::less<>> axes;
    std::set<std::string, std::less<>> buttons;
    ActionList want;
};

const InputModelType M = InputModelType::Mobile;
const InputModelType K = InputModelType::Keyboard;

const RuleCase kRules[] = {
    {"stick at rest: slow mode only", M, {}, {}, {A::SlowTransform}},
    {"fine zone on both axes",
     M,
     {{"m:Horizontal", 0.3f}, {"m:Vertical", 0.3f}},
     {},
     {A::SlowTransform, A::ForwardPressed, A::RightPressed}},
    {"normal flight from 0.5 on one axis", M, {{"m:Vertical", 0.6f}}, {}, {A::ForwardPressed}},
    {"0.2 is not above the dead zone",
     M,
     {{"m:Horizontal", 0.2f}, {"m:Vertical", 0.2f}},
     {},
     {A::SlowTransform}},
    {"-0.5 is not below the slow border", M, {{"m:Horizontal", -0.5f}}, {}, {A::LeftPressed}},
    {"just inside the slow border",
     M,
     {{"m:Horizontal", -0.49f}, {"m:Vertical", -0.21f}},
     {},
     {A::SlowTransform, A::BackPressed, A::LeftPressed}},
    {"positive turn axis turns left", M, {{"m:TurnForce", 1}}, {}, {A::SlowTransform, A::TurnLeftPressed}},
    {"negative turn axis turns right", M, {{"m:TurnForce", -1}}, {}, {A::SlowTransform, A::TurnRightPressed}},
    {"every mobile code in order",
     M,
     {{"m:Horizontal", -0.7f},
      {"m:Vertical", -0.9f},
      {"m:Energy", 1},
      {"m:Shift", -1},
      {"m:TurnForce", -0.3f}},
     {"m:Fire2"},
     {A::BackPressed, A::LeftPressed, A::EngineUpSpeedPressed, A::SpeedDownPressed, A::TurnRightPressed,
      A::WeaponFire}},
    {"mobile: engine down and lift up",
     M,
     {{"m:Energy", -0.1f}, {"m:Shift", 0.1f}},
     {},
     {A::SlowTransform, A::EngineDownSpeedPressed, A::SpeedUpPressed}},
    {"mobile ignores the engine inputs and never switches weapons",
     M,
     {{"k:Vertical", 1}, {"k:Mouse ScrollWheel", -1}, {"m:Mouse ScrollWheel", 1}},
     {"k:Fire1", "m:Fire1"},
     {A::SlowTransform}},
    {"keyboard: nothing held", K, {}, {}, {}},
    {"keyboard has no dead zone", K, {{"k:Vertical", 0.05f}}, {}, {A::ForwardPressed}},
    {"keyboard: every code in order",
     K,
     {{"k:Shift", 1},
      {"k:Vertical", -1},
      {"k:Horizontal", 0.1f},
      {"k:Energy", -1},
      {"k:TurnForce", 1},
      {"k:Slow", -1},
      {"k:Mouse ScrollWheel", -0.1f}},
     {"k:Fire1"},
     {A::SpeedUpPressed, A::BackPressed, A::RightPressed, A::EngineDownSpeedPressed, A::TurnLeftPressed,
      A::SlowTransform, A::WeaponFire, A::WeaponSwitchDown}},
    {"keyboard: the other directions",
     K,
     {{"k:Shift", -1},
      {"k:Vertical", 1},
      {"k:Horizontal", -1},
      {"k:Energy", 1},
      {"k:TurnForce", -1},
      {"k:Mouse ScrollWheel", 1}},
     {},
     {A::SpeedDownPressed, A::ForwardPressed, A::LeftPressed, A::EngineUpSpeedPressed, A::TurnRightPressed,
      A::WeaponSwitchUp}},
    {"keyboard ignores the on-screen controls", K, {{"m:Vertical", 1}}, {"m:Fire2", "k:Fire2"}, {}},
};

struct InputRulesTest : EngineTest, testing::WithParamInterface<RuleCase> {};

TEST_P(InputRulesTest, ListHoldsTheHeldCodesOnceInOrder) {
    const RuleCase& c = GetParam();
    // A fresh model for each row keeps the mode and the values of one row out of the next.
    auto& model = engine.createObject("input").addBehaviour<ScriptedInputModel>();
    model.axes = c.axes;
    model.buttons = c.buttons;
    model.SetModelType(c.mode);
    EXPECT_EQ(model.ProcessingInput(), c.want) << c.what;
    // A second step starts from an empty list.
    EXPECT_EQ(model.ProcessingInput(), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, InputRulesTest, testing::ValuesIn(kRules));

// The thresholds are pinned because the rows of kRules are written around 0.5 and 0.2. The base
// InputModel has no rules and yields an empty list.
TEST_F(EngineTest, InputModelStartsInKeyboardModeWithTheDefaultThresholds) {
    auto& model = engine.createObject("input").addBehaviour<HelicopterInputModel>();
    EXPECT_EQ(model.GetModelType(), InputModelType::Keyboard);
    EXPECT_FLOAT_EQ(model.SlowBoarder, 0.5f);
    EXPECT_FLOAT_EQ(model.MinSensitive, 0.2f);
    EXPECT_TRUE(engine.createObject("base").addBehaviour<InputModel>().ProcessingInput().empty());
}

TEST_F(EngineTest, RulesReadTheOnScreenControlsAndTheEngineInputsByName) {
    // This is the real model without the scripted reads, so it checks that the control names and
    // the choice of source reach the engine's input.
    auto& model = engine.createObject("input").addBehaviour<HelicopterInputModel>();
    sky::Input& in = engine.input();
    in.registerVirtualAxis("Vertical");
    // 0.6 lies beyond the slow border of 0.5, so SlowTransform must be absent from the expected
    // list.
    in.setVirtualAxis("Vertical", 0.6f);
    in.registerVirtualButton("Fire2");
    in.setVirtualButton("Fire2", true);
    model.SetModelType(InputModelType::Mobile);
    EXPECT_EQ(model.ProcessingInput(), (ActionList{A::ForwardPressed, A::WeaponFire}));
    // The on-screen values are still set here; only the mode changes, and that alone must empty
    // the list.
    model.SetModelType(InputModelType::Keyboard);
    EXPECT_EQ(model.ProcessingInput(), ActionList{}) << "the keyboard mode must not see on-screen controls";
}

struct InputControllerTest : EngineTest {
    InputController& make(const std::string& name, bool mobile) {
        // The object stays dormant until the model and the mode are assigned, because waking
        // passes the mode on to the model. Woken earlier, the controller would find neither.
        sky::SceneObject& o = dormant(name);
        auto& model = o.addBehaviour<HelicopterInputModel>();
        auto& c = o.addBehaviour<InputController>();
        c.InputModel = &model;
        c.isMobile = mobile;
        wake(o);
        return c;
    }
};

TEST_F(InputControllerTest, FirstControllerToWakeIsRuntimeUntilItIsDestroyed) {
    InputController& first = make("first", false);
    InputController& second = make("second", false);
    EXPECT_EQ(InputController::runtime(engine.world()), &first);
    engine.destroy(first.sceneObject());
    // The registration is checked after a frame has run, once the destroy request has been carried
    // out.
    engine.frame(1.f / 60);
    // The second controller is alive but does not move up. The place stays empty until another
    // controller wakes, which the third one then does.
    EXPECT_EQ(InputController::runtime(engine.world()), nullptr)
        << "a destroyed controller must not stay registered";
    InputController& third = make("third", false);
    EXPECT_EQ(InputController::runtime(engine.world()), &third);
    (void)second;
}

TEST_F(InputControllerTest, WakingAppliesTheEditorModeAndTheToggleFlipsIt) {
    InputController& c = make("c", true);
    EXPECT_EQ(c.InputModel->GetModelType(), InputModelType::Mobile);
    c.ChangeCotroller();
    EXPECT_FALSE(c.isMobile);
    EXPECT_EQ(c.InputModel->GetModelType(), InputModelType::Keyboard);
    // This reaches the toggle through its name as text, so the method's spelling is part of its
    // interface and a rename would break such callers without a compile error.
    c.sceneObject().sendMessage("ChangeCotroller");
    EXPECT_TRUE(c.isMobile);
    EXPECT_EQ(c.InputModel->GetModelType(), InputModelType::Mobile);
}

TEST_F(InputControllerTest, EachPhysicsStepHandsOneListToEverySubscriber) {
    InputController& c = make("c", true);
    std::vector<ActionList> got;
    int other = 0;
    // The address serves as the subscriber's key; the later remove must pass the same one, and the
    // other subscription is left alone.
    c.AcionPressed.add(&got, [&](const ActionList& l) { got.push_back(l); });
    c.AcionPressed.add(&other, [&](const ActionList&) { ++other; });
    engine.frame(0.001f); // starts the controller; no physics step yet
    // Together with the frame before, 0.051 s have passed: steps fall at 0.02 and 0.04, and 0.011
    // s are carried over. The later frame of 0.02 s brings that to 0.031, enough for exactly one
    // more step.
    engine.frame(0.05f);  // two physics steps of 0.02 s
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], ActionList{A::SlowTransform});
    EXPECT_EQ(other, 2);
    c.AcionPressed.remove(&got);
    engine.frame(0.02f);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(other, 3);
}

TEST_F(InputControllerTest, ControllerWithoutModelSaysSoAndDropsTheStep) {
    sky::SceneObject& o = engine.createObject("c");
    auto& c = o.addBehaviour<InputController>();
    int calls = 0;
    // The subscriber shows that a step without a model is dropped altogether and not delivered as
    // an empty list.
    c.AcionPressed.add(&calls, [&](const ActionList&) { ++calls; });
    engine.frame(0.05f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged("has no InputModel"));
}

TEST_F(InputControllerTest, DemoPanelTogglesOnlyThePanelOfTheActiveMode) {
    InputController& c = make("c", true);
    sky::SceneObject& mobile = engine.createObject("mobileInfo");
    sky::SceneObject& keyboard = engine.createObject("keyboardInfo");
    sky::SceneObject& caption = engine.createObject("caption");
    caption.addBehaviour<aircraft_test::Caption>();
    auto& demo = engine.createObject("demo").addBehaviour<DemoController>();
    demo.mobileInfo = &mobile;
    demo.keyboardInfo = &keyboard;
    demo.ButtonText = &caption;
    demo.InputController = &c;
    // The first frame starts the demo controller, which hides the two panels; before it they are
    // still active.
    engine.frame(1.f / 60);
    EXPECT_FALSE(mobile.activeSelf()) << "both panels start hidden";
    EXPECT_FALSE(keyboard.activeSelf());

    demo.ViewInfo();
    EXPECT_TRUE(mobile.activeSelf());
    EXPECT_EQ(sky::objectText(&caption), "CLOSE");
    demo.ViewInfo();
    EXPECT_FALSE(mobile.activeSelf());
    EXPECT_EQ(sky::objectText(&caption), "SHOW");
    EXPECT_FALSE(keyboard.activeSelf());

    // The mode changes while both panels are hidden, so the next show has to ask the controller
    // for its current mode instead of reusing the panel shown last.
    c.ChangeCotroller();
    demo.SetVisible(true);
    EXPECT_TRUE(keyboard.activeSelf());
    EXPECT_FALSE(mobile.activeSelf());
}

TEST_F(InputControllerTest, OnScreenControlsShowOnlyInTheMobileModeAndAKeySwitches) {
    InputController& c = make("input", false);
    sky::SceneObject& controls = engine.createObject("MobileControls");
    // The view gets no controller here, so it has to take the one registered as runtime. That is
    // why make runs first.
    auto& view = engine.createObject("view").addBehaviour<InputModeView>();
    view.mobileControls = &controls;
    engine.frame(1.f / 60);
    EXPECT_EQ(view.InputController.get(), &c) << "an empty reference takes the registered controller";
    EXPECT_FALSE(controls.activeSelf()) << "hidden, they leave the axes to the keys";

    // The key is down for one frame and up for the next, and the mode must have flipped once only:
    // a second flip would leave isMobile false.
    engine.input().setKey("Tab", true);
    engine.frame(1.f / 60);
    engine.input().setKey("Tab", false);
    engine.frame(1.f / 60);
    EXPECT_TRUE(c.isMobile);
    EXPECT_TRUE(controls.activeSelf());

    c.ChangeCotroller(); // the on-screen button's way
    // The switch did not go through the view this time, so the view has to notice the new mode by
    // itself in the following frame.
    engine.frame(1.f / 60);
    EXPECT_FALSE(controls.activeSelf());
}

TEST_F(EngineTest, MachineTurnsAndSoundsOnlyWhileDriven) {
    // The test gives joy no reference to this source, so joy has to find it itself; the object is
    // therefore created before the first frame.
    sky::SceneObject& soundObj = engine.createObject("MachineSound");
    auto& sound = soundObj.addBehaviour<sky::AudioSource>();
    sound.clip = "machine";
    sound.loop = true;
    sky::SceneObject& machine = engine.createObject("machine");
    auto& joy = machine.addBehaviour<JoyController>();
    engine.frame(0.001f);
    EXPECT_FLOAT_EQ(joy.speed, 50);

    joy.h = 1;
    runFrames(0.5f);
    EXPECT_TRUE(sound.isPlaying());
    float yaw = machine.transform().localEulerAngles().y;
    // Half a second at 80 degrees per second is at most about 40 degrees, so 20 leaves room for a
    // late start.
    EXPECT_GT(yaw, 20) << "80 degrees per second towards the far target";

    joy.h = 0;
    // The yaw from the driven phase is the reference: another half second without input must not
    // add to it.
    runFrames(0.5f);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_NEAR(machine.transform().localEulerAngles().y, yaw, 1e-3f) << "its tweens stand still";

    machine.setActive(false);
    // The angle is read without running a frame, so the rest pose has to be set while the object
    // is being disabled. -90 degrees reads back as 270.
    sky::Vec3 e = machine.transform().localEulerAngles();
    EXPECT_NEAR(e.y, 270, 1e-3f) << "disabled, it rests at -90 degrees";
}

} // namespace
