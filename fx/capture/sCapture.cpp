#include "fx/capture/sCapture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/io/KxFileSystem.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxRandom.h"
#include "core/memory/KxTemporaryMemory.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(sCapture, cSystem, 0);

sCapture* sCapture::mpInstance = nullptr;

namespace {

// The scene target the device copies to the back buffer when it presents.
constexpr u32 kFinalTarget = 24;
// The render device's mode bit that keeps the picture's alpha.
constexpr u32 kKeepAlphaMode = 0x800;

struct ScalingMode {
    u32 mTileSide;   // tiles per side of an output frame
    u32 mShrink;     // output = source / mShrink (1: no shrink)
    f32 mMipBias[2];  // with and without anti-aliasing
};

// By mScaling; other values behave as 0.
constexpr ScalingMode kScalingModes[] = {
    {1, 1, {-1.0f, 0.0f}}, {1, 2, {0.0f, 0.0f}},  {1, 4, {0.0f, 0.0f}},   {2, 1, {-2.0f, -1.0f}},
    {4, 1, {-3.0f, -2.0f}}, {8, 1, {-4.0f, -3.0f}}, {16, 1, {-5.0f, -4.0f}},
};

const ScalingMode& scalingMode(u32 scaling) {
    return kScalingModes[scaling < std::size(kScalingModes) ? scaling : 0];
}

const char* extensionOf(u32 format) {
    static constexpr const char* kExtensions[] = {"avi", "bmp", "tga", "wmv", "jpg"};
    return format < std::size(kExtensions) ? kExtensions[format] : nullptr;
}

} // namespace

sCapture::sCapture() {
    mpInstance = this;
    if (const sMain* main = sMain::getInstance()) mFps = main->mFps;
    if (const sResource* resources = sResource::getInstance()) mFilePath = resources->getResourcePath();
}

sCapture::~sCapture() {
    if (mCapturing) finish();
    if (mpInstance == this) mpInstance = nullptr;
}

void sCapture::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    constexpr u32 kSetting = KX_PROP_CONFIG;
    list.add(KxProperty::accessor<&sCapture::getFilePath, &sCapture::setFilePath>(this, "mFilePath",
                                                                                    KX_PROP_TYPE_STRING, kSetting));
    list.add(KxProperty::field(this, "mFileName", KX_PROP_TYPE_STRING, &mFileName, kSetting));
    list.add(KxProperty::field(this, "mTarget", KX_PROP_TYPE_U32, &mTarget, kSetting));
    list.add(KxProperty::field(this, "mFormat", KX_PROP_TYPE_U32, &mFormat, kSetting));
    list.add(KxProperty::field(this, "mScaling", KX_PROP_TYPE_U32, &mScaling, kSetting));
    list.add(KxProperty::field(this, "mAntiAliasing", KX_PROP_TYPE_U32, &mAntiAliasing, kSetting));
    list.add(KxProperty::accessor<&sCapture::getAlpha, &sCapture::setAlpha>(this, "mAlpha", KX_PROP_TYPE_U32,
                                                                              kSetting));
    list.add(KxProperty::field(this, "mMotionBlur", KX_PROP_TYPE_U32, &mMotionBlur, kSetting));
    list.add(KxProperty::field(this, "mViewBlurPower", KX_PROP_TYPE_F32, &mViewBlurPower, kSetting));
    list.add(KxProperty::field(this, "mWorldBlurPower", KX_PROP_TYPE_F32, &mWorldBlurPower, kSetting));
    list.add(KxProperty::field(this, "mFps", KX_PROP_TYPE_F32, &mFps, kSetting));
    list.add(KxProperty::field(this, "mUseTempFile", KX_PROP_TYPE_BOOL, &mUseTempFile, kSetting));
    list.add(KxProperty::field(this, "mBGColor", KX_PROP_TYPE_COLOR, &mBGColor, kSetting));
    list.add(KxProperty::field(this, "VideoFormat", KX_PROP_TYPE_U32, &VideoFormat, kSetting));
    list.add(KxProperty::field(this, "mVbrQuality", KX_PROP_TYPE_U32, &mVbrQuality, kSetting));
    list.add(KxProperty::field(this, "mUsePredictedFrame", KX_PROP_TYPE_BOOL, &mUsePredictedFrame, kSetting));
    list.add(KxProperty::field(this, "mJpegEncoderQuality", KX_PROP_TYPE_U32, &mJpegEncoderQuality, kSetting));
    list.add(KxProperty::accessor<&sCapture::getCurrentFrame, &sCapture::setCurrentFrame>(
        this, "mCurrentFrame", KX_PROP_TYPE_U32, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mCaptureFrame", KX_PROP_TYPE_S32, &mCaptureFrame));
    list.add(KxProperty::event<&sCapture::startCapture>(this, "Start Capture"));
    list.add(KxProperty::field(this, "mFileOverWrite", KX_PROP_TYPE_BOOL, &mFileOverWrite));
}

// ---- Properties ----

void sCapture::startCapture() {
    // A second start would save the settings the first one overrode.
    if (mCapturing) return;
    if (!start()) finish();
}

const char* sCapture::getFilePath() const { return mFilePath.text() != nullptr ? mFilePath.text() : ""; }

void sCapture::setFilePath(const char* path) {
    char copy[NAME_SIZE] = {};
    std::snprintf(copy, sizeof(copy), "%s", path != nullptr ? path : "");
    const size_t length = std::strlen(copy);
    if (length != 0 && (copy[length - 1] == '\\' || copy[length - 1] == '/')) copy[length - 1] = '\0';
    // The directories of a file inside the path: the path itself is made too.
    char probe[NAME_SIZE + 8];
    std::snprintf(probe, sizeof(probe), "%s\\d.tmp", copy);
    kxCreateDirectories(probe);
    mFilePath = copy;
}

void sCapture::setAlpha(u32 value) {
    mAlpha = value;
    sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    const u32 mode = render->getSceneAttributeBits();
    // The device marks the scene for rebuilding when the word changes.
    render->setSceneAttributeBits(value != 0 ? mode | kKeepAlphaMode : mode & ~kKeepAlphaMode);
}

u32 sCapture::getCurrentFrame() const { return u32(mSampleCounter / s32(mSamplesPerFrame)); }

void sCapture::setCurrentFrame(u32 frame) { mSampleCounter = s32(frame * mSamplesPerFrame); }

u32 sCapture::getDivisor() const {
    const ScalingMode& mode = scalingMode(mScaling);
    return mAntiAliasing * mMotionBlur * mode.mShrink * mode.mShrink;
}

bool sCapture::makeFileName(char (&name)[NAME_SIZE]) const {
    name[0] = '\0';
    const char* extension = extensionOf(mFormat);
    if (extension == nullptr) return false;
    char folder[NAME_SIZE];
    std::snprintf(folder, sizeof(folder), "%s", getFilePath());
    const size_t length = std::strlen(folder);
    if (length != 0 && folder[length - 1] == '\\') folder[length - 1] = '\0';
    const char* prefix = mFileName.text() != nullptr ? mFileName.text() : "";
    s32 written = 0;
    if (mFormat == FORMAT_AVI || mFormat == FORMAT_WMV) {
        written = std::snprintf(name, NAME_SIZE, "%s\\%s%04u.%s", folder, prefix, mFileNumber, extension);
    } else if (mFileOverWrite && mCaptureFrame == 1) {
        written = std::snprintf(name, NAME_SIZE, "%s\\%s.%s", folder, prefix, extension);
    } else if (mFileOverWrite) {
        written = std::snprintf(name, NAME_SIZE, "%s\\%s-%05u.%s", folder, prefix, mFrameNumber, extension);
    } else {
        written =
            std::snprintf(name, NAME_SIZE, "%s\\%s%04u-%05u.%s", folder, prefix, mFileNumber, mFrameNumber, extension);
    }
    // A cut name would name another file.
    if (written < 0 || written >= s32(NAME_SIZE)) {
        name[0] = '\0';
        return false;
    }
    return true;
}

// ---- Start and finish ----

bool sCapture::findSource(u32* pWidth, u32* pHeight) const {
    const sRender* render = sRender::getInstance();
    const nDraw::Scene* scene = render != nullptr ? render->mpPrimaryScene : nullptr;
    const nDraw::Texture* source = scene != nullptr ? scene->mResultTextures[kFinalTarget] : nullptr;
    if (source == nullptr) return false;
    *pWidth = source->getWidth();
    *pHeight = source->getHeight();
    return true;
}

void sCapture::computeOutputSize() {
    const ScalingMode& mode = scalingMode(mScaling);
    const u64 samples = u64(mMotionBlur) * mAntiAliasing * mode.mTileSide * mode.mTileSide;
    mSamplesPerFrame = samples <= 0x7FFFFFFF ? u32(samples) : 0;
    mOutputWidth = mSourceWidth * mode.mTileSide / mode.mShrink;
    mOutputHeight = mSourceHeight * mode.mTileSide / mode.mShrink;
}

bool sCapture::start() {
    if (!findSource(&mSourceWidth, &mSourceHeight)) return false;
    computeOutputSize();
    // The 16-bit sums overflow beyond 257 samples; no samples would divide by
    // zero; the sample counter must reach the capture's end.
    const u64 lastSample = u64(mSamplesPerFrame) * u64(mCaptureFrame > 0 ? mCaptureFrame : 0) + 2;
    if (mSamplesPerFrame == 0 || u64(getDivisor()) > SAMPLES_MAX || getDivisor() == 0 || mCaptureFrame < 1 ||
        lastSample > 0x7FFFFFFF || mOutputWidth == 0 || mOutputHeight == 0) {
        return false;
    }
    mBGColor |= 0xFF000000u;
    overrideCamera();
    mSampleCounter = -2;
    mCapturing = true;
    mFileNumber = 0;
    mFrameNumber = 0;
    findFileNumber();
    char name[NAME_SIZE];
    if (!makeFileName(name)) return false;
    overrideMain();
    if (!allocateAccumulation() || !openWriter()) return false;
    setMipBias();
    return true;
}

void sCapture::overrideCamera() {
    sCamera* camera = sCamera::getInstance();
    if (camera == nullptr) return;
    mSaved.mCamera = true;
    mSaved.mBGColor = camera->mBGColor;
    camera->mSubPixelOffset = KxVector2{};
    camera->mPrevBlend = 0.0f;
    camera->mCaptureParam = 0.0f;
    camera->mBGColor = mBGColor;
}

void sCapture::overrideMain() {
    sMain* main = sMain::getInstance();
    if (main == nullptr) return;
    mSaved.mMain = true;
    mSaved.mPause = main->mPause && main->getPendingSteps() == 0;
    mSaved.mFrameWait = main->getFrameWait();
    main->setFrameWait(true);
    main->mPause = true;
}

void sCapture::findFileNumber() {
    if (extensionOf(mFormat) == nullptr) return;
    const bool movie = mFormat == FORMAT_AVI || mFormat == FORMAT_WMV;
    char name[NAME_SIZE];
    for (;;) {
        const s32 written = movie ? std::snprintf(name, sizeof(name), "%s\\%s%04u.%s", getFilePath(),
                                                  mFileName.text() != nullptr ? mFileName.text() : "", mFileNumber,
                                                  extensionOf(mFormat))
                                  : std::snprintf(name, sizeof(name), "%s\\%s%04u-00000.%s", getFilePath(),
                                                  mFileName.text() != nullptr ? mFileName.text() : "", mFileNumber,
                                                  extensionOf(mFormat));
        if (written < 0 || written >= s32(sizeof(name)) || !kxFileExists(name)) return;
        ++mFileNumber;
    }
}

bool sCapture::allocateAccumulation() {
    mpRow = static_cast<Sums*>(kxTemporaryAlloc(u64(mOutputWidth) * sizeof(Sums), 16));
    mpRowBits = static_cast<u8*>(kxTemporaryAlloc(mOutputHeight, 16));
    if (mpRow == nullptr || mpRowBits == nullptr) return false;
    std::memset(mpRowBits, 0, mOutputHeight);
    // Stream positions are 32-bit and seek offsets signed: a larger picture
    // cannot be accumulated.
    const u64 size = u64(mOutputWidth) * mOutputHeight * sizeof(Sums);
    if (size > 0x7FFFFFFF) return false;
    if (mUseTempFile) {
        const sResource* resources = sResource::getInstance();
        char name[NAME_SIZE];
        const s32 written = std::snprintf(name, sizeof(name), "%s\\acctemp.bin",
                                          resources != nullptr ? resources->getResourcePath() : ".");
        if (written < 0 || written >= s32(sizeof(name))) return false;
        mpTempFile = kxNew<KxFile>();
        if (mpTempFile == nullptr || !mpTempFile->open(name, KxFile::MODE_READ_WRITE_NEW)) return false;
        KxFileStream* stream = kxNew<KxFileStream>();
        if (stream == nullptr) return false;
        stream->setFile(mpTempFile);
        mpStream = stream;
        return true;
    }
    mpAccumulation = static_cast<u8*>(kxTemporaryAlloc(size, 16));
    if (mpAccumulation == nullptr) return false;
    KxMemoryStream* stream = kxNew<KxMemoryStream>();
    if (stream == nullptr) return false;
    stream->attach(mpAccumulation, u32(size), KxMemoryStream::READABLE | KxMemoryStream::WRITABLE);
    mpStream = stream;
    return true;
}

bool sCapture::openWriter() {
    switch (mFormat) {
    case FORMAT_AVI: return openAvi();
    case FORMAT_WMV: return openWmv();
    case FORMAT_JPEG: return openJpegEncoder();
    default: return true;
    }
}

void sCapture::setMipBias() {
    sRender* render = sRender::getInstance();
    if (render == nullptr) return;
    mSaved.mMipBias = true;
    mSaved.mMipLODBias = render->mMipLODBias;
    render->mMipLODBias = scalingMode(mScaling).mMipBias[mAntiAliasing != 0 ? 0 : 1];
}

void sCapture::finish() {
    closeWriter();
    mCapturing = false;
    restore();
    releaseAccumulation();
}

void sCapture::restore() {
    if (mSaved.mMain) {
        sMain* main = sMain::getInstance();
        if (main != nullptr) main->setFrameWait(mSaved.mFrameWait);
    }
    if (mSaved.mCamera) {
        if (sCamera* camera = sCamera::getInstance()) {
            camera->mSubPixelOffset = KxVector2{};
            camera->mPrevBlend = 0.0f;
            camera->mCaptureParam = 0.0f;
            camera->mBGColor = mSaved.mBGColor;
        }
    }
    if (mSaved.mMain) {
        if (sMain* main = sMain::getInstance()) main->mPause = mSaved.mPause;
    }
    if (mSaved.mMipBias) {
        if (sRender* render = sRender::getInstance()) render->mMipLODBias = mSaved.mMipLODBias;
    }
    mSaved = Saved{};
}

void sCapture::releaseAccumulation() {
    kxTemporaryFree(mpAccumulation);
    kxTemporaryFree(mpRow);
    kxTemporaryFree(mpRowBits);
    mpAccumulation = nullptr;
    mpRow = nullptr;
    mpRowBits = nullptr;
    if (mpStream != nullptr) kxDelete(mpStream);
    mpStream = nullptr;
    if (mpTempFile == nullptr) return;
    char name[NAME_SIZE];
    std::snprintf(name, sizeof(name), "%s", mpTempFile->getPath());
    mpTempFile->close();
    kxDelete(mpTempFile);
    mpTempFile = nullptr;
    if (name[0] != '\0') kxDeleteFile(name);
}

// ---- The frame loop ----

void sCapture::update() {
    kxTraceCall("sCapture", "update");
    if (!mCapturing) return;
    if (mSampleCounter < 0) {
        ++mSampleCounter;
        return;
    }
    const s32 sample = mSampleCounter;
    const s32 perFrame = s32(mSamplesPerFrame);
    if (sample >= 2) {
        readSource(sample - 2);
        if ((sample - 2) % perFrame == perFrame - 1) writeFrame();
    }
    prepareSample(sample);
    sMain* main = sMain::getInstance();
    // The game moves on by one frame at the first sample of every output
    // frame after the first.
    if (main != nullptr) main->mPause = !(sample > 0 && sample % perFrame == 0);
    ++mSampleCounter;
    if (mSampleCounter == mCaptureFrame * perFrame + 1 && main != nullptr) main->mPause = mSaved.mPause;
    if (mSampleCounter == mCaptureFrame * perFrame + 2) finish();
}

void sCapture::readSource(s32 sample) {
    const sRender* render = sRender::getInstance();
    const nDraw::Scene* scene = render != nullptr ? render->mpPrimaryScene : nullptr;
    nDraw::Texture* source = scene != nullptr ? scene->mResultTextures[kFinalTarget] : nullptr;
    // A source that changed size since the start is not read.
    if (source == nullptr || source->getWidth() != mSourceWidth || source->getHeight() != mSourceHeight) return;
    const nDraw::Texture::LockedRect locked = source->lock(0, 0, nullptr);
    if (locked.mpData == nullptr) return;
    accumulate(sample, locked.mpData, locked.mRowPitch, source->getFormat());
    source->unlock(0);
}

void sCapture::prepareSample(s32 sample) {
    sCamera* camera = sCamera::getInstance();
    if (camera == nullptr) return;
    const u32 s = u32(sample) % mSamplesPerFrame;
    const u32 tile = s / (mAntiAliasing * mMotionBlur);
    const u32 motion = (s / mAntiAliasing) % mMotionBlur;
    const u32 jitter = s % mAntiAliasing;
    const u32 side = scalingMode(mScaling).mTileSide;
    const f32 size = 1.0f / f32(side);
    f32 fx = f32(tile % side) * size;
    f32 fy = f32(tile / side) * size;
    if (mAntiAliasing > 1) {
        const u32 columns = u32(std::floor(std::sqrt(f32(mAntiAliasing))));
        const f32 r1 = f32(kxGlobalRandom.next()) * 0x1p-32f;
        const f32 r2 = f32(kxGlobalRandom.next()) * 0x1p-32f;
        fx += (r1 + f32(jitter % columns)) / f32(columns) * size;
        fy += (r2 + f32(jitter / columns)) / f32(columns) * size;
    }
    camera->mSubPixelOffset = KxVector2{1.0f - fx, fy};
    const f32 blur = 1.0f - f32(motion + 1) / f32(mMotionBlur);
    camera->mPrevBlend = blur * mViewBlurPower;
    camera->mCaptureParam = blur * mWorldBlurPower;
}

void sCapture::writeFrame() {
    switch (mFormat) {
    case FORMAT_AVI: writeAviFrame(); break;
    case FORMAT_BMP: writeBmp(); break;
    case FORMAT_TGA: writeTga(); break;
    case FORMAT_WMV: writeWmvFrame(); break;
    case FORMAT_JPEG: writeJpegFrame(); break;
    default: break;
    }
    ++mFrameNumber;
    std::memset(mpRowBits, 0, mOutputHeight);
}
