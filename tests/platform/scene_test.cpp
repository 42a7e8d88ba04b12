// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_manager.h"

using namespace sky;

namespace {

// Where the probes write their calls. The fixture points it at its own list for the length of a
// test; while it is null, as in the tests without that fixture, calls are dropped.
std::vector<std::string>* gEvents = nullptr;
void note(const std::string& e) {
    if (gEvents) gEvents->push_back(e);
}

enum class ProbeShape { Round, Square };

// Notes each lifecycle call under the label held at that moment, so a label set after the object
// woke shows in the later calls alone. Its fields cover the kinds of value a scene file can give:
// text, whole number, number, enum, colour and reference.
class Probe : public Behaviour {
  public:
    std::string label = "p";
    int hits = 0;
    float speed = 0;
    ProbeShape shape = ProbeShape::Round;
    Color tint;
    Ref<SceneObject> other;
    void awake() override { note(label + ":awake"); }
    void onEnable() override { note(label + ":enable"); }
    void start() override { note(label + ":start"); }
    void update() override { note(label + ":update"); }
    void onDisable() override { note(label + ":disable"); }
    void onDestroy() override { note(label + ":destroy"); }
    // Hit and HitBy are reached by name, through invoke and sendMessage, and hits tells how often
    // or with what amount they ran.
    void Hit() { ++hits; }
    void HitBy(int n) { hits += n; }
};
// The names given here are the ones scene files and messages use. A key that isn't registered,
// such as "bad" in the error cases below, is refused.
SKY_CLASS(Probe, r) {
    r.field("label", &Probe::label);
    r.field("hits", &Probe::hits);
    r.field("speed", &Probe::speed);
    r.field("shape", &Probe::shape);
    r.field("tint", &Probe::tint);
    // The names stand in the order of the enumerators: Round is 0 and Square is 1. That is why a
    // file may give 0 or 1, or one of the names, and why 2 and -1 are refused.
    declareEnum<ProbeShape>({"Round", "Square"});
    r.field("other", &Probe::other);
    r.op("Hit", &Probe::Hit);
    r.op("HitBy", &Probe::HitBy);
}

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-cfg");
}

// Gives each test a fresh engine and an empty list. The events are declared before the engine and
// so outlive it. TearDown runs before the members are destroyed, so what probes do while the
// engine goes down is no longer noted.
struct SceneTest : testing::Test {
    std::vector<std::string> events;
    Engine engine{quiet()};
    void SetUp() override { gEvents = &events; }
    void TearDown() override { gEvents = nullptr; }
};

} // namespace

TEST_F(SceneTest, LifecycleOrderAndStartOnceWhenFirstActive) {
    SceneObject& parent = engine.createObject("parent");
    parent.setActive(false);
    SceneObject& child = engine.createObject("child", &parent);
    // The parent is inactive, so the label is set before the probe wakes and even its awake is
    // noted as "c".
    child.addBehaviour<Probe>().label = "c";
    EXPECT_TRUE(events.empty()) << "nothing wakes under an inactive parent";
    // An object keeps its own flag apart from its parents': the child stays switched on itself
    // while the parent holds it inactive.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    engine.frame(1.f / 60);
    engine.frame(1.f / 60);
    parent.setActive(false);
    parent.setActive(true);
    engine.frame(1.f / 60);
    // Switching the parent on gives awake and enable, the first frame start and update, the second
    // just update. Switching off and on again gives disable and enable with no second awake or
    // start, and the third frame updates as before.
    std::vector<std::string> want = {"c:awake",  "c:enable",  "c:start",  "c:update",
                                     "c:update", "c:disable", "c:enable", "c:update"};
    EXPECT_EQ(events, want);
}

TEST_F(SceneTest, FindSeesActiveOnlyButChildLookupFindsInactive) {
    SceneObject& ui = engine.createObject("UICamera");
    SceneObject& screen = engine.createObject("pause_screen", &ui);
    screen.setActive(false);
    screen.setTag("Screen");
    EXPECT_EQ(engine.find("pause_screen"), nullptr);
    EXPECT_EQ(engine.findWithTag("Screen"), nullptr);
    // A lookup through the parent's transform reaches the inactive child that the engine's own
    // search has just passed over.
    ASSERT_NE(ui.transform().find("pause_screen"), nullptr);
    screen.setActive(true);
    EXPECT_EQ(engine.find("pause_screen"), &screen);
    // A name with a slash is a path from parent to child.
    EXPECT_EQ(engine.find("UICamera/pause_screen"), &screen);
    EXPECT_EQ(engine.findWithTag("Screen"), &screen);
}

TEST_F(SceneTest, TagSearchesKeepTheScenesOrderThroughRetagsCopiesAndDestroys) {
    SceneObject& a = engine.createObject("a");
    SceneObject& b = engine.createObject("b");
    SceneObject& c = engine.createObject("c");
    engine.createObject("plain");
    // Tagged out of the scene's order, and one tag taken away again.
    c.setTag("Men");
    a.setTag("Men");
    b.setTag("Men");
    b.setTag("Untagged");
    // The tags were given in the order c, a, b, yet the result follows the order in which the
    // objects were made: a, then c. b lost the tag again.
    EXPECT_EQ(engine.findAllWithTag("Men"), (std::vector<SceneObject*>{&a, &c}));
    EXPECT_EQ(engine.findWithTag("Men"), &a);
    // Taking a tag away means setting "Untagged", which can be searched for like any other tag.
    const auto untagged = engine.findAllWithTag("Untagged");
    EXPECT_NE(std::find(untagged.begin(), untagged.end(), &b), untagged.end());
    SceneObject& copy = engine.instantiate(a);
    // The copy takes over the tag and, made last, comes last.
    EXPECT_EQ(engine.findAllWithTag("Men"), (std::vector<SceneObject*>{&a, &c, &copy}));
    engine.destroy(a);
    // Destroying waits for the end of the frame, so a leaves the search results only after this.
    engine.frame(1.f / 60);
    EXPECT_EQ(engine.findAllWithTag("Men"), (std::vector<SceneObject*>{&c, &copy}));
    c.setActive(false);
    EXPECT_EQ(engine.findWithTag("Men"), &copy);
}

TEST_F(SceneTest, MessagesReachEveryBehaviourWithTheOperation) {
    SceneObject& o = engine.createObject("o");
    auto& a = o.addBehaviour<Probe>();
    auto& b = o.addBehaviour<Probe>();
    // The result is the number of behaviours that had the operation: both probes here. A name
    // nobody knows gives 0 and is no error.
    EXPECT_EQ(o.sendMessage("HitBy", 3), 2);
    EXPECT_EQ(o.sendMessage("NoSuchOp"), 0);
    EXPECT_EQ(a.hits, 3);
    EXPECT_EQ(b.hits, 3);
}

TEST_F(SceneTest, DestroyIsDeferredAndRefsReadAbsent) {
    SceneObject& o = engine.createObject("o");
    o.addBehaviour<Probe>().label = "o";
    Ref<SceneObject> ref(o);
    engine.frame(1.f / 60);
    engine.destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    // This frame's end carries out the destroy. The reference then reads as absent by itself,
    // without anyone clearing it.
    engine.frame(1.f / 60);
    EXPECT_FALSE(ref);
    EXPECT_EQ(events.back(), "o:destroy");
}

TEST_F(SceneTest, CopyPointsInnerReferencesIntoTheCopy) {
    SceneObject& root = engine.createObject("root");
    SceneObject& inner = engine.createObject("inner", &root);
    SceneObject& outside = engine.createObject("outside");
    auto& p = root.addBehaviour<Probe>();
    // Two references, one to each side: root's points inside the tree that is copied and must move
    // to the copy's own inner, while inner's points outside the tree and must stay on the same
    // object.
    p.other = Ref<SceneObject>(inner);
    auto& q = inner.addBehaviour<Probe>();
    q.other = Ref<SceneObject>(outside);
    SceneObject& copy = engine.instantiate(root);
    auto* cp = copy.getBehaviour<Probe>();
    ASSERT_NE(cp, nullptr);
    ASSERT_NE(cp->other.get(), nullptr);
    EXPECT_NE(cp->other.get(), &inner);
    EXPECT_EQ(cp->other.get(), &copy.transform().find("inner")->sceneObject());
    EXPECT_EQ(copy.transform().find("inner")->sceneObject().getBehaviour<Probe>()->other.get(), &outside);
}

TEST_F(SceneTest, TimedCallsAndSequencesFreezeAtTimeScaleZero) {
    SceneObject& o = engine.createObject("o");
    auto& p = o.addBehaviour<Probe>();
    p.invoke("Hit", 0.5f);
    int steps = 0;
    struct Seq {
        // The coroutine keeps n as a reference while it waits, so the counter passed in has to
        // outlive the sequence.
        static Sequence run(int& n) {
            co_await seconds(0.5f);
            ++n;
        }
    };
    p.startSequence(Seq::run(steps));
    engine.time().timeScale = 0;
    // 120 frames of 1/60 make two seconds, four times the wait, yet at scale 0 neither the call
    // nor the sequence may advance.
    for (int i = 0; i < 120; ++i)
        engine.frame(1.f / 60);
    EXPECT_EQ(p.hits, 0);
    EXPECT_EQ(steps, 0);
    engine.time().timeScale = 1;
    // 40 frames are about 0.67 seconds, past the 0.5 both were waiting for. The time spent frozen
    // didn't count, and each runs once.
    for (int i = 0; i < 40; ++i)
        engine.frame(1.f / 60);
    EXPECT_EQ(p.hits, 1);
    EXPECT_EQ(steps, 1);
}

TEST_F(SceneTest, SceneFileErrorsNameFileAndPointer) {
    // The text parses as JSON in every case, so the refusal comes from the scene builder. want is
    // a part of the message: file, pointer to the faulty value, and reason.
    struct Case {
        const char* json;
        const char* want;
    };
    // The large numbers sit just past what their targets hold: 4294967296 is 2^32 and would become
    // 0 if cut to 32 bits, 18446744073709551615 is the largest unsigned 64-bit value, 2147483648
    // is one above the largest int, and 1e39 is beyond a float's range. "#-1ffff" has the right
    // length, but a sign where a hex digit belongs.
    Case cases[] = {
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Nope"}]}]})",
         "x.json: /objects/0/behaviours/0/class: unknown class"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"hits": "x"}}]}]})",
         "x.json: /objects/0/behaviours/0/fields/hits: expected a whole number"},
        // Every field's JSON type is checked before it is read.
        {R"({"objects": [{"name": 7}]})", "x.json: /objects/0/name: expected a text"},
        {R"({"objects": [{"name": "a", "children": [{"name": ["b"]}]}]})",
         "x.json: /objects/0/children/0/name: expected a text"},
        {R"({"objects": [{"name": "a", "tag": {}}]})", "x.json: /objects/0/tag: expected a text"},
        {R"({"objects": [{"name": "a", "keep": 1}]})", "x.json: /objects/0/keep: expected a bool"},
        {R"({"objects": [{"template": 3}]})", "x.json: /objects/0/template: expected a template name"},
        // Numbers that do not fit what they are read into.
        {R"({"objects": [{"name": "a", "layer": 4294967296}]})",
         "x.json: /objects/0/layer: expected a layer from 0 to 31"},
        {R"({"objects": [{"name": "a", "layer": 18446744073709551615}]})",
         "x.json: /objects/0/layer: expected a layer"},
        {R"({"objects": [{"name": "a", "position": [0, 1e39, 0]}]})",
         "x.json: /objects/0/position: expected an array of 3 finite"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"hits": 2147483648}}]}]})",
         "fields/hits: expected a whole number"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"hits": 1e300}}]}]})",
         "fields/hits: expected a whole number"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"speed": -1e39}}]}]})",
         "fields/speed: expected a finite number"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"shape": 2}}]}]})",
         "fields/shape: expected a value from 0 to 1"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"shape": -1}}]}]})",
         "fields/shape: expected a value from 0 to 1"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"shape": "Cube"}}]}]})",
         "fields/shape: unknown enum value"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"tint": "#12345g"}}]}]})",
         "fields/tint: expected a colour"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"tint": "#-1ffff"}}]}]})",
         "fields/tint: expected a colour"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"bad": 1}}]}]})",
         "x.json: /objects/0/behaviours/0/fields/bad: class \"Probe\" has no field"},
        {R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"other": "zz/y"}}]}]})",
         "x.json: /objects/0/behaviours/0/fields/other: no object at path"},
        {R"({"objects": [{"name": "a", "template": "NoSuchTemplate"}]})",
         "x.json: /objects/0/template: unknown template"},
        // The generator's name is a text at the top, and nothing else may sit beside it.
        {R"({"generatedBy": 1, "objects": []})", "x.json: /generatedBy: expected a text"},
        {R"({"generated": "tools/x.py", "objects": []})", "x.json: /generated: unknown key"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(engine.scenes().buildJson(Json::parse(c.json), "x.json", err));
        EXPECT_NE(err.find(c.want), std::string::npos) << err;
        // Lets pending destroys run before the roots are looked at, so whatever a failed build
        // left for the end of the frame is gone by then.
        engine.frame(1.f / 60);
        // Only the engine's own kept objects (the ad simulator) remain.
        for (SceneObject* o : engine.roots())
            EXPECT_TRUE(o->keptAcrossLoads()) << "nothing half-built after: " << c.json << ": " << o->name();
    }
}

TEST_F(SceneTest, DeepNestingIsRefusedWithAReason) {
    struct Case {
        std::string json;
        const char* want;
    };
    // Objects nested deeper than a scene ever needs, and JSON nested deeper than any file
    // of ours: both fail with a message instead of running out of stack.
    std::string objects = R"({"objects": [)";
    // 60 objects inside one another exceed the limit of 48 for objects. Counting each object and
    // array as a level, the JSON is 2 + 60 * 2 + 1 = 123 deep, still under its own limit of 128. A
    // few more rounds would trip that one first and bring the wrong message.
    for (int i = 0; i < 60; ++i)
        objects += R"({"name": "n", "children": [)";
    objects += R"({"name": "leaf"})";
    for (int i = 0; i < 60; ++i)
        objects += "]}";
    objects += "]}";
    // Here the objects are shallow and one field's value is 20000 arrays deep, so the limit on the
    // JSON itself has to catch it.
    std::string arrays =
        R"({"objects": [{"name": "a", "behaviours": [{"class": "Probe", "fields": {"label": )" +
        std::string(20000, '[') + std::string(20000, ']') + "}}]}]}";
    Case cases[] = {{objects, "objects nested deeper than 48 levels"},
                    {arrays, "nested deeper than 128 levels"}};
    std::string dir = testsupport::programDir() + "/skylift-deep";
    std::filesystem::create_directories(dir);
    // The engine's own objects (the ad simulator) are roots too; a refused file adds none.
    const size_t before = engine.roots().size();
    // Both cases go through a real file and buildFile, so reading and parsing are covered as well
    // as building.
    for (auto& c : cases) {
        std::string file = dir + "/deep.json";
        std::ofstream(file) << c.json;
        std::string err;
        EXPECT_FALSE(engine.scenes().buildFile(file, err));
        EXPECT_NE(err.find(c.want), std::string::npos) << err;
        engine.frame(1.f / 60);
        EXPECT_EQ(engine.roots().size(), before);
    }
}

TEST_F(SceneTest, EveryEnumFieldNamesItsValues) {
    // An enum without names would refuse every value a file could give it.
    for (const ClassInfo* c : Registry::instance().all())
        for (const FieldInfo& f : c->fields)
            if (f.enumNames) {
                EXPECT_FALSE(f.enumNames->empty()) << c->name << "." << f.name;
            }
}

TEST_F(SceneTest, SceneFileBuildsAndResolvesPaths) {
    std::string err;
    // The reference names a child that is inactive, so resolving a path must find what engine.find
    // would pass over.
    auto doc = Json::parse(R"({"generatedBy": "tools/gen_x.py", "objects": [
        {"name": "UICamera", "children": [{"name": "screen", "active": false}]},
        {"name": "x", "position": [1, 2, 3], "behaviours": [{"class": "Probe", "fields": {"label": "x", "other": "UICamera/screen"}}]}
    ]})");
    ASSERT_TRUE(engine.scenes().buildJson(doc, "x.json", err)) << err;
    SceneObject* x = engine.find("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->transform().position(), Vec3(1, 2, 3));
    auto* p = x->getBehaviour<Probe>();
    ASSERT_TRUE(p->other);
    EXPECT_EQ(p->other->name(), "screen");
    // The first event carries the label "x" and not the default "p", so the fields were filled in
    // before awake ran.
    EXPECT_EQ(events.front(), "x:awake");
}

TEST_F(SceneTest, ATemplateNamesItsGeneratorBesideItsRootObject) {
    // A template is a single root object without an "objects" list, so generatedBy stands among
    // that object's own keys and must not be refused as unknown.
    SceneObject* t = engine.templates().build(
        "Marked", Json::parse(R"({"generatedBy": "tools/gen_x.py", "name": "Marked", "tag": "T"})"),
        "Marked.json");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->tag(), "T");
    // build has no error text to hand back: it returns null and writes the reason to the log.
    // Emptying the log first makes sure the last line belongs to the bad template.
    engine.log().clear();
    EXPECT_EQ(
        engine.templates().build("Bad", Json::parse(R"({"generatedBy": [], "name": "Bad"})"), "Bad.json"),
        nullptr);
    ASSERT_FALSE(engine.log().lines().empty());
    EXPECT_NE(engine.log().lines().back().text.find("Bad.json: /generatedBy: expected a text"),
              std::string::npos)
        << engine.log().lines().back().text;
}

TEST_F(SceneTest, ReenablingWithinAFrameStillTicksOncePerFrame) {
    SceneObject& o = engine.createObject("o");
    o.addBehaviour<Probe>().label = "a";
    engine.frame(1.f / 60);
    // Three rounds of switching both the object and the behaviour off and on enable the probe
    // again and again within one frame. If each of those added it to the update list anew, the two
    // frames below would count more than two updates.
    for (int i = 0; i < 3; ++i) {
        o.setActive(false);
        o.setActive(true);
        o.getBehaviour<Probe>()->setEnabled(false);
        o.getBehaviour<Probe>()->setEnabled(true);
    }
    events.clear();
    engine.frame(1.f / 60);
    engine.frame(1.f / 60);
    EXPECT_EQ(std::count(events.begin(), events.end(), "a:update"), 2);
}

namespace {
// Adds a behaviour in its frame step and destroys it before it could start.
class ShortLived : public Behaviour {
  public:
    void update() override {
        if (done) return;
        done = true;
        Probe& p = sceneObject().addBehaviour<Probe>();
        p.label = "short";
        engine().destroy(p);
    }
    void onDestroy() override {
        // Destroying from on-destroy reaches the next pass of the same flush.
        if (auto* p = sceneObject().getBehaviour<Probe>()) engine().destroy(*p);
    }
    // Makes update act once. A test can also set it beforehand, which leaves on-destroy as the one
    // thing this behaviour does.
    bool done = false;
};
SKY_CLASS(ShortLived, r) {}
} // namespace

TEST_F(SceneTest, BehavioursDestroyedBeforeTheyStartNeverStart) {
    SceneObject& o = engine.createObject("o");
    o.addBehaviour<ShortLived>();
    // In the first frame the probe is added and destroyed; the second gives it the chance to start
    // if it had survived.
    engine.frame(1.f / 60);
    engine.frame(1.f / 60);
    EXPECT_EQ(std::count(events.begin(), events.end(), "short:start"), 0);
    EXPECT_EQ(o.getBehaviour<Probe>(), nullptr);

    SceneObject& keep = engine.createObject("keep");
    keep.addBehaviour<Probe>().label = "k";
    // With done already set, update adds no probe of its own, so the probe that on-destroy finds
    // is the one labelled "k".
    keep.addBehaviour<ShortLived>().done = true;
    // Destroys the behaviour and not its object. Its on-destroy then destroys the probe, and one
    // frame has to remove both while keep itself stays.
    engine.destroy(*keep.getBehaviour<ShortLived>());
    engine.frame(1.f / 60);
    EXPECT_EQ(keep.getBehaviour<Probe>(), nullptr) << "destroyed by the other's on-destroy";
    EXPECT_EQ(keep.behaviours().size(), 0u);
}

TEST_F(SceneTest, BehaviourAddedWhileItsObjectIsInactiveWakesOnReactivation) {
    SceneObject& o = engine.createObject("o");
    engine.frame(1.f / 60);
    o.setActive(false);
    o.addBehaviour<Probe>().label = "late";
    EXPECT_TRUE(events.empty());
    o.setActive(true);
    engine.frame(1.f / 60);
    // The probe missed waking when it was added, so reactivation has to make up for it in the
    // usual order. The label was set while it slept and shows from awake on.
    std::vector<std::string> want = {"late:awake", "late:enable", "late:start", "late:update"};
    EXPECT_EQ(events, want);
}

// The engine's own behaviours reach their service through their world: each world holds
// the services of the engine that made it, and a world never given one says so.
TEST(WorldServices, EachWorldHandsOutTheServicesOfItsOwnEngine) {
    // Both engines are alive at the same time, so a service found through something global would
    // turn up the wrong engine's for one of them. The checks compare addresses for that reason.
    Engine first{quiet()};
    Engine second{quiet()};
    Probe& a = first.createObject("a").addBehaviour<Probe>();
    Probe& b = second.createObject("b").addBehaviour<Probe>();
    EXPECT_EQ(&a.world(), &first.world());
    EXPECT_EQ(&a.engine(), &first);
    EXPECT_EQ(&b.engine(), &second);
    EXPECT_EQ(&a.world().service<Physics>(), &first.physics());
    EXPECT_EQ(&b.world().service<Physics>(), &second.physics());
    EXPECT_EQ(&b.world().service<DrawLists>(), &second.drawLists());
    EXPECT_EQ(&b.world().service<EngineOptions>(), &second.options());
}

TEST(WorldServicesDeathTest, AServiceNeverProvidedIsNamed) {
    // A world made by hand, without an engine to provide services. EXPECT_DEATH runs the call in a
    // child process and matches the pattern against its error output, so the message must name the
    // missing type.
    World bare(1);
    EXPECT_DEATH(bare.service<Physics>(), "Physics.*no such service was provided");
}

// What the game keeps for a run lives as long as its world: made on the first ask, the
// same object after a scene is cleared, another in another world, gone with the world
// (after the objects, whose on-destroy may still reach it).
namespace {
// Counts its living instances, which shows when a world makes one and when it lets go of it.
struct RunNote {
    static inline int alive = 0;
    int value = 0;
    RunNote() { ++alive; }
    ~RunNote() { --alive; }
};
// Reaches for the world's note while being destroyed, so the note must still be there when the
// objects go.
class LeavesANote : public Behaviour {
  public:
    void onDestroy() override { world().lasting<RunNote>().value = 7; }
};
} // namespace
SKY_CLASS(LeavesANote, r) {}

TEST(WorldKeeps, ARunsObjectsAndSlotsLastAsLongAsTheirWorld) {
    {
        // The inner block ends both worlds before the last check looks at the count.
        World a(1), b(1);
        EXPECT_EQ(RunNote::alive, 0) << "nothing is made before it is asked for";
        a.lasting<RunNote>().value = 3;
        EXPECT_EQ(&a.lasting<RunNote>(), &a.lasting<RunNote>());
        // b makes a note of its own on this first ask, so it reads 0 and not the 3 written through
        // a; that makes two alive.
        EXPECT_EQ(b.lasting<RunNote>().value, 0);
        EXPECT_EQ(RunNote::alive, 2);
        SceneObject& o = a.createObject("o");
        o.addBehaviour<LeavesANote>();
        EXPECT_EQ(a.slot<LeavesANote>(), nullptr);
        // A slot is a pointer kept per type in each world. It starts as null and is handed out by
        // reference, so it can be assigned; b's stays null.
        a.slot<LeavesANote>() = o.getBehaviour<LeavesANote>();
        EXPECT_EQ(b.slot<LeavesANote>(), nullptr);
        // Clearing destroys o, whose on-destroy writes 7 over the 3. Reading 7 afterwards shows
        // that the note outlived the scene.
        a.clearScene();
        EXPECT_EQ(a.lasting<RunNote>().value, 7);
    }
    EXPECT_EQ(RunNote::alive, 0);
}
