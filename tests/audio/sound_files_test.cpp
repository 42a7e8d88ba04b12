// SPDX-License-Identifier: MIT
// The generated sounds: each one the game names exists, is small mono 16-bit PCM,
// never clips, is not silent, and the loops meet themselves without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/vorbis_stream.h"

namespace {

// Reads the shipped sound files straight from the source assets, without an engine, and measures
// their samples. load() walks a WAV's chunks into a Pcm, which the first test checks for format,
// length and loudness and the last compares between sounds. The music goes through VorbisStream
// instead, the reader its own test also puts through a loop. The level limits are in 16-bit sample
// units, where full scale is 32767.
struct Pcm {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Returns false for a file that is missing, shorter than the 44 bytes of a plain header, or not
// marked RIFF and WAVE. A missing file needs no check of its own, because it reads as zero bytes.
bool load(const std::string& path, Pcm& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 44 || std::memcmp(f.data(), "RIFF", 4) || std::memcmp(f.data() + 8, "WAVE", 4))
        return false;
    // Chunks begin after the 12 bytes of "RIFF", size and "WAVE". They are searched by name, so
    // extra chunks before the samples do no harm.
    size_t pos = 12;
    while (pos + 8 <= f.size()) {
        uint32_t size;
        std::memcpy(&size, f.data() + pos + 4, 4);
        const char* body = f.data() + pos + 8;
        if (!std::memcmp(f.data() + pos, "fmt ", 4)) {
            uint16_t ch, bits;
            uint32_t rate;
            // Fields are copied out with memcpy because the byte buffer promises no alignment for
            // wider types.
            std::memcpy(&ch, body + 2, 2);
            std::memcpy(&rate, body + 4, 4);
            std::memcpy(&bits, body + 14, 2);
            out.channels = ch;
            out.rate = static_cast<int>(rate);
            out.bits = bits;
        } else if (!std::memcmp(f.data() + pos, "data", 4)) {
            // The chunk size is in bytes and a sample takes two of them.
            out.samples.resize(size / 2);
            std::memcpy(out.samples.data(), body, out.samples.size() * 2);
        }
        // RIFF pads chunks to an even length without counting the pad byte: a size of 5 moves on
        // by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    // True only when a format chunk gave a rate and a data chunk gave samples, so callers may use
    // front() and back().
    return out.rate > 0 && !out.samples.empty();
}

} // namespace

TEST(SoundFiles, EveryGameSoundIsSmallCleanPcm) {
    // Length limits are set per sound, in seconds. The loop flag adds the seam check, so a new
    // looping sound must be marked here to get it.
    struct Case {
        const char* name;
        float minSeconds, maxSeconds;
        bool loop;
    } cases[] = {
        {"rotor", 0.5f, 3, true},        {"horn", 0.2f, 2, false},
        {"horn2", 0.2f, 2, false},       {"siren1", 1, 2, false},
        {"siren2", 2, 6, false},         {"blast", 1, 4, false},
        {"capture", 0.3f, 2, false},     {"wave", 1, 4, true},
        {"minigun", 0.05f, 0.5f, false}, {"enemy_shot", 0.05f, 0.5f, false},
        {"rocket", 0.5f, 3, false},      {"missile_alarm", 0.1f, 1, false},
        {"radar", 0.1f, 1, false},       {"click", 0.01f, 0.2f, false},
        {"coin", 0.1f, 1, false},        {"unlock", 0.2f, 2, false},
        {"star", 0.2f, 2, false},        {"level_complete", 1, 4, false},
        {"game_over", 1, 4, false},      {"reload", 0.05f, 1, false},
        {"machine", 0.5f, 3, true},      {"splash", 0.5f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pcm p;
        ASSERT_TRUE(load(std::string(SKYLIFT_SOURCE_ASSETS) + "/sounds/" + c.name + ".wav", p));
        EXPECT_EQ(p.channels, 1);
        EXPECT_EQ(p.rate, 22050);
        EXPECT_EQ(p.bits, 16);
        // Samples equal frames because the files are mono: 11025 samples are half a second.
        float seconds = static_cast<float>(p.samples.size()) / static_cast<float>(p.rate);
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        int peak = 0;
        // The absolute value is taken as int, since 32768 does not fit in 16 bits.
        for (int16_t s : p.samples)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, 32000) << "clipped";
        EXPECT_GT(peak, 3000) << "nearly silent";
        if (c.loop) {
            // Across the seam the wave moves no more than it does between neighbours inside.
            int seam = std::abs(p.samples.front() - p.samples.back());
            EXPECT_LT(seam, 2500) << "a click where the loop repeats";
        }
    }
}

// The music is Ogg Vorbis, streamed by the game: it decodes whole here to check it.
TEST(SoundFiles, MusicIsAnOggVorbisLoop) {
    const std::string dir = std::string(SKYLIFT_SOURCE_ASSETS) + "/sounds/";
    // An ifstream converts to false when the file can't be opened, which is what is wanted here.
    EXPECT_FALSE(std::ifstream(dir + "music.wav")) << "a WAV beside it would be played instead";
    sky::VorbisStream ogg;
    std::string why;
    ASSERT_TRUE(ogg.open(dir + "music.ogg", why)) << why;
    EXPECT_EQ(ogg.channels(), 1);
    EXPECT_EQ(ogg.rate(), 22050);
    EXPECT_GE(ogg.seconds(), 20);
    EXPECT_LE(ogg.seconds(), 30);
    std::vector<short> all, piece(4096);
    // With looping off, read() returns 0 at the end and so ends the loop. The last piece may be
    // short, hence the insert of just n samples.
    while (int n = ogg.read(piece.data(), 4096, false))
        all.insert(all.end(), piece.begin(), piece.begin() + n);
    // The length the stream states must match what was really decoded, to within about 1100
    // samples.
    EXPECT_NEAR(static_cast<float>(all.size()) / 22050.f, ogg.seconds(), 0.05f);
    int peak = 0;
    for (short v : all)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000) << "nearly silent";
    EXPECT_LT(std::abs(all.front() - all.back()), 2500) << "a click where the loop repeats";
    // Reading on at the end of a looping stream starts it again.
    EXPECT_EQ(ogg.read(piece.data(), 4096, true), 4096);
}

// Each event is told by its own sound: no two files hold the same samples.
TEST(SoundFiles, NoTwoEventsShareASound) {
    // The same 22 names as in the table of the first test. A new sound has to go into both lists
    // to get both checks.
    const char* names[] = {"rotor",     "horn",   "horn2",   "siren1",     "siren2", "blast",
                           "capture",   "wave",   "minigun", "enemy_shot", "rocket", "missile_alarm",
                           "radar",     "click",  "coin",    "unlock",     "star",   "level_complete",
                           "game_over", "reload", "machine", "splash"};
    std::vector<std::pair<std::string, std::vector<int16_t>>> seen;
    for (const char* n : names) {
        Pcm p;
        ASSERT_TRUE(load(std::string(SKYLIFT_SOURCE_ASSETS) + "/sounds/" + n + ".wav", p)) << n;
        // Compares with the sounds read before it, so each pair is met once. Equality is exact:
        // one differing sample is enough to pass.
        for (const auto& [other, samples] : seen)
            EXPECT_NE(samples, p.samples) << n << " sounds the same as " << other;
        // The samples are moved out, so p must not be read after this.
        seen.emplace_back(n, std::move(p.samples));
    }
}
