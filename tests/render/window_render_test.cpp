// SPDX-License-Identifier: MIT
// Drawing in a real window (under Xvfb in CI); skipped where no display exists.
#include <gtest/gtest.h>

#include "support/run_process.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "app/command_line.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/frame_record_reader.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/font.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "render/png_probe.h"
#include "render/x11_window_id.h"
#include "support/allocation_counter.h"

using namespace sky;

namespace {

// Runs the engine in a real SDL window and judges it by saved screenshots, frame counters, window
// state and files left on disk. open() writes settings.json, parses arguments and builds an
// Engine; a test then loads or builds a scene, steps frames by hand, and shot() saves a picture
// that is read back as pixels. Engines opened one after another in a test share dir_, so what one
// leaves in settings.json can reach the next. Two tests start the game binary as a child process
// instead, and the pixel fixture keeps one engine and rebuilds small scenes in it.
class WindowRender : public testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        // The process id keeps test processes running at once apart. Tests within one process get
        // the same name, so TearDown has to empty it for the next.
        dir_ = std::filesystem::temp_directory_path() / ("skylift-render-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // After a skip dir_ is still empty and there is nothing to remove. The error_code overload
        // keeps a failed removal from throwing out of TearDown.
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // Returns null when no window opened, so callers assert on the result before using it. Passing
    // null for settings keeps the settings.json already in dir_, which is how a test follows one
    // run with the next.
    std::unique_ptr<Engine> open(std::vector<std::string> args = {"--size", "1280x720"},
                                 const char* settings = R"({"window": {"pauseOnFocusLoss": false}})") {
        EngineOptions o;
        o.headless = false;
        o.dataDir = dataDir_;
        o.configDir = dir_.string();
        o.logToStderr = false;
        skylift::CommandLine cl;
        std::string error;
        EXPECT_TRUE(skylift::parseCommandLine(args, cl, error)) << error;
        // The settings are all that is taken from the parsed line. A directory given in args has
        // no effect here, because the fixture sets both directories itself.
        o.settings = cl.engine.settings;
        // Tests share one display: another test's window taking the focus must not hold this one.
        // null: the file as the last run left it
        if (settings) std::ofstream(dir_ / "settings.json") << settings;
        // The stream above was a temporary, closed at the end of its statement, so settings.json
        // is complete on disk before the engine is constructed.
        auto e = std::make_unique<Engine>(o);
        if (!e->window().isOpen()) {
            // With logToStderr off, this is where the reason for a missing window becomes visible.
            for (auto& l : e->log().lines())
                std::fprintf(stderr, "%s\n", l.text.c_str());
            return nullptr;
        }
        return e;
    }
    // The path comes back even if saving failed, since the expectation does not stop the test;
    // callers check the picture's width. SKYLIFT_KEEP_SHOTS must name an existing directory, as
    // copy_file throws otherwise.
    std::string shot(Engine& e, const std::string& name) {
        std::string p = (dir_ / name).string();
        EXPECT_TRUE(e.renderer().saveScreenshot(p));
        // For a person to look at the pictures.
        if (const char* keep = std::getenv("SKYLIFT_KEEP_SHOTS"))
            std::filesystem::copy_file(p, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        return p;
    }
    std::filesystem::path dir_;
    // A test that looks for files in the data directory must put a real path here before it calls
    // open().
    std::string dataDir_ = ":memory:";
};

TEST_F(WindowRender, ShowcaseDrawsTheSceneAndTheHud) {
    auto e = open();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->window().width(), 1280);
    EXPECT_EQ(e->window().height(), 720);
    ASSERT_TRUE(e->scenes().loadScene("showcase"));
    for (int i = 0; i < 30; ++i)
        e->frame(1.f / 60);
    Png img = readPng(shot(*e, "showcase.png"));
    ASSERT_EQ(img.w, 1280);
    // A blank frame of one flat colour has a variance of 0, so this rules out an empty picture.
    EXPECT_GT(img.variance(0, 0, img.w, img.h), 100.0);
    // Something was batched: fewer draws than renderers.
    EXPECT_GT(e->frameStats().counts().instances, e->frameStats().counts().drawCalls);
    EXPECT_GT(e->frameStats().counts().culled, 0);

    // The same frame without the HUD: the time panel's corner changes, open ground does not.
    SceneObject* hud = e->findPath("UICamera");
    ASSERT_TRUE(hud);
    // Checked before the switch, so that the zero after it proves the quads went away with the
    // HUD.
    EXPECT_GT(e->frameStats().counts().uiQuads, 0);
    hud->setActive(false);
    e->frame(1.f / 60);
    EXPECT_EQ(e->frameStats().counts().uiQuads, 0);
    Png bare = readPng(shot(*e, "showcase-3d.png"));
    ASSERT_EQ(bare.w, 1280);
    EXPECT_GT(img.difference(bare, 24, 18, 370, 86), 20.0) << "the HUD panel was not drawn";
    // One more frame of game time has passed since the first picture, so open ground is compared
    // with a tolerance and not for equality.
    EXPECT_LT(img.difference(bare, 420, 390, 840, 440), 3.0) << "the 3D frame changed under the HUD";

    // The sprite atlas let go of its pixels once drawn (the frames after drew the HUD from
    // what the driver keeps), and the glyphs hold one byte a pixel.
    const UiTexture* atlas = e->ui().texture(Ui::kAtlasTexture);
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->rgba.empty());
    const UiTexture* glyphs = e->ui().texture(e->ui().font(false).textureId());
    ASSERT_TRUE(glyphs);
    EXPECT_TRUE(glyphs->alphaOnly);
    EXPECT_EQ(glyphs->rgba.size(), static_cast<size_t>(glyphs->width) * static_cast<size_t>(glyphs->height));
}

TEST_F(WindowRender, AFrameHandedOverInBatchesLooksTheSame) {
    // Batches of a few hundred triangles against the whole frame at once.
    std::vector<Png> pictures;
    // Both passes take the same 30 fixed steps in a fresh engine, so the pictures show the same
    // game time. The engine goes at the end of its pass, before the next one opens.
    for (const char* batch : {"0", "300"}) {
        // For "300" the text ends in "batchTriangles": 300}}. The joined string is a temporary
        // that lives until open() returns, so the pointer from c_str() stays valid for the whole
        // call.
        auto e = open({"--size", "640x360"}, (std::string(R"({"window": {"pauseOnFocusLoss": false},
            "graphics": {"batchTriangles": )") +
                                              batch + "}}")
                                                 .c_str());
        ASSERT_TRUE(e);
        ASSERT_TRUE(e->scenes().loadScene("showcase"));
        for (int i = 0; i < 30; ++i)
            e->frame(1.f / 60);
        // At 300 triangles a batch, 3000 already fill ten, so the second pass really is split up.
        EXPECT_GT(e->frameStats().counts().triangles, 3000) << "several batches";
        pictures.push_back(readPng(shot(*e, std::string("batches-") + batch + ".png")));
        ASSERT_EQ(pictures.back().w, 640);
    }
    EXPECT_LT(pictures[0].difference(pictures[1], 0, 0, 640, 360), 0.5);
}

TEST_F(WindowRender, SteadyFramesDrawWithoutAllocating) {
    auto e = open({"--size", "320x180"});
    ASSERT_TRUE(e);
    ASSERT_TRUE(e->scenes().loadScene("showcase"));
    // Warm up: meshes, textures, batches and particle pools reach their size.
    for (int i = 0; i < 120; ++i)
        e->frame(1.f / 60);
    // The count starts after the warm-up and covers beginFrame() and render() alone; a full
    // frame() would also bring in the rest of the engine's step. A single allocation in the 30
    // rounds fails the test.
    long before = testsupport::gAllocations.load();
    for (int i = 0; i < 30; ++i) {
        e->window().beginFrame();
        e->renderer().render();
    }
    EXPECT_EQ(testsupport::gAllocations.load() - before, 0);
}

TEST_F(WindowRender, ScriptedRunWritesScreenshots) {
    std::string script = (dir_ / "shots.sky").string();
    // The temporary stream closes here, so the script is whole before the child process reads it.
    std::ofstream(script) << "frames 20\nscreenshot showcase\nrun 0.5\nscreenshot later\n";
    std::string out = (dir_ / "out").string();
    testsupport::ProcessResult r =
        testsupport::runProcess({SKYLIFT_BINARY, "--data-dir", (dir_ / "data").string(), "--size", "640x360",
                                 "--scene", "showcase", "--script", script, "--screenshot", out});
    std::ofstream(dir_ / "log.txt") << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The script names the pictures; they are expected as PNG files in the directory given with
    // --screenshot.
    Png first = readPng(out + "/showcase.png"), later = readPng(out + "/later.png");
    ASSERT_EQ(first.w, 640);
    ASSERT_EQ(later.w, 640);
    EXPECT_GT(first.variance(0, 0, first.w, first.h), 100.0);
    // Water, particles and the clock moved on between the two.
    EXPECT_GT(first.difference(later, 0, 0, first.w, first.h), 0.05);
}

TEST_F(WindowRender, ABenchmarkRunRecordsEveryFrameItDrew) {
    // What the bare frame benchmark replays: each frame the game drew, warm-up included,
    // with the meshes and textures it uploaded on the way.
    std::string rec = (dir_ / "showcase.rec").string();
    testsupport::ProcessResult r = testsupport::runProcess(
        {SKYLIFT_BINARY, "--data-dir", (dir_ / "data").string(), "--size", "320x180", "--config-dir",
         dir_.string(), "--scene", "showcase", "--bench-frames", "5", "--bench-dump", rec});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    framerecord::Record record;
    std::string error;
    ASSERT_TRUE(framerecord::readRecord(rec, record, error)) << error;
    // This has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_EQ(record.frames.size(), 36u); // the first, 30 of warm-up, 5 measured
    const framerecord::Frame& last = record.frames.back();
    EXPECT_EQ(last.width, 320);
    EXPECT_TRUE(last.uploads.empty()) << "the showcase uploads everything with its first frames";
    EXPECT_GE(last.cameras.size(), 2u);
    EXPECT_GT(last.cameras[0].draws.size(), 5u);
    // One draw can cover several instances, so a frame that batches holds more instances than its
    // first camera has draws.
    EXPECT_GT(last.instances.size(), last.cameras[0].draws.size());
    EXPECT_GT(record.meshes.size(), 5u);

    // A record that cannot be written is said so, and the run still measures.
    r = testsupport::runProcess({SKYLIFT_BINARY, "--data-dir", (dir_ / "data").string(), "--size", "320x180",
                                 "--config-dir", dir_.string(), "--scene", "showcase", "--bench-frames", "2",
                                 "--bench-dump", (dir_ / "no" / "such" / "x.rec").string()});
    // The directories no/such were never created, which makes the record unwritable. The measured
    // frame count must still be printed, and the complaint is looked for in the log under
    // --data-dir, not in the child's output.
    EXPECT_NE(r.out.find("frames 2"), std::string::npos) << r.out;
    std::ifstream logFile(dir_ / "data" / "skylift.log");
    const std::string log{std::istreambuf_iterator<char>(logFile), {}};
    EXPECT_NE(log.find("no frame record: cannot write"), std::string::npos) << log;
}

TEST_F(WindowRender, CommandLineAndFullscreenSwitch) {
    struct Case {
        std::vector<std::string> args;
        bool fullscreen;
        int w, h;
    } cases[] = {
        {{"--size", "800x450"}, false, 800, 450},
        {{"--fullscreen"}, true, 1280, 720}, // the whole (virtual) screen
        {{"--fullscreen", "--windowed", "--size", "640x480"}, false, 640, 480},
    };
    // The last case gives both switches and expects a window, as --windowed comes after
    // --fullscreen. The full-screen size holds for a 1280x720 display.
    for (auto& c : cases) {
        auto e = open(c.args);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->window().fullscreen(), c.fullscreen) << c.args[0];
        EXPECT_EQ(e->window().width(), c.w) << c.args[0];
        EXPECT_EQ(e->window().height(), c.h) << c.args[0];
        EXPECT_FLOAT_EQ(e->window().dpiScale(), 1.f);
    }
    // The settings file's window, unless the command line says otherwise for this run.
    const char* saved =
        R"({"window": {"pauseOnFocusLoss": false, "width": 800, "height": 450, "fullscreen": false}})";
    // open() writes the saved text again for each case, so no case sees what the one before it
    // stored.
    for (auto& c : {Case{{}, false, 800, 450}, Case{{"--size", "640x360"}, false, 640, 360},
                    Case{{"--fullscreen"}, true, 1280, 720}}) {
        auto e = open(c.args, saved);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->window().fullscreen(), c.fullscreen);
        EXPECT_EQ(e->window().width(), c.w);
        EXPECT_EQ(e->window().height(), c.h);
        // Saved while the command line's size is in force: in the second case the window is 640
        // wide, yet the file must still say 800.
        ASSERT_TRUE(e->settings().save());
        std::ifstream in(dir_ / "settings.json");
        EXPECT_EQ(nlohmann::json::parse(in)["window"]["width"], 800)
            << "the command line's size is not saved";
    }
    // F11's switch, there and back.
    auto e = open({"--size", "800x450"});
    ASSERT_TRUE(e);
    e->window().setFullscreen(true);
    EXPECT_TRUE(e->window().fullscreen());
    EXPECT_EQ(e->window().width(), 1280);
    e->window().setFullscreen(false);
    EXPECT_FALSE(e->window().fullscreen());
    // The window system reports the restored size with its events.
    for (int i = 0; i < 20 && e->window().width() != 800; ++i)
        e->frame(1.f / 60);
    // The loop gives up after 20 frames, so a size that never comes back fails here instead of
    // hanging the run.
    EXPECT_EQ(e->window().width(), 800);
}

// Small scenes looked at through the centre pixel.
class WindowPixels : public WindowRender {
  protected:
    void SetUp() override {
        WindowRender::SetUp();
        // GTEST_SKIP leaves the base SetUp only. Without this check the code would go on to open a
        // window with no display.
        if (IsSkipped()) return;
        e_ = open({"--size", "320x180"});
        ASSERT_TRUE(e_);
    }
    // Builds the scene, draws one frame and returns the pixel at (x, y) from the top left.
    std::array<int, 3> pixel(const std::string& objects, float x = 0.5f, float y = 0.5f) {
        // All calls in a test share one engine, so the objects of the previous picture have to go
        // first.
        e_->clearScene();
        std::string err;
        // Black ambient light and fog that starts 500 away leave the pixel's colour to the objects
        // passed in.
        std::string doc = R"({"settings": {"render": {"ambient": "#000000", "groundAmbient": "#000000",
            "fog": {"start": 500, "end": 1000}}}, "objects": [)" +
                          objects + "]}";
        EXPECT_TRUE(e_->scenes().buildJson(Json::parse(doc), "pixels.json", err)) << err;
        e_->frame(1.f / 60);
        Png p = readPng(shot(*e_, "pixels.png"));
        // No real channel is negative, so -1 marks a picture that could not be read.
        if (p.w == 0) return {-1, -1, -1};
        // Scaling by size minus one keeps 1.0 on the last pixel instead of one past it. In a
        // 320x180 picture the centre is 159.5 and 89.5, cut to column 159 and row 89.
        const uint8_t* c = p.at(static_cast<int>(x * static_cast<float>(p.w - 1)),
                                static_cast<int>(y * static_cast<float>(p.h - 1)));
        return {c[0], c[1], c[2]};
    }
    std::unique_ptr<Engine> e_;
};

// Builds a camera object as JSON text. Extra fields come without a leading comma, which is added
// here when there are any. The default pose looks from z = -5 at the origin, and the black
// background makes whatever is drawn stand out.
std::string cam(const std::string& fields, const std::string& pose = R"("position": [0, 0, -5])") {
    return R"({"name": "Cam", )" + pose +
           R"(, "behaviours": [{"class": "Camera", "fields": {"clearFlags": "SolidColor",
        "backgroundColor": "#000000")" +
           (fields.empty() ? "" : ", " + fields) + "}}]}";
}
// A directional light that adds nothing, so brightness in these scenes has to come from emission
// or from a lamp.
const char* kNoSun =
    R"({"name": "Sun", "behaviours": [{"class": "Light", "fields": {"type": "Directional", "intensity": 0}}]})";

TEST_F(WindowPixels, LayersEmissionAndCulling) {
    // The surface is black and the sun is off, so green at the centre can come only from the box's
    // emission.
    const std::string box =
        R"({"name": "Box", "scale": [2, 2, 2], "behaviours": [{"class": "MeshRenderer", "fields":
        {"mesh": "box", "color": "#000000", "emission": true, "emissionColor": [0, 1, 0]}}]})";
    // A mask of 256 has bit 8 alone set, and the box names no layer, so it is expected to drop
    // out. A camera at z = 5 keeps its direction and so has the box at its back.
    struct Case {
        const char* what;
        std::string objects;
        bool green;
    } cases[] = {
        {"drawn", cam("") + "," + kNoSun + "," + box, true},
        {"masked out", cam(R"("cullingMask": 256)") + "," + kNoSun + "," + box, false},
        {"behind the camera", cam("", R"("position": [0, 0, 5])") + "," + kNoSun + "," + box, false},
        {"emission off",
         cam("") + "," + kNoSun + "," +
             R"({"name": "Box", "scale": [2, 2, 2], "behaviours": [{"class": "MeshRenderer", "fields": {"color": "#000000"}}]})",
         false},
    };
    for (auto& c : cases) {
        auto p = pixel(c.objects);
        if (c.green)
            EXPECT_GT(p[1], 200) << c.what;
        else
            EXPECT_LT(p[1], 30) << c.what;
        // Red stays low in all cases, so a white or grey pixel cannot pass for green.
        EXPECT_LT(p[0], 30) << c.what;
    }
}

TEST_F(WindowPixels, CamerasDrawByDepthIntoTheirViewports) {
    // The scene holds two cameras and nothing to draw, so the pixel shows whose clear colour
    // landed last. Swapping the depths must swap the colour, which rules out the order in the file
    // deciding it.
    auto two = [](float redDepth, float blueDepth, const char* blueRect) {
        return std::string(
                   R"({"name": "Red", "behaviours": [{"class": "Camera", "fields": {"clearFlags": "SolidColor",
            "backgroundColor": "#ff0000", "depth": )") +
               std::to_string(redDepth) + R"(}}]},
            {"name": "Blue", "behaviours": [{"class": "Camera", "fields": {"clearFlags": "SolidColor",
            "backgroundColor": "#0000ff", "rect": )" +
               blueRect + R"(, "depth": )" + std::to_string(blueDepth) + "}}]}";
    };
    EXPECT_GT(pixel(two(0, 1, "[0, 0, 1, 1]"))[2], 200) << "the deeper camera draws last";
    EXPECT_GT(pixel(two(1, 0, "[0, 0, 1, 1]"))[0], 200);
    // A camera with the right half of the window leaves the left half alone.
    std::string half = two(0, 1, "[0.5, 0, 0.5, 1]");
    // With 320 columns, 0.25 reads column 79 and 0.75 reads column 239, on either side of the
    // split at 160.
    EXPECT_GT(pixel(half, 0.25f)[0], 200);
    EXPECT_GT(pixel(half, 0.75f)[2], 200);
}

TEST_F(WindowPixels, PointLightsSwitchAndDim) {
    // The lamp stands between camera and wall, 2 from the origin and within its range of 8. The
    // enabled flag belongs to the behaviour and not to its fields.
    auto scene = [](bool enabled, float intensity) {
        return cam("") + "," + kNoSun +
               R"(, {"name": "Wall", "scale": [6, 6, 0.2], "behaviours": [{"class": "MeshRenderer",
            "fields": {"color": "#ffffff"}}]}, {"name": "Lamp", "position": [0, 0, -2], "behaviours": [{"class": "Light",
            "enabled": )" +
               (enabled ? "true" : "false") + R"(, "fields": {"type": "Point", "range": 8, "intensity": )" +
               std::to_string(intensity) + "}}]}";
    };
    // The disabled lamp keeps intensity 1, so its darkness comes from the switch and not from the
    // dimming.
    int full = pixel(scene(true, 1))[0], dim = pixel(scene(true, 0.3f))[0], off = pixel(scene(false, 1))[0];
    EXPECT_GT(full, 60);
    EXPECT_LT(dim, full);
    EXPECT_GT(dim, off);
    EXPECT_LT(off, 10);
}

} // namespace

namespace {
// Call it once the engine that should have written the file is gone. A missing or broken file
// makes parse throw, which fails the test.
nlohmann::json windowSaved(const std::filesystem::path& dir) {
    std::ifstream in(dir / "settings.json");
    return nlohmann::json::parse(in)["window"];
}
} // namespace

// What the player did to the window (a resize, a move, F11) is there at the next start;
// a run that only had the command line's size changes nothing in the file.
TEST_F(WindowRender, TheWindowKeepsItsSizePlaceAndFullScreenForTheNextStart) {
    {
        // The braces end the engine's life before the file is read; the test never calls save()
        // itself.
        auto e = open({});
        ASSERT_TRUE(e);
        auto* win = static_cast<SDL_Window*>(e->window().sdlWindow());
        // The change goes straight to SDL, past the engine's own window class, so the engine has
        // to notice it as it would a player's resize. The frames that follow give it time to.
        SDL_SetWindowSize(win, 900, 500);
        SDL_SetWindowPosition(win, 40, 30);
        for (int i = 0; i < 10; ++i)
            e->frame(1.f / 60);
    }
    nlohmann::json w = windowSaved(dir_);
    EXPECT_EQ(w["width"], 900);
    EXPECT_EQ(w["height"], 500);
    EXPECT_EQ(w["x"], 40);
    EXPECT_EQ(w["y"], 30);
    EXPECT_EQ(w["fullscreen"], false);
    {
        // Null settings matter here: the default text would overwrite the size and place just
        // stored.
        auto e = open({}, nullptr);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->window().width(), 900);
        EXPECT_EQ(e->window().height(), 500);
        int x = 0, y = 0;
        SDL_GetWindowPosition(static_cast<SDL_Window*>(e->window().sdlWindow()), &x, &y);
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 30);
        // The full-screen key, as the player presses it.
        e->input().setKey("F11", true);
        // One frame sees the key down and the next sees it up, which makes a single press; a
        // second one would switch back.
        e->frame(1.f / 60);
        e->input().setKey("F11", false);
        e->frame(1.f / 60);
        EXPECT_TRUE(e->window().fullscreen());
    }
    w = windowSaved(dir_);
    EXPECT_EQ(w["fullscreen"], true);
    EXPECT_EQ(w["width"], 900) << "the windowed size to come back to";
    {
        auto e = open({}, nullptr);
        ASSERT_TRUE(e);
        EXPECT_TRUE(e->window().fullscreen());
    }
    {
        // The file says full screen at this point, so --windowed and --size both go against it,
        // and neither may be written back.
        auto e = open({"--size", "640x360", "--windowed"}, nullptr);
        ASSERT_TRUE(e);
        e->frame(1.f / 60);
    }
    w = windowSaved(dir_);
    EXPECT_EQ(w["width"], 900) << "the command line's window is for its run only";
    EXPECT_EQ(w["fullscreen"], true);
}

// The window joins the desktop entry's launcher: its class is the entry's
// StartupWMClass, and it carries the game's icon.
TEST_F(WindowRender, TheWindowHasTheDesktopEntrysClassAndTheIcon) {
    auto e = open();
    ASSERT_TRUE(e);
    const unsigned long id = testsupport::x11WindowId(e->window().sdlWindow());
    if (id == 0) GTEST_SKIP() << "not an X11 window";
    if (std::system("command -v xprop > /dev/null") != 0) GTEST_SKIP() << "no xprop (x11-utils)";
    // WM_CLASS is asked for first, so it comes before the long icon dump that head cuts off at 400
    // bytes. Errors from xprop land in the same text and show up in the failure message.
    const std::string cmd = "xprop -id " + std::to_string(id) + " WM_CLASS _NET_WM_ICON 2>&1 | head -c 400";
    std::string said;
    // If the pipe cannot be opened the text stays empty, and the class check below fails.
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            said.append(buf, n);
        ::pclose(p);
    }
    // This literal, Window::kWindowClass and the desktop entry's line have to change together.
    EXPECT_NE(said.find("\"com.skylift.rescue\""), std::string::npos) << said;
    EXPECT_EQ(said.find("_NET_WM_ICON:  not found"), std::string::npos) << said;
    EXPECT_NE(said.find("Icon (64 x 64)"), std::string::npos) << said;

    std::ifstream entry(std::string(SKYLIFT_SOURCE_ASSETS) + "/../packaging/com.skylift.rescue.desktop");
    std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
    // The newline in the search makes the whole value match; a longer class that merely begins the
    // same way would not.
    EXPECT_NE(text.find(std::string("StartupWMClass=") + Window::kWindowClass + "\n"), std::string::npos);
}

// F12 says on screen where the picture went, not only in the log.
TEST_F(WindowRender, TheScreenshotKeySaysSoOnScreen) {
    // The default data directory is no place to look for a picture, so a real path is set before
    // open() copies it into the options.
    dataDir_ = (dir_ / "data").string();
    auto e = open();
    ASSERT_TRUE(e);
    e->frame(1.f / 60);
    e->input().setKey("F12", true);
    e->frame(1.f / 60);
    e->input().setKey("F12", false);
    e->frame(1.f / 60);
    // The directory is new for this test, so the first picture is number 1.
    const std::string file = dataDir_ + "/screenshot-1.png";
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(e->ui().currentNotice(), "Screenshot saved to " + file);
}

// Arabic drawn in a window: a joined word is one or two strokes along its baseline (reh
// joins only to the letter before it), its letters set apart are five shapes.
TEST_F(WindowRender, ArabicIsDrawnJoined) {
    auto e = open({"--size", "640x240"});
    ASSERT_TRUE(e);
    // Draws the text alone on black and returns how many separate runs of inked columns it has.
    // Strokes that overlap from left to right count as one, even if they do not touch.
    auto strokes = [&](const std::string& text, const std::string& name) {
        e->clearScene();
        std::string err;
        // Json::array is spelled out because a braced list made up of name and value pairs would
        // otherwise turn into an object.
        const Json doc = {
            {"objects",
             Json::array(
                 {{{"name", "Cam"},
                   {"behaviours",
                    Json::array(
                        {{{"class", "Camera"},
                          {"fields", {{"clearFlags", "SolidColor"}, {"backgroundColor", "#000000"}}}}})}},
                  {{"name", "Canvas"},
                   {"layer", 5},
                   {"behaviours", Json::array({{{"class", "HudCanvas"}}})},
                   {"children",
                    Json::array({{{"name", "Word"},
                                  {"layer", 5},
                                  {"behaviours",
                                   Json::array({{{"class", "TextMesh"},
                                                 {"fields", {{"text", text}, {"fontSize", 96}}}}})}}})}}})}};
        EXPECT_TRUE(e->scenes().buildJson(doc, "arabic.json", err)) << err;
        for (int i = 0; i < 3; ++i)
            e->frame(1.f / 60);
        Png p = readPng(shot(*e, name));
        // Columns with ink in them, in runs: each run is one stroke of the word.
        int runs = 0;
        bool inInk = false;
        // A column counts as inked at its first pixel above 128, so faint edges are left out. A
        // run is counted where ink begins: columns empty, ink, ink, empty, ink give 2.
        for (int x = 0; x < p.w; ++x) {
            bool ink = false;
            for (int y = 0; y < p.h && !ink; ++y)
                ink = p.at(x, y)[0] > 128;
            if (ink && !inInk) ++runs;
            inInk = ink;
        }
        return runs;
    };
    // The word falls into two joined groups, the first ending at reh and the second holding the
    // other three letters, so 2 is the likely count and 3 leaves some room.
    const int joined = strokes("\u0645\u0631\u062d\u0628\u0627", "arabic_joined.png");
    // The spaces stop the joining and put empty columns between the letters, giving at least five
    // runs.
    const int apart = strokes("\u0645  \u0631  \u062d  \u0628  \u0627", "arabic_apart.png");
    // A picture that could not be read has no columns and gives 0, which this catches.
    EXPECT_GE(joined, 1);
    EXPECT_LE(joined, 3) << "the letters of the word are joined";
    EXPECT_GE(apart, 5) << "set apart, each letter stands alone";
}
