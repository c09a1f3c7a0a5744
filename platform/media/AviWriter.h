#pragma once
// AVI files through libavformat's avi muxer, driven as the capture drives a
// Video for Windows file: a file, one video stream with its information, the
// compression options of the chosen compressor, the input bitmap format, then
// frames of bottom-up BGR24 rows. The compressor "DIB " stores the rows as
// they are; the configured "FMP4" compressor encodes them with libavcodec's
// mpeg4 encoder.
#include "platform/media/VideoMuxer.h"

namespace nMedia {

inline constexpr u32 STREAM_TYPE_VIDEO = fourCC('v', 'i', 'd', 's');
inline constexpr u32 HANDLER_FULL_FRAMES = fourCC('D', 'I', 'B', ' ');
inline constexpr u32 HANDLER_MPEG4 = fourCC('F', 'M', 'P', '4');
// Compression option flags.
inline constexpr u32 COMPRESS_DATA_RATE = 2;
inline constexpr u32 COMPRESS_KEY_FRAMES = 4;

// BITMAPINFOHEADER (40 bytes).
struct BitmapHeader {
    u32 mSize = 40;
    s32 mWidth = 0;
    s32 mHeight = 0;  // positive: rows bottom-up
    u16 mPlanes = 1;
    u16 mBitCount = 24;
    u32 mCompression = 0;
    u32 mSizeImage = 0;
    s32 mXPelsPerMeter = 0;
    s32 mYPelsPerMeter = 0;
    u32 mClrUsed = 0;
    u32 mClrImportant = 0;
};

struct AviStreamInfo {
    u32 mType = STREAM_TYPE_VIDEO;
    u32 mHandler = 0;
    u32 mScale = 1000;
    u32 mRate = 30000;
    u32 mLength = 0;
    s32 mQuality = -1;
    u32 mFrameWidth = 0;
    u32 mFrameHeight = 0;
    char mName[64] = "Video #1";
};

// What the compressor choice answers (COMPVARS).
struct CompressorChoice {
    u32 mSize = 96;
    u32 mHandler = HANDLER_FULL_FRAMES;
    s32 mQuality = -1;     // 0-10000, -1 the compressor's default
    s32 mKeyFrameRate = 0;  // a key frame every n frames, 0 every frame
    s32 mDataRate = 0;      // bytes a second, 0 none asked for
};

struct CompressOptions {
    u32 mType = STREAM_TYPE_VIDEO;
    u32 mHandler = HANDLER_FULL_FRAMES;
    u32 mKeyFrameEvery = 0;
    s32 mQuality = -1;
    u32 mBytesPerSecond = 0;
    u32 mFlags = 0;
};

// There is no compressor dialog: the choice answers full frames as if the
// user pressed OK, or the configured choice, or "cancelled".
enum class CompressorAnswer : u32 { FullFrames, Configured, Cancelled };
void setCompressorAnswer(CompressorAnswer answer, const CompressorChoice& configured = CompressorChoice{});
// False when the choice was cancelled; `choice` holds the answer otherwise.
bool chooseCompressor(const BitmapHeader& input, CompressorChoice* choice);
void freeCompressor(CompressorChoice* choice);

class AviWriter {
public:
    // Remembers the name; the file is created once the format is known.
    u32 open(const char* enginePath);
    u32 createStream(const AviStreamInfo& info);
    u32 makeCompressed(const CompressOptions& options);
    // Creates the file and writes its header.
    u32 setFormat(const BitmapHeader& format);
    // One frame of bottom-up BGR24 rows padded to 4 bytes, at frame `position`.
    u32 write(u32 position, const void* bytes, u32 size, bool key);
    // Finishes the file (index and header sizes); RESULT_FAIL when any step
    // of the file failed.
    u32 close();

private:
    char mPath[260] = {};
    AviStreamInfo mInfo;
    CompressOptions mOptions;
    BitmapHeader mFormat;
    VideoMuxer mMuxer;
    u32 mRowSize = 0;
};

} // namespace nMedia
