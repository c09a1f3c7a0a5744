#include "render/material/DrawMaterialSSS.h"

#include <algorithm>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"

KX_DEFINE_CLASS(nDraw::MaterialSSS, nDraw::Material, 0);

namespace nDraw {

namespace {

constexpr u32 WHITE = 0xFFFFFFFF;
constexpr u32 BLUR_TECHNIQUE = 2776873837u;
constexpr u32 BLIT_LAYOUT = 0xABEE5001;
constexpr u32 TEXTURE_FORMAT = 7;
constexpr u32 BLUR_FLAGS = 0x408000;
constexpr u32 PASS_SLOTS[MaterialSSS::PASS_MAX] = {0x47A643BF, 0x34AF23C0, 0xA1B483C1,
                                                   0xD2BDE3C2, 0x9BE7D3C3, 0xE8EEB3C4};
constexpr f32 IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A setting read as a count: truncated, negative and NaN as 0, at most `limit`.
u32 settingOf(f32 value, u32 limit) {
    if (!(value > 0.0f)) return 0;
    return value >= f32(limit) ? limit : u32(value);
}

void releaseTexture(Texture*& texture) {
    if (texture != nullptr) texture->release();
    texture = nullptr;
}

Texture* makeTexture(u32 size, u32 flags) {
    return allocate<Texture>(size, size, 1u, 1u, TEXTURE_FORMAT, u32(kUsageRenderTarget), flags,
                             static_cast<Texture*>(nullptr), static_cast<const void*>(nullptr));
}

}  // namespace

MaterialSSS::MaterialSSS() : Material(TECHNIQUE_ID) { mRenderFlags &= ~RF_MODE_SKIP; }

MaterialSSS::~MaterialSSS() { releaseTextures(); }

void MaterialSSS::buildPropertyList(KxPropertyList& list) {
    Material::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpDiffuseTexture", KX_PROP_TYPE_CLASSREF, &mpPassTextures[0]));
    list.add(KxProperty::field(this, "mpDistortionTexture", KX_PROP_TYPE_CLASSREF, &mpDistortionTexture));
    list.add(KxProperty::field(this, "mpLightMaskTexture", KX_PROP_TYPE_CLASSREF, &mpLightMaskTexture));
}

// ---- Settings and textures ----

void MaterialSSS::updateAnimation(f32 step) {
    Material::updateAnimation(step);
    const f32* settings = getConstantWords(SETTINGS) >= 5 ? getConstantData(SETTINGS) : nullptr;
    if (settings == nullptr) return;
    const u32 size = settingOf(settings[4], TEXTURE_SIZE_MAX);
    const u32 count = settingOf(settings[3], PASS_MAX);
    if (size == mTextureSize && count == mPassCount) return;
    mTextureSize = size;
    mPassCount = count;
    releaseTextures();
    createTextures();
}

void MaterialSSS::createTextures() {
    const u32 s = mTextureSize;
    if (s == 0 || mPassCount == 0) return;
    const char* group = getDTI()->getName();
    mpLightMaskTexture = makeTexture(s, 0);
    mpDistortionTexture =
        Texture::constructShared(group, "Distortion texture", s, s, 1, 1, TEXTURE_FORMAT, kUsageRenderTarget, 0);
    mpTempTexture =
        Texture::constructShared(group, "Temp texture", s, s, 1, 1, TEXTURE_FORMAT, kUsageRenderTarget, BLUR_FLAGS);
    for (u32 k = 0; k < mPassCount; ++k) mpPassTextures[k] = makeTexture(s, BLUR_FLAGS);
}

void MaterialSSS::releaseTextures() {
    releaseTexture(mpLightMaskTexture);
    releaseTexture(mpDistortionTexture);
    releaseTexture(mpTempTexture);
    for (Texture*& texture : mpPassTextures) releaseTexture(texture);
}

// ---- Binding ----

void MaterialSSS::bindTexture(cDraw* draw, u32 slot, Texture* texture, u32 hashBits) {
    if (texture != nullptr) texture->stamp();
    draw->setSlot(slot, texture, texture != nullptr ? texture->mCRC | hashBits : 0);
}

u32 MaterialSSS::begin(cDraw* draw, u32 requested) {
    const u32 passes = Material::begin(draw, requested);
    if (draw == nullptr || mPassCount == 0) return 0;
    for (u32 k = 0; k < PASS_MAX; ++k) bindTexture(draw, PASS_SLOTS[k], mpPassTextures[k], PASS_SLOTS[k] & ~0xFFFu);
    const u32 passMask = draw->getPassMask();
    if ((passMask & 1) != 0) writeKernel(draw);
    if (passes == 0) return 0;
    return passes + ((passMask & 1) != 0 ? 2 : 0) + ((passMask & 0x104) != 0 ? 1 : 0);
}

void MaterialSSS::writeKernel(cDraw* draw) {
    f32 weights[PASS_MAX][3] = {};
    if (const f32* source = static_cast<const f32*>(draw->getSlot(SLOT_KERNEL).mpValue)) {
        for (u32 k = 0; k < PASS_MAX; ++k) std::memcpy(weights[k], source + 4 * k, sizeof(weights[k]));
    }
    f32* block = newContextBlock(draw, SLOT_KERNEL, 4 * PASS_MAX, false);
    if (block == nullptr) return;
    for (u32 c = 0; c < 3; ++c) {
        f32 sum = 0.0f;
        for (u32 k = 0; k < PASS_MAX; ++k) sum += weights[k][c];
        // A zero sum writes zeros.
        const f32 n = sum != 0.0f ? 1.0f / sum : 0.0f;
        f32 tail = 0.0f;
        for (u32 k = mPassCount - 1; k < PASS_MAX; ++k) tail += weights[k][c];
        for (u32 k = 0; k < PASS_MAX; ++k) {
            f32 value = 0.0f;
            if (k + 1 < mPassCount) value = n * weights[k][c];
            if (k + 1 == mPassCount) value = n * tail;
            block[4 * k + c] = value;
        }
    }
    pointContextSlot(draw, SLOT_KERNEL, block);
}

void MaterialSSS::targetTexture(cDraw* draw, Texture* texture) {
    if (texture == nullptr) return;
    draw->setRenderTarget(texture->getRenderTargetView(0), nullptr, 0);
    draw->setViewport(cDraw::Rect{0, 0, s32(texture->getWidth()), s32(texture->getHeight())});
}

void MaterialSSS::offscreenStates(cDraw* draw) {
    setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C2), 0);
    draw->setRasterizerState(slotObject<RasterizerState>(*draw, 0x1CF));
    setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
}

bool MaterialSSS::beginExtraPass(cDraw* draw, u32 pass) {
    if (draw == nullptr) return true;
    const f32 clearBlack[4] = {0, 0, 0, 0};
    const u16 passMask = u16(draw->getPassMask());
    if ((passMask & 1) == 0) {
        draw->setSceneTarget(0, false);
        draw->setBasePriority(20);
        draw->beginBranch(passMask, "SSSLightMask");
        draw->setSceneTarget(12, false);
        draw->setSlot(0x428, draw->getDefault(0x429), 0xA0370429);
        targetTexture(draw, mpLightMaskTexture);
        setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C2), 0);
        draw->setRasterizerState(slotObject<RasterizerState>(*draw, 0x1CF));
        return true;
    }
    if (pass == 0) {
        draw->setSceneTarget(0, false);
        draw->setBasePriority(0);
        draw->beginBranch(1, "SSSLightMaskClear");
        draw->setSceneTarget(1, false);
        targetTexture(draw, mpLightMaskTexture);
        draw->clear(15, clearBlack, 1.0f, 0);
        draw->endBranch();
        draw->setSceneTarget(0, false);
        draw->setBasePriority(30);
        draw->beginBranch(1, "SSSDist");
        draw->setSceneTarget(1, false);
        applyState(draw, 2);
        draw->setSlot(0x428, draw->getDefault(0x429), 0xA0370429);
        targetTexture(draw, mpDistortionTexture);
        offscreenStates(draw);
        draw->clear(15, clearBlack, 1.0f, 0);
    } else if (pass == 1) {
        const f32 clearOpaque[4] = {0, 0, 0, 1};
        draw->setSceneTarget(0, false);
        draw->setBasePriority(40);
        draw->beginBranch(1, "SSSIrradiance");
        draw->setSceneTarget(1, false);
        if (draw->getSlot(0x390).mpValue != nullptr) bindTexture(draw, 0x390, mpLightMaskTexture, 0xC496E000);
        applyState(draw, 1);
        draw->setSlot(0x428, draw->getDefault(0x429), 0xA0370429);
        targetTexture(draw, mpPassTextures[0]);
        offscreenStates(draw);
        draw->clear(15, clearOpaque, 1.0f, 0);
    }
    return true;
}

void MaterialSSS::endExtraPass(cDraw* draw, u32 pass) {
    if (draw == nullptr) return;
    if ((draw->getPassMask() & 1) == 0) {
        draw->setSceneTarget(24, false);
        draw->endBranch();
        return;
    }
    if (pass > 1) return;
    draw->setSceneTarget(22, false);
    if (pass == 1) {
        blurFirst(draw, mpPassTextures[0]);
        for (u32 k = 1; k < mPassCount; ++k) blurNext(draw, mpPassTextures[k], mpPassTextures[k - 1]);
    }
    draw->endBranch();
}

// ---- Blur ----

void MaterialSSS::blurSetup(cDraw* draw, Texture* target) {
    const cDraw::Rect viewport{0, 0, s32(target->getWidth()), s32(target->getHeight())};
    draw->setCamera(IDENTITY, IDENTITY, viewport, 100.0f);
    setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
    draw->setRasterizerState(slotObject<RasterizerState>(*draw, 0x1CF));
    setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C2), 0);
    draw->setStreamLayout(0, BLIT_LAYOUT);
    draw->setTopology(4);
    setContextTechnique(draw, BLUR_TECHNIQUE, 0, 0);
}

void MaterialSSS::blurQuad(cDraw* draw) {
    static constexpr f32 VERTICES[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
    draw->beginDraw();
    if (void* vertices = draw->allocVertices(4, 16)) std::memcpy(vertices, VERTICES, sizeof(VERTICES));
    draw->endDraw();
}

void MaterialSSS::blurHalf(cDraw* draw, Texture* into, u32 direction, u32 word, Texture* source) {
    targetTexture(draw, into);
    draw->setSlot(0x433, draw->getDefault(direction), word);
    bindTexture(draw, 0x351, source, 0x0AF34000);
    blurQuad(draw);
}

void MaterialSSS::blurFirst(cDraw* draw, Texture* target) {
    if (draw == nullptr || target == nullptr || mpTempTexture == nullptr) return;
    blurSetup(draw, target);
    blurHalf(draw, mpTempTexture, 0x79C, 0xFCF3379C, target);
    blurHalf(draw, target, 0x79D, 0x0F25079D, mpTempTexture);
}

void MaterialSSS::blurNext(cDraw* draw, Texture* target, Texture* source) {
    if (draw == nullptr || target == nullptr || source == nullptr || mpTempTexture == nullptr) return;
    blurSetup(draw, target);
    bindTexture(draw, 0x366, mpDistortionTexture, 0x931B7000);
    blurHalf(draw, mpTempTexture, 0x79E, 0xF786879E, source);
    blurHalf(draw, target, 0x79F, 0x0450B79F, mpTempTexture);
}

}  // namespace nDraw
