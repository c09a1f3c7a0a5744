// The 2D emitter's drawing over spawned particles: the primitive entries
// and the 32-byte vertices each routine writes, opacity and pass colours,
// priorities, the screen scale, wrap copies, strip trimming and subdivision
// and the scratch they need, and the pass parameter block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "effect_fixture/Effect2DFixture.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/support/EffectFileFixture.h"
#include "render/device/cDraw.h"
#include "render/objects/DrawTexture.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

namespace {

using nEffectFixture::Block;
using nEffectFixture::E2DEmitter;
using nEffectFixture::E2DEntry;
using nEffectFixture::E2DFile;
using nEffectFixture::E2DParticle;

struct SpriteVertex {
    f32 x, y, z;
    u32 color;
    u16 u, v, flags, factor, scale, pad0, pad1;
    u8 corner, pad2;
};
struct Effect2DStripVertex {
    f32 x, y, z;
    u32 color;
    u16 u, v, flags, factor;
    s16 width;
    s8 normal[2];
    u8 pad, side;
};

// A sprite of the whole 8 x 8 pattern frame with its pivot at the centre.
E2DParticle sprite(u32 color, f32 factor) {
    E2DParticle p;
    p.textures = {"tex\\white", "tex\\white", "tex\\white"};
    p.patternPath = "efx\\pattern";
    p.colorA = {color, color};
    p.factor = {factor, 0.0f};
    return p;
}

// A straight strip of `points` points over 10 pixels along x.
E2DParticle line(u8 kind, u32 points, u32 subdivisions, bool trim) {
    E2DParticle p = sprite(0xFF00FF00, 1.0f);
    p.kind = kind;
    p.stripWord = 2 | subdivisions << 4 | points << 8;
    p.modeWord = trim ? 0x20000 : 0;
    p.strip.f32(nE2D::ST_LINE_LENGTH, 10.0f);
    return p;
}

class Effect2DDrawTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpEffects = kxNew<sEffect>();
        render().applyDisplayChanges();
        render().beginFrame();
        mItems.resize(1024);
        mDraw.beginFrame(mItems.data(), u32(mItems.size()));
        mpPrim = mPrimitives.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mPrimitives.beginFrame();
        ASSERT_EQ(mPrimitives.beginContexts(mDraw, nullptr, 0, 1), 0u);
        viewport(1280, 720);
        mScratch.assign(4096, 0);
    }
    void TearDown() override {
        for (uEffect2D* unit : mUnits) kxDelete(unit);
        for (rEffect2D* effect : mEffects) mpManager->release(effect);
        kxDelete(mpEffects);
        if (render().isFrameBegun()) render().endFrame();
        EffectFileTest::TearDown();
    }
    void viewport(s32 w, s32 h) {
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, w, h}, 1.0f);
    }
    // The emitter of a unit at (100, 50) playing one entry, its particle
    // block passed through `edit` first.
    template <class Edit>
    cEffect2DEmitter& emitterOf(const E2DParticle& particle, Edit edit, u32 wrap = 0, u16 screenW = 0, u16 screenH = 0) {
        E2DEmitter emitter;
        emitter.wrap = wrap;
        E2DEntry entry;
        entry.kind = particle.kind;
        entry.emitter = nEffectFixture::e2dEmitterBlock(emitter);
        Block block = nEffectFixture::e2dParticleBlock(particle);
        edit(block);
        entry.particle = block;
        E2DFile file;
        file.setting.u16(nE2D::SET_SCREEN_W, screenW).u16(nE2D::SET_SCREEN_H, screenH);
        file.entries.push_back(entry);
        uEffect2D& unit = unitOf(effectOf(file));
        EXPECT_TRUE(unit.isPlaying());
        return *unit.getEmitter(0);
    }
    rEffect2D* effectOf(const E2DFile& file) {
        const std::string name = "efx\\draw" + std::to_string(mEffects.size());
        writeData(name + ".e2d", nEffectFixture::writeE2D(file));
        auto* effect = static_cast<rEffect2D*>(mpManager->getResource(&rEffect2D::DTI, name.c_str(), sResource::OPTION_SYNC));
        EXPECT_NE(effect, nullptr);
        mEffects.push_back(effect);
        return effect;
    }
    // A unit at (100, 50) without size adjustment playing the effect.
    uEffect2D& unitOf(rEffect2D* effect) {
        uEffect2D* unit = kxNew<uEffect2D>();
        mUnits.push_back(unit);
        unit->mScreenPos = {100.0f, 50.0f};
        unit->mStateWord &= ~(0xFu << uEffect2D::SIZE_ADJUST_SHIFT);
        unit->setEffect2D(effect);
        return *unit;
    }
    cEffect2DEmitter& emitterOf(const E2DParticle& particle, u32 wrap = 0, u16 screenW = 0, u16 screenH = 0) {
        return emitterOf(particle, [](Block&) {}, wrap, screenW, screenH);
    }
    // A particle spawned at the emitter's place, moved to (x, y).
    static cEffect2DParticle& spawned(cEffect2DEmitter& emitter, f32 x = 100.0f, f32 y = 50.0f) {
        cEffect2DParticle* p = emitter.takeParticle();
        EXPECT_NE(p, nullptr);
        p->mSpawnNo = 0, p->mSpawnWord = 0, p->mAge = 0, p->mLifeFactor = 1.0f;
        EXPECT_TRUE(emitter.spawn(*p));
        for (auto& key : p->mPos) key[0] = x, key[1] = y;
        return *p;
    }
    u32 drawn(cEffect2DEmitter& emitter, u32 alpha = 256, u32 pass = 0, u32 scratchBytes = 4096) {
        const u32 before = tags();
        EXPECT_EQ(mPrimitives.beginPrimitive(mDraw, 17, emitter.mpOwner), mpPrim);
        emitter.draw(mDraw, *mpPrim, alpha, pass, cEffect2DScratch{mScratch.data(), scratchBytes});
        return tags() - before;
    }
    u32 tags() const { return mpPrim->currentCount(); }
    // The vertex bytes of the quads one draw of the emitter tags, in order.
    std::vector<u8> drawnQuadBytes(cEffect2DEmitter& emitter) {
        const u32 n = drawn(emitter);
        std::vector<u8> bytes;
        for (u32 q = tags() - n; q < tags(); ++q) {
            const u8* v = static_cast<const u8*>(tag(q).mpVertices);
            bytes.insert(bytes.end(), v, v + 4 * 32);
        }
        return bytes;
    }
    const nPrim::TagEntry& tag(u32 i) const { return *mpPrim->currentItems()[i].mpEntry; }
    // An emitter of five sprites along a line.
    cEffect2DEmitter& fiveSprites() {
        cEffect2DEmitter& e = emitterOf(sprite(0xFF2040A0, 0.5f), [](Block& b) { b.s32(nE2D::PA_PIVOT, 4).s32(nE2D::PA_PIVOT + 4, 4); });
        for (u32 i = 0; i < 5; ++i) spawned(e, 100.0f + 50.0f * f32(i));
        return e;
    }
    const nPrim::TagEntry& last() const { return tag(tags() - 1); }
    template <class V>
    V vertex(const nPrim::TagEntry& entry, u32 i) const {
        V v;
        std::memcpy(&v, static_cast<const u8*>(entry.mpVertices) + 32 * i, 32);
        return v;
    }

    sEffect* mpEffects = nullptr;
    sPrimitive mPrimitives;
    cDraw mDraw;
    std::vector<cDraw::SortItem> mItems;
    cPrim* mpPrim = nullptr;
    std::vector<u8> mScratch;
    std::vector<uEffect2D*> mUnits;
    std::vector<rEffect2D*> mEffects;
};

TEST_F(Effect2DDrawTest, SpriteQuadCarriesItsCornersTexelsColourAndWord) {
    cEffect2DEmitter& e = emitterOf(sprite(0xFF2040A0, 0.5f), [](Block& b) { b.s32(nE2D::PA_PIVOT, 4).s32(nE2D::PA_PIVOT + 4, 4); });
    spawned(e);
    ASSERT_EQ(drawn(e, 128), 1u);
    const nPrim::TagEntry& t = last();
    EXPECT_EQ(t.mStateWord & 0x1F, 13u);
    EXPECT_NE(t.mStateWord >> 32 & 1u << 22, 0u);
    EXPECT_EQ(t.mStateWord >> 16 & 0x3FF, mpPrim->mRecordIndex);
    EXPECT_EQ(t.mVertexCount, 4u);
    EXPECT_EQ(t.mIndexCount, 6u);
    const f32 xs[4] = {96, 104, 96, 104}, ys[4] = {46, 46, 54, 54};
    const u16 us[4] = {0, 8, 0, 8}, vs[4] = {0, 0, 8, 8};
    for (u32 i = 0; i < 4; ++i) {
        const SpriteVertex v = vertex<SpriteVertex>(t, i);
        EXPECT_FLOAT_EQ(v.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(v.y, ys[i]) << i;
        EXPECT_EQ(v.u, us[i]) << i;
        EXPECT_EQ(v.v, vs[i]) << i;
        EXPECT_EQ(v.color, 0x7F2040A0u) << "alpha 255 x 128 >> 8";
        EXPECT_EQ(v.flags, 0x8000u);
        EXPECT_EQ(v.factor, 128u);
        EXPECT_EQ(v.scale, 256u);
        EXPECT_EQ(v.corner, 16u);
    }
    // The other passes draw the same quad white at full factor.
    for (u32 pass : {1u, 2u}) {
        ASSERT_EQ(drawn(e, 256, pass), 1u) << pass;
        const SpriteVertex v = vertex<SpriteVertex>(last(), 0);
        EXPECT_EQ(v.color, 0xFFFFFFFFu) << pass;
        EXPECT_EQ(v.factor, 256u) << pass;
        EXPECT_FLOAT_EQ(v.x, 96.0f) << pass;
    }
}

// Sprites of one pattern frame in one draw, apart in factor, flips or
// turn: each quad carries its own, though the frame's vertex halves are
// worked out once for them all.
TEST_F(Effect2DDrawTest, SpritesOfOneFrameCarryTheirOwnFactorFlipsAndTurn) {
    cEffect2DEmitter& e = emitterOf(sprite(0xFF2040A0, 0.5f), [](Block& b) { b.s32(nE2D::PA_PIVOT, 4).s32(nE2D::PA_PIVOT + 4, 4); });
    spawned(e, 100.0f);
    auto& factored = static_cast<cEffect2DSprite&>(spawned(e, 200.0f));
    auto& turned = static_cast<cEffect2DSprite&>(spawned(e, 300.0f));
    auto& flipped = static_cast<cEffect2DSprite&>(spawned(e, 400.0f));
    factored.mFactor[0] = factored.mFactor[1] = 200;
    turned.mRotation[0] = turned.mRotation[1] = 1.5707964f;
    e.passWord(flipped, 0) |= u64(cPrim::FLIP_HORIZONTAL) << 26;
    ASSERT_EQ(drawn(e), 4u);
    u32 seen = 0;
    for (u32 q = 0; q < 4; ++q) {
        SpriteVertex v[4];
        for (u32 i = 0; i < 4; ++i) v[i] = vertex<SpriteVertex>(tag(q), i);
        const u32 which = u32((v[0].x + v[1].x + v[2].x + v[3].x) / 400.0f + 0.5f);
        ASSERT_TRUE(which >= 1 && which <= 4) << q;
        seen |= 1u << which;
        const u16 factor = which == 2 ? 200 : 128;
        const u16 us[4] = {u16(which == 4 ? 7 : 0), u16(which == 4 ? 0xFFFF : 8), u16(which == 4 ? 7 : 0),
                           u16(which == 4 ? 0xFFFF : 8)};
        // A quarter turn takes each corner's offsets (x, y) to (-y, x).
        const f32 dx[4] = {-4, 4, -4, 4}, dy[4] = {-4, -4, 4, 4};
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].factor, factor) << which << " " << i;
            EXPECT_EQ(v[i].u, us[i]) << which << " " << i;
            EXPECT_NEAR(v[i].x, 100.0f * f32(which) + (which == 3 ? -dy[i] : dx[i]), 0.01f) << which << " " << i;
            EXPECT_NEAR(v[i].y, 50.0f + (which == 3 ? dx[i] : dy[i]), 0.01f) << which << " " << i;
        }
    }
    EXPECT_EQ(seen, 0x1Eu);
}

// Sprites whose body keys hold still are drawn from one key slot: their
// quads are those the blend of the equal keys gives, a -0 turn among them,
// also where still and moving sprites and key slots alternate and each
// sprite is a run of its own.
TEST_F(Effect2DDrawTest, StillSpritesDrawAsTheirBlendedKeys) {
    cEffect2DEmitter& e = emitterOf(sprite(0xFF2040A0, 0.5f), [](Block& b) { b.s32(nE2D::PA_PIVOT, 4).s32(nE2D::PA_PIVOT + 4, 4); });
    e.mpOwner->mTimeInterpolationRate = 0.25f;
    std::vector<cEffect2DSprite*> sprites;
    for (u32 i = 0; i < 6; ++i) {
        auto& p = static_cast<cEffect2DSprite&>(spawned(e, 100.0f + 50.0f * f32(i)));
        // Key slots one way round and the other, the positions apart.
        p.mFlags &= ~(cEffect2DParticle::CURRENT_SLOT | cEffect2DParticle::PREVIOUS_SLOT);
        p.mFlags |= i % 2 != 0 ? cEffect2DParticle::CURRENT_SLOT : cEffect2DParticle::PREVIOUS_SLOT;
        p.mPos[1][0] += 8.0f;
        p.mRotation[0] = p.mRotation[1] = i == 2 ? -0.0f : 0.5f * f32(i);
        p.mFactor[0] = p.mFactor[1] = 100 + 20 * s32(i);
        p.mColor[0] = p.mColor[1] = 0xFF000000u | i * 0x102030u;
        sprites.push_back(&p);
    }
    const std::vector<u8> blended = drawnQuadBytes(e);
    ASSERT_EQ(blended.size(), 6u * 4 * 32);
    for (u32 still : {0x3Fu, 0x15u}) {
        for (u32 i = 0; i < 6; ++i) {
            sprites[i]->mFlags &= ~cEffect2DParticle::BODY_STILL;
            if ((still >> i & 1) != 0) sprites[i]->mFlags |= cEffect2DParticle::BODY_STILL;
        }
        EXPECT_EQ(drawnQuadBytes(e), blended) << still;
    }
}

// A draw whose vertex chunk runs out after two quads goes on in a fresh
// one with the same quads, none dropped nor drawn twice.
TEST_F(Effect2DDrawTest, SpritesGoOnInAFreshChunkWhenTheVertexMemoryRunsOut) {
    cEffect2DEmitter& e = fiveSprites();
    const std::vector<u8> whole = drawnQuadBytes(e);
    ASSERT_EQ(whole.size(), 5u * 4 * 32);
    cPrimBuffer& buffer = *mpPrim->mpBuffer;
    buffer.mCapacity = buffer.mCommitted + 2 * 4 * 32 + 64;
    const u8* chunk = buffer.mpWrite;
    EXPECT_EQ(drawnQuadBytes(e), whole);
    EXPECT_NE(tag(tags() - 1).mpVertices, chunk + 4 * 4 * 32) << "the last quads lie in the fresh chunk";
}

// A tag list with room for three more tags: the first three sprites are
// tagged as a whole draw tags them, the others left out.
TEST_F(Effect2DDrawTest, SpritesPastAFullTagListAreLeftUntagged) {
    cEffect2DEmitter& e = fiveSprites();
    const std::vector<u8> whole = drawnQuadBytes(e);
    ASSERT_EQ(whole.size(), 5u * 4 * 32);
    cPrimTagList& list = *mpPrim->mpTagList;
    const u32 size = list.mTagSize;
    list.mTagSize = list.getTotal() + 3;
    EXPECT_EQ(drawnQuadBytes(e), std::vector<u8>(whole.begin(), whole.begin() + 3 * 4 * 32));
    EXPECT_EQ(drawn(e), 0u) << "a full list";
    list.mTagSize = size;
    EXPECT_EQ(drawnQuadBytes(e), whole);
}

TEST_F(Effect2DDrawTest, NothingIsDrawnWithoutAlphaTextureOrDrawBit) {
    cEffect2DEmitter& clear = emitterOf(sprite(0x00FFFFFF, 1.0f));
    spawned(clear);
    EXPECT_EQ(drawn(clear), 0u) << "colour alpha 0";
    cEffect2DEmitter& e = emitterOf(sprite(0xFFFFFFFF, 1.0f));
    spawned(e);
    EXPECT_EQ(drawn(e, 0), 0u) << "unit alpha 0";
    EXPECT_EQ(drawn(e, 1), 0u) << "255 x 1 >> 8 is 0";
    e.mFlags &= ~0x2;
    EXPECT_EQ(drawn(e), 0u) << "draw bit clear";
    E2DParticle untextured = sprite(0xFFFFFFFF, 1.0f);
    untextured.textures[1] = "";
    cEffect2DEmitter& second = emitterOf(untextured);
    spawned(second);
    EXPECT_EQ(drawn(second, 256, 1), 0u) << "no texture for pass 1";
    EXPECT_EQ(drawn(second, 256, 0), 1u);
}

TEST_F(Effect2DDrawTest, PrioritySumsAndSortKey) {
    struct Case {
        s32 number;
        u32 unit;
        s32 expected;
    } cases[] = {{2, 32764, 32766}, {2, 32765, 0}, {2, 32766, 32766}, {0, 40000, 32766}, {3, u32(-4), -1}, {3, u32(-3), 0}};
    for (const Case& c : cases) EXPECT_EQ(cEffect2DEmitter::drawPriority(c.number, c.unit), c.expected) << c.unit;
    cEffect2DEmitter& e = emitterOf(sprite(0xFFFFFFFF, 1.0f));
    spawned(e);
    e.mpOwner->mDrawPriority = 300;
    ASSERT_EQ(drawn(e), 1u);
    EXPECT_EQ(last().mSortKey >> 12 & 0x7FFF, 300u);
    e.mpOwner->mDrawPriority = u32(-1);
    EXPECT_EQ(drawn(e), 0u) << "a negative priority draws nothing";
}

TEST_F(Effect2DDrawTest, ScreenScaleBySizeAdjustType) {
    cEffect2DEmitter& e = emitterOf(sprite(0xFFFFFFFF, 1.0f));
    e.mpOwner->mEffectScale = 2.0f;
    viewport(640, 1440);  // half the reference width, twice its height
    struct Case {
        u32 type;
        f32 posX, posY, size;
    } cases[] = {{0, 2, 2, 2}, {1, 1, 4, 1}, {2, 1, 4, 4}, {3, 1, 4, 1}, {5, 1, 4, 2}};
    for (const Case& c : cases) {
        e.mpOwner->mStateWord = (e.mpOwner->mStateWord & ~(0xFu << 24)) | c.type << 24;
        const cEffect2DScreenScale s = e.getScreenScale(mDraw);
        EXPECT_FLOAT_EQ(s.mPos.x, c.posX) << c.type;
        EXPECT_FLOAT_EQ(s.mPos.y, c.posY) << c.type;
        EXPECT_FLOAT_EQ(s.mSize, c.size) << c.type;
    }
    viewport(1280, 720);
    EXPECT_FLOAT_EQ(e.getScreenScale(mDraw).mPos.x, 2.0f) << "the reference size scales by the effect scale alone";
}

TEST_F(Effect2DDrawTest, WrapCopiesAcrossEdges) {
    const auto pivot = [](Block& b) { b.s32(nE2D::PA_PIVOT, 4).s32(nE2D::PA_PIVOT + 4, 4); };
    cEffect2DEmitter& e = emitterOf(sprite(0xFFFFFFFF, 1.0f), pivot, 3, 320, 240);
    cEffect2DParticle& p = spawned(e, 2.0f, 2.0f);
    ASSERT_EQ(drawn(e), 4u) << "itself, shifted right, shifted down, and both";
    const f32 expected[4][2] = {{318, -2}, {-2, 238}, {318, 238}, {-2, -2}};
    for (u32 k = 0; k < 4; ++k) {
        const SpriteVertex v = vertex<SpriteVertex>(tag(tags() - 4 + k), 0);
        EXPECT_FLOAT_EQ(v.x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(v.y, expected[k][1]) << k;
    }
    // Exactly at the width stays there (the copy over the right edge comes
    // first); past it wraps round to the left.
    for (auto& key : p.mPos) key[0] = 320.0f, key[1] = 100.0f;
    ASSERT_EQ(drawn(e), 2u);
    EXPECT_FLOAT_EQ(vertex<SpriteVertex>(last(), 0).x, 316.0f);
    EXPECT_FLOAT_EQ(vertex<SpriteVertex>(tag(tags() - 2), 0).x, -4.0f);
    for (auto& key : p.mPos) key[0] = 322.0f;
    ASSERT_EQ(drawn(e), 2u);
    EXPECT_FLOAT_EQ(vertex<SpriteVertex>(last(), 0).x, -2.0f);
    // Inside the screen: one entry.
    for (auto& key : p.mPos) key[0] = 160.0f;
    EXPECT_EQ(drawn(e), 1u);
}

TEST_F(Effect2DDrawTest, TrimmedStripOfThreePointsSubdividesIntoSeven) {
    cEffect2DEmitter& e = emitterOf(line(3, 3, 1, true));
    spawned(e);
    ASSERT_EQ(drawn(e), 1u);
    const nPrim::TagEntry& t = last();
    EXPECT_EQ(t.mStateWord & 0x1F, 9u);
    EXPECT_EQ(t.mStateWord >> 16 & 0x3FF, 0u) << "untextured";
    ASSERT_EQ(t.mVertexCount, 7u);
    EXPECT_EQ(t.mIndexCount, 9u);
    // The three even points become four even ones, then one more between each.
    for (u32 i = 0; i < 7; ++i) {
        const Effect2DStripVertex v = vertex<Effect2DStripVertex>(t, i);
        // The last segment reads its start again as the point after it.
        EXPECT_NEAR(v.x, i == 5 ? 108.75f : 100.0f + 10.0f * f32(i) / 6.0f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(v.y, 50.0f) << i;
        EXPECT_EQ(v.color, 0xFF00FF00u);
    }
    // Untrimmed, three points are drawn as they are.
    cEffect2DEmitter& plain = emitterOf(line(3, 3, 1, false));
    spawned(plain);
    ASSERT_EQ(drawn(plain), 1u);
    EXPECT_EQ(last().mVertexCount, 3u);
}

TEST_F(Effect2DDrawTest, StripsNeedTheirScratchAndDistinctPoints) {
    cEffect2DEmitter& e = emitterOf(line(3, 3, 1, true));
    EXPECT_EQ(e.mpOwner->mTempBuffSize, cEffect2DEmitter::stripScratchBytes(3, 1, true)) << "the set-up sizes for seven";
    spawned(e);
    const u32 need = cEffect2DEmitter::stripScratchBytes(3, 1, true);
    EXPECT_EQ(drawn(e, 256, 0, need - 1), 0u);
    EXPECT_EQ(drawn(e, 256, 0, 0), 0u);
    // A guard past the slice stays as it was.
    std::fill(mScratch.begin(), mScratch.end(), 0xAB);
    EXPECT_EQ(drawn(e, 256, 0, need), 1u);
    EXPECT_EQ(mScratch[need], 0xAB);
    cEffect2DParticle& p = *e.mpLiveHead;
    for (u32 slot = 0; slot < 2; ++slot)
        for (u32 i = 0; i < 3; ++i) e.points(p, slot)[i] = {1.0f, 1.0f};
    EXPECT_EQ(drawn(e), 0u) << "all points coincide";
}

TEST_F(Effect2DDrawTest, StripWithSizeWritesTwoSidesAlongItsDirection) {
    cEffect2DEmitter& e = emitterOf(line(1, 4, 0, false), [](Block& b) { b.f32(nE2D::K1_SIZE, 4.0f); });
    spawned(e);
    ASSERT_EQ(drawn(e), 1u);
    const nPrim::TagEntry& t = last();
    EXPECT_EQ(t.mStateWord & 0x1F, 10u);
    EXPECT_NE(t.mStateWord >> 32 & 1u << 22, 0u);
    ASSERT_EQ(t.mVertexCount, 8u);
    EXPECT_EQ(t.mIndexCount, 10u);
    const u16 along[4] = {0, 2, 5, 8};  // texels 0..8 over the points, truncated
    for (u32 i = 0; i < 8; ++i) {
        const Effect2DStripVertex v = vertex<Effect2DStripVertex>(t, i);
        EXPECT_NEAR(v.x, 100.0f + 10.0f * f32(i / 2) / 3.0f, 1e-4f) << i;
        EXPECT_EQ(v.width, i % 2 == 0 ? 32 : -32) << "16 x half the width 4";
        EXPECT_EQ(v.normal[0], 127);
        EXPECT_EQ(v.normal[1], 0);
        EXPECT_EQ(v.side, 128u);
        EXPECT_EQ(v.u, along[i / 2]) << i;
        EXPECT_EQ(v.v, i % 2 == 0 ? 0u : 8u) << i;
    }
}

TEST_F(Effect2DDrawTest, RibbonsCarryTextureCoordinatesInFixedPointAndWrapAsOne) {
    cEffect2DEmitter& e = emitterOf(line(2, 3, 0, false), [](Block&) {}, 1, 320, 240);
    cEffect2DParticle& p = spawned(e);
    ASSERT_EQ(drawn(e), 1u);
    const nPrim::TagEntry& t = last();
    EXPECT_EQ(t.mStateWord & 0x1F, 9u);
    EXPECT_EQ(t.mStateWord >> 16 & 0x3FF, mpPrim->mRecordIndex) << "textured";
    EXPECT_EQ(t.mStateWord >> 32 & 1u << 22, 0u);
    ASSERT_EQ(t.mVertexCount, 3u);
    EXPECT_EQ(t.mIndexCount, 5u);
    const s16 along[3] = {0, 2048, 4096};  // u over the whole frame, 4096 to 1
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(s16(vertex<Effect2DStripVertex>(t, i).u), along[i]) << i;
    // Over the right edge the whole strip gets a copy one width to the left.
    for (auto& key : p.mPos) key[0] = 315.0f;
    ASSERT_EQ(drawn(e), 2u);
    EXPECT_FLOAT_EQ(vertex<Effect2DStripVertex>(tag(tags() - 2), 0).x, -5.0f);
    EXPECT_FLOAT_EQ(vertex<Effect2DStripVertex>(last(), 2).x, 325.0f);
}

TEST_F(Effect2DDrawTest, PassParameterBlockIsStoredInOrder) {
    E2DParticle particle = sprite(0xFFFFFFFF, 1.0f);
    particle.passes[0] = {0x21, 0};
    particle.passBlock = Block(32).u32(0, 1).u32(4, 7).f32(8, 0.25f).f32(12, 0.75f).u32(16, 9).u32(20, 10).u32(24, 11);
    cEffect2DEmitter& e = emitterOf(particle);
    EXPECT_NE(e.mPassState[0] & 0x20000000, 0u);
    spawned(e);
    mpPrim->mpParams[1] = nullptr;
    ASSERT_EQ(drawn(e), 1u);
    const auto* block = static_cast<const u32*>(mpPrim->mpParams[1]);
    ASSERT_NE(block, nullptr);
    f32 range[2];
    std::memcpy(range, block, 8);
    EXPECT_FLOAT_EQ(range[0], 0.25f);
    EXPECT_FLOAT_EQ(range[1], 0.75f);
    EXPECT_EQ(block[2], 7u);
    EXPECT_EQ(block[3], 9u);
    EXPECT_EQ(block[4], 10u);
    EXPECT_EQ(block[5], 11u);
}

// The unit's opacity by the camera's distance with the fade ramps of the
// setting (start 100, ramp-in end 200, ramp-out start 400, end 500).
TEST_F(Effect2DDrawTest, DistanceFadeScalesTheScreenAlpha) {
    struct Case {
        u32 flags;
        f32 alphaRate, distance;
        u32 expected;
    } cases[] = {
        {0x10000, 1.0f, 150, 128}, {0x10000, 1.0f, 300, 256}, {0x10000, 1.0f, 520, 0},  {0x10000, 1.0f, 100, 0},
        {0x10000, 1.0f, 450, 128}, {0x10000, 0.5f, 300, 128}, {0x4010000, 1.0f, 150, 0}, {0x4010000, 1.0f, 300, 256},
        {0x8010000, 1.0f, 450, 0}, {0x0, 1.0f, 520, 256},
    };
    const f32 distances[4] = {100, 200, 400, 500};
    for (const Case& c : cases) {
        E2DFile file;
        file.setting.u32(nE2D::SET_FLAGS, c.flags);
        for (u32 k = 0; k < 4; ++k) file.setting.f32(nE2D::SET_FADE + 4 * k, distances[k]);
        file.entries.push_back(nEffectFixture::spriteEntry("tex\\white", "efx\\pattern"));
        uEffect2D& unit = unitOf(effectOf(file));
        unit.mAlphaRate = c.alphaRate;
        unit.mPos = KxVector3{10.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(unit.screenAlpha(KxVector4{10.0f, 0.0f, c.distance, 0.0f}), c.expected) << c.flags << " " << c.distance;
    }
}

TEST_F(Effect2DDrawTest, ScreenDrawHandsTheEmittersItsAlpha) {
    cEffect2DEmitter& e = emitterOf(sprite(0xFFFFFFFF, 1.0f));
    spawned(e);
    uEffect2D& unit = *e.mpOwner;
    unit.mAlphaRate = 0.5f;
    const u32 before = tags();
    unit.draw(mDraw);
    ASSERT_EQ(tags(), before + 1);
    EXPECT_EQ(vertex<SpriteVertex>(last(), 0).color >> 24, 127u);
    EXPECT_EQ(last().mSortKey >> 27, unit.mDrawPass) << "a batch of the unit's draw pass";
    unit.mFlags |= uEffect2D::SLEEP;
    unit.draw(mDraw);
    EXPECT_EQ(tags(), before + 1) << "asleep";
}

TEST_F(Effect2DDrawTest, TheUnitsStripsNeedTheDrawingThreadsSlice) {
    cEffect2DEmitter& e = emitterOf(line(3, 3, 1, true));
    spawned(e);
    uEffect2D& unit = *e.mpOwner;
    const u32 before = tags();
    unit.draw(mDraw);
    ASSERT_EQ(tags(), before + 1);
    // A slice smaller than the unit's temporary buffer gives the strips none.
    mpEffects->mTempBuffSize = unit.mTempBuffSize - 1;
    unit.draw(mDraw);
    EXPECT_EQ(tags(), before + 1);
    mpEffects->mTempBuffSize = unit.mTempBuffSize;
    unit.draw(mDraw);
    EXPECT_EQ(tags(), before + 2);
}

TEST_F(Effect2DDrawTest, RenderTargetsClearCompositeAndMip) {
    EXPECT_EQ(uEffect2D::compositeTechnique(1), 0xE33ED435u);
    EXPECT_EQ(uEffect2D::compositeTechnique(2), 0xBFE11436u);
    EXPECT_EQ(uEffect2D::compositeTechnique(3), 0xFB82F437u);
    EXPECT_EQ(uEffect2D::compositeTechnique(4), 0xD4A94438u);
    EXPECT_EQ(uEffect2D::compositeTechnique(9), 0x104CE439u);
    E2DFile file;
    file.targets[0] = file.targets[1] = "tex\\target";
    file.setting.u8(nE2D::SET_COMPOSITE, 2).f32(nE2D::SET_MIP_VALUE, 0.25f).u32(nE2D::SET_NORMAL_COLOR, 0xFF0080FF);
    file.setting.u32(nE2D::SET_BASE_COLOR, 0x00000000).u8(nE2D::SET_MASK_ALPHA, 51);
    file.entries.push_back(nEffectFixture::spriteEntry("tex\\white", "efx\\pattern"));
    uEffect2D& unit = unitOf(effectOf(file));
    ASSERT_TRUE(unit.isRenderTargetMode());
    ASSERT_NE(unit.getColorTarget(3), nullptr);
    f32 c[4];
    unit.targetClearColor(1, c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f) << "the normal-map colour with a composite mode";
    unit.targetClearColor(2, c);
    EXPECT_FLOAT_EQ(c[3], 0.2f);
    unit.mipConstants(1, c);
    EXPECT_FLOAT_EQ(c[0], 0.0f);
    EXPECT_FLOAT_EQ(c[1], 1.0f);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_FLOAT_EQ(c[3], 0.75f);
    unit.mipConstants(0, c);
    EXPECT_FLOAT_EQ(c[3], 1.0f) << "the default set";
    // Without a composite mode target 1 clears to the flat normal.
    file.setting.u8(nE2D::SET_COMPOSITE, 0);
    uEffect2D& flat = unitOf(effectOf(file));
    flat.targetClearColor(1, c);
    EXPECT_FLOAT_EQ(c[0], 0.5f);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    // Each of the two targets is cleared once in its branch.
    spawned(*unit.getEmitter(0));
    const u32 clears = mDraw.getClearCount();
    unit.draw(mDraw);
    EXPECT_EQ(mDraw.getClearCount(), clears + 2);
}

TEST_F(Effect2DDrawTest, ModelUnitsShareTheirDepthSurfaceBySize) {
    nTextureFixture::Rtex target;
    target.width = 256;
    target.height = 128;
    writeData("tex\\wide.rtex", nTextureFixture::writeRtex(target));
    E2DFile file;
    file.targets[0] = "tex\\wide";
    E2DParticle model;
    model.kind = 4;
    E2DEntry entry;
    entry.kind = 4;
    entry.emitter = nEffectFixture::e2dEmitterBlock(E2DEmitter{});
    entry.particle = nEffectFixture::e2dParticleBlock(model);
    file.entries.push_back(entry);
    uEffect2D& a = unitOf(effectOf(file));
    uEffect2D& b = unitOf(effectOf(file));
    ASSERT_NE(a.getDepthTarget(0), nullptr);
    ASSERT_NE(b.getDepthTarget(0), nullptr);
    EXPECT_NE(a.getDepthTarget(0)->getDepthStencil(), nullptr);
    EXPECT_EQ(a.getDepthTarget(0)->getDepthStencil(), b.getDepthTarget(0)->getDepthStencil()) << "one surface";
    EXPECT_EQ(a.getDepthTarget(0)->getWidth(), 256u);
    EXPECT_EQ(a.getDepthTarget(0)->getHeight(), 128u);
}

// What the model hooks were handed.
struct ModelCalls {
    u32 begun = 0, ended = 0;
    std::vector<cModelPartDraw> parts;
    std::vector<KxMatrix44> worlds;
    cModelCameraSetup camera{};
};
ModelCalls gModelCalls;

TEST_F(Effect2DDrawTest, ModelsDrawThroughTheCameraHooksBoundedByTheirEntries) {
    const cEffectModelServices saved = uEffect::sModelServices;
    gModelCalls = {};
    cEffectModelServices& s = uEffect::sModelServices;
    s.primitiveCount = [](const cResource*) { return 2u; };
    s.beginModelCamera = [](cPrim&, cDraw&, cResource*, const cModelCameraSetup& camera) {
        ++gModelCalls.begun;
        gModelCalls.camera = camera;
    };
    s.drawModelPartWithCamera = [](cPrim&, cDraw&, const cModelScreenRect&, const cModelPartDraw& part) {
        gModelCalls.parts.push_back(part);
        KxMatrix44 world;
        std::memcpy(world.m, part.mpWorld, sizeof(world.m));
        gModelCalls.worlds.push_back(world);
    };
    s.endModelCamera = [](cPrim&, cDraw&) { ++gModelCalls.ended; };
    E2DParticle model;
    model.kind = 4;
    model.modelPath = "mdl\\none";
    model.colorA = {0xFF102030u, 0xFF102030u};
    model.factor = {1.0f, 0.0f};
    Block block = nEffectFixture::e2dParticleBlock(model);
    for (u32 a = 0; a < 3; ++a) block.f32(nE2D::K4_SCALE + 8 * a, 1.0f);
    E2DEntry entry;
    entry.kind = 4;
    entry.emitter = nEffectFixture::e2dEmitterBlock(E2DEmitter{});
    entry.particle = block;
    E2DFile file;
    file.entries.push_back(entry);
    rEffect2D* effect = effectOf(file);
    // The model did not load here: a resource of the test stands in for it.
    rEffectAnim stand;
    auto& state = const_cast<E2DEntryState&>(*effect->getEntryState(0));
    state.mFlags = 0, state.mpResource = &stand;
    uEffect2D& unit = unitOf(effect);
    ASSERT_TRUE(unit.isPlaying());
    cEffect2DEmitter& e = *unit.getEmitter(0);
    auto& p = static_cast<cEffect2DModel&>(spawned(e, 300.0f, 200.0f));
    viewport(640, 360);
    ASSERT_EQ(drawn(e, 128), 0u) << "models go through the model renderer, not the tag list";
    EXPECT_EQ(gModelCalls.begun, 1u);
    EXPECT_EQ(gModelCalls.ended, 1u);
    EXPECT_FLOAT_EQ(gModelCalls.camera.mEye[2], -500.0f);
    EXPECT_FLOAT_EQ(gModelCalls.camera.mFovY, 45.0f);
    ASSERT_EQ(gModelCalls.parts.size(), 1u);
    EXPECT_EQ(gModelCalls.parts[0].mPart, 0u);
    EXPECT_EQ(gModelCalls.parts[0].mColor, 0x7F102030u);
    EXPECT_EQ(gModelCalls.parts[0].mFactor, 256u);
    // Placed about the viewport's centre.
    EXPECT_FLOAT_EQ(gModelCalls.worlds[0].m[3][0], 300.0f - 320.0f);
    EXPECT_FLOAT_EQ(gModelCalls.worlds[0].m[3][1], 200.0f - 180.0f);
    // An entry past the model's is not drawn, and a camera is not begun for none.
    p.mFrameIndex = 2;
    drawn(e);
    EXPECT_EQ(gModelCalls.parts.size(), 1u);
    EXPECT_EQ(gModelCalls.begun, 1u);
    state.mpResource = nullptr;
    uEffect::sModelServices = saved;
}

}  // namespace
