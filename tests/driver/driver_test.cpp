// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/engine_options.h"
#include "support/test_dirs.h"

#include "support/run_process.h"
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/driver/driver.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Tests the script driver on two levels: inside the process, against an engine with a small scene,
// and as the built program run in a child process. The behaviours declared first are targets for
// scripts, registered by name so that scene text and commands can reach them. In the first group a
// script goes in as text, the answers come back as JSON lines, and the tests compare those lines
// and the exit status with the engine's real state. The later groups also cover saving under
// trouble, command line checks, signals and a missing window.
class PressMe : public Behaviour {
  public:
    bool interactable = true;
    int taps = 0;
    void Tap() { ++taps; }
};
// These names are the link between text and code: the scene below asks for the class by name and
// sets "interactable" through its field.
SKY_CLASS(PressMe, r) {
    r.field("interactable", &PressMe::interactable);
    r.field("taps", &PressMe::taps);
    r.op("Tap", &PressMe::Tap);
}

// Holds one field of each kind that a script value must be converted to: whole number, float,
// text, vector and object reference. Its operations likewise take a number, a text, an object or
// nothing.
class Tally : public Behaviour {
  public:
    int count = 0;
    float speed = 1.5f;
    int twice() const { return count * 2; }
    std::string label = "a";
    Vec3 offset{0};
    Ref<SceneObject> aim;
    void Add(int n) { count += n; }
    void Rename(std::string s) { label = std::move(s); }
    void Aim(SceneObject* o) { aim = o; }
    void Bump() { ++count; }
};
SKY_CLASS(Tally, r) {
    r.field("count", &Tally::count);
    r.field("speed", &Tally::speed);
    r.field("label", &Tally::label);
    r.field("offset", &Tally::offset);
    r.field("aim", &Tally::aim);
    r.op("Add", &Tally::Add);
    r.op("Rename", &Tally::Rename);
    r.op("Aim", &Tally::Aim);
    r.op("Bump", &Tally::Bump);
    // Registered as a readout and not as a field, so a script can compare the value but gets a
    // refusal when it tries to set it.
    r.readout("twice", &Tally::twice);
}

// Tells the game to quit after a few frames, as a closed window or a signal does.
class QuitSoon : public Behaviour {
  public:
    int frames = 0;
    int after = 5;
    void update() override {
        // The equality makes the request happen once, on the fifth update with the default of 5,
        // even if more frames follow.
        if (++frames == after) engine().quit();
    }
};
SKY_CLASS(QuitSoon, r) {
    r.field("frames", &QuitSoon::frames);
    r.field("after", &QuitSoon::after);
}

EngineOptions quiet() {
    return testsupport::quietOptions("skylift-cfg");
}

// The tests count on these starting values: Heli at height 10 with a count of 2, and one child for
// each reason a tap can be refused, namely inactive, not interactable and without a button.
const char* kScene = R"({"objects": [
  {"name": "UICamera", "children": [
    {"name": "pause_button", "behaviours": [{"class": "PressMe"}]},
    {"name": "off_button", "active": false, "behaviours": [{"class": "PressMe"}]},
    {"name": "grey_button", "behaviours": [{"class": "PressMe", "fields": {"interactable": false}}]},
    {"name": "label"}
  ]},
  {"name": "Heli", "position": [0, 10, 0], "behaviours": [{"class": "Tally", "fields": {"count": 2}}]}
]})";

// The result of one script run. The status is 0 when all went well, 1 when a command or
// expectation failed, 2 when the script was malformed, and Driver::kStopped after a quit.
struct Output {
    int rc = 0;
    std::vector<Json> lines;
    // The first line that has `key`.
    const Json* with(const std::string& key) const {
        // The pointer returned leads into `lines`, so it is good only while this Output lives and
        // its list is unchanged. Callers must expect nullptr when no line has the key.
        for (auto& l : lines)
            if (l.contains(key)) return &l;
        return nullptr;
    }
    // Counts the answers that carry an "error" key. A failed expectation is answered with "ok":
    // false and without that key, so it shows in the status but not here.
    int errors() const {
        int n = 0;
        for (auto& l : lines)
            n += l.contains("error");
        return n;
    }
};

std::vector<Json> parseLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // The last argument turns parse exceptions off, so a bad line becomes a discarded value.
        // It then fails the test with its text shown, and the lines after it are still read.
        Json j = Json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not a JSON line: " << line;
        if (j.is_object()) out.push_back(j);
    }
    return out;
}

// Each test gets its own engine, so a count or preference changed in one cannot leak into the
// next. The single frame after building the scene is part of the starting state, which the hash
// test has to repeat for its twin.
struct DriverTest : testing::Test {
    Engine engine{quiet()};
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine.scenes().buildJson(Json::parse(kScene), "test.json", error)) << error;
        engine.frame(1.f / 60);
    }
    // Makes a new Driver for each call but keeps the engine, so a test can run several scripts in
    // a row and see the effects add up.
    Output run(const std::string& script) {
        std::ostringstream out;
        Driver d(engine, out);
        std::istringstream in(script);
        Output o;
        o.rc = d.run(in);
        o.lines = parseLines(out.str());
        return o;
    }
    // Looks the behaviour up anew at each call and dereferences it unchecked, so Heli and its
    // Tally must still exist.
    Tally& tally() { return *engine.findPath("Heli")->getBehaviour<Tally>(); }
};

} // namespace

TEST_F(DriverTest, ReadsWritesAndChecksState) {
    // Besides reading and writing, the script covers the notation: whole-line and trailing
    // comments, JSON arrays, quoted text with a space, single components such as position.y, and
    // @Tally, which finds an object by its behaviour.
    Output o = run(R"(# a comment line
set Heli Tally.count 5
set Heli position.y 12.5   # trailing comment
set Heli Tally.offset [1, 2, 3]
set Heli Tally.label "two words"
set Heli Tally.aim UICamera/label
expect Heli Tally.count == 5
expect Heli Tally.offset.y == 2
expect Heli position == [0, 12.5, 0]
expect Heli Tally.speed > 1
expect @Tally name == "Heli"
expect UICamera/off_button activeSelf == false
set UICamera/off_button active true
expect UICamera/off_button active == true
pref Coins 40
expect pref Coins >= 40
set Time timeScale 0
expect Time timeScale == 0
get Heli
)");
    EXPECT_EQ(o.rc, 0) << o.lines.back().dump();
    EXPECT_EQ(o.errors(), 0);
    EXPECT_EQ(tally().count, 5);
    EXPECT_EQ(tally().label, "two words");
    EXPECT_EQ(tally().aim.get(), engine.findPath("UICamera/label"));
    EXPECT_EQ(engine.prefs().getInt("Coins"), 40);
    const Json* whole = o.with("get");
    ASSERT_TRUE(whole);
    EXPECT_EQ((*whole)["value"]["behaviours"]["Tally"]["count"], 5);
    // An object reference is written out as a scene path, the same form in which the script set
    // it, so an answer can be fed back in.
    EXPECT_EQ((*whole)["value"]["behaviours"]["Tally"]["aim"], "UICamera/label");
    EXPECT_EQ((*whole)["value"]["position"], Json::parse("[0, 12.5, 0]"));
}

TEST_F(DriverTest, AScrollTurnsTheMouseWheelForTheNextFrame) {
    Output o = run("scroll -2\n");
    EXPECT_EQ(o.rc, 0);
    // The script runs no frame itself, so the turn waits for this one. The second frame must read
    // 0, or a single scroll would go on turning.
    engine.frame(1.f / 60);
    EXPECT_LT(engine.input().getAxis("Mouse ScrollWheel"), 0.f);
    engine.frame(1.f / 60);
    EXPECT_EQ(engine.input().getAxis("Mouse ScrollWheel"), 0.f) << "one turn, read once";
}

// A readout (a sound playing, a car waiting) is there to be checked, not written.
TEST_F(DriverTest, AReadoutIsReadButAWriteIsRefusedWithAReason) {
    // The count starts at 2, so the readout gives 4. The refused write must leave that count
    // alone, which the last check confirms.
    Output o = run("expect Heli Tally.twice == 4\nset Heli Tally.twice 10\n");
    EXPECT_EQ(o.rc, 1);
    ASSERT_EQ(o.lines.size(), 2u);
    EXPECT_EQ(o.lines[0]["ok"], true);
    EXPECT_NE(o.lines[1].dump().find("is only read"), std::string::npos) << o.lines[1].dump();
    EXPECT_EQ(tally().count, 2);
}

TEST_F(DriverTest, AFailedExpectationGivesOneButTheRunGoesOn) {
    // The same expectation is asked twice around a Bump: 2 against 3 fails, then 3 against 3
    // passes. The first failure still decides the status of the whole run.
    Output o = run("expect Heli Tally.count == 3\ncall Heli Bump\nexpect Heli Tally.count == 3\n");
    EXPECT_EQ(o.rc, 1);
    ASSERT_EQ(o.lines.size(), 3u);
    EXPECT_EQ(o.lines[0]["ok"], false);
    EXPECT_EQ(o.lines[0]["actual"], 2);
    EXPECT_EQ(o.lines[2]["ok"], true);
}

// Every script starts with a valid Bump and goes wrong on its second line. A count that stays at 2
// therefore shows that the whole text is checked before the first command runs, so a typing error
// cannot leave a script half done.
TEST_F(DriverTest, AMalformedScriptRunsNothingAndNamesTheLine) {
    const char* scripts[] = {
        "call Heli Bump\nfly to the moon\n",
        "call Heli Bump\nkey Escape sideways\n",
        "call Heli Bump\nscroll 500\n",
        "call Heli Bump\nscroll up\n",
        "call Heli Bump\nexpect Heli Tally.count ~ 3\n",
        "call Heli Bump\nrun soon\n",
        "call Heli Bump\nscreenshot ../../escape\n",
        "call Heli Bump\nset Heli \"unterminated\n",
        // Bytes that are not UTF-8 could not be written back in an answer line.
        "call Heli Bump\nset Heli Tally.count \xfe\xff\n",
        "call Heli Bump\nexpect Heli Tally.name == \"a\xc3\"\n",
        "call Heli Bump\npref name \xed\xa0\x80\n",
    };
    for (const char* s : scripts) {
        SCOPED_TRACE(s);
        Output o = run(s);
        EXPECT_EQ(o.rc, 2);
        ASSERT_EQ(o.lines.size(), 1u);
        EXPECT_EQ(o.lines[0]["line"], 2);
        EXPECT_NE(o.lines[0]["error"].get<std::string>().find("line 2"), std::string::npos);
        EXPECT_EQ(tally().count, 2) << "nothing ran";
    }
}

TEST_F(DriverTest, AQuitStopsTheRunWhereItCame) {
    std::string error;
    // This adds Quitter beside the fixture's scene instead of replacing it, since the script still
    // calls Heli and its count is read afterwards.
    ASSERT_TRUE(engine.scenes().buildJson(
        Json::parse(R"({"objects": [{"name": "Quitter", "behaviours": [{"class": "QuitSoon"}]}]})"),
        "quit.json", error))
        << error;
    Output o = run("call Heli Bump\nframes 100\ncall Heli Bump\nframes 1\n");
    EXPECT_EQ(o.rc, Driver::kStopped);
    EXPECT_EQ(engine.findPath("Quitter")->getBehaviour<QuitSoon>()->frames, 5)
        << "the frames stopped at the quit";
    EXPECT_EQ(tally().count, 3) << "nothing after the quit ran";
    ASSERT_FALSE(o.lines.empty());
    const Json& last = o.lines.back();
    EXPECT_EQ(last["line"], 3);
    EXPECT_NE(last["stopped"].get<std::string>().find("2 line(s)"), std::string::npos) << last;
}

// These numbers are refused while the script is read, so the status is 2 and the Bump before them
// does not run. Several sit just past a limit: 1000001 frames is one more than the count accepted
// elsewhere in these tests, and 2147483648 is one more than an int can hold.
TEST_F(DriverTest, NumbersOutOfRangeAreMalformed) {
    const char* lines[] = {
        "axis Horizontal 1e39",
        "axis Horizontal 1.5",
        "axis Horizontal nan",
        "axis Horizontal 0x1",
        "frames 1e300",
        "frames 1e18",
        "frames 1000001",
        "frames -1",
        "run 1e300",
        "run inf",
        "pref Level 2147483648",
        "pref Level 1e300",
    };
    for (const char* l : lines) {
        SCOPED_TRACE(l);
        Output o = run(std::string("call Heli Bump\n") + l + "\n");
        EXPECT_EQ(o.rc, 2);
        ASSERT_EQ(o.lines.size(), 1u);
        EXPECT_NE(o.lines[0]["error"].get<std::string>().find("usage"), std::string::npos) << o.lines[0];
        EXPECT_EQ(tally().count, 2) << "nothing ran";
    }
    // A tiny value is a number within range: it rounds to zero.
    EXPECT_EQ(run("axis Horizontal 1e-50\n").rc, 0);
    // One hundred thousand nested brackets could exhaust the stack of a recursive parser. The
    // nesting must be refused with an ordinary answer instead of ending the process.
    std::string deep = "set Heli Tally.count " + std::string(100000, '[') + std::string(100000, ']') + "\n";
    Output o = run(deep);
    EXPECT_EQ(o.rc, 2);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_NE(o.lines[0]["error"].get<std::string>().find("nested deeper"), std::string::npos);
}

// These lines are well formed, so the script does run and the refusal comes from the target that
// cannot take the value. That is why the status is 1 here and not 2. 4294967296 is 2 to the power
// of 32, which would become 0 if it were simply cut down to 32 bits.
TEST_F(DriverTest, ValuesThatDoNotFitAreRefusedAndChangeNothing) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"set Time timeScale 1e300", "time scale from 0 to 100"},
        {"set Time timeScale -1", "time scale from 0 to 100"},
        {"set Prefs Level 18446744073709551615", "whole numbers from -2147483648"},
        {"set Prefs Level 2.5", "whole numbers"},
        {"set Heli Tally.count 4294967296", "expected a whole number"},
        {"set Heli Tally.count 1e300", "expected a whole number"},
        {"set Heli Tally.speed 1e39", "expected a finite number"},
        {"set Heli layer 4294967296", "layer from 0 to 31"},
        {"set Heli position [0, 1e39, 0]", "finite numbers"},
        {"set Heli position.y 1e39", "finite numbers"},
        // Where the camera shows an object is read, never written (it once set the scale).
        {"set Heli viewport [0.5, 0.5, 10]", "unknown property \"viewport\""},
        {"call Heli Add 4294967296", "takes an int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Output o = run(std::string(c.line) + "\n");
        EXPECT_EQ(o.rc, 1);
        ASSERT_EQ(o.lines.size(), 1u);
        EXPECT_NE(o.lines[0]["error"].get<std::string>().find(c.why), std::string::npos) << o.lines[0];
    }
    // Read after all the cases, so one refused value that slipped through in part, such as the y
    // of a position, would show here.
    EXPECT_EQ(tally().count, 2);
    EXPECT_EQ(engine.time().timeScale, 1.f);
    EXPECT_EQ(engine.prefs().getInt("Level"), 0);
    EXPECT_EQ(engine.findPath("Heli")->transform().position(), Vec3(0, 10, 0));
    EXPECT_EQ(engine.findPath("Heli")->transform().localScale(), Vec3(1));
}

// A script must not be able to press what a player could not. Each refused path fails for a reason
// of its own, and the tap counters confirm that the answer matches what really happened to the
// button.
TEST_F(DriverTest, TapActsAsAPlayerWouldAndIsRefusedOtherwise) {
    struct Case {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        {"UICamera/pause_button", true}, {"UICamera/off_button", false}, // inactive
        {"UICamera/grey_button", false},                                 // not interactable
        {"UICamera/label", false},                                       // no button
        {"UICamera/nothing", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Output o = run(std::string("tap ") + c.path + "\n");
        EXPECT_EQ(o.rc, c.accepted ? 0 : 1);
        EXPECT_EQ(o.errors(), c.accepted ? 0 : 1);
    }
    EXPECT_EQ(engine.findPath("UICamera/pause_button")->getBehaviour<PressMe>()->taps, 1);
    EXPECT_EQ(engine.findPath("UICamera/grey_button")->getBehaviour<PressMe>()->taps, 0);
    // Disabling the behaviour differs from the two refusals above: the object is still active and
    // its interactable field is still true.
    engine.findPath("UICamera/pause_button")->getBehaviour<PressMe>()->setEnabled(false);
    EXPECT_EQ(run("tap UICamera/pause_button\n").rc, 1) << "a disabled button";
}

TEST_F(DriverTest, CallPassesItsArgumentAsTheOperationWantsIt) {
    // The parameter type decides how the argument is read: 3 as a number, giving 2 + 3 = 5, the
    // quoted words as one text, and the path as an object. The unknown operation comes last and
    // must not undo the calls before it.
    Output o =
        run("call Heli Add 3\ncall Heli Rename \"b c\"\ncall Heli Aim UICamera/label\ncall Heli Missing\n");
    EXPECT_EQ(o.rc, 1) << "an operation nobody has";
    EXPECT_EQ(tally().count, 5);
    EXPECT_EQ(tally().label, "b c");
    EXPECT_EQ(tally().aim.get(), engine.findPath("UICamera/label"));
}

TEST_F(DriverTest, NamedStateProvidersAndLogLines) {
    Json state = {{"pause", false}, {"totalPickUps", 0}};
    // A provider is a pair of functions, one that reads the whole state and one that writes a
    // field. Both hold `state` by reference, so the provider has to be removed before that
    // variable goes away.
    engine.namedStates().add("GameManager", {[&] { return state; },
                                             [&](const std::string& f, const Json& v) {
                                                 // Checked first because indexing a JSON object with
                                                 // an unknown key would create it. The false returned
                                                 // here becomes the script's error.
                                                 if (!state.contains(f)) return false;
                                                 state[f] = v;
                                                 return true;
                                             }});
    Output o = run(R"(set GameManager pause true
expect GameManager pause == true
expect GameManager.totalPickUps == 0
set GameManager nonsense 1
call Heli Bump
expect log "something happened"
)");
    engine.namedStates().remove("GameManager");
    EXPECT_EQ(state["pause"], true);
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(o.errors(), 1) << "the unknown field";
    const Json* last = &o.lines.back();
    // Nothing has logged that text yet, so the same expectation fails here and passes in the
    // second run, after the warning has been written.
    EXPECT_EQ((*last)["ok"], false);

    engine.log().warning("something happened");
    // Without quotes, the words up to the end of the line are taken as one text.
    o = run("expect log something happened\n");
    EXPECT_EQ(o.rc, 0);
    const Json* log = o.with("log");
    ASSERT_TRUE(log) << "earlier log lines are printed too";
    EXPECT_EQ((*log)["log"], "warning");
}

// The hash must be repeatable for an unchanged state and must move with each kind of state a
// script can alter: a transform, a behaviour's field, an active flag and a preference. Each change
// is compared with the hash just before it, since the changes add up.
TEST_F(DriverTest, HashFollowsTheSimulationState) {
    std::string a = Driver::stateHash(engine);
    EXPECT_EQ(a, Driver::stateHash(engine));
    EXPECT_EQ(a.size(), 16u);
    struct Change {
        const char* script;
    };
    const Change changes[] = {{"set Heli position.x 0.001"},
                              {"set Heli Tally.label \"z\""},
                              {"set UICamera/label activeSelf false"},
                              {"pref Level 2"}};
    std::string last = a;
    for (const Change& c : changes) {
        run(std::string(c.script) + "\n");
        std::string h = Driver::stateHash(engine);
        EXPECT_NE(h, last) << c.script;
        last = h;
    }
    // The twin is built with the same scene text and the same single frame as the fixture. It is
    // compared with the hash taken before the changes, and agreement shows that the value does not
    // depend on one particular engine object.
    Engine twin{quiet()};
    std::string error;
    ASSERT_TRUE(twin.scenes().buildJson(Json::parse(kScene), "test.json", error));
    twin.frame(1.f / 60);
    EXPECT_EQ(Driver::stateHash(twin), a) << "a second run from the same start agrees";
}

// ---- the built program -----------------------------------------------------------------

namespace {

// The status stays at -1 until a run has filled it in. The raw text is kept beside the parsed
// lines because --help and --version do not answer in JSON.
struct Program {
    int rc = -1;
    std::vector<Json> lines;
    std::string raw;
};

Program runProgram(const std::string& args, const std::string& script) {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // Calls within one process share the name, which works because the folder is removed at the
    // end of each call.
    std::string dir = testsupport::programDir() + "/skylift-driver-" + std::to_string(::getpid());
    fs::create_directories(dir + "/data");
    std::string scriptFile = dir + "/script.sky";
    // The unnamed stream is closed at the end of this statement, so the text is complete on disk
    // when it is read back for the child's standard input.
    std::ofstream(scriptFile) << script;
    // Found from the place of this source file, so the tests do not depend on the folder they are
    // started in.
    std::string assets = (fs::path(__FILE__).parent_path() / "tiny_assets").string();
    std::vector<std::string> argv = {SKYLIFT_BINARY, "--data-dir", dir + "/data", "--assets", assets};
    for (const std::string& a : testsupport::splitWords(args))
        argv.push_back(a);
    std::ifstream in(scriptFile);
    std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    testsupport::ProcessResult r = testsupport::runProcess(argv, input);
    Program p;
    p.raw = r.out;
    p.rc = r.exitCode;
    // Plain text such as the help page would fail the JSON check in parseLines, so the output is
    // parsed only when it begins with a brace.
    if (p.raw.rfind("{", 0) == 0) p.lines = parseLines(p.raw);
    fs::remove_all(dir);
    return p;
}

} // namespace

TEST(DriverProgram, ScriptOnStandardInputAnswersInJsonLines) {
    Program p = runProgram("--headless --seed 1 --script -", R"(scene tiny
frames 3
run 0.5
expect Root position.y == 2
expect Root/Arm position == [1, 3, 3]
expect Root/Arm rotation.y == 90
expect Root/hidden active == false
set Root/hidden activeSelf true
expect Root/hidden active == true
expect Other localScale.x == 2
pref Level 3
expect pref Level == 3
expect Time frame >= 34
tree Root
hash
)");
    EXPECT_EQ(p.rc, 0) << p.raw;
    bool sawHash = false, sawTree = false;
    for (auto& l : p.lines) {
        EXPECT_FALSE(l.contains("error")) << l.dump();
        // Collected over all lines, because the loop by itself would also pass if the program had
        // never answered these two commands.
        sawHash |= l.contains("hash");
        if (l.contains("tree")) {
            sawTree = true;
            EXPECT_EQ(l["tree"]["children"][1]["name"], "Arm");
        }
    }
    EXPECT_TRUE(sawHash);
    EXPECT_TRUE(sawTree);
}

// Status 2 is kept for a script that cannot be read, such as one with an unknown command. A scene
// that does not exist is a command that failed, so it gives 1 here, whereas the same name passed
// as --scene gives 2 in a later test.
TEST(DriverProgram, ExitStatusTellsHowTheScriptWent) {
    struct Case {
        const char* script;
        int rc;
    };
    const Case cases[] = {
        {"scene tiny\nexpect Root layer == 3\n", 0},
        {"scene tiny\nexpect Root layer == 4\nexpect Root tag == \"Player\"\n", 1},
        {"scene tiny\nget Nowhere\n", 1},
        {"scene nonesuch\n", 1},
        {"scene tiny\nwobble\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Program p = runProgram("--headless --script -", c.script);
        EXPECT_EQ(p.rc, c.rc) << p.raw;
        EXPECT_FALSE(p.lines.empty()) << p.raw;
    }
    // The same script twice gives the same hash.
    Program a = runProgram("--headless --script -", "scene tiny\nrun 1\nhash\n");
    Program b = runProgram("--headless --script -", "scene tiny\nrun 1\nhash\n");
    ASSERT_FALSE(a.lines.empty());
    EXPECT_EQ(a.lines.back()["hash"], b.lines.back()["hash"]);
}

TEST(DriverProgram, CommandLine) {
    Program help = runProgram("--help", "");
    EXPECT_EQ(help.rc, 0);
    for (const char* flag :
         {"--headless", "--data-dir", "--seed", "--scene", "--script", "--screenshot", "--fullscreen",
          "--windowed", "--size", "--ads", "--bench-frames", "--version", "--assets"})
        EXPECT_NE(help.raw.find(flag), std::string::npos) << flag;
    Program version = runProgram("--version", "");
    EXPECT_EQ(version.rc, 0);
    EXPECT_NE(version.raw.find("skylift"), std::string::npos);
    // A value of the wrong form and a missing value end alike, with status 2. The last entry has
    // no word after it at all.
    for (const char* bad : {"--frobnicate", "--seed x", "--size 12", "--ads maybe", "--scene"})
        EXPECT_EQ(runProgram(bad, "").rc, 2) << bad;
}

TEST(DriverPrefs, AWriteTheStoreDidNotTakeIsAnsweredAsNotSaved) {
    std::string dir = testsupport::programDir() + "/skylift-driver-busy-" + std::to_string(::getpid());
    // Clears what an earlier process with the same id may have left behind, so that old
    // preferences cannot satisfy the checks.
    fs::remove_all(dir);
    EngineOptions o = testsupport::quietOptions("skylift-cfg");
    o.dataDir = dir;
    Engine engine(o);
    // This first write makes sure the store exists, so that the second connection below opens the
    // game's own file.
    ASSERT_TRUE(engine.prefs().setInt("Level", 3));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir + "/prefs.sqlite").c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps the game's connection from writing until the rollback, which
    // stands for a store that is busy elsewhere.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto runScript = [&](const std::string& script) {
        std::ostringstream out;
        Driver d(engine, out);
        std::istringstream in(script);
        Output r;
        r.rc = d.run(in);
        r.lines = parseLines(out.str());
        return r;
    };
    // The two commands reach the preferences by different routes. Both must report the failure,
    // because a script that was told "saved" would rely on a value that is not on disk.
    Output held = runScript("pref Level 4\nset Prefs Coins 100\n");
    EXPECT_EQ(held.rc, 1);
    const Json* pref = held.with("pref");
    ASSERT_NE(pref, nullptr);
    EXPECT_EQ((*pref)["saved"], false);
    EXPECT_NE((*pref)["error"].get<std::string>().find("was not saved"), std::string::npos);
    EXPECT_EQ(held.errors(), 2) << "neither write is acknowledged";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The game retries on its own once the store is free again.
    Output later = runScript("run 3\npref Level\n");
    EXPECT_EQ(later.rc, 0);
    EXPECT_EQ(engine.prefs().unsavedCount(), 0u);
    Output acked = runScript("pref Level 5\n");
    ASSERT_NE(acked.with("pref"), nullptr);
    EXPECT_EQ((*acked.with("pref"))["saved"], true);
    Log quiet;
    quiet.setStderr(false);
    // A second Prefs object on the same folder reads what was really stored, not what the running
    // engine holds in memory. It finds Coins at 100 although that write was first answered with an
    // error.
    Prefs reopened(dir, quiet);
    EXPECT_EQ(reopened.getInt("Level"), 5);
    EXPECT_EQ(reopened.getInt("Coins"), 100);
    fs::remove_all(dir);
}

// Goes through three states of the folder while one engine keeps running: present, removed, and
// blocked by something else of the same name. An answer of "saved" must hold for whoever opens the
// folder afterwards, not just for a file that is still open but no longer has a name.
TEST(DriverPrefs, AWriteAfterTheDataFolderWasRemovedIsSavedOnlyWhereItCanBeFound) {
    std::string dir = testsupport::programDir() + "/skylift-driver-gone-" + std::to_string(::getpid());
    fs::remove_all(dir);
    EngineOptions o = testsupport::quietOptions("skylift-cfg");
    o.dataDir = dir;
    Engine engine(o);
    auto runScript = [&](const std::string& script) {
        std::ostringstream out;
        Driver d(engine, out);
        std::istringstream in(script);
        Output r;
        r.rc = d.run(in);
        r.lines = parseLines(out.str());
        return r;
    };
    auto saved = [&](const Output& r) {
        const Json* pref = r.with("pref");
        return pref && (*pref)["saved"] == true;
    };
    // Opens the store anew at each call. The default of -1 tells a missing key from a stored 0.
    auto onDisk = [&](const char* key) {
        Log quiet;
        quiet.setStderr(false);
        return Prefs(dir, quiet).getInt(key, -1);
    };
    ASSERT_TRUE(saved(runScript("pref Level 3\n")));
    // The engine still has its store open at this point, so the next write has to notice that the
    // folder is gone.
    fs::remove_all(dir);
    Output after = runScript("pref Coins 100\n");
    EXPECT_TRUE(saved(after));
    EXPECT_EQ(onDisk("Coins"), 100);
    EXPECT_EQ(onDisk("Level"), 3) << "made again from what the game held";
    std::ifstream logFile(dir + "/skylift.log");
    std::string logged((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(logged.find("was removed while the game ran"), std::string::npos)
        << "said in a log file that can be found";
    // A folder that cannot be made again: not saved, and said so.
    fs::remove_all(dir);
    // A plain file with the folder's name keeps the folder from being created, so the value can
    // only be held in memory.
    std::ofstream(dir) << "in the way";
    Output blocked = runScript("pref Coins 200\n");
    EXPECT_EQ(blocked.rc, 1);
    ASSERT_NE(blocked.with("pref"), nullptr);
    EXPECT_EQ((*blocked.with("pref"))["saved"], false);
    fs::remove(dir);
    // With the obstacle gone, running on must be enough to store the held value. Level, which was
    // last written long before, has to return as well.
    EXPECT_EQ(runScript("run 3\n").rc, 0);
    EXPECT_EQ(engine.prefs().unsavedCount(), 0u);
    EXPECT_EQ(onDisk("Coins"), 200);
    EXPECT_EQ(onDisk("Level"), 3);
    fs::remove_all(dir);
}

namespace {
// Runs the game and collects what it says on standard error.
std::pair<int, std::string> runForStderr(std::vector<std::string> argv) {
    // The child's standard error goes into this pipe. If the pipe cannot be made, -1 is returned,
    // a status that a normal exit cannot give.
    int err[2];
    if (::pipe(err) != 0) return {-1, ""};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        // With empty input, "--script -" reads an empty script and does not wait for a terminal.
        // Standard output is thrown away because only the error text is wanted.
        int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        // execv finds the end of the list by this null pointer. The other pointers lead into the
        // strings of `argv`, which stay in place until the program is replaced.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(err[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    // Reads until the child's end closes, which also needs the parent's own copy of the write end
    // closed first. Waiting for the child before reading could hang, since a full pipe would block
    // it.
    while ((n = ::read(err[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}
} // namespace

// Takes values from both sides of a limit: 18446744073709551615 is the largest 64-bit seed and is
// accepted, while the next number is refused. Giving both --fullscreen and --windowed is accepted
// too.
TEST(DriverProgram, TheCommandLineIsCheckedOnceAndWhole) {
    // Accepted, each read by the service it is for.
    for (const char* good :
         {"--no-vsync --headless --script -", "--seed 18446744073709551615 --headless --script -",
          "--headless --size 640x480 --fullscreen --windowed --script -"})
        EXPECT_EQ(runProgram(good, "hash\n").rc, 0) << good;
    // A valid headless script follows each entry, so the refusal must come from the entry itself.
    // After a bare --ads the next word is --headless, which does not serve as its value.
    for (const char* bad :
         {"--size 99999x720", "--size 0x0", "--seed 18446744073709551616", "--seed -1", "--bench-frames 0",
          "--bench-frames 1e18", "--ads", "--size 640x480x2",
          // A level's frame benchmark flies its own course, in a window, for a count of frames.
          "--bench-level 1", "--bench-level 11 --bench-frames 5", "--bench-level 1 --bench-frames 5",
          "--bench-dump out.rec"})
        EXPECT_EQ(runProgram(std::string(bad) + " --headless --script -", "").rc, 2) << bad;
}

TEST(DriverProgram, ASceneThatCannotLoadAtStartIsAnError) {
    std::string assets = (fs::path(__FILE__).parent_path() / "tiny_assets").string();
    std::string data = testsupport::programDir() + "/skylift-broken-" + std::to_string(::getpid());
    // Tried with a script and without one, because the two go on differently after loading. Both
    // must end with status 2 instead of carrying on without a scene.
    for (std::vector<std::string> extra :
         {std::vector<std::string>{"--headless", "--script", "-"}, std::vector<std::string>{"--headless"}}) {
        std::vector<std::string> argv = {SKYLIFT_BINARY, "--data-dir", data,    "--assets",
                                         assets,         "--scene",    "broken"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        auto [rc, err] = runForStderr(argv);
        EXPECT_EQ(rc, 2) << extra.size();
        // The message has to name the file, the place inside it and the type expected there, so
        // that the author of a scene can find the mistake.
        EXPECT_NE(err.find("broken.json: /objects/0/name: expected a text"), std::string::npos) << err;
    }
    auto [rc, err] = runForStderr({SKYLIFT_BINARY, "--data-dir", data, "--assets", assets, "--scene",
                                   "nonesuch", "--headless", "--script", "-"});
    EXPECT_EQ(rc, 2);
    EXPECT_NE(err.find("nonesuch"), std::string::npos) << err;
    fs::remove_all(data);
}

namespace {

struct GameRun {
    int rc = -1; // the exit status; -1 when a signal ended the process
    std::string out, err;
};

// Runs the game with `env` added (a value of nullptr unsets the variable). With `signal`,
// sends it once the game has answered its first line, as a player's Ctrl+C would come in
// the middle of a run.
GameRun runGame(std::vector<std::string> argv,
                const std::vector<std::pair<const char*, const char*>>& env = {}, int signal = 0) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        // With no input, a "--script -" in the arguments reads an empty script and ends.
        int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, 0);
        // Applied after the fork, so the variables change for the game alone and not for the tests
        // that follow.
        for (auto [k, v] : env)
            v ? ::setenv(k, v, 1) : ::unsetenv(k);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    GameRun r;
    char buf[4096];
    ssize_t n;
    // A signal number of 0 means that none is wanted, so the flag starts as if it had been sent
    // already.
    bool sent = signal == 0;
    while ((n = ::read(out[0], buf, sizeof buf)) > 0) {
        r.out.append(buf, static_cast<size_t>(n));
        // The first answer of the script's long line: the run is under way.
        if (!sent && r.out.find("\"line\":2") != std::string::npos) {
            ::kill(pid, signal);
            sent = true;
        }
    }
    while ((n = ::read(err[0], buf, sizeof buf)) > 0)
        r.err.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A process that the signal itself killed gives -1, which keeps it apart from one that caught
    // the signal and chose its own status.
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string tinyAssets() {
    return (fs::path(__FILE__).parent_path() / "tiny_assets").string();
}

} // namespace

// Values a shell gives when a variable is unset or a path is wrong: each is named, with
// what it needs, and nothing runs.
TEST(DriverProgram, EmptyValuesAndAFolderForAScriptAreRefused) {
    const std::string dir = testsupport::programDir() + "/skylift-empty-" + std::to_string(::getpid());
    fs::create_directories(dir);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--script", dir}, "--script needs a script file"},
        {{"--seed", ""}, "--seed needs a whole number, not an empty text"},
        {{"--data-dir", ""}, "--data-dir needs a folder, not an empty text"},
        {{"--config-dir", ""}, "--config-dir needs a folder"},
        {{"--cache-dir", ""}, "--cache-dir needs a folder"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--scene", ""}, "--scene needs a name"},
        {{"--script", ""}, "--script needs a file"},
        {{"--width", ""}, "--width needs a whole number from 64 to 16384, not an empty text"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {SKYLIFT_BINARY, "--headless"};
        // The usual data folder and script are added only when the case does not set them, so the
        // option under test appears once and its own value is the one judged.
        if (c.args[0] != "--data-dir") argv.insert(argv.end(), {"--data-dir", ":memory:"});
        if (c.args[0] != "--script") argv.insert(argv.end(), {"--script", "-"});
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[0] + " \"" + c.args[1] + "\"");
        GameRun r = runGame(argv);
        EXPECT_EQ(r.rc, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing ran";
    }
    fs::remove_all(dir);
}

// SIGTERM and SIGINT end a headless run as a closed window ends one in a window: the
// driver's "stopped" line, a log line naming the signal, exit status 3.
TEST(DriverProgram, ASignalStopsAHeadlessRunWithStatusThree) {
    const std::string dir = testsupport::programDir() + "/skylift-signal-" + std::to_string(::getpid());
    fs::create_directories(dir);
    const std::string script = dir + "/long.sky";
    // One million is accepted as a frame count, so each of these lines is long enough to be
    // interrupted. The final "hash" leaves a visible trace if the run goes on after the signal.
    std::ofstream(script) << "scene tiny\nframes 1000000\nframes 1000000\nhash\n";
    for (auto [sig, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGINT, "SIGINT"}}) {
        SCOPED_TRACE(name);
        GameRun r = runGame({SKYLIFT_BINARY, "--headless", "--data-dir", dir + "/data", "--assets",
                             tinyAssets(), "--script", script},
                            {}, sig);
        EXPECT_EQ(r.rc, 3) << r.err;
        EXPECT_NE(r.out.find("\"stopped\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("stopped by ") + name), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\"hash\""), std::string::npos) << "the lines after the signal did not run";
        // Both signals use the same data folder, so the log is searched for the name of the signal
        // just sent and not merely for the fact that a run was stopped.
        std::ifstream log(dir + "/data/skylift.log");
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("stopped by ") + name), std::string::npos);
    }
    fs::remove_all(dir);
}

// A game that cannot have its window says why and ends at once, instead of running unseen.
TEST(DriverProgram, NoWindowIsAnErrorAtOnce) {
    const std::string dir = testsupport::programDir() + "/skylift-nowindow-" + std::to_string(::getpid());
    // Each case sets up an environment in which no usable window can be had. A nullptr removes the
    // variable, so a display on the machine running the tests does not get in the way.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> env;
        bool needsDisplay;
        const char* says;
    } cases[] = {
        // X11 without a display: left to choose, SDL could take a free console instead.
        {"no display",
         {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11"}},
         false,
         "no display to open a window on"},
        // SDL's fallback when no display answers: a window drawn off screen, nobody to see it.
        {"only an off-screen window",
         {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11,offscreen"}},
         false,
         "no display to open a window on"},
        {"an old OpenGL", {{"MESA_GL_VERSION_OVERRIDE", "3.0"}}, true, "no OpenGL 3.3 core context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The OpenGL case first needs a real display, since otherwise the run would end with the
        // message about the display. It is passed over on machines that have none.
        if (c.needsDisplay && !std::getenv("DISPLAY")) continue;
        // Unattended runs (a script, a benchmark) say it on stderr alone: a message box
        // would wait for a click nobody gives.
        for (std::vector<std::string> extra :
             {std::vector<std::string>{"--script", "-"}, std::vector<std::string>{"--bench-frames", "5"}}) {
            std::vector<std::string> argv = {SKYLIFT_BINARY, "--data-dir",    dir + "/data",
                                             "--config-dir", dir + "/config", "--assets",
                                             tinyAssets(),   "--scene",       "tiny"};
            argv.insert(argv.end(), extra.begin(), extra.end());
            GameRun r = runGame(argv, c.env);
            // Status 1 marks a game that could not start its window, apart from the 2 given for a
            // command line or starting scene that is wrong.
            EXPECT_EQ(r.rc, 1) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
    }
    fs::remove_all(dir);
}
