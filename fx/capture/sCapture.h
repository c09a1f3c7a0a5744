#pragma once
// sCapture: records the rendered picture offline into numbered BMP, TGA or
// JPEG files or into one AVI or Windows Media file. Every output frame is the
// average of a fixed number of renders of one game moment, each with its own
// sub-pixel jitter (anti-aliasing), tile offset (pictures up to 16 times the
// screen size) and blur factors (motion blur), all applied by the camera
// system; the game is paused between output frames and steps by whole frames.
// The per-frame update runs last in the frame, after the render device.
#include <memory>

#include "app/unit/cSystem.h"
#include "core/text/KxString.h"
#include "platform/media/AsfWriter.h"
#include "platform/media/AviWriter.h"
#include "platform/media/ImageCodecs.h"

class KxFile;
class KxStream;

class sCapture : public cSystem {
    KX_DECLARE_CLASS(sCapture)

public:
    enum Format : u32 { FORMAT_AVI = 0, FORMAT_BMP = 1, FORMAT_TGA = 2, FORMAT_WMV = 3, FORMAT_JPEG = 4 };
    // The 16-bit sums hold at most this many samples of 255.
    static constexpr u32 SAMPLES_MAX = 257;
    static constexpr u32 NAME_SIZE = 260;

    // One pixel of the accumulation image: sums of R, G, B and A.
    struct Sums {
        u16 mR, mG, mB, mA;
    };

    sCapture();
    ~sCapture() override;
    static sCapture* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;

    // The action "Start Capture": ignored while a capture runs.
    void startCapture();
    bool start();
    void finish();
    bool isCapturing() const { return mCapturing; }

    const char* getFilePath() const;
    void setFilePath(const char* path);
    u32 getAlpha() const { return mAlpha; }
    void setAlpha(u32 value);
    u32 getCurrentFrame() const;
    void setCurrentFrame(u32 frame);
    // The name of the current file (and frame) into `name`; false with an
    // empty name for an unknown format or a name that does not fit.
    bool makeFileName(char (&name)[NAME_SIZE]) const;

    // Adds the pixels of the render made for sample `sample`.
    void accumulate(s32 sample, const void* pixels, u32 rowPitch, u32 format);
    void writeFrame();

    // Frame writers and their openings and closings, by format.
    void writeBmp();
    void writeTga();
    bool openAvi();
    bool openWmv();
    bool openJpegEncoder();

    u32 getSamplesPerFrame() const { return mSamplesPerFrame; }
    u32 getOutputWidth() const { return mOutputWidth; }
    u32 getOutputHeight() const { return mOutputHeight; }
    u32 getFileNumber() const { return mFileNumber; }
    u32 getFrameNumber() const { return mFrameNumber; }
    s32 getSampleCounter() const { return mSampleCounter; }
    const nMedia::AsfWriter& getWmvWriter() const { return mWmv; }
    // The divisor of the sums: samples per output pixel.
    u32 getDivisor() const;

    // Windows Media settings.
    u32 VideoFormat = 2;
    u32 mVbrQuality = 90;
    bool mUsePredictedFrame = false;
    u32 mJpegColorDepth = 24;
    u32 mJpegEncoderQuality = 90;
    // Capture settings.
    KxString mFileName{"capture"};
    u32 mFormat = FORMAT_BMP;
    f32 mFps = 30.0f;
    u32 mScaling = 0;
    u32 mAntiAliasing = 1;
    u32 mMotionBlur = 1;
    f32 mViewBlurPower = 0.0f;
    f32 mWorldBlurPower = 0.5f;
    u32 mBGColor = 0;
    s32 mCaptureFrame = 1;
    bool mUseTempFile = false;
    bool mFileOverWrite = false;
    u32 mTarget = 4;

private:
    // What start changed, so that finish puts back exactly that.
    struct Saved {
        bool mCamera = false;
        bool mMain = false;
        bool mMipBias = false;
        u32 mBGColor = 0;
        bool mFrameWait = false;
        bool mPause = false;
        f32 mMipLODBias = 0.0f;
    };

    bool findSource(u32* pWidth, u32* pHeight) const;
    void computeOutputSize();
    void overrideCamera();
    void overrideMain();
    void findFileNumber();
    bool allocateAccumulation();
    bool openWriter();
    void setMipBias();
    void restore();
    void releaseAccumulation();
    void closeWriter();
    void prepareSample(s32 sample);
    void readSource(s32 sample);
    // Row r of the averaged picture as 24-bit (B, G, R, zero padding) or
    // 32-bit (B, G, R, A by mAlpha) bytes.
    bool readRow(u32 row);
    void convertRow24(u8* out) const;
    void convertRow32(u8* out) const;
    // The averaged picture as 24-bit rows, bottom row first.
    bool fillFrame24(u8* out);
    u32 getRowSize24() const { return (mOutputWidth * 3 + 3) & ~3u; }
    void writeAviFrame();
    void writeWmvFrame();
    void writeJpegFrame();

    static sCapture* mpInstance;

    KxString mFilePath;
    u32 mAlpha = 0;
    u32 mSavedBGColor = 0;
    s32 mSampleCounter = -2;
    u32 mSamplesPerFrame = 1;
    bool mCapturing = false;
    Saved mSaved;
    u32 mFileNumber = 0;
    u32 mFrameNumber = 0;
    u32 mSourceWidth = 0;
    u32 mSourceHeight = 0;
    u32 mOutputWidth = 0;
    u32 mOutputHeight = 0;
    Sums* mpRow = nullptr;
    u8* mpRowBits = nullptr;
    u8* mpAccumulation = nullptr;
    KxFile* mpTempFile = nullptr;
    KxStream* mpStream = nullptr;
    // Writers.
    nMedia::AviWriter mAvi;
    nMedia::CompressorChoice mCompressor;
    bool mCompressorChosen = false;
    nMedia::AsfWriter mWmv;
    std::unique_ptr<nMedia::ImageCodecs> mpCodecs;
    nMedia::EncoderParams mJpegParams;
    u32 mJpegEncoder = 0;
};
