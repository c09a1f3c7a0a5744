// The drawing of a 2D emitter's particles: the dispatcher, the screen
// mapping, the wrap copies and the sprites.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/math/KxSinTable.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect2d/Effect2DDrawKeys.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/texture/rTexture.h"

namespace {

constexpr u32 kHighBit22 = 1u << 22;
constexpr u32 kSpriteKind = 13;
// Steps of 1/4096 turn per radian.
constexpr f32 kAngleSteps = 651.8986f;

KxVector2 drawViewportSize(const cDraw& draw) {
    const cDraw::Rect r = draw.getViewport();
    return {f32(r.mRight - r.mLeft), f32(r.mBottom - r.mTop)};
}

u32 spriteAngleSteps(f32 radians) {
    const f32 steps = radians * kAngleSteps;
    // Truncated to 16 bits, of which the table reads 12; no value from data
    // reaches the conversion out of its range.
    return std::fabs(steps) < 2147483520.0f ? u32(s32(steps)) & (KX_SIN_TABLE_SIZE - 1) : 0;
}

struct cSpriteVertex {
    f32 mX, mY, mZ;
    u32 mColor;
    u16 mU, mV;
    u16 mFlags, mFactor;
    u16 mScale, mPad0, mPad1;
    u8 mCorner, mPad2;
};
using SpriteWords = u32 __attribute__((vector_size(16)));
static_assert(sizeof(cSpriteVertex) == 32 && offsetof(cSpriteVertex, mU) == 16 && offsetof(cSpriteVertex, mScale) == 24);

// The frames of one draw call by the particles' pattern keys: particles of a
// pattern whose state and times repeat look their frame up once. The frame
// is read in place: a copy's narrow stores would stall the wide loads that
// read it back.
class cSpriteFrameMemo {
public:
    // Null when the pattern has no such frame.
    const rEffectAnim::Frame* frame(const rEffectAnim* anim, u32 state, u32 last, f32 previous, f32 current, f32 t) {
        Entry& e = mEntries[(state >> 16) & (kEntries - 1)];
        if (!e.mUsed || e.mState != state || e.mLast != last || e.mPrevious != previous || e.mCurrent != current) {
            e.mUsed = true, e.mState = state, e.mLast = last, e.mPrevious = previous, e.mCurrent = current;
            e.mFound = effectAnimFrame(state, last, anim, previous, current, t, e.mFrame);
        }
        return e.mFound ? &e.mFrame : nullptr;
    }

private:
    static constexpr u32 kEntries = 8;
    struct Entry {
        bool mUsed = false, mFound = false;
        u32 mState = 0, mLast = 0;
        f32 mPrevious = 0.0f, mCurrent = 0.0f;
        rEffectAnim::Frame mFrame{};
    };
    Entry mEntries[kEntries];
};

}  // namespace

s32 cEffect2DEmitter::drawPriority(s32 number, u32 unitPriority) {
    const s64 sum = s64(number) + s64(s32(unitPriority));
    if (sum < 0) return -1;
    if (sum == 32767) return 0;
    return s32(std::min<s64>(sum, 32766));
}

KxVector4 cEffect2DEmitter::getScreenOrigin(const cDraw& draw) const {
    if (mpOwner == nullptr || (mpOwner->mFlags & uEffect2D::WORLD_POS) == 0 || mpOwner->isRenderTargetMode()) return {};
    KxVector4 out;
    draw.projectToScreen(out, KxVector3{mWorldPos.x, mWorldPos.y, mWorldPos.z, 0.0f});
    const cEffectBlock& e = mRecord[nE2D::WORD_EMITTER];
    out.x += e.f32At(nE2D::EM_OFFSET), out.y += e.f32At(nE2D::EM_OFFSET + 4);
    return out;
}

cEffect2DScreenScale cEffect2DEmitter::getScreenScale(const cDraw& draw) const {
    const f32 s = mpOwner != nullptr ? mpOwner->mEffectScale : 1.0f;
    const u32 type = mpOwner != nullptr ? mpOwner->mStateWord >> uEffect2D::SIZE_ADJUST_SHIFT & 0xF : 0;
    const sEffect* effects = sEffect::getInstance();
    const KxVector2 view = drawViewportSize(draw);
    if (type == 0 || mpOwner->isRenderTargetMode() || effects == nullptr) return {{s, s}, s};
    const f32 refW = f32(effects->mDefaultScreenSize[0]), refH = f32(effects->mDefaultScreenSize[1]);
    if ((view.x == refW && view.y == refH) || refW <= 0.0f || refH <= 0.0f) return {{s, s}, s};
    const f32 rx = view.x / refW, ry = view.y / refH;
    const f32 size = type == 1 ? rx : type == 2 ? ry : type == 3 ? std::min(rx, ry) : 1.0f;
    return {{rx * s, ry * s}, size * s};
}

KxVector2 cEffect2DEmitter::wrapScreenSize(const cDraw& draw) const {
    const rEffect2D* effect = mpOwner != nullptr ? mpOwner->getEffect2D() : nullptr;
    const u16 w = effect != nullptr ? effect->getSetting<u16>(nE2D::SET_SCREEN_W) : 0;
    const u16 h = effect != nullptr ? effect->getSetting<u16>(nE2D::SET_SCREEN_H) : 0;
    return w != 0 && h != 0 ? KxVector2{f32(w), f32(h)} : drawViewportSize(draw);
}

u32 cEffect2DEmitter::addWrapCopies(KxVector2 (&copies)[4], const KxVector2& screenSize, const cEffect2DBox& bounds) const {
    f32 dx = 0.0f, dy = 0.0f;
    if ((mWrapFlags & 1) != 0) dx = bounds.mMinX < 0.0f ? screenSize.x : screenSize.x < bounds.mMaxX ? -screenSize.x : 0.0f;
    if ((mWrapFlags & 2) != 0) dy = bounds.mMinY < 0.0f ? screenSize.y : screenSize.y < bounds.mMaxY ? -screenSize.y : 0.0f;
    u32 n = 0;
    if (dx != 0.0f) copies[n++] = {dx, 0.0f};
    if (dy != 0.0f) copies[n++] = {0.0f, dy};
    if (dx != 0.0f && dy != 0.0f) copies[n++] = {dx, dy};
    copies[n++] = {0.0f, 0.0f};
    return n;
}

void cEffect2DEmitter::draw(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    if ((mFlags & 0x2) == 0 || mpLiveHead == nullptr || pass > 2) return;
    const cEffectBlock block = mRecord[nE2D::WORD_PARTICLE].sub(nE2D::PA_PASS_BLOCK);
    if (block.holds(0, nE2D::PASS_BLOCK_BYTES) && (mPassState[pass] & 0x60000000) != 0) {
        // A block the pass asks for and cannot have would draw with stale
        // values: the pass draws nothing.
        auto* values = static_cast<u32*>(draw.allocCommand(nE2D::PASS_BLOCK_BYTES));
        if (values == nullptr) return;
        // Units on other threads store the range while this one draws.
        const f32 range[2] = {effect2DLoadRange(block.data() + nE2D::PP_RANGE_START),
                              effect2DLoadRange(block.data() + nE2D::PP_RANGE_END)};
        std::memcpy(values, range, sizeof range);
        const u32 words[4] = {block.u32At(4), block.u32At(16), block.u32At(20), block.u32At(24)};
        std::memcpy(values + 2, words, sizeof words);
        values[6] = values[7] = 0;
        prim.mpParams[1] = values;
        prim.markParamsChanged();
    }
    switch (mKind) {
        case 0: drawSprites(draw, prim, alpha, pass, scratch); break;
        case 1: drawStrips(draw, prim, alpha, pass, scratch); break;
        case 2: drawRibbons(draw, prim, alpha, pass, scratch); break;
        case 3: drawMeshes(draw, prim, alpha, pass, scratch); break;
        case 4: drawModels(draw, prim, alpha, pass, scratch); break;
        default: break;
    }
}

void cEffect2DEmitter::drawSprites(cDraw& draw, cPrim& prim, u32 alpha, u32 pass, const cEffect2DScratch& scratch) {
    (void)scratch;
    rTexture* texture = mpEntryState != nullptr ? mpEntryState->mpTexture[pass] : nullptr;
    const auto* anim = mpEntryState != nullptr ? static_cast<const rEffectAnim*>(mpEntryState->mpResource) : nullptr;
    const s32 priority = drawPriority(mIndex, mpOwner != nullptr ? mpOwner->mDrawPriority : 0);
    if (texture == nullptr || priority < 0 || prim.mpBuffer == nullptr) return;
    const KxVector4 origin = getScreenOrigin(draw);
    if (origin.w < 0.0f) return;
    const cEffect2DScreenScale scale = getScreenScale(draw);
    const KxVector2 screen = wrapScreenSize(draw);
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const KxVector2 pivot{f32(particle.s32At(nE2D::PA_PIVOT)), f32(particle.s32At(nE2D::PA_PIVOT + 4))};
    const f32 z = mRecord[nE2D::WORD_EMITTER].f32At(nE2D::EM_DEPTH);
    const f32 t = mpOwner != nullptr ? mpOwner->mTimeInterpolationRate : 1.0f;
    const u32 record = primitiveSelectRecord(prim, texture);
    const u32 sortKey = primitiveSortKey(prim, priority);
    // Runs keep the vertex and tag cursors in registers over the walk.
    cPrimBufferRun vertices(*prim.mpBuffer);
    cPrimTagRun tags(prim);
    cSpriteFrameMemo frames;
    for (cEffect2DParticle* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        __builtin_prefetch(node->mpNext);
        const auto& p = static_cast<const cEffect2DSprite&>(*node);
        // Only what the draw reads: the header and the body up to the colour keys.
        prefetchAhead(*node, u32(reinterpret_cast<const u8*>(&p.mScale) - node->bytes()));
        const cEffect2DKeys keys(p, t);
        s32 factor = keys.at8(p.mFactor);
        const u32 color = effect2DPassColor(keys.color(p.mColor[keys.mPrev], p.mColor[keys.mCur]), alpha, pass, factor);
        if ((color >> 24) == 0) continue;
        const rEffectAnim::Frame* found =
            frames.frame(anim, p.mPatternState, p.mFrameLast, p.mPatternTime[keys.mPrev], p.mPatternTime[keys.mCur], t);
        if (found == nullptr) continue;
        const rEffectAnim::Frame& frame = *found;
        const KxVector2 key = keys.pos(p.mPos);
        KxVector2 at{key.x * scale.mPos.x + origin.x, key.y * scale.mPos.y + origin.y};
        if ((mWrapFlags & 1) != 0) at.x = wrapCoordinate(at.x, s32(screen.x));
        if ((mWrapFlags & 2) != 0) at.y = wrapCoordinate(at.y, s32(screen.y));
        const KxVector2 size{f32(frame.mW), f32(frame.mH)};
        const KxVector2 quadScale{keys.at(p.mScaleX) * scale.mSize, keys.at(p.mScaleY) * scale.mSize};
        const u32 angle = spriteAngleSteps(keys.at(p.mRotation));
        const f32 s = kxSinTable[angle], c = kxSinTable[(angle + KX_SIN_TABLE_SIZE / 4) & (KX_SIN_TABLE_SIZE - 1)];
        // Corners in strip order: top left, top right, bottom left, bottom right.
        const f32 xs[2] = {-pivot.x * quadScale.x, (size.x - pivot.x) * quadScale.x};
        const f32 ys[2] = {-pivot.y * quadScale.y, (size.y - pivot.y) * quadScale.y};
        KxVector2 corner[4];
        for (u32 i = 0; i < 4; ++i) {
            const f32 x = xs[i & 1], y = ys[i >> 1];
            corner[i] = {at.x + x * c - y * s, at.y + x * s + y * c};
        }
        const u64 passWord = passWords(p)[pass];
        const u32 flips = u32(passWord) >> 26 & 7;
        const u16 u[2] = {u16((flips & 1) != 0 ? frame.mX + frame.mW - 1 : frame.mX),
                          u16((flips & 1) != 0 ? frame.mX - 1 : frame.mX + frame.mW)};
        const u16 v[2] = {u16((flips & 2) != 0 ? frame.mY + frame.mH - 1 : frame.mY),
                          u16((flips & 2) != 0 ? frame.mY - 1 : frame.mY + frame.mH)};
        // The texel word (u low, v high) of each corner. The quarter turn
        // gives each corner its successor's texel around the rectangle (top
        // left, top right, bottom right, bottom left).
        const u32 uv00 = u32(u[0]) | u32(v[0]) << 16, uv10 = u32(u[1]) | u32(v[0]) << 16;
        const u32 uv01 = u32(u[0]) | u32(v[1]) << 16, uv11 = u32(u[1]) | u32(v[1]) << 16;
        const bool turned = (flips & 4) != 0;
        const u32 texels[4] = {turned ? uv10 : uv00, turned ? uv11 : uv10, turned ? uv00 : uv01, turned ? uv01 : uv11};
        // The second half of a vertex past its texel word: flags and factor,
        // scale and padding, the corner byte.
        const u32 flagsWord = 0x8000u | u32(effect2DFactor16(factor)) << 16;
        const u64 word = effect2DPrimitiveWord(passWord, kSpriteKind, record, kHighBit22);
        KxVector2 copies[4] = {{0.0f, 0.0f}};
        u32 copyNum = 1;
        if (mWrapFlags != 0) {
            cEffect2DBox box{corner[0].x, corner[0].y, corner[0].x, corner[0].y};
            for (const KxVector2& k : corner) {
                box.mMinX = std::min(box.mMinX, k.x), box.mMaxX = std::max(box.mMaxX, k.x);
                box.mMinY = std::min(box.mMinY, k.y), box.mMaxY = std::max(box.mMaxY, k.y);
            }
            copyNum = addWrapCopies(copies, screen, box);
        }
        for (u32 k = 0; k < copyNum; ++k) {
            u8* out = vertices.alloc(4 * nPrim::VERTEX_BYTES);
            if (out == nullptr) return;
            for (u32 i = 0; i < 4; ++i) {
                // Whole 32-byte vertices laid out as cSpriteVertex, built in
                // registers: a vector read back after element stores would
                // wait for them.
                const SpriteWords head{std::bit_cast<u32>(corner[i].x + copies[k].x), std::bit_cast<u32>(corner[i].y + copies[k].y),
                                       std::bit_cast<u32>(z), color};
                const SpriteWords tail{texels[i], flagsWord, 256u, 16u << 16};
                std::memcpy(out + i * sizeof(cSpriteVertex), &head, sizeof head);
                std::memcpy(out + i * sizeof(cSpriteVertex) + sizeof head, &tail, sizeof tail);
            }
            vertices.commit(4 * nPrim::VERTEX_BYTES);
            tags.add(word, sortKey, out, 4, 6);
        }
    }
}
