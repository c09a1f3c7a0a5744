#include "sound_fixture/SoundSourceFixture.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace kxfixture {

const int16_t kAdpcmCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};

namespace {

constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

int clamp16(int value) { return std::clamp(value, -32768, 32767); }

// One channel's coder state.
struct Channel {
    int predictor = 0;
    int delta = 16;
    int sample1 = 0;
    int sample2 = 0;

    // The prediction divides, rounding toward zero, as MS-ADPCM decoders do.
    int step(int nibble) {
        const int predicted = (sample1 * kAdpcmCoefficients[predictor][0] + sample2 * kAdpcmCoefficients[predictor][1]) / 256;
        const int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        const int out = clamp16(predicted + signedNibble * delta);
        sample2 = sample1;
        sample1 = out;
        delta = std::max(16, delta * kAdaptation[nibble & 15] >> 8);
        return out;
    }
    int encode(int x) {
        const int predicted = (sample1 * kAdpcmCoefficients[predictor][0] + sample2 * kAdpcmCoefficients[predictor][1]) / 256;
        const double ratio = static_cast<double>(x - predicted) / delta;
        const int nibble = std::clamp(static_cast<int>(std::lround(ratio)), -8, 7);
        step(nibble & 15);
        return nibble & 15;
    }
};

// The 128 samples of one channel of one block; the header state is set from them.
Channel startChannel(const int16_t* samples, int predictor) {
    Channel channel;
    channel.predictor = predictor;
    channel.sample2 = samples[0];
    channel.sample1 = samples[1];
    channel.delta = std::max(16, std::abs(samples[2] - samples[1]) / 2);
    return channel;
}

// The predictor whose encoding of the block errs least.
int choosePredictor(const int16_t* samples) {
    int best = 0;
    long long bestError = LLONG_MAX;
    for (int predictor = 0; predictor < 7; ++predictor) {
        Channel channel = startChannel(samples, predictor);
        long long error = 0;
        for (uint32_t i = 2; i < kAdpcmSamplesPerBlock; ++i) {
            channel.encode(samples[i]);
            const long long d = channel.sample1 - samples[i];
            error += d * d;
        }
        if (error < bestError) {
            bestError = error;
            best = predictor;
        }
    }
    return best;
}

} // namespace

std::vector<uint8_t> encodeMsAdpcm(const std::vector<int16_t>& pcm, uint32_t channels, std::vector<int16_t>* decoded) {
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2) return out;
    const size_t frames = pcm.size() / channels;
    const size_t blocks = (frames + kAdpcmSamplesPerBlock - 1) / kAdpcmSamplesPerBlock;
    std::vector<int16_t> lane(kAdpcmSamplesPerBlock);
    for (size_t block = 0; block < blocks; ++block) {
        Channel state[2];
        std::vector<int16_t> lanes[2];
        for (uint32_t c = 0; c < channels; ++c) {
            for (uint32_t i = 0; i < kAdpcmSamplesPerBlock; ++i) {
                const size_t frame = block * kAdpcmSamplesPerBlock + i;
                lane[i] = frame < frames ? pcm[frame * channels + c] : 0;
            }
            lanes[c] = lane;
            state[c] = startChannel(lane.data(), choosePredictor(lane.data()));
        }
        for (uint32_t c = 0; c < channels; ++c) out.push_back(static_cast<uint8_t>(state[c].predictor));
        for (uint32_t c = 0; c < channels; ++c) put16(out, static_cast<uint16_t>(state[c].delta));
        for (uint32_t c = 0; c < channels; ++c) put16(out, static_cast<uint16_t>(state[c].sample1));
        for (uint32_t c = 0; c < channels; ++c) put16(out, static_cast<uint16_t>(state[c].sample2));
        // The rest of the block, high nibble first (stereo: left high, right low).
        uint32_t nibbles[2 * kAdpcmSamplesPerBlock];
        uint32_t count = 0;
        for (uint32_t i = 2; i < kAdpcmSamplesPerBlock; ++i) {
            for (uint32_t c = 0; c < channels; ++c) nibbles[count++] = state[c].encode(lanes[c][i]);
        }
        for (uint32_t i = 0; i < count; i += 2) out.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
    }
    if (decoded != nullptr) *decoded = decodeMsAdpcm(out, channels);
    return out;
}

std::vector<int16_t> decodeMsAdpcm(const std::vector<uint8_t>& data, uint32_t channels) {
    std::vector<int16_t> out;
    if (channels < 1 || channels > 2) return out;
    const size_t blockBytes = kAdpcmMonoBlockBytes * channels;
    for (size_t at = 0; at + blockBytes <= data.size(); at += blockBytes) {
        const uint8_t* block = data.data() + at;
        auto s16At = [&](size_t offset) { return static_cast<int16_t>(block[offset] | block[offset + 1] << 8); };
        Channel state[2];
        for (uint32_t c = 0; c < channels; ++c) {
            state[c].predictor = std::min<int>(block[c], 6);
            state[c].delta = s16At(channels + 2 * c);
            state[c].sample1 = s16At(3 * channels + 2 * c);
            state[c].sample2 = s16At(5 * channels + 2 * c);
        }
        for (uint32_t c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(state[c].sample2));
        for (uint32_t c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(state[c].sample1));
        uint32_t lane = 0;
        for (size_t i = 7 * channels; i < blockBytes; ++i) {
            for (int nibble : {block[i] >> 4, block[i] & 15}) {
                out.push_back(static_cast<int16_t>(state[lane].step(nibble)));
                lane = (lane + 1) % channels;
            }
        }
    }
    return out;
}

std::vector<uint8_t> writeXsew(const XsewFile& file) {
    std::vector<uint8_t> out;
    const uint32_t blockAlign = kAdpcmMonoBlockBytes * file.channels;
    const uint32_t dataSize = file.dataSizeOverride >= 0 ? static_cast<uint32_t>(file.dataSizeOverride)
                                                         : static_cast<uint32_t>(file.data.size());
    putTag(out, "RIFF");
    put32(out, 0);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, file.formatSize);
    std::vector<uint8_t> format;
    put16(format, 2);
    put16(format, file.channels);
    put32(format, file.sampleRate);
    put32(format, file.sampleRate / kAdpcmSamplesPerBlock * blockAlign);
    put16(format, blockAlign);
    put16(format, 4);
    put16(format, 32);
    put16(format, kAdpcmSamplesPerBlock);
    put16(format, 7);
    for (const auto& pair : kAdpcmCoefficients) {
        put16(format, static_cast<uint16_t>(pair[0]));
        put16(format, static_cast<uint16_t>(pair[1]));
    }
    format.resize(file.formatSize, 0);
    out.insert(out.end(), format.begin(), format.end());
    putTag(out, "data");
    put32(out, dataSize);
    out.insert(out.end(), file.data.begin(), file.data.end());
    putTag(out, "smpl");
    put32(out, 60);
    out.insert(out.end(), 36, 0);
    put32(out, 0);  // cue id
    put32(out, 0);  // type
    put32(out, file.loopStart);
    put32(out, file.loopEnd);
    put32(out, 0);  // fraction
    put32(out, 0);  // play count
    putTag(out, "time");
    put32(out, 8);
    put16(out, file.year);
    for (uint8_t b : {file.month, file.day, file.hour, file.minute, file.second, uint8_t(0)}) out.push_back(b);
    putTag(out, "vers");
    put32(out, 4);
    put32(out, file.version);
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

std::vector<std::string> sngwComments(uint32_t loopStart, uint32_t loopEnd,
                                      const std::vector<std::pair<uint32_t, uint32_t>>& markers,
                                      const char* version) {
    std::vector<std::string> comments;
    if (version != nullptr) comments.push_back(std::string("Ver=") + version);
    if (loopEnd > loopStart) {
        comments.push_back("LoopStart=" + std::to_string(loopStart));
        comments.push_back("LoopEnd=" + std::to_string(loopEnd));
    }
    if (!markers.empty()) {
        char text[32];
        std::snprintf(text, sizeof(text), "MarkerNum=%X", static_cast<unsigned>(markers.size()));
        comments.push_back(text);
        for (const auto& [id, position] : markers) {
            std::snprintf(text, sizeof(text), "M=%02X%08X", id, position);
            comments.push_back(text);
        }
    }
    return comments;
}

namespace {

void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> writeSngw(const SngwFile& file) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(file.channels), static_cast<long>(file.sampleRate),
                               file.quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : file.comments) vorbis_comment_add(&comment, text.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4B58);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    const size_t frames = file.pcm.size() / file.channels;
    constexpr size_t kChunk = 1024;
    for (size_t at = 0;; at += kChunk) {
        const size_t n = at < frames ? std::min(kChunk, frames - at) : 0;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t f = 0; f < n; ++f) {
                for (uint32_t c = 0; c < file.channels; ++c) buffer[c][f] = file.pcm[(at + f) * file.channels + c];
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::vector<float> sineWave(uint32_t frames, uint32_t channels, uint32_t sampleRate, float frequency, float amplitude) {
    std::vector<float> pcm(static_cast<size_t>(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f) {
        for (uint32_t c = 0; c < channels; ++c) {
            const double phase = 2.0 * M_PI * frequency * (c + 1) * f / sampleRate;
            pcm[static_cast<size_t>(f) * channels + c] = static_cast<float>(amplitude * std::sin(phase));
        }
    }
    return pcm;
}

} // namespace kxfixture
