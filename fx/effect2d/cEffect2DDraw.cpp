// The drawing of a 2D emitter's particles: the dispatcher, the screen
// mapping, the wrap copies and the sprites.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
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
    // reaches the conversion out of its range. The range test is
    // |steps| < 2147483520 on the bits: non-negative floats order as their
    // bits do, and a NaN's magnitude bits lie above every finite one's.
    constexpr u32 kLimitBits = 0x4EFFFFFFu;
    static_assert(std::bit_cast<u32>(2147483520.0f) == kLimitBits);
    if ((std::bit_cast<u32>(steps) & 0x7FFFFFFFu) < kLimitBits) [[likely]]
        return u32(s32(steps)) & (KX_SIN_TABLE_SIZE - 1);
    return 0;
}

// The sine and cosine of each step of the sine table side by side, the
// table's own values: a sprite loads both with one read.
using SpriteTurn = f32 __attribute__((vector_size(8)));
std::array<SpriteTurn, KX_SIN_TABLE_SIZE> spriteTurnTable() {
    std::array<SpriteTurn, KX_SIN_TABLE_SIZE> turns;
    for (u32 i = 0; i < KX_SIN_TABLE_SIZE; ++i)
        turns[i] = SpriteTurn{kxSinTable[i], kxSinTable[(i + KX_SIN_TABLE_SIZE / 4) & (KX_SIN_TABLE_SIZE - 1)]};
    return turns;
}
// Built after the sine table, which is filled before other start-up code.
const std::array<SpriteTurn, KX_SIN_TABLE_SIZE> kSpriteTurns = spriteTurnTable();

// Records a walk asks for the body of ahead of the one it draws.
constexpr u32 kBodyAhead = 8;

struct cSpriteVertex {
    f32 mX, mY, mZ;
    u32 mColor;
    u16 mU, mV;
    u16 mFlags, mFactor;
    u16 mScale, mPad0, mPad1;
    u8 mCorner, mPad2;
};
using SpriteWords = u32 __attribute__((vector_size(16)));
using SpriteFloats = f32 __attribute__((vector_size(16)));
static_assert(sizeof(cSpriteVertex) == 32 && offsetof(cSpriteVertex, mU) == 16 && offsetof(cSpriteVertex, mScale) == 24);

// The frames of one draw call by the particles' pattern keys: particles of a
// pattern whose state and times repeat look their frame up once. An entry
// also keeps what its frame gives every sprite that shows it: the corner
// offsets before the scale, the texel halves of the vertices by flips, and
// those halves with the flags and factor word of the last factor drawn.
class cSpriteFrameMemo {
public:
    // A power of two apart, the entry of a key is found by a shift and a mask.
    struct alignas(256) Entry {
        // The record's state word, last frame and padding, and its two
        // pattern times, as bits: equal bits give the same frame.
        u64 mKey[2];
        bool mFound = false;
        u32 mFlipBits = kNoFlips;  // the flips the tails are for, in place in the pass word's low half
        SpriteFloats mEdges;  // the left and right x, the top and bottom y
        SpriteWords mTails[4];
        SpriteWords mFactorTails[4];  // mTails with mFactor's flags and factor word
        s32 mFactor = 0;
        rEffectAnim::Frame mFrame{};
    };
    static constexpr u32 kFlipShift = 26;
    static constexpr u32 kNoFlips = 1;  // no flips' bits in place
    static constexpr u32 kEntryBytes = 256;
    static_assert(sizeof(Entry) == kEntryBytes);

    cSpriteFrameMemo(const rEffectAnim* anim, const KxVector2& pivot, f32 t) : mpAnim(anim), mPivot(pivot), mT(t) {
        // No key of a pattern that looks an entry up matches it before it is filled.
        for (auto& slots : mEntries)
            for (u32 i = 0; i < kEntries; ++i) slots[i].mKey[0] = u64((i + 1) & (kEntries - 1)) << 16, slots[i].mKey[1] = 0;
    }

    // Null when the pattern has no such frame. An entry set for each way
    // the key slots lie.
    template <u32 Prev, u32 Cur>
    Entry* frame(const cEffect2DSprite& p) {
        bool held;
        Entry& e = entryOf<Prev, Cur>(p, held);
        // A miss reads the key again: nothing of the look-up lives across the fill.
        if (!held) [[unlikely]]
            return fill(e, p, Prev, Cur);
        return e.mFound ? &e : nullptr;
    }
    // The entry of the particle's key, and whether it holds that key's frame
    // already; one that does not is filled by frame().
    template <u32 Prev, u32 Cur>
    Entry& entryOf(const cEffect2DSprite& p, bool& held) {
        // Two word loads: a copy of both at once would go through the stack.
        u64 key[2];
        keyOf(p, key);
        // The entry's byte offset straight from the key's bits 16-18.
        const u64 at = (key[0] >> (16 - std::countr_zero(kEntryBytes))) & u64(kEntries - 1) * kEntryBytes;
        Entry& e = *reinterpret_cast<Entry*>(reinterpret_cast<u8*>(mEntries[Cur | Prev << 1]) + at);
        held = ((e.mKey[0] ^ key[0]) | (e.mKey[1] ^ key[1])) == 0;
        return e;
    }

private:
    static void keyOf(const cEffect2DSprite& p, u64 (&key)[2]) {
        const u8* bits = reinterpret_cast<const u8*>(&p.mPatternState);
        std::memcpy(&key[0], bits, sizeof key[0]);
        std::memcpy(&key[1], bits + sizeof key[0], sizeof key[1]);
    }

    [[gnu::noinline]] Entry* fill(Entry& e, const cEffect2DSprite& p, u32 prev, u32 cur) {
        keyOf(p, e.mKey);
        e.mFound = effectAnimFrame(p.mPatternState, p.mFrameLast, mpAnim, p.mPatternTime[prev], p.mPatternTime[cur], mT, e.mFrame);
        // No tails yet; an entry without a frame keeps none, so a lean draw's
        // flips test sends it to frame(), which answers null.
        e.mFlipBits = kNoFlips;
        if (!e.mFound) return nullptr;
        const f32 w = f32(e.mFrame.mW) - mPivot.x, h = f32(e.mFrame.mH) - mPivot.y;
        e.mEdges = SpriteFloats{-mPivot.x, w, -mPivot.y, h};
        return &e;
    }

    static constexpr u32 kEntries = 8;
    Entry mEntries[4][kEntries];
    const rEffectAnim* mpAnim;
    KxVector2 mPivot;
    f32 mT;
};

// The flags and factor word of a vertex (its second 8 bytes past the texel
// word) in the lane it takes in a tail.
SpriteWords spriteFlagsWord(s32 factor) { return SpriteWords{0u, 0x8000u | u32(effect2DFactor16(factor)) << 16, 0u, 0u}; }

// An entry's tails with the flags and factor word of `factor`.
void spriteFactorTails(cSpriteFrameMemo::Entry& e, s32 factor) {
    const SpriteWords flagsWord = spriteFlagsWord(factor);
    for (u32 i = 0; i < 4; ++i) e.mFactorTails[i] = e.mTails[i] | flagsWord;
    e.mFactor = factor;
}

// The texel halves of an entry's vertices for the flips (bit 0 u, bit 1 v,
// bit 2 the quarter turn): texel word (u low, v high), 0 for the flags and
// factor word, scale and padding, the corner byte; and those with `factor`'s.
[[gnu::noinline]] void spriteTails(cSpriteFrameMemo::Entry& e, u32 flips, s32 factor) {
    const rEffectAnim::Frame& frame = e.mFrame;
    const u16 u[2] = {u16((flips & 1) != 0 ? frame.mX + frame.mW - 1 : frame.mX),
                      u16((flips & 1) != 0 ? frame.mX - 1 : frame.mX + frame.mW)};
    const u16 v[2] = {u16((flips & 2) != 0 ? frame.mY + frame.mH - 1 : frame.mY),
                      u16((flips & 2) != 0 ? frame.mY - 1 : frame.mY + frame.mH)};
    // The quarter turn gives each corner its successor's texel around the
    // rectangle (top left, top right, bottom right, bottom left).
    const u32 uv00 = u32(u[0]) | u32(v[0]) << 16, uv10 = u32(u[1]) | u32(v[0]) << 16;
    const u32 uv01 = u32(u[0]) | u32(v[1]) << 16, uv11 = u32(u[1]) | u32(v[1]) << 16;
    const bool turned = (flips & 4) != 0;
    const u32 texels[4] = {turned ? uv10 : uv00, turned ? uv11 : uv10, turned ? uv00 : uv01, turned ? uv01 : uv11};
    for (u32 i = 0; i < 4; ++i) e.mTails[i] = SpriteWords{texels[i], 0u, 256u, 16u << 16};
    e.mFlipBits = flips << cSpriteFrameMemo::kFlipShift;
    spriteFactorTails(e, factor);
}

// What a sprite draw keeps the same for every particle.
struct cSpriteDrawState {
    const cEffect2DParticle* mpHead;
    const u64* mpPassWords;  // the pass's words in slot order
    u32 mRecordSize;
    u32 mAlpha;
    f32 mT;
    s32 mT8;
    // The sub-step in every lane, and the origin's x and y in lanes 0 and 1,
    // as the four-lane blends and sums take them.
    SpriteFloats mTLanes;
    SpriteFloats mOrigin;
    SpriteFloats mKeyScale;  // the position's x and y scales, the size's twice
    KxVector2 mScreen;
    u32 mWrapFlags;
    SpriteWords mZLanes;  // the depth's bits in every lane
    u32 mSortKey;
    u64 mWordBits;
};

// A sprite's position and its x and y scales at the sub-step t, as
// cEffect2DKeys::pos and at give them, for the particle's key slots.
template <u32 Prev, u32 Cur>
[[gnu::always_inline]] inline SpriteFloats spriteKeys(const cEffect2DSprite& p, const SpriteFloats& t) {
    // [x0, y0, x1, y1] and the scale keys [x0, x1, y0, y1].
    SpriteFloats pos, scale;
    std::memcpy(&pos, p.mPos, sizeof pos);
    std::memcpy(&scale, reinterpret_cast<const u8*>(p.mScaleX), sizeof scale);
    const SpriteFloats from = __builtin_shufflevector(pos, scale, 2 * Prev, 2 * Prev + 1, 4 + Prev, 6 + Prev);
    const SpriteFloats to = __builtin_shufflevector(pos, scale, 2 * Cur, 2 * Cur + 1, 4 + Cur, 6 + Cur);
    return from + (to - from) * t;
}

// A quad's four 32-byte vertices laid out as cSpriteVertex, whole, from
// registers: a vector read back after element stores would wait for them.
// The corners come as x and y pairs: 0 and 1, then 2 and 3; the depth and
// colour as lanes 0 and 1.
[[gnu::always_inline]] inline void storeSpriteVertices(u8* out, const SpriteFloats& xy01, const SpriteFloats& xy23,
                                                       const SpriteFloats& depthColor, const SpriteWords (&tails)[4]) {
    const SpriteFloats heads[4] = {
        __builtin_shufflevector(xy01, depthColor, 0, 1, 4, 5), __builtin_shufflevector(xy01, depthColor, 2, 3, 4, 5),
        __builtin_shufflevector(xy23, depthColor, 0, 1, 4, 5), __builtin_shufflevector(xy23, depthColor, 2, 3, 4, 5)};
    for (u32 i = 0; i < 4; ++i) {
        std::memcpy(out + i * sizeof(cSpriteVertex), &heads[i], sizeof heads[i]);
        std::memcpy(out + i * sizeof(cSpriteVertex) + sizeof heads[i], &tails[i], sizeof tails[i]);
    }
}

// The call's opacity on a colour's alpha byte: at full opacity (256, 8.8)
// the byte is its own product, and the walk skips the multiply.
struct cSpriteFullOpacity {
    static u32 alpha(u32 color, u32) { return color >> 24; }
    static bool hidden(u32 color, u32) { return color < 1u << 24; }
};
struct cSpriteScaledOpacity {
    static u32 alpha(u32 color, u32 opacity) { return ((color >> 24) * opacity >> 8) & 0xFF; }
    static bool hidden(u32 color, u32 opacity) { return alpha(color, opacity) == 0; }
};

// The particles of a run: their key slots, and whether their body keys
// hold still (BODY_STILL): those a step advanced together lie in such runs.
// A still body's factor, colour and rotation keys are bitwise equal in both
// slots, and the blends of equal keys give the keys themselves (the
// rotation's for its table step, at a finite sub-step): a still run reads
// one slot.
template <u32 PrevSlot, u32 CurSlot, bool StillBody>
struct cSpriteRun {
    static constexpr u32 Prev = PrevSlot, Cur = CurSlot;
    static constexpr bool Still = StillBody;
    static constexpr u32 kBits = cEffect2DParticle::CURRENT_SLOT | cEffect2DParticle::PREVIOUS_SLOT | cEffect2DParticle::BODY_STILL;
    static constexpr u32 kFlags = (Cur != 0 ? cEffect2DParticle::CURRENT_SLOT : 0) |
                                  (Prev != 0 ? cEffect2DParticle::PREVIOUS_SLOT : 0) | (Still ? cEffect2DParticle::BODY_STILL : 0);
    // Whether `node` is a particle of the run.
    static bool holds(const cEffect2DParticle* node) { return node != nullptr && (node->mFlags & kBits) == kFlags; }
};

// What drawing one particle as a sprite came to: drawn or left out, the
// vertex memory ran out, or (a lean draw only) the particle needs a call
// out: a frame to look up, tails to build, a vertex refill or a parameter
// copy. A lean draw stops before it writes anything.
enum class cSpriteDrawn : u32 { Done, OutOfMemory, NeedsCall };

// One particle drawn as a sprite.
// Colored: pass 0 (the particles' colours and factors); Wrapped: the
// emitter wraps at the screen's edges; Plain: no tag needs the parameter
// copy (cPrimTagRun::plain); Opacity: how the call's opacity scales alpha;
// Lean: unwrapped only, the draw makes no call and answers NeedsCall where
// it would, so that a loop of lean draws keeps its values in registers;
// `leanRoom` is the quads its run may still write (unused otherwise).
// Inlined with the run's key slots as constants.
template <bool Colored, bool Wrapped, bool Plain, class Opacity, class Run, bool Lean>
[[gnu::always_inline]] inline cSpriteDrawn drawSprite(const cEffect2DEmitter& emitter, const cSpriteDrawState& d,
                                                      const cEffect2DSprite& p, cSpriteFrameMemo& frames,
                                                      cPrimBufferRun& vertices, cPrimTagRun& tags, u32& leanRoom) {
    static_assert(!(Lean && Wrapped));
    constexpr u32 Prev = Run::Prev, Cur = Run::Cur;
    const cEffect2DKeys keys(Prev, Cur, d.mT, d.mT8);
    const u32 blended = Run::Still ? p.mColor[Cur] : keys.color(p.mColor[Prev], p.mColor[Cur]);
    if (Opacity::hidden(blended, d.mAlpha)) [[unlikely]]
        return cSpriteDrawn::Done;
    const u32 color = Opacity::alpha(blended, d.mAlpha) << 24 | (Colored ? blended & 0xFFFFFF : 0xFFFFFF);
    cSpriteFrameMemo::Entry* e;
    if constexpr (Lean) {
        bool held;
        e = &frames.entryOf<Prev, Cur>(p, held);
        if (!held) [[unlikely]]
            return cSpriteDrawn::NeedsCall;
    } else {
        e = frames.frame<Prev, Cur>(p);
        if (e == nullptr) [[unlikely]]
            return cSpriteDrawn::Done;
    }
    // Unwrapped, the sprite's vertex memory is taken first: nothing the
    // quad is built from then lives across the refill call.
    u8* out = nullptr;
    if constexpr (Lean) {
        if (leanRoom == 0) [[unlikely]]
            return cSpriteDrawn::NeedsCall;
        out = vertices.cursor();
    } else if constexpr (!Wrapped) {
        out = vertices.alloc(4 * nPrim::VERTEX_BYTES);
        if (out == nullptr) return cSpriteDrawn::OutOfMemory;
    }
    const SpriteFloats scaled = spriteKeys<Prev, Cur>(p, d.mTLanes) * d.mKeyScale;
    const SpriteFloats placed = scaled + d.mOrigin;
    f32 atX = placed[0], atY = placed[1];
    if constexpr (Wrapped) {
        if ((d.mWrapFlags & 1) != 0) atX = wrapCoordinate(atX, s32(d.mScreen.x));
        if ((d.mWrapFlags & 2) != 0) atY = wrapCoordinate(atY, s32(d.mScreen.y));
    }
    const f32 scaleX = scaled[2], scaleY = scaled[3];
    const SpriteTurn turn = kSpriteTurns[spriteAngleSteps(Run::Still ? p.mRotation[Cur] : keys.at(p.mRotation))];
    // Corners in strip order: top left, top right, bottom left, bottom right,
    // as x and y pairs; each is x = (atX + xs * c) - ys * s and
    // y = (atY + xs * s) + ys * c, the subtraction as the sum of the negated
    // product. The top and bottom pairs share their x offsets.
    const SpriteFloats edges = e->mEdges * SpriteFloats{scaleX, scaleX, scaleY, scaleY};
    const SpriteFloats xs = __builtin_shufflevector(edges, edges, 0, 0, 1, 1);
    const SpriteFloats cs = __builtin_shufflevector(turn, turn, 1, 0, 1, 0), sc = __builtin_shufflevector(turn, turn, 0, 1, 0, 1);
    const SpriteFloats rows = SpriteFloats{atX, atY, atX, atY} + xs * cs;
    const SpriteWords negX{0x80000000u, 0u, 0x80000000u, 0u};
    const auto cornerPair = [&](u32 lane) {
        const SpriteFloats ys = SpriteFloats{edges[lane], edges[lane], edges[lane], edges[lane]} * sc;
        return rows + std::bit_cast<SpriteFloats>(std::bit_cast<SpriteWords>(ys) ^ negX);
    };
    const SpriteFloats xy01 = cornerPair(2), xy23 = cornerPair(3);
    const u64 passWord = d.mpPassWords[p.mSlot];
    const u32 flipBits = u32(passWord) & 7u << cSpriteFrameMemo::kFlipShift;
    // The second half of a vertex past its texel word (flags and factor,
    // scale and padding, the corner byte) as the entry last built it. The
    // factor read where it is compared, so that it need not be kept.
    const s32 factor = !Colored ? 256 : Run::Still ? p.mFactor[Cur] : keys.at8(p.mFactor);
    if (flipBits != e->mFlipBits) [[unlikely]] {
        if constexpr (Lean) return cSpriteDrawn::NeedsCall;
        spriteTails(*e, flipBits >> cSpriteFrameMemo::kFlipShift, factor);
    } else if (factor != e->mFactor) [[unlikely]] {
        if constexpr (Lean) return cSpriteDrawn::NeedsCall;
        spriteFactorTails(*e, factor);
    }
    // The pass word's bits but effect2DPrimitiveWord's kind and record
    // bits, and those the tag store clears: cleared here, the walk's own
    // bits too, the store's clearing folds away.
    constexpr u64 kWordKeep = ~u64(0x1Fu | 0x3FFu << 16) & ~nPrim::STATE_ADD_CLEARED;
    const u64 word = (passWord & kWordKeep) | (d.mWordBits & ~nPrim::STATE_ADD_CLEARED);
    if constexpr (Lean && !Plain) {
        if (!tags.plainFor(word)) [[unlikely]]
            return cSpriteDrawn::NeedsCall;
    }
    const SpriteWords colorLane{color, 0u, 0u, 0u};
    const SpriteFloats depthColor = std::bit_cast<SpriteFloats>(__builtin_shufflevector(d.mZLanes, colorLane, 0, 4, 1, 5));
    const auto emit = [&](u8* to, const SpriteFloats& at01, const SpriteFloats& at23) {
        storeSpriteVertices(to, at01, at23, depthColor, e->mFactorTails);
        // Tagged before the commit, which no tag reads: the cursor then
        // serves both.
        if constexpr (Lean) {
            tags.addPlainInRoom(word, d.mSortKey, to, 4, 6);
            --leanRoom;
        } else if constexpr (Plain) {
            tags.addPlain(word, d.mSortKey, to, 4, 6);
        } else {
            tags.add(word, d.mSortKey, to, 4, 6);
        }
        vertices.commit(4 * nPrim::VERTEX_BYTES);
    };
    if constexpr (!Wrapped) {
        // The walk's origin took the sum with +0 that a copy's shift of 0
        // would give the corners.
        emit(out, xy01, xy23);
    } else {
        KxVector2 copies[4] = {{0.0f, 0.0f}};
        const SpriteFloats cornerX = __builtin_shufflevector(xy01, xy23, 0, 2, 4, 6);
        const SpriteFloats cornerY = __builtin_shufflevector(xy01, xy23, 1, 3, 5, 7);
        cEffect2DBox box{cornerX[0], cornerY[0], cornerX[0], cornerY[0]};
        for (u32 i = 0; i < 4; ++i) {
            box.mMinX = std::min(box.mMinX, cornerX[i]), box.mMaxX = std::max(box.mMaxX, cornerX[i]);
            box.mMinY = std::min(box.mMinY, cornerY[i]), box.mMaxY = std::max(box.mMaxY, cornerY[i]);
        }
        const u32 copyNum = emitter.addWrapCopies(copies, d.mScreen, box);
        for (u32 k = 0; k < copyNum; ++k) {
            out = vertices.alloc(4 * nPrim::VERTEX_BYTES);
            if (out == nullptr) return cSpriteDrawn::OutOfMemory;
            const SpriteFloats shift{copies[k].x, copies[k].y, copies[k].x, copies[k].y};
            emit(out, xy01 + shift, xy23 + shift);
        }
    }
    return cSpriteDrawn::Done;
}

// Where a run of particles ended: the particle after it (null at the
// list's end), or the one a lean run stopped at, not drawn.
struct cSpriteRunEnd {
    const cEffect2DParticle* mpNode;
    cSpriteDrawn mDrawn;
};

// draw(p) for the particles of the run from `node` on: the run tests each
// particle's flags against its own rather than taking an eight-way branch.
// A particle draw answers other than Done for ends the run there. The
// records lie in slot order, a fixed distance apart: their headers come in
// by the hardware's stream prefetch, and the walk asks for the body a few
// records on, its second line (an address past the pool's end is only
// asked for, never read).
template <class Run, class Draw>
[[gnu::always_inline]] inline cSpriteRunEnd forSpriteRun(const cEffect2DParticle* node, u32 recordSize, const Draw& draw) {
    do {
        // The link is read once: the stores of the draw could reach it, and
        // would make the walk read it again.
        const cEffect2DParticle* next = node->mpNext;
        __builtin_prefetch(reinterpret_cast<const u8*>(reinterpret_cast<uintptr_t>(node) + u64(kBodyAhead) * recordSize) + 64);
        const cSpriteDrawn drawn = draw(static_cast<const cEffect2DSprite&>(*node));
        if (drawn != cSpriteDrawn::Done) [[unlikely]]
            return {node, drawn};
        node = effect2DFollowLoadedLink(node, next, recordSize);
    } while (Run::holds(node));
    return {node, cSpriteDrawn::Done};
}

// The draw's values and the cursors of the vertex and tag runs held in
// locals: the vertex and tag stores cannot reach them, so they stay in
// registers.
struct cSpriteWalkState {
    cSpriteDrawState mDraw;
    cPrimBufferRun mVertices;
    cPrimTagRun mTags;

    cSpriteWalkState(const cSpriteDrawState& d, cPrim& prim) : mDraw(d), mVertices(*prim.mpBuffer), mTags(prim) {}
};

// An unwrapped run of lean draws: no call inside, so the loop keeps the
// cursors, the memo's base and the draw's values in registers. Kept out of
// line for that: the walk around it makes the rare calls.
template <bool Colored, bool Plain, class Opacity, class Run>
[[gnu::noinline]] cSpriteRunEnd drawLeanSpriteRun(const cEffect2DEmitter& emitter, const cSpriteDrawState& state,
                                                  const cEffect2DParticle* node, cSpriteFrameMemo& frames, cPrim& prim) {
    cSpriteWalkState w(state, prim);
    // The quads the run may write: the fewer of the vertex chunk's room
    // and the tag list's, counted down. Without either, the walk's draw
    // refills the chunk or leaves the quad untagged.
    u32 room = std::min(w.mVertices.roomFor(4 * nPrim::VERTEX_BYTES), w.mTags.room());
    if (room == 0) [[unlikely]]
        return {node, cSpriteDrawn::NeedsCall};
    return forSpriteRun<Run>(node, w.mDraw.mRecordSize, [&](const cEffect2DSprite& p) {
        return drawSprite<Colored, false, Plain, Opacity, Run, true>(emitter, w.mDraw, p, frames, w.mVertices,
                                                                          w.mTags, room);
    });
}

// The particles of the run from `node` on, unwrapped: lean runs, and each particle one stops at drawn with its
// calls. The particle after the run; null at the list's end or when the
// vertex memory ran out.
template <bool Colored, bool Plain, class Opacity, class Run>
const cEffect2DParticle* drawUnwrappedSpriteRun(const cEffect2DEmitter& emitter, const cSpriteDrawState& d,
                                                const cEffect2DParticle* node, cSpriteFrameMemo& frames, cPrim& prim) {
    for (;;) {
        const cSpriteRunEnd end = drawLeanSpriteRun<Colored, Plain, Opacity, Run>(emitter, d, node, frames, prim);
        if (end.mDrawn == cSpriteDrawn::Done) return end.mpNode;
        node = end.mpNode;
        cSpriteWalkState w(d, prim);
        const auto& p = static_cast<const cEffect2DSprite&>(*node);
        u32 unused = 0;
        if (drawSprite<Colored, false, Plain, Opacity, Run, false>(emitter, w.mDraw, p, frames, w.mVertices,
                                                                        w.mTags, unused) == cSpriteDrawn::OutOfMemory)
            return nullptr;
        node = effect2DFollowLink(node, d.mRecordSize);
        if (!Run::holds(node)) return node;
    }
}

// The same, wrapped: each particle may need up to four quads, and the
// copies' bounds take calls.
template <bool Colored, bool Plain, class Opacity, class Run>
[[gnu::always_inline]] inline const cEffect2DParticle* drawWrappedSpriteRun(const cEffect2DEmitter& emitter,
                                                                            cSpriteWalkState& w,
                                                                            const cEffect2DParticle* node,
                                                                            cSpriteFrameMemo& frames) {
    u32 unused = 0;
    const cSpriteRunEnd end = forSpriteRun<Run>(node, w.mDraw.mRecordSize, [&](const cEffect2DSprite& p) {
        return drawSprite<Colored, true, Plain, Opacity, Run, false>(emitter, w.mDraw, p, frames, w.mVertices,
                                                                          w.mTags, unused);
    });
    return end.mDrawn == cSpriteDrawn::Done ? end.mpNode : nullptr;
}

// draw.template operator()<Run>() for the run `node` begins. Every particle
// a step advanced has its keys in slots 0 and 1, one way round or the
// other. Still runs only at a finite sub-step: the others blend, and a
// still particle there ends each run it is met in, to go on in its own.
// The switch below reads the slot bits as bits 17-18 and BODY_STILL as bit 1.
static_assert(cEffect2DParticle::CURRENT_SLOT == 1u << 17 && cEffect2DParticle::PREVIOUS_SLOT == 1u << 18 &&
              cEffect2DParticle::BODY_STILL == 1u << 1);
template <class Draw>
[[gnu::always_inline]] inline const cEffect2DParticle* forRunOf(const cEffect2DParticle* node, f32 t, const Draw& draw) {
    const u32 still = std::isfinite(t) ? node->mFlags & cEffect2DParticle::BODY_STILL : 0;
    switch ((node->mFlags >> 17 & 3) | still << 1) {
        case 1: return draw.template operator()<cSpriteRun<0, 1, false>>();
        case 2: return draw.template operator()<cSpriteRun<1, 0, false>>();
        case 0: return draw.template operator()<cSpriteRun<0, 0, false>>();
        case 3: return draw.template operator()<cSpriteRun<1, 1, false>>();
        case 5: return draw.template operator()<cSpriteRun<0, 1, true>>();
        case 6: return draw.template operator()<cSpriteRun<1, 0, true>>();
        case 4: return draw.template operator()<cSpriteRun<0, 0, true>>();
        default: return draw.template operator()<cSpriteRun<1, 1, true>>();
    }
}

// The live particles drawn as sprites, until the vertex memory runs out.
template <bool Colored, bool Wrapped, bool Plain, class Opacity>
void drawSpriteWalk(const cEffect2DEmitter& emitter, const cSpriteDrawState& state, cPrim& prim,
                    cSpriteFrameMemo& frames) {
    cSpriteDrawState d = state;
    // Unwrapped corners are stored without the shift of a copy, 0, whose
    // sum turns a -0 to +0: the same sum on the origin gives every corner
    // the same bits, since (a + b) + 0 equals (a + 0) + b for all a and b.
    if constexpr (!Wrapped) d.mOrigin += SpriteFloats{0.0f, 0.0f, 0.0f, 0.0f};
    if constexpr (!Wrapped) {
        for (const cEffect2DParticle* node = d.mpHead; node != nullptr;) {
            node = forRunOf(node, d.mT, [&]<class Run>() {
                return drawUnwrappedSpriteRun<Colored, Plain, Opacity, Run>(emitter, d, node, frames, prim);
            });
        }
    } else {
        cSpriteWalkState w(d, prim);
        for (const cEffect2DParticle* node = d.mpHead; node != nullptr;) {
            node = forRunOf(node, d.mT, [&]<class Run>() {
                return drawWrappedSpriteRun<Colored, Plain, Opacity, Run>(emitter, w, node, frames);
            });
        }
    }
}

template <bool Colored, bool Wrapped, bool Plain>
void drawSpriteWalk(const cEffect2DEmitter& emitter, const cSpriteDrawState& d, cPrim& prim, cSpriteFrameMemo& frames) {
    if (d.mAlpha == 256) {
        drawSpriteWalk<Colored, Wrapped, Plain, cSpriteFullOpacity>(emitter, d, prim, frames);
    } else {
        drawSpriteWalk<Colored, Wrapped, Plain, cSpriteScaledOpacity>(emitter, d, prim, frames);
    }
}

template <bool Colored, bool Wrapped>
void drawSpriteWalk(const cEffect2DEmitter& emitter, const cSpriteDrawState& d, cPrim& prim, cSpriteFrameMemo& frames) {
    if (cPrimTagRun::plain(prim)) {
        drawSpriteWalk<Colored, Wrapped, true>(emitter, d, prim, frames);
    } else {
        drawSpriteWalk<Colored, Wrapped, false>(emitter, d, prim, frames);
    }
}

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
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const KxVector2 pivot{f32(particle.s32At(nE2D::PA_PIVOT)), f32(particle.s32At(nE2D::PA_PIVOT + 4))};
    const f32 t = mpOwner != nullptr ? mpOwner->mTimeInterpolationRate : 1.0f;
    // Every particle of the walk reads these: kept apart from the emitter,
    // whose fields the vertex stores would make the walk load again.
    cSpriteDrawState d;
    d.mpPassWords = mpPassWords[pass];
    d.mRecordSize = mRecordSize;
    d.mAlpha = alpha;
    d.mT = t, d.mT8 = cEffect2DKeys::fixedT(t);
    d.mTLanes = SpriteFloats{t, t, t, t};
    d.mOrigin = SpriteFloats{origin.x, origin.y, 0.0f, 0.0f};
    d.mKeyScale = SpriteFloats{scale.mPos.x, scale.mPos.y, scale.mSize, scale.mSize};
    d.mScreen = wrapScreenSize(draw);
    d.mWrapFlags = mWrapFlags;
    const u32 z = std::bit_cast<u32>(mRecord[nE2D::WORD_EMITTER].f32At(nE2D::EM_DEPTH));
    d.mZLanes = SpriteWords{z, z, z, z};
    const u32 record = primitiveSelectRecord(prim, texture);
    d.mSortKey = primitiveSortKey(prim, priority);
    // effect2DPrimitiveWord's kind and record bits.
    d.mWordBits = effect2DPrimitiveWord(0, kSpriteKind, record, kHighBit22);
    d.mpHead = mpLiveHead;
    cSpriteFrameMemo frames(anim, pivot, t);
    if (pass == 0) {
        if (mWrapFlags == 0) {
            drawSpriteWalk<true, false>(*this, d, prim, frames);
        } else {
            drawSpriteWalk<true, true>(*this, d, prim, frames);
        }
    } else if (mWrapFlags == 0) {
        drawSpriteWalk<false, false>(*this, d, prim, frames);
    } else {
        drawSpriteWalk<false, true>(*this, d, prim, frames);
    }
}
