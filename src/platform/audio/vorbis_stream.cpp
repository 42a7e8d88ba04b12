// SPDX-License-Identifier: MIT
#include "platform/audio/vorbis_stream.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace sky {

namespace {
// Turns an Ogg Vorbis file into 16-bit samples on demand through stb_vorbis. The decoder is kept
// as an untyped handle_ that this function casts back, so the class's header needs no stb types.
// open sets the handle, read pulls frames through it and calls rewind itself to loop, and close,
// also run by the destructor and by a new open, frees it. A null handle_ means that no file is
// open: read then answers 0, and rewind and close leave it at that.
stb_vorbis* vorbis(void* h) {
    return static_cast<stb_vorbis*>(h);
}
} // namespace

// Copying is deleted in the class, so one stream owns each decoder and this frees it once.
VorbisStream::~VorbisStream() {
    close();
}

bool VorbisStream::open(const std::string& path, std::string& why) {
    // The previous file goes first, so a failed open leaves the stream closed rather than still on
    // the old file.
    close();
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!v) {
        why = error == VORBIS_file_open_failure
                  ? "no such file"
                  : "not an Ogg Vorbis file (error " + std::to_string(error) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    if (info.channels < 1 || info.channels > 2 || info.sample_rate == 0) {
        why = "unsupported format (" + std::to_string(info.channels) + " channels)";
        // The decoder is not in handle_ yet, so close() would miss it and it must be freed here.
        stb_vorbis_close(v);
        return false;
    }
    handle_ = v;
    channels_ = info.channels;
    rate_ = static_cast<int>(info.sample_rate);
    seconds_ = stb_vorbis_stream_length_in_seconds(v);
    // The count starts anew with each file that opens; rewind leaves it alone, so music that loops
    // keeps adding to it.
    decoded_ = 0;
    return true;
}

// Only the handle is cleared: channels, rate and length still answer for the last file opened.
void VorbisStream::close() {
    if (handle_) stb_vorbis_close(vorbis(handle_));
    handle_ = nullptr;
}

void VorbisStream::rewind() {
    if (handle_) stb_vorbis_seek_start(vorbis(handle_));
}

int VorbisStream::read(short* out, int frames, bool loop) {
    if (!handle_) return 0;
    int done = 0;
    bool rewound = false;
    while (done < frames) {
        // The room is given in shorts but the answer comes in frames. With 1024 stereo frames
        // wanted and 300 done, writing goes on at out + 600 with room for 1448 shorts. One call
        // may give less than asked, hence the loop.
        int got = stb_vorbis_get_samples_short_interleaved(vorbis(handle_), channels_, out + done * channels_,
                                                           (frames - done) * channels_);
        if (got > 0) {
            done += got;
            decoded_ += got;
            rewound = false;
            continue;
        }
        // A file that gives nothing right after a rewind would spin forever.
        if (!loop || rewound) break;
        rewind();
        rewound = true;
    }
    // This can be less than `frames` when the file ends without looping; the rest of `out` is not
    // filled here.
    return done;
}

} // namespace sky

// The decoder itself, compiled here once.
#undef STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
