#include "fx/screen/uProjectionTexture.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/light/uLight.h"
#include "render/camera/uCamera.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uProjectionTexture, cUnit, 0);

namespace {

constexpr f32 kProjectionDegrees = 0.01745329f;
constexpr u32 kProjectionBlendAdditive = 408;
constexpr u32 kProjectionBlendDefault = 402;
constexpr u32 kProjectionOpaqueWhite = 0xFFFFFFFFu;
constexpr u32 kProjectionSourceSlot = 849;
constexpr u32 kProjectionDepthSlot = 851;
constexpr u32 kProjectionTechnique = 2928;
// Neither tests nor writes depth: the surface comes from the scene's depth.
constexpr u32 kProjectionDepthState = 450;
constexpr u32 kProjectionFlagsTarget = 0x20;

nDraw::Texture* projectionTextureOf(cResource* resource) {
    if (resource == nullptr || !resource->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(resource)->getTexture();
}

}  // namespace

uProjectionTexture::uProjectionTexture() { setDrawMode(1); }

uProjectionTexture::~uProjectionTexture() { setTexture(nullptr); }

void uProjectionTexture::setTexture(cResource* texture) { uLight::holdResource(mpTexture, texture); }

void uProjectionTexture::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDrawPass", KX_PROP_TYPE_U32, &mDrawPass));
    list.add(KxProperty::field(this, "mColor", KX_PROP_TYPE_VECTOR4, &mColor));
    list.add(KxProperty::field(this, "mBlendMode", KX_PROP_TYPE_U32, &mBlendMode));
    KxProperty texture;
    list.add(KxProperty::initCustomField(texture, this, "mpTexture", "resource", &mpTexture, 0, 1));
    list.add(KxProperty::field(this, "mpCamera", KX_PROP_TYPE_CLASSREF, mpCamera.targetSlot(), KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mProjectionMode", KX_PROP_TYPE_U32, &mProjectionMode));
    list.add(KxProperty::field(this, "mCameraPos", KX_PROP_TYPE_VECTOR3, &mCameraPos));
    list.add(KxProperty::field(this, "mCameraDir", KX_PROP_TYPE_VECTOR3, &mCameraDir));
    list.add(KxProperty::field(this, "mUpVector", KX_PROP_TYPE_VECTOR3, &mUpVector));
    list.add(KxProperty::field(this, "mNear", KX_PROP_TYPE_F32, &mNear));
    list.add(KxProperty::field(this, "mFar", KX_PROP_TYPE_F32, &mFar));
    list.add(KxProperty::field(this, "mWidth", KX_PROP_TYPE_F32, &mWidth));
    list.add(KxProperty::field(this, "mHeight", KX_PROP_TYPE_F32, &mHeight));
    list.add(KxProperty::field(this, "mFov", KX_PROP_TYPE_F32, &mFov));
    list.add(KxProperty::field(this, "mAspectRatio", KX_PROP_TYPE_F32, &mAspectRatio));
    list.add(KxProperty::field(this, "mUVWrap", KX_PROP_TYPE_F32, &mUVWrap));
    list.add(KxProperty::field(this, "mUVOffset", KX_PROP_TYPE_FLOAT2, mUVOffset));
    list.add(KxProperty::field(this, "mFadeInEnd", KX_PROP_TYPE_F32, &mFadeInEnd));
    list.add(KxProperty::field(this, "mFadeOutStart", KX_PROP_TYPE_F32, &mFadeOutStart));
}

// ---- Move ----

void uProjectionTexture::move() {
    cUnit* unit = mpCamera.get();
    if (unit == nullptr) return;
    if (!uCamera::isLive(unit) || !unit->isKindOf(&uCamera::DTI)) {
        mpCamera.set(nullptr);
        return;
    }
    auto* camera = static_cast<uCamera*>(unit);
    const KxMatrix44 v = camera->getViewMatrix();
    KxVector3 position;
    f32* out[3] = {&position.x, &position.y, &position.z};
    for (u32 r = 0; r < 3; ++r) *out[r] = -(v.m[3][0] * v.m[r][0] + v.m[3][1] * v.m[r][1] + v.m[3][2] * v.m[r][2]);
    setCameraPos(position);
    setCameraDir(KxVector3{-v.m[0][2], -v.m[1][2], -v.m[2][2], 0.0f});
    setUpVector(KxVector3{v.m[0][1], v.m[1][1], v.m[2][1], 0.0f});
    mNear = camera->mNearPlane;
    mFar = camera->mFarPlane;
    const KxMatrix44 p = camera->getProjectionMatrix();
    if (p.m[3][3] == 0.0f) {
        mProjectionMode = 1;
        mFov = camera->mFov;
        mAspectRatio = camera->mAspect;
    } else {
        mProjectionMode = 0;
        if (p.m[0][0] != 0.0f) mWidth = 2.0f / p.m[0][0];
        if (p.m[1][1] != 0.0f) mHeight = 2.0f / p.m[1][1];
    }
}

// ---- Draw ----

KxMatrix44 uProjectionTexture::getViewProjection() const {
    KxMatrix44 view, projection;
    view.setLookAtRH(mCameraPos, mCameraPos + mCameraDir, mUpVector);
    if (mProjectionMode == 0) {
        projection.setOrthoRH(mWidth, mHeight, mNear, mFar);
    } else {
        projection.setPerspectiveFovRH(mNear, mFar, mFov * kProjectionDegrees, mAspectRatio);
    }
    return view * projection;
}

void uProjectionTexture::buildConstants(f32 (&words)[CONSTANT_WORDS]) const {
    KxMatrix44 bias = KxMatrix44::identity();
    bias.m[0][0] = 0.5f;
    bias.m[1][1] = -0.5f;
    bias.m[3][0] = 0.5f;
    bias.m[3][1] = 0.5f;
    const KxMatrix44 t = getViewProjection() * bias;
    const f32 colour[4] = {mColor.x, mColor.y, mColor.z, mColor.w};
    std::copy(colour, colour + 4, words);
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) words[4 + 4 * r + c] = t.m[r][c];
    }
    words[20] = mUVOffset[0];
    words[21] = mUVOffset[1];
    words[22] = mUVWrap;
    words[23] = 0.9f;
    words[24] = 0.0f;
    words[25] = 1.0f;
    // The fade-out never starts before the fade-in ends; an empty range fades nothing.
    const f32 range = mFar - mNear;
    const f32 fadeIn = range != 0.0f ? std::clamp((mFadeInEnd - mNear) / range, 0.0f, 1.0f) : 0.0f;
    const f32 fadeOut = range != 0.0f ? std::min(std::max((mFadeOutStart - mNear) / range, fadeIn), 1.0f) : 1.0f;
    words[26] = fadeIn;
    words[27] = fadeOut;
}

bool uProjectionTexture::setup(cDraw& draw) {
    const nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || scene->mpDepthStencilRO == nullptr || projectionTextureOf(mpTexture) == nullptr) {
        return false;
    }
    f32 words[CONSTANT_WORDS];
    buildConstants(words);
    draw.setConstants(CONSTANT_SLOT, words, CONSTANT_WORDS);
    setDrawTarget(draw);
    setBlendState(draw);
    setShader(draw);
    return true;
}

void uProjectionTexture::draw(cDraw& draw) {
    draw.pushState(false);
    if (!setup(draw)) {
        draw.popState(false);
        return;
    }
    // The projector's volume is drawn as the whole viewport: every pixel
    // the projection can reach is covered, the shader limits it.
    draw.setDepthStencilState(
        static_cast<nDraw::DepthStencilState*>(const_cast<void*>(draw.getDefault(kProjectionDepthState))));
    draw.setTechnique(draw.identityOf(kProjectionTechnique), 0);
    draw.bindObject(kProjectionSourceSlot, projectionTextureOf(mpTexture));
    draw.bindObject(kProjectionDepthSlot, draw.getScene()->mpDepthStencilRO);
    const cDraw::Rect viewport = draw.getViewport();
    const u32 size[2] = {u32(std::max(viewport.mRight - viewport.mLeft, 0)),
                         u32(std::max(viewport.mBottom - viewport.mTop, 0))};
    const f32 second[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    draw.drawTexturedRect(viewport, viewport, size, 0, second);
    draw.popState(false);
}

void uProjectionTexture::setDrawTarget(cDraw& draw) {
    draw.setSceneTarget(mDrawPass, true);
    draw.setBasePriority(kProjectionFlagsTarget >> 5);
}

void uProjectionTexture::setBlendState(cDraw& draw) {
    const u32 slot = mBlendMode == 1 ? kProjectionBlendAdditive : kProjectionBlendDefault;
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getDefault(slot))));
    draw.setBlendFactor(kProjectionOpaqueWhite);
}

void uProjectionTexture::setShader(cDraw& draw) { draw.bindDefault(PROJECTION_OPTION, COLOUR_PROJECTION); }
