#include "fx/screen/uProjectionEffect.h"

#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/light/uLight.h"
#include "fx/screen/uProjectionTexture.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/scene/sScene.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(uProjectionEffect, uEffect, 0);

namespace {

constexpr f32 kDirectionEpsilon = 1.1920929e-7f;
constexpr f32 kViewTargetDistance = 100.0f;
constexpr u32 kViewFormat = 7;        // 8-bit RGBA
constexpr u32 kViewUsage = 2;         // render target
constexpr u32 kClearColourTargets = 0x0F;
constexpr u32 kMipTarget = 23;
// The mip passes write what they compute: the particles' blending, left
// in the context by their draws, would lay each level over the last
// frame's.
constexpr u32 kMipBlend = 399;
constexpr u32 kMipBlendFactor = 0xFFFFFFFFu;  // opaque white

KxVector3 flat(const KxVector3& v) { return {v.x, v.y, v.z, 0.0f}; }

}  // namespace

uProjectionEffect::uProjectionEffect() = default;

uProjectionEffect::~uProjectionEffect() {
    setProjectionTexture(false);
    uLight::holdResource(mpRTTexture, nullptr);
    releaseTemporary();
}

void uProjectionEffect::buildPropertyList(KxPropertyList& list) {
    uEffect::buildPropertyList(list);
    using T = uProjectionEffect;
    list.add(KxProperty::accessor<&T::getDrawEffect, &T::setDrawEffect>(this, "mDrawEffect", KX_PROP_TYPE_BOOL));
    list.add(
        KxProperty::accessor<&T::getDrawProjection, &T::setDrawProjection>(this, "mDrawProjection", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getViewWidth, &T::setViewWidth>(this, "mViewWidth", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getViewHeight, &T::setViewHeight>(this, "mViewHeight", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getViewNear, &T::setViewNear>(this, "mViewNear", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getViewFar, &T::setViewFar>(this, "mViewFar", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getCalcViewPos, &T::setCalcViewPos>(this, "mCalcViewPos", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getViewDirDist, &T::setViewDirDist>(this, "mViewDirDist", KX_PROP_TYPE_F32));
    KxProperty texture;
    list.add(KxProperty::initCustom<&T::getRTTexture, &T::setRTTexture>(texture, this, "mpRTTexture", "resource", 0));
    list.add(KxProperty::accessor<&T::getViewPos, &T::setViewPos>(this, "mViewPos", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getViewDir, &T::setViewDir>(this, "mViewDir", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getViewUpVec, &T::setViewUpVec>(this, "mViewUpVec", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getViewOfs, &T::setViewOfs>(this, "mViewOfs", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getProjectionTexture, &T::setProjectionTexture>(this, "mProjectionTexture",
                                                                                      KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getDrawPass, &T::setDrawPass>(this, "mDrawPass", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getBlendMode, &T::setBlendMode>(this, "mBlendMode", KX_PROP_TYPE_U32));
    list.add(
        KxProperty::accessor<&T::getProjectionMode, &T::setProjectionMode>(this, "mProjectionMode", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getColor, &T::setColor>(this, "mColor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::accessor<&T::getFov, &T::setFov>(this, "mFov", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getAspectRatio, &T::setAspectRatio>(this, "mAspectRatio", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getUVWrap, &T::setUVWrap>(this, "mUVWrap", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getFadeInEnd, &T::setFadeInEnd>(this, "mFadeInEnd", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getFadeOutStart, &T::setFadeOutStart>(this, "mFadeOutStart", KX_PROP_TYPE_F32));
}

// ---- Setters: each stores, and forwards to the projection unit when it exists ----

void uProjectionEffect::setViewPos(const KxVector3& v) {
    mViewPos = flat(v);
    // With the position computed, the next check-in forwards it.
    if (mpProjection != nullptr && !getCalcViewPos()) mpProjection->setCameraPos(mViewPos);
}

void uProjectionEffect::setViewDir(const KxVector3& v) {
    const f32 length = std::sqrt(v.dot(v));
    mViewDir = length >= kDirectionEpsilon ? KxVector3{v.x / length, v.y / length, v.z / length, 0.0f} : flat(v);
    if (mpProjection != nullptr) mpProjection->setCameraDir(mViewDir);
}

void uProjectionEffect::setViewUpVec(const KxVector3& v) {
    mViewUpVec = flat(v);
    if (mpProjection != nullptr) mpProjection->setUpVector(mViewUpVec);
}

#define KX_FORWARDING_SETTER(Name, Type, Field, Stored)              \
    void uProjectionEffect::set##Name(Type value) {                  \
        Field = Stored;                                              \
        if (mpProjection != nullptr) mpProjection->set##Name(Field); \
    }
KX_FORWARDING_SETTER(DrawPass, u32, mDrawPass, u8(value))
KX_FORWARDING_SETTER(BlendMode, u32, mBlendMode, u8(value))
KX_FORWARDING_SETTER(ProjectionMode, u32, mProjectionMode, u8(value))
KX_FORWARDING_SETTER(Color, const KxVector4&, mColor, value)
KX_FORWARDING_SETTER(Fov, f32, mFov, value)
KX_FORWARDING_SETTER(AspectRatio, f32, mAspectRatio, value)
KX_FORWARDING_SETTER(UVWrap, f32, mUVWrap, value)
KX_FORWARDING_SETTER(FadeInEnd, f32, mFadeInEnd, value)
KX_FORWARDING_SETTER(FadeOutStart, f32, mFadeOutStart, value)
#undef KX_FORWARDING_SETTER

void uProjectionEffect::setViewWidth(f32 value) {
    mViewWidth = value;
    if (mpProjection != nullptr) mpProjection->setWidth(value);
}

void uProjectionEffect::setViewHeight(f32 value) {
    mViewHeight = value;
    if (mpProjection != nullptr) mpProjection->setHeight(value);
}

void uProjectionEffect::setViewNear(f32 value) {
    mViewNear = value;
    if (mpProjection != nullptr) mpProjection->setNear(value);
}

void uProjectionEffect::setViewFar(f32 value) {
    mViewFar = value;
    if (mpProjection != nullptr) mpProjection->setFar(value);
}

void uProjectionEffect::releaseTemporary() {
    if (mpTemporary != nullptr) mpTemporary->release();
    mpTemporary = nullptr;
}

void uProjectionEffect::setRTTexture(cResource* texture) {
    releaseTemporary();
    uLight::holdResource(mpRTTexture, texture);
    if (const rTexture* target = kxCast<rTexture>(mpRTTexture)) {
        mpTemporary = nDraw::Texture::constructShared(getDTI()->getName(), getName(), target->getWidth(),
                                                      target->getHeight(), 1, 1, kViewFormat, kViewUsage, 0);
    }
    if (mpProjection != nullptr) mpProjection->setTexture(mpRTTexture);
}

void uProjectionEffect::setProjectionTexture(bool on) {
    if (on && mpProjection == nullptr) {
        mpProjection = kxNew<uProjectionTexture>();
        if (mpProjection != nullptr) forwardAll();
    } else if (!on && mpProjection != nullptr) {
        kxDelete(mpProjection);
        mpProjection = nullptr;
    }
}

void uProjectionEffect::forwardAll() {
    uProjectionTexture& p = *mpProjection;
    p.setTexture(mpRTTexture);
    p.setCameraPos(mViewPos);
    p.setCameraDir(mViewDir);
    p.setUpVector(mViewUpVec);
    p.setWidth(mViewWidth);
    p.setHeight(mViewHeight);
    p.setNear(mViewNear);
    p.setFar(mViewFar);
    p.setColor(mColor);
    p.setDrawPass(mDrawPass);
    p.setBlendMode(mBlendMode);
    p.setProjectionMode(mProjectionMode);
    p.setFov(mFov);
    p.setAspectRatio(mAspectRatio);
    p.setUVWrap(mUVWrap);
    p.setFadeInEnd(mFadeInEnd);
    p.setFadeOutStart(mFadeOutStart);
}

// ---- Frame ----

void uProjectionEffect::checkParent() {
    uEffect::checkParent();
    if (!getCalcViewPos()) return;
    mViewPos = flat(mPos + mViewOfs - mViewDir * mViewDirDist);
    if (mpProjection != nullptr) mpProjection->setCameraPos(mViewPos);
}

void uProjectionEffect::draw(cDraw& draw) {
    if (isSleep()) return;
    if (getDrawEffect()) uEffect::draw(draw);
    if (!getDrawProjection()) return;
    if (mpRTTexture != nullptr && (draw.getPassMask() & 1) != 0) renderProjectionView(draw);
    if (mpProjection != nullptr) mpProjection->draw(draw);
}

void uProjectionEffect::renderProjectionView(cDraw& draw) {
    const u32 factor = u32(std::trunc(getTransparency(draw.getViewportNumber()) * 256.0f));
    rTexture* target = kxCast<rTexture>(mpRTTexture);
    if (factor == 0 || target == nullptr || target->getTexture() == nullptr) return;
    draw.setSceneTarget(0, true);
    draw.setBasePriority(0);
    const rEffectList* list = getList();
    draw.beginBranch(1, list != nullptr ? list->getPath() : getDTI()->getName());
    KxMatrix44 view, projection;
    view.setLookAtRH(mViewPos, mViewPos + mViewDir, mViewUpVec);
    projection.setOrthoRH(mViewWidth, mViewHeight, mViewNear, mViewFar);
    f32 viewWords[16], projectionWords[16];
    std::memcpy(viewWords, view.m, sizeof viewWords);
    std::memcpy(projectionWords, projection.m, sizeof projectionWords);
    draw.setCamera(viewWords, projectionWords, cDraw::Rect{0, 0, s32(target->getWidth()), s32(target->getHeight())},
                   kViewTargetDistance);
    if (sScene* scene = sScene::getInstance()) scene->applyFog(draw, 0);
    draw.setSceneTarget(1, true);
    draw.setBasePriority(1);
    draw.setRenderTarget(target->getTexture()->getRenderTargetView(0), nullptr, 0);
    const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.clear(kClearColourTargets, clear, 1.0f, 0);
    primitiveBeginContexts(draw, nullptr, 0);
    const sEffect* effects = sEffect::getInstance();
    const u32 need = getRequiredTempBuffer();
    u8* slice = need != 0 && effects != nullptr ? effects->getTempBuffer(draw.mThreadIndex, need) : nullptr;
    drawGenerators(draw, factor, slice, false);
    primitiveEndContexts(draw, nullptr, 0);
    draw.setSceneTarget(kMipTarget, true);
    draw.setBasePriority(1);
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getDefault(kMipBlend))));
    draw.setBlendFactor(kMipBlendFactor);
    if (sRender* render = sRender::getInstance()) {
        render->generateMipmaps(draw, target->getTexture(), mpTemporary, MIP_TECHNIQUE, false);
    }
    draw.endBranch();
}
