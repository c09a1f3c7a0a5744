// Decoding a 1280x720 wmv2 movie to YV12: BM_MovieReaderDecode through
// nMedia::MovieReader over a memory stream; BM_MovieDecodeLibavBaseline the
// plain libav loop (demux, decode, sws_scale to YUV420P) over the same bytes.
// Both report frames per second; the reader should keep 90% of the baseline.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "MovieWriter.h"
#include "platform/media/MovieReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int kMovieBenchFrames = 60;

const std::vector<u8>& movieBenchBytes() {
    static const std::vector<u8> bytes = [] {
        nMovieWriter::MovieSpec spec;
        spec.mWidth = 1280;
        spec.mHeight = 720;
        spec.mFrameCount = kMovieBenchFrames;
        spec.mAudio = nMovieWriter::AudioCodec::None;
        spec.mBitRate = 4000000;
        return nMovieWriter::writeMovie(spec);
    }();
    return bytes;
}

void BM_MovieReaderDecode(benchmark::State& run) {
    const std::vector<u8>& bytes = movieBenchBytes();
    int64_t frames = 0;
    for (auto _ : run) {
        nMedia::MemoryByteStream stream(bytes.data(), static_cast<u32>(bytes.size()));
        nMedia::MovieReader reader;
        if (reader.open(&stream) != nMedia::RESULT_OK) {
            run.SkipWithError("the movie does not open");
            return;
        }
        nMedia::MediaSample sample;
        while (reader.nextSample(&sample) == nMedia::RESULT_OK) ++frames;
    }
    run.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

struct MovieBenchInput {
    const std::vector<u8>* mpBytes;
    size_t mPosition = 0;
};

int movieBenchRead(void* opaque, uint8_t* buffer, int size) {
    auto* input = static_cast<MovieBenchInput*>(opaque);
    const size_t left = input->mpBytes->size() - input->mPosition;
    if (left == 0) return AVERROR_EOF;
    const size_t taken = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
    std::memcpy(buffer, input->mpBytes->data() + input->mPosition, taken);
    input->mPosition += taken;
    return static_cast<int>(taken);
}

int64_t movieBenchSeek(void* opaque, int64_t offset, int whence) {
    auto* input = static_cast<MovieBenchInput*>(opaque);
    const auto size = static_cast<int64_t>(input->mpBytes->size());
    if ((whence & AVSEEK_SIZE) != 0) return size;
    if (whence == SEEK_CUR) offset += static_cast<int64_t>(input->mPosition);
    if (whence == SEEK_END) offset += size;
    if (offset < 0 || offset > size) return -1;
    input->mPosition = static_cast<size_t>(offset);
    return offset;
}

// One pass of the plain loop; the count of frames scaled.
int64_t movieBenchLibavPass(const std::vector<u8>& bytes) {
    MovieBenchInput input{&bytes};
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(32 * 1024));
    AVIOContext* io = avio_alloc_context(ioBuffer, 32 * 1024, 0, &input, movieBenchRead, nullptr, movieBenchSeek);
    AVFormatContext* format = avformat_alloc_context();
    format->pb = io;
    int64_t frames = 0;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) >= 0 && avformat_find_stream_info(format, nullptr) >= 0) {
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        decoder->thread_count = 1;
        avcodec_open2(decoder, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        const int w = decoder->width;
        const int h = decoder->height;
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3 / 2);
        uint8_t* planes[4] = {out.data(), out.data() + w * h, out.data() + w * h * 5 / 4, nullptr};
        int strides[4] = {w, w / 2, w / 2, 0};
        SwsContext* scale = nullptr;
        auto drain = [&] {
            while (avcodec_receive_frame(decoder, frame) >= 0) {
                scale = sws_getCachedContext(scale, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), w, h,
                                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
                sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == stream) avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            drain();
        }
        avcodec_send_packet(decoder, nullptr);
        drain();
        sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }
    avformat_close_input(&format);
    av_freep(&io->buffer);
    avio_context_free(&io);
    return frames;
}

void BM_MovieDecodeLibavBaseline(benchmark::State& run) {
    const std::vector<u8>& bytes = movieBenchBytes();
    int64_t frames = 0;
    for (auto _ : run) frames += movieBenchLibavPass(bytes);
    run.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_MovieDecodeLibavBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieReaderDecode)->Unit(benchmark::kMillisecond);
