// SPDX-License-Identifier: MIT
#include "platform/audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/vorbis_stream.h"
#include "platform/core/engine_options.h"
#include "platform/core/settings.h"
#include "platform/draw/draw_lists.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

namespace {

// An entry in Impl::clips, kept under its name even when loading failed, so a bad name is logged
// at its first use and then answered from the map with ok false. Voices and one-shots hold plain
// pointers to entries; an unordered_map keeps its elements in place when it grows, but erasing an
// entry would leave those pointers dangling.
struct Clip {
    bool ok = false;
    // In seconds. The clock kept by endFrame compares against this to end or wrap a clip, so it
    // matters without a device too.
    float length = 0;
    // Stays 0 for a streamed clip and when there is no device, so a zero here does not mean the
    // load failed; ok tells that.
    ALuint buffer = 0;
    // An .ogg clip is decoded while it plays, a few buffers ahead, never whole.
    bool streamed = false;
    std::string path;
};

// Four buffers of 8192 frames hold 32768 frames, about 1.5 s at 22 kHz and normal pitch. That is
// how long a frame may take before a stream's queue runs dry.
constexpr int kStreamBuffers = 4;
constexpr int kStreamFrames = 8192; // per buffer: about 0.4 s at 22 kHz

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<char> data;
};

// Each byte goes through unsigned char first because plain char may be signed, and a byte of 0x80
// or more would then spread its sign over the higher bits. The bytes 44 AC 00 00 give 0x0000AC44,
// which is 44100.
uint32_t le32(const char* p) {
    return static_cast<uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}
uint16_t le16(const char* p) {
    return static_cast<uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8);
}

// RIFF/WAVE with PCM samples; anything else is refused with a reason.
bool readWav(const std::string& path, Wav& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no such file";
        return false;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0) {
        why = "not a WAVE file";
        return false;
    }
    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    // A chunk is a four-byte id, a four-byte size and then its body. Requiring the whole header to
    // fit also keeps body within the file, so the subtraction that trims the size cannot wrap
    // around.
    while (pos + 8 <= f.size()) {
        const char* h = f.data() + pos;
        size_t size = le32(h + 4);
        size_t body = pos + 8;
        if (size > f.size() - body) size = f.size() - body; // a truncated last chunk plays what it has
        // The last field read here, the bit depth, ends at byte 16 of the body, hence the minimum
        // size. Chunks with other ids are stepped over.
        if (std::memcmp(h, "fmt ", 4) == 0 && size >= 16) {
            int format = le16(f.data() + body);
            out.channels = le16(f.data() + body + 2);
            out.rate = static_cast<int>(le32(f.data() + body + 4));
            out.bits = le16(f.data() + body + 14);
            if (format != 1) {
                why = "not PCM";
                return false;
            }
            haveFmt = true;
        } else if (std::memcmp(h, "data", 4) == 0) {
            out.data.assign(f.begin() + static_cast<long>(body), f.begin() + static_cast<long>(body + size));
            haveData = true;
        }
        // RIFF pads a chunk of odd size with one byte that the size does not count. A body of 5
        // bytes starting at 20 ends at 25, and the next header is at 26.
        pos = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) {
        why = "no fmt or data chunk";
        return false;
    }
    // This check must come before the frame size is worked out: it guarantees at least one channel
    // of 8 bits, so the divisions by frame and by rate have no zero divisor.
    if ((out.channels != 1 && out.channels != 2) || (out.bits != 8 && out.bits != 16) || out.rate <= 0) {
        why = "unsupported format (" + std::to_string(out.channels) + " channels, " +
              std::to_string(out.bits) + " bits, " + std::to_string(out.rate) + " Hz)";
        return false;
    }
    // Drops a partial frame at the end, as a truncated file may have one. In 16-bit stereo a frame
    // is 4 bytes, so 1003 bytes of data become 1000.
    size_t frame = static_cast<size_t>(out.channels * out.bits / 8);
    out.data.resize(out.data.size() / frame * frame);
    return true;
}

// The is_transparent mark, together with std::equal_to<>, lets the clip map be searched with a
// string_view without building a std::string for each lookup.
struct StrHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Our z points forward, OpenAL's listener looks down -z.
void alVec(ALuint src, ALenum param, Vec3 v) {
    alSource3f(src, param, v.x, v.y, -v.z);
}

// The mixer settings of one voice, rebuilt from the source or one-shot and handed to apply at the
// start and again in endFrame, so volume and position changes are heard while a clip plays.
struct Params {
    float gain = 1, pitch = 1;
    bool spatial = false, loop = false;
    Vec3 position{0};
    float minDistance = 1, maxDistance = 500;
};

void apply(ALuint src, const Params& p) {
    alSourcef(src, AL_GAIN, math::clamp01(p.gain));
    alSourcef(src, AL_PITCH, math::clamp(p.pitch, 0.01f, 4.f));
    alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // A flat sound is placed at the origin relative to the listener, so it stays at the ear and
    // distance does not weaken it. A spatial one uses its world position.
    alSourcei(src, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    alVec(src, AL_POSITION, p.spatial ? p.position : Vec3(0));
    alSourcef(src, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
    // Keeps the far limit from falling below the near one, whatever order the two fields were set
    // in.
    alSourcef(src, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
}

// Brings an OpenAL source to the state the model wants.
void sync(ALuint src, bool wantPlay, bool wantPause) {
    if (!src) return;
    ALint state = AL_INITIAL;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    // Play wins over pause, so callers pass "not held" and true to mean play if allowed, otherwise
    // pause. With both false the source is stopped, which also rewinds it.
    if (wantPlay) {
        // A clip the device already finished is not started again by a resume.
        if (state == AL_STOPPED) return;
        if (state != AL_PLAYING) alSourcePlay(src);
    } else if (wantPause) {
        if (state == AL_PLAYING) alSourcePause(src);
    } else if (state == AL_PLAYING || state == AL_PAUSED) {
        alSourceStop(src);
    }
}

} // namespace

// The playback side of an AudioSource, made by voice() on first use. The Audio destructor sets
// audio to null, which tells a source that outlives the module to leave OpenAL alone. clipName
// records which name clip was loaded for, so play() notices when the public clip field has
// changed.
struct AudioSource::Voice {
    Audio* audio = nullptr;
    ALuint src = 0;
    const Clip* clip = nullptr;
    std::string clipName;
    VorbisStream stream;
    ALuint buffers[kStreamBuffers] = {};
    void deleteBuffers() {
        // The buffers are generated and deleted as a set, so the first one answers for all of
        // them.
        if (buffers[0]) alDeleteBuffers(kStreamBuffers, buffers);
        for (ALuint& b : buffers)
            b = 0;
    }
};

struct Audio::Impl {
    // A slot in the fixed pool of short sounds. Its src outlives the sound and is reused by the
    // next one; the other members go back to these defaults in endShot, and playClipAtPoint relies
    // on that for those it does not set.
    struct OneShot {
        bool used = false;
        ALuint src = 0;
        const Clip* clip = nullptr;
        AudioSource* owner = nullptr; // follows it; null for a clip played at a point
        float time = 0, volume = 1, pitch = 1;
        bool music = false, spatial = false, ignorePause = false;
        Vec3 position{0};
        float minDistance = 1, maxDistance = 500;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<std::string, Clip, StrHash, std::equal_to<>> clips;
    // Sources that have made a voice, as unowned pointers: voice() adds them and the AudioSource
    // destructor removes them.
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
    std::array<OneShot, 32> shots;
    Ref<Behaviour> camera;
    uint32_t cameraGeneration = 0;
    // Room for one stereo buffer of samples. All streams can share it because alBufferData copies
    // the samples before the next fill overwrites them.
    std::vector<short> streamScratch = std::vector<short>(kStreamFrames * 2);

    // The constructor leaves context null whenever any step of opening the device fails, so this
    // one test decides between the real mixer and the silent backend.
    bool al() const { return context != nullptr; }
    // Decodes the next piece of a stream into `buffer`; false at the end of a clip that
    // does not loop.
    bool fill(AudioSource::Voice& v, ALuint buffer, bool loop) {
        int frames = v.stream.read(streamScratch.data(), kStreamFrames, loop);
        if (frames <= 0) return false;
        ALenum fmt = v.stream.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alBufferData(buffer, fmt, streamScratch.data(),
                     static_cast<ALsizei>(frames * v.stream.channels() * static_cast<int>(sizeof(short))),
                     v.stream.rate());
        return true;
    }
    void stopStream(AudioSource::Voice& v) {
        if (!v.src) return;
        // The stop has to come first: OpenAL refuses to change the buffer of a source that is
        // playing or paused. The buffer names stay in the voice for its next stream.
        alSourceStop(v.src);
        alSourcei(v.src, AL_BUFFER, 0); // unqueues every buffer
        v.stream.close();
    }
};

// ---- the module ---------------------------------------------------------------------

namespace {
// The camera tagged "MainCamera" (or the first enabled camera) among the drawn ones: the
// ear when the scene has no listener of its own.
Behaviour* mainCameraOf(const DrawLists& drawLists) {
    // A tagged camera ends the search at once; the first enabled one is only remembered in case no
    // tag turns up. Null if no camera is enabled.
    Behaviour* first = nullptr;
    for (Behaviour* c : drawLists.tracked(Drawable::Camera)) {
        if (!c->enabled()) continue;
        if (c->sceneObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}
} // namespace

Audio::Audio(World& world, const EngineOptions& opts, Log& log, Settings& settings,
             const DrawLists& drawLists)
    : world_(world), opts_(opts), log_(log), settings_(settings), drawLists_(drawLists),
      impl_(std::make_unique<Impl>()) {
    impl_->sources.reserve(64);
    impl_->listeners.reserve(4);
    Settings& s = settings;
    masterVolume = math::clamp01(s.get<float>("/audio/master"));
    musicVolume = math::clamp01(s.get<float>("/audio/music"));
    effectsVolume = math::clamp01(s.get<float>("/audio/effects"));
    // Headless runs stay silent unless asked, so tests can still drive the real mixer.
    if (opts.headless && !s.get<bool>("/audio/headlessDevice")) return;
    std::string deviceName = s.get<std::string>("/audio/device");
    impl_->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!impl_->device) {
        log.warning("audio: no output device; the game runs silent");
        return;
    }
    impl_->context = alcCreateContext(impl_->device, nullptr);
    if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
        log.warning("audio: cannot create an OpenAL context; the game runs silent");
        if (impl_->context) alcDestroyContext(impl_->context);
        impl_->context = nullptr;
        alcCloseDevice(impl_->device);
        impl_->device = nullptr;
        return;
    }
    // Volume falls as minDistance over distance: with a minDistance of 1, a sound 10 units away
    // plays at a tenth. It is full at minDistance or nearer and stops falling beyond maxDistance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    log.info(std::string("audio: output on ") + (name ? name : "the default device"));
}

Audio::~Audio() {
    Impl& m = *impl_;
    // Done before the device check, because sources may be destroyed after this module in silent
    // runs as well and would otherwise follow a dead pointer.
    for (AudioSource* s : m.sources)
        if (s->voice_) s->voice_->audio = nullptr;
    if (!m.al()) return;
    for (auto& shot : m.shots)
        if (shot.src) alDeleteSources(1, &shot.src);
    for (AudioSource* s : m.sources)
        if (s->voice_ && s->voice_->src) {
            alDeleteSources(1, &s->voice_->src);
            s->voice_->src = 0;
            s->voice_->deleteBuffers();
        }
    // Clip buffers go after all the sources, since OpenAL will not delete a buffer that is still
    // attached to one.
    for (auto& [name, c] : m.clips)
        if (c.buffer) alDeleteBuffers(1, &c.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

const std::string& Audio::assetsDir() const {
    return opts_.assetsDir;
}

bool Audio::hasDevice() const {
    return impl_->al();
}

static const Clip* loadClip(const Audio& e, Audio::Impl& m, std::string_view name) {
    if (auto it = m.clips.find(name); it != m.clips.end()) return &it->second;
    // The entry is inserted before anything is loaded, so each failing return below leaves a
    // cached clip with ok false. The result is therefore never null, and callers test ok instead.
    Clip& c = m.clips[std::string(name)];
    std::string path = e.assetsDir() + "/sounds/" + std::string(name) + ".wav";
    Wav w;
    std::string why;
    if (name.empty()) why = "no clip named";
    // A clip is a name inside the sounds folder, never a path out of it.
    else if (name.find_first_of("/\\") != std::string_view::npos || name.front() == '.')
        why = "not a clip name";
    if (why.empty() && !std::ifstream(path)) {
        // No WAV: an Ogg Vorbis clip of that name, streamed while it plays.
        std::string ogg = e.assetsDir() + "/sounds/" + std::string(name) + ".ogg";
        // Opened only to check the file and learn its length. Each source that plays the clip
        // opens a decoder of its own, so several can be at different places in it.
        VorbisStream probe;
        if (probe.open(ogg, why)) {
            c.ok = true;
            c.streamed = true;
            c.path = ogg;
            c.length = probe.seconds();
            return &c;
        }
        if (why == "no such file")
            why += " (neither " + path + " nor " + ogg + ")";
        else
            why += " at " + ogg;
    }
    if (why.empty() && !readWav(path, w, why)) why += " at " + path;
    if (!why.empty()) {
        e.log().error("audio: cannot load clip \"" + std::string(name) + "\": " + why);
        return &c;
    }
    // A frame is one sample for every channel. 44100 bytes of 16-bit stereo are 11025 frames,
    // which last 0.5 s at 22050 Hz.
    size_t frames = w.data.size() / static_cast<size_t>(w.channels * w.bits / 8);
    c.length = static_cast<float>(frames) / static_cast<float>(w.rate);
    c.ok = true;
    if (m.al()) {
        ALenum fmt = w.channels == 1 ? (w.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                     : (w.bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        // Clears any error left by earlier calls, so that the check below reports on this upload
        // alone.
        alGetError();
        alGenBuffers(1, &c.buffer);
        alBufferData(c.buffer, fmt, w.data.data(), static_cast<ALsizei>(w.data.size()), w.rate);
        if (alGetError() != AL_NO_ERROR) {
            e.log().error("audio: OpenAL refused clip \"" + std::string(name) + "\"");
            alDeleteBuffers(1, &c.buffer);
            c.buffer = 0;
            c.ok = false;
        }
    }
    return &c;
}

float Audio::clipLength(const std::string& clip) {
    const Clip* c = loadClip(*this, *impl_, clip);
    return c->ok ? c->length : 0;
}

void Audio::saveVolumes() {
    Settings& s = settings_;
    s.set("/audio/master", masterVolume);
    s.set("/audio/music", musicVolume);
    s.set("/audio/effects", effectsVolume);
    s.save();
}

int Audio::activeOneShots() const {
    int n = 0;
    for (const auto& s : impl_->shots)
        n += s.used ? 1 : 0;
    return n;
}

void Audio::setPaused(bool p) {
    // Stored before the device check so that the silent clock in endFrame also stops, and so that
    // sounds started during the pause see it.
    paused_ = p;
    if (!impl_->al()) return;
    for (AudioSource* s : impl_->sources) {
        if (!s->voice_ || !s->voice_->src || !s->playing_) continue;
        bool held = p && !s->ignoreListenerPause;
        // A source paused by its own pause() stays paused when the listener pause is lifted; both
        // holds must be gone before it plays.
        sync(s->voice_->src, !held && !s->pausedSelf_, true);
    }
    for (auto& shot : impl_->shots) {
        if (!shot.used) continue;
        bool held = p && !shot.ignorePause;
        sync(shot.src, !held, true);
    }
}

namespace {
// Each factor is clamped before multiplying, so an oversized volume cannot make up for a low
// channel or master setting. A volume of 0.5 with effects at 0.8 and master at 0.5 gives 0.2.
float gainOf(const Audio& a, float volume, bool music) {
    return math::clamp01(volume) * math::clamp01(music ? a.musicVolume : a.effectsVolume) *
           math::clamp01(a.masterVolume);
}
} // namespace

static Audio::Impl::OneShot* freeShot(Audio::Impl& m) {
    for (auto& s : m.shots)
        if (!s.used) return &s;
    return nullptr;
}

// What a source plays with; a stream loops by rewinding its decoder, not in OpenAL.
static Params sourceParams(const Audio& audio, const AudioSource& s, bool streamed) {
    Params p;
    p.gain = gainOf(audio, s.volume, s.music);
    p.pitch = s.pitch;
    p.loop = s.loop && !streamed;
    p.spatial = s.spatialBlend >= 0.5f;
    p.position = s.transform().position();
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    return p;
}

// What a one-shot plays with: its own pitch and place, at the volume its channel gives it.
static Params shotParams(const Audio& audio, const Audio::Impl::OneShot& s) {
    Params p;
    p.gain = gainOf(audio, s.volume, s.music);
    p.pitch = s.pitch;
    p.spatial = s.spatial;
    p.position = s.position;
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    return p;
}

// Expects the caller to have filled in the slot, clip included. The slot counts as used even when
// no OpenAL source can be had, and endFrame then times it out silently.
static void startShot(Audio& audio, Audio::Impl& m, Audio::Impl::OneShot& s) {
    s.used = true;
    s.time = 0;
    if (!m.al()) return;
    if (!s.src) alGenSources(1, &s.src);
    if (!s.src) return;
    alSourceStop(s.src);
    alSourcei(s.src, AL_BUFFER, static_cast<ALint>(s.clip->buffer));
    apply(s.src, shotParams(audio, s));
    alSourcePlay(s.src);
    // Started paused under the listener pause, so that lifting it resumes the clip.
    if (audio.paused() && !s.ignorePause) alSourcePause(s.src);
}

static void endShot(Audio::Impl& m, Audio::Impl::OneShot& s) {
    if (m.al() && s.src) alSourceStop(s.src);
    // Everything but the OpenAL source is reset, which also drops the pointer to the owner.
    ALuint keep = s.src;
    s = Audio::Impl::OneShot{};
    s.src = keep;
}

static bool playableOnce(const Audio& e, const Clip& c, const std::string& name) {
    if (!c.ok) return false;
    if (c.streamed) {
        e.log().warning("audio: \"" + name + "\" is streamed music; only an audio source plays it");
        return false;
    }
    return true;
}

void Audio::playClipAtPoint(const std::string& clip, Vec3 point, float volume) {
    const Clip* c = loadClip(*this, *impl_, clip);
    if (!playableOnce(*this, *c, clip)) return;
    auto* s = freeShot(*impl_);
    if (!s) return; // every voice busy: a fire-and-forget sound may be dropped
    s->clip = c;
    s->volume = volume;
    s->spatial = true;
    s->position = point;
    startShot(*this, *impl_, *s);
}

// Ends are decided by the time counted here, not by asking the mixer, so playing state and clip
// ends follow the same path with and without a device. The ear is placed first, then sources are
// advanced and refreshed, then one-shots.
void Audio::endFrame() {
    Impl& m = *impl_;
    float dt = std::max(0.f, world_.time().unscaledDeltaTime);

    if (m.al()) {
        Transform* ear = nullptr;
        if (!m.listeners.empty()) {
            ear = &m.listeners.back()->transform();
        } else {
            // Looking the camera up walks the scene: once per scene, or when it went away.
            if (!m.camera && m.cameraGeneration != world_.sceneGeneration()) {
                m.camera = mainCameraOf(drawLists_);
                m.cameraGeneration = world_.sceneGeneration();
            }
            if (Behaviour* c = m.camera.get()) ear = &c->transform();
        }
        Vec3 pos = ear ? ear->position() : Vec3(0);
        Vec3 fwd = ear ? ear->forward() : Vec3(0, 0, 1);
        Vec3 up = ear ? ear->up() : Vec3(0, 1, 0);
        alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
        // Forward and then up, both with z flipped in the same way as the positions; flipping one
        // and not the other would swap or distort directions.
        ALfloat orient[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
        alListenerfv(AL_ORIENTATION, orient);
        alListenerf(AL_GAIN, 1);
    }

    for (size_t i = 0; i < m.sources.size(); ++i) {
        AudioSource& s = *m.sources[i];
        if (!s.playing_) continue;
        const Clip* c = s.voice_ ? s.voice_->clip : nullptr;
        bool held = paused_ && !s.ignoreListenerPause;
        if (!s.pausedSelf_ && !held && c) {
            // Clip time advances with pitch: at pitch 2 a 0.016 s frame moves it by 0.032 s. A
            // looping clip of 3 s that reaches 3.2 wraps to 0.2, keeping the overshoot.
            s.time_ += dt * std::max(0.f, s.pitch);
            if (c->length > 0 && s.time_ >= c->length) {
                if (s.loop)
                    s.time_ = std::fmod(s.time_, c->length);
                else {
                    s.stop();
                    continue;
                }
            }
        }
        // voice_ can be used unchecked here because playing_ is set only by play(), after it has
        // made the voice.
        if (m.al() && s.voice_->src) {
            if (c && c->streamed) refillStream(s, held);
            apply(s.voice_->src, sourceParams(*this, s, c && c->streamed));
        }
    }

    for (auto& shot : m.shots) {
        if (!shot.used) continue;
        bool held = paused_ && !shot.ignorePause;
        if (!held) shot.time += dt * std::max(0.f, shot.pitch);
        if (shot.time >= shot.clip->length) {
            endShot(m, shot);
            continue;
        }
        if (m.al() && shot.src) {
            if (shot.owner) shot.position = shot.owner->transform().position();
            apply(shot.src, shotParams(*this, shot));
        }
    }
}

void Audio::refillStream(AudioSource& s, bool held) {
    Impl& m = *impl_;
    AudioSource::Voice& v = *s.voice_;
    if (!v.stream.isOpen()) return;
    ALint processed = 0;
    alGetSourcei(v.src, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(v.src, 1, &b);
        // At the end of a clip that does not loop, fill returns false and the buffer is left out
        // of the queue. The queue then drains, and the clock in endFrame stops the source.
        if (b && m.fill(v, b, s.loop)) alSourceQueueBuffers(v.src, 1, &b);
    }
    // A long frame (a scene loading) may drain the queue: the device stops, we go on.
    ALint state = AL_INITIAL, queued = 0;
    alGetSourcei(v.src, AL_SOURCE_STATE, &state);
    alGetSourcei(v.src, AL_BUFFERS_QUEUED, &queued);
    // Needs something queued, so a clip that has truly run out is not restarted, and respects both
    // kinds of pause.
    if (state == AL_STOPPED && queued > 0 && !held && !s.pausedSelf_) alSourcePlay(v.src);
}

// ---- the listener -------------------------------------------------------------------

void AudioListener::onEnable() {
    auto& l = world().service<Audio>().impl_->listeners;
    // Enabling twice must not add a second entry. The newest listener sits at the back, which is
    // the one endFrame takes as the ear; when it is disabled the one before it takes over.
    if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void AudioListener::onDisable() {
    std::erase(world().service<Audio>().impl_->listeners, this);
}

SKY_CLASS(AudioListener, r) {}

// ---- sources ------------------------------------------------------------------------

AudioSource::Voice& AudioSource::voice() {
    if (!voice_) {
        voice_ = std::make_unique<Voice>();
        Audio& a = world().service<Audio>();
        voice_->audio = &a;
        a.impl_->sources.push_back(this);
    }
    return *voice_;
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    if (!voice_ || !voice_->audio) return;
    Audio::Impl& m = *voice_->audio->impl_;
    // One-shots started by this source are cut off here, since endFrame would otherwise follow
    // their owner pointer to read its position.
    for (auto& shot : m.shots)
        if (shot.used && shot.owner == this) endShot(m, shot);
    if (m.al() && voice_->src) {
        alSourceStop(voice_->src);
        // The source is deleted before its stream buffers, because buffers still queued on it
        // cannot be deleted.
        alDeleteSources(1, &voice_->src);
    }
    if (m.al()) voice_->deleteBuffers();
    std::erase(m.sources, this);
}

float AudioSource::clipLength() const {
    if (voice_ && voice_->clip && voice_->clipName == clip) return voice_->clip->length;
    return world().service<Audio>().clipLength(clip);
}

bool AudioSource::isAudible() const {
    if (!isPlaying() || !voice_ || !voice_->audio) return false;
    // Without a mixer to ask, the answer comes from the flags alone.
    if (!voice_->audio->impl_->al()) return !(voice_->audio->paused() && !ignoreListenerPause);
    if (!voice_->src) return false;
    ALint state = AL_INITIAL;
    alGetSourcei(voice_->src, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioSource::play() {
    Voice& v = voice();
    if (!v.audio) return;
    Audio::Impl& m = *v.audio->impl_;
    // The clip field is plain data, so a change to it is noticed here and takes effect at the next
    // play(), not while the old clip sounds.
    if (!v.clip || v.clipName != clip) {
        v.clip = loadClip(world().service<Audio>(), m, clip);
        v.clipName = clip;
        if (m.al() && v.src) {
            alSourceStop(v.src);
            v.stream.close();
            alSourcei(v.src, AL_BUFFER, v.clip->ok ? static_cast<ALint>(v.clip->buffer) : 0);
        }
    }
    if (!v.clip->ok) {
        stop();
        return;
    }
    // Set before the device check, so the silent backend counts time as well. If OpenAL has no
    // source to give, the clip likewise runs on unheard until its length is reached.
    playing_ = true;
    pausedSelf_ = false;
    time_ = 0;
    if (!m.al()) return;
    if (!v.src) {
        alGenSources(1, &v.src);
        if (!v.src) return;
        alSourcei(v.src, AL_BUFFER, static_cast<ALint>(v.clip->buffer));
    }
    alSourceStop(v.src); // rewinds, so play() always starts from the beginning
    if (v.clip->streamed && !startStream(m, v)) {
        stop();
        return;
    }
    apply(v.src, sourceParams(*v.audio, *this, v.clip->streamed));
    alSourcePlay(v.src);
    // Started paused under the listener pause, so that lifting it resumes the clip.
    if (v.audio->paused() && !ignoreListenerPause) alSourcePause(v.src);
}

void AudioSource::stop() {
    playing_ = false;
    pausedSelf_ = false;
    time_ = 0;
    if (!voice_ || !voice_->audio || !voice_->audio->impl_->al()) return;
    // A stream needs more than a stop: its queue must be emptied and its decoder closed, or the
    // next start would find old buffers still queued.
    if (voice_->stream.isOpen())
        voice_->audio->impl_->stopStream(*voice_);
    else
        sync(voice_->src, false, false);
}

bool AudioSource::startStream(Audio::Impl& m, Voice& v) {
    // Empties the queue first, so that all the buffers are free to be filled from the start of the
    // clip.
    m.stopStream(v);
    std::string why;
    if (!v.stream.open(v.clip->path, why)) {
        world().service<Log>().error("audio: cannot stream \"" + v.clipName + "\": " + why);
        return false;
    }
    if (!v.buffers[0]) alGenBuffers(kStreamBuffers, v.buffers);
    // A clip too short to fill every buffer leaves the remaining ones unqueued.
    for (ALuint b : v.buffers)
        if (m.fill(v, b, loop)) alSourceQueueBuffers(v.src, 1, &b);
    return true;
}

long AudioSource::framesDecoded() const {
    return voice_ ? voice_->stream.framesDecoded() : 0;
}

void AudioSource::pause() {
    if (!playing_) return;
    pausedSelf_ = true;
    if (voice_ && voice_->audio && voice_->audio->impl_->al()) sync(voice_->src, false, true);
}

void AudioSource::unPause() {
    if (!playing_ || !pausedSelf_) return;
    pausedSelf_ = false;
    if (!voice_ || !voice_->audio || !voice_->audio->impl_->al()) return;
    // Under the listener pause only this source's own hold is cleared; setPaused resumes it later.
    bool held = voice_->audio->paused() && !ignoreListenerPause;
    sync(voice_->src, !held, true);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    Voice& v = voice();
    if (!v.audio) return;
    Audio::Impl& m = *v.audio->impl_;
    const Clip* c = loadClip(world().service<Audio>(), m, clipName);
    if (!playableOnce(world().service<Audio>(), *c, clipName)) return;
    auto* s = freeShot(m);
    if (!s) return;
    s->clip = c;
    // The owner is kept for position alone. Volume, pitch and distances are copied now, so later
    // changes to this source do not reach the sound, while the music, effects and master volumes
    // still do.
    s->owner = this;
    s->volume = volume * volumeScale;
    s->pitch = pitch;
    s->music = music;
    s->spatial = spatialBlend >= 0.5f;
    s->position = transform().position();
    s->minDistance = minDistance;
    s->maxDistance = maxDistance;
    s->ignorePause = ignoreListenerPause;
    startShot(*v.audio, m, *s);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}
void AudioSource::onDisable() {
    // Stops the source's own clip, including a paused one. One-shots it started play on until they
    // end or the source is destroyed.
    if (playing_) stop();
}
void AudioSource::onDestroy() {}

SKY_CLASS(AudioSource, r) {
    r.field("clip", &AudioSource::clip);
    r.field("volume", &AudioSource::volume);
    r.field("pitch", &AudioSource::pitch);
    r.field("loop", &AudioSource::loop);
    r.field("playOnAwake", &AudioSource::playOnAwake);
    r.field("music", &AudioSource::music);
    r.field("spatialBlend", &AudioSource::spatialBlend);
    r.field("minDistance", &AudioSource::minDistance);
    r.field("maxDistance", &AudioSource::maxDistance);
    r.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    r.readout("isPlaying", &AudioSource::isPlaying);
    r.op("Play", &AudioSource::play);
    r.op("Stop", &AudioSource::stop);
    r.op("Pause", &AudioSource::pause);
    r.op("UnPause", &AudioSource::unPause);
}

} // namespace sky
