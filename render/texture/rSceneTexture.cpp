#include "render/texture/rSceneTexture.h"

#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(rSceneTexture, rTexture, 0);

rSceneTexture::rSceneTexture() { mAttr = ATTRIBUTES; }

rSceneTexture::~rSceneTexture() { release(); }

void rSceneTexture::buildPropertyList(KxPropertyList& list) {
    rTexture::buildPropertyList(list);
    list.add(KxProperty::field(this, "mHDR", KX_PROP_TYPE_S32, &mHDR, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mAntiAlias", KX_PROP_TYPE_S32, &mAntiAlias, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mAltAntiAlias", KX_PROP_TYPE_S32, &mAltAntiAlias, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mAttributes", KX_PROP_TYPE_U32, &mAttributes, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mWidth", KX_PROP_TYPE_U32, &mSceneWidth, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mHeight", KX_PROP_TYPE_U32, &mSceneHeight, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mWidthRate", KX_PROP_TYPE_F32, &mWidthRate, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mHeightRate", KX_PROP_TYPE_F32, &mHeightRate, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mClearColor", KX_PROP_TYPE_COLOR, &mClearColor, KX_PROP_READONLY));
}

void rSceneTexture::release() {
    releaseTexture();
    releaseScene();
}

void rSceneTexture::releaseScene() {
    if (mpScene != nullptr) mpScene->release();
    mpScene = nullptr;
}

void rSceneTexture::createScene(const nDraw::Scene::Param& param) {
    releaseScene();
    mpScene = nDraw::allocate<nDraw::Scene>(param);
}

nDraw::Scene::Param rSceneTexture::makeSceneParam() const {
    return nDraw::Scene::Param{mSceneWidth, mSceneHeight, mHDR, mAntiAlias, mAltAntiAlias, mAttributes,
                               0.0f,        mClearColor,  1,    3,          0};
}

namespace {

// A settings file is a few hundred bytes: one object and its class table.
constexpr u32 kSceneTextureFileLimit = 64 * 1024;
constexpr u32 kSceneTextureReadStep = 4096;
constexpr u32 kSceneTextureObjectCountAt = 8;

// The whole file, or false past the limit.
bool sceneTextureReadFile(KxStream& stream, std::vector<u8>& bytes) {
    for (;;) {
        const size_t have = bytes.size();
        if (have > kSceneTextureFileLimit) return false;
        bytes.resize(have + kSceneTextureReadStep);
        const u32 got = stream.read(bytes.data() + have, kSceneTextureReadStep);
        bytes.resize(have + got);
        if (got == 0) return true;
    }
}

// The form's header counts the objects a read may make; beyond the one
// settings object they would be left behind, so such files are refused
// before anything is made.
bool sceneTextureHoldsOneObject(const std::vector<u8>& bytes) {
    if (bytes.size() < kSceneTextureObjectCountAt + 4) return false;
    u32 count = 0;
    std::memcpy(&count, bytes.data() + kSceneTextureObjectCountAt, sizeof(count));
    return count <= 1;
}

} // namespace

// The settings are read into a scratch object and only the nine values are
// taken: a file must not reach the manager's fields of a live resource (its
// key, count and state), and a read that fails half-way changes nothing.
bool rSceneTexture::loadSettings(KxStream& stream) {
    std::vector<u8> bytes;
    if (!sceneTextureReadFile(stream, bytes) || !sceneTextureHoldsOneObject(bytes)) return false;
    KxMemoryStream file;
    file.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    rSceneTexture settings;
    KxObjectSerializer serializer;
    serializer.init(FILE_OBJECTS);
    const KxDTI* const allowed[1] = {&rSceneTexture::DTI};
    serializer.setAllowedClasses(allowed, 1);
    const bool read = serializer.readBinary(&file, FILE_TYPE, &settings) != nullptr;
    // The only object a reference could name is the settings object itself,
    // which is no device texture to release.
    const bool referenced = settings.mpTexture != nullptr;
    settings.mpTexture = nullptr;
    if (!read || referenced) return false;
    mHDR = settings.mHDR;
    mAntiAlias = settings.mAntiAlias;
    mAltAntiAlias = settings.mAltAntiAlias;
    mAttributes = settings.mAttributes;
    mSceneWidth = settings.mSceneWidth;
    mSceneHeight = settings.mSceneHeight;
    mWidthRate = settings.mWidthRate;
    mHeightRate = settings.mHeightRate;
    mClearColor = settings.mClearColor;
    applyScreenSize();
    return true;
}

void rSceneTexture::applyScreenSize() {
    if ((mAttributes & SIZE_FROM_SCREEN) == 0) return;
    const sRender* render = sRender::getInstance();
    const s32 screen[2] = {render != nullptr ? render->mScreenSize[0] : 1280, render != nullptr ? render->mScreenSize[1] : 720};
    const f32 rates[2] = {mWidthRate, mHeightRate};
    u32* sides[2] = {&mSceneWidth, &mSceneHeight};
    for (u32 i = 0; i < 2; ++i) {
        const f32 scaled = f32(screen[i]) * rates[i];
        // Negative, NaN or huge rates give a side the limit check refuses.
        const s64 side = scaled >= 0.0f && scaled < f32(SIDE_LIMIT) * 2.0f ? s64(scaled) : s64(SIDE_LIMIT) * 2;
        *sides[i] = u32((side + 3) & ~s64(3));
    }
}

bool rSceneTexture::load(KxStream& stream) {
    release();
    if (!loadSettings(stream)) return false;
    if (mSceneWidth == 0 || mSceneHeight == 0 || mSceneWidth > SIDE_LIMIT || mSceneHeight > SIDE_LIMIT) return false;
    createScene(makeSceneParam());
    nDraw::Texture* post = mpScene != nullptr ? mpScene->mpPostTarget : nullptr;
    if (post == nullptr) {
        releaseScene();
        return false;
    }
    post->addRef();
    setTexture(post);
    setSize(mSceneWidth, mSceneHeight, 1);
    return true;
}

u32 rSceneTexture::getOutputSizeWord() const {
    return mpScene != nullptr && mpScene->mpMainTarget != nullptr ? mpScene->mpMainTarget->mSizeWord : 0;
}
