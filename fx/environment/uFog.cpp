#include "fx/environment/uFog.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/rImplicitSurface.h"
#include "fx/filter/FilterSlots.h"
#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawGeometryBuffer.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS_NO_CREATE(uFog, cUnit, KxDTI::ABSTRACT);

uFog::VolumeModelHook uFog::sVolumeModelHook = nullptr;

namespace {

constexpr u32 kFogFlagsStored = 0x8000000;
constexpr u32 kFogFlagsPlaced = 0x4000000;
constexpr u32 kFogClearAll = 31;
constexpr u32 kFogTriangleList = 3;
constexpr u32 kFogCopyShader = 2925;
constexpr f32 kFogCameraDistance = 100.0f;
// The volume passes' states: back faces (478, 453) and front faces (464, 451).
constexpr u32 kFogBackRaster = 478, kFogBackDepth = 453;
constexpr u32 kFogFrontRaster = 464, kFogFrontDepth = 451;

void fogRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

void fogReleaseResource(cResource*& resource) {
    if (resource == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->hold(resource, nullptr);
    resource = nullptr;
}

}  // namespace

uFog::uFog() {
    setDrawMode(1);
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uFog::~uFog() {
    fogReleaseResource(mpHeightMap);
    fogReleaseResource(mpImplicitSurface);
    fogReleaseResource(mpModel);
    for (nDraw::Texture*& target : mpTargets) fogRelease(target);
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uFog::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    list.add(KxProperty::field(this, "mRenderType", KX_PROP_TYPE_S32, &mRenderType, kFogFlagsStored));
    list.add(KxProperty::field(this, "mHeightType", KX_PROP_TYPE_S32, &mHeightType, kFogFlagsStored));
    list.add(KxProperty::field(this, "mLegacyMode", KX_PROP_TYPE_BOOL, &mLegacyMode));
    list.add(KxProperty::field(this, "mHeightStart", KX_PROP_TYPE_F32, &mHeightStart));
    list.add(KxProperty::field(this, "mHeightEnd", KX_PROP_TYPE_F32, &mHeightEnd));
    list.add(KxProperty::field(this, "mHeightDensity", KX_PROP_TYPE_F32, &mHeightDensity));
    list.add(KxProperty::field(this, "mHeightColor", KX_PROP_TYPE_VECTOR3, &mHeightColor, kFogFlagsStored));
    KxProperty heightMap, surface, model;
    list.add(KxProperty::initCustomField(heightMap, this, "mpHeightMap", "resource", &mpHeightMap, 0, 1));
    list.add(KxProperty::field(this, "mHeightSlopeBias", KX_PROP_TYPE_F32, &mHeightSlopeBias));
    list.add(KxProperty::field(this, "mUVScale", KX_PROP_TYPE_F32, &mUVScale));
    list.add(KxProperty::field(this, "mUVOffset", KX_PROP_TYPE_FLOAT2, mUVOffset));
    list.add(KxProperty::initCustomField(surface, this, "mpImplicitSurface", "resource", &mpImplicitSurface, 0, 1));
    list.add(KxProperty::initCustomField(model, this, "mpModel", "resource", &mpModel, 0, 1));
    list.add(KxProperty::field(this, "mPos", KX_PROP_TYPE_VECTOR3, &mPos, kFogFlagsPlaced));
    list.add(KxProperty::field(this, "mScale", KX_PROP_TYPE_VECTOR3, &mScale, kFogFlagsPlaced));
    list.add(KxProperty::field(this, "mQuat", KX_PROP_TYPE_QUATERNION, &mQuat, kFogFlagsPlaced));
    list.add(KxProperty::field(this, "mUseHighPrecisionModel", KX_PROP_TYPE_BOOL, &mUseHighPrecisionModel));
    list.add(KxProperty::field(this, "mMobileFogParam", KX_PROP_TYPE_VECTOR3, &mMobileFogParam));
}

void uFog::getSceneOrder(s32& kind, s32& order) {
    kind = s32(sScene::KIND_FOG);
    order = 0;
}

void uFog::apply(cDraw&) {}

void uFog::move() {
    const f32 x = mQuat.x, y = mQuat.y, z = mQuat.z, w = mQuat.w;
    const f32 rows[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    const f32 scale[3] = {mScale.x, mScale.y, mScale.z};
    for (u32 r = 0; r < 3; ++r) {
        for (u32 c = 0; c < 3; ++c) mWorld[4 * r + c] = rows[r][c] * scale[r];
        mWorld[4 * r + 3] = 0.0f;
    }
    const f32 last[4] = {mPos.x, mPos.y, mPos.z, 1.0f};
    std::memcpy(mWorld + 12, last, sizeof(last));
}

nDraw::Texture* uFog::getHeightMapTexture() const {
    if (mpHeightMap == nullptr || !mpHeightMap->isKindOf(&rTexture::DTI)) return nullptr;
    return static_cast<rTexture*>(mpHeightMap)->getTexture();
}

void uFog::update() {
    f32* b = mFogBlock;
    b[4] = mHeightStart;
    b[5] = mHeightEnd != mHeightStart ? 1.0f / (mHeightEnd - mHeightStart) : 0.0f;
    const f32 height[4] = {mHeightColor.x, mHeightColor.y, mHeightColor.z, mHeightDensity};
    std::memcpy(b + 8, height, sizeof(height));
    const nDraw::Texture* map = getHeightMapTexture();
    const f32 slope = map != nullptr ? f32(std::max(map->getWidth(), map->getHeight())) * 0.25f * mHeightSlopeBias : 0.0f;
    const f32 terms[4] = {mUVScale * 0.001f, slope, mUVOffset[0], mUVOffset[1]};
    std::memcpy(b + 12, terms, sizeof(terms));
    switch (mHeightType) {
    case 1:
        mHeightVariant = mHeightVariant2 = HEIGHT_TYPE1;
        break;
    case 2:
        mHeightVariant = mHeightVariant2 = HEIGHT_TYPE2;
        break;
    case 3:
        if (hasVolume()) {
            mHeightVariant = mUseHighPrecisionModel ? HEIGHT_VOLUME_PRECISE : HEIGHT_VOLUME;
            mHeightVariant2 = SLOT_HEIGHT2;
        } else {
            mHeightVariant = mHeightVariant2 = HEIGHT_NO_VOLUME;
        }
        break;
    default:
        mHeightVariant = SLOT_HEIGHT;
        mHeightVariant2 = SLOT_HEIGHT2;
        break;
    }
}

void uFog::releaseTargets() {
    if (hasVolume()) {
        if (mUseHighPrecisionModel) return;
        fogRelease(mpTargets[TARGET_BACK]);
        fogRelease(mpTargets[TARGET_BACK_COPY]);
        return;
    }
    for (nDraw::Texture*& target : mpTargets) fogRelease(target);
}

void uFog::setTarget(Target which, nDraw::Texture* texture) {
    if (which >= TARGET_NUM || mpTargets[which] == texture) return;
    if (texture != nullptr) texture->addRef();
    fogRelease(mpTargets[which]);
    mpTargets[which] = texture;
}

void uFog::drawScreenQuad(cDraw& draw, const cDraw::Rect& rect, const cDraw::Rect& source, cDraw::QuadSize size) {
    draw.setViewport(rect);
    draw.drawScreenQuad(source, size);
}

void uFog::bindVolumeTextures(cDraw& draw) const {
    draw.setTexture(SLOT_HEIGHT_MAP, getHeightMapTexture());
    draw.setTexture(SLOT_FRONT_DEPTH, mpTargets[TARGET_FRONT]);
    draw.setTexture(SLOT_BACK_DEPTH, mpTargets[TARGET_BACK]);
    draw.setTexture(SLOT_FRONT_COPY, mpTargets[TARGET_FRONT_COPY]);
    draw.setTexture(SLOT_BACK_COPY, mpTargets[TARGET_BACK_COPY]);
}

void uFog::selectPassTarget(cDraw& draw) const {
    if (mRenderType == 1) {
        draw.setSceneTarget(RENDER_TYPE1_INDEX, false);
        draw.setBasePriority((1u << 27) - 1);
    } else {
        draw.setSceneTarget(RENDER_TYPE2_INDEX, false);
        draw.setBasePriority(0);
    }
}

nDraw::Texture* uFog::copyFrameForPass(cDraw& draw) const {
    const nDraw::Scene* scene = draw.getScene();
    if (scene == nullptr || scene->getColourMode() == 2) return nullptr;
    nDraw::Texture* copy = mRenderType == 1 ? scene->getFirstColourCopy() : scene->getSecondColourCopy();
    if (copy == nullptr) return nullptr;
    const cDraw::Rect viewport = draw.getViewport();
    draw.copyTargetRect(viewport, viewport.mLeft, viewport.mTop, copy, 0, 0);
    return copy;
}

void uFog::drawVolumeDepth(cDraw& draw) {
    nDraw::Texture* front = mpTargets[TARGET_FRONT];
    if (front == nullptr || !hasVolume()) return;
    f32 view[16], projection[16];
    std::memcpy(view, draw.getViewMatrix(), sizeof(view));
    std::memcpy(projection, draw.getProjectionMatrix(), sizeof(projection));
    draw.setSceneTarget(0, true);
    draw.setBasePriority(1);
    if (mpTargets[TARGET_BACK] != nullptr && mHeightVariant == HEIGHT_VOLUME_PRECISE) {
        drawVolumeFaces(draw, true, view, projection);
    }
    drawVolumeFaces(draw, false, view, projection);
}

void uFog::drawVolumeFaces(cDraw& draw, bool back, const f32 (&view)[16], const f32 (&projection)[16]) {
    using namespace nFilterSlots;
    nDraw::Texture* target = mpTargets[back ? TARGET_BACK : TARGET_FRONT];
    nDraw::Texture* copy = mpTargets[back ? TARGET_BACK_COPY : TARGET_FRONT_COPY];
    const cDraw::Rect rect{0, 0, s32(target->getWidth()), s32(target->getHeight())};
    draw.beginBranch(1, back ? "uTestFog: BackDepth" : "uTestFog: FrontDepth");
    draw.setCamera(view, projection, rect, kFogCameraDistance);
    draw.setViewport(rect);
    draw.setSceneTarget(1, true);
    draw.setBasePriority(1);
    draw.setRasterizerState(uFilter::currentState<nDraw::RasterizerState>(draw, back ? kFogBackRaster : kFogFrontRaster));
    draw.setDepthStencilState(uFilter::currentState<nDraw::DepthStencilState>(draw, back ? kFogBackDepth : kFogFrontDepth));
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* depth = scene != nullptr ? scene->mDepthTargets[1] : nullptr;
    draw.setRenderTarget(target->getRenderTargetView(0), depth != nullptr ? depth->getDepthStencilView(0) : nullptr, 0);
    const f32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    draw.clear(kFogClearAll, white, back ? 0.0f : 1.0f, 0);
    if (mpImplicitSurface != nullptr && mpImplicitSurface->isKindOf(&rImplicitSurface::DTI)) {
        drawVolumeSurface(draw, *static_cast<rImplicitSurface*>(mpImplicitSurface));
    } else if (mpModel != nullptr && sVolumeModelHook != nullptr) {
        if (f32* block = draw.setConstantBuffer(SLOT_WORLD_BLOCK, false, 12)) {
            for (u32 r = 0; r < 3; ++r) {
                for (u32 c = 0; c < 4; ++c) block[4 * r + c] = mWorld[4 * c + r];
            }
        }
        draw.setShaderObject(SLOT_TRANSFORM, TRANSFORM_UNIT);
        draw.setShaderObject(SLOT_TRANSFORM_EXTRA, SLOT_TRANSFORM_EXTRA);
        draw.setTechnique(draw.identityOf(MODEL_SHADER), 0);
        sVolumeModelHook(draw, mpModel);
    }
    if (copy != nullptr) {
        const cDraw::Rect whole{0, 0, s32(copy->getWidth()), s32(copy->getHeight())};
        draw.setRenderTarget(copy->getRenderTargetView(0), nullptr, 0);
        draw.setViewport(whole);
        draw.setTechnique(draw.identityOf(kFogCopyShader), 0);
        uFilter::setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
        draw.setTexture(SOURCE_TEXTURE, target);
        drawScreenQuad(draw, whole, rect, cDraw::QuadSize{target->getWidth(), target->getHeight()});
    }
    draw.endBranch();
}

void uFog::drawVolumeSurface(cDraw& draw, const rImplicitSurface& surface) {
    const rImplicitSurface::PrimitiveInfo* first = surface.getPrimitiveInfo(0);
    if (first == nullptr || surface.getVertexBuffer() == nullptr || surface.getIndexBuffer() == nullptr) return;
    if (f32* block = draw.setConstantBuffer(SLOT_WORLD_BLOCK, false, 12)) {
        for (u32 r = 0; r < 3; ++r) {
            for (u32 c = 0; c < 4; ++c) block[4 * r + c] = mWorld[4 * c + r];
        }
    }
    draw.setShaderObject(SLOT_TRANSFORM, TRANSFORM_UNIT);
    draw.setShaderObject(SLOT_TRANSFORM_EXTRA, SLOT_TRANSFORM_EXTRA);
    draw.setTechnique(draw.identityOf(SURFACE_SHADER), 0);
    draw.setStreamLayout(0, draw.identityOf(SURFACE_LAYOUT));
    draw.setTopology(kFogTriangleList);
    draw.setIndexBuffer(surface.getIndexBuffer());
    draw.setVertexBuffer(surface.getVertexBuffer(), first->mStride, 0);
    for (u32 n = 0; n < surface.getPrimitiveInfoNum(); ++n) {
        const rImplicitSurface::PrimitiveInfo& p = *surface.getPrimitiveInfo(n);
        const f32 box[6] = {p.mMin.x, p.mMin.y, p.mMin.z, p.mMax.x, p.mMax.y, p.mMax.z};
        if (p.mIndexCount == 0 || draw.cullAabb(box) <= 0) continue;
        draw.beginDraw();
        draw.drawIndices(p.mIndexCount, p.mStartIndex, s32(p.mBaseVertex));
        draw.endDraw();
    }
}
