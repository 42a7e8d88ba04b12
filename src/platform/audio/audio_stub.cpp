// Silent backend until the OpenAL device lands: keeps every source's state.
#include "platform/audio/audio.h"

namespace sky {

// Impl holds nothing, yet it must be a complete type at this point, because make_unique in the
// constructor below creates one.
struct Audio::Impl {};
struct AudioSource::Voice {};

Audio::Audio(Engine& e) : engine_(e), impl_(std::make_unique<Impl>()) {}
Audio::~Audio() = default;
void Audio::setPaused(bool p) { paused_ = p; }
void Audio::playClipAtPoint(const std::string&, Vec3, float) {}
void Audio::endFrame() {}

AudioSource::~AudioSource() = default;
// Restarts from zero even when the source is already playing. pausedSelf_ is not touched, so a
// source paused before play() still counts as paused after it.
void AudioSource::play() {
    playing_ = true;
    time_ = 0;
}
// Leaves time_ where it was; the next play() is what sets it back to zero.
void AudioSource::stop() { playing_ = false; }
void AudioSource::pause() { pausedSelf_ = true; }
void AudioSource::unPause() { pausedSelf_ = false; }
void AudioSource::playOneShot(const std::string&, float) {}
void AudioSource::awake() {
    if (playOnAwake) play();
}
// Has the same effect as stop(): the pause flag and time_ survive being disabled.
void AudioSource::onDisable() { playing_ = false; }
void AudioSource::onDestroy() {}

// The strings are the names the fields and operations are registered under, so renaming a C++
// member need not change them. Only play and stop are registered as operations here; pausing is
// left to C++ callers.
SKY_CLASS(AudioSource, r) {
    r.field("clip", &AudioSource::clip);
    r.field("volume", &AudioSource::volume);
    r.field("pitch", &AudioSource::pitch);
    r.field("loop", &AudioSource::loop);
    r.field("playOnAwake", &AudioSource::playOnAwake);
    r.field("music", &AudioSource::music);
    r.field("spatialBlend", &AudioSource::spatialBlend);
    r.op("Play", &AudioSource::play);
    r.op("Stop", &AudioSource::stop);
}

}  // namespace sky
