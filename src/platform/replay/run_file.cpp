// SPDX-License-Identifier: MIT
#include "platform/replay/run_file.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/atomic_file.h"
#include "platform/core/byte_codec.h"
#include "platform/core/json_read.h"
#include "platform/input/input_tape.h"

namespace sky {

namespace {

// Turns a recorded run into bytes and back, and compares runs and poses. encode() writes the magic
// text and the format number, then five parts, building each body in a scratch buffer first so
// that its length can go before it. decode() takes the parts in whatever order they come, each
// exactly once, fills a local run and hands it over only when every check has passed. load() and
// save() add the file access around them. Both directions spell out the fields by hand, so a
// change of order or type has to be made in both.
constexpr char kMagic[] = "SKYRUN";
constexpr size_t kMaxText = 1 << 16;
constexpr size_t kMaxFile = 64u << 20;
// 5,184,000 frames. It bounds a run's length and each gap between operations, so summed gaps stay
// far from overflow: 67 million of them, one per byte of the largest file, reach about 3.5e14.
constexpr uint64_t kMaxFrames = 60ull * 60 * 60 * 24; // a day of frames

// These numbers are stored in the file and index decode()'s seen array, and the range checks there
// need them to run without holes from Header to End.
enum Part : uint8_t { Header = 1, InputPart = 2, Actions = 3, Samples = 4, End = 5 };

// Rounds to the nearest whole step, in double: 1.23456 at a step of 1e-4 gives 12346.
int64_t quantise(float v, float step) {
    return static_cast<int64_t>(std::llround(static_cast<double>(v) / static_cast<double>(step)));
}

} // namespace

// Judges position and turn only; whoever needs the checksums to agree compares them separately.
bool RunFile::samePose(const RunSample& a, const RunSample& b) {
    // Within the steps kept, and the float's own spacing far from the origin.
    for (int i = 0; i < 3; ++i) {
        // At coordinate 10 this allows about 0.00015, at 1000 about 0.00035.
        const float tol = 1.5f * kPositionStep + 2e-7f * std::fabs(a.position[i]);
        // Written as a negated "within" so that a NaN counts as a difference.
        if (!(std::fabs(a.position[i] - b.position[i]) <= tol)) return false;
    }
    // q and -q are the same turn.
    const float sign = glm::dot(a.rotation, b.rotation) < 0 ? -1.f : 1.f;
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a.rotation[i] - sign * b.rotation[i]) <= 1.5f * kTurnStep + 1e-7f)) return false;
    return true;
}

// A win of 80 seconds beats a loss of 30. Two losses are ordered by the shorter time as well, and
// runs equal in all three values answer false both ways round.
bool RunFile::betterThan(const RunFile& o) const {
    if (won() != o.won()) return won();
    if (seconds != o.seconds) return seconds < o.seconds;
    return health > o.health;
}

std::string RunFile::encode() const {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    for (const char* c = kMagic; *c; ++c)
        w.byte(static_cast<uint8_t>(*c));
    w.varint(kFormat);
    auto part = [&](Part p, const std::vector<uint8_t>& body) {
        w.byte(p);
        w.varint(body.size());
        out.insert(out.end(), body.begin(), body.end());
    };
    std::vector<uint8_t> b;
    {
        ByteWriter h(b);
        h.text(version);
        h.text(scene);
        h.svarint(level);
        // The generator's words are as random as bits get: whole, not as varints.
        h.varint(random.size());
        for (uint64_t v : random)
            h.u64(v);
        h.varint(prefs.size());
        // The map walks its keys in sorted order, so equal saved keys give equal bytes.
        for (auto& [k, v] : prefs) {
            h.text(k);
            h.svarint(v);
        }
        h.text(settings);
        h.text(states);
        h.f32(frameSeconds);
        h.varint(clock.size());
        for (float c : clock)
            h.f32(c);
        h.svarint(frameCount);
        part(Header, b);
    }
    part(InputPart, input);
    // One scratch buffer serves the parts in turn; without the clear, this part would begin with
    // the header's bytes.
    b.clear();
    {
        ByteWriter a(b);
        a.varint(actions.size());
        uint64_t last = 0;
        for (const RunAction& x : actions) {
            // Frames 120, 120, 300 are written as 120, 0, 180. The operations must be in frame
            // order: a step backwards would wrap to a huge unsigned gap, which decode() refuses.
            a.varint(x.frame - last);
            last = x.frame;
            a.text(x.line);
        }
        part(Actions, b);
    }
    b.clear();
    {
        // Each sample as the change from the one before, in fixed steps: small numbers.
        ByteWriter s(b);
        s.varint(sampleEvery);
        s.varint(checkEvery);
        s.varint(samples.size());
        int64_t prev[7] = {0, 0, 0, 0, 0, 0, 0};
        for (size_t k = 0; k < samples.size(); ++k) {
            const RunSample& x = samples[k];
            int64_t q[7] = {quantise(x.position.x, kPositionStep), quantise(x.position.y, kPositionStep),
                            quantise(x.position.z, kPositionStep), quantise(x.rotation.w, kTurnStep),
                            quantise(x.rotation.x, kTurnStep),     quantise(x.rotation.y, kTurnStep),
                            quantise(x.rotation.z, kTurnStep)};
            for (int i = 0; i < 7; ++i) {
                // The difference is taken between rounded values, so rounding errors do not add up
                // along the path: x at 1.0 and then 1.0025 is written as 10000 and 25. The first
                // sample counts from zero.
                s.svarint(q[i] - prev[i]);
                prev[i] = q[i];
            }
            // No flag marks a checksum; the reader works out from the index and checkEvery which
            // samples have one. With 16, those are samples 15, 31 and so on. checkEvery must not
            // be zero here, as checksumAt() divides by it.
            if (checksumAt(k)) s.u32(x.checksum);
        }
        part(Samples, b);
    }
    b.clear();
    {
        ByteWriter e(b);
        e.byte(static_cast<uint8_t>(result));
        e.varint(frames);
        e.varint(startFrame);
        e.f32(seconds);
        e.f32(health);
        e.text(endHash);
        part(End, b);
    }
    return std::string(out.begin(), out.end());
}

bool RunFile::decode(std::string_view bytes, RunFile& out, std::string& why) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ByteReader r(data, bytes.size());
    for (const char* c = kMagic; *c; ++c)
        if (r.byte() != static_cast<uint8_t>(*c)) return (why = "not a Skylift run", false);
    uint64_t format = r.varint();
    if (r.failed) return (why = "not a Skylift run", false);
    if (format != kFormat)
        return (why = "a run in format " + std::to_string(format) + "; this game reads format " +
                      std::to_string(kFormat),
                false);
    RunFile f;
    bool seen[6] = {};
    while (!r.atEnd()) {
        uint8_t p = r.byte();
        uint64_t n = r.varint();
        // The length is held against what is left before a reader is made over the part, so the
        // part cannot reach past the data.
        if (r.failed || n > r.left()) return (why = "the run is cut short", false);
        // Must come before seen[p], which has slots only up to End.
        if (p < Header || p > End) return (why = "the run holds a part of an unknown kind", false);
        if (seen[p]) return (why = "the run holds a part twice", false);
        seen[p] = true;
        // The part gets its own reader, so a damaged body cannot run on into the next part, while
        // the outer reader steps over the whole body.
        ByteReader b(r.position(), static_cast<size_t>(n));
        for (uint64_t i = 0; i < n; ++i)
            r.byte();
        switch (p) {
        case Header: {
            f.version = b.text(64);
            f.scene = b.text(256);
            int64_t level = b.svarint();
            uint64_t words = b.varint();
            // The count is checked before the loop, so a damaged one cannot make the list grow
            // without bound.
            if (b.failed || words > 1000) return (why = "the run's start is damaged", false);
            for (uint64_t i = 0; i < words && !b.failed; ++i)
                f.random.push_back(b.u64());
            uint64_t count = b.varint();
            if (b.failed || count > 1000) return (why = "the run's start is damaged", false);
            for (uint64_t i = 0; i < count && !b.failed; ++i) {
                std::string k = b.text(256);
                int64_t v = b.svarint();
                // Checked before the narrowing to int below. A key that comes twice keeps its
                // later value.
                if (v < INT32_MIN || v > INT32_MAX) return (why = "a saved key out of range", false);
                f.prefs[k] = static_cast<int>(v);
            }
            f.settings = b.text(kMaxText);
            f.states = b.text(kMaxText);
            f.frameSeconds = b.f32();
            uint64_t clocks = b.varint();
            if (b.failed || clocks > 16) return (why = "the run's start is damaged", false);
            for (uint64_t i = 0; i < clocks; ++i) {
                f.clock.push_back(b.f32());
                if (!std::isfinite(f.clock.back())) return (why = "the run's clock is damaged", false);
            }
            f.frameCount = b.svarint();
            // Bytes left over are refused just like missing ones.
            if (b.failed || !b.atEnd() || level < INT32_MIN || level > INT32_MAX || f.scene.empty())
                return (why = "the run's start is damaged", false);
            // The negated form also turns away a NaN.
            if (!(f.frameSeconds > 0.001f && f.frameSeconds < 1.f))
                return (why = "the run's frame length is out of range", false);
            Json s;
            std::string bad;
            if (!parseJson(f.settings, s, bad) || !s.is_object())
                return (why = "the run's settings are damaged", false);
            if (!parseJson(f.states, s, bad) || !s.is_object())
                return (why = "the run's game state is damaged", false);
            // Here s holds the states, no longer the settings. Each named state must itself be an
            // object: {"a": {"x": 1}} passes, {"a": 3} does not.
            for (auto it = s.begin(); it != s.end(); ++it)
                if (!it.value().is_object()) return (why = "the run's game state is damaged", false);
            f.level = static_cast<int>(level);
            break;
        }
        case InputPart: {
            f.input.assign(b.position(), b.position() + n);
            if (!InputTape::check(f.input, why)) return (why = "the run's input is damaged: " + why, false);
            break;
        }
        case Actions: {
            uint64_t count = b.varint();
            // An operation takes at least one byte, so a count above the part's length cannot be
            // true.
            if (b.failed || count > n) return (why = "the run's operations are damaged", false);
            uint64_t frame = 0;
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t gap = b.varint();
                RunAction a;
                a.line = b.text(4096);
                if (b.failed || gap > kMaxFrames) return (why = "the run's operations are damaged", false);
                frame += gap;
                a.frame = frame;
                f.actions.push_back(std::move(a));
            }
            if (!b.atEnd()) return (why = "the run's operations are damaged", false);
            break;
        }
        case Samples: {
            f.sampleEvery = static_cast<uint32_t>(b.varint());
            f.checkEvery = static_cast<uint32_t>(b.varint());
            uint64_t count = b.varint();
            if (b.failed || f.sampleEvery == 0 || f.sampleEvery > 6000 || f.checkEvery == 0 ||
                f.checkEvery > 6000 || count > n)
                return (why = "the run's path is damaged", false);
            int64_t q[7] = {0, 0, 0, 0, 0, 0, 0};
            for (uint64_t i = 0; i < count; ++i) {
                for (int k = 0; k < 7; ++k) {
                    int64_t d = b.svarint();
                    // The change is bounded before it is added: with both it and the running value
                    // within 2^40, the sum cannot overflow. In positions that limit is about
                    // 110,000 kilometres.
                    if (d > (1ll << 40) || d < -(1ll << 40))
                        return (why = "the run's path is damaged", false);
                    q[k] += d;
                    if (q[k] > (1ll << 40) || q[k] < -(1ll << 40))
                        return (why = "the run's path is damaged", false);
                }
                RunSample s;
                s.position = Vec3(static_cast<float>(static_cast<double>(q[0]) * kPositionStep),
                                  static_cast<float>(static_cast<double>(q[1]) * kPositionStep),
                                  static_cast<float>(static_cast<double>(q[2]) * kPositionStep));
                s.rotation = Quat(static_cast<float>(static_cast<double>(q[3]) * kTurnStep),
                                  static_cast<float>(static_cast<double>(q[4]) * kTurnStep),
                                  static_cast<float>(static_cast<double>(q[5]) * kTurnStep),
                                  static_cast<float>(static_cast<double>(q[6]) * kTurnStep));
                if (f.checksumAt(static_cast<size_t>(i))) s.checksum = b.u32();
                if (b.failed) return (why = "the run's path is damaged", false);
                float len = glm::length(s.rotation);
                // A turn of length zero could not be normalised. Rounding to the kept steps moves
                // the length of a real one only slightly, so it passes easily.
                if (!(len > 0.5f && len < 1.5f)) return (why = "the run's path holds a broken turn", false);
                s.rotation = glm::normalize(s.rotation);
                f.samples.push_back(s);
            }
            if (!b.atEnd()) return (why = "the run's path is damaged", false);
            break;
        }
        case End: {
            uint8_t res = b.byte();
            f.frames = b.varint();
            f.startFrame = b.varint();
            f.seconds = b.f32();
            f.health = b.f32();
            f.endHash = b.text(64);
            // The result byte is checked before the cast below, so no value outside the enum gets
            // into a run.
            if (b.failed || !b.atEnd() || (res != 1 && res != 2) || f.frames > kMaxFrames ||
                f.startFrame > f.frames || !std::isfinite(f.seconds) || f.seconds < 0 ||
                !std::isfinite(f.health))
                return (why = "the run's end is damaged", false);
            f.result = static_cast<Result>(res);
            break;
        }
        default:
            break;
        }
    }
    // A file cut exactly between two parts reads without an error, and is noticed only here.
    for (int p = Header; p <= End; ++p)
        if (!seen[p]) return (why = "the run is cut short", false);
    // Waits until all parts are read, because the operations may come before or after the part
    // that gives the frame count.
    for (const RunAction& a : f.actions)
        if (a.frame > f.frames) return (why = "the run's operations are damaged", false);
    out = std::move(f);
    return true;
}

bool RunFile::load(const std::string& path, RunFile& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return (why = "the file cannot be opened", false);
    std::string bytes;
    char buf[65536];
    // The last, short block makes read() fail but still leaves a count, so it is kept: 100,000
    // bytes come as 65,536 and 34,464, and the next try gives 0 and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<size_t>(in.gcount()));
        if (bytes.size() > kMaxFile) return (why = "the file is too large to be a run", false);
    }
    // Reaching the end also sets the stream's fail state, so only bad() tells a real read error.
    if (in.bad()) return (why = "the file cannot be read", false);
    return decode(bytes, out, why);
}

bool RunFile::save(const std::string& path, std::string& why) const {
    return writeFileAtomically(path, encode(), why);
}

} // namespace sky
