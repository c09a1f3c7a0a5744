#pragma once
// Windows Media (ASF) files through libavformat's asf muxer, driven as the
// capture drives the Windows Media writer: a profile of one video stream, an
// output name, begin, samples of bottom-up BGR24 rows stamped in 100-ns
// units, end. VideoFormat 0 keeps the RGB rows exactly (lossless HuffYUV, as
// the muxer stores no raw RGB) and 1 stores raw IYUV. Debian's
// libavcodec has no encoder for 2 (WMV3) or 3 (WVC1): both are written with
// its wmv2 encoder, intra-only unless key frames are spaced, the VBR quality
// mapped to the quantiser.
#include "platform/media/VideoMuxer.h"

namespace nMedia {

struct VideoProfile {
    u32 mVideoFormat = 2;
    u32 mWidth = 0;
    u32 mHeight = 0;
    u64 mTimePerFrame = 333333;  // 100-ns units
    u32 mBitRate = 0;
    u32 mBufferWindow = 0;
    u32 mQuality = 100;
    u64 mMaxKeyFrameSpacing = 0;  // 100-ns units; 0: every frame a key frame
    bool mVbrEnabled = false;
    u32 mVbrQuality = 0;          // 0-100
};

class AsfWriter {
public:
    // RESULT_INVALID_ARG for a VideoFormat outside 0-3 or an empty picture.
    u32 setProfile(const VideoProfile& profile);
    const VideoProfile& getProfile() const { return mProfile; }
    u32 open(const char* enginePath);
    // Creates the file and writes its header.
    u32 begin();
    // One picture of bottom-up BGR24 rows padded to 4 bytes.
    u32 writeSample(const void* bytes, u32 size, u64 time100ns);
    u32 end();

private:
    MuxSettings settingsOfProfile() const;

    VideoProfile mProfile;
    bool mProfileSet = false;
    char mPath[260] = {};
    VideoMuxer mMuxer;
    u32 mRowSize = 0;
};

} // namespace nMedia
