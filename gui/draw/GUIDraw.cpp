#include "gui/draw/GUIDraw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "gui/layout/GUILayoutFormat.h"
#include "gui/system/GUINumber.h"
#include "gui/system/sGUI.h"
#include "render/device/cDraw.h"
#include "render/device/sRender.h"
#include "render/objects/DrawTexture.h"
#include "render/texture/rTexture.h"

KX_DEFINE_CLASS(nGUI::Draw, KxObject, 0);

namespace nGUI {

namespace {

constexpr u32 kBlendTable[22] = {0x18F, 0x192, 0x195, 0x196, 0x197, 0x198, 0x199, 0x19A, 0x19B, 0x19C, 0x1A7,
                                 0x1A8, 0x1A9, 0x1AA, 0x1AB, 0x1AC, 0x1AD, 0x1AE, 0x303, 0x301, 0x302, 0x1A2};
constexpr u32 kSamplerTable[4] = {0x188, 0x18E, 0x187, 0x18D};
constexpr u32 kDepthStencilTable[5][5] = {{0x1C2, 0x1C2, 0x1C2, 0x1C2, 0x1C2},
                                          {0x1C2, 0x307, 0x308, 0x309, 0x30A},
                                          {0x1C6, 0x1CC, 0x30B, 0x30C, 0x30D},
                                          {0x1C8, 0x1C9, 0x30E, 0x30F, 0x310},
                                          {0x1C3, 0x1CA, 0x311, 0x312, 0x313}};
constexpr u32 kShaderVariant[8] = {0, 1, 2, 3, 3, 0, 0, 0};
constexpr u32 kTopologyStrip = 4;  // the draw layer's triangle-strip code
constexpr u32 kWhite = 0xFFFFFFFF;

bool rasterFlagOf(u32 index) { return !(index == 19 || index == 21); }

// The GUI vertex: position, colour bytes R, G, B, A, texture coordinates.
struct Vertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(Vertex) == 24);

}  // namespace

u32 Draw::blendId(u32 index) { return kBlendTable[index < 22 ? index : 0]; }
u32 Draw::samplerId(u32 index) { return index < 4 ? kSamplerTable[index] : kSamplerTable[0]; }
u32 Draw::depthStencilId(u32 mode, u32 variant) { return kDepthStencilTable[mode < 5 ? mode : 0][variant < 5 ? variant : 0]; }

Draw::Draw(cDraw* context, bool is3D, DrawLog* log) : mpContext(context), mpLog(log) {
    // Colour depth 0, shader mode 5 (none), depth mode 1, stencil variant 0, view mode 3.
    mState = 5u << 12 | 1u << 16 | 3u << 24;
    for (u32 i = 0; i < OPTION_NUM; ++i) mOptions[i] = 0;
    selectRaster(DrawId::RASTER_DEFAULT);
    setRasterWord(false, true);
    if (mpContext != nullptr) mpContext->setStreamLayout(0, DrawId::INPUT_KEY);
    selectOption(DrawId::OPTION_2495, DrawId::OPTION_2495);
    if (is3D) {
        selectSceneTarget(17);
        setDrawPass(3);
        setDepthMode(4);
        selectOption(DrawId::OPTION_PROJECTION, 2486);
        selectOption(DrawId::OPTION_VERTEX, 2489);
        mFlags |= FLAG_3D;
    } else {
        selectSceneTarget(23);
        setDrawPass(2);
        setDepthMode(1);
        selectOption(DrawId::OPTION_PROJECTION, 2485);
        selectOption(DrawId::OPTION_VERTEX, 2488);
    }
    selectOption(DrawId::OPTION_COLOR, DrawId::OPTION_COLOR);
    selectOption(DrawId::OPTION_SATURATION, DrawId::OPTION_SATURATION);
    selectOption(DrawId::OPTION_MASK_WRITE, DrawId::OPTION_MASK_WRITE);
    selectOption(DrawId::OPTION_MASK_TEST, DrawId::OPTION_MASK_TEST);
    mFlags |= FLAG_DRAWING;
    mpSavedColour = nullptr;
    mpSavedDepth = nullptr;
}

void Draw::log(DrawLogEntry entry) {
    if (mpLog != nullptr) mpLog->push_back(entry);
}

u32 Draw::getOption(u32 slot) const {
    return slot >= OPTION_BASE && slot < OPTION_BASE + OPTION_NUM ? mOptions[slot - OPTION_BASE] : 0;
}

Draw::Rect Draw::viewport() const {
    if (mpContext == nullptr) return Rect{};
    const s32* v = mpContext->getState().mTargets.mViewports[0];
    return Rect{v[0], v[1], v[2], v[3]};
}

void Draw::setScreen(f32 x, f32 y, f32 sx, f32 sy) {
    mScreen[0] = x;
    mScreen[1] = y;
    mScreen[2] = sx;
    mScreen[3] = sy;
}

// ---- Selecting states and options ----

void Draw::selectBlend(u32 id, bool white) {
    const u32 factor = white ? kWhite : 0;
    if (mBlendId == id && mBlendFactor == factor) return;
    mBlendId = id;
    mBlendFactor = factor;
    if (mpContext != nullptr) {
        mpContext->setBlendState(static_cast<nDraw::BlendState*>(const_cast<void*>(mpContext->getDefault(id))));
        // The stencil write's state blends by the factor: 0 keeps the colour.
        mpContext->setBlendFactor(factor);
    }
    log({DrawLogEntry::BLEND, id, factor});
}

void Draw::selectDepthStencil(u32 id, u32 reference) {
    reference &= 0xFF;
    if (mDepthStencilId == id && mReference == reference) return;
    mDepthStencilId = id;
    mReference = reference;
    if (mpContext != nullptr) {
        mpContext->setDepthStencilState(
            static_cast<nDraw::DepthStencilState*>(const_cast<void*>(mpContext->getDefault(id))));
        mpContext->setStencilReference(u8(reference));
    }
    log({DrawLogEntry::DEPTH_STENCIL, id, reference});
}

void Draw::selectRaster(u32 id) {
    if (mRasterId == id) return;
    mRasterId = id;
    if (mpContext != nullptr) {
        mpContext->setRasterizerState(static_cast<nDraw::RasterizerState*>(const_cast<void*>(mpContext->getDefault(id))));
    }
    log({DrawLogEntry::RASTER, id});
}

void Draw::selectSampler(u32 id) {
    if (mSamplerId == id) return;
    mSamplerId = id;
    if (mpContext != nullptr) mpContext->bindDefault(DrawId::MAIN_SAMPLER, id);
    log({DrawLogEntry::SAMPLER, id});
}

void Draw::selectOption(u32 slot, u32 value) {
    u32& current = mOptions[slot - OPTION_BASE];
    if (current == value) return;
    current = value;
    if (mpContext != nullptr) mpContext->bindDefault(slot, value);
    log({DrawLogEntry::OPTION, slot, value});
}

void Draw::selectShaderVariant(u32 variant) {
    if (mShaderVariant == variant) return;
    mShaderVariant = variant;
    if (mpContext != nullptr) mpContext->setTechnique(DrawId::SHADER, variant);
    log({DrawLogEntry::SHADER, DrawId::SHADER, variant});
}

// The draw-state word: comparison 4 (default) or 7 (clear), reference 0,
// the test on as the blend entry's raster flag says.
void Draw::setRasterWord(bool clearValue, bool rasterFlag) {
    const u32 word = (clearValue ? 7u : 4u) | (clearValue ? 0u : (rasterFlag ? 2u : 0u));
    if (mRasterWord == word + 1) return;
    mRasterWord = word + 1;
    if (mpContext != nullptr) mpContext->setAlphaTest(!clearValue && rasterFlag, clearValue ? 7 : 4, 0);
}

void Draw::writeBlock(u32 slot, const f32* words, u32 count) {
    if (mpContext != nullptr) mpContext->setConstants(slot, words, count);
    DrawLogEntry entry{DrawLogEntry::BLOCK, slot};
    std::memcpy(entry.mWords, words, sizeof(f32) * (count < 8 ? count : 8));
    log(entry);
}

// ---- Shader, blend, sampler, depth ----

void Draw::setShaderMode(u32 index) {
    if (index == getShaderMode()) return;
    selectShaderVariant(kShaderVariant[index & 7]);
    setField(12, 4, index);
}

void Draw::setBlendState(u32 index) {
    const u32 id = blendId(index);
    const bool rasterFlag = index < 22 ? rasterFlagOf(index) : true;
    const u32 variant = getStencilVariant();
    if ((variant == 1 || variant == 4) && !is3D()) {
        setRasterWord(false, true);
        selectBlend(DrawId::BLEND_STENCIL_WRITE, false);
        return;
    }
    setRasterWord(false, rasterFlag);
    const u32 depth = getMaskLayerDepth();
    if (depth == 0 || isMaskTesting()) {
        selectBlend(id, true);
        return;
    }
    const u32 kind = mMaskKinds[depth - 1];
    if (depth == 1) {
        selectBlend(kind == 8 ? DrawId::BLEND_MASK_CUT : DrawId::BLEND_MASK_OUTER, true);
    } else if (kind == 3 || kind == 7) {
        selectBlend(DrawId::BLEND_MASK_ADD, true);
    } else if (kind == 6 || kind == 8) {
        selectBlend(DrawId::BLEND_MASK_CUT, true);
    }
}

void Draw::setSamplerState(u32 index, bool samplingOption) {
    selectSampler(samplerId(index));
    u32 option = DrawId::OPTION_SAMPLING;
    if (samplingOption && index < 4) option = (index == 0 || index == 2) ? 2491 : 2492;
    selectOption(DrawId::OPTION_SAMPLING, option);
}

void Draw::setDepthMode(u32 mode) {
    if (mode < 1 || mode > 4) return;
    setField(16, 4, mode);
    applyStencilState();
}

void Draw::applyStencilState() {
    const u32 mode = getDepthMode();
    if ((mFlags & FLAG_STENCIL_UNIT) != 0) {
        selectDepthStencil(depthStencilId(mode, 1), mUnitReference);
    } else {
        selectDepthStencil(depthStencilId(mode, getStencilVariant()), getStencilBase() + getMaskLevel());
    }
}

void Draw::enableUnitStencil(u8 reference) {
    mFlags |= FLAG_STENCIL_UNIT;
    mUnitReference = reference;
    applyStencilState();
}

// ---- Matrices, textures, buffers ----

void Draw::setWorldMatrix(const KxMatrix44& m) {
    KxMatrix44 world = m;
    world.m[3][2] += mDepthOffset;
    writeBlock(DrawId::WORLD_BLOCK, &world.m[0][0], 16);
}

void Draw::setWorldMatrix3D(const KxMatrix44& m) { writeBlock(DrawId::WORLD_BLOCK, &m.m[0][0], 16); }

void Draw::setViewMatrix(const KxMatrix44& m, u32 mode) {
    const u32 stored = (mState >> 24) & 0xF;
    if (mode == 0 && stored == 0) return;
    setField(24, 4, mode);
    writeBlock(DrawId::VIEW_BLOCK, &m.m[0][0], 16);
}

void Draw::setTexture(const Texture* entry) {
    if (entry == mpEntry || entry == nullptr) return;
    nDraw::Texture* device = nullptr;
    if (entry->mpTexture != nullptr && entry->mpTexture->isKindOf(&rTexture::DTI)) {
        device = static_cast<rTexture*>(entry->mpTexture)->getTexture();
    }
    if (mpContext != nullptr) mpContext->bindObject(DrawId::MAIN_TEXTURE, device);
    log({DrawLogEntry::TEXTURE, DrawId::MAIN_TEXTURE});
    // The record keeps its texture block (UV rectangle and inverse size) in place.
    writeBlock(DrawId::TEXTURE_BLOCK, entry->mBlock, 6);
    mpEntry = entry;
    mpDeviceTexture = nullptr;
}

void Draw::setDeviceTexture(nDraw::Texture* texture) {
    if (texture == mpDeviceTexture) return;
    f32 block[8] = {};
    if (texture != nullptr && texture->getWidth() != 0 && texture->getHeight() != 0) {
        block[4] = 1.0f / f32(texture->getWidth());
        block[5] = 1.0f / f32(texture->getHeight());
    }
    writeBlock(DrawId::TEXTURE_BLOCK, block, 8);
    if (mpContext != nullptr) mpContext->bindObject(DrawId::MAIN_TEXTURE, texture);
    log({DrawLogEntry::TEXTURE, DrawId::MAIN_TEXTURE});
    mpDeviceTexture = texture;
    mpEntry = nullptr;
}

void Draw::setFilterTexture(nDraw::Texture* texture) {
    if (mpContext != nullptr) mpContext->bindObject(DrawId::FILTER_TEXTURE, texture);
    log({DrawLogEntry::TEXTURE, DrawId::FILTER_TEXTURE});
}

void Draw::setFilterBlock(const f32* values, u32 count) { writeBlock(DrawId::FILTER_BLOCK, values, count < 8 ? count : 8); }

void Draw::setVertexBuffer(nDraw::VertexBuffer* buffer, u32 offset) {
    if (buffer == mpVertexBuffer && offset == mVertexOffset) return;
    mpVertexBuffer = buffer;
    mVertexOffset = offset;
    if (mpContext != nullptr) mpContext->setVertexBuffer(buffer, sizeof(Vertex), offset);
}

// ---- Scissor ----

void Draw::setScissorRect(const Rect& r) {
    const Rect v = viewport();
    // Far-out rectangles saturate instead of overflowing.
    const auto at = [](s32 base, f32 x) {
        return s32(std::clamp<s64>(s64{base} + truncateToS32(x), INT32_MIN, INT32_MAX));
    };
    Rect s{at(v.mLeft, f32(r.mLeft) * mScaleX + mOffsetX), at(v.mTop, f32(r.mTop) * mScaleY + mOffsetY),
           at(v.mLeft, f32(r.mRight) * mScaleX + mOffsetX), at(v.mTop, f32(r.mBottom) * mScaleY + mOffsetY)};
    if (s.mLeft < v.mLeft) s.mLeft = v.mLeft;
    if (s.mTop < v.mTop) s.mTop = v.mTop;
    if (s.mRight > v.mRight) s.mRight = v.mRight;
    if (s.mBottom > v.mBottom) s.mBottom = v.mBottom;
    if (s.mRight < s.mLeft) s.mLeft = s.mRight = 0;
    if (s.mBottom < s.mTop) s.mTop = s.mBottom = 0;
    bool differs = true;
    if (mpContext != nullptr) {
        const s32* current = mpContext->getState().mTargets.mScissors[0];
        differs = current[0] != s.mLeft || current[1] != s.mTop || current[2] != s.mRight || current[3] != s.mBottom;
        if (differs) mpContext->setScissorRects(cDraw::Rect{s.mLeft, s.mTop, s.mRight, s.mBottom}, cDraw::Rect{});
    }
    if (differs) log({DrawLogEntry::SCISSOR, 0, 0, {s.mLeft, s.mTop, s.mRight, s.mBottom}});
    mScissor = r;
}

void Draw::setScissorEnabled(bool on) {
    mFlags = on ? (mFlags | FLAG_SCISSOR) : (mFlags & ~FLAG_SCISSOR);
    selectRaster(on ? DrawId::RASTER_SCISSOR : DrawId::RASTER_DEFAULT);
}

void Draw::setMapping(f32 offsetX, f32 offsetY, f32 scaleX, f32 scaleY) {
    mOffsetX = offsetX;
    mOffsetY = offsetY;
    mScaleX = scaleX;
    mScaleY = scaleY;
}

void Draw::selectSceneTarget(u32 index) {
    mSceneTarget = index;
    if (mpContext != nullptr) {
        mpContext->setSceneTarget(index, true);
        if (getMaskLayerDepth() != 0 && !isMaskTesting()) {
            nDraw::Texture* mask = sGUI::getInstance() != nullptr ? sGUI::getInstance()->getAlphaMask() : nullptr;
            if (mask != nullptr) {
                mpContext->setRenderTarget(mask->getRenderTargetView(0), mpContext->getState().mTargets.mpDepth, 0);
            }
        }
    }
    log({DrawLogEntry::SCENE_TARGET, 0, index});
}

// ---- Stencil masks ----

u32 Draw::variantOfKind(u32 kind) const {
    if (kind == 1 || kind == 4) return 2;
    if (kind == 2 || kind == 5) return 3;
    return getStencilVariant();
}

void Draw::drawClearQuad(u32 which, u32 depthStencil, u32 blend, bool white) {
    const Rect v = viewport();
    const u32 savedShader = mShaderVariant;
    const u32 savedBlend = mBlendId, savedFactor = mBlendFactor;
    const u32 savedDs = mDepthStencilId, savedRef = mReference;
    if (mpContext != nullptr) mpContext->pushState(false);
    const f32 w = f32(v.mRight - v.mLeft), h = f32(v.mBottom - v.mTop);
    const f32 view[4] = {w != 0 ? 2.0f / w : 0.0f, h != 0 ? -2.0f / h : 0.0f, -1.0f, 1.0f};
    writeBlock(DrawId::VIEW_BLOCK, view, 4);
    const KxMatrix44 identity = KxMatrix44::identity();
    writeBlock(DrawId::WORLD_BLOCK, &identity.m[0][0], 16);
    selectShaderVariant(3);
    setRasterWord(true, false);
    selectDepthStencil(depthStencil, 0);
    selectBlend(blend, white);
    log({DrawLogEntry::CLEAR_QUAD, which});
    if (mpContext != nullptr) {
        mpContext->setTopology(kTopologyStrip);
        mpContext->beginDraw();
        Vertex* quad = static_cast<Vertex*>(mpContext->allocVertices(4, sizeof(Vertex)));
        if (quad != nullptr) {
            const Vertex corners[4] = {{0, 0, 0, 0, 0, 0}, {w, 0, 0, 0, 0, 0}, {0, h, 0, 0, 0, 0}, {w, h, 0, 0, 0, 0}};
            std::memcpy(quad, corners, sizeof(corners));
        }
        mpContext->endDraw();
        mpContext->popState(false);
    }
    // The pop restores the context; the helper's view of it follows.
    mShaderVariant = savedShader;
    mBlendId = savedBlend;
    mBlendFactor = savedFactor;
    mDepthStencilId = savedDs;
    mReference = savedRef;
    mRasterWord = 0;
}

void Draw::pushStencilMask(u32 kind) {
    // The whole unit writes its stencil reference: masks are skipped.
    if ((mFlags & FLAG_STENCIL_UNIT) != 0) return;
    const u32 depth = getStencilDepth();
    if (depth >= STACK_LEVELS) return;
    // Past the last stencil value a mask adds no level, but its entry keeps
    // the pops balanced.
    const bool exhausted = getStencilCounter() >= MASK_LIMIT;
    if (depth == 0 && !exhausted) {
        if (kind == 4) kind = 1;
        if (kind == 5) kind = 2;
        const u32 counter = getStencilCounter();
        setStencilBase(counter);
        if (counter == 0) drawClearQuad(0, DrawId::DEPTH_STENCIL_CLEAR, DrawId::BLEND_STENCIL_WRITE, false);
        setStencilCounter(counter + 1);
        setMaskLevel(1);
        setStencilVariant(1);
        applyStencilState();
    } else if (exhausted) {
        kind = 0;
    } else if (kind == 1 || kind == 2) {
        setStencilVariant(getMaskLevel() == 0 ? 1 : 4);
        applyStencilState();
        setStencilCounter(getStencilCounter() + 1);
        setMaskLevel(getMaskLevel() + 1);
    } else if (kind == 4 || kind == 5) {
        setStencilVariant(1);
        applyStencilState();
    }
    mStencilStack[depth][0] = u8(kind);
    mStencilStack[depth][1] = u8(getMaskLevel());
    setStencilDepth(depth + 1);
}

void Draw::beginStencilTest() {
    const u32 depth = getStencilDepth();
    if (depth == 0 || (mFlags & FLAG_STENCIL_UNIT) != 0) return;
    setStencilVariant(variantOfKind(mStencilStack[depth - 1][0]));
    applyStencilState();
}

void Draw::popStencilMask() {
    const u32 depth = getStencilDepth();
    if (depth == 0 || (mFlags & FLAG_STENCIL_UNIT) != 0) return;
    setStencilDepth(depth - 1);
    if (depth == 1) {
        setStencilVariant(0);
        setMaskLevel(0);
    } else {
        setMaskLevel(mStencilStack[depth - 2][1]);
        setStencilVariant(variantOfKind(mStencilStack[depth - 2][0]));
    }
    applyStencilState();
}

// ---- Mask-texture layers ----

void Draw::pushMaskLayer(u32 kind) {
    nDraw::Texture* mask = sGUI::getInstance() != nullptr ? sGUI::getInstance()->getAlphaMask() : nullptr;
    if (mask == nullptr) return;
    const u32 depth = getMaskLayerDepth();
    if (depth >= STACK_LEVELS) return;
    if (mpContext != nullptr) {
        const nDraw::RenderTargetState& targets = mpContext->getState().mTargets;
        mpSavedColour = targets.mpColour[0];
        mpSavedDepth = targets.mpDepth;
        mpContext->setRenderTarget(mask->getRenderTargetView(0), targets.mpDepth, 0);
    }
    if (depth == 0) {
        drawClearQuad(1, DrawId::DEPTH_CLEAR, DrawId::BLEND_MASK_OUTER, true);
    } else {
        mMaskWord &= ~MASK_TESTING;
    }
    mMaskKinds[depth] = kind;
    setMaskLayerDepth(depth + 1);
    selectOption(DrawId::OPTION_MASK_WRITE, 2494);
    selectOption(DrawId::OPTION_MASK_TEST, 2502);
}

void Draw::beginMaskTest() {
    nDraw::Texture* mask = sGUI::getInstance() != nullptr ? sGUI::getInstance()->getAlphaMask() : nullptr;
    if (mask == nullptr || getMaskLayerDepth() == 0) return;
    if (mpContext != nullptr) {
        mpContext->setRenderTarget(static_cast<nDraw::RenderTargetView*>(mpSavedColour),
                                   static_cast<nDraw::DepthStencilView*>(mpSavedDepth), 0);
        mpContext->bindObject(DrawId::MASK_TEXTURE, mask);
    }
    const Rect v = viewport();
    const f32 mw = f32(mask->getWidth() != 0 ? mask->getWidth() : 1), mh = f32(mask->getHeight() != 0 ? mask->getHeight() : 1);
    const f32 block[4] = {f32(v.mLeft) / mw, f32(v.mTop) / mh, f32(v.mRight - v.mLeft) / mw, f32(v.mBottom - v.mTop) / mh};
    writeBlock(DrawId::MASK_BLOCK, block, 4);
    const u32 kind = mMaskKinds[getMaskLayerDepth() - 1];
    selectOption(DrawId::OPTION_MASK_TEST, kind == 7 || kind == 8 ? 2504 : 2503);
    mMaskWord |= MASK_TESTING;
}

void Draw::popMaskLayer() {
    nDraw::Texture* mask = sGUI::getInstance() != nullptr ? sGUI::getInstance()->getAlphaMask() : nullptr;
    const u32 depth = getMaskLayerDepth();
    if (mask == nullptr || depth == 0) return;
    setMaskLayerDepth(depth - 1);
    if (depth - 1 != 0) return;
    selectOption(DrawId::OPTION_MASK_WRITE, DrawId::OPTION_MASK_WRITE);
    selectOption(DrawId::OPTION_MASK_TEST, DrawId::OPTION_MASK_TEST);
    mMaskWord &= ~MASK_TESTING;
}

// ---- Colours ----

Draw::Color Draw::toOutputColor(const Color& c) {
    const sRender* render = sRender::getInstance();
    if (render == nullptr || !render->mSRGBEnable) return c;
    return Color{std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f), c.a};
}

void Draw::writeColorBlock() {
    const u32 top = getColorDepth() - 1;
    const Color mul = toOutputColor(mMul[top]);
    const Color add = toOutputColor(mAdd[top]);
    const f32 block[8] = {mul.r, mul.g, mul.b, mul.a, add.r, add.g, add.b, add.a};
    writeBlock(DrawId::COLOR_BLOCK, block, 8);
}

void Draw::pushColor(const Color& mul, const Color& add) {
    const u32 depth = getColorDepth();
    if (depth >= STACK_LEVELS) return;
    if (depth == 0) {
        mMul[0] = mul;
        mAdd[0] = add;
        selectOption(DrawId::OPTION_COLOR, 2498);
    } else {
        const Color& pm = mMul[depth - 1];
        const Color& pa = mAdd[depth - 1];
        mMul[depth] = Color{pm.r * mul.r, pm.g * mul.g, pm.b * mul.b, pm.a * mul.a};
        mAdd[depth] = Color{pm.r * add.r + pa.r, pm.g * add.g + pa.g, pm.b * add.b + pa.b, pm.a * add.a + pa.a};
    }
    mFlags = mMul[depth].a > 0.0f ? (mFlags | FLAG_DRAWING) : (mFlags & ~FLAG_DRAWING);
    setField(0, 8, depth + 1);
    writeColorBlock();
}

void Draw::popColor() {
    const u32 depth = getColorDepth();
    if (depth == 0) return;
    setField(0, 8, depth - 1);
    if (depth == 1) {
        selectOption(DrawId::OPTION_COLOR, DrawId::OPTION_COLOR);
        mFlags |= FLAG_DRAWING;
        return;
    }
    mFlags = mMul[depth - 2].a > 0.0f ? (mFlags | FLAG_DRAWING) : (mFlags & ~FLAG_DRAWING);
    writeColorBlock();
}

void Draw::setSaturation(bool on, f32 value) {
    if (!on) {
        selectOption(DrawId::OPTION_SATURATION, DrawId::OPTION_SATURATION);
        return;
    }
    const f32 block[4] = {value, value, value, 0.0f};
    writeBlock(DrawId::SATURATION_BLOCK, block, 4);
    selectOption(DrawId::OPTION_SATURATION, 2500);
}

}  // namespace nGUI
