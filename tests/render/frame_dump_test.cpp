// The record the bare frame benchmark draws from: what is written comes back, mesh slots
// filled again resolve to the latest mesh, and a damaged file is refused with a reason
// instead of being drawn from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/frame_dump.h"
#include "support/test_dirs.h"

namespace fd = sky::framedump;

namespace {

const float kTriangle[3 * 12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, //
                                 1, 0, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, //
                                 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1};
const uint32_t kIndices[3] = {0, 1, 2};

// Two meshes in slot 3 (the second replaces the first between frames), one texture, two
// frames that draw slot 3.
std::string writeRecord(const std::string& name) {
    std::string path = testsupport::testDir("dump") + "/" + name;
    fd::Writer w;
    EXPECT_TRUE(w.open(path));
    const uint8_t white[4] = {255, 255, 255, 255};
    w.texture(7, 1, 1, white, false);
    w.mesh(3, kTriangle, 3, kIndices, 3);
    for (int f = 0; f < 2; ++f) {
        if (f == 1) w.mesh(3, kTriangle, 2, kIndices, 0); // slot 3 filled again
        w.beginFrame(640, 360, glm::vec4(0.5f));
        fd::Instance inst{glm::mat4(static_cast<float>(f + 1)), glm::vec4(1), glm::vec4(0)};
        fd::Span span;
        span.mesh = 3;
        span.texture = 7;
        span.count = 1;
        w.shadowPass(glm::mat4(2), &inst, 1, {span});
        fd::CameraState cs;
        cs.pointCount = 1;
        cs.alphaParticles = 1;
        w.cameraPass(cs, &inst, 1, {span}, std::vector<float>(16, 1.f));
        w.endFrame();
    }
    EXPECT_TRUE(w.good());
    return path;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(FrameDump, RoundTripAndSlotReuse) {
    fd::Dump d;
    std::string err;
    ASSERT_TRUE(fd::read(writeRecord("ok.dump"), d, err)) << err;
    ASSERT_EQ(d.meshes.size(), 2u);
    ASSERT_EQ(d.textures.size(), 1u);
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].width, 640);
    EXPECT_TRUE(d.frames[0].hasShadow);
    EXPECT_EQ(d.frames[0].shadowViewProj, glm::mat4(2));
    ASSERT_EQ(d.frames[1].cameras.size(), 1u);
    const fd::CameraPass& c = d.frames[1].cameras[0];
    EXPECT_EQ(c.instances[0].model, glm::mat4(2));
    EXPECT_EQ(c.particles.size(), 16u);
    EXPECT_EQ(c.state.pointCount, 1);
    // Each frame draws the mesh its slot held then.
    EXPECT_EQ(d.frames[0].cameras[0].spans[0].mesh, 0);
    EXPECT_EQ(c.spans[0].mesh, 1);
    EXPECT_EQ(c.spans[0].texture, 0u);
}

TEST(FrameDump, DamagedRecordsAreRefused) {
    const std::string good = bytesOf(writeRecord("source.dump"));
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string badCount = good;
    // The first mesh's vertex count (after magic, texture record and mesh tag and slot).
    const size_t meshAt = 8 + 1 + 16 + 4 + 1 + 4;
    badCount[meshAt + 3] = '\x7f';
    std::string badTag = good;
    badTag[8] = 'Z';
    const Case cases[] = {
        {"not a record", "hello, world"},
        {"empty", ""},
        {"huge vertex count", badCount},
        {"unknown record", badTag},
    };
    for (const Case& c : cases) {
        std::string path = testsupport::testDir("dump") + "/bad.dump";
        std::ofstream(path, std::ios::binary) << c.bytes;
        fd::Dump d;
        std::string err;
        EXPECT_FALSE(fd::read(path, d, err)) << c.name;
        EXPECT_FALSE(err.empty()) << c.name;
    }
    fd::Dump d;
    std::string err;
    EXPECT_FALSE(fd::read(testsupport::testDir("dump") + "/missing.dump", d, err));
    EXPECT_NE(err.find("cannot open"), std::string::npos);
}

TEST(FrameDump, ACutRecordKeepsItsWholeFrames) {
    const std::string good = bytesOf(writeRecord("whole.dump"));
    std::string path = testsupport::testDir("dump") + "/cut.dump";
    std::ofstream(path, std::ios::binary) << good.substr(0, good.size() - 1); // the last frame's end
    fd::Dump d;
    std::string err;
    ASSERT_TRUE(fd::read(path, d, err)) << err;
    EXPECT_EQ(d.frames.size(), 1u);
}
