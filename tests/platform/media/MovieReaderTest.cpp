#include "platform/media/MovieReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "MovieWriter.h"

namespace {

struct DecodedMovie {
    std::vector<int> mFrameCodes;
    std::vector<u64> mFrameTimes;
    std::vector<u8> mPcm;
    u32 mVideoStream = 0;
    u32 mAudioStream = 0;
};

const std::vector<u8>& sampleMovieBytes() {
    static const std::vector<u8> bytes = nMovieWriter::writeMovie(nMovieWriter::MovieSpec{});
    return bytes;
}

// Opens the reader and finds the stream numbers of the video and audio outputs.
void openMovie(nMedia::MovieReader& reader, nMedia::MemoryByteStream& stream, DecodedMovie& movie) {
    ASSERT_EQ(reader.open(&stream), nMedia::RESULT_OK);
    u32 outputs = 0;
    ASSERT_EQ(reader.getOutputCount(&outputs), nMedia::RESULT_OK);
    for (u32 i = 0; i < outputs; ++i) {
        nMedia::OutputFormat format;
        ASSERT_EQ(reader.getOutputFormat(i, 0, &format), nMedia::RESULT_OK);
        u32 number = 0;
        ASSERT_EQ(reader.getStreamNumberForOutput(i, &number), nMedia::RESULT_OK);
        (format.mKind == nMedia::MediaKind::Video ? movie.mVideoStream : movie.mAudioStream) = number;
    }
}

void decodeAll(nMedia::MovieReader& reader, DecodedMovie& movie, u32 width, u32 height) {
    nMedia::MediaSample sample;
    u32 result = nMedia::RESULT_OK;
    while ((result = reader.nextSample(&sample)) == nMedia::RESULT_OK) {
        if (sample.mStream == movie.mVideoStream) {
            ASSERT_EQ(sample.mBytes.size(), width * height * 3 / 2);
            movie.mFrameCodes.push_back(nMovieWriter::readMovieFrameCode(sample.mBytes.data(), static_cast<int>(width),
                                                                         static_cast<int>(height), static_cast<int>(width)));
            movie.mFrameTimes.push_back(sample.mTime);
        } else {
            movie.mPcm.insert(movie.mPcm.end(), sample.mBytes.begin(), sample.mBytes.end());
        }
    }
    EXPECT_EQ(result, nMedia::RESULT_NO_MORE_SAMPLES);
}

// A memory stream that counts what the reader takes from it.
class CountingByteStream : public nMedia::MemoryByteStream {
public:
    explicit CountingByteStream(const std::vector<u8>& bytes)
        : nMedia::MemoryByteStream(bytes.data(), static_cast<u32>(bytes.size())) {}
    u32 read(void* buffer, u32 count, u32* pRead) override {
        u32 got = 0;
        const u32 result = nMedia::MemoryByteStream::read(buffer, count, &got);
        mBytesRead += got;
        if (pRead != nullptr) *pRead = got;
        return result;
    }
    u64 mBytesRead = 0;
};

// A stream of `size` bytes: `head`, then zeros. It keeps where each seek
// landed.
class SparseByteStream : public nMedia::ByteStream {
public:
    SparseByteStream(const std::vector<u8>& head, u64 size) : mHead(head), mSize(size) {}
    u32 read(void* buffer, u32 count, u32* pRead) override {
        const u64 taken = std::min<u64>(count, mSize - mPosition);
        auto* out = static_cast<u8*>(buffer);
        for (u64 i = 0; i < taken; ++i, ++mPosition) out[i] = mPosition < mHead.size() ? mHead[mPosition] : 0;
        mBytesRead += taken;
        *pRead = static_cast<u32>(taken);
        return taken == 0 ? nMedia::RESULT_FALSE : nMedia::RESULT_OK;
    }
    u32 seek(s64 move, u32 origin, u64* pNewPosition) override {
        const s64 low = static_cast<s32>(static_cast<u32>(move));
        const s64 base = origin == nMedia::SEEK_FROM_END ? static_cast<s64>(mSize)
                         : origin == nMedia::SEEK_FROM_CURRENT ? static_cast<s64>(mPosition) : 0;
        mPosition = static_cast<u64>(std::clamp<s64>(base + low, 0, static_cast<s64>(mSize)));
        mLandings.push_back(mPosition);
        if (pNewPosition != nullptr) *pNewPosition = mPosition;
        return nMedia::RESULT_OK;
    }
    u32 stat(nMedia::StreamStat* pStat, u32) override {
        *pStat = nMedia::StreamStat{nMedia::STAT_TYPE_STREAM, mSize};
        return nMedia::RESULT_OK;
    }
    std::vector<u64> mLandings;
    u64 mBytesRead = 0;

private:
    const std::vector<u8>& mHead;
    u64 mSize;
    u64 mPosition = 0;
};

std::vector<u8> mediaTestFile(const char* name) {
    std::ifstream file(std::string(KX_MEDIA_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<int> codesFrom(int first, int last) {
    std::vector<int> codes;
    for (int i = first; i <= last; ++i) codes.push_back(i);
    return codes;
}

TEST(MemoryByteStream, AnswersAsTheMoviePlayerExpects) {
    const u8 bytes[20] = {};
    nMedia::MemoryByteStream stream(bytes, sizeof bytes);
    u8 buffer[32];
    u32 got = 0;
    EXPECT_EQ(stream.read(buffer, 32, &got), nMedia::RESULT_OK);
    EXPECT_EQ(got, 20u);
    EXPECT_EQ(stream.read(buffer, 1, &got), nMedia::RESULT_FALSE);
    EXPECT_EQ(got, 0u);

    struct SeekCase { s64 move; u32 origin; u64 expected; };
    const SeekCase seeks[] = {{5, nMedia::SEEK_FROM_START, 5}, {3, nMedia::SEEK_FROM_CURRENT, 8}, {10, nMedia::SEEK_FROM_END, 20},
                              {-4, nMedia::SEEK_FROM_END, 16}, {-100, nMedia::SEEK_FROM_CURRENT, 0}, {0x100000005ll, nMedia::SEEK_FROM_START, 5}};
    for (const SeekCase& c : seeks) {
        u64 position = 99;
        EXPECT_EQ(stream.seek(c.move, c.origin, &position), nMedia::RESULT_OK);
        EXPECT_EQ(position, c.expected) << c.move << " from " << c.origin;
    }

    nMedia::StreamStat stat;
    EXPECT_EQ(stream.stat(nullptr, nMedia::STAT_NO_NAME), nMedia::RESULT_INVALID_POINTER);
    EXPECT_EQ(stream.stat(&stat, 0), nMedia::RESULT_INVALID_ARG);
    ASSERT_EQ(stream.stat(&stat, nMedia::STAT_NO_NAME), nMedia::RESULT_OK);
    EXPECT_EQ(stat.mType, nMedia::STAT_TYPE_STREAM);
    EXPECT_EQ(stat.mSize, 20u);
    nMedia::MemoryByteStream empty;
    EXPECT_EQ(empty.stat(&stat, nMedia::STAT_NO_NAME), nMedia::RESULT_UNEXPECTED);
    EXPECT_EQ(empty.read(buffer, 1, &got), nMedia::RESULT_FALSE);
}

TEST(MovieReader, OffersOnlyUncompressedYv12AndPcm) {
    nMedia::MemoryByteStream stream(sampleMovieBytes().data(), static_cast<u32>(sampleMovieBytes().size()));
    nMedia::MovieReader reader;
    ASSERT_EQ(reader.open(&stream), nMedia::RESULT_OK);
    u32 outputs = 0;
    ASSERT_EQ(reader.getOutputCount(&outputs), nMedia::RESULT_OK);
    ASSERT_EQ(outputs, 2u);
    for (u32 i = 0; i < outputs; ++i) {
        u32 formats = 0;
        ASSERT_EQ(reader.getOutputFormatCount(i, &formats), nMedia::RESULT_OK);
        EXPECT_EQ(formats, 1u);
        nMedia::OutputFormat format;
        ASSERT_EQ(reader.getOutputFormat(i, 0, &format), nMedia::RESULT_OK);
        EXPECT_FALSE(format.mTemporalCompression);
        EXPECT_EQ(reader.setOutputProps(i, format), nMedia::RESULT_OK);
        if (format.mKind == nMedia::MediaKind::Video) {
            EXPECT_EQ(format.mSubtype, nMedia::SUBTYPE_YV12);
            EXPECT_EQ(format.mWidth, 160u);
            EXPECT_EQ(format.mHeight, 120u);
            EXPECT_NEAR(1e7 / static_cast<double>(format.mTimePerFrame), 30.0, 0.001);
            EXPECT_EQ(reader.setOutputSetting(i, "VideoSampleDurations", 1), nMedia::RESULT_OK);
        } else {
            EXPECT_EQ(format.mSubtype, nMedia::SUBTYPE_PCM);
            EXPECT_EQ(format.mChannels, 2u);
            EXPECT_EQ(format.mRate, 48000u);
            EXPECT_EQ(format.mBitsPerSample, 16u);
            EXPECT_EQ(reader.setOutputSetting(i, "EnableDiscreteOutput", 1), nMedia::RESULT_OK);
            EXPECT_EQ(reader.setOutputSetting(i, "SpeakerConfig", 6), nMedia::RESULT_OK);
        }
        format.mWidth += 2;
        EXPECT_NE(reader.setOutputProps(i, format), nMedia::RESULT_OK);
        EXPECT_EQ(reader.setOutputSetting(i, "Unknown", 0), nMedia::RESULT_INVALID_ARG);
    }
    u64 duration = 0;
    ASSERT_EQ(reader.getAttribute("Duration", &duration), nMedia::RESULT_OK);
    EXPECT_NEAR(static_cast<double>(duration) * 1e-7, 2.0, 1.0 / 30);
    EXPECT_NE(reader.getAttribute("Title", &duration), nMedia::RESULT_OK);
}

TEST(MovieReader, DeliversEveryFrameInOrderAndThePcmAsWritten) {
    nMedia::MemoryByteStream stream(sampleMovieBytes().data(), static_cast<u32>(sampleMovieBytes().size()));
    nMedia::MovieReader reader;
    DecodedMovie movie;
    openMovie(reader, stream, movie);
    ASSERT_NE(movie.mAudioStream, 0u);
    EXPECT_EQ(reader.setReadStreamSamples(movie.mVideoStream, false), nMedia::RESULT_OK);
    EXPECT_NE(reader.setReadStreamSamples(movie.mVideoStream, true), nMedia::RESULT_OK);
    decodeAll(reader, movie, 160, 120);
    EXPECT_EQ(movie.mFrameCodes, codesFrom(0, 59));
    ASSERT_EQ(movie.mFrameTimes.size(), 60u);
    EXPECT_TRUE(std::is_sorted(movie.mFrameTimes.begin(), movie.mFrameTimes.end()));
    EXPECT_NEAR(static_cast<double>(movie.mFrameTimes[30]) * 1e-7, 1.0, 0.002);
    EXPECT_EQ(movie.mPcm, nMovieWriter::movieRampPcm(96000, 2));
}

// A flat-colour movie with a tone: each frame decodes to the colour the
// writer chose for it (within the codec's error on flat pictures), at the
// picture's centre and corner alike, and the PCM is the tone as written.
TEST(MovieReader, FlatColourFramesDecodeToTheirColoursAndTheToneComesBackWhole) {
    nMovieWriter::MovieSpec spec;
    spec.mFrameCount = 60;
    spec.mFlatColours = {{82, 90, 240}, {145, 54, 34}, {41, 240, 110}, {210, 16, 146}};
    spec.mColourFrames = 15;
    spec.mToneHz = 660;
    const std::vector<u8> bytes = nMovieWriter::writeMovie(spec);
    ASSERT_FALSE(bytes.empty());
    nMedia::MemoryByteStream stream(bytes.data(), static_cast<u32>(bytes.size()));
    nMedia::MovieReader reader;
    DecodedMovie movie;
    openMovie(reader, stream, movie);
    constexpr int kTolerance = 8;
    const u32 width = 160;
    const u32 height = 120;
    nMedia::MediaSample sample;
    int frame = 0;
    while (reader.nextSample(&sample) == nMedia::RESULT_OK) {
        if (sample.mStream != movie.mVideoStream) {
            movie.mPcm.insert(movie.mPcm.end(), sample.mBytes.begin(), sample.mBytes.end());
            continue;
        }
        ASSERT_EQ(sample.mBytes.size(), width * height * 3 / 2);
        const auto colour = nMovieWriter::movieFlatColour(spec, frame);
        const u8* y = sample.mBytes.data();
        // YV12: the V plane comes before the U plane.
        const u8* v = y + width * height;
        const u8* u = v + width * height / 4;
        for (const u32 at : {height / 2 * width + width / 2, 0u}) {
            const u32 chroma = (at / width / 2) * (width / 2) + at % width / 2;
            EXPECT_NEAR(y[at], colour[0], kTolerance) << "frame " << frame;
            EXPECT_NEAR(u[chroma], colour[1], kTolerance) << "frame " << frame;
            EXPECT_NEAR(v[chroma], colour[2], kTolerance) << "frame " << frame;
        }
        ++frame;
    }
    EXPECT_EQ(frame, 60);
    ASSERT_EQ(movie.mPcm.size(), 96000u * 2 * 2);
    for (const s64 n : {s64(0), s64(1234), s64(95999)}) {
        const auto at = static_cast<size_t>(n * 4);
        const auto left = static_cast<s16>(movie.mPcm[at] | movie.mPcm[at + 1] << 8);
        const auto right = static_cast<s16>(movie.mPcm[at + 2] | movie.mPcm[at + 3] << 8);
        EXPECT_EQ(left, nMovieWriter::movieToneSample(n, 660)) << n;
        EXPECT_EQ(right, left) << "both channels carry the tone";
    }
}

TEST(MovieReader, RangeStartsAtTheFirstFrameAtOrAfterItsTime) {
    nMedia::MemoryByteStream stream(sampleMovieBytes().data(), static_cast<u32>(sampleMovieBytes().size()));
    nMedia::MovieReader reader;
    DecodedMovie movie;
    openMovie(reader, stream, movie);
    struct RangeCase { u64 start; int firstCode; };
    // 1.0 s lies on frame 30; 0.51 s between frames 15 and 16 (not a key frame).
    const RangeCase cases[] = {{10000000, 30}, {5100000, 16}, {0, 0}};
    for (const RangeCase& c : cases) {
        ASSERT_EQ(reader.setRange(c.start, 0), nMedia::RESULT_OK);
        DecodedMovie part = movie;
        decodeAll(reader, part, 160, 120);
        EXPECT_EQ(part.mFrameCodes, codesFrom(c.firstCode, 59)) << c.start;
    }
    EXPECT_EQ(reader.setRange(30000000, 0), nMedia::RESULT_INVALID_REQUEST);
}

TEST(MovieReader, RefusesWhatIsNotAPlayableMovie) {
    const std::vector<u8>& bytes = sampleMovieBytes();
    const std::vector<u8> garbage(4096, 0x5A);
    const std::vector<u8> head(bytes.begin(), bytes.begin() + 64);
    const std::vector<u8>* inputs[] = {&garbage, &head};
    for (const std::vector<u8>* input : inputs) {
        nMedia::MemoryByteStream stream(input->data(), static_cast<u32>(input->size()));
        nMedia::MovieReader reader;
        EXPECT_NE(reader.open(&stream), nMedia::RESULT_OK) << input->size();
        nMedia::MediaSample sample;
        EXPECT_EQ(reader.nextSample(&sample), nMedia::RESULT_UNEXPECTED);
    }
    nMedia::MovieReader reader;
    EXPECT_EQ(reader.open(nullptr), nMedia::RESULT_POINTER);
}

TEST(MovieReader, RefusesVideoTheRingCannotHold) {
    // Wider than 4096, and of odd height (chroma planes would not be a quarter).
    struct SizeCase { int width; int height; };
    const SizeCase cases[] = {{4112, 16}, {160, 121}};
    int opened = 0;
    for (const SizeCase& c : cases) {
        nMovieWriter::MovieSpec spec;
        spec.mWidth = c.width;
        spec.mHeight = c.height;
        spec.mFrameCount = 2;
        spec.mAudio = nMovieWriter::AudioCodec::None;
        const std::vector<u8> bytes = nMovieWriter::writeMovie(spec);
        if (bytes.empty()) continue;  // the encoder itself refused the size
        nMedia::MemoryByteStream stream(bytes.data(), static_cast<u32>(bytes.size()));
        nMedia::MovieReader reader;
        EXPECT_EQ(reader.open(&stream), nMedia::RESULT_FAIL) << c.width << "x" << c.height;
        ++opened;
    }
    EXPECT_GE(opened, 1) << "no case could be encoded";
}

TEST(MovieReader, VideoWithoutSoundHasOneOutput) {
    nMovieWriter::MovieSpec spec;
    spec.mAudio = nMovieWriter::AudioCodec::None;
    spec.mFrameCount = 10;
    const std::vector<u8> bytes = nMovieWriter::writeMovie(spec);
    nMedia::MemoryByteStream stream(bytes.data(), static_cast<u32>(bytes.size()));
    nMedia::MovieReader reader;
    DecodedMovie movie;
    openMovie(reader, stream, movie);
    EXPECT_EQ(movie.mAudioStream, 0u);
    decodeAll(reader, movie, 160, 120);
    EXPECT_EQ(movie.mFrameCodes, codesFrom(0, 9));
}

TEST(MovieReader, CraftedHeaderFailsAtOnce) {
    // Its header's objects ask for seeks past 2 GiB; taken as negative moves
    // by the stream they sent the parser back to the start over and over.
    const std::vector<u8> bytes = mediaTestFile("crafted_header_loop.wmv");
    ASSERT_EQ(bytes.size(), 7817u);
    CountingByteStream stream(bytes);
    nMedia::MovieReader reader;
    EXPECT_EQ(reader.open(&stream), nMedia::RESULT_FAIL);
    EXPECT_LE(stream.mBytesRead, 4 * bytes.size());
}

TEST(MovieReader, SeeksPastTwoGibibytesLandThere) {
    const std::vector<u8> bytes = mediaTestFile("crafted_header_loop.wmv");
    SparseByteStream stream(bytes, 3ull << 30);
    nMedia::MovieReader reader;
    EXPECT_EQ(reader.open(&stream), nMedia::RESULT_FAIL);
    // The header's object sizes reach past 2 GiB of a 3 GiB stream: the seek
    // gets there, finds zeros and the open fails.
    EXPECT_TRUE(std::any_of(stream.mLandings.begin(), stream.mLandings.end(), [](u64 at) { return at > (2ull << 30); }));
    EXPECT_LE(stream.mBytesRead, 1u << 20);
}

TEST(MovieReader, CallsBeyondTheirLimitsFail) {
    const std::vector<u8>& bytes = sampleMovieBytes();
    struct LimitCase { const char* name; nMedia::MovieReaderLimits limits; nMedia::MovieReaderStop stop; };
    const LimitCase cases[] = {
        {"bytes", {0, 4096, 3000}, nMedia::MovieReaderStop::ReadBudget},
        {"time", {4, 16u << 20, 0}, nMedia::MovieReaderStop::Deadline},
    };
    for (const LimitCase& c : cases) {
        CountingByteStream stream(bytes);
        nMedia::MovieReader reader;
        reader.setLimits(c.limits);
        EXPECT_EQ(reader.open(&stream), nMedia::RESULT_FAIL) << c.name;
        EXPECT_EQ(reader.getLastStop(), c.stop) << c.name;
        EXPECT_LE(stream.mBytesRead, c.limits.mReadExtra + 32 * 1024) << c.name;
    }
}

TEST(MovieReader, EachCallHasItsOwnReadBudget) {
    // Enough for the whole movie once per call: a looping movie rewinds and
    // reads it again, over and over.
    nMedia::MemoryByteStream stream(sampleMovieBytes().data(), static_cast<u32>(sampleMovieBytes().size()));
    nMedia::MovieReader reader;
    reader.setLimits({1, 64 * 1024, 3000});
    DecodedMovie movie;
    openMovie(reader, stream, movie);
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_EQ(reader.setRange(0, 0), nMedia::RESULT_OK) << pass;
        DecodedMovie part = movie;
        decodeAll(reader, part, 160, 120);
        EXPECT_EQ(part.mFrameCodes, codesFrom(0, 59)) << pass;
    }
    EXPECT_EQ(reader.getLastStop(), nMedia::MovieReaderStop::None);
}

TEST(MovieReader, ACallCutShortLeavesTheReaderFailed) {
    nMedia::MemoryByteStream stream(sampleMovieBytes().data(), static_cast<u32>(sampleMovieBytes().size()));
    nMedia::MovieReader reader;
    DecodedMovie movie;
    openMovie(reader, stream, movie);
    nMedia::MediaSample sample;
    ASSERT_EQ(reader.nextSample(&sample), nMedia::RESULT_OK);
    reader.setLimits({4, 16u << 20, 0});
    EXPECT_EQ(reader.nextSample(&sample), nMedia::RESULT_FAIL);
    EXPECT_EQ(reader.getLastStop(), nMedia::MovieReaderStop::Deadline);
    reader.setLimits(nMedia::MovieReaderLimits{});
    EXPECT_EQ(reader.setRange(0, 0), nMedia::RESULT_FAIL);
    EXPECT_EQ(reader.nextSample(&sample), nMedia::RESULT_FAIL);
    stream.seek(0, nMedia::SEEK_FROM_START, nullptr);
    EXPECT_EQ(reader.open(&stream), nMedia::RESULT_OK);
    EXPECT_EQ(reader.getLastStop(), nMedia::MovieReaderStop::None);
}

} // namespace
