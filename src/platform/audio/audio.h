// SPDX-License-Identifier: MIT
#pragma once
// Audio sources, the listener, clips played at a point and the global listener pause
// that holds every source. Over OpenAL Soft; without a device a silent backend keeps
// the same state (playing, time, the end of a clip) so tests can check it.
//
// Clips are assets/sounds/NAME.wav (PCM, 8 or 16 bit, mono or stereo), loaded once, or
// NAME.ogg (Ogg Vorbis, for long music), decoded a little ahead while an audio source
// plays it; one-shots take WAV clips only.
// Audio runs in real time: the game's time scale does not slow it, the listener pause
// holds it.
#include <memory>
#include <string>

#include "platform/core/engine_module.h"
#include "platform/core/math.h"
#include "platform/scene/behaviour.h"

namespace sky {

struct EngineOptions;
class DrawLists;
class Log;
class Settings;
class World;
class AudioSource;
class AudioListener;

class Audio : public EngineModule {
  public:
    Audio(World& world, const EngineOptions& opts, Log& log, Settings& settings, const DrawLists& drawLists);
    ~Audio() override;
    // The global listener pause: holds every source while true.
    bool paused() const { return paused_; }
    void setPaused(bool p);
    // 0..1, from "/audio/master", "/audio/music", "/audio/effects"; read every frame.
    float masterVolume = 1, musicVolume = 1, effectsVolume = 1;
    // Writes the three volumes back to the settings file.
    void saveVolumes();
    // Plays a clip by name ("blast", "capture", ...) at a world point, fire and forget.
    void playClipAtPoint(const std::string& clip, Vec3 point, float volume = 1);
    // Seconds, or 0 for a clip that cannot be loaded (logged once per name).
    float clipLength(const std::string& clip);
    // True when sound reaches a device; false for the silent backend.
    bool hasDevice() const;
    // Clips started by playOneShot or playClipAtPoint that have not finished.
    int activeOneShots() const;
    void endFrame() override;

    struct Impl;
    Impl& impl() { return *impl_; }
    Log& log() const { return log_; }
    const std::string& assetsDir() const;

  private:
    void refillStream(AudioSource& s, bool held);
    friend class AudioSource;
    friend class AudioListener;
    World& world_;
    const EngineOptions& opts_;
    Log& log_;
    Settings& settings_;
    const DrawLists& drawLists_;
    bool paused_ = false;
    std::unique_ptr<Impl> impl_;
};

class AudioSource : public Behaviour {
  public:
    AudioSource();
    ~AudioSource() override;
    std::string clip; // clip name in assets/sounds (without extension)
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool music = false;     // music volume instead of effects volume
    float spatialBlend = 0; // 0 = 2D, 1 = 3D (from 0.5 on it is placed in the world)
    float minDistance = 1, maxDistance = 500;
    bool ignoreListenerPause = false; // keeps playing under the listener pause (UI sounds)

    void play();
    void stop();
    void pause();
    void unPause();
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    // Playing and not paused by pause(); the listener pause does not change it.
    bool isPlaying() const { return playing_ && !pausedSelf_; }
    // Sounding now: playing and held neither by pause() nor by the listener pause. Over a
    // device this asks the mixer itself.
    bool isAudible() const;
    // Seconds into the clip.
    float time() const { return time_; }
    float clipLength() const;
    // Frames of a streamed clip decoded so far over a device (0 for a WAV clip).
    long framesDecoded() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    bool reusable() const override { return true; }
    void onReuse() override {
        playing_ = false;
        pausedSelf_ = false;
        time_ = 0;
    }

    struct Voice;

  private:
    friend class Audio;
    Voice& voice();
    bool startStream(Audio::Impl& m, Voice& v);
    bool playing_ = false;
    bool pausedSelf_ = false;
    float time_ = 0;
    std::unique_ptr<Voice> voice_;
};

} // namespace sky
