#pragma once
// A synchronous movie reader over a byte stream (libavformat, libavcodec,
// libswscale, libswresample behind it). Each video or audio stream of the
// container is one output, offering exactly one uncompressed format: planar
// YV12 (Y, then V, then U) for video, interleaved 16-bit PCM at 48,000 Hz with
// the source's channel count for audio. Samples come one at a time in decode
// order, stamped in 100-ns units.
#include <memory>
#include <vector>

#include "platform/media/ByteStream.h"

namespace nMedia {

enum class MediaKind : u32 { None, Video, Audio };
// Movies are ASF files; the capture's AVI files are read back too.
enum class MovieContainer : u32 { Asf, Avi };

// FOURCC of the one video subtype offered and the wave tag of the audio one.
inline constexpr u32 SUBTYPE_YV12 = 0x32315659;
inline constexpr u32 SUBTYPE_PCM = 1;
inline constexpr u32 PCM_RATE = 48000;
inline constexpr u32 PCM_BITS = 16;
// Larger video is refused at open, as is video of odd width or height (the
// chroma planes are exactly a quarter of the luma plane).
inline constexpr u32 VIDEO_SIZE_MAX = 4096;

inline constexpr u32 SAMPLE_CLEAN_POINT = 1;
inline constexpr u32 SAMPLE_DISCONTINUITY = 2;
inline constexpr u32 SAMPLE_DATA_LOSS = 4;

struct OutputFormat {
    MediaKind mKind = MediaKind::None;
    bool mTemporalCompression = false;
    u32 mSubtype = 0;
    // Video.
    u32 mWidth = 0;
    u32 mHeight = 0;
    u64 mTimePerFrame = 0;  // 100-ns units
    // Audio.
    u32 mChannels = 0;
    u32 mRate = 0;
    u32 mBitsPerSample = 0;
};

// What one call of the reader (open, setRange, nextSample) may spend before it
// gives up with RESULT_FAIL: a crafted container can keep libav's parser
// seeking, re-reading and allocating for minutes, and a bad cut scene must fail
// at once. The bytes taken from the stream count re-reads after seeks.
struct MovieReaderLimits {
    u32 mReadFactor = 4;           // times the stream's size
    u64 mReadExtra = 16ull << 20;  // plus this many bytes
    u32 mCallMilliseconds = 3000;  // of a monotonic clock
};

// Why the last call was cut short.
enum class MovieReaderStop : u32 { None, ReadBudget, Deadline };

struct MediaSample {
    std::vector<u8> mBytes;
    u64 mTime = 0;      // 100-ns units
    u64 mDuration = 0;  // 100-ns units
    u32 mFlags = 0;
    u32 mStream = 0;    // the output's stream number
};

class MovieReader {
public:
    MovieReader();
    ~MovieReader();
    MovieReader(const MovieReader&) = delete;
    MovieReader& operator=(const MovieReader&) = delete;

    // Reads the container's header from `stream`, which must outlive the
    // reader's use of it. RESULT_FAIL for anything that is not a playable movie
    // in that container; no other demuxer is tried on the bytes.
    u32 open(ByteStream* stream, MovieContainer container = MovieContainer::Asf);
    // Hold from the next call on. A call cut short leaves the reader failed:
    // every later setRange or nextSample answers RESULT_FAIL.
    void setLimits(const MovieReaderLimits& limits);
    MovieReaderStop getLastStop() const { return mLastStop; }
    void close();

    u32 getOutputCount(u32* pCount) const;
    u32 getOutputFormatCount(u32 output, u32* pCount) const;
    u32 getOutputFormat(u32 output, u32 index, OutputFormat* pFormat) const;
    // Accepts only the format the output offers.
    u32 setOutputProps(u32 output, const OutputFormat& format);
    u32 getStreamNumberForOutput(u32 output, u32* pStream) const;
    // "VideoSampleDurations", "EnableDiscreteOutput" and "SpeakerConfig";
    // other names answer RESULT_INVALID_ARG.
    u32 setOutputSetting(u32 output, const char* name, u32 value);
    // Only decompressed delivery (compressed false) is supported.
    u32 setReadStreamSamples(u32 stream, bool compressed);
    // Delivers from the first frame at or after `start` (100-ns units);
    // RESULT_INVALID_REQUEST past the end. A duration of 0 reads to the end.
    u32 setRange(u64 start, u64 duration);
    // RESULT_NO_MORE_SAMPLES at the end.
    u32 nextSample(MediaSample* pSample);
    // The "Duration" attribute in 100-ns units; RESULT_FAIL for other names
    // or an unknown duration.
    u32 getAttribute(const char* name, u64* pValue) const;

    struct State;

private:
    std::unique_ptr<State> mpState;
    MovieReaderLimits mLimits;
    MovieReaderStop mLastStop = MovieReaderStop::None;
};

} // namespace nMedia
