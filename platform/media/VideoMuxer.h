#pragma once
// One video stream written through libavformat, its pictures given as BGR24
// rows: either passed through as they are (the packet is the caller's bytes)
// or converted by libswscale and encoded by a libavcodec encoder. The AVI,
// Windows Media and JPEG writers share it.
#include <memory>

#include "platform/media/ByteStream.h"

namespace nMedia {

constexpr u32 fourCC(char a, char b, char c, char d) {
    return u32(u8(a)) | u32(u8(b)) << 8 | u32(u8(c)) << 16 | u32(u8(d)) << 24;
}

enum class MuxPixels : u32 { Bgr24, Rgb24, Yuv420, FullRangeYuv420 };

struct MuxSettings {
    const char* mpContainer = nullptr;  // libavformat muxer name
    // libavcodec encoder name; null writes the caller's rows as raw BGR24
    // packets, top row first, each as long as the picture's stride.
    const char* mpEncoder = nullptr;
    MuxPixels mPixels = MuxPixels::Yuv420;
    // 0 leaves the muxer's choice, except for raw packets and the raw
    // encoder, which store 0.
    u32 mCodecTag = 0;
    u32 mWidth = 0;
    u32 mHeight = 0;
    // The frame duration as a fraction of a second.
    u32 mFrameNumerator = 1;
    u32 mFrameDenominator = 30;
    s32 mQuantiser = -1;       // 1-31, -1 the encoder's default rate control
    u32 mKeyFrameSpacing = 0;  // 0: every frame is a key frame
    u32 mBitRate = 0;          // 0: the encoder's default
};

// A picture of BGR24 rows: the first row at mpFirstRow, the next at
// mpFirstRow + mStride (negative for bottom-up rows).
struct MuxPicture {
    const u8* mpFirstRow = nullptr;
    s64 mStride = 0;
};

class VideoMuxer {
public:
    VideoMuxer();
    ~VideoMuxer();
    VideoMuxer(const VideoMuxer&) = delete;
    VideoMuxer& operator=(const VideoMuxer&) = delete;

    // Creates the host file of `enginePath` and writes the container's header.
    u32 open(const char* enginePath, const MuxSettings& settings);
    // `frame` counts in frame durations from the start.
    u32 write(const MuxPicture& picture, s64 frame, bool key);
    // Drains the encoder, writes the trailer and closes the file; also after
    // a failed open or write. RESULT_FAIL when anything went wrong.
    u32 close();
    bool isOpen() const;

    struct State;

private:
    std::unique_ptr<State> mpState;
};

// The quantiser (1 best to 31) of a quality of 0 to 100 (100 best).
s32 quantiserOfQuality(s32 quality);

} // namespace nMedia
