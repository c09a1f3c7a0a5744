// The scene branch: a branch with a scene current, the scene-wide shader
// parameters, and the fixed work of the light-prepass frame recorded once
// per branch (clears, depth copies, stencil marks, the reduction, HDR and
// anti-alias compositions). Fixed work goes in at base priority 0 or at the
// highest priority of its scene-target index, so the units drawn into the
// branch afterwards sort in between, pass by pass.
#include <initializer_list>

#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawScene.h"
#include "render/objects/DrawTexture.h"
#include "render/objects/DrawView.h"
#include "render/scene/sScene.h"

namespace {

using namespace nDraw;

constexpr u32 VIEWPORT_OVERLAY = 8;
constexpr u32 VIEWPORT_COMMON = 9;
constexpr u32 HIGHEST_PRIORITY = 0x7FFFFFF;
constexpr u32 COMPOSITION_TECHNIQUE = 0xDD074B71;
constexpr u32 BLEND_MODE_TECHNIQUE = 0x47BF2B6F;

// Scene flags the branch tests.
constexpr u32 SCENE_READ_DEPTH = 0x2;
constexpr u32 SCENE_WHOLE_FINAL = 0x40;
constexpr u32 SCENE_DISTORTION = 0x200;
constexpr u32 SCENE_HDR_FORMAT = 0x400;

// Clear flags.
constexpr u32 CLEAR_COLOUR = 15;
constexpr u32 CLEAR_DEPTH_STENCIL = 48;
constexpr u32 CLEAR_STENCIL = 32;
constexpr u32 CLEAR_ALL = 63;
constexpr u32 FROM_DEPTH = 4;

// Slots.
constexpr u32 SLOT_DEPTH_BLOCK = 486;
constexpr u32 SLOT_EMPHASIS_BLOCK = 487;
constexpr u32 SLOT_MARK_BLOCK = 488;
constexpr u32 SLOT_BACK_BUFFER = 489;
constexpr u32 SLOT_BACK_BUFFER_ON = 389;
constexpr u32 SLOT_SOURCE = 849;
constexpr u32 SLOT_DEPTH_SOURCE = 851;
constexpr u32 SLOT_HDR_SOURCE = 854;
constexpr u32 SLOT_TRANSPARENCY = 855;
constexpr u32 SLOT_SMAA_AREA = 870;
constexpr u32 SLOT_SMAA_SEARCH = 871;
constexpr u32 SLOT_DISTORTION = 926;
constexpr u32 SLOT_ANTI_ALIAS = 1073;
constexpr u32 SLOT_ANTI_ALIAS_ALT = 1074;
constexpr u32 BLEND_OPAQUE = 399;
constexpr u32 BLEND_TRANSPARENCY = 404;
constexpr u32 DEPTH_STENCIL_MARK = 462;

constexpr f32 kNoColour[4] = {0, 0, 0, 0};
constexpr f32 kOpaqueBlack[4] = {0, 0, 0, 1};

RenderTargetView* colourView(Texture* texture) { return texture != nullptr ? texture->getRenderTargetView(0) : nullptr; }
DepthStencilView* depthView(Texture* texture) { return texture != nullptr ? texture->getDepthStencilView(0) : nullptr; }

cDraw::Rect scaled(const cDraw::Rect& r, s32 divisor) {
    return cDraw::Rect{r.mLeft / divisor, r.mTop / divisor, r.mRight / divisor, r.mBottom / divisor};
}

}  // namespace

// The fixed work of one branch over the scene's targets.
struct cDraw::SceneBranchWork {
    cDraw& mDraw;
    Scene& mScene;
    sRender* mpRender;
    Rect mView;
    s32 mSize[2];
    bool mDeferred;
    f32 mMark[4];
    u32 mMainClear = CLEAR_ALL;
    Texture* mpTransparency = nullptr;
    bool mResultBound = false;
    bool mResultCopied = false;

    SceneBranchWork(cDraw& draw, Scene& scene, const Rect& view)
        : mDraw(draw), mScene(scene), mpRender(sRender::getInstance()), mView(view) {
        const Texture* final = scene.mResultTextures[24];
        mSize[0] = final != nullptr ? s32(final->getWidth()) : 0;
        mSize[1] = final != nullptr ? s32(final->getHeight()) : 0;
        mDeferred = mpRender == nullptr || !mpRender->mDeferredLightingForcedForwardRendering;
        const f32 mark = scene.mLightAccumulationFormatMode == 3 ? 1.0f : 0.0f;
        for (f32& c : mMark) c = mark;
    }

    bool flag(u32 bit) const { return (mScene.mSceneFlags & bit) != 0; }
    bool hasTarget(u32 index) const {
        Texture* colour = mScene.mColorTargets[index][0];
        return colour != nullptr && colour->getRenderTargetView(0) != nullptr;
    }
    bool hasReduction() const { return mScene.mpMainTargetReduction != nullptr && mScene.mpReductionDepth != nullptr; }
    Texture* result(u32 index) const { return mScene.mResultTextures[index]; }

    void select(u32 index) {
        mDraw.setSceneTarget(index, false);
        mDraw.setBasePriority(0);
    }
    void clear(u32 flags, const f32 (&colour)[4] = kNoColour, f32 depth = 1.0f, u32 stencil = 0) {
        mDraw.clear(flags, colour, depth, stencil);
    }
    void copy(Texture* texture, u32 source, u32 priority = HIGHEST_PRIORITY) {
        mDraw.setBasePriority(priority);
        mDraw.copyTargetRect(mView, mView.mLeft, mView.mTop, texture, source, 0);
    }
    void bindAlone(Texture* texture) { mDraw.setRenderTarget(colourView(texture), nullptr, 0); }
    void quad(u32 technique, u32 pass) {
        mDraw.setFallbackTechnique(0);
        mDraw.setTechnique(technique, pass);
    }
    void blend(u32 slot) {
        mDraw.setBlendState(static_cast<BlendState*>(const_cast<void*>(mDraw.defaultValue(slot))));
        for (u8& factor : mDraw.mState.mFixed.mBlendFactor) {
            if (factor != 255) mDraw.markFixedChanged();
            factor = 255;
        }
    }
    void blit(const Rect& into, const Rect& from, const s32 (&size)[2]) {
        if (mpRender != nullptr) mpRender->blit(mDraw, into, from, size, false);
    }
    void blitView() { blit(mView, mView, mSize); }
    void block(u32 slot, std::initializer_list<f32> words) {
        f32* written = mDraw.writeConstants(slot, u32(words.size()));
        if (written == nullptr) return;
        u32 i = 0;
        for (f32 word : words) written[i++] = word;
    }
    void noHdrSource() {
        if (mDraw.getSlot(SLOT_HDR_SOURCE).mpValue != nullptr) mDraw.bindObject(SLOT_HDR_SOURCE, nullptr);
    }
    void depthQuad() {
        quad(SCREEN_QUAD_TECHNIQUE, 6);
        block(SLOT_DEPTH_BLOCK, {0.0f});
        mDraw.bindObject(SLOT_DEPTH_SOURCE, mScene.mpReadDepth);
        blitView();
    }

    void depthPrepass();
    void deferredTargets();
    void lightPassFlags();
    void mainClear(bool layered);
    void reduction();
    void hdr();
    void antiAlias();
    void finalCopy();
};

// Steps 13-15: the back-face depth, the depth prepass clears and copies.
void cDraw::SceneBranchWork::depthPrepass() {
    if (Texture* backFace = mScene.mpBackFaceDepthStencil) {
        select(2);
        clear(CLEAR_DEPTH_STENCIL);
        copy(backFace, FROM_DEPTH);
    }
    Texture* readDepth = mScene.mpReadDepth;
    const bool early = mpRender == nullptr || mpRender->isEarlyDepthCopy();
    const bool prepass = readDepth != nullptr || flag(SCENE_READ_DEPTH);
    if (mScene.mAntiAliasMode != 0) {
        if (prepass) {
            select(3);
            clear(CLEAR_DEPTH_STENCIL);
            if (readDepth != nullptr) {
                if (early) {
                    select(3);
                    copy(readDepth, FROM_DEPTH);
                }
                select(18);
                copy(readDepth, FROM_DEPTH);
            }
        }
        if (result(6) != nullptr) {
            select(6);
            clear(CLEAR_COLOUR);
        }
        mMainClear = CLEAR_ALL;
        return;
    }
    if (prepass) {
        select(3);
        clear(CLEAR_DEPTH_STENCIL);
        mMainClear = CLEAR_COLOUR;
    } else {
        mMainClear = CLEAR_ALL;
    }
    if ((!mDeferred || !hasTarget(4)) && flag(SCENE_READ_DEPTH) && readDepth != nullptr && early) {
        select(3);
        copy(readDepth, FROM_DEPTH);
    }
    if (result(6) != nullptr) {
        select(6);
        clear(CLEAR_COLOUR);
    }
    if (readDepth != nullptr) {
        select(14);
        copy(readDepth, FROM_DEPTH);
        select(17);
        copy(readDepth, FROM_DEPTH);
    }
}

// Steps 16-20: the G-buffer, light accumulation, transparency marks and
// the ambient mask.
void cDraw::SceneBranchWork::deferredTargets() {
    if (mDeferred && hasTarget(4)) {
        select(4);
        clear(flag(SCENE_READ_DEPTH) ? CLEAR_COLOUR : CLEAR_ALL);
        select(5);
        copy(mScene.mpReadDepth, FROM_DEPTH);
        if (!flag(SCENE_READ_DEPTH)) mMainClear = CLEAR_COLOUR;
    }
    if (mDeferred && hasTarget(7)) {
        select(7);
        clear(CLEAR_COLOUR, mMark);
        mDraw.setBasePriority(HIGHEST_PRIORITY);
        clear(CLEAR_STENCIL);
    }
    lightPassFlags();
    if (mDeferred && hasTarget(8)) {
        select(8);
        clear(CLEAR_ALL, kNoColour, 1.0f, 1);
        depthQuad();
        if (mScene.mTransparentSizeMode == 0) {
            static constexpr f32 kMarks[3][2] = {{1, 0}, {0, 1}, {1, 1}};
            quad(SCREEN_QUAD_TECHNIQUE, 25);
            mDraw.setDepthStencilState(
                static_cast<DepthStencilState*>(const_cast<void*>(mDraw.defaultValue(DEPTH_STENCIL_MARK))));
            for (u32 i = 0; i < 3; ++i) {
                block(SLOT_MARK_BLOCK, {kMarks[i][0], kMarks[i][1]});
                mDraw.setStencilReference(u8(2 + i));
                blitView();
            }
        }
    }
    if (mDeferred && hasTarget(9)) {
        select(9);
        clear(CLEAR_COLOUR, mMark);
    }
    if (hasTarget(10)) {
        select(10);
        bindAlone(mScene.mColorTargets[10][0]);
        clear(CLEAR_COLOUR);
    }
}

// The lights of the branch's units draw into the light accumulation (with
// the shadows mapped to them) only where the branch has one.
void cDraw::SceneBranchWork::lightPassFlags() {
    constexpr u32 lightPass = cDraw::PASS_LIGHT | cDraw::PASS_LIGHT_SHADOWED;
    const u32 others = mDraw.getPassFlags() & ~lightPass;
    mDraw.setPassFlags(mDeferred && hasTarget(7) ? others | lightPass : others);
}

// Step 21: the main target in the scene's clear colour.
void cDraw::SceneBranchWork::mainClear(bool layered) {
    select(12);
    if (layered) mMainClear &= ~CLEAR_COLOUR;
    if (mMainClear == 0) return;
    const Texture* main = result(12);
    const u32 encodeMode = main != nullptr ? (main->getMiscFlags() >> 20) & 0xF : 0;
    f32 colour[4];
    mDraw.sceneClearColour(mScene.mClearColor, encodeMode, colour);
    clear(mMainClear, colour);
}

// Steps 22-24: the reduction pair and the transparency source.
void cDraw::SceneBranchWork::reduction() {
    const bool pair = hasReduction();
    if (pair) {
        select(18);
        mDraw.setRenderTarget(colourView(mScene.mColorTargets[17][0]), depthView(mScene.mDepthTargets[17]), 0);
        if (mScene.mHDRMode != 0 || mScene.mpHDRTarget != nullptr) copy(result(17), 0, 0);
    }
    select(19);
    if (pair) {
        clear(CLEAR_ALL, kOpaqueBlack);
        depthQuad();
        mpTransparency = result(19);
    } else {
        copy(result(19), 0);
        mpTransparency = nullptr;
    }
    select(20);
    if (pair && mScene.mHDRMode != 2) {
        bindAlone(result(17));
        quad(SCREEN_QUAD_TECHNIQUE, 0);
        blend(BLEND_TRANSPARENCY);
        mDraw.bindObject(SLOT_SOURCE, mpTransparency);
        mDraw.bindDefault(SLOT_BACK_BUFFER, SLOT_BACK_BUFFER_ON);
        blitView();
        mDraw.bindDefault(SLOT_BACK_BUFFER, SLOT_BACK_BUFFER);
        mpTransparency = nullptr;
    }
}

// Steps 25-26: the emphasis block and the HDR reduction chain.
void cDraw::SceneBranchWork::hdr() {
    block(SLOT_EMPHASIS_BLOCK, {mScene.mHDREmphasis});
    mDraw.bindObject(SLOT_TRANSPARENCY, mpTransparency);
    mDraw.bindObject(SLOT_SOURCE, result(17));
    noHdrSource();
    Texture* half = mScene.mpHDRTarget;
    if (half == nullptr) return;
    const Rect halfView = scaled(mView, 2);
    bindAlone(half);
    quad(SCREEN_QUAD_TECHNIQUE, mScene.mHDREmphasis != 0.0f ? 23 : 3);
    blend(BLEND_OPAQUE);
    blit(halfView, mView, mSize);
    bindAlone(mScene.mpHDRTargetQuarter);
    quad(SCREEN_QUAD_TECHNIQUE, 24);
    blend(BLEND_OPAQUE);
    mDraw.bindObject(SLOT_SOURCE, half);
    noHdrSource();
    const s32 halfSize[2] = {mSize[0] / 2, mSize[1] / 2};
    blit(scaled(mView, 4), halfView, halfSize);
}

// Steps 27-29: the post target, the distortion copy and the alternative
// anti-alias compositions.
void cDraw::SceneBranchWork::antiAlias() {
    const s32 mode = mScene.mAltAntiAliasMode;
    const bool composed = mode >= 1 && mode <= 4;
    Texture* post = result(21);
    select(21);
    if (composed && mScene.mHDRMode != 0) {
        bindAlone(post);
        mResultBound = true;
    }
    if (mpTransparency != nullptr || mScene.mHDRMode != 0) {
        mDraw.bindObject(SLOT_TRANSPARENCY, mpTransparency);
        mDraw.bindObject(SLOT_SOURCE, result(17));
        noHdrSource();
        quad(SCREEN_QUAD_TECHNIQUE, SCREEN_QUAD_DECODE_PASS);
        mDraw.bindDefault(SLOT_ANTI_ALIAS, mode < 2 ? SLOT_ANTI_ALIAS : SLOT_ANTI_ALIAS_ALT);
        blend(BLEND_OPAQUE);
        blitView();
    } else {
        mDraw.bindObject(SLOT_TRANSPARENCY, nullptr);
        noHdrSource();
        if (mode >= 2) {
            quad(SCREEN_QUAD_TECHNIQUE, 1);
            mDraw.bindDefault(SLOT_ANTI_ALIAS, SLOT_ANTI_ALIAS_ALT);
            blend(BLEND_OPAQUE);
            blitView();
        }
    }
    if (flag(SCENE_DISTORTION)) {
        if (!mResultBound) {
            copy(post, 0, 0);
            mResultCopied = true;
        }
        mDraw.bindObject(SLOT_DISTORTION, post);
    } else {
        mDraw.bindObject(SLOT_DISTORTION, nullptr);
    }
    if (!composed) return;
    if (mResultBound) {
        mDraw.setSceneTarget(21, true);
        mDraw.setBasePriority(0);
    } else if (!mResultCopied) {
        copy(post, 0, 0);
    }
    if (mode != 4) {
        mDraw.bindObject(SLOT_SOURCE, post);
        quad(BLEND_MODE_TECHNIQUE, u32(mode - 1));
        blitView();
        return;
    }
    sScene* scene = sScene::getInstance();
    if (scene != nullptr) scene->setupSmaaConstants(mDraw);
    bindAlone(mScene.mpSmaaEdge);
    clear(CLEAR_COLOUR, kNoColour, 0.0f);
    quad(COMPOSITION_TECHNIQUE, 0);
    mDraw.bindObject(SLOT_SOURCE, post);
    blitView();
    bindAlone(mScene.mpSmaaWeight);
    quad(COMPOSITION_TECHNIQUE, 1);
    mDraw.bindObject(SLOT_SOURCE, mScene.mpSmaaEdge);
    mDraw.bindObject(SLOT_SMAA_AREA, scene != nullptr ? scene->getSystemTexture(sScene::TEX_SMAA_AREA) : nullptr);
    mDraw.bindObject(SLOT_SMAA_SEARCH, scene != nullptr ? scene->getSystemTexture(sScene::TEX_SMAA_SEARCH) : nullptr);
    blitView();
    bindAlone(mScene.mColorTargets[21][0]);
    quad(COMPOSITION_TECHNIQUE, 2);
    mDraw.bindObject(SLOT_SOURCE, post);
    mDraw.bindObject(SLOT_SMAA_AREA, mScene.mpSmaaWeight);
    blitView();
}

// Step 30: the picture of the viewport into the final target's result,
// unless the scene shows it whole.
void cDraw::SceneBranchWork::finalCopy() {
    mDraw.setViewport(mView);
    if (flag(SCENE_WHOLE_FINAL) && mView == Rect{0, 0, mSize[0], mSize[1]}) return;
    select(23);
    copy(result(23), 0);
}

// Steps 6-12: the parameters every draw of the scene reads.
void cDraw::bindSceneParameters(const Scene& scene) {
    const sRender* render = sRender::getInstance();
    if ((scene.mSceneFlags & SCENE_HDR_FORMAT) != 0) {
        const Texture* hdr = scene.mResultTextures[22];
        bindDefault(1066, hdr != nullptr && hdr->getFormat() == 6 ? 1067 : 1068);
    } else {
        bindDefault(1066, 1066);
    }
    const bool srgb = render != nullptr && render->mSRGBEnable;
    bindDefault(1058, srgb ? 1059 : 1058);
    bindDefault(1366, srgb ? 1367 : 1366);
    static constexpr sScene::SystemTexture kLookups[4] = {sScene::TEX_SPHERE_MAP, sScene::TEX_AXIS_CUBE,
                                                          sScene::TEX_FACE_INDEX_CUBE, sScene::TEX_FACE_COORD_CUBE};
    static constexpr u32 kLookupSlots[4] = {899, 942, 943, 944};
    static constexpr u32 kLookupWords[4] = {0xD0E52000, 0x811A3000, 0xC1F66000, 3138301952u};
    const sScene* scenes = sScene::getInstance();
    for (u32 i = 0; i < 4; ++i) {
        Texture* texture = scenes != nullptr ? scenes->getSystemTexture(kLookups[i]) : nullptr;
        if (texture != nullptr) texture->stamp();
        setSlot(kLookupSlots[i], texture, (texture != nullptr ? texture->mCRC : 0) | kLookupWords[i]);
    }
    const bool alternate = scene.mLightAccumulationFormatMode == 3;
    bindDefault(1373, alternate ? 1913 : 1373);
    bindDefault(1374, alternate ? 1376 : 1374);
    bindDefault(1371, alternate ? 1372 : 1371);
    bindDefault(1898, 1898);
    const bool normalType = render != nullptr && render->getDeferredLightingNormalType() == 1;
    bindDefault(1377, 1377);
    bindDefault(1378, normalType ? 1379 : 1378);
    const bool fadeOut = render != nullptr && render->mDeferredLightingFadeOutLighting;
    bindDefault(1879, fadeOut ? 1880 : 1879);
}

void cDraw::beginSceneBranch(Scene* scene, u16 passMask, const char* name, bool layered) {
    beginBranch(passMask, name);
    if (scene != nullptr) scene->stamp();
    setScene(scene);
    setSceneTarget(1, false);
    const s32* first = mState.mTargets.mViewports[0];
    const Rect view{first[0], first[1], first[2], first[3]};
    setBasePriority(0);
    resetAlphaState();
    const u32 viewport = getViewportNumber();
    if (scene == nullptr || viewport == VIEWPORT_OVERLAY || viewport == VIEWPORT_COMMON) return;
    bindSceneParameters(*scene);
    SceneBranchWork work(*this, *scene, view);
    work.depthPrepass();
    work.deferredTargets();
    work.mainClear(layered);
    work.reduction();
    work.hdr();
    work.antiAlias();
    work.finalCopy();
}
