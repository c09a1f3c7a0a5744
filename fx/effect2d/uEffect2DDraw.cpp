// The 2D effect unit's drawing: straight onto the screen, faded by the
// camera's distance, or pass by pass into the resource's render targets,
// which are cleared, copied over, drawn, composited and given their mips.
#include <cmath>

#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/texture/rRenderTargetTexture.h"

namespace {

// Setting flags of the distance fade: on, and no ramp-in or ramp-out.
constexpr u32 kFadeOn = 1u << 16;
constexpr u32 kNoRampIn = 1u << 26;
constexpr u32 kNoRampOut = 1u << 27;
// Render-target passes draw into a batch of the translucent pass.
constexpr u32 kTargetKind = 17;
// The package's constant blocks of the composite technique (setting word
// 16) and of the mip pass.
constexpr u32 kCompositeConstants = 844;
constexpr u32 kMipConstants = 843;
constexpr u16 kTargetPassMask = 1;
// The texture the screen-quad programs copy from.
constexpr u32 kBlitSource = 849;
constexpr f32 kTargetDistance = 100.0f;
constexpr u32 kClearColour = 15, kClearAll = 63;

void colourWords(u32 colour, f32 (&out)[4]) {
    for (u32 k = 0; k < 4; ++k) out[k] = f32(colour >> (8 * k) & 0xFF) / 255.0f;
}

// Pixels of a w x h target (y down) onto its clip space, row vectors.
void targetCamera(cDraw& draw, u32 w, u32 h) {
    const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const f32 fw = f32(std::max(w, 1u)), fh = f32(std::max(h, 1u));
    const f32 projection[16] = {2.0f / fw, 0, 0, 0, 0, -2.0f / fh, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    draw.setCamera(identity, projection, cDraw::Rect{0, 0, s32(w), s32(h)}, kTargetDistance);
}

}  // namespace

u32 uEffect2D::compositeTechnique(u32 mode) {
    static constexpr u32 techniques[5] = {0xE33ED435, 0xBFE11436, 0xFB82F437, 0xD4A94438, 0x104CE439};
    return mode >= 1 && mode <= 4 ? techniques[mode - 1] : techniques[4];
}

u32 uEffect2D::screenAlpha(const KxVector4& camera) const {
    f32 alpha = mAlphaRate;
    const rEffect2D* effect = getEffect2D();
    const u32 flags = effect != nullptr ? effect->getSetting<u32>(nE2D::SET_FLAGS) : 0;
    if ((flags & kFadeOn) != 0) {
        const f32 start = effect->getSetting<f32>(nE2D::SET_FADE), inEnd = effect->getSetting<f32>(nE2D::SET_FADE + 4);
        const f32 outStart = effect->getSetting<f32>(nE2D::SET_FADE + 8), end = effect->getSetting<f32>(nE2D::SET_FADE + 12);
        const f32 dx = camera.x - mPos.x, dy = camera.y - mPos.y, dz = camera.z - mPos.z;
        const f32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(d > start && d < end)) return 0;
        if (d < inEnd) alpha = (flags & kNoRampIn) != 0 ? 0.0f : alpha * (d - start) / (inEnd - start);
        if (d > outStart) alpha = (flags & kNoRampOut) != 0 ? 0.0f : alpha * (1.0f - (d - outStart) / (end - outStart));
    }
    const f32 a = alpha * 256.0f;
    return a > 0.0f ? u32(std::min(a, 65535.0f)) : 0;
}

bool uEffect2D::isRenderTargetPassAllowed(const cDraw& draw) const {
    const u32 flags = draw.getContextFlags();
    return (flags & cDraw::CTX_EXTRA_PASSES) != 0 || (flags & 0x50) == 0;
}

void uEffect2D::drawEmitters(cDraw& draw, u32 kind, u32 alpha, u32 pass) {
    sPrimitive* primitives = sPrimitive::getInstance();
    cPrim* prim = primitives != nullptr ? primitives->beginPrimitive(draw, kind, this) : nullptr;
    if (prim == nullptr) return;
    const sEffect* effects = sEffect::getInstance();
    cEffect2DScratch scratch;
    if (mTempBuffSize != 0 && effects != nullptr) {
        scratch.mpData = effects->getTempBuffer(draw.mThreadIndex, mTempBuffSize);
        scratch.mSize = scratch.mpData != nullptr ? mTempBuffSize : 0;
    }
    for (u32 i = 0; i < mGeneratorNum; ++i) getEmitter(i)->draw(draw, *prim, alpha, pass, scratch);
}

void uEffect2D::draw(cDraw& draw) {
    if (getEffect2D() == nullptr || (mFlags & SLEEP) != 0 || !isPlaying()) return;
    if (!isRenderTargetMode()) {
        const u32 alpha = screenAlpha(draw.getCameraPosition());
        if (alpha != 0) drawEmitters(draw, mDrawPass, alpha, 0);
        return;
    }
    const f32 a = mAlphaRate * 256.0f;
    if (a >= 1.0f && isRenderTargetPassAllowed(draw)) drawRenderTargets(draw, u32(std::min(a, 65535.0f)));
}

void uEffect2D::targetClearColor(u32 i, f32 (&out)[4]) const {
    const rEffect2D* effect = getEffect2D();
    const u32 mode = effect != nullptr ? effect->getSetting<u8>(nE2D::SET_COMPOSITE) : 0;
    if (i == 0) return colourWords(mRTBaseMapColor, out);
    if (i == 1 && mode >= 1 && mode <= 4) return colourWords(mRTNormalMapColor, out);
    if (i == 1) {
        out[0] = out[1] = 0.5f, out[2] = out[3] = 1.0f;
        return;
    }
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = f32(mRTMaskMapAlpha) / 255.0f;
}

void uEffect2D::mipConstants(u32 i, f32 (&out)[4]) const {
    const rEffect2D* effect = getEffect2D();
    const u32 mode = effect != nullptr ? effect->getSetting<u8>(nE2D::SET_COMPOSITE) : 0;
    // The engine's default set passes the source as it is.
    out[0] = 0.0f, out[1] = out[2] = out[3] = 1.0f;
    if (i == 1 && mode != 0) out[3] = 1.0f - effect->getSetting<f32>(nE2D::SET_MIP_VALUE);
}

void uEffect2D::drawRenderTargets(cDraw& draw, u32 alpha) {
    const rEffect2D& effect = *getEffect2D();
    sRender* render = sRender::getInstance();
    const u32 mode = effect.getSetting<u8>(nE2D::SET_COMPOSITE);
    for (u32 i = 0; i < 3; ++i) {
        rRenderTargetTexture* target = effect.getRenderTarget(i);
        nDraw::Texture* result = target != nullptr ? target->getTexture() : nullptr;
        if (result == nullptr) continue;
        const u32 w = result->getWidth(), h = result->getHeight();
        const cDraw::Rect whole{0, 0, s32(w), s32(h)};
        const s32 size[2] = {s32(w), s32(h)};
        draw.beginBranch(kTargetPassMask, effect.getPath());
        targetCamera(draw, w, h);
        nDraw::Texture* surface = i == 1 && mpColorTarget[3] != nullptr ? mpColorTarget[3] : result;
        nDraw::Texture* depth = mpDepthTarget[i];
        draw.setRenderTarget(surface->getRenderTargetView(0), depth != nullptr ? depth->getDepthStencilView(0) : nullptr, 0);
        f32 colour[4];
        targetClearColor(i, colour);
        draw.clear(depth != nullptr ? kClearAll : kClearColour, colour, 1.0f, 0);
        const rTexture* source = effect.getTexture(i);
        if (source != nullptr && source->getTexture() != nullptr && render != nullptr) {
            draw.setTechnique(draw.identityOf(cDraw::SCREEN_QUAD_TECHNIQUE), 0);
            draw.setTexture(kBlitSource, source->getTexture());
            render->blit(draw, whole, whole, size, false);
        }
        if (primitiveBeginContexts(draw, nullptr, 0) == 0) {
            drawEmitters(draw, kTargetKind, alpha, i);
            primitiveEndContexts(draw, nullptr, 0);
        }
        if (i == 1 && surface != result && render != nullptr) {
            draw.setRenderTarget(result->getRenderTargetView(0), nullptr, 0);
            const f32 value = effect.getSetting<f32>(nE2D::SET_COMPOSITE_VALUE);
            draw.setConstants(kCompositeConstants, &value, 1);
            draw.setTechnique(draw.identityOf(compositeTechnique(mode)), 0);
            draw.setTexture(kBlitSource, surface);
            render->blit(draw, whole, whole, size, false);
        }
        f32 mip[4];
        mipConstants(i, mip);
        draw.setConstants(kMipConstants, mip, 4);
        if (render != nullptr) render->generateMipmaps(draw, result, mpColorTarget[i], draw.identityOf(MIP_TECHNIQUE), false);
        draw.endBranch();
    }
}
