// SPDX-License-Identifier: MIT
#pragma once
// An Ogg Vorbis file decoded a piece at a time, for music that would take megabytes as
// PCM. Only the audio module uses it.
#include <string>

namespace sky {

class VorbisStream {
  public:
    VorbisStream() = default;
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Opens the file and reads its header; false with a reason otherwise.
    bool open(const std::string& path, std::string& why);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    float seconds() const { return seconds_; }
    // Up to `frames` frames of 16-bit interleaved samples; at the end of the file a
    // looping stream starts again from the beginning. Returns the frames written, 0 at
    // the end of a stream that does not loop.
    int read(short* out, int frames, bool loop);
    void rewind();
    // Frames decoded since open: a test reads it to see the music is not decoded whole.
    long framesDecoded() const { return decoded_; }

  private:
    void* handle_ = nullptr;
    int channels_ = 0, rate_ = 0;
    float seconds_ = 0;
    long decoded_ = 0;
};

} // namespace sky
