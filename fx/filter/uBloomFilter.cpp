#include "fx/filter/uBloomFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math/KxColor.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/filter/FilterAttenuation.h"
#include "fx/filter/FilterSlots.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(uBloomFilter, uFilter, 0);

bool uBloomFilter::sCTREmulation = false;

namespace {

constexpr u32 kBloomFormatRGBA8 = 7;
constexpr u32 kBloomFormatSRGB = 9;
constexpr u32 kBloomFormat10Bit = 6;
constexpr u32 kBloomRenderTarget = 2;
constexpr u32 kBloomTenBitSupport = 0x4;
constexpr s32 kBloomFloatColourMode = 2;
constexpr u32 kBloomClearAll = 15;
constexpr u32 kBloomTargetCopyBit = 0x80000000u;
constexpr u32 kBloomOffsetRows = 7;

u32 bloomTextureFormat(const sRender& render) {
    const nDraw::Scene* primary = render.mpPrimaryScene;
    if (primary != nullptr && primary->mHDRMode == kBloomFloatColourMode &&
        (render.getAdapterCaps().mFormatSupport & kBloomTenBitSupport) != 0) {
        return kBloomFormat10Bit;
    }
    return render.mSRGBEnable ? kBloomFormatSRGB : kBloomFormatRGBA8;
}

nDraw::Texture* bloomPrivateTarget(u32 width, u32 height, u32 format) {
    return nDraw::allocate<nDraw::Texture>(width, height, 1u, 1u, format, kBloomRenderTarget, 0u,
                                           static_cast<nDraw::Texture*>(nullptr), static_cast<const void*>(nullptr));
}

void bloomRelease(nDraw::Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

cDraw::Rect bloomShifted(const cDraw::Rect& r, u32 shift) {
    return cDraw::Rect{r.mLeft >> shift, r.mTop >> shift, r.mRight >> shift, r.mBottom >> shift};
}

cDraw::QuadSize bloomSizeOf(const nDraw::Texture& texture) {
    return cDraw::QuadSize{texture.getWidth(), texture.getHeight()};
}

// One pass of the chain: `target` bound without depth, the viewport
// `destination`, everything outside it cleared, the quad over `source`.
void bloomChainPass(cDraw& draw, nDraw::Texture* target, const cDraw::Rect& destination, const cDraw::Rect& source,
                    cDraw::QuadSize size) {
    static const f32 kBloomClearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    draw.setRenderTarget(target->getRenderTargetView(0), nullptr, 0);
    draw.setViewport(destination);
    draw.clearOutsideViewport(kBloomClearAll, kBloomClearColour, 1.0f, 0);
    draw.drawScreenQuad(source, size);
}

}  // namespace

// ---- cBloomParam ----

void cBloomParam::setDefaults() {
    mBloomColor = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
    mBloomDispersion = 8.0f;
    mBloomThrethold = 1.0f;
    mStencilID = -1;
    mAttenuationEnable = false;
    mAngleAttenuationEnable = false;
    mAngleBothSides = false;
    mAngleUseMin = false;
    mEdgeAttenuationEnable = false;
    mConeFilter = true;
    mLegacy = false;
}

void cBloomParam::levelSize(u32 level, u32 width, u32 height, u32& levelWidth, u32& levelHeight) {
    const u32 divisor = 4u << level;
    levelWidth = width / divisor;
    levelHeight = height / divisor;
}

nDraw::Texture* cBloomParam::createTextures(const uFilter& owner) {
    releaseTextures();
    const sRender* render = sRender::getInstance();
    if (render == nullptr) return nullptr;
    const u32 width = u32(std::max(render->mScreenSize[0], 0)), height = u32(std::max(render->mScreenSize[1], 0));
    const u32 format = bloomTextureFormat(*render);
    const char* group = owner.getDTI()->getName();
    const char* glareNames[LEVEL_NUM] = {"GlareTemp0", "GlareTemp1", "GlareTemp2", "GlareTemp3"};
    const char* bloomNames[LEVEL_NUM] = {nullptr, "BloomTemp1", "BloomTemp2", "BloomTemp3"};
    for (u32 level = 0; level < LEVEL_NUM; ++level) {
        u32 w = 0, h = 0;
        levelSize(level, width, height, w, h);
        mpGlareTemp[level] =
            nDraw::Texture::constructShared(group, glareNames[level], w, h, 1, 1, format, kBloomRenderTarget, 0);
        mpBloomTemp[level] = level == 0 ? bloomPrivateTarget(w, h, format)
                                        : nDraw::Texture::constructShared(group, bloomNames[level], w, h, 1, 1, format,
                                                                          kBloomRenderTarget, 0);
    }
    mpRTGather = bloomPrivateTarget(width / 4, height / 4, format);
    return mpRTGather;
}

void cBloomParam::releaseTextures() {
    for (u32 level = 0; level < LEVEL_NUM; ++level) {
        bloomRelease(mpGlareTemp[level]);
        bloomRelease(mpBloomTemp[level]);
    }
    bloomRelease(mpRTGather);
}

bool cBloomParam::hasAllTextures() const {
    for (u32 level = 0; level < LEVEL_NUM; ++level) {
        if (mpGlareTemp[level] == nullptr || mpBloomTemp[level] == nullptr) return false;
    }
    return mpRTGather != nullptr;
}

void cBloomParam::copySettings(const cBloomParam& other) {
    if (&other == this) return;
    mBloomColor = other.mBloomColor;
    mBloomDispersion = other.mBloomDispersion;
    mBloomThrethold = other.mBloomThrethold;
    mStartZ = other.mStartZ;
    mEndZ = other.mEndZ;
    mPos = other.mPos;
    mLightDir = other.mLightDir;
    mAngleStart = other.mAngleStart;
    mAngleEnd = other.mAngleEnd;
    mAngleFloor = other.mAngleFloor;
    mEdgeFadeWidth = other.mEdgeFadeWidth;
    mEdgeFloor = other.mEdgeFloor;
    mStencilID = other.mStencilID;
    mAttenuationEnable = other.mAttenuationEnable;
    mAngleAttenuationEnable = other.mAngleAttenuationEnable;
    mAngleBothSides = other.mAngleBothSides;
    mAngleUseMin = other.mAngleUseMin;
    mEdgeAttenuationEnable = other.mEdgeAttenuationEnable;
    mConeFilter = other.mConeFilter;
    mLegacy = other.mLegacy;
}

void cBloomParam::calcLevelWeights(u32 level, f32 (&weights)[BLUR_TAPS]) const {
    const f32 d = f32(1u << (LEVEL_NUM - 1 - std::min(level, LEVEL_NUM - 1)));
    f32 sum = 0.0f;
    for (u32 k = 0; k < BLUR_TAPS; ++k) {
        weights[k] = std::exp(-(d * d * 0.0625f * f32(k * k)) / mBloomDispersion);
        sum += k == 0 ? weights[k] : 2.0f * weights[k];
    }
    for (f32& w : weights) w /= sum;
}

// ---- uBloomFilter ----

uBloomFilter::uBloomFilter() {
    mPriority = DEFAULT_PRIORITY;
    mParam.createTextures(*this);
}

uBloomFilter::~uBloomFilter() { mParam.releaseTextures(); }

void* uBloomFilter::allocate(size_t size, size_t alignment) {
    return allocateOf(DTI, size, alignment);
}

void uBloomFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    using T = uBloomFilter;
    list.add(KxProperty::field(this, "mBloomDispersion", KX_PROP_TYPE_F32, &mParam.mBloomDispersion));
    list.add(KxProperty::field(this, "mBloomThrethold", KX_PROP_TYPE_F32, &mParam.mBloomThrethold));
    list.add(KxProperty::field(this, "mBloomColor", KX_PROP_TYPE_VECTOR3, &mParam.mBloomColor));
    list.add(KxProperty::field(this, "mConeFilter", KX_PROP_TYPE_BOOL, &mParam.mConeFilter));
    list.add(KxProperty::field(this, "mpRTGather", KX_PROP_TYPE_CLASSREF, &mParam.mpRTGather,
                               KX_PROP_TRANSIENT | KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mStencilID", KX_PROP_TYPE_S32, &mParam.mStencilID));
    list.add(KxProperty::field(this, "mLegacy", KX_PROP_TYPE_BOOL, &mParam.mLegacy));
    list.add(KxProperty::accessor<&T::getCTREmulation, &T::setCTREmulation>(this, "mCTREmulation", KX_PROP_TYPE_BOOL));
}

void uBloomFilter::draw(cDraw& draw) {
    if (draw.getScene() != nullptr) drawBloom(draw, *this, mParam, 1.0f);
}

void uBloomFilter::tintWords(const cDraw& draw, const cBloomParam& block, f32 strength, f32 (&words)[4]) {
    bool weighted = false;
    const f32 s = filterAttenuatedStrength(draw, block, strength, weighted);
    const f32 k = weighted ? s : 1.0f;
    words[0] = block.mBloomColor.x * k;
    words[1] = block.mBloomColor.y * k;
    words[2] = block.mBloomColor.z * k;
    words[3] = block.mBloomThrethold;
}

void uBloomFilter::drawBloom(cDraw& draw, const uFilter& owner, const cBloomParam& block, f32 strength) {
    using namespace nFilterSlots;
    if (!canDrawScreenPass(draw, true)) return;
    const nDraw::Scene* scene = draw.getScene();
    // Without every level texture the chain would bind missing targets:
    // nothing is recorded.
    if (scene->getQuarterReduction() == nullptr || !block.hasAllTextures()) return;
    f32 tint[4];
    tintWords(draw, block, strength, tint);

    if (!draw.pushState(false)) return;
    if (block.mStencilID < 0) {
        draw.setSceneTarget(CHAIN_SCENE_INDEX, false);
        draw.setBasePriority(CHAIN_PRIORITY);
    } else {
        owner.applyPass(draw);
    }
    draw.setScreenPassRaster();
    if (f32* words = draw.setConstantBuffer(SLOT_TINT_BLOCK, false, 4)) std::memcpy(words, tint, sizeof(tint));
    const bool gathered = drawLevels(draw, owner, block);
    draw.popState(false);
    // Without a fresh gather the target would show an earlier frame's glow.
    if (!gathered) return;

    if (!draw.pushState(false)) return;
    owner.applyPass(draw);
    const cDraw::Rect viewport = draw.getViewport();
    const u32 index = draw.getSceneTargetIndex();
    const nDraw::Texture* target = scene->mColorTargets[index][0];
    nDraw::Texture* copy = scene->getSceneCopy(index);
    const bool copyMode = !block.mLegacy && target != nullptr && copy != nullptr &&
                          (target->getMiscFlags() & kBloomTargetCopyBit) != 0;
    if (copyMode) {
        draw.copyTargetRect(viewport, viewport.mLeft, viewport.mTop, copy, 0, 0);
        draw.setTexture(SLOT_LEVEL0_TEXTURE, copy);
    } else {
        draw.setTexture(SLOT_LEVEL0_TEXTURE, nullptr);
    }
    setScreenPassStates(draw, copyMode ? BLEND_DEFAULT : BLEND_ADD, kxDefaultBlendFactor.toWord());
    if (block.mStencilID >= 0) {
        draw.setDepthStencilState(currentState<nDraw::DepthStencilState>(draw, SLOT_STENCIL_STATE));
        draw.setStencilReference(u8(block.mStencilID & 0xFF));
    }
    draw.setTechnique(draw.identityOf(SHADER), VARIANT_COMPOSITE);
    draw.setTexture(SOURCE_TEXTURE, block.mpRTGather);
    const sRender* render = sRender::getInstance();
    const cDraw::QuadSize screen{u32(std::max(render->mScreenSize[0], 1)), u32(std::max(render->mScreenSize[1], 1))};
    draw.setViewport(viewport);
    draw.drawScreenQuad(viewport, screen);
    draw.popState(false);
}

bool uBloomFilter::drawLevels(cDraw& draw, const uFilter&, const cBloomParam& block) {
    using namespace nFilterSlots;
    const nDraw::Scene* scene = draw.getScene();
    nDraw::Texture* quarter = scene->getQuarterReduction();
    nDraw::Texture* source = quarter;
    if (block.mStencilID >= 0) {
        nDraw::Texture* copy = scene->getSceneCopy(draw.getSceneTargetIndex());
        if (copy == nullptr) return false;
        draw.copyTarget(copy, 0, 0);
        source = copy;
        // The stage's own copy is in the encoding the glow lands in: the
        // bright pass reads it as it stands rather than at the decode scale
        // the main target's reduction needs (the chain's state level puts
        // the tone map back).
        if (f32* toneMap = draw.writeConstants(TONE_MAP_BLOCK, 4)) toneMap[1] = 1.0f;
    }
    const cDraw::Rect whole = draw.getViewport();
    const cDraw::Rect vp{whole.mLeft / 4, whole.mTop / 4, whole.mRight / 4, whole.mBottom / 4};
    setScreenPassStates(draw, BLEND_DEFAULT, kxDefaultBlendFactor.toWord());
    const u32 technique = draw.identityOf(SHADER);

    // Bright pass, then the three reductions.
    draw.setTechnique(technique, sCTREmulation ? VARIANT_BRIGHT_CTR : VARIANT_BRIGHT);
    draw.setTexture(SOURCE_TEXTURE, source);
    bloomChainPass(draw, block.mpBloomTemp[0], vp, vp, bloomSizeOf(*quarter));
    draw.setTechnique(technique, VARIANT_REDUCE);
    for (u32 i = 1; i < cBloomParam::LEVEL_NUM; ++i) {
        draw.setTexture(SOURCE_TEXTURE, block.mpBloomTemp[i - 1]);
        bloomChainPass(draw, block.mpBloomTemp[i], bloomShifted(vp, i), bloomShifted(vp, i - 1),
                       bloomSizeOf(*block.mpBloomTemp[i - 1]));
    }

    // Each level blurred across and then down, coarsest first.
    for (u32 j = cBloomParam::LEVEL_NUM; j-- > 0;) {
        const cDraw::Rect r = bloomShifted(vp, j);
        nDraw::Texture* level = block.mpBloomTemp[j];
        const cDraw::QuadSize size = bloomSizeOf(*level);
        f32 weights[cBloomParam::BLUR_TAPS];
        block.calcLevelWeights(j, weights);
        draw.setTechnique(technique, j == 0 && block.mConeFilter ? VARIANT_CONE : VARIANT_BLUR);
        for (u32 direction = 0; direction < 2; ++direction) {
            if (f32* words = draw.setConstantBuffer(uBloomFilter::SLOT_BLUR_BLOCK, false, uBloomFilter::BLUR_BLOCK_WORDS)) {
                std::memset(words, 0, 4 * uBloomFilter::BLUR_BLOCK_WORDS);
                for (u32 k = 1; k <= kBloomOffsetRows; ++k) {
                    words[4 * (k - 1) + direction] = f32(k) / f32(direction == 0 ? size.mWidth : size.mHeight);
                }
                std::memcpy(words + 4 * kBloomOffsetRows, weights, sizeof(weights));
            }
            draw.setTexture(SOURCE_TEXTURE, direction == 0 ? level : block.mpGlareTemp[j]);
            bloomChainPass(draw, direction == 0 ? block.mpGlareTemp[j] : level, r, r, size);
        }
    }

    // The gather of the four levels into the quarter-size result.
    draw.copyTarget(block.mpRTGather, 0, 0);
    draw.setRenderTarget(block.mpRTGather->getRenderTargetView(0), nullptr, 0);
    draw.setTechnique(technique, VARIANT_GATHER);
    draw.setTexture(SOURCE_TEXTURE, block.mpBloomTemp[1]);
    draw.setTexture(SECOND_TEXTURE, block.mpBloomTemp[2]);
    draw.setTexture(uBloomFilter::SLOT_LEVEL3_TEXTURE, block.mpBloomTemp[3]);
    draw.setTexture(uBloomFilter::SLOT_LEVEL0_TEXTURE, block.mLegacy ? nullptr : block.mpBloomTemp[0]);
    draw.setBlendState(currentState<nDraw::BlendState>(draw, block.mLegacy ? uBloomFilter::BLEND_ADD : BLEND_DEFAULT));
    draw.setViewport(vp);
    draw.drawScreenQuad(vp, bloomSizeOf(*quarter));
    return true;
}
