// Binding a material into a draw context: the state application shared by
// every pass, the colour binding with its target adjustments, the pass
// kinds that substitute fixed techniques, and the animated constants.
#include <algorithm>
#include <cstring>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/material/DrawAnimation.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawState.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/scene/sScene.h"

namespace nDraw {

namespace {

// Pass-mask bits.
constexpr u32 PASS_COLOUR = 0x8813;
constexpr u32 PASS_FIXED = 0x20;
constexpr u32 PASS_MASK = 0x1000;
constexpr u32 PASS_DEPTH = 0x208;
constexpr u32 PASS_MODE = 0x104;
constexpr u32 PASS_DRAW_ID = 0x8001;
constexpr u32 PASS_TARGET_6 = 0x104;
// The reflective shadow map's scene pass: what a surface reflects of the
// light and where it lies, into the map's two targets.
constexpr u32 PASS_REFLECTIVE_MAP = 0x4000;
constexpr u32 TECH_REFLECTIVE_MAP_SLOT = 3184;

constexpr u32 TECH_FIXED = 0x76B01B80;
constexpr u32 TECH_MASK = 0x90AF1B82;
constexpr u32 TECH_DEPTH = 0x17E15B90;
constexpr u32 TECH_MODE = 0x66F2AB79;

constexpr u32 WHITE = 0xFFFFFFFF;
constexpr u32 RED = 0xFF0000FF;

constexpr u32 SLOT_DRAW_ID = 0x226;
constexpr u32 SLOT_RANGES = 0x28C;
constexpr u32 SLOT_MASKS = 0x28D;
constexpr u32 SLOT_TRANSLUCENT = 0x61A;
constexpr u32 TRANSLUCENT_DEFAULT = 0x62F3B61A;
constexpr u32 SLOT_LIGHTING = 0x595;
constexpr u32 LIGHTING_DEFAULT = 0x23990595;
constexpr u32 SLOT_MODE_GATE = 0x7CA;
constexpr u32 MODE_GATE_DEFAULT = 0xDA1227CA;

constexpr u32 DS_PARAMETERS = cDraw::DS_REBIND | cDraw::DS_RESOLVE;
// Draw-state fields of the alpha test: comparison 3-10, reference 11-18,
// second bit 19, on 20.
constexpr u32 DS_ALPHA_FIELDS = 0xFFu << 3 | 0xFFu << 11 | 1u << 19 | 1u << 20;

u32 packColour(const KxVector4& colour) {
    const f32 parts[4] = {colour.x, colour.y, colour.z, colour.w};
    u32 packed = 0;
    for (u32 i = 0; i < 4; ++i) {
        const u32 byte = parts[i] > 1.0f ? 255 : parts[i] > 0.0f ? u32(parts[i] * 255.0f) : 0;
        packed |= byte << (8 * i);
    }
    return packed;
}

bool isColourTarget(u32 target) { return target == 12 || target == 13; }

constexpr u32 SLOT_FOG_VARIANT = 0x517;
constexpr u32 OBJECT_OWN_FOG = 0x519;

// The scene's fog lent to the draw. A unit drawing with a fog variant of its
// own (the sky's, fed by its own rates) keeps it: the lent fog then supplies
// only its block, which that variant reads.
void lendSceneFog(sScene& scenes, cDraw& draw, u32 mask) {
    const cDraw::Slot variant = draw.getSlot(SLOT_FOG_VARIANT);
    scenes.applyFog(draw, mask);
    if (variant.mpValue != nullptr && variant.mpValue == draw.getDefault(OBJECT_OWN_FOG)) {
        draw.setSlot(SLOT_FOG_VARIANT, variant.mpValue, variant.mWord);
    }
}

}  // namespace

// ---- Context helpers ----

bool Material::slotHolds(const cDraw& draw, u32 slot, u32 identity) {
    // A slot left at the package's default holds the object of its own slot.
    const sShader2* shader = sShader2::getInstance();
    if (shader != nullptr && (identity & 0xFFF) == (slot & 0xFFF)) {
        const sShader2::Slot& fallback = shader->getDefaultSlots()[slot & 0xFFF];
        const sShader2::Slot& current = draw.getSlot(slot);
        if (current.mpValue == fallback.mpValue && current.mWord == fallback.mWord) return true;
    }
    const u32 rebuilt = draw.getSlot(slot).mWord ^ (draw.identityOf(slot) & ~0xFFFu);
    return rebuilt == identity || rebuilt == draw.identityOf(identity & 0xFFF);
}

const void* Material::slotValue(const cDraw& draw, u32 slot) { return draw.getSlot(slot).mpValue; }

f32* Material::newContextBlock(cDraw* draw, u32 slot, u32 words, bool fromDefaults) {
    return draw->newBlock(slot, words, fromDefaults);
}

void Material::pointContextSlot(cDraw* draw, u32 slot, const void* block) { draw->pointSlotAt(slot, block); }

void Material::applyCommonState(cDraw* draw) {
    cDraw::FixedDrawState& state = draw->mState;
    // Alpha test from the render flags.
    const u32 fields = (mRenderFlags >> 8 & 1) << 20 | (mRenderFlags >> 9 & 0xF) << 3 | (mRenderFlags >> 14 & 0xFF) << 11 |
                       (mRenderFlags >> 13 & 1) << 19;
    if ((state.mDrawState & DS_ALPHA_FIELDS) != fields) {
        state.mDrawState = (state.mDrawState & ~DS_ALPHA_FIELDS) | fields | cDraw::DS_REBIND;
    }
}

void Material::copyParameters(cDraw* draw) const {
    cDraw::Slot* slots = draw->mpStore->mSlots;
    for (u32 i = 0; i < getParameterCount(); ++i) {
        const MaterialParameter& entry = mpParameters[i];
        draw->keepSlot(entry.getSlot());
        std::memcpy(&slots[entry.getSlot()], &entry.mValue, sizeof(cDraw::Slot));
    }
    draw->mState.mDrawState |= DS_PARAMETERS;
}

void Material::bindAnimated(cDraw* draw) {
    if (mSnapshot != 0) {
        snapshotAnimatedConstants(draw);
    } else {
        bindAnimatedConstants(draw);
    }
}

void Material::setContextTechnique(cDraw* draw, u32 technique, u32 pass, u32 fallback) {
    cDraw::FixedDrawState& state = draw->mState;
    if (state.mTechnique == technique && state.mPassIndex == pass && state.mFallback == fallback) return;
    draw->setTechnique(technique, pass);
    state.mFallback = fallback;
    state.mDrawState |= DS_PARAMETERS;
}

void Material::setContextBlend(cDraw* draw, BlendState* blend, u32 factor) {
    cDraw::FixedDrawState& state = draw->mState;
    u32 current;
    std::memcpy(&current, state.mFixed.mBlendFactor, 4);
    if (state.mFixed.mpBlend == blend && current == factor) return;
    state.mFixed.mpBlend = blend;
    std::memcpy(state.mFixed.mBlendFactor, &factor, 4);
    state.mFixed.mRasterWord |= cDraw::RASTER_REWRITE;
}

void Material::setContextDepth(cDraw* draw, DepthStencilState* depth, u8 stencil) {
    cDraw::FixedDrawState& state = draw->mState;
    if (state.mFixed.mpDepthStencil == depth && (state.mFixed.mRasterWord & 0xFF) == stencil) return;
    state.mFixed.mpDepthStencil = depth;
    state.mFixed.mRasterWord = (state.mFixed.mRasterWord & ~0xFFu) | stencil | cDraw::RASTER_REWRITE;
}

// ---- The shared state application ----

void Material::applyState(cDraw* draw, u32 pass) {
    stamp();
    setContextTechnique(draw, getTechniqueId(), pass, FALLBACK_TECHNIQUE);
    setContextDepth(draw, mpDepthStencil, u8(mRenderFlags));
    setContextBlend(draw, slotObject<BlendState>(*draw, mBlendIdentity), packColour(mBlendFactor));
    draw->setRasterizerState(mpRasterizer);
    applyCommonState(draw);
    copyParameters(draw);
    bindAnimated(draw);
}

// ---- begin ----

u32 Material::begin(cDraw* draw, u32 requested) {
    if (draw == nullptr || getBaseColor().w < 0.001f) return 0;
    u32 target = requested < 25 ? requested : mRenderFlags >> 26 & 31;
    const u32 passMask = draw->getPassMask();
    draw->setSceneTarget((passMask & PASS_TARGET_6) != 0 ? 6 : target, true);

    // The ambient mask of the scene in the colour targets.
    const Scene* scene = draw->getScene();
    Texture* ambient = isColourTarget(target) && scene != nullptr ? scene->mColorTargets[10][0] : nullptr;
    if (ambient != nullptr) {
        const RenderTargetView* view = ambient->getRenderTargetView(0);
        Texture* owner = view != nullptr && view->mpOwner != nullptr ? view->mpOwner : ambient;
        draw->setSlot(0x77A, draw->getDefault(0x77B), 0x49D9B77B);
        owner->stamp();
        draw->setSlot(955, owner, owner->mCRC | 0x0A820000);
    } else {
        draw->setSlot(0x77A, draw->getDefault(0x77A), 0x77A);
        draw->setSlot(955, nullptr, 0);
    }

    if ((passMask & PASS_COLOUR) == 0) {
        if ((passMask & PASS_FIXED) != 0) return bindFixedTechnique(draw, target) ? 1 : 0;
        if ((passMask & PASS_MASK) != 0) return bindMask(draw, target) ? 1 : 0;
        if ((passMask & PASS_DEPTH) != 0) return bindDepth(draw, target) ? 1 : 0;
        if ((passMask & PASS_MODE) == 0) {
            return (passMask & PASS_REFLECTIVE_MAP) != 0 && drawsReflectiveMap() && bindReflectiveMap(draw, target) ? 1 : 0;
        }
        const bool translucentDefault = slotHolds(*draw, SLOT_TRANSLUCENT, TRANSLUCENT_DEFAULT);
        if (target == 17 && !translucentDefault) target = 13;
        if (isColourTarget(target) && draw->getOpacity() < 1.0f) target = translucentDefault ? 17 : 13;
        return bindMode(draw, target) ? 1 : 0;
    }

    // The colour binding: the scene's fog (render-flag bit 31 is the fog
    // mask), then the material's own states.
    sScene* scenes = sScene::getInstance();
    if (scenes != nullptr) lendSceneFog(*scenes, *draw, mRenderFlags >> 31);
    applyState(draw, 0);
    if (scenes != nullptr && scenes->mUseBruteForceLighting && slotHolds(*draw, SLOT_LIGHTING, LIGHTING_DEFAULT)) {
        const u32 identity = scenes->getBruteForceIdentity();
        draw->setSlot(SLOT_LIGHTING, draw->getDefault(identity), identity ^ 0x23990000);
    }
    const sRender* render = sRender::getInstance();
    if ((mOptions & OPT_SCENE_ATTRIBUTE) != 0 && render != nullptr && (render->getSceneAttributeBits() & 0x200000) != 0) {
        draw->setSlot(0x593, draw->getDefault(0x594), 0x602F6594);
    }
    if ((mRenderFlags & RF_BLEND_OVERRIDE) != 0) setContextBlend(draw, slotObject<BlendState>(*draw, 0x19A), RED);
    if ((passMask & PASS_DRAW_ID) != 0) {
        // max(descriptor size, the word written): a small block cannot overrun.
        f32* block = draw->newBlock(SLOT_DRAW_ID, 1, true);
        if (block != nullptr) {
            block[0] = f32(mDrawId);
            draw->pointSlotAt(SLOT_DRAW_ID, block);
            draw->mState.mDrawState |= cDraw::DS_REBIND;
        }
    }
    return adjustColourTarget(draw, target);
}

u32 Material::adjustColourTarget(cDraw* draw, u32 target) {
    const bool translucentDefault = slotHolds(*draw, SLOT_TRANSLUCENT, TRANSLUCENT_DEFAULT);
    if (target == 17) {
        if (translucentDefault) return 1;
        target = 13;
        draw->setSceneTarget(13, false);
    } else if (isColourTarget(target) && draw->getOpacity() < 1.0f) {
        if (translucentDefault) {
            setContextBlend(draw, slotObject<BlendState>(*draw, 0x192), WHITE);
            target = 17;
        } else {
            target = 13;
        }
        draw->setSceneTarget(target, false);
    }
    if (!isColourTarget(target)) return 1;
    const Scene* scene = draw->getScene();
    if (mpAltDepthStencil != nullptr && draw->getState().mpMainDepth != nullptr && scene != nullptr &&
        scene->mAntiAliasMode == 0) {
        setContextDepth(draw, mpAltDepthStencil, u8(mRenderFlags));
    }
    return 1;
}

// ---- Substituted techniques ----

bool Material::bindFixedTechnique(cDraw* draw, u32 target) {
    if (!isColourTarget(target)) return false;
    stamp();
    // The velocity pass: variant 0 feeds the tile reconstruction, 1 the feedback blur.
    const bool reconstruct = (draw->getContextFlags() & 0x400) != 0 ||
                             (draw->getPassFlags() & cDraw::PASS_VELOCITY_RECONSTRUCT) != 0;
    setContextTechnique(draw, TECH_FIXED, reconstruct ? 0 : 1, SUBSTITUTE_FALLBACK);
    setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
    setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C3), 0);
    draw->setRasterizerState(mpRasterizer);
    cDraw::FixedDrawState& state = draw->mState;
    const u32 fields = 7u << 3 | (mRenderFlags >> 14 & 0xFF) << 11 | (mRenderFlags >> 13 & 1) << 19;
    if ((state.mDrawState & DS_ALPHA_FIELDS) != fields) {
        state.mDrawState = (state.mDrawState & ~DS_ALPHA_FIELDS) | fields | cDraw::DS_REBIND;
    }
    copyParameters(draw);
    return true;
}

bool Material::bindMask(cDraw* draw, u32 target) {
    if (!isColourTarget(target)) return false;
    const f32* ranges = static_cast<const f32*>(draw->getSlot(SLOT_RANGES).mpValue);
    const f32* masks = static_cast<const f32*>(draw->getSlot(SLOT_MASKS).mpValue);
    if (ranges == nullptr || masks == nullptr) return false;
    stamp();
    const bool second = ranges[41] != 0.0f;
    const bool alternative = ranges[40] != 0.0f;
    setContextTechnique(draw, TECH_MASK, second ? 1 : 0, SUBSTITUTE_FALLBACK);
    if (masks[4] == 0 && masks[5] == 0 && masks[6] == 0 && masks[7] == 0) return false;
    const f32 h = f32(u8(mRenderFlags)) / 255.0f;
    f32 channels[8];
    bool any = false;
    for (u32 c = 0; c < 4; ++c) {
        channels[c] = masks[4 + c] > 0.0f && ranges[4 * c] <= h && h <= ranges[4 * c + 1] ? 1.0f : 0.0f;
        channels[4 + c] = masks[4 + c];
        any |= channels[c] != 0.0f;
    }
    if (!any) return false;
    f32* block = draw->newBlock(SLOT_MASKS, 8, false);
    if (block == nullptr) return false;
    std::memcpy(block, channels, sizeof(channels));
    draw->pointSlotAt(SLOT_MASKS, block);
    const u8 stencil = u8(mRenderFlags);
    if (second) {
        setContextDepth(draw, slotObject<DepthStencilState>(*draw, alternative ? 0x290 : 0x1C3), stencil);
    } else {
        setContextBlend(draw, slotObject<BlendState>(*draw, 0x19C), WHITE);
        setContextDepth(draw, slotObject<DepthStencilState>(*draw, alternative ? 0x28F : 0x1C6), stencil);
    }
    draw->setRasterizerState(mpRasterizer);
    applyCommonState(draw);
    return true;
}

bool Material::bindDepth(cDraw* draw, u32 target) {
    u32 pass;
    if (target == 12) {
        pass = 0;
    } else if (target == 13 || target == 17 || target == 21) {
        pass = 1;
    } else {
        return false;
    }
    stamp();
    setContextTechnique(draw, TECH_DEPTH, pass, SUBSTITUTE_FALLBACK);
    setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C3), 0);
    setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
    RasterizerState* rasterizer = mpRasterizer;
    if (const auto* table = static_cast<RasterizerState* const*>(draw->getSlot(0x26B).mpValue)) {
        const u32 cull = mpRasterizer != nullptr ? mpRasterizer->mKey.mFlags >> 3 & 7 : 2;
        rasterizer = table[std::min(cull, 2u)];
    }
    draw->setRasterizerState(rasterizer);
    applyCommonState(draw);
    copyParameters(draw);
    bindAnimated(draw);
    return true;
}

bool Material::isReflectiveMapPass(const cDraw& draw) {
    const u32 passMask = draw.getPassMask();
    return (passMask & PASS_REFLECTIVE_MAP) != 0 &&
           (passMask & (PASS_COLOUR | PASS_FIXED | PASS_MASK | PASS_DEPTH | PASS_MODE)) == 0;
}

bool Material::bindReflectiveMap(cDraw* draw, u32 target) {
    // Only opaque surfaces reflect into the map; its targets are bytes, so
    // the pass writes them whole, without the material's blending.
    if (!isColourTarget(target)) return false;
    stamp();
    setContextTechnique(draw, draw->identityOf(TECH_REFLECTIVE_MAP_SLOT), 0, SUBSTITUTE_FALLBACK);
    setContextDepth(draw, slotObject<DepthStencilState>(*draw, 0x1C3), 0);
    setContextBlend(draw, slotObject<BlendState>(*draw, 0x18F), WHITE);
    draw->setRasterizerState(mpRasterizer);
    applyCommonState(draw);
    copyParameters(draw);
    bindAnimated(draw);
    return true;
}

bool Material::bindMode(cDraw* draw, u32 target) {
    const u32* skip = static_cast<const u32*>(draw->getSlot(0x26A).mpValue);
    if ((mRenderFlags & RF_MODE_SKIP) != 0 && skip != nullptr && skip[0] != 0 && isColourTarget(target)) return false;
    const bool deferred = target == 17 || target == 21;
    if (deferred && !slotHolds(*draw, SLOT_MODE_GATE, MODE_GATE_DEFAULT)) return false;
    const u32* modeData = static_cast<const u32*>(draw->getSlot(0x269).mpValue);
    const u32 mode = modeData != nullptr && modeData[0] != 0 ? 1 : 0;
    const u32 a = (draw->getPassMask() & 0x4) == 0 ? 1 : 0;
    u32 pass;
    if (target == 12) {
        pass = a;
    } else if (target == 13) {
        pass = 2 + a;
    } else if (deferred) {
        pass = 4 + a;
    } else {
        return false;
    }
    static constexpr u32 BLENDS[2][2][2] = {{{0x0EAD2279, 0x7E51027B}, {0x7DA4427A, 0x0D58627C}},
                                            {{0x44F6E27D, 0xD9B3327F}, {0x37FF827E, 0xAABA5280}}};
    stamp();
    setContextTechnique(draw, TECH_MODE, pass, SUBSTITUTE_FALLBACK);
    setContextBlend(draw, slotObject<BlendState>(*draw, BLENDS[mode][a][deferred ? 1 : 0]), WHITE);
    draw->setRasterizerState(mpRasterizer);
    applyCommonState(draw);
    copyParameters(draw);
    bindAnimated(draw);
    return true;
}

void Material::bindExtrasWithPasses(cDraw* draw, u32 alphaPass, u32 plainPass) {
    if (draw == nullptr) return;
    if ((mRenderFlags & RF_ALPHA_TEST) != 0) {
        applyState(draw, alphaPass);
        return;
    }
    applyState(draw, plainPass);
    if (draw->getOpacity() < 1.0f) {
        draw->setSceneTarget(17, false);
        setContextBlend(draw, slotObject<BlendState>(*draw, 0x192), WHITE);
    }
}

bool Material::beginExtraPass(cDraw*, u32) { return false; }

void Material::endExtraPass(cDraw*, u32) {}

// ---- Animated constants ----

bool Material::hasAnimatedConstants() const {
    return mpCBuffers != nullptr &&
           (mpCBuffers->getAnimationBuffers() != nullptr || mpCBuffers->getExplicitBuffers() != nullptr);
}

void Material::storeAnimatedConstants() {
    if (mpAnimation == nullptr || mpCBuffers == nullptr || mpCBuffers->getAnimationBuffers() == nullptr) return;
    CBuffer* buffers = mpCBuffers->getAnimationBuffers();
    Animation::Clip clip;
    for (const AnimationSlot& slot : mSlots) {
        if (slot.mClip < 0 || !mpAnimation->getClip(u32(slot.mClip), clip)) continue;
        for (u32 i = 0; i < clip.mIdentityCount; ++i) {
            const f32* data = getConstantData(clip.identity(i));
            if (data == nullptr) continue;
            mpCBuffers->stamp();
            buffers->store(clip.identity(i), data);
        }
    }
}

void Material::bindAnimatedConstants(cDraw* draw) {
    if (mpAnimation == nullptr || mpCBuffers == nullptr || mpCBuffers->getAnimationBuffers() == nullptr) return;
    const CBuffer* buffers = mpCBuffers->getAnimationBuffers();
    const u32 parity = u32(sRender::getFrameNumber()) & 1;
    Animation::Clip clip;
    for (const AnimationSlot& slot : mSlots) {
        if (slot.mClip < 0 || !mpAnimation->getClip(u32(slot.mClip), clip)) continue;
        for (u32 i = 0; i < clip.mIdentityCount; ++i) {
            const u32 identity = clip.identity(i);
            if (buffers->getCount() == 0) continue;
            bool listed = false;
            for (u32 k = 0; k < buffers->getCount(); ++k) listed |= (buffers->getIdentity(k) & 0xFFF) == (identity & 0xFFF);
            if (!listed) continue;
            const void* data = buffers->getData(identity, parity);
            if (data == nullptr) data = draw->getDefault(identity);
            cDraw::Slot& target = draw->mpStore->mSlots[identity & 0xFFF];
            if (target.mpValue == data && target.mWord == 0) continue;
            if (!draw->logChange(identity & 0xFFF, target)) continue;
            draw->keepSlot(identity);
            const bool wordChanged = target.mWord != 0;
            target.mpValue = data;
            target.mWord = 0;
            draw->mState.mDrawState |= cDraw::DS_REBIND | (wordChanged ? cDraw::DS_RESOLVE : 0);
        }
    }
}

void Material::snapshotAnimatedConstants(cDraw* draw) {
    if (mpAnimation == nullptr) return;
    Animation::Clip clip;
    for (const AnimationSlot& slot : mSlots) {
        if (slot.mClip < 0 || !mpAnimation->getClip(u32(slot.mClip), clip)) continue;
        for (u32 i = 0; i < clip.mIdentityCount; ++i) {
            const u32 identity = clip.identity(i) & 0xFFF;
            cDraw::Slot& target = draw->mpStore->mSlots[identity];
            const nShader::ConstantBuffer* descriptor = draw->blockDescriptor(identity);
            if (target.mpValue == nullptr || descriptor == nullptr || descriptor->mSize == 0) continue;
            void* copy = draw->allocCommand(4u * descriptor->mSize);
            if (copy == nullptr) continue;
            std::memcpy(copy, target.mpValue, 4u * descriptor->mSize);
            draw->keepSlot(identity);
            target.mpValue = copy;
            draw->mState.mDrawState |= cDraw::DS_REBIND;
        }
    }
}

}  // namespace nDraw
