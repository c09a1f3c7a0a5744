#include "MovieWriter.h"

#include <cstdio>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace nMovieWriter {

namespace {

// A 3x5 digit font for the card's label (one bit per pixel, rows top down).
constexpr uint16_t kMovieDigitFont[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9, 0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};

struct MovieWriterOutput {
    std::vector<uint8_t> mBytes;
    int64_t mPosition = 0;
};

int movieWriterWrite(void* opaque, uint8_t* buffer, int size) {
    auto* out = static_cast<MovieWriterOutput*>(opaque);
    const size_t end = static_cast<size_t>(out->mPosition) + static_cast<size_t>(size);
    if (out->mBytes.size() < end) out->mBytes.resize(end);
    std::memcpy(out->mBytes.data() + out->mPosition, buffer, static_cast<size_t>(size));
    out->mPosition = static_cast<int64_t>(end);
    return size;
}

int64_t movieWriterSeek(void* opaque, int64_t offset, int whence) {
    auto* out = static_cast<MovieWriterOutput*>(opaque);
    if ((whence & AVSEEK_SIZE) != 0) return static_cast<int64_t>(out->mBytes.size());
    if (whence == SEEK_CUR) offset += out->mPosition;
    if (whence == SEEK_END) offset += static_cast<int64_t>(out->mBytes.size());
    if (offset < 0) return -1;
    out->mPosition = offset;
    return offset;
}

void movieFillRect(AVFrame* frame, int x0, int y0, int w, int h, uint8_t value) {
    for (int y = y0; y < y0 + h && y < frame->height; ++y) {
        for (int x = x0; x < x0 + w && x < frame->width; ++x) frame->data[0][y * frame->linesize[0] + x] = value;
    }
}

// The card's label: the frame number in digits under the code row, large
// enough to read at a glance.
void movieDrawNumber(AVFrame* frame, int number, int x0, int y0, int scale) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    for (int i = 0; text[i] != 0; ++i) {
        const uint16_t glyph = kMovieDigitFont[text[i] - '0'];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if ((glyph >> (14 - row * 3 - col) & 1) != 0)
                    movieFillRect(frame, x0 + (i * 4 + col) * scale, y0 + row * scale, scale, scale, 235);
            }
        }
    }
}

void movieDrawFrame(AVFrame* frame, int index) {
    movieFillRect(frame, 0, 0, frame->width, frame->height, 90);
    for (int bit = 0; bit < kMovieCodeBits; ++bit) {
        const bool on = ((index >> (kMovieCodeBits - 1 - bit)) & 1) != 0;
        movieFillRect(frame, bit * kMovieCodeBlock, 0, kMovieCodeBlock, kMovieCodeBlock, on ? 235 : 16);
    }
    const int scale = frame->height >= 240 ? 8 : 4;
    movieDrawNumber(frame, index, 8, kMovieCodeBlock + 8, scale);
    // A bar that runs along the bottom as the movie plays.
    movieFillRect(frame, 0, frame->height - 8, (index % 64 + 1) * frame->width / 64, 8, 200);
    for (int y = 0; y < frame->height / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1], 128, static_cast<size_t>(frame->width / 2));
        std::memset(frame->data[2] + y * frame->linesize[2], 128, static_cast<size_t>(frame->width / 2));
    }
}

struct MovieEncoder {
    AVFormatContext* mpFormat = nullptr;
    AVCodecContext* mpVideo = nullptr;
    AVCodecContext* mpAudio = nullptr;
    AVStream* mpVideoStream = nullptr;
    AVStream* mpAudioStream = nullptr;
    AVPacket* mpPacket = nullptr;
    MovieWriterOutput mOutput;

    ~MovieEncoder() {
        avcodec_free_context(&mpVideo);
        avcodec_free_context(&mpAudio);
        av_packet_free(&mpPacket);
        if (mpFormat != nullptr) {
            if (mpFormat->pb != nullptr) av_freep(&mpFormat->pb->buffer);
            avio_context_free(&mpFormat->pb);
            avformat_free_context(mpFormat);
        }
    }

    bool drain(AVCodecContext* codec, AVStream* stream) {
        for (;;) {
            const int result = avcodec_receive_packet(codec, mpPacket);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return false;
            av_packet_rescale_ts(mpPacket, codec->time_base, stream->time_base);
            mpPacket->stream_index = stream->index;
            if (av_interleaved_write_frame(mpFormat, mpPacket) < 0) return false;
        }
    }

    bool send(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        return avcodec_send_frame(codec, frame) >= 0 && drain(codec, stream);
    }
};

bool movieOpenVideo(MovieEncoder& enc, const MovieSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (codec == nullptr) return false;
    enc.mpVideo = avcodec_alloc_context3(codec);
    enc.mpVideo->width = spec.mWidth;
    enc.mpVideo->height = spec.mHeight;
    enc.mpVideo->time_base = AVRational{1, spec.mFrameRate};
    enc.mpVideo->framerate = AVRational{spec.mFrameRate, 1};
    enc.mpVideo->pix_fmt = AV_PIX_FMT_YUV420P;
    enc.mpVideo->gop_size = spec.mKeyInterval;
    enc.mpVideo->max_b_frames = 0;
    enc.mpVideo->bit_rate = spec.mBitRate;
    // The code blocks must survive compression: a fixed, fine quantiser.
    enc.mpVideo->flags |= AV_CODEC_FLAG_QSCALE;
    enc.mpVideo->global_quality = FF_QP2LAMBDA * 2;
    if (enc.mpFormat->oformat->flags & AVFMT_GLOBALHEADER) enc.mpVideo->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc.mpVideo, codec, nullptr) < 0) return false;
    enc.mpVideoStream = avformat_new_stream(enc.mpFormat, nullptr);
    if (enc.mpVideoStream == nullptr) return false;
    enc.mpVideoStream->time_base = enc.mpVideo->time_base;
    enc.mpVideoStream->avg_frame_rate = enc.mpVideo->framerate;
    return avcodec_parameters_from_context(enc.mpVideoStream->codecpar, enc.mpVideo) >= 0;
}

bool movieOpenAudio(MovieEncoder& enc, const MovieSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder(spec.mAudio == AudioCodec::Pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_WMAV2);
    if (codec == nullptr) return false;
    enc.mpAudio = avcodec_alloc_context3(codec);
    enc.mpAudio->sample_rate = kMovieAudioRate;
    av_channel_layout_default(&enc.mpAudio->ch_layout, spec.mChannels);
    enc.mpAudio->sample_fmt = spec.mAudio == AudioCodec::Pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    enc.mpAudio->bit_rate = 128000;
    enc.mpAudio->time_base = AVRational{1, kMovieAudioRate};
    if (enc.mpFormat->oformat->flags & AVFMT_GLOBALHEADER) enc.mpAudio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(enc.mpAudio, codec, nullptr) < 0) return false;
    enc.mpAudioStream = avformat_new_stream(enc.mpFormat, nullptr);
    if (enc.mpAudioStream == nullptr) return false;
    enc.mpAudioStream->time_base = enc.mpAudio->time_base;
    return avcodec_parameters_from_context(enc.mpAudioStream->codecpar, enc.mpAudio) >= 0;
}

void movieFillAudio(AVFrame* frame, int64_t first, bool planarFloat, int toneHz) {
    const int channels = frame->ch_layout.nb_channels;
    for (int n = 0; n < frame->nb_samples; ++n) {
        for (int c = 0; c < channels; ++c) {
            const int16_t value = toneHz > 0 ? movieToneSample(first + n, toneHz) : movieRampSample(first + n, c);
            if (planarFloat)
                reinterpret_cast<float*>(frame->data[c])[n] = static_cast<float>(value) / 32768.0f;
            else
                reinterpret_cast<int16_t*>(frame->data[0])[n * channels + c] = value;
        }
    }
}

bool movieWriteAudio(MovieEncoder& enc, const MovieSpec& spec) {
    const int64_t total = static_cast<int64_t>(spec.mFrameCount) * kMovieAudioRate / spec.mFrameRate;
    const int chunk = enc.mpAudio->frame_size > 0 ? enc.mpAudio->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    for (int64_t first = 0; ok && first < total; first += chunk) {
        av_frame_unref(frame);
        frame->nb_samples = static_cast<int>(total - first < chunk ? total - first : chunk);
        if (enc.mpAudio->frame_size > 0 && !(enc.mpAudio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE))
            frame->nb_samples = chunk;
        frame->format = enc.mpAudio->sample_fmt;
        frame->sample_rate = kMovieAudioRate;
        av_channel_layout_copy(&frame->ch_layout, &enc.mpAudio->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok) break;
        movieFillAudio(frame, first, spec.mAudio == AudioCodec::Wma, spec.mToneHz);
        frame->pts = first;
        ok = enc.send(enc.mpAudio, enc.mpAudioStream, frame);
    }
    av_frame_free(&frame);
    return ok && enc.send(enc.mpAudio, enc.mpAudioStream, nullptr);
}

void movieDrawFlat(AVFrame* frame, const std::array<uint8_t, 3>& yuv) {
    movieFillRect(frame, 0, 0, frame->width, frame->height, yuv[0]);
    for (int y = 0; y < frame->height / 2; ++y) {
        std::memset(frame->data[1] + y * frame->linesize[1], yuv[1], static_cast<size_t>(frame->width / 2));
        std::memset(frame->data[2] + y * frame->linesize[2], yuv[2], static_cast<size_t>(frame->width / 2));
    }
}

bool movieWriteVideo(MovieEncoder& enc, const MovieSpec& spec) {
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = spec.mWidth;
        frame->height = spec.mHeight;
        ok = av_frame_get_buffer(frame, 0) >= 0;
    }
    for (int i = 0; ok && i < spec.mFrameCount; ++i) {
        ok = av_frame_make_writable(frame) >= 0;
        if (!ok) break;
        if (spec.mFlatColours.empty())
            movieDrawFrame(frame, i);
        else
            movieDrawFlat(frame, movieFlatColour(spec, i));
        frame->pts = i;
        ok = enc.send(enc.mpVideo, enc.mpVideoStream, frame);
    }
    av_frame_free(&frame);
    return ok && enc.send(enc.mpVideo, enc.mpVideoStream, nullptr);
}

} // namespace

int16_t movieRampSample(int64_t index, int channel) {
    // A sawtooth per channel, of different slope so that swapped channels show.
    const int64_t step = 37 + 64 * channel;
    return static_cast<int16_t>(((index * step) % 65536) - 32768);
}

std::array<uint8_t, 3> movieFlatColour(const MovieSpec& spec, int frame) {
    if (spec.mFlatColours.empty()) return {0, 128, 128};
    const int run = spec.mColourFrames > 0 ? spec.mColourFrames : 1;
    const int index = (frame < 0 ? 0 : frame) / run;
    return spec.mFlatColours[static_cast<size_t>(index) % spec.mFlatColours.size()];
}

int16_t movieToneSample(int64_t index, int hz) {
    const double phase = 2.0 * 3.14159265358979323846 * hz * static_cast<double>(index) / kMovieAudioRate;
    return static_cast<int16_t>(std::lround(std::sin(phase) * 8000.0));
}

std::vector<uint8_t> movieRampPcm(int64_t frames, int channels) {
    std::vector<uint8_t> bytes(static_cast<size_t>(frames * channels * 2));
    for (int64_t n = 0; n < frames; ++n) {
        for (int c = 0; c < channels; ++c) {
            const auto value = static_cast<uint16_t>(movieRampSample(n, c));
            const size_t at = static_cast<size_t>((n * channels + c) * 2);
            bytes[at] = static_cast<uint8_t>(value & 0xFF);
            bytes[at + 1] = static_cast<uint8_t>(value >> 8);
        }
    }
    return bytes;
}

std::vector<uint8_t> writeMovie(const MovieSpec& spec) {
    // The encoder reports clipped coefficients of the sharp code blocks; they do not matter.
    av_log_set_level(AV_LOG_ERROR);
    MovieEncoder enc;
    if (avformat_alloc_output_context2(&enc.mpFormat, nullptr, "asf", nullptr) < 0) return {};
    constexpr int kMovieWriterIoSize = 64 * 1024;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kMovieWriterIoSize));
    enc.mpFormat->pb = avio_alloc_context(ioBuffer, kMovieWriterIoSize, 1, &enc.mOutput, nullptr, movieWriterWrite, movieWriterSeek);
    enc.mpFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
    enc.mpPacket = av_packet_alloc();
    if (enc.mpFormat->pb == nullptr || enc.mpPacket == nullptr || !movieOpenVideo(enc, spec)) return {};
    if (spec.mAudio != AudioCodec::None && !movieOpenAudio(enc, spec)) return {};
    if (avformat_write_header(enc.mpFormat, nullptr) < 0) return {};
    if (!movieWriteVideo(enc, spec)) return {};
    if (enc.mpAudio != nullptr && !movieWriteAudio(enc, spec)) return {};
    if (av_write_trailer(enc.mpFormat) < 0) return {};
    avio_flush(enc.mpFormat->pb);
    return std::move(enc.mOutput.mBytes);
}

bool writeMovieFile(const std::string& path, const MovieSpec& spec) {
    const std::vector<uint8_t> bytes = writeMovie(spec);
    if (bytes.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

int readMovieFrameCode(const uint8_t* luma, int width, int height, int stride) {
    if (width < kMovieCodeBlock * kMovieCodeBits || height < kMovieCodeBlock) return -1;
    int code = 0;
    for (int bit = 0; bit < kMovieCodeBits; ++bit) {
        const uint8_t value = luma[(kMovieCodeBlock / 2) * stride + bit * kMovieCodeBlock + kMovieCodeBlock / 2];
        code = code << 1 | (value >= 128 ? 1 : 0);
    }
    return code;
}

} // namespace nMovieWriter
