#include "fx/filter/uNoiseFogFilter.h"

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"

KX_DEFINE_CLASS(uNoiseFogFilter, uFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uVolumeNoiseFilter, uFilter, KxDTI::HIDDEN);

namespace {

f32 noiseWrap(f32 value) {
    if (value > 1.0f) value = -1.0f;
    if (value < -1.0f) value = 1.0f;
    return value;
}

}  // namespace

void cNoiseScroll::step(f32 speed, f32 moveScale, f32 dt) {
    const f32 camera = CAMERA_SCALE * moveScale * dt;
    mUVWOffset.x += (mCamera.x - mPreviousCamera.x) * camera;
    mUVWOffset.y += (mCamera.y - mPreviousCamera.y) * camera;
    mUVWOffset.z += (mCamera.z - mPreviousCamera.z) * camera;
    mUVWOffset.x += speed * mDirection.x * dt;
    mUVWOffset.y += speed * mDirection.y * dt;
    mUVWOffset.z += speed * mDirection.z * dt;
    mUVWOffset.x = noiseWrap(mUVWOffset.x);
    mUVWOffset.y = noiseWrap(mUVWOffset.y);
    mUVWOffset.z = noiseWrap(mUVWOffset.z);
    mPreviousCamera = KxVector3{mCamera.x, mCamera.y, mCamera.z, 0.0f};
}

void cNoiseScroll::addOffsetProperties(KxPropertyList& list, void* owner) {
    list.add(KxProperty::field(owner, "mUVWOffset", KX_PROP_TYPE_VECTOR3, &mUVWOffset, KX_PROP_READONLY));
    list.add(KxProperty::field(owner, "mDirection", KX_PROP_TYPE_VECTOR4, &mDirection));
}

cVolumeNoiseHolder::cVolumeNoiseHolder() : mpTexture(uFilter::loadTexture(VOLUME_NOISE_PATH)) {}

cVolumeNoiseHolder::~cVolumeNoiseHolder() { uFilter::releaseResource(mpTexture); }

void cVolumeNoiseHolder::set(cResource* texture) {
    if (sResource* manager = sResource::getInstance()) manager->hold(mpTexture, texture);
}

void cVolumeNoiseHolder::addProperty(KxPropertyList& list, void* owner) {
    KxProperty descriptor;
    list.add(KxProperty::initCustomField(descriptor, owner, "mpVolumeNoiseTexture", "resource", &mpTexture, 0, 1));
}

uNoiseFogFilter::uNoiseFogFilter() { mPriority = DEFAULT_PRIORITY; }

void uNoiseFogFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    mNoise.addProperty(list, this);
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mTexScale", KX_PROP_TYPE_F32, &mTexScale));
    list.add(KxProperty::field(this, "mBias", KX_PROP_TYPE_F32, &mBias));
    mScroll.addOffsetProperties(list, this);
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mMoveScale", KX_PROP_TYPE_F32, &mMoveScale));
    list.add(KxProperty::field(this, "mDepthStart", KX_PROP_TYPE_F32, &mDepthStart));
    list.add(KxProperty::field(this, "mDepthEnd", KX_PROP_TYPE_F32, &mDepthEnd));
    list.add(KxProperty::field(this, "mHeightStart", KX_PROP_TYPE_F32, &mHeightStart));
    list.add(KxProperty::field(this, "mHeightEnd", KX_PROP_TYPE_F32, &mHeightEnd));
}

uVolumeNoiseFilter::uVolumeNoiseFilter() { mPriority = DEFAULT_PRIORITY; }

void uVolumeNoiseFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBlendStateType", KX_PROP_TYPE_U32, &mBlendStateType));
    mNoise.addProperty(list, this);
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mTexScale", KX_PROP_TYPE_F32, &mTexScale));
    list.add(KxProperty::field(this, "mBias", KX_PROP_TYPE_F32, &mBias));
    list.add(KxProperty::field(this, "mEaseCurve", KX_PROP_TYPE_EASECURVE, &mEaseCurve));
    list.add(KxProperty::field(this, "mDepthCenter", KX_PROP_TYPE_F32, &mDepthCenter));
    mScroll.addOffsetProperties(list, this);
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mMoveScale", KX_PROP_TYPE_F32, &mMoveScale));
}

void uVolumeNoiseFilter::draw(cDraw& draw) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    draw.setScreenPassRaster();
    applyPass(draw);
    draw.setTexture(SOURCE_TEXTURE, scene->getSceneCopy(SCENE_COPY_INDEX));
    draw.setTexture(DEPTH_TEXTURE, scene->getReadableDepth());
    draw.setTexture(SLOT_NOISE_TEXTURE, drawTextureOf(mNoise.mpTexture));
    const cDraw::Rect viewport = draw.getViewport();
    draw.setViewport(viewport);
    draw.drawScreenQuad(viewport, copySize(draw, SIZE_INDEX));
    const KxVector4 camera = draw.getCameraPosition();
    mScroll.mCamera = KxVector3{camera.x, camera.y, camera.z, 0.0f};
}
