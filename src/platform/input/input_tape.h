// SPDX-License-Identifier: MIT
#pragma once
// The input of every frame, as the game saw it (keys, mouse, gamepads, touches, the
// on-screen controls' virtual axes and buttons, the screen size), recorded compactly or
// played back in place of the devices. A frame that looks like the one before it costs
// nothing; a change costs a channel number and the new value. Recording allocates only
// when something new appears (a key first pressed) or the reserve is used up.
//
// The stream: records of `varint frames since the last record, varint changes, changes`;
// a change is `varint channel, value`, and a channel one past the last known declares
// itself first (its kind and what it names).
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class Input;

class InputTape {
  public:
    enum class Kind : uint8_t {
        Key = 1,
        MouseButton,
        MousePosition,
        MouseDelta,
        Scroll,
        PadUsed,
        PadAxis,
        PadButton,
        Touch,
        Virtual,
        Screen,
    };
    static constexpr int kMaxChannels = 4096;

    InputTape();
    // Recording: each frame's input is added by capture() (the input service calls it
    // after it has latched the frame).
    void startRecording(size_t reserveBytes = 64 * 1024);
    // Playback of `frames` frames of a stream made by recording (the input stays as the
    // last record left it after that record); false with a reason when the stream is
    // malformed (checked whole before anything plays).
    bool startPlayback(std::vector<uint8_t> stream, uint64_t frames, std::string& why);
    void stop();
    bool recording() const { return mode_ == Mode::Record; }
    bool playing() const { return mode_ == Mode::Play; }
    // Frames recorded or played so far.
    uint64_t frames() const { return frame_; }
    // Playback reached the end of its stream (the frames after it read the devices again).
    bool finished() const { return finished_; }
    const std::vector<uint8_t>& stream() const { return out_; }
    std::vector<uint8_t> takeStream();

    // Called by the input service each frame (apply fills the whole frame in, until the
    // playback is finished).
    void capture(Input& input);
    void apply(Input& input);

    // Checks a stream without playing it: false with a reason.
    static bool check(const std::vector<uint8_t>& stream, std::string& why);

  private:
    enum class Mode { Off, Record, Play };
    struct Value {
        uint32_t w[4] = {0, 0, 0, 0};
        bool operator==(const Value& o) const {
            return w[0] == o.w[0] && w[1] == o.w[1] && w[2] == o.w[2] && w[3] == o.w[3];
        }
    };
    struct Channel {
        Kind kind{};
        int a = 0, b = 0; // pad and axis/button, button index, touch order
        std::string name; // keys and virtual controls
        Value value;
    };
    int channel(Kind k, int a, int b, const std::string* name);
    void note(int ch, const Value& v);
    void flush();
    void writeValue(const Channel& c, const Value& v);
    static bool readChange(class ByteReader& r, std::vector<Channel>& chans, std::string& why);

    Mode mode_ = Mode::Off;
    uint64_t frame_ = 0;
    uint64_t lastRecordFrame_ = 0;
    bool finished_ = false;
    std::vector<uint8_t> out_;
    std::vector<uint8_t> changes_; // this frame's changes, before its record header
    uint32_t changeCount_ = 0;
    std::vector<Channel> chans_;
    // Channel numbers by what they name, -1 while not yet declared.
    std::vector<int> keyChan_, virtualChan_;
    int fixedChan_[12][(10 + 1) * 32]; // by kind, then first * 32 + second number
    // Playback.
    std::vector<uint8_t> in_;
    size_t pos_ = 0;
    uint64_t nextFrame_ = 0;
    uint64_t total_ = 0;
    bool haveNext_ = false;
    void readNextHeader();
};

} // namespace sky
