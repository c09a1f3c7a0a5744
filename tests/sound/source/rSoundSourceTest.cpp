#include "sound/source/rSoundSourceMSADPCM.h"
#include "sound/source/rSoundSourceOggVorbis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/support/FileTestSupport.h"
#include "sound/support/SoundResourceTest.h"
#include "sound/support/VorbisReference.h"
#include "sound_fixture/SoundSourceFixture.h"

namespace {

using Ogg = rSoundSourceOggVorbis;
using Adpcm = rSoundSourceMSADPCM;

std::vector<int16_t> tone16(uint32_t frames, uint32_t channels) {
    const std::vector<float> tone = kxfixture::sineWave(frames, channels, 48000, 300.0f, 0.6f);
    std::vector<int16_t> pcm(tone.size());
    for (size_t i = 0; i < tone.size(); ++i) pcm[i] = static_cast<int16_t>(tone[i] * 32767.0f);
    return pcm;
}

std::vector<u8> oggFile(uint32_t frames, const std::vector<std::string>& comments, uint32_t channels = 1) {
    kxfixture::SngwFile file;
    file.channels = channels;
    file.pcm = kxfixture::sineWave(frames, channels, 48000);
    file.comments = comments;
    return kxfixture::writeSngw(file);
}

using kxtest::vorbisReferenceDecode;

// Decodes `frames` frames through one decoder in buffers of `bufferBytes`.
std::vector<s16> decodeFrames(Ogg& source, Ogg::Decoder& decoder, u32& position, u32 frames, u32 bufferBytes) {
    std::vector<s16> out;
    std::vector<u8> buffer(bufferBytes);
    const u32 frameBytes = source.mChannels * 4;
    while (out.size() < static_cast<size_t>(frames) * source.mChannels) {
        const u32 left = frames - static_cast<u32>(out.size() / source.mChannels);
        Ogg::DecodeRequest request;
        request.mpBuffer = buffer.data();
        request.mPosition = position;
        request.mBufferSize = std::min(bufferBytes, left * frameBytes);
        request.mpDecoder = &decoder;
        const bool decoded = source.decode(request);
        position = request.mPosition;
        const s16* pcm = reinterpret_cast<const s16*>(buffer.data());
        out.insert(out.end(), pcm, pcm + request.mSamplesWritten * source.mChannels);
        if (!decoded && request.mSamplesWritten == 0) break;
    }
    return out;
}

} // namespace

TEST(rSoundSourceMSADPCMTest, GeneratedFileLoadsWithTheEncodersData) {
    for (u32 channels : {1u, 2u}) {
        std::vector<int16_t> decoded;
        kxfixture::XsewFile file;
        file.channels = channels;
        file.sampleRate = 44100;
        file.data = kxfixture::encodeMsAdpcm(tone16(1000, channels), channels, &decoded);
        file.loopStart = 128;
        file.loopEnd = 767;
        // The encoder's own decode stays near the input (a sanity check of the reference).
        const std::vector<int16_t> input = tone16(1000, channels);
        for (size_t i = 0; i < input.size(); i += 37) EXPECT_NEAR(decoded[i], input[i], 2500) << i;

        OwnedResource<Adpcm> source(kxfixture::writeXsew(file));
        ASSERT_TRUE(source.load()) << channels;
        EXPECT_STREQ(source->getExtension(), "xsew");
        EXPECT_EQ(source->mChannels, channels);
        EXPECT_EQ(source->mSampleRate, 44100u);
        EXPECT_EQ(source->mBitPerSample, 16u);
        EXPECT_EQ(source->mFormat, rSoundSource::FORMAT_MSADPCM);
        EXPECT_EQ(source->getDataOffset(), 78u);
        EXPECT_EQ(source->getDataSize(), file.data.size());
        EXPECT_EQ(source->getLoopStart(), 128u);
        EXPECT_EQ(source->getLoopEnd(), 768u);
        EXPECT_TRUE(source->isLooping());
        EXPECT_EQ(source->getFormat().mBlockAlign, 70u * channels);
        EXPECT_EQ(source->getFormat().mCoefficients[5][1], -208);
        EXPECT_EQ(source->getTimestamp().mYear, 2024u);
        EXPECT_EQ(source->getTimestamp().mSecond, 9u);
        EXPECT_EQ(source->bytesForSamples(10), 20u * channels);
        const u8* data = nullptr;
        u32 samples = 1;
        source->getData(&data, &samples);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(samples, 0u);
        EXPECT_EQ(std::vector<u8>(data, data + file.data.size()), file.data);
        EXPECT_FALSE(source->isOpen());
    }
}

TEST(rSoundSourceMSADPCMTest, LoopEndZeroPlaysOnce) {
    kxfixture::XsewFile file;
    file.data = kxfixture::encodeMsAdpcm(tone16(256, 1), 1);
    file.loopStart = 128;
    file.loopEnd = 0;
    OwnedResource<Adpcm> source(kxfixture::writeXsew(file));
    ASSERT_TRUE(source.load());
    EXPECT_EQ(source->getLoopStart(), 0u);
    EXPECT_EQ(source->getLoopEnd(), 0u);
    EXPECT_FALSE(source->isLooping());
}

TEST(rSoundSourceMSADPCMTest, LayoutsThatDoNotFitFail) {
    const std::vector<u8> blocks = kxfixture::encodeMsAdpcm(tone16(512, 1), 1);
    struct Case {
        const char* name;
        void (*change)(kxfixture::XsewFile&);
    };
    const Case cases[] = {
        {"version 2", [](kxfixture::XsewFile& f) { f.version = 2; }},
        {"data past the file", [](kxfixture::XsewFile& f) { f.dataSizeOverride = f.data.size() + 200; }},
        {"part of a block", [](kxfixture::XsewFile& f) { f.dataSizeOverride = f.data.size() - 1; }},
        {"three channels", [](kxfixture::XsewFile& f) { f.channels = 3; }},
        {"rate 999", [](kxfixture::XsewFile& f) { f.sampleRate = 999; }},
        {"rate 192001", [](kxfixture::XsewFile& f) { f.sampleRate = 192001; }},
    };
    for (const Case& c : cases) {
        kxfixture::XsewFile file;
        file.data = blocks;
        c.change(file);
        OwnedResource<Adpcm> source(kxfixture::writeXsew(file));
        EXPECT_FALSE(source.load()) << c.name;
    }
    // A format chunk larger than the file.
    kxfixture::XsewFile wide;
    wide.data = blocks;
    std::vector<u8> bytes = kxfixture::writeXsew(wide);
    const u32 formatSize = 0x7FFFFFF0u;
    std::memcpy(bytes.data() + 16, &formatSize, 4);
    OwnedResource<Adpcm> overlong(bytes);
    EXPECT_FALSE(overlong.load());
    kxfixture::XsewFile edge;
    edge.data = blocks;
    edge.sampleRate = 192000;
    OwnedResource<Adpcm> fits(kxfixture::writeXsew(edge));
    EXPECT_TRUE(fits.load());
    // A truncated file loses its version chunk.
    std::vector<u8> truncated = kxfixture::writeXsew(edge);
    truncated.resize(truncated.size() - 4);
    OwnedResource<Adpcm> cut(truncated);
    EXPECT_FALSE(cut.load());
}

TEST(rSoundSourceMSADPCMTest, FileBackedSourceOpensNestsAndLoadsToMemory) {
    ScratchDir dir;
    kxfixture::XsewFile file;
    file.data = kxfixture::encodeMsAdpcm(tone16(640, 1), 1);
    const std::vector<u8> bytes = kxfixture::writeXsew(file);
    writeHostFile(dir.host("a.xsew"), std::string(bytes.begin(), bytes.end()));
    KxFile* handle = kxNew<KxFile>();
    ASSERT_TRUE(handle->open(enginePathOf(dir.host("a.xsew")).c_str(), KxFile::MODE_READ));
    KxFileStream stream(handle);
    OwnedResource<Adpcm> source;
    ASSERT_TRUE(source->load(stream));
    handle->close();
    kxDelete(handle);
    EXPECT_FALSE(source->isInMemory());
    EXPECT_EQ(source->getFileSize(), bytes.size());

    u8 chunk[4] = {};
    EXPECT_EQ(source->read(chunk, 4), 0u); // not open
    EXPECT_FALSE(source->close());
    ASSERT_TRUE(source->open());
    ASSERT_TRUE(source->open());
    u32 at = 78;
    EXPECT_EQ(source->read(chunk, 4, &at), 4u);
    EXPECT_EQ(at, 82u);
    EXPECT_EQ(0, std::memcmp(chunk, file.data.data(), 4));
    at = static_cast<u32>(bytes.size()) - 2;
    EXPECT_EQ(source->read(chunk, 4, &at), 2u);
    EXPECT_FALSE(source->load(stream)); // a file stream while open
    EXPECT_TRUE(source->close());
    EXPECT_TRUE(source->close());
    EXPECT_FALSE(source->close());

    ASSERT_TRUE(source->loadToMemory());
    EXPECT_TRUE(source->isInMemory());
    const u8* data = nullptr;
    u32 samples = 0;
    source->getData(&data, &samples);
    EXPECT_EQ(std::vector<u8>(data, data + file.data.size()), file.data);
}

TEST(rSoundSourceOggVorbisTest, DecodesAcrossTheLoopAsTheLibraryDoes) {
    const std::vector<u8> bytes = oggFile(100000, kxfixture::sngwComments(44100, 88200));
    OwnedResource<Ogg> source(bytes);
    ASSERT_TRUE(source.load());
    EXPECT_STREQ(source->getExtension(), "sngw");
    EXPECT_EQ(source->mChannels, 1u);
    EXPECT_EQ(source->mSampleRate, 48000u);
    EXPECT_EQ(source->mSamples, 100000u);
    EXPECT_EQ(source->mFormat, rSoundSource::FORMAT_OGG_VORBIS);
    EXPECT_EQ(source->getLoopStart(), 44100u);
    EXPECT_EQ(source->getLoopEnd(), 88200u);
    EXPECT_EQ(source->getVersion(), 2u);
    // The decoder saw the whole file, up to its last byte.
    s64 rawTotal = 0;
    vorbisReferenceDecode(bytes, 0, 1, &rawTotal);
    EXPECT_EQ(source->getDataSize(), rawTotal);
    EXPECT_NEAR(source->mDuration, 100000.0f / 48000.0f, 1e-4);

    Ogg::Decoder decoder;
    ASSERT_TRUE(source->openDecoder(decoder));
    ASSERT_TRUE(source->seekDecoder(decoder, 80000));
    u32 position = 80000;
    // 8,200 frames up to the loop end, then 5,000 from the loop start.
    const std::vector<s16> decoded = decodeFrames(*source.p, decoder, position, 13200, 4096);
    source->closeDecoder(decoder);
    EXPECT_FALSE(source->isOpen());
    std::vector<s16> expected = vorbisReferenceDecode(bytes, 80000, 8200);
    const std::vector<s16> wrapped = vorbisReferenceDecode(bytes, 44100, 5000);
    expected.insert(expected.end(), wrapped.begin(), wrapped.end());
    ASSERT_EQ(decoded.size(), 13200u);
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(position, 44100u + 5000u);
}

TEST(rSoundSourceOggVorbisTest, VoicesDecodeOneSourceAtTheirOwnPositions) {
    const std::vector<u8> bytes = oggFile(20000, kxfixture::sngwComments(0, 0), 2);
    OwnedResource<Ogg> source(bytes);
    ASSERT_TRUE(source.load());
    EXPECT_EQ(source->getLoopStart(), Ogg::NO_LOOP);
    EXPECT_EQ(source->getLoopEnd(), Ogg::NO_LOOP);
    Ogg::Decoder first, second;
    ASSERT_TRUE(source->openDecoder(first));
    u32 firstAt = 0, secondAt = 0;
    const std::vector<s16> head = decodeFrames(*source.p, first, firstAt, 3000, 128 * 1024);
    ASSERT_TRUE(source->openDecoder(second));
    const std::vector<s16> again = decodeFrames(*source.p, second, secondAt, 3000, 8192);
    EXPECT_EQ(head, again);
    // Without a loop a stream ends at its sample count.
    const std::vector<s16> rest = decodeFrames(*source.p, first, firstAt, 30000, 128 * 1024);
    EXPECT_EQ(rest.size(), (20000u - 3000u) * 2);
    EXPECT_EQ(firstAt, 20000u);
    Ogg::DecodeRequest done;
    std::vector<u8> buffer(64);
    done.mpBuffer = buffer.data();
    done.mPosition = firstAt;
    done.mBufferSize = 64;
    done.mpDecoder = &first;
    EXPECT_FALSE(source->decode(done));
    EXPECT_EQ(done.mSamplesWritten, 0u);
    EXPECT_EQ(vorbisReferenceDecode(bytes, 0, 3000), head);
    source->closeDecoder(first);
    source->closeDecoder(second);
    EXPECT_FALSE(source->isOpen());
}

TEST(rSoundSourceOggVorbisTest, CommentsDecideTheLoadAndTheLoop) {
    struct Case {
        const char* name;
        std::vector<std::string> comments;
        bool loads;
        u32 loopStart;
    };
    const Case cases[] = {
        {"Ver=3 first", {"Ver=3", "LoopStart=100", "LoopEnd=200"}, false, 0},
        {"no version", {"LoopStart=100", "LoopEnd=200"}, false, 0},
        {"start not below end", {"Ver=2", "LoopStart=300", "LoopEnd=300"}, true, Ogg::NO_LOOP},
        {"end past the samples", {"Ver=2", "LoopStart=0", "LoopEnd=5001"}, true, Ogg::NO_LOOP},
        {"end at the samples", {"Ver=2", "LoopStart=10", "LoopEnd=5000"}, true, 10},
        {"markers beyond the samples", {"Ver=2", "MarkerNum=FFFF"}, false, 0},
        {"periods beyond the samples", {"Ver=2", "PeriodNum=5001"}, false, 0},
        {"periods", {"Ver=2", "PeriodNum=2", "P=5,6", "Time=20240102030405"}, true, Ogg::NO_LOOP},
    };
    for (const Case& c : cases) {
        OwnedResource<Ogg> source(oggFile(5000, c.comments));
        ASSERT_EQ(source.load(), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(source->getLoopStart(), c.loopStart) << c.name;
        }
    }
    OwnedResource<Ogg> periods(oggFile(5000, cases[7].comments));
    ASSERT_TRUE(periods.load());
    ASSERT_EQ(periods->getPeriodNum(), 2u);
    EXPECT_EQ(periods->getPeriods()[0].mFirst, 5u);
    EXPECT_EQ(periods->getPeriods()[0].mSecond, 6u);
    EXPECT_EQ(periods->getTimestamp().mYear, 2024u);
    EXPECT_EQ(periods->getTimestamp().mSecond, 5u);

    // Data that does not begin with "OggS" is refused.
    std::vector<u8> scrambled = oggFile(5000, kxfixture::sngwComments(0, 0));
    scrambled[0] ^= 0x5A;
    OwnedResource<Ogg> refused(scrambled);
    EXPECT_FALSE(refused.load());
}

TEST(rSoundSourceOggVorbisTest, MarkerLookups) {
    // Ids 0, 5 and 127 at positions 100, 2000 and 3000.
    OwnedResource<Ogg> source(oggFile(5000, kxfixture::sngwComments(0, 0, {{0, 100}, {5, 2000}, {127, 3000}})));
    ASSERT_TRUE(source.load());
    EXPECT_EQ(source->getMarkerNum(), 3u);
    EXPECT_EQ(source->getMarkerIndexSize(), 6u);
    EXPECT_EQ(source->findMarkerIndex(0), 0u);
    EXPECT_EQ(source->findMarkerIndex(5), 1u);
    for (u32 id : {1u, 2u, 3u, 4u, 6u, 127u}) EXPECT_EQ(source->findMarkerIndex(id), 0xFFFFu) << id;
    EXPECT_EQ(source->getMarkerPositionById(127), 3000);
    EXPECT_EQ(source->getMarkerPositionById(5), 2000);
    EXPECT_EQ(source->getMarkerPositionById(3), -1);
    EXPECT_EQ(source->getMarkerPosition(2), 3000u);
    EXPECT_EQ(source->getMarkerPosition(3), 0u);
    const std::pair<u32, u16> at[] = {{0, 0}, {100, 0}, {101, 1}, {2000, 1}, {2001, 2}, {3000, 0xFFFF}, {5000, 0xFFFF}};
    for (const auto& [sample, index] : at) EXPECT_EQ(source->findMarkerAt(sample), index) << sample;

    // With a loop ending at 2500, markers at or past it have position 0.
    OwnedResource<Ogg> looped(oggFile(5000, kxfixture::sngwComments(10, 2500, {{1, 100}, {2, 2600}})));
    ASSERT_TRUE(looped.load());
    EXPECT_EQ(looped->getMarkerPosition(0), 100u);
    EXPECT_EQ(looped->getMarkerPosition(1), 0u);
    EXPECT_EQ(looped->findMarkerAt(2500), 0xFFFFu);
}

TEST(rSoundSourceOggVorbisTest, ConversionAndQuality) {
    const std::pair<f32, s16> samples[] = {{1.5f, 32767}, {-1.5f, -32767}, {1.0f, 32767}, {0.5f, 16383}, {0.0f, 0}};
    for (const auto& [in, out] : samples) EXPECT_EQ(Ogg::toPcm16(in), out) << in;

    Ogg* source = kxNew<Ogg>();
    struct Case {
        u32 channels, bitRate, step;
    };
    for (const Case& c : {Case{1, 60000, 1}, Case{2, 499821, 10}, Case{6, 576000, 5}, Case{4, 86000, 4},
                          Case{2, 60000, 0}}) {
        source->mChannels = c.channels;
        source->mBitRate = c.bitRate;
        for (u32 n = 0; n <= 10; ++n) EXPECT_EQ(source->isQuality(n), n == c.step) << c.bitRate << " " << n;
    }
    kxDelete(source);
}
