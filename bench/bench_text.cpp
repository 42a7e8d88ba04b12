// SPDX-License-Identifier: MIT
// Text: setting a string afresh (what a label pays once each time its text changes) and
// a frame of the busiest HUD's labels, most of them unchanged since the last frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/font.h"
#include "platform/ui/ui.h"
#include "support/engine_options.h"

using namespace sky;

namespace {

EngineOptions quiet() {
    EngineOptions o = testsupport::benchOptions("skylift-bench-text");
    o.cacheDir = ":memory:";
    return o;
}

const std::vector<std::string>& samples() {
    static const std::vector<std::string> kTexts = {
        "RESCUED!",
        "2/4",
        "Fly to a beacon and switch the lift beam on (orange button, or B). Hover over the beacon until "
        "the rescue is drawn up into the craft.",
        "Press the new key for Forward (Escape cancels).",
        "Überschwemmung am Fluss – hebe alle Menschen und Tiere vom Ufer.",
        "Inundación del río: rescata a la gente y los animales de la orilla.",
    };
    return kTexts;
}

// One string laid out from nothing: every change of a label's text costs this.
void BM_LayoutPerString(benchmark::State& state) {
    Engine engine(quiet());
    Font& font = engine.ui().font(false);
    const std::string& text = samples()[static_cast<size_t>(state.range(0))];
    TextStyle st;
    st.size = 0.3f;
    st.maxWidth = 7.2f;
    TextLayout layout;
    font.layout(layout, text, st, 22); // glyphs baked once, as in a running game
    for (auto _ : state) {
        layout.text.clear(); // forces a fresh layout of the same text
        font.layout(layout, text, st, 22);
        benchmark::DoNotOptimize(layout.quads.data());
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_LayoutPerString)->DenseRange(0, 5);

// A frame of sixty labels of which two changed (the countdown and a distance): the
// layouts of the rest are kept.
void BM_LayoutHudFrame(benchmark::State& state) {
    Engine engine(quiet());
    Font& font = engine.ui().font(true);
    std::vector<TextLayout> layouts(60);
    TextStyle st;
    st.size = 0.2f;
    int tick = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < layouts.size(); ++i) {
            const std::string& base = samples()[i % 4];
            if (i < 2)
                font.layout(layouts[i], std::to_string(tick % 300) + " m", st, 18);
            else
                font.layout(layouts[i], base, st, 18);
        }
        ++tick;
        benchmark::DoNotOptimize(layouts.data());
    }
}
BENCHMARK(BM_LayoutHudFrame);

} // namespace

BENCHMARK_MAIN();
