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
#include "core/support/FileTestSupport.h"
#include "fx/capture/sCapture.h"
#include "fx/support/CaptureFileReaders.h"
#include "platform/ScratchDir.h"
#include "platform/gpu/Context.h"
#include "render/camera/sCamera.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/support/HeadlessRender.h"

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

    void resizeScreen(s32 width, s32 height) { ::resizeScreen(render(), width, height); }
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
    void startThroughAction() { startCaptureThroughAction(*mpCapture); }
    std::string host(const std::string& name) const { return mScratch.host(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(host(name)); }

    using Decoded = DecodedMovie;
    static Decoded decodeMovie(const std::string& hostPath, nMedia::MovieContainer container) {
        return decodeMovieFile(hostPath, container);
    }
    // The picture size of a JPEG file; 0 x 0 when it does not decode.
    static std::pair<u32, u32> decodeJpeg(const std::string& hostPath) {
        const DecodedJpeg decoded = decodeJpegFile(hostPath);
        return {decoded.mWidth, decoded.mHeight};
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
