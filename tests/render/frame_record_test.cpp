// SPDX-License-Identifier: MIT
// The record the bare frame benchmark draws from: what the back end wrote comes back, each
// frame with the uploads made while it was drawn, a slot filled again serves the later
// frames, and a file that is damaged, cut short or of another version is refused with a
// reason instead of being drawn from.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/render/frame_record_reader.h"
#include "platform/render/frame_record_writer.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_commands.h"
#include "platform/render/render_settings.h"
#include "support/file_text.h"
#include "support/test_dirs.h"

using namespace sky;
namespace fr = sky::framerecord;

namespace {

MeshData triangle(float x) {
    MeshData m;
    m.vertices = {{{x, 0, 0}, {0, 1, 0}, {0, 0}, {1, 1, 1, 1}},
                  {{1, 0, 0}, {0, 1, 0}, {1, 0}, {1, 1, 1, 1}},
                  {{0, 0, 1}, {0, 1, 0}, {0, 1}, {1, 1, 1, 1}}};
    m.indices = {0, 1, 2};
    return m;
}

// A frame of one shadow draw and one camera of two draws (a textured one and water), three
// instances and two particles.
struct Commands {
    DrawState plain, water;
    FrameCommands f;
    Commands(int mesh, float x) {
        plain.mesh = mesh;
        plain.texture = 5;
        plain.shadowed = true; // drawn with the shadow map's program; the water without
        plain.cullBack = true;
        water.mesh = mesh;
        water.water = true;
        water.flat = false;
        water.wave = {0.5f, 8, 1};
        for (int i = 0; i < 3; ++i) {
            InstanceData d;
            d.model[3] = Vec4(x + static_cast<float>(i), 0, 0, 1);
            f.instances.push_back(d);
        }
        f.shadow = true;
        f.shadowViewProj = Mat4(2);
        f.draws = {{RenderPass::Shadow, &plain, 0, 2},
                   {RenderPass::Opaque, &plain, 0, 2},
                   {RenderPass::Transparent, &water, 2, 1}};
        f.firstShadowDraw = 0;
        f.shadowDrawCount = 1;
        CameraPass cp;
        cp.viewport[2] = 640;
        cp.viewport[3] = 360;
        cp.clear = ClearKind::SolidColor;
        cp.firstDraw = 1;
        cp.drawCount = 2;
        cp.pointCount = 1;
        cp.pointPos[0] = Vec4(1, 2, 3, 10);
        cp.alphaParticles = 1;
        cp.additiveParticles = 1;
        f.cameras.push_back(cp);
        f.particles.assign(16, 1.f);
        f.time = 4;
    }
};

// Mesh slot 3 and texture slot 5 uploaded while frame 0 is drawn; slot 3 filled again
// while frame 1 is drawn.
std::string writeRecord(const std::string& name, bool finish = true) {
    std::string path = testsupport::testDir("frame-record") + "/" + name;
    FrameRecordWriter w;
    std::string error;
    EXPECT_TRUE(w.open(path, error)) << error;
    const uint8_t texels[2 * 2 * 4] = {};
    RenderSettings rs;
    for (int frame = 0; frame < 2; ++frame) {
        w.mesh(3, triangle(static_cast<float>(frame)));
        if (frame == 0) w.texture(5, 2, 2, texels, true);
        Commands c(3, static_cast<float>(frame));
        w.frame(c.f, rs, 640, 360, true, 2048, 16, 40000);
    }
    if (finish) {
        EXPECT_TRUE(w.finish());
    }
    return path;
}

} // namespace

TEST(FrameRecord, WhatIsWrittenIsRead) {
    fr::Record r;
    std::string err;
    ASSERT_TRUE(fr::readRecord(writeRecord("ok.rec"), r, err)) << err;
    ASSERT_EQ(r.frames.size(), 2u);
    ASSERT_EQ(r.meshes.size(), 2u);
    ASSERT_EQ(r.textures.size(), 2u); // the plain white one, then the material's
    EXPECT_EQ(r.textures[1].width, 2);
    EXPECT_EQ(r.textures[1].mipmapped, 1);

    // Each frame brings the uploads made while it was drawn; slot 3 holds the later mesh then.
    const fr::Frame& a = r.frames[0];
    const fr::Frame& b = r.frames[1];
    ASSERT_EQ(a.uploads.size(), 3u);
    EXPECT_FALSE(a.uploads[0].mesh);
    EXPECT_EQ(a.uploads[0].slot, 0);
    ASSERT_EQ(b.uploads.size(), 1u);
    EXPECT_TRUE(b.uploads[0].mesh);
    EXPECT_EQ(b.uploads[0].slot, 3);
    EXPECT_EQ(r.meshes[b.uploads[0].index].vertices[0], 1.f);

    EXPECT_EQ(b.width, 640);
    EXPECT_EQ(b.shadow, 1);
    EXPECT_EQ(b.shadowMapSize, 2048);
    EXPECT_EQ(b.shadowDepthBits, 16);
    EXPECT_EQ(b.batchTriangles, 40000u);
    EXPECT_EQ(b.shadowViewProj, glm::mat4(2));
    ASSERT_EQ(b.instances.size(), 3u);
    EXPECT_EQ(b.instances[2].model[3].x, 3.f);
    ASSERT_EQ(b.shadowDraws.size(), 1u);
    EXPECT_EQ(b.shadowDraws[0].instanceCount, 2u);
    ASSERT_EQ(b.cameras.size(), 1u);
    const fr::CameraPass& c = b.cameras[0];
    EXPECT_EQ(c.state.viewport[2], 640);
    EXPECT_EQ(c.state.clear, fr::ClearColor);
    EXPECT_EQ(c.state.pointCount, 1);
    EXPECT_EQ(c.state.pointPos[0], glm::vec4(1, 2, 3, 10));
    EXPECT_EQ(c.state.time, 4.f);
    EXPECT_EQ(c.state.additiveParticles, 1u);
    EXPECT_FLOAT_EQ(c.state.shadowTexel, 1.f / 2048);
    ASSERT_EQ(c.draws.size(), 2u);
    EXPECT_EQ(c.draws[0].texture, 5);
    EXPECT_EQ(c.draws[0].flags, uint32_t(fr::DrawFlat | fr::DrawShadowed | fr::DrawCullBack));
    EXPECT_EQ(c.draws[1].flags, uint32_t(fr::DrawWater));
    EXPECT_EQ(c.draws[1].wave, glm::vec4(0.5f, 8, 1, 0));
    EXPECT_EQ(c.draws[1].firstInstance, 2u);
}

TEST(FrameRecord, DamagedRecordsAreRefusedWithAReason) {
    const std::string good = testsupport::fileText(writeRecord("source.rec"));
    // Where the records start: magic, version, the white texture (tag, head, one texel).
    const size_t meshAt = 8 + 4 + 1 + 16 + 4;
    auto with = [&](size_t at, char c) {
        std::string s = good;
        s[at] = c;
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"not a record", "hello, world", "is not a frame record"},
        {"empty", "", "is not a frame record"},
        {"another version", with(8, '\x09'), "version 9"},
        {"a huge vertex count", with(meshAt + 1 + 4 + 3, '\x7f'), "mesh record damaged or cut short"},
        {"an index out of its mesh", with(meshAt + 1 + 12 + 3 * 48, '\x05'), "mesh record"},
        {"an unknown record", with(meshAt, 'Z'), "unknown record"},
        {"cut in a mesh", good.substr(0, meshAt + 20), "mesh record damaged or cut short"},
        {"cut in a frame", good.substr(0, good.size() - 200), "record damaged or cut short, after 1 frames"},
        {"cut before its end", good.substr(0, good.size() - 5), "did not finish"},
        {"bytes after its end", good + "x", "end record"},
    };
    for (const Case& c : cases) {
        std::string path = testsupport::testDir("frame-record") + "/bad.rec";
        std::ofstream(path, std::ios::binary) << c.bytes;
        fr::Record r;
        std::string err;
        EXPECT_FALSE(fr::readRecord(path, r, err)) << c.name;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(path), std::string::npos) << c.name << ": " << err;
    }
    fr::Record r;
    std::string err;
    EXPECT_FALSE(fr::readRecord(testsupport::testDir("frame-record") + "/missing.rec", r, err));
    EXPECT_NE(err.find("cannot open"), std::string::npos);
}

TEST(FrameRecord, ARunThatStoppedEarlyOrDrewWhatWasNeverUploadedIsRefused) {
    fr::Record r;
    std::string err;
    EXPECT_FALSE(fr::readRecord(writeRecord("unfinished.rec", false), r, err));
    EXPECT_NE(err.find("stops after 2 frames"), std::string::npos) << err;

    // A draw of a mesh slot nothing was uploaded to.
    std::string path = testsupport::testDir("frame-record") + "/stray.rec";
    {
        FrameRecordWriter w;
        ASSERT_TRUE(w.open(path, err)) << err;
        Commands c(9, 0);
        w.frame(c.f, RenderSettings{}, 640, 360, true, 2048, 16);
        ASSERT_TRUE(w.finish());
    }
    EXPECT_FALSE(fr::readRecord(path, r, err));
    EXPECT_NE(err.find("frame record damaged"), std::string::npos) << err;

    // A file that cannot be made says so.
    FrameRecordWriter w;
    EXPECT_FALSE(w.open(testsupport::testDir("frame-record") + "/no/such/folder/x.rec", err));
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
}
