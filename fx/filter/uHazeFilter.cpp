#include "fx/filter/uHazeFilter.h"

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uHazeFilter, uFilter, 0);

namespace {

f32 hazeInverse(f32 start, f32 end) { return end - start == 0.0f ? 0.0f : 1.0f / (end - start); }

}  // namespace

uHazeFilter::uHazeFilter() {
    mPriority = DEFAULT_PRIORITY;
    mScroll.mDirection = KxVector4{0.0f, -1.0f, 0.0f, 0.0f};
}

uHazeFilter::~uHazeFilter() {
    if (mpDrawTexture != nullptr) mpDrawTexture->release();
    mpDrawTexture = nullptr;
    releaseResource(mpHazeSrc);
}

void uHazeFilter::setHazeSource(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpHazeSrc, texture);
}

void uHazeFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    mNoise.addProperty(list, this);
    KxProperty source;
    list.add(KxProperty::initCustomField(source, this, "mpHazeSrc", "resource", &mpHazeSrc, 0, 1));
    list.add(KxProperty::field(this, "mNoiseTexScale", KX_PROP_TYPE_F32, &mNoiseTexScale));
    list.add(KxProperty::field(this, "mInvSrc", KX_PROP_TYPE_BOOL, &mInvSrc));
    list.add(KxProperty::field(this, "mHazeScale", KX_PROP_TYPE_F32, &mHazeScale));
    mScroll.addOffsetProperties(list, this);
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mMoveScale", KX_PROP_TYPE_F32, &mMoveScale));
    list.add(KxProperty::field(this, "mSrcZ", KX_PROP_TYPE_BOOL, &mSrcZ));
    list.add(KxProperty::field(this, "mDepthStart", KX_PROP_TYPE_F32, &mDepthStart));
    list.add(KxProperty::field(this, "mDepthEnd", KX_PROP_TYPE_F32, &mDepthEnd));
    list.add(KxProperty::field(this, "mHeightStart", KX_PROP_TYPE_F32, &mHeightStart));
    list.add(KxProperty::field(this, "mHeightEnd", KX_PROP_TYPE_F32, &mHeightEnd));
}

u32 uHazeFilter::pixelWork() const {
    if (mSrcZ) return WORK_DEPTH;
    return mInvSrc ? WORK_INVERTED_SOURCE : WORK_SOURCE;
}

void uHazeFilter::hazeWords(f32 (&words)[HAZE_BLOCK_WORDS]) const {
    const f32 values[HAZE_BLOCK_WORDS] = {
        mDepthStart,        hazeInverse(mDepthStart, mDepthEnd),
        mHeightStart,       hazeInverse(mHeightStart, mHeightEnd),
        mScroll.mUVWOffset.x, mScroll.mUVWOffset.y, mScroll.mUVWOffset.z, mNoiseTexScale,
        mHazeScale,
    };
    for (u32 i = 0; i < HAZE_BLOCK_WORDS; ++i) words[i] = values[i];
}

void uHazeFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene->getReadableDepth();
    nDraw::Texture* copy = scene->getSceneCopy(SCENE_COPY_INDEX);
    if (depth == nullptr || copy == nullptr || !draw.pushState(false)) return;
    draw.setScreenPassRaster();
    applyPass(draw);
    draw.copyTarget(copy, 0, 0);
    draw.setTechnique(draw.identityOf(FILTER_SHADER), 0);
    draw.setShaderObject(PIXEL_WORK, pixelWork());
    if (mSrcZ) {
        draw.setTexture(DEPTH_TEXTURE, depth);
    } else {
        draw.setTexture(SECOND_TEXTURE, drawTextureOf(mpHazeSrc));
    }
    draw.setTexture(uVolumeNoiseFilter::SLOT_NOISE_TEXTURE, drawTextureOf(mNoise.mpTexture));
    if (f32* block = draw.setConstantBuffer(SLOT_HAZE_BLOCK, false, HAZE_BLOCK_WORDS)) {
        f32 words[HAZE_BLOCK_WORDS];
        hazeWords(words);
        for (u32 i = 0; i < HAZE_BLOCK_WORDS; ++i) block[i] = words[i];
    }
    draw.setTexture(SOURCE_TEXTURE, copy);
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const cDraw::Rect viewport = draw.getViewport();
    draw.setViewport(viewport);
    draw.drawScreenQuad(viewport, copySize(draw, QUAD_SIZE_INDEX));
    const f32* world = draw.getInverseViewMatrix();
    mScroll.mCamera = KxVector3{world[12], world[13], world[14], 0.0f};
    draw.setShaderObject(PIXEL_WORK, PIXEL_WORK);
    draw.popState(false);
}
