#pragma once
// Audio sources, the listener, clips played at a point and the global listener pause
// that holds every source. Over OpenAL Soft; without a device a silent backend keeps
// the same state so tests can check it.
#include <memory>
#include <string>

#include "platform/engine.h"

namespace sky {

class Audio : public EngineModule {
public:
    explicit Audio(Engine& e);
    ~Audio() override;
    // The global listener pause: holds every source while true.
    bool paused() const { return paused_; }
    void setPaused(bool p);
    float masterVolume = 1, musicVolume = 1, effectsVolume = 1;
    // Plays a clip by name ("blast", "capture", ...) at a world point, fire and forget.
    void playClipAtPoint(const std::string& clip, Vec3 point, float volume = 1);
    void endFrame() override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Engine& engine_;
    bool paused_ = false;
    std::unique_ptr<Impl> impl_;
};

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;
    std::string clip;  // clip name in assets/sounds (without extension)
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    bool music = false;       // music volume instead of effects volume
    float spatialBlend = 0;   // 0 = 2D, 1 = 3D
    float minDistance = 1, maxDistance = 500;

    void play();
    void stop();
    void pause();
    void unPause();
    void playOneShot(const std::string& clipName, float volumeScale = 1);
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

    struct Voice;

private:
    friend class Audio;
    bool playing_ = false;
    bool pausedSelf_ = false;
    float time_ = 0;
    std::unique_ptr<Voice> voice_;
};

}  // namespace sky
