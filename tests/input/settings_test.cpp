// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "support/test_dirs.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/command_line.h"
#include "platform/core/setting_declaration.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"

using namespace sky;
namespace fs = std::filesystem;

namespace {

// Checks the settings store against real files: a fixture case gets a directory of its own, puts a
// settings.json there or leaves it missing, builds a Settings over it, then compares the values
// read, the log lines and the file left on disk. One Log serves the whole case, so a case clears
// it before the step whose messages it checks. A second group of tests walks the declared settings
// and derives good and bad values from each declaration, so a newly declared setting is covered
// without a new case. The command line tests need no files: they parse argument lists and compare
// the resulting settings or the error text.
struct SettingsTest : testing::Test {
    Log log;
    std::string dir;
    void SetUp() override {
        log.setStderr(false);
        dir = testsupport::programDir() + "/skylift-settings-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
        // Nothing removes the directory after a test, so leftovers of an earlier run go here. An
        // old settings.json would keep the first-run case from seeing a missing file, and old
        // damaged copies would upset the count of kept files.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    std::string file() const { return dir + "/settings.json"; }
    // The stream is a temporary, so it is flushed and closed by the end of this statement, before
    // a Settings opens the file. Earlier content is truncated, which lets loops reuse one path.
    void write(const std::string& text) const { std::ofstream(file()) << text; }
    // Gives an empty string when the file cannot be opened, so callers that rely on a file being
    // there check for that first. Static because it also reads paths outside the fixture's
    // directory.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

} // namespace

TEST_F(SettingsTest, FirstRunWritesTheDefaultsFile) {
    Settings s(dir, log);
    // Construction alone must create the file; save() is not called. Fatal on failure, since
    // parsing the text of a missing file would throw on the next line.
    ASSERT_TRUE(fs::exists(file()));
    auto written = nlohmann::json::parse(read(file()));
    EXPECT_EQ(written, Settings::defaults());
    // The fallback passed in is the opposite of the expected value, so a true can only come from
    // the settings and not from the caller.
    EXPECT_TRUE(s.get("/window/vsync", false));
    EXPECT_TRUE(s.get("/window/pauseOnFocusLoss", false));
    EXPECT_EQ(s.get("/app/packageName", std::string()), "com.skylift.rescue");
    EXPECT_TRUE(written.contains(nlohmann::json::json_pointer("/input/bindings/Mouse ScrollWheel")));
}

TEST_F(SettingsTest, PlayerValuesWinAndMissingOnesComeFromDefaults) {
    write(R"({"audio": {"music": 0.25}, "custom": 3})");
    Settings s(dir, log);
    EXPECT_FLOAT_EQ(s.get("/audio/music", 1.f), 0.25f);
    // The file has an audio section without a master value. Getting 1 and not the fallback 0 shows
    // that defaults are filled in key by key, not only for sections that are missing.
    EXPECT_FLOAT_EQ(s.get("/audio/master", 0.f), 1.f);
    EXPECT_EQ(s.get("/custom", 0), 3);
    // The stored 0.25 is a number and a string is asked for, so the caller's fallback comes back
    // and no conversion takes place.
    EXPECT_EQ(s.get("/audio/music", std::string("wrong type")), "wrong type");
    EXPECT_EQ(nlohmann::json::parse(read(file()))["audio"].size(), 1u) << "reading does not rewrite the file";
}

TEST_F(SettingsTest, EachDamagedFileIsKeptAsideUnderItsOwnName) {
    // Three kinds of damage: an object cut off in the middle, valid JSON whose root is an array,
    // and arrays nested very deeply.
    const char* damaged[] = {
        "{\"audio\": {\"music\": 0.2", "[1, 2, 3]",
        "{\"deep\": "
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
        "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}"};
    for (const char* d : damaged) {
        SCOPED_TRACE(d);
        write(d);
        // Without this, the message from the previous pass would satisfy the check below.
        log.clear();
        Settings s(dir, log);
        EXPECT_TRUE(log.contains("is damaged"));
        // Damage discards the file's content as a whole: even the readable start of the first
        // text, the audio section, must not leak into the values.
        EXPECT_EQ(s.data(), Settings::defaults());
        EXPECT_EQ(nlohmann::json::parse(read(file())), Settings::defaults());
    }
    // Every damaged file the player had is still there, whole.
    std::multiset<std::string> kept;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0)
            kept.insert(read(e.path().string()));
    EXPECT_EQ(kept, std::multiset<std::string>(std::begin(damaged), std::end(damaged)));
}

TEST_F(SettingsTest, NumbersThatDoNotFitReadAsAbsent) {
    // 1e39 is above the largest float, about 3.4e38, though it fits a double. 4294967296 is 2 to
    // the power 32, one more than a 32-bit unsigned integer holds, and 1e300 is far beyond any
    // int.
    write(R"({"audio": {"music": 1e39}, "ui": {"scale": -1e300}, "count": 1e300, "big": 4294967296, "ok": 7,
              "custom": {"f": 1e39}})");
    Settings s(dir, log);
    // This key has no declaration behind it, so the fallback is the caller's 0.5. The declared
    // values below ignore the caller's fallback and give their own default.
    EXPECT_FLOAT_EQ(s.get("/custom/f", 0.5f), 0.5f);
    // Settings the game checks fall back to their own defaults; the others read as absent.
    EXPECT_FLOAT_EQ(s.get("/audio/music", 0.5f), Settings::defaults()["audio"]["music"].get<float>());
    EXPECT_FLOAT_EQ(s.get("/ui/scale", 1.f), Settings::defaults()["ui"]["scale"].get<float>());
    EXPECT_EQ(s.get("/count", 3), 3);
    EXPECT_EQ(s.get("/big", 3), 3);
    EXPECT_EQ(s.get("/ok", 3), 7);
    // Converting 7 to bool would give true, so getting the fallback false proves that no
    // conversion was made.
    EXPECT_EQ(s.get("/ok", false), false) << "a number is not a bool";
}

TEST_F(SettingsTest, SaveIsAtomicAndRoundTrips) {
    Settings s(dir, log);
    s.set("/ui/scale", 1.5);
    ASSERT_TRUE(s.save());
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
            << "left behind: " << e.path();
    // A second object over the same directory has only the file to go by, so 1.5 here proves the
    // value reached the disk.
    Settings again(dir, log);
    EXPECT_FLOAT_EQ(again.get("/ui/scale", 0.f), 1.5f);
}

// Values out of range or of the wrong kind: a log line naming the value, the default in
// use, and the player's file left exactly as written.
TEST_F(SettingsTest, OutOfRangeValuesAreLoggedAndTheDefaultIsUsed) {
    // The file's text, the setting it spoils, and a fragment the log must hold. The fragment is
    // either the pointer with the refused value or the wording of what is allowed.
    struct Case {
        const char* file;
        const char* pointer;
        const char* logged;
    } cases[] = {
        {R"({"audio": {"master": 1.5}})", "/audio/master", "/audio/master is 1.5"},
        {R"({"audio": {"effects": -0.2}})", "/audio/effects", "/audio/effects is -0.2"},
        {R"({"audio": {"music": "loud"}})", "/audio/music", "/audio/music is \"loud\""},
        {R"({"ui": {"scale": 0}})", "/ui/scale", "/ui/scale is 0"},
        {R"({"ui": {"touchOverlay": "sometimes"}})", "/ui/touchOverlay", "one of \"auto\", \"on\", \"off\""},
        {R"({"accessibility": {"beamMode": 2}})", "/accessibility/beamMode", "/accessibility/beamMode is 2"},
        {R"({"window": {"vsync": "yes"}})", "/window/vsync", "not true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file);
        log.clear();
        Settings s(dir, log);
        EXPECT_TRUE(log.contains(c.logged));
        // The default is compared in its JSON form, so a word appears in quotes in the expected
        // log line.
        EXPECT_TRUE(
            log.contains("using " + Settings::defaults().at(nlohmann::json::json_pointer(c.pointer)).dump()));
        EXPECT_EQ(s.value(c.pointer), Settings::defaults().at(nlohmann::json::json_pointer(c.pointer)));
        EXPECT_EQ(read(file()), c.file) << "the file stays as the player wrote it";
    }
    write(R"({"audio": {"master": 0.3}, "ui": {"scale": 2}})");
    log.clear();
    Settings fine(dir, log);
    // Messages about settings carry this prefix, so its absence means nothing in the file was
    // objected to.
    EXPECT_FALSE(log.contains("settings:")) << "values in range pass quietly";
    EXPECT_FLOAT_EQ(fine.number("ui", "scale"), 2);
    EXPECT_FLOAT_EQ(fine.number("audio", "master"), 0.3f);
}

// ---- the declarations drive the reader ----------------------------------------------------

namespace {

using nlohmann::json;

// A file holding `value` at `pointer` and nothing else.
std::string fileWith(const std::string& pointer, const json& value) {
    json f = json::object();
    // Indexing with a JSON pointer creates the objects on the way: "/audio/music" with 0.5 gives
    // {"audio":{"music":0.5}}.
    f[json::json_pointer(pointer)] = value;
    return f.dump();
}

// A value of the right type outside the range, or null when the kind has no range.
json outOfRange(const SettingDeclaration& d) {
    switch (d.kind) {
    case SettingKind::Number:
    case SettingKind::Whole:
        // One past the upper end, for example 16385 for a window width whose maximum is 16384.
        return d.max + 1;
    case SettingKind::Word:
        return "nonesuch";
    default:
        // Callers must skip a null: it means there is no such case for this kind, not that null is
        // the value to test.
        return nullptr;
    }
}

// Gives a value of another JSON type and never null, so each setting has at least this one bad
// case. Numbers get the string "1", which a reader that converted text would wrongly take. Words
// and texts fall to the default branch and get the number 3.
json wrongType(const SettingDeclaration& d) {
    switch (d.kind) {
    case SettingKind::Flag:
        return "yes";
    case SettingKind::Number:
    case SettingKind::Whole:
        return "1";
    case SettingKind::Table:
        return json::array({1});
    default:
        return 3;
    }
}

// A value the setting takes that is not its default.
json another(const SettingDeclaration& d) {
    switch (d.kind) {
    case SettingKind::Flag:
        return !d.fallback.get<bool>();
    case SettingKind::Number:
    case SettingKind::Whole:
        // Takes the maximum unless that is already the default, then the minimum. A width with
        // default 1280 and maximum 16384 gives 16384. The result differs from the default only
        // because the minimum is below the maximum, which EachIsWellFormed checks.
        return d.fallback.get<double>() == d.max ? d.min : d.max;
    case SettingKind::Word:
        // Reads two words without checking the count; EachIsWellFormed requires at least two.
        return d.words[0] == d.fallback ? d.words[1] : d.words[0];
    case SettingKind::Text:
        return d.fallback.get<std::string>() + "-changed";
    case SettingKind::Table: {
        json t = d.fallback;
        // Adds an entry to a copy of the default table, so the entries already there must survive
        // the round trip as well.
        t["Added"] = {{"positive", {"K"}}};
        return t;
    }
    }
    // The switch has no default branch, so a compiler that warns about unhandled enum values can
    // point out a kind added later. Such a kind would end up here.
    return nullptr;
}

// Finds the file next to this source through the path the compiler was given, so the source tree
// must still be reachable there when the test runs.
std::string fixture(const char* name) {
    return (fs::path(__FILE__).parent_path() / "settings_files" / name).string();
}

} // namespace

TEST(SettingDeclarations, EachIsWellFormed) {
    std::set<std::string> pointers, options;
    for (const SettingDeclaration& d : declaredSettings()) {
        SCOPED_TRACE(d.pointer);
        // insert() reports false in its second member when the pointer is already in the set.
        EXPECT_TRUE(pointers.insert(d.pointer).second) << "declared twice";
        EXPECT_FALSE(d.section().empty()) << "a setting sits in a section: /section/key";
        // The two parts must rebuild the pointer exactly: "/audio/music" splits into audio and
        // music.
        EXPECT_EQ("/" + std::string(d.section()) + "/" + std::string(d.key()), d.pointer);
        EXPECT_TRUE(d.accepts(d.fallback)) << "its own default is out of its range";
        EXPECT_FALSE(d.help.empty());
        EXPECT_EQ(d.help.find('\n'), std::string::npos) << "help is one line";
        if (d.kind == SettingKind::Word) {
            EXPECT_GE(d.words.size(), 2u);
        }
        if (d.kind == SettingKind::Number || d.kind == SettingKind::Whole) {
            // Strictly less, because another() needs two different values to choose from.
            EXPECT_LT(d.min, d.max);
        }
        // On and off options go into one set, so an off option that repeats another setting's
        // option is caught too.
        for (const std::string& o : {d.option, d.offOption}) {
            if (o.empty()) continue;
            EXPECT_EQ(o.rfind("--", 0), 0u) << o;
            EXPECT_TRUE(options.insert(o).second) << o << " names two settings";
        }
        if (!d.offOption.empty()) {
            EXPECT_EQ(d.kind, SettingKind::Flag) << "only a flag has an off option";
        }
    }
}

TEST_F(SettingsTest, EveryDeclaredSettingIsReadAsDeclared) {
    for (const SettingDeclaration& d : declaredSettings()) {
        SCOPED_TRACE(d.pointer);
        json::json_pointer p(d.pointer);
        // Missing: the default, and a written setting is in the file's data too.
        write("{}");
        log.clear();
        Settings missing(dir, log);
        // The caller's fallback is null here, so a setting that is not written to the file shows
        // up as null, while a written one shows its default.
        EXPECT_EQ(missing.get<json>(d.pointer, nullptr), d.written ? d.fallback : json(nullptr));
        EXPECT_FALSE(log.contains("settings:"));

        struct Bad {
            json value;
            const char* what;
        } bad[] = {{outOfRange(d), "out of range"}, {wrongType(d), "of the wrong type"}};
        for (const Bad& b : bad) {
            if (b.value.is_null()) continue;
            SCOPED_TRACE(b.what);
            write(fileWith(d.pointer, b.value));
            log.clear();
            Settings s(dir, log);
            // Unlike the read above, value() must give the declared default whether or not the
            // setting is written to the file.
            EXPECT_EQ(s.value(d.pointer), d.fallback);
            EXPECT_TRUE(log.contains("settings: " + d.pointer + " is " + b.value.dump()))
                << "the log names it";
            EXPECT_TRUE(log.contains("not " + d.allowed()));
            // fileWith() is called again with the same arguments and gives the same text, so this
            // compares the file byte for byte.
            EXPECT_EQ(read(file()), fileWith(d.pointer, b.value)) << "the file stays as the player wrote it";
        }
    }
    // A whole number with a fraction is out of range too.
    write(R"({"window": {"width": 800.5}})");
    log.clear();
    Settings s(dir, log);
    // 800.5 lies between the limits of 64 and 16384, so only the fraction can be the reason for
    // falling back to 1280.
    EXPECT_EQ(s.get<int>("/window/width"), 1280);
    EXPECT_TRUE(log.contains("/window/width is 800.5"));
    // A section that is not one: its settings read as their defaults.
    write(R"({"audio": 3})");
    log.clear();
    Settings notSection(dir, log);
    // The log names the section itself, since there are no members inside the number 3 to name.
    EXPECT_TRUE(log.contains("/audio is 3"));
    EXPECT_FLOAT_EQ(notSection.get<float>("/audio/master"), 1);
    EXPECT_FLOAT_EQ(notSection.number("audio", "music"), 1);
}

TEST_F(SettingsTest, AFileWrittenReadsBackAsItWasSet) {
    // Flat: the whole pointer is the key, as in "/window/width", so the loop below can pass
    // it.key() straight to value().
    json changed = json::object();
    {
        Settings s(dir, log);
        for (const SettingDeclaration& d : declaredSettings()) {
            changed[d.pointer] = another(d);
            // another() depends only on the declaration, so this second call gives the same value
            // as the one recorded above.
            s.set(d.pointer, another(d));
        }
        ASSERT_TRUE(s.save());
    }
    log.clear();
    // The first object is gone by now, so these values can come only from the file it saved.
    Settings again(dir, log);
    EXPECT_FALSE(log.contains("settings:")) << "every value set is one the reader takes";
    for (auto it = changed.begin(); it != changed.end(); ++it)
        EXPECT_EQ(again.value(it.key()), it.value()) << it.key();
    std::string text = read(file());
    ASSERT_TRUE(again.save());
    EXPECT_EQ(read(file()), text) << "a second save writes the same file";
}

// Files written before the settings were declared in one list: a new file is the same,
// and a player's file reads with every value as it stands and saves back unchanged.
TEST_F(SettingsTest, FilesOfTheEarlierFormatReadUnchanged) {
    std::string before = read(fixture("defaults_as_written_before.json"));
    // A fixture that was not found reads as empty; stopping here gives a clear failure where the
    // parse below would throw.
    ASSERT_FALSE(before.empty());
    // The deliberate changes since that file: the turn keys let go fast; the touch
    // controls toggle, full screen and screenshot became bindings a player can change; the
    // window's place is kept.
    const json added = json::parse(R"({"input": {"bindings": {"ControlsMode": {"positive": ["Tab"]},
        "FullScreen": {"positive": ["F11"]}, "Screenshot": {"positive": ["F12"]}}},
        "window": {"x": -1, "y": -1}})");
    json expected = json::parse(before);
    // Applied to the defaults only. The player's file below keeps its own gravity, so this change
    // is deliberately not part of the shared patch.
    expected["input"]["bindings"]["TurnForce"]["gravity"] = 12;
    // A merge patch goes down into objects and leaves neighbouring members alone, so the existing
    // bindings stay and only the listed ones are added.
    expected.merge_patch(added);
    EXPECT_EQ(Settings::defaults(), expected);
    Settings fresh(dir, log);
    EXPECT_EQ(json::parse(read(file())), expected)
        << "a first run writes the file it wrote before, with the new default";

    std::string player = read(fixture("player_file_before.json"));
    ASSERT_FALSE(player.empty());
    write(player);
    log.clear();
    Settings s(dir, log);
    // The streamed text is evaluated only when the check fails, and then the log holds at least
    // the line that was found, so back() has something to return.
    EXPECT_FALSE(log.contains("settings:")) << log.lines().back().text;
    json playerNow = json::parse(player);
    playerNow.merge_patch(added);
    EXPECT_EQ(s.data(), playerNow) << "every value as it stands, and the additions";
    EXPECT_FLOAT_EQ(s.get<float>("/audio/music"), 0.4f);
    // Bindings are filled in by whole entries: a missing action is added, but fields of the
    // default Fire1 are not mixed into the player's version.
    EXPECT_EQ(s.value("/input/bindings/Fire1"), json::parse(R"({"positive": ["Space"]})"))
        << "a rebound entry stays whole";
    ASSERT_TRUE(s.save());
    EXPECT_EQ(json::parse(read(file())), playerNow);
}

TEST_F(SettingsTest, CommandLineValuesHoldForTheRunAndAreNeverSaved) {
    write(R"({"window": {"width": 1600}})");
    // Command line values come as a flat object from pointer to value, laid over what the file
    // says.
    Settings s(dir, log, json{{"/window/width", 800}, {"/window/fullscreen", true}});
    EXPECT_EQ(s.get<int>("/window/width"), 800);
    EXPECT_TRUE(s.get<bool>("/window/fullscreen"));
    // Changes an unrelated setting, so the save has something real to write while the two command
    // line values are in force.
    s.set("/audio/music", 0.5);
    ASSERT_TRUE(s.save());
    json saved = json::parse(read(file()));
    EXPECT_EQ(saved["window"]["width"], 1600) << "the file keeps the player's own width";
    EXPECT_EQ(saved["window"]["fullscreen"], false);
    EXPECT_EQ(saved["audio"]["music"], 0.5);
    // A value the player then sets replaces the command line's, and is saved.
    s.set("/window/width", 1024);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(json::parse(read(file()))["window"]["width"], 1024);
    // One the declaration does not take is ignored, said in the log.
    log.clear();
    Settings wrong(dir, log, json{{"/window/width", 5}, {"/nowhere/at", 1}});
    // 5 is below the minimum of 64. Refusing it uncovers the 1024 saved in the file, not the
    // default 1280.
    EXPECT_EQ(wrong.get<int>("/window/width"), 1024);
    EXPECT_TRUE(log.contains("/window/width = 5"));
    EXPECT_TRUE(log.contains("/nowhere/at = 1"));
}

// The engine's list knows no craft: the game's actions and its words for the engine's
// settings arrive from the game's declarations, and what is declared holds both.
TEST(SettingDeclarations, TheGameAddsItsActionsAndWordsToTheEngines) {
    auto engineOwn = [](const std::string& pointer) {
        for (const SettingDeclaration& d : engineSettings())
            if (d.pointer == pointer) return d;
        // Records a failure without returning; the fatal ASSERT macros return void and cannot be
        // used in a lambda that returns a value.
        ADD_FAILURE() << pointer << " is not the engine's";
        return SettingDeclaration{};
    };
    // Binding a reference to a member of the returned temporary keeps the whole declaration alive
    // until the end of the test, so own stays valid.
    const json& own = engineOwn("/input/bindings").fallback;
    const json& all = findSetting("/input/bindings")->fallback;
    for (const char* engineName :
         {"Horizontal", "Vertical", "Submit", "Back", "UiUp", "FullScreen", "Screenshot"}) {
        EXPECT_TRUE(own.contains(engineName)) << engineName;
        EXPECT_TRUE(all.contains(engineName)) << engineName;
    }
    for (const char* craftName :
         {"TurnForce", "Shift", "Energy", "Slow", "Beam", "Fire1", "Fire2", "ControlsMode"}) {
        EXPECT_FALSE(own.contains(craftName)) << craftName;
        EXPECT_TRUE(all.contains(craftName)) << craftName;
    }
    for (const char* pointer : {"/device/rumble", "/accessibility/reducedShake"}) {
        EXPECT_EQ(engineOwn(pointer).help.find("helicopter"), std::string::npos) << pointer;
        EXPECT_NE(findSetting(pointer)->help.find("when the helicopter is hit"), std::string::npos)
            << pointer;
    }
}

// ---- the command line's settings ------------------------------------------------------------

TEST(SettingsCommandLine, HelpListsEverySettingWithItsHelpAndDefault) {
    skylift::CommandLine cl;
    std::string error;
    // Asking for help counts as a successful parse; the text is left in helpText for the caller to
    // print.
    ASSERT_TRUE(skylift::parseCommandLine({"--help"}, cl, error)) << error;
    for (const SettingDeclaration& d : declaredSettings()) {
        SCOPED_TRACE(d.pointer);
        // The closing parenthesis is left out of the expected text, so more may follow the default
        // inside it.
        EXPECT_NE(cl.helpText.find(d.pointer + ": " + d.help + " (" + d.allowed() + "; default " +
                                   d.shownDefault()),
                  std::string::npos);
        for (const std::string& o : {d.option, d.offOption})
            if (!o.empty()) {
                EXPECT_NE(cl.helpText.find(o), std::string::npos) << o;
            }
    }
    std::string md = skylift::settingsMarkdown();
    for (const SettingDeclaration& d : declaredSettings())
        EXPECT_NE(md.find("| `" + d.pointer + "` |"), std::string::npos);
}

TEST(SettingsCommandLine, OptionsAreCheckedByTheSettingsOwnDeclaration) {
    struct Case {
        std::vector<std::string> args;
        // Null marks a refusal. An empty object is not null: running without arguments must
        // succeed and set nothing.
        json settings; // what the run gets, or null when refused
        const char* error;
    } cases[] = {
        {{"--width", "800", "--height", "600"}, {{"/window/width", 800}, {"/window/height", 600}}, ""},
        {{"--size", "640x480"}, {{"/window/width", 640}, {"/window/height", 480}}, ""},
        {{"--size", "640x480", "--width", "700"}, {{"/window/width", 700}, {"/window/height", 480}}, ""},
        {{"--fullscreen", "--windowed"}, {{"/window/fullscreen", false}}, ""},
        {{"--windowed", "--fullscreen"}, {{"/window/fullscreen", true}}, ""},
        {{"--no-vsync"}, {{"/window/vsync", false}}, ""},
        {{}, json::object(), ""},
        {{"--width", "20"}, nullptr, "--width needs a whole number from 64 to 16384"},
        {{"--width", "800.5"}, nullptr, "--width needs a whole number"},
        {{"--height", "tall"}, nullptr, "--height needs a whole number"},
        {{"--size", "12"}, nullptr, "--size needs WIDTHxHEIGHT"},
        {{"--size", "20000x720"}, nullptr, "a width of a whole number from 64 to 16384"},
        // Not numbers at all, however strtod reads them.
        {{"--width", "nan"}, nullptr, "--width needs a whole number"},
        {{"--width", "inf"}, nullptr, "--width needs a whole number"},
        {{"--width", "1e999"}, nullptr, "--width needs a whole number"},
        {{"--ads", "latency=nan"}, nullptr, "\"latency=nan\": latency takes seconds"},
        {{"--ads", "latency=0..inf"}, nullptr, "\"latency=0..inf\": latency takes seconds"},
        {{"--ads", "expire=inf"}, nullptr, "\"expire=inf\": expire takes seconds"},
        {{"--ads", "fill=nan"}, nullptr, "\"fill=nan\": fill takes a share from 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        // A fresh object for each case, so settings from one argument list cannot carry over into
        // the next.
        skylift::CommandLine cl;
        std::string error;
        bool ok = skylift::parseCommandLine(c.args, cl, error);
        EXPECT_EQ(ok, !c.settings.is_null()) << error;
        // The whole object is compared, so a setting nobody asked for fails the case as well. For
        // "--size 640x480 --width 700" the later width replaces only the width, giving 700 by 480.
        if (ok)
            EXPECT_EQ(cl.engine.settings, c.settings);
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST_F(SettingsTest, AValueOutsideItsDeclarationIsNotSet) {
    Settings s(dir, log);
    // Moves the scale off its default first, so the checks below can tell a refused value that
    // leaves 1.5 alone from one that resets the setting.
    s.set("/ui/scale", 1.5);
    struct Case {
        const char* pointer;
        json value;
    } cases[] = {{"/ui/scale", 40}, {"/accessibility/beamMode", "sometimes"}, {"/window/vsync", "yes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer);
        json before = s.value(c.pointer);
        log.clear();
        s.set(c.pointer, c.value);
        EXPECT_EQ(s.value(c.pointer), before);
        EXPECT_TRUE(log.contains(std::string("settings: ") + c.pointer + " cannot be " + c.value.dump()));
    }
    EXPECT_FLOAT_EQ(s.number("ui", "scale"), 1.5f);
    EXPECT_TRUE(s.is("accessibility", "beamMode", "toggle"));
    EXPECT_TRUE(s.flag("window", "vsync"));
    // A whole section, or the whole document, is checked as a file is.
    log.clear();
    // A section is repaired member by member: 7 is refused and master becomes 1, music keeps 0.5,
    // and the missing effects gets its default.
    s.set("/audio", json{{"master", 7}, {"music", 0.5}});
    EXPECT_TRUE(log.contains("/audio/master is 7"));
    EXPECT_FLOAT_EQ(s.get<float>("/audio/master"), 1);
    EXPECT_FLOAT_EQ(s.get<float>("/audio/music"), 0.5f);
    EXPECT_FLOAT_EQ(s.get<float>("/audio/effects"), 1) << "what the section lacks is its default";
    s.set("", json{{"window", {{"width", 3}}}});
    // 3 is below the minimum of 64, so the width returns to 1280 and not to any earlier value.
    EXPECT_EQ(s.get<int>("/window/width"), 1280);
    EXPECT_TRUE(s.flag("window", "vsync"));
    s.set("", json::array({1, 2}));
    EXPECT_TRUE(s.data().is_object()) << "the settings stay an object";
    // An undeclared one is said in the log.
    log.clear();
    // With no fallback given and no declaration to take a default from, the result is the zero
    // value of the type.
    EXPECT_EQ(s.get<int>("/nowhere/at"), 0);
    EXPECT_TRUE(log.contains("/nowhere/at is not a declared setting"));
}
