#pragma once
// Writers of sound-source fixtures: "xsew" files over an MS-ADPCM encoder of
// its own, and "sngw" Ogg Vorbis streams through libvorbisenc with the
// version, loop, period and marker comments. They follow the file layouts
// only and link nothing of the engine.
#include <cstdint>
#include <string>
#include <vector>

namespace kxfixture {

// The MS-ADPCM coefficient pairs every file carries.
extern const int16_t kAdpcmCoefficients[7][2];
constexpr uint32_t kAdpcmSamplesPerBlock = 128;
constexpr uint32_t kAdpcmMonoBlockBytes = 70;

// Encodes interleaved 16-bit PCM (frames are padded with silence to whole
// blocks of 128); `decoded` receives the samples a decoder gives back.
std::vector<uint8_t> encodeMsAdpcm(const std::vector<int16_t>& pcm, uint32_t channels,
                                   std::vector<int16_t>* decoded = nullptr);
// Decodes whole blocks of the encoder's layout.
std::vector<int16_t> decodeMsAdpcm(const std::vector<uint8_t>& data, uint32_t channels);

struct XsewFile {
    uint32_t channels = 1;
    uint32_t sampleRate = 48000;
    std::vector<uint8_t> data;  // MS-ADPCM blocks
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;       // inclusive; 0: no loop
    uint32_t version = 1;
    uint32_t formatSize = 50;   // the format chunk's size F
    // Stored sizes that differ from the truth, for damaged files.
    int64_t dataSizeOverride = -1;
    uint16_t year = 2024;
    uint8_t month = 5, day = 6, hour = 7, minute = 8, second = 9;
};
std::vector<uint8_t> writeXsew(const XsewFile& file);

struct SngwFile {
    uint32_t channels = 1;
    uint32_t sampleRate = 48000;
    std::vector<float> pcm;             // interleaved, -1 to 1
    float quality = 0.4f;
    std::vector<std::string> comments;  // user comments in order
};
// Comments for a source: "Ver=2", loop points when end > start, markers.
std::vector<std::string> sngwComments(uint32_t loopStart, uint32_t loopEnd,
                                      const std::vector<std::pair<uint32_t, uint32_t>>& markers = {},
                                      const char* version = "2");
std::vector<uint8_t> writeSngw(const SngwFile& file);

// A test tone: `frames` frames of a sine per channel (frequency rising by channel).
std::vector<float> sineWave(uint32_t frames, uint32_t channels, uint32_t sampleRate, float frequency = 440.0f,
                            float amplitude = 0.5f);

} // namespace kxfixture
