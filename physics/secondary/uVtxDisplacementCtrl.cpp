#include "physics/secondary/uVtxDisplacementCtrl.h"

#include <cstring>
#include <vector>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rRenderTargetTexture.h"

KX_DEFINE_CLASS(uVtxDisplacementCtrl, cUnit, 0);

namespace {

constexpr s32 LOCK_WRITE = 3;
constexpr u32 CURVE_USAGE = 0;   // shader-readable, written through lock and unlock
constexpr u32 CURVE_FLAGS = 16;
constexpr u32 CURVE_PROPERTY_FLAGS = 0x8000000;
// The utility shader's plain copy: its technique 0, the source slot, the
// pixel-work slot left at its own (plain) object, and the default states.
constexpr u32 COPY_PASS = 0;
constexpr u32 SLOT_COPY_SOURCE = 849;
constexpr u32 SLOT_COPY_PIXEL_WORK = 1075;
constexpr u32 SLOT_DEFAULT_BLEND = 399;
constexpr u32 SLOT_DEFAULT_DEPTH = 450;
constexpr u32 SLOT_DEFAULT_RASTER = 463;
constexpr u32 WHITE_BLEND_FACTOR = 0xffffff;

KxHermiteCurve identityRamp() {
    KxHermiteCurve curve;
    for (u32 k = 0; k < u32(KxHermiteCurve::KEY_COUNT); ++k) {
        curve.key[k] = k == 0 ? 0.0f : 1.0f;
        curve.value[k] = k == 0 ? 0.0f : 1.0f;
    }
    return curve;
}

nDraw::Texture* targetTextureOf(const rRenderTargetTexture* resource) {
    return resource != nullptr ? resource->getTexture() : nullptr;
}

}  // namespace

uVtxDisplacementCtrl::uVtxDisplacementCtrl() : mCurve(identityRamp()), mCurve2(identityRamp()) { setDrawMode(1); }

uVtxDisplacementCtrl::~uVtxDisplacementCtrl() { setRTTexture(nullptr); }

void uVtxDisplacementCtrl::buildPropertyList(KxPropertyList& list) {
    using T = uVtxDisplacementCtrl;
    KxProperty resource;
    list.add(KxProperty::initCustom<&T::getRTValue, &T::setRTValue>(resource, this, "mpRTTexture", "resource", 0));
    list.add(KxProperty::field(this, "mCurve", KX_PROP_TYPE_HERMITECURVE, &mCurve, CURVE_PROPERTY_FLAGS));
    list.add(KxProperty::field(this, "mCurve2", KX_PROP_TYPE_HERMITECURVE, &mCurve2, CURVE_PROPERTY_FLAGS));
    cUnit::buildPropertyList(list);
}

cResource* uVtxDisplacementCtrl::getRTValue() const { return mpRTTexture; }

void uVtxDisplacementCtrl::setRTValue(cResource* resource) {
    setRTTexture(resource != nullptr && resource->isKindOf(&rRenderTargetTexture::DTI)
                     ? static_cast<rRenderTargetTexture*>(resource)
                     : nullptr);
}

void uVtxDisplacementCtrl::setRTTexture(rRenderTargetTexture* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
    if (mpRTTexture != nullptr && manager != nullptr) manager->release(mpRTTexture);
    releaseCurveTextures();
    mpRTTexture = resource;
    createCurveTextures();
}

void uVtxDisplacementCtrl::releaseCurveTextures() {
    for (nDraw::Texture*& texture : mpTexCurve) {
        if (texture != nullptr) texture->release();
        texture = nullptr;
    }
}

void uVtxDisplacementCtrl::createCurveTextures() {
    // Nothing for a target without its texture yet (the device refuses zero
    // sizes) or of another format than the one float the curves are written as.
    const nDraw::Texture* target = targetTextureOf(mpRTTexture);
    if (target == nullptr || target->getFormat() != FORMAT_R32F || target->getWidth() == 0 || target->getHeight() == 0) {
        return;
    }
    for (nDraw::Texture*& texture : mpTexCurve) {
        texture = nDraw::allocate<nDraw::Texture>(target->getWidth(), target->getHeight(), 1u, 1u, FORMAT_R32F,
                                                  CURVE_USAGE, CURVE_FLAGS, static_cast<nDraw::Texture*>(nullptr),
                                                  static_cast<const void*>(nullptr));
        if (texture != nullptr && texture->getHandle() == nullptr) {
            texture->release();
            texture = nullptr;
        }
    }
}

void uVtxDisplacementCtrl::evaluateRows(u32 width, bool fourRows, f32* row0, f32* row3) const {
    for (u32 i = 0; i < width; ++i) {
        // One texel gives 0 / 0, whose evaluation answers the first key's value.
        const f32 x = f32(i) / f32(width - 1);
        row0[i] = x > 1.0f ? 0.0f : mCurve.evaluate(x);
        if (fourRows) row3[i] = x > 1.0f ? 0.0f : mCurve2.evaluate(x);
    }
}

void uVtxDisplacementCtrl::writeCurves(nDraw::Texture& texture) const {
    const nDraw::Texture::LockedRect locked = texture.lock(0, LOCK_WRITE, nullptr);
    if (locked.mpData != nullptr) {
        const u32 width = texture.getWidth();
        const bool fourRows = texture.getHeight() == 4;
        auto* bytes = static_cast<u8*>(locked.mpData);
        std::vector<f32> row0(width), row3(width);
        evaluateRows(width, fourRows, row0.data(), row3.data());
        std::memcpy(bytes, row0.data(), width * sizeof(f32));
        if (fourRows) std::memcpy(bytes + 3 * size_t(locked.mRowPitch), row3.data(), width * sizeof(f32));
    }
    texture.unlock(0);
}

void uVtxDisplacementCtrl::draw(cDraw& draw) {
    if (mpRTTexture == nullptr) return;
    if (mpTexCurve[0] == nullptr && mpTexCurve[1] == nullptr) createCurveTextures();
    nDraw::Texture* texture = mpTexCurve[u32(sRender::getFrameNumber()) & 1];
    nDraw::Texture* target = targetTextureOf(mpRTTexture);
    sRender* render = sRender::getInstance();
    if (texture == nullptr || target == nullptr || render == nullptr) return;
    writeCurves(*texture);

    draw.setSceneTarget(0, false);
    draw.setPriorityOffset(0);
    draw.beginBranch(1, "Tattoo");
    draw.setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(draw.getDefault(SLOT_DEFAULT_BLEND))));
    draw.setBlendFactor(WHITE_BLEND_FACTOR);
    draw.setRasterizerState(static_cast<nDraw::RasterizerState*>(const_cast<void*>(draw.getDefault(SLOT_DEFAULT_RASTER))));
    draw.setDepthStencilState(
        static_cast<nDraw::DepthStencilState*>(const_cast<void*>(draw.getDefault(SLOT_DEFAULT_DEPTH))));
    draw.setScreenPassRaster();
    // The plain copy, so the floats arrive as written.
    draw.bindDefault(SLOT_COPY_PIXEL_WORK, SLOT_COPY_PIXEL_WORK);
    draw.setTechnique(cDraw::SCREEN_QUAD_TECHNIQUE, COPY_PASS);
    draw.setTexture(SLOT_COPY_SOURCE, texture);
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    const s32 width = s32(texture->getWidth()), height = s32(texture->getHeight());
    const s32 size[2] = {width, height};
    render->blit(draw, cDraw::Rect{0, 0, s32(target->getWidth()), s32(target->getHeight())},
                 cDraw::Rect{0, 0, width, height}, size, false);
    draw.endBranch();
}
