#include "platform/media/AsfWriter.h"

#include <cstdio>

namespace nMedia {

u32 AsfWriter::setProfile(const VideoProfile& profile) {
    mProfileSet = false;
    if (profile.mVideoFormat > 3 || profile.mWidth == 0 || profile.mHeight == 0 || profile.mTimePerFrame == 0) {
        return RESULT_INVALID_ARG;
    }
    mProfile = profile;
    mProfileSet = true;
    mRowSize = (profile.mWidth * 3 + 3) & ~3u;
    return RESULT_OK;
}

u32 AsfWriter::open(const char* enginePath) {
    if (enginePath == nullptr || std::snprintf(mPath, sizeof(mPath), "%s", enginePath) >= s32(sizeof(mPath))) {
        mPath[0] = '\0';
        return RESULT_INVALID_ARG;
    }
    return RESULT_OK;
}

MuxSettings AsfWriter::settingsOfProfile() const {
    MuxSettings settings;
    settings.mpContainer = "asf";
    settings.mWidth = mProfile.mWidth;
    settings.mHeight = mProfile.mHeight;
    settings.mFrameNumerator = u32(mProfile.mTimePerFrame);
    settings.mFrameDenominator = 10000000;
    switch (mProfile.mVideoFormat) {
    case 0:
        // The asf muxer stores no raw RGB (its tag would be 0): the rows are
        // kept exactly by the lossless HuffYUV coder instead.
        settings.mpEncoder = "huffyuv";
        settings.mPixels = MuxPixels::Rgb24;
        break;
    case 1:
        settings.mpEncoder = "rawvideo";
        settings.mPixels = MuxPixels::Yuv420;
        settings.mCodecTag = fourCC('I', 'Y', 'U', 'V');
        break;
    default:
        settings.mpEncoder = "wmv2";
        settings.mQuantiser = mProfile.mVbrEnabled ? quantiserOfQuality(s32(mProfile.mVbrQuality)) : -1;
        settings.mKeyFrameSpacing = u32(mProfile.mMaxKeyFrameSpacing / mProfile.mTimePerFrame);
        if (!mProfile.mVbrEnabled) settings.mBitRate = mProfile.mBitRate;
        break;
    }
    return settings;
}

u32 AsfWriter::begin() {
    if (!mProfileSet || mPath[0] == '\0') return RESULT_FAIL;
    return mMuxer.open(mPath, settingsOfProfile());
}

u32 AsfWriter::writeSample(const void* bytes, u32 size, u64 time100ns) {
    if (!mMuxer.isOpen() || bytes == nullptr || size < mRowSize * mProfile.mHeight) return RESULT_FAIL;
    const u8* rows = static_cast<const u8*>(bytes);
    MuxPicture picture;
    picture.mpFirstRow = rows + u64(mRowSize) * (mProfile.mHeight - 1);
    picture.mStride = -s64(mRowSize);
    // Every sample is a frame; the time picks its frame slot.
    const s64 frame = s64((time100ns + mProfile.mTimePerFrame / 2) / mProfile.mTimePerFrame);
    return mMuxer.write(picture, frame, false);
}

u32 AsfWriter::end() {
    mPath[0] = '\0';
    return mMuxer.close();
}

} // namespace nMedia
