// SPDX-License-Identifier: MIT
// Text as real fonts set it: Arabic joined and read from the right, mixed text in the
// order of the bidirectional algorithm, characters the font lacks from another font, and
// every label in the player's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/font.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

struct TextShaping : testing::Test {
    Engine engine{testsupport::quietOptions("skylift-shaping-cfg")};
    Font font{engine.ui(), engine.log()};
    void SetUp() override { ASSERT_TRUE(font.load(kSans)); }
    std::vector<uint32_t> glyphs(const std::string& text) {
        std::vector<uint32_t> out;
        for (const Font::Shaped& g : font.visualLine(text, 24))
            out.push_back(g.glyph);
        return out;
    }
};

TEST_F(TextShaping, ArabicLettersJoinAndReadFromTheRight) {
    // "marhaba": meem, reh, hah, beh, alef. Alone each letter has its isolated form; in the
    // word each takes a joining form, and the word runs from the right.
    const std::string letters[] = {"\u0645", "\u0631", "\u062d", "\u0628", "\u0627"};
    std::string word;
    std::vector<uint32_t> isolated;
    for (const std::string& l : letters) {
        word += l;
        isolated.push_back(glyphs(l).at(0));
    }
    const auto joined = glyphs(word);
    ASSERT_EQ(joined.size(), 5u);
    // Visual order: the last letter leftmost.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NE(joined[4 - i], isolated[i]) << "letter " << i << " takes its joining form";
    // Set apart by spaces they stay isolated, still read from the right.
    const auto apart = glyphs("\u0645 \u0631 \u062d \u0628 \u0627");
    ASSERT_EQ(apart.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(apart[4 - i], isolated[i]) << "letter " << i;
    // Lam then alef is one glyph, as Arabic is always written: "salam" has three.
    EXPECT_EQ(glyphs("\u0633\u0644\u0627\u0645").size(), 3u);
}

TEST_F(TextShaping, MixedTextFollowsTheBidirectionalOrder) {
    struct Case {
        const char* what;
        std::string text;
        // The text's pieces, each shaped alone, left to right as they must appear.
        std::vector<std::string> visual;
    } cases[] = {
        {"Latin, then Arabic from the right",
         "Go \u0633\u0644\u0627\u0645",
         {"Go", "\u0633\u0644\u0627\u0645"}},
        {"two Arabic words swap places",
         "\u0633\u0644\u0627\u0645 \u0645\u0631\u062d\u0628\u0627",
         {"\u0645\u0631\u062d\u0628\u0627", "\u0633\u0644\u0627\u0645"}},
        {"numbers inside Arabic keep their order",
         "\u0633\u0644\u0627\u0645 42",
         {"42", "\u0633\u0644\u0627\u0645"}},
        {"left to right text is as written", "Level 3 done", {"Level", "3", "done"}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> expected;
        for (const std::string& piece : c.visual) {
            const auto g = glyphs(piece);
            expected.insert(expected.end(), g.begin(), g.end());
        }
        EXPECT_EQ(glyphs(c.text), expected) << c.what;
    }
}

TEST_F(TextShaping, KerningComesFromTheFont) {
    // DejaVu Sans kerns "AV": set together the pair is narrower than its letters alone.
    auto width = [&](const std::string& t) { return font.measure(t, 24, 24); };
    EXPECT_LT(width("AV"), width("A") + width("V"));
}

TEST_F(TextShaping, CharactersTheFontLacksComeFromAnotherFont) {
    // DejaVu Sans Mono has no Hebrew; fontconfig finds a face that has.
    Font mono(engine.ui(), engine.log());
    ASSERT_TRUE(mono.load(kMono));
    const auto line = mono.visualLine("ok \u05e9\u05dc\u05d5\u05dd", 24);
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[0].face, 0) << "Latin from the font itself";
    for (size_t i = 2; i < line.size(); ++i) {
        EXPECT_GT(line[i].face, 0) << "Hebrew letter " << i << " from a fallback face";
        EXPECT_NE(line[i].glyph, 0u) << "a real glyph, not the missing-glyph box";
    }
    ASSERT_GE(mono.facePaths().size(), 2u);
    EXPECT_NE(mono.facePaths()[1], kMono);
}

TEST_F(TextShaping, WrappingBreaksAtSpacesAndKeepsLongWordsWhole) {
    TextStyle st;
    st.size = 24;
    st.maxWidth = font.measure("Rescue four", 24, 24) + 1;
    TextLayout l;
    font.layout(l, "Rescue four hikers beyond the rings", st, 24);
    EXPECT_EQ(l.lines, 4);
    EXPECT_LE(l.width, st.maxWidth);
    font.layout(l, "Überschwemmungskatastrophe", st, 24);
    EXPECT_EQ(l.lines, 1) << "a word longer than the line stays whole";
    font.layout(l, "one\n\ntwo", st, 24);
    EXPECT_EQ(l.lines, 3) << "an empty line counts";
}

TEST_F(TextShaping, PlainTextTakesTheShortcutToWhatTheShaperGives) {
    // The game's own texts (every one of the catalog's template) and the awkward cases:
    // kerned pairs, figures, runs of spaces, empty lines, wrapping and every alignment.
    std::vector<std::string> texts = {"AV",
                                      "AVA To Wa",
                                      "LT. Y'all",
                                      "2/4",
                                      "12 m",
                                      "1:05",
                                      "12m AV7",
                                      "  two  spaces  ",
                                      "a\n\nb\n",
                                      "\n",
                                      "Tv, Yo. P.A.W.",
                                      "Fly to a beacon and switch the lift beam on (orange button, or B)."};
    std::ifstream pot(std::filesystem::path(SKYLIFT_SOURCE_ASSETS).parent_path() / "po" / "skylift.pot");
    ASSERT_TRUE(pot.good());
    for (std::string line; std::getline(pot, line);)
        if (line.rfind("msgid \"", 0) == 0 && line.size() > 8)
            texts.push_back(line.substr(7, line.size() - 8));
    ASSERT_GT(texts.size(), 300u);
    Font shaper(engine.ui(), engine.log());
    ASSERT_TRUE(shaper.load(kSans));
    shaper.setPlainShortcut(false);
    size_t plain = 0;
    for (const std::string& text : texts) {
        // DejaVu Sans joins "ff", "fi" and "fl" into ligatures: such words are the shaper's.
        const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c != '\\'; }) &&
                           text.find("ff") == std::string::npos && text.find("fi") == std::string::npos &&
                           text.find("fl") == std::string::npos;
        plain += ascii;
        for (int px : {11, 18, 24, 40}) {
            for (int align : {0, 4, 8}) {
                TextStyle st;
                st.size = 0.3f;
                st.alignment = static_cast<TextAlignment>(align);
                st.maxWidth = align == 4 ? 2.5f : 0;
                TextLayout fast, slow;
                const uint64_t before = font.plainLayouts();
                font.layout(fast, text, st, px);
                shaper.layout(slow, text, st, px);
                if (ascii) {
                    EXPECT_EQ(font.plainLayouts(), before + 1) << text << " takes the shortcut";
                }
                ASSERT_EQ(fast.quads.size(), slow.quads.size()) << text;
                EXPECT_EQ(fast.width, slow.width) << text;
                EXPECT_EQ(fast.lines, slow.lines) << text;
                for (size_t i = 0; i < fast.quads.size(); ++i) {
                    const auto &a = fast.quads[i], &b = slow.quads[i];
                    EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 &&
                                a.gw == b.gw && a.gh == b.gh)
                        << text << " at " << px << " px, glyph " << i;
                }
            }
        }
    }
    EXPECT_GT(plain, 150u) << "most of the game's texts are plain";
    // The ligature stays: "fl" is one glyph, as the shaper sets it.
    TextLayout fl;
    font.layout(fl, "fl", TextStyle{}, 24);
    EXPECT_EQ(fl.quads.size(), 1u);
    // The shortcut still kerns: "AV" is set narrower than its letters apart.
    TextStyle st;
    TextLayout av, a, v;
    font.layout(av, "AV", st, 24);
    font.layout(a, "A", st, 24);
    font.layout(v, "V", st, 24);
    EXPECT_LT(av.width, a.width + v.width);
}

// The catalogs the build compiled: every label shown in the chosen language, looked up
// again when the language changes, its own text untouched.
struct Languages : testing::Test {
    Engine engine{testsupport::quietOptions("skylift-languages-cfg")};
    TextMesh* label = nullptr;
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(engine.scenes().buildJson(Json::parse(R"({"objects": [{"name": "Canvas", "layer": 5,
            "behaviours": [{"class": "HudCanvas"}], "children": [{"name": "L", "layer": 5, "behaviours": [
            {"class": "TextMesh", "fields": {"text": "Settings", "fontSize": 40}}]}]}]})"),
                                              "t.json", err))
            << err;
        label = engine.find("Canvas/L")->getBehaviour<TextMesh>();
    }
    float shownWidth() {
        engine.frame(1.f / 60);
        engine.ui().layout();
        Vec2 a, b;
        label->localBounds(a, b);
        return b.x - a.x;
    }
};

TEST_F(Languages, ALabelIsShownInTheChosenLanguageAtOnce) {
    const auto& langs = engine.ui().translator().languages();
    ASSERT_NE(std::find(langs.begin(), langs.end(), "de"), langs.end())
        << "the build made the German catalog";
    const float english = shownWidth();
    engine.settings().set("/ui/language", "de");
    EXPECT_EQ(engine.ui().translator().language(), "de");
    EXPECT_EQ(engine.ui().translator().translate("Settings"), std::string("Einstellungen"));
    const float german = shownWidth();
    EXPECT_GT(german, english * 1.5f) << "\"Einstellungen\" is set, not \"Settings\"";
    EXPECT_EQ(label->text, "Settings") << "the label keeps its own text";
    engine.settings().set("/ui/language", "en");
    EXPECT_FLOAT_EQ(shownWidth(), english);
}

TEST_F(Languages, UnknownLanguagesAndUntranslatedTextsFallBackToEnglish) {
    const Translator& t = engine.ui().translator();
    engine.settings().set("/ui/language", "xx");
    engine.frame(1.f / 60);
    EXPECT_EQ(t.language(), "en");
    bool logged = false;
    for (auto& l : engine.log().lines())
        logged = logged || l.text.find("\"xx\"") != std::string::npos;
    EXPECT_TRUE(logged) << "the unknown language is named in the log";
    engine.settings().set("/ui/language", "de");
    engine.frame(1.f / 60);
    EXPECT_EQ(t.translate("A text nobody wrote"), "A text nobody wrote");
}

TEST(SystemLanguage, TheEnvironmentPicksTheFirstOfferedLanguage) {
    struct Case {
        Translator::Environment env; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
        const char* expected;
    } cases[] = {
        {{"fr:de:en", nullptr, nullptr, "es_ES.UTF-8"}, "de"},
        {{nullptr, nullptr, nullptr, "es_ES.UTF-8"}, "es"},
        {{nullptr, "de_AT.UTF-8@euro", nullptr, "es_ES.UTF-8"}, "de"},
        {{nullptr, nullptr, "C.UTF-8", "de_DE.UTF-8"}, "en"},
        {{nullptr, nullptr, nullptr, "fr_FR.UTF-8"}, "en"},
        {{"", nullptr, nullptr, nullptr}, "en"},
        {{"fr", nullptr, nullptr, "de_DE.UTF-8"}, "de"},
    };
    const std::vector<std::string> offered{"en", "de", "es"};
    for (const Case& c : cases)
        EXPECT_EQ(Translator::systemLanguage(offered, c.env), c.expected)
            << (c.env.language ? c.env.language : "-") << " " << (c.env.lang ? c.env.lang : "-");
}

} // namespace
