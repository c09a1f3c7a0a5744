#pragma once
// What the capture tests share: the screen size the capture reads, the
// capture's start through the "Start Capture" action, as a user's menu
// would, and the movie and JPEG files it writes, decoded by other code than
// the writers'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "core/support/FileTestSupport.h"
#include "fx/capture/sCapture.h"
#include "platform/media/MovieReader.h"
#include "render/device/sRender.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

// The screen, and so the primary scene's targets and final picture.
inline void resizeScreen(sRender& render, s32 width, s32 height) {
    render.mScreenSize[0] = width;
    render.mScreenSize[1] = height;
    render.changeScreenMode(render.getScreenMode(), width, height, true);
    render.applyDisplayChanges();
}

inline void startCaptureThroughAction(sCapture& capture) {
    KxPropertyList list;
    capture.buildPropertyList(list);
    const KxProperty* action = list.findByName("Start Capture");
    ASSERT_NE(action, nullptr);
    action->mEvent(action->mOwner, action->mCount);
}

// The video frames of a movie file, decoded through the movie reader.
struct DecodedMovie {
    u32 mFrames = 0;
    u32 mWidth = 0;
    u32 mHeight = 0;
    std::vector<u8> mLastLuma;
};

inline DecodedMovie decodeMovieFile(const std::string& hostPath, nMedia::MovieContainer container) {
    DecodedMovie decoded;
    const std::string bytes = readHostFile(hostPath);
    nMedia::MemoryByteStream stream(bytes.data(), u32(bytes.size()));
    nMedia::MovieReader reader;
    if (reader.open(&stream, container) != nMedia::RESULT_OK) return decoded;
    nMedia::OutputFormat format;
    if (reader.getOutputFormat(0, 0, &format) != nMedia::RESULT_OK) return decoded;
    decoded.mWidth = format.mWidth;
    decoded.mHeight = format.mHeight;
    nMedia::MediaSample sample;
    while (reader.nextSample(&sample) == nMedia::RESULT_OK) {
        ++decoded.mFrames;
        decoded.mLastLuma.assign(sample.mBytes.begin(), sample.mBytes.begin() + size_t(format.mWidth) * format.mHeight);
    }
    return decoded;
}

// A JPEG file decoded by libavcodec's decoder into RGB rows (JFIF's full
// range, each chroma sample over the pixels it covers); empty with size
// 0 x 0 when it does not decode or is not 4:2:0 or 4:4:4.
struct DecodedJpeg {
    u32 mWidth = 0;
    u32 mHeight = 0;
    std::vector<u8> mRgb;
};

inline void convertJfif(const AVFrame& frame, u32 shiftX, u32 shiftY, DecodedJpeg& out) {
    out.mWidth = u32(frame.width);
    out.mHeight = u32(frame.height);
    out.mRgb.resize(size_t(out.mWidth) * out.mHeight * 3);
    for (u32 y = 0; y < out.mHeight; ++y) {
        for (u32 x = 0; x < out.mWidth; ++x) {
            const f64 luma = frame.data[0][size_t(y) * frame.linesize[0] + x];
            const size_t chroma = size_t(y >> shiftY) * frame.linesize[1] + (x >> shiftX);
            const f64 cb = f64(frame.data[1][chroma]) - 128.0;
            const f64 cr = f64(frame.data[2][chroma]) - 128.0;
            const f64 rgb[3] = {luma + 1.402 * cr, luma - 0.344136 * cb - 0.714136 * cr, luma + 1.772 * cb};
            for (u32 c = 0; c < 3; ++c) {
                out.mRgb[(size_t(y) * out.mWidth + x) * 3 + c] = u8(std::clamp(std::lround(rgb[c]), 0L, 255L));
            }
        }
    }
}

inline DecodedJpeg decodeJpegFile(const std::string& hostPath) {
    const std::string bytes = readHostFile(hostPath);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    DecodedJpeg decoded;
    if (decoder != nullptr && packet != nullptr && frame != nullptr && avcodec_open2(decoder, codec, nullptr) >= 0 &&
        av_new_packet(packet, int(bytes.size())) >= 0) {
        std::memcpy(packet->data, bytes.data(), bytes.size());
        if (avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0) {
            const auto format = AVPixelFormat(frame->format);
            if (format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUV420P) convertJfif(*frame, 1, 1, decoded);
            if (format == AV_PIX_FMT_YUVJ444P || format == AV_PIX_FMT_YUV444P) convertJfif(*frame, 0, 0, decoded);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return decoded;
}
