#include "platform/media/VideoMuxer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/fs/HostPath.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

namespace nMedia {

struct VideoMuxer::State {
    AVFormatContext* mpFormat = nullptr;
    AVStream* mpStream = nullptr;
    AVCodecContext* mpCodec = nullptr;
    SwsContext* mpScale = nullptr;
    AVFrame* mpFrame = nullptr;
    AVPacket* mpPacket = nullptr;
    AVRational mFrameTime{1, 30};
    bool mHeaderWritten = false;
    bool mFailed = false;

    ~State() { release(); }
    bool openEncoder(const MuxSettings& settings);
    bool describeRaw(const MuxSettings& settings);
    bool openFile(const std::string& hostPath);
    bool writeRaw(const MuxPicture& picture, s64 frame, bool key);
    bool encode(const MuxPicture& picture, s64 frame, bool key);
    bool drain();
    void release();
};

namespace {

AVPixelFormat pixelFormatOf(MuxPixels pixels) {
    switch (pixels) {
    case MuxPixels::Bgr24: return AV_PIX_FMT_BGR24;
    case MuxPixels::Rgb24: return AV_PIX_FMT_RGB24;
    case MuxPixels::FullRangeYuv420:
    case MuxPixels::Yuv420: break;
    }
    return AV_PIX_FMT_YUV420P;
}

} // namespace

s32 quantiserOfQuality(s32 quality) {
    const s32 clamped = std::clamp(quality, 0, 100);
    return 1 + (100 - clamped) * 30 / 100;
}

VideoMuxer::VideoMuxer() = default;
VideoMuxer::~VideoMuxer() { close(); }

bool VideoMuxer::isOpen() const { return mpState != nullptr; }

u32 VideoMuxer::open(const char* enginePath, const MuxSettings& settings) {
    close();
    std::string hostPath;
    if (enginePath == nullptr || !nFs::toHostPath(enginePath, hostPath)) return RESULT_FAIL;
    if (settings.mWidth == 0 || settings.mHeight == 0 || settings.mFrameNumerator == 0 ||
        settings.mFrameDenominator == 0) {
        return RESULT_INVALID_ARG;
    }
    mpState = std::make_unique<State>();
    State& state = *mpState;
    // The MPEG-4 family takes time bases of at most 16-bit terms.
    av_reduce(&state.mFrameTime.num, &state.mFrameTime.den, settings.mFrameNumerator, settings.mFrameDenominator,
              65535);
    if (avformat_alloc_output_context2(&state.mpFormat, nullptr, settings.mpContainer, hostPath.c_str()) < 0) {
        mpState.reset();
        return RESULT_FAIL;
    }
    state.mpStream = avformat_new_stream(state.mpFormat, nullptr);
    const bool described = state.mpStream != nullptr &&
                           (settings.mpEncoder != nullptr ? state.openEncoder(settings) : state.describeRaw(settings));
    if (!described || !state.openFile(hostPath)) {
        mpState.reset();
        return RESULT_FAIL;
    }
    return RESULT_OK;
}

bool VideoMuxer::State::openEncoder(const MuxSettings& settings) {
    const AVCodec* codec = avcodec_find_encoder_by_name(settings.mpEncoder);
    if (codec == nullptr || (mpCodec = avcodec_alloc_context3(codec)) == nullptr) return false;
    mpCodec->width = s32(settings.mWidth);
    mpCodec->height = s32(settings.mHeight);
    mpCodec->pix_fmt = pixelFormatOf(settings.mPixels);
    mpCodec->time_base = mFrameTime;
    mpCodec->framerate = av_inv_q(mFrameTime);
    mpCodec->gop_size = s32(settings.mKeyFrameSpacing);
    mpCodec->max_b_frames = 0;
    // Square pixels; the JPEG encoder writes its JFIF header only with them.
    mpCodec->sample_aspect_ratio = AVRational{1, 1};
    if (settings.mPixels == MuxPixels::FullRangeYuv420) mpCodec->color_range = AVCOL_RANGE_JPEG;
    if (settings.mQuantiser > 0) {
        mpCodec->flags |= AV_CODEC_FLAG_QSCALE;
        mpCodec->global_quality = FF_QP2LAMBDA * settings.mQuantiser;
    }
    if (settings.mBitRate != 0) mpCodec->bit_rate = settings.mBitRate;
    if ((mpFormat->oformat->flags & AVFMT_GLOBALHEADER) != 0) mpCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(mpCodec, codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(mpStream->codecpar, mpCodec) < 0) return false;
    // The raw encoder names its pixel layout in the tag, which containers of
    // bitmap headers refuse: they take the caller's tag (0 for BGR rows).
    if (settings.mCodecTag != 0 || codec->id == AV_CODEC_ID_RAWVIDEO) {
        mpStream->codecpar->codec_tag = settings.mCodecTag;
    }
    mpStream->time_base = mFrameTime;
    mpFrame = av_frame_alloc();
    if (mpFrame == nullptr) return false;
    mpFrame->format = mpCodec->pix_fmt;
    mpFrame->width = mpCodec->width;
    mpFrame->height = mpCodec->height;
    if (av_frame_get_buffer(mpFrame, 0) < 0) return false;
    mpScale = sws_getContext(mpCodec->width, mpCodec->height, AV_PIX_FMT_BGR24, mpCodec->width, mpCodec->height,
                             mpCodec->pix_fmt, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr,
                             nullptr, nullptr);
    if (mpScale == nullptr) return false;
    if (settings.mPixels == MuxPixels::FullRangeYuv420) {
        const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
        sws_setColorspaceDetails(mpScale, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    return true;
}

bool VideoMuxer::State::describeRaw(const MuxSettings& settings) {
    AVCodecParameters& parameters = *mpStream->codecpar;
    parameters.codec_type = AVMEDIA_TYPE_VIDEO;
    parameters.codec_id = AV_CODEC_ID_RAWVIDEO;
    parameters.format = AV_PIX_FMT_BGR24;
    parameters.width = s32(settings.mWidth);
    parameters.height = s32(settings.mHeight);
    parameters.bits_per_coded_sample = 24;
    parameters.codec_tag = settings.mCodecTag;
    mpStream->time_base = mFrameTime;
    return true;
}

bool VideoMuxer::State::openFile(const std::string& hostPath) {
    if ((mpFormat->oformat->flags & AVFMT_NOFILE) == 0 &&
        avio_open(&mpFormat->pb, hostPath.c_str(), AVIO_FLAG_WRITE) < 0) {
        return false;
    }
    mpPacket = av_packet_alloc();
    if (mpPacket == nullptr || avformat_write_header(mpFormat, nullptr) < 0) return false;
    mHeaderWritten = true;
    return true;
}

u32 VideoMuxer::write(const MuxPicture& picture, s64 frame, bool key) {
    if (mpState == nullptr || mpState->mFailed) return RESULT_FAIL;
    State& state = *mpState;
    const bool written = state.mpCodec != nullptr ? state.encode(picture, frame, key)
                                                   : state.writeRaw(picture, frame, key);
    if (!written) state.mFailed = true;
    return written ? RESULT_OK : RESULT_FAIL;
}

// libavformat stores raw RGB top-down (a negative bitmap height): the rows
// go out top row first, each as long as the stride.
bool VideoMuxer::State::writeRaw(const MuxPicture& picture, s64 frame, bool key) {
    const AVCodecParameters& parameters = *mpStream->codecpar;
    const u64 rowBytes = u64(picture.mStride < 0 ? -picture.mStride : picture.mStride);
    const u64 size = rowBytes * u64(parameters.height);
    if (picture.mpFirstRow == nullptr || size > 0x7FFFFFFF || av_new_packet(mpPacket, s32(size)) < 0) return false;
    for (s32 row = 0; row < parameters.height; ++row) {
        std::memcpy(mpPacket->data + rowBytes * u64(row), picture.mpFirstRow + picture.mStride * row, rowBytes);
    }
    mpPacket->pts = mpPacket->dts = frame;
    mpPacket->duration = 1;
    mpPacket->flags = key ? AV_PKT_FLAG_KEY : 0;
    mpPacket->stream_index = mpStream->index;
    av_packet_rescale_ts(mpPacket, mFrameTime, mpStream->time_base);
    return av_interleaved_write_frame(mpFormat, mpPacket) >= 0;
}

bool VideoMuxer::State::encode(const MuxPicture& picture, s64 frame, bool key) {
    if (picture.mpFirstRow == nullptr || av_frame_make_writable(mpFrame) < 0) return false;
    const u8* const source[4] = {picture.mpFirstRow, nullptr, nullptr, nullptr};
    const int stride[4] = {int(picture.mStride), 0, 0, 0};
    sws_scale(mpScale, source, stride, 0, mpCodec->height, mpFrame->data, mpFrame->linesize);
    mpFrame->pts = frame;
    mpFrame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    mpFrame->quality = mpCodec->global_quality;
    return avcodec_send_frame(mpCodec, mpFrame) >= 0 && drain();
}

// Every packet the encoder has ready goes to the container.
bool VideoMuxer::State::drain() {
    for (;;) {
        const int received = avcodec_receive_packet(mpCodec, mpPacket);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        mpPacket->stream_index = mpStream->index;
        av_packet_rescale_ts(mpPacket, mpCodec->time_base, mpStream->time_base);
        if (av_interleaved_write_frame(mpFormat, mpPacket) < 0) return false;
    }
}

u32 VideoMuxer::close() {
    if (mpState == nullptr) return RESULT_OK;
    State& state = *mpState;
    bool ok = !state.mFailed;
    if (state.mpCodec != nullptr && state.mHeaderWritten) {
        ok = avcodec_send_frame(state.mpCodec, nullptr) >= 0 && state.drain() && ok;
    }
    if (state.mHeaderWritten) ok = av_write_trailer(state.mpFormat) >= 0 && ok;
    ok = ok && state.mHeaderWritten;
    mpState.reset();
    return ok ? RESULT_OK : RESULT_FAIL;
}

void VideoMuxer::State::release() {
    if (mpFormat != nullptr && (mpFormat->oformat->flags & AVFMT_NOFILE) == 0) avio_closep(&mpFormat->pb);
    avformat_free_context(mpFormat);
    mpFormat = nullptr;
    avcodec_free_context(&mpCodec);
    sws_freeContext(mpScale);
    mpScale = nullptr;
    av_frame_free(&mpFrame);
    av_packet_free(&mpPacket);
}

} // namespace nMedia
