// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include "aircraft/input_model/action_bindings.h"
#include "platform/ads/ads_config.h"
#include "platform/core/setting_declaration.h"
#include "platform/core/settings.h"
#include "platform/ui/translator.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace skylift {

namespace {

using sky::SettingDeclaration;
using sky::SettingKind;

// For pointers written in this code, never for user input: a miss is a programming error and so
// throws instead of returning a message.
const SettingDeclaration& declaration(const char* pointer) {
    const SettingDeclaration* d = sky::findSetting(pointer);
    if (!d) throw std::logic_error(std::string("undeclared setting ") + pointer);
    return *d;
}

// "640": a value for the setting as it would stand in the file, when the setting takes it.
bool settingValue(const SettingDeclaration& d, const std::string& text, nlohmann::json& out) {
    // Numbers are parsed and checked by hand here, since strtod by itself takes more than a
    // settings file should.
    if (d.kind == SettingKind::Number || d.kind == SettingKind::Whole) {
        // The character list keeps out forms strtod would accept, such as inf, nan, 0x10 or
        // leading spaces.
        if (text.empty() || text.size() > 24 ||
            text.find_first_not_of("0123456789.-+eE") != std::string::npos)
            return false;
        // strtod sets errno on overflow but never clears it, so an old error would otherwise
        // reject a good number.
        errno = 0;
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // Leftover characters catch text such as 1-2, which passes the character list, and ERANGE
        // catches 1e999.
        if (*end != 0 || errno == ERANGE) return false;
        out = v;
        // The cast waits until the declaration has accepted the value as a double, because
        // converting one outside the range of int is undefined. The final test then sees the value
        // in the form that will be stored.
        if (d.kind == SettingKind::Whole && d.accepts(out)) out = static_cast<int>(v);
    } else {
        out = text;
    }
    return d.accepts(out);
}

// "1280x720", each side as the width and height settings take it.
bool parseSize(const std::string& s, nlohmann::json& w, nlohmann::json& h) {
    size_t x = s.find_first_of("xX");
    // Both sides must be present and at most five characters long. In 1280x720 the separator is at
    // 4, leaving four characters before it and three after.
    if (x == std::string::npos || x == 0 || x + 1 >= s.size() || x > 5 || s.size() - x - 1 > 5) return false;
    // Digits only, which is stricter than settingValue: 1e3x720 or 1280x-720 would get through its
    // character list. A second x fails here too.
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && (s[i] < '0' || s[i] > '9')) return false;
    // The width may already be written when the height is refused, so the outputs count only when
    // this returns true.
    return settingValue(declaration("/window/width"), s.substr(0, x), w) &&
           settingValue(declaration("/window/height"), s.substr(x + 1), h);
}

// One help text serves both names of a flag: the off name gets the same sentence with a leading
// not, and the setting is shown as turned off.
std::string optionHelp(const SettingDeclaration& d, bool off) {
    std::string what = d.kind == SettingKind::Flag ? (off ? " off" : " on") : "";
    return (off ? "not: " : "") + d.help + " (sets " + d.pointer + what + " for this run; default " +
           d.shownDefault() + ")";
}

// Shared by the help and the Markdown table, so both show the same placeholder. Whole and
// fractional numbers look alike here; the declaration's allowed text tells them apart.
const char* typeName(const SettingDeclaration& d) {
    switch (d.kind) {
    case SettingKind::Whole:
    case SettingKind::Number:
        return "N";
    case SettingKind::Word:
        return "WORD";
    default:
        return "TEXT";
    }
}

// Every setting, for the end of --help: where it sits in the file, what it takes, its
// default and what it does.
std::string settingsFooter() {
    std::string out =
        "Settings (settings.json in the config folder; the options above set some for one run, unsaved):\n";
    // Goes through the declarations themselves, so a newly declared setting appears in the help
    // without a change here.
    for (const SettingDeclaration& d : sky::declaredSettings()) {
        out += "  " + d.pointer + ": " + d.help + " (" + d.allowed() + "; default " + d.shownDefault() +
               (d.written ? "" : "; not in a new file") + ")\n";
    }
    return out;
}

// "DIR" as a player reads it in a message.
std::string what(const std::string& typeName) {
    // These strings must match the type names given to the options in parseCommandLine. Anything
    // not listed, NAME included, reads as a name.
    if (typeName == "DIR") return "a folder";
    if (typeName == "FILE") return "a file";
    if (typeName == "N") return "a whole number";
    return "a name";
}

// A bare pipe would end the table cell. The index moves on by two, past the added backslash and
// the pipe; by less, the same pipe would be found again without end.
std::string markdownCell(std::string s) {
    for (size_t i = 0; (i = s.find('|', i)) != std::string::npos; i += 2)
        s.replace(i, 1, "\\|");
    return s;
}

// What the manual page is made of (tools/gen_man_page.py): every option as --help
// declares it, and every action's default keys, mouse buttons and gamepad controls.
nlohmann::json manualJson(const CLI::App& app) {
    // Reads the options back from the parser, so it must be called after all of them have been
    // added.
    nlohmann::json options = nlohmann::json::array();
    for (const CLI::Option* o : app.get_options()) {
        nlohmann::json option = {
            {"name", o->get_name()}, {"argument", o->get_type_name()}, {"help", o->get_description()}};
        // A setting's option has its help made from the setting's: the pieces go along, so
        // that the page in another language can say it in that language's order.
        for (const SettingDeclaration& d : sky::declaredSettings()) {
            // A flag has two options for one setting, so each name is compared separately. Options
            // that belong to no setting go out without the setting entry.
            const bool on = o->get_name() == d.option,
                       off = !d.offOption.empty() && o->get_name() == d.offOption;
            if (!on && !off) continue;
            option["setting"] = {{"help", d.help},
                                 {"pointer", d.pointer},
                                 {"default", d.shownDefault()},
                                 {"switch", d.kind != SettingKind::Flag ? ""
                                            : off                       ? "off"
                                                                        : "on"}};
        }
        options.push_back(option);
    }
    nlohmann::json controls = nlohmann::json::array();
    // Built from the default settings, not the player's own, so the page is the same on every
    // machine.
    ActionBindings defaults(sky::Settings::defaults()["input"]["bindings"]);
    const auto& actions = bindingActions();
    for (size_t i = 0; i < actions.size(); ++i) {
        // The position in the action list is also the index into the bindings, so both must keep
        // the same order. A null stick becomes an empty text, since JSON cannot be built from a
        // null character pointer.
        controls.push_back({{"action", actions[i].label},
                            {"keys", defaults.keys(i)},
                            {"mouse", defaults.mouse(i)},
                            {"gamepad", defaults.padButtons(i)},
                            {"stick", actions[i].stick ? actions[i].stick : ""}});
    }
    return {{"options", options}, {"controls", controls}};
}

} // namespace

// One row per declared setting. Values that may hold a pipe pass through markdownCell; pointers
// and option names are written as they are.
std::string settingsMarkdown() {
    std::string out = "| setting | takes | default | option | what it does |\n"
                      "|---|---|---|---|---|\n";
    for (const SettingDeclaration& d : sky::declaredSettings()) {
        std::string option;
        if (!d.option.empty())
            option =
                "`" + d.option + (d.kind == SettingKind::Flag ? "" : std::string(" ") + typeName(d)) + "`";
        // The on name may be missing, so the separator depends on whether anything was written
        // before it.
        if (!d.offOption.empty()) option += (option.empty() ? "`" : ", `") + d.offOption + "`";
        // A table's default is left as plain text, while the others are set as code.
        std::string shown = d.kind == SettingKind::Table ? d.shownDefault() : "`" + d.shownDefault() + "`";
        out += "| `" + d.pointer + "` | " + markdownCell(d.allowed()) + " | " + markdownCell(shown) + " | " +
               option + " | " + markdownCell(d.help) + (d.written ? "" : " (not in a new file)") + " |\n";
    }
    return out;
}

// Declares the options, lets CLI11 parse them, answers the printing options, then checks what the
// parser cannot: empty texts, values against their declarations, and options that exclude or need
// each other. False means error holds the message, and out may be partly filled by then.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    sky::EngineOptions& o = out.engine;
    o.headless = false;
    CLI::App app("Skylift: a helicopter rescue game.", "skylift");
    app.set_help_flag(); // answered below, so that --help is no error
    bool help = false, version = false;
    std::string size;
    std::vector<std::string> ads;
    int benchFrames = 0;
    app.add_flag("--help", help, sky::N_("show this text and exit"));
    app.add_flag("--version", version, sky::N_("show the version and exit"));
    app.add_flag("--headless", o.headless, sky::N_("run without a window or audio device (same simulation)"));
    app.add_option("--data-dir", o.dataDir,
                   sky::N_("where saves and the log live (default ~/.local/share/skylift)"))
        ->type_name("DIR");
    app.add_option("--config-dir", o.configDir,
                   sky::N_("where settings.json lives (default ~/.config/skylift)"))
        ->type_name("DIR");
    app.add_option(
           "--cache-dir", o.cacheDir,
           sky::N_(
               "where what the game can make again is kept (default ~/.cache/skylift; :memory: for none)"))
        ->type_name("DIR");
    app.add_option("--assets", o.assetsDir, sky::N_("read scenes, templates and media from DIR"))
        ->type_name("DIR");
    std::string seed;
    // Taken as text so that the range and digit checks further down decide what is valid, not the
    // parser's own conversion.
    app.add_option("--seed", seed, sky::N_("seed of the random generator (default 1)"))->type_name("N");
    app.add_option("--scene", out.scene, sky::N_("start in scene NAME instead of the boot scene"))
        ->type_name("NAME");
    app.add_option("--script", out.script, sky::N_("obey the driver script FILE ('-' for standard input)"))
        ->type_name("FILE");
    app.add_option("--screenshot", out.screenshotDir,
                   sky::N_("with --script: 'screenshot NAME' saves DIR/NAME.png"))
        ->type_name("DIR");
    app.add_option("--replay", out.replay,
                   sky::N_("play the recorded run FILE (a .skyrun from the runs folder)"))
        ->type_name("FILE");
    app.add_flag(
        "--verify", out.verify,
        sky::N_("with --replay: replay headless as fast as it goes; exit 0 when it ends as recorded"));
    // The settings that have an option: flags by their on and off names, the others by value.
    std::map<std::string, std::string> values;
    // The parser needs the flags only to know their names. Which one wins depends on their order,
    // so the loop over args below reads them again and this value is dropped.
    bool ignored = false;
    for (const SettingDeclaration& d : sky::declaredSettings()) {
        if (d.kind == SettingKind::Flag) {
            if (!d.option.empty()) app.add_flag(d.option, ignored, optionHelp(d, false));
            if (!d.offOption.empty()) app.add_flag(d.offOption, ignored, optionHelp(d, true));
        } else if (!d.option.empty()) {
            // The parser keeps a reference to the map's entry and writes to it during parse. A
            // std::map leaves existing entries in place as others are added, so those references
            // stay valid.
            app.add_option(d.option, values[d.option], optionHelp(d, false))->type_name(typeName(d));
        }
    }
    app.add_option("--size", size,
                   sky::N_("window size in pixels, e.g. 1280x720: --width and --height at once"))
        ->type_name("WxH");
    bool markdown = false, manual = false;
    app.add_flag("--print-settings-markdown", markdown, "print the settings as a Markdown table and exit");
    app.add_flag("--print-manual-json", manual,
                 "print the options and the default controls as JSON, for the manual page, and exit");
    app.footer(settingsFooter());
    app.add_option(
           "--ads", ads,
           sky::N_("how the simulated ad networks behave: online, offline or nofill, then KEY=VALUE items "
                   "(fill, nova.fill, vexa.fill, latency=MIN..MAX, showfail, expire, closedelay, consent, "
                   "autoclose), comma-separated; repeatable"))
        ->check([](const std::string& spec) {
            // The spec is tried on a throwaway configuration, so a bad one is refused during
            // parsing. CLI11 takes an empty string from a check as success and any other as the
            // error text.
            sky::AdsConfig probe;
            auto why = sky::applyAdsSpec(spec, probe);
            return why ? *why : std::string();
        })
        ->type_name("LIST");
    app.add_option("--bench-frames", benchFrames,
                   sky::N_("render N frames, print frame-time figures and exit"))
        ->check(CLI::Range(1, 1000000))
        ->type_name("N");
    app.add_option("--bench-level", o.benchLevel,
                   sky::N_("with --bench-frames: fly level N on a fixed course instead of the showcase"))
        ->check(CLI::Range(1, 10))
        ->type_name("N");
    bool benchHud = false;
    app.add_flag("--bench-hud", benchHud,
                 sky::N_("with --bench-level: draw the HUD too (it is left out by default)"));
    app.add_option("--bench-dump", o.benchDump,
                   sky::N_("with --bench-frames: record what each frame draws to FILE, for bench_frame_bare"))
        ->type_name("FILE");

    // The first entry stands for the program name, which the parser skips. The pointers refer into
    // args, which must stay unchanged until parsing is done.
    std::vector<const char*> argv{"skylift"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    try {
        // CLI11 reports bad input by throwing, and this is turned into the function's own way of
        // failing, a message and false.
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    // Reached only after a successful parse, so an unknown option beside --help is still reported
    // as an error.
    if (help) {
        out.help = true;
        out.helpText = app.help();
        return true;
    }
    if (manual) {
        // The printing options reuse the help path: runApp writes helpText to standard output and
        // exits with 0 before any engine is built. Help wins over the manual, and the manual over
        // Markdown.
        out.help = true;
        out.helpText = manualJson(app).dump(1) + "\n";
        return true;
    }
    if (markdown) {
        out.help = true;
        out.helpText = settingsMarkdown();
        return true;
    }
    // Unlike the printing options this does not return yet, so the checks below still apply:
    // --version with an empty --scene is an error.
    out.version = version;
    // An empty text is no folder, file or name: "--data-dir $UNSET" must not quietly mean
    // the default folder, nor an empty seed the default seed.
    for (const char* name : {"--data-dir", "--config-dir", "--cache-dir", "--assets", "--scene", "--script",
                             "--screenshot", "--seed", "--bench-dump", "--replay"}) {
        CLI::Option* opt = app.get_option(name);
        // An option that was not given also has no text, so the count is what separates it from
        // one given as empty.
        if (opt->count() == 0) continue;
        bool empty = true;
        for (const std::string& r : opt->results())
            empty = empty && r.empty();
        if (empty)
            return error = std::string(name) + " needs " + what(opt->get_type_name()) + ", not an empty text",
                   false;
    }
    // The test for an option name comes first because get_option throws for a name that was never
    // added.
    for (const SettingDeclaration& d : sky::declaredSettings())
        if (d.kind != SettingKind::Flag && !d.option.empty() && app.get_option(d.option)->count() > 0 &&
            values[d.option].empty())
            return error = d.option + " needs " + d.allowed() + ", not an empty text", false;
    // A dash means standard input and is no path. The error_code form does not throw, so a path
    // that cannot be examined passes here and is left to whoever opens the script.
    if (!out.script.empty() && out.script != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(out.script, ec))
            return error = "--script needs a script file; " + out.script + " is a folder", false;
    }
    if (out.verify && out.replay.empty()) return error = "--verify needs --replay FILE", false;
    if (!out.replay.empty() && !out.script.empty())
        return error = "--replay and --script cannot go together", false;
    // Only settings named on the command line are entered here, so the others are not overridden
    // for this run.
    nlohmann::json& set = o.settings;
    if (!size.empty()) {
        nlohmann::json w, h;
        if (!parseSize(size, w, h))
            return error = "--size needs WIDTHxHEIGHT, e.g. 1280x720: a width of " +
                           declaration("/window/width").allowed() + " and a height of " +
                           declaration("/window/height").allowed(),
                   false;
        // Entered before the loop over the single settings, so an explicit width wins wherever it
        // stands: --size 1280x720 with --width 800 gives 800 by 720.
        set["/window/width"] = w;
        set["/window/height"] = h;
    }
    for (const SettingDeclaration& d : sky::declaredSettings()) {
        if (d.kind == SettingKind::Flag) {
            // The later of a flag's on and off options wins, as a player appending one expects.
            for (const std::string& a : args) {
                // Compares whole arguments with the option names, going left to right, so each
                // match overwrites the one before it.
                if (!d.option.empty() && a == d.option)
                    set[d.pointer] = true;
                else if (!d.offOption.empty() && a == d.offOption)
                    set[d.pointer] = false;
            }
        } else if (!d.option.empty() && !values[d.option].empty()) {
            nlohmann::json v;
            // Runs after the empty texts were refused, so whatever fails here was really typed and
            // can be quoted back in the message.
            if (!settingValue(d, values[d.option], v))
                return error = d.option + " needs " + d.allowed() + ", not \"" + values[d.option] + "\"",
                       false;
            set[d.pointer] = v;
        }
    }
    if (!seed.empty()) {
        // Digits only, within 64 bits: strtoull alone would take "-1" and wrap it.
        errno = 0;
        char* end = nullptr;
        unsigned long long v = std::strtoull(seed.c_str(), &end, 10);
        // The largest 64-bit value has 20 digits, so longer text is refused by length. A 20 digit
        // number above it is caught by ERANGE.
        if (seed.find_first_not_of("0123456789") != std::string::npos || seed.size() > 20 ||
            errno == ERANGE || *end != 0)
            return error = "--seed needs a whole number from 0 to 18446744073709551615", false;
        o.seed = v;
    }
    o.benchFrames = benchFrames;
    // A frame count of 0 can only mean the option was absent, since its range check starts at 1.
    if (o.benchLevel > 0 && benchFrames == 0) return error = "--bench-level works with --bench-frames", false;
    if (!o.benchDump.empty() && benchFrames == 0)
        return error = "--bench-dump works with --bench-frames", false;
    if (o.benchLevel > 0 && !out.script.empty())
        return error = "--bench-level flies its own course, without --script", false;
    if (o.benchLevel > 0 && o.headless)
        return error = "--bench-level measures frames in a window, not --headless", false;
    // The HUD is part of a level's benchmark only when asked for; the showcase keeps its own.
    o.benchHud = o.benchLevel == 0 || benchHud;
    o.ads = ads;
    // Marks the run as unattended, so that windowMissing reports to standard error without opening
    // a message box.
    o.scripted = !out.script.empty();
    if (!out.screenshotDir.empty() && out.script.empty())
        return error = "--screenshot works with --script", false;
    return true;
}

} // namespace skylift
