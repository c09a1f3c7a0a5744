#pragma once
// A capture over the headless render system: the screen (and so the primary
// scene's final picture, which the capture reads) at a small size, a main
// system, a camera system and a scratch folder as the capture folder. Every
// frame the test's generated picture is put into the final picture before
// the capture's update, as the device would have rendered it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/support/TestedMain.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FileTestSupport.h"
#include "fx/capture/sCapture.h"
#include "platform/ScratchDir.h"
#include "platform/gpu/Context.h"
#include "platform/media/MovieReader.h"
#include "render/camera/sCamera.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

class CaptureFrameTest : public HeadlessRender {
protected:
    static constexpr u32 kFinalTarget = 24;
    // Bytes R, G, B, A of pixel (x, y) of render `frame`.
    using Picture = std::function<u32(u32 x, u32 y, u32 frame)>;

    struct ObjectDeleter {
        void operator()(KxObject* object) const { kxDelete(object); }
    };

    void SetUp() override {
        HeadlessRender::SetUp();
        resizeScreen(60, 4);
        mpMain = makeTestedMain();
        mpCameras.reset(kxNew<sCamera>());
        mpCapture.reset(kxNew<sCapture>());
        mFolder = enginePathOf(mScratch.path());
        mpCapture->setFilePath(mFolder.c_str());
    }
    void TearDown() override {
        mpCapture.reset();
        mpCameras.reset();
        mpMain.reset();
        HeadlessRender::TearDown();
    }

    void resizeScreen(s32 width, s32 height) {
        render().mScreenSize[0] = width;
        render().mScreenSize[1] = height;
        render().changeScreenMode(render().getScreenMode(), width, height, true);
        render().applyDisplayChanges();
    }
    nDraw::Texture* finalPicture() { return render().mpPrimaryScene->mResultTextures[kFinalTarget]; }
    u32 width() { return finalPicture()->getWidth(); }
    u32 height() { return finalPicture()->getHeight(); }

    // RGBA rows of render `frame` of `picture`.
    std::vector<u8> generate(const Picture& picture, u32 frame) {
        std::vector<u8> rgba(size_t(width()) * height() * 4);
        for (u32 y = 0; y < height(); ++y) {
            for (u32 x = 0; x < width(); ++x) {
                const u32 value = picture(x, y, frame);
                std::memcpy(&rgba[(size_t(y) * width() + x) * 4], &value, 4);
            }
        }
        return rgba;
    }
    void show(const std::vector<u8>& rgba) {
        context().updateSubresource(finalPicture()->getHandle(), 0, nullptr, rgba.data(), width() * 4,
                                    width() * height() * 4);
    }
    std::vector<u8> readFinalPicture() { return readBack(finalPicture()->getHandle(), 0, width() * 4, height()); }

    // Starts through the action and runs frames until the capture ends (at
    // most `limit`); the number of updates run.
    u32 runCapture(const Picture& picture, u32 limit = 4096) {
        startThroughAction();
        u32 frame = 0;
        while (mpCapture->isCapturing() && frame < limit) {
            show(generate(picture, frame));
            mpCapture->update();
            if (mOnUpdate) mOnUpdate(frame);
            ++frame;
        }
        return frame;
    }
    void startThroughAction() {
        KxPropertyList list;
        mpCapture->buildPropertyList(list);
        const KxProperty* action = list.findByName("Start Capture");
        ASSERT_NE(action, nullptr);
        action->mEvent(action->mOwner, action->mCount);
    }
    std::string host(const std::string& name) const { return mScratch.host(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }

    // The video frames of a movie file, decoded through the movie reader.
    struct Decoded {
        u32 mFrames = 0;
        u32 mWidth = 0;
        u32 mHeight = 0;
        std::vector<u8> mLastLuma;
    };
    static Decoded decodeMovie(const std::string& hostPath, nMedia::MovieContainer container) {
        Decoded decoded;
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
            decoded.mLastLuma.assign(sample.mBytes.begin(),
                                     sample.mBytes.begin() + size_t(format.mWidth) * format.mHeight);
        }
        return decoded;
    }

    // The picture size of a JPEG file decoded by libavcodec's decoder; 0 x 0
    // when it does not decode.
    static std::pair<u32, u32> decodeJpeg(const std::string& hostPath) {
        const std::string bytes = readHostFile(hostPath);
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        AVCodecContext* decoder = avcodec_alloc_context3(codec);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        std::pair<u32, u32> size{0, 0};
        if (decoder != nullptr && packet != nullptr && frame != nullptr && avcodec_open2(decoder, codec, nullptr) >= 0 &&
            av_new_packet(packet, int(bytes.size())) >= 0) {
            std::memcpy(packet->data, bytes.data(), bytes.size());
            if (avcodec_send_packet(decoder, packet) >= 0 && avcodec_receive_frame(decoder, frame) >= 0) {
                size = {u32(frame->width), u32(frame->height)};
            }
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        return size;
    }

    template <class T>
    using Owned = std::unique_ptr<T, ObjectDeleter>;

    ScratchDir mScratch;
    std::string mFolder;
    TestedMainPtr mpMain;
    Owned<sCamera> mpCameras;
    Owned<sCapture> mpCapture;
    std::function<void(u32 frame)> mOnUpdate;
};
