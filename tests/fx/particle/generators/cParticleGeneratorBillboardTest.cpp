// The billboard family bound to generated kind blocks: draw types, the
// vertex bytes of given particles against the layouts' tables, what the
// builders leave out, and the strip sprites' entries.
#include <gtest/gtest.h>

#include <iterator>

#include <bit>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGeneratorMassBillboard.h"
#include "fx/particle/cParticleGeneratorPoint.h"
#include "fx/particle/cParticleSpawnInfo.h"
#include "fx/support/GpuParticleDevice.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"
#include "render/support/HeadlessRender.h"

// A billboard whose births look every kind block field up for themselves,
// as a birth outside the emission step does.
class cBillboardLookUpBirths : public cParticleGeneratorBillboard {
    KX_DECLARE_CLASS(cBillboardLookUpBirths)

public:
    void prepareBirths() override { mBirthTableHeld = false; }
};
KX_DEFINE_CLASS(cBillboardLookUpBirths, cParticleGeneratorBillboard, 0);

namespace {

struct FamilyDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using FamilyOwned = std::unique_ptr<T, FamilyDeleter>;

struct FamilyBufferFree {
    void operator()(u8* p) const { ::operator delete(p, std::align_val_t(16)); }
};

constexpr u32 kFamilyPriority = 500;

class BillboardFamilyTest : public HeadlessRender {
protected:
    void SetUp() override {
        HeadlessRender::SetUp();
        render().applyDisplayChanges();
        render().beginFrame();
        mpPrim = mPrimitives.getContext(0);
        ASSERT_NE(mpPrim, nullptr);
        mPrimitives.beginFrame();
        ASSERT_EQ(mPrimitives.beginContexts(mDraw, nullptr, 0, 1), 0u);
        // Identity view and projection: a point's depth is its z.
        const f32 identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        mDraw.setCamera(identity, identity, cDraw::Rect{0, 0, 64, 64}, 1.0f);
    }
    void TearDown() override {
        mpGenerator.reset();
        if (mpList != nullptr) state().mpResource[rEffectList::SLOT_ANIMATION] = nullptr;
        mpEffect->setEffectList(nullptr);
        if (render().isFrameBegun()) render().endFrame();
        HeadlessRender::TearDown();
    }
    // A generator of class G bound to one entry of type `type` with the kind
    // block `kind` (fixed sort key 500), its buffer given and started.
    template <class G>
    G& bind(u8 type, nEffectFixture::Block kind, bool withAnim = true) {
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = type;
        entry.motion = 1;
        entry.common = nEffectFixture::commonBlock(8, 1);
        entry.typeBlock = kind.u32(4, 2u).u16(20, u16(kFamilyPriority));
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock();
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        mpList.reset(kxNew<rEffectList>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        state().mBindFlags &= ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
        if (withAnim) {
            mAnimBytes = nEffectFixture::gridAnim2x2();
            KxMemoryStream anim;
            anim.attach(mAnimBytes.data(), u32(mAnimBytes.size()), KxMemoryStream::READABLE);
            EXPECT_TRUE(mpAnim->load(anim));
            state().mpResource[rEffectList::SLOT_ANIMATION] = mpAnim.get();
        }
        G* g = kxNew<G>();
        mpGenerator.reset(g);
        mBound = g->bindListEntry(mpEffect.get(), 0, 0);
        EXPECT_TRUE(mBound || !mExpectBound);
        if (!mBound) return *g;
        mpBuffer.reset(static_cast<u8*>(::operator new(g->mBufferSize, std::align_val_t(16))));
        std::memset(mpBuffer.get(), 0, g->mBufferSize);
        g->setParticleBuffer(mpBuffer.get());
        g->start();
        g->mSubFrame = 0.5f;
        g->mSubFrame256 = 128;
        return *g;
    }
    // A live particle whose current slot is 1 and previous slot 0.
    template <class R>
    R& add(cParticleGenerator& g) {
        cParticleNodeBase* node = g.takeFreeNode();
        EXPECT_NE(node, nullptr);
        node->mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT;
        return *static_cast<R*>(node);
    }
    rEffectList::EntryState& state() { return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0)); }
    u32 tags() const { return mpPrim->currentCount(); }
    const nPrim::TagEntry& tag(u32 i) const { return *mpPrim->currentItems()[i].mpEntry; }
    template <class V>
    V vertex(u32 t, u32 i) const {
        V v;
        std::memcpy(&v, static_cast<const u8*>(tag(t).mpVertices) + 32 * i, 32);
        return v;
    }

    FamilyOwned<sEffect> mpSystem{kxNew<sEffect>()};
    FamilyOwned<uEffect> mpEffect{kxNew<uEffect>()};
    FamilyOwned<rEffectList> mpList;
    FamilyOwned<rEffectAnim> mpAnim{kxNew<rEffectAnim>()};
    FamilyOwned<cParticleGenerator> mpGenerator;
    std::unique_ptr<u8, FamilyBufferFree> mpBuffer;
    std::vector<uint8_t> mBytes, mAnimBytes;
    sPrimitive mPrimitives;
    cDraw mDraw;
    cPrim* mpPrim = nullptr;
    bool mBound = false;
    bool mExpectBound = true;
};

TEST_F(BillboardFamilyTest, ACurveOrSubBlockOutsideTheListIsRefused) {
    struct Case {
        const char* what;
        u8 type;
        nEffectFixture::Block kind;
        bool bound;
    };
    // Offsets are measured against the list's body, which the kind block
    // lies in: one past it names nothing the kind may read.
    nEffectFixture::Block farLight = nEffectFixture::billboardKindBlock({});
    farLight.u32(668, 0x7FFFFF00u);
    nEffectFixture::Block farCurve = nEffectFixture::billboardKindBlock({});
    farCurve.u32(664, 0x00FFFF00u);
    nEffectFixture::Block farFade = nEffectFixture::billboardKindBlock({});
    farFade.u16(62, 0xFFF0);
    nEffectFixture::Block farWidth = nEffectFixture::sizeBillboardKindBlock({});
    farWidth.u32(696, 0x00FFFF00u);
    nEffectFixture::Block farColorB = nEffectFixture::stripBillboardKindBlock({});
    farColorB.u32(676, 0x00FFFF00u);
    const Case cases[] = {
        {"whole", 0, nEffectFixture::billboardKindBlock({}), true},
        {"a light sub-block past the list", 0, farLight, false},
        {"a rotation curve past the list", 0, farCurve, false},
        {"a fade block past the list", 0, farFade, false},
        {"a whole size billboard", 20, nEffectFixture::sizeBillboardKindBlock({}), true},
        {"a width curve past the list", 20, farWidth, false},
        {"a whole strip", 19, nEffectFixture::stripBillboardKindBlock({}), true},
        {"a second colour curve past the list", 19, farColorB, false},
    };
    mExpectBound = false;
    for (const Case& c : cases) {
        if (c.type == 20) bind<cParticleGeneratorSizeBillboard>(c.type, c.kind, false);
        else if (c.type == 19) bind<cParticleGeneratorBillboardStrip>(c.type, c.kind, false);
        else bind<cParticleGeneratorBillboard>(c.type, c.kind, false);
        EXPECT_EQ(mBound, c.bound) << c.what;
    }
}

TEST_F(BillboardFamilyTest, StartPicksTheDrawTypeFromTheFadeSwitchAndTheGpuMode) {
    struct Case {
        u8 type;
        u32 flags, modeWord;
        u32 expected;
    };
    const Case billboards[] = {{0, 0, 0x10, 23}, {0, 1, 0x10, 47}, {0, 1, 0, 25}, {0, 0, 0, 0}};
    for (const Case& c : billboards) {
        nEffectFixture::BillboardKind kind;
        kind.flags = c.flags, kind.modeWord = c.modeWord;
        EXPECT_EQ(bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind)).mDrawType, c.expected)
            << c.flags << " " << c.modeWord;
    }
    for (const u32 fade : {0u, 1u}) {
        nEffectFixture::SizeBillboardKind size;
        size.common.flags = fade;
        EXPECT_EQ(bind<cParticleGeneratorSizeBillboard>(20, nEffectFixture::sizeBillboardKindBlock(size)).mDrawType,
                  fade != 0 ? 34u : 10u);
        nEffectFixture::BillboardKind lite;
        lite.flags = fade;
        EXPECT_EQ(bind<cParticleGeneratorLiteBillboard>(0, nEffectFixture::billboardKindBlock(lite)).mDrawType,
                  fade != 0 ? 34u : 10u);
        nEffectFixture::StripBillboardKind strip;
        strip.common.flags = fade;
        EXPECT_EQ(bind<cParticleGeneratorBillboardStrip>(19, nEffectFixture::stripBillboardKindBlock(strip)).mDrawType,
                  fade != 0 ? 33u : 9u);
    }
}

TEST_F(BillboardFamilyTest, ALightTypeWithoutALightBlockLeavesTheLightOff) {
    nEffectFixture::BillboardKind kind;
    kind.modeWord = 1u << 8;
    auto& unlit = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
    EXPECT_TRUE(unlit.setupKindData());
    EXPECT_EQ(unlit.getLight(), nullptr);
    EXPECT_EQ(unlit.mFrameFlags & 1u << 23, 0u);
    kind.light = nEffectFixture::billboardLightBlock({1.0f, 2.0f, 3.0f}, 0xFF8040C0u, 0.5f, 7);
    auto& lit = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
    EXPECT_TRUE(lit.setupKindData());
    ASSERT_NE(lit.getLight(), nullptr);
    EXPECT_NE(lit.mFrameFlags & 1u << 23, 0u);
    EXPECT_EQ(lit.getLight()->mOffset[2], 3.0f);
    EXPECT_EQ(lit.getLight()->mColor, 0xFF8040C0u);
    EXPECT_EQ(lit.getLight()->mValueA, 0.5f);
    EXPECT_EQ(lit.getLight()->mValueB, 7u);
}

// Pattern 2 of the grid is cell (32, 0, 32, 32); the particle blends half
// way from slot 0 to slot 1.
TEST_F(BillboardFamilyTest, ABillboardQuadHoldsTheBytesOfTheVertexTable) {
    nEffectFixture::BillboardKind kind;
    kind.kindValue = -5;
    auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
    auto& p = add<cBillboardRecord>(g);
    p.mFlags |= 7u << 16;  // pattern number 7
    billboardDrawFlags(p) = 1u << 5;
    billboardGeneratorFlags(p) = 0;
    p.mPattern.mPattern = 2;
    p.mPattern.mFrameCount = 1;
    p.mPos[0] = {0.0f, 0.0f, 0.2f, 0.0f};
    p.mPos[1] = {2.0f, 4.0f, 0.6f, 0.0f};
    p.mColor[0] = 0x80102030u;
    p.mColor[1] = 0xFF304050u;
    const f32 slot0[4] = {1.0f, 0.0f, 2.0f, 0.0f}, slot1[4] = {2.0f, 2.0f, 4.0f, 0.0f};
    std::memcpy(p.mShape[0], slot0, sizeof(slot0));
    std::memcpy(p.mShape[1], slot1, sizeof(slot1));
    p.mFactor88[0] = 256, p.mFactor88[1] = 512;
    g.drawQuads(mDraw, 256);
    ASSERT_EQ(tags(), 1u);
    const nPrim::TagEntry& t = tag(0);
    EXPECT_EQ(t.mStateWord & 0x1F, 4u);
    EXPECT_NE(t.mStateWord & 1ull << 54, 0u) << "bit 22 of the second word: the billboard layout";
    EXPECT_EQ(t.mStateWord >> 5 & 0xFF, 1u) << "the draw flag byte";
    EXPECT_EQ(t.mSortKey >> 12 & 0x7FFF, kFamilyPriority);
    EXPECT_EQ(t.mVertexCount, 4u);
    EXPECT_EQ(t.mIndexCount, 6u);
    // Colour bytes p + ((c - p) x 128) >> 8: 0x40, 0x30, 0x20, alpha 191.
    const u16 u[4] = {32, 64, 32, 64}, v[4] = {0, 0, 32, 32};
    const s8 x[4] = {-4, 4, -4, 4}, y[4] = {4, 4, -4, -4};
    for (u32 i = 0; i < 4; ++i) {
        cBillboardVertex expected{};
        expected.mPosition[0] = 1.0f, expected.mPosition[1] = 2.0f, expected.mPosition[2] = 0.2f + (0.6f - 0.2f) * 0.5f;
        expected.mColor = 0xBF203040u;
        expected.mU = u[i], expected.mV = v[i];
        expected.mKindValue = 32763;
        expected.mFactor = 384;
        expected.mSize = 384;      // 1.5 in 8.8
        expected.mRotation = 651;  // 1 radian
        expected.mCornerX = x[i], expected.mCornerY = y[i];
        expected.mVertexValue = 48;  // 3 in 4.4
        expected.mPattern = -121;
        const cBillboardVertex got = vertex<cBillboardVertex>(0, i);
        EXPECT_EQ(std::memcmp(&got, &expected, 32), 0) << "vertex " << i;
    }
}

// An owner that draws lit (the type block's light word set) gives the
// batch its light block as the tenth parameter before the quads: the
// generator position with w = 1, then the light word; its quads are of
// class 20 and carry the parameters. Unlit, the quads carry none.
TEST_F(BillboardFamilyTest, ALitOwnersLightIsTheTenthParameterOfItsQuads) {
    constexpr u32 kFamilyLightWord = 0x00C08040u;
    struct Case {
        u32 lightWord;
        u32 primitiveClass;
    };
    for (const Case& c : {Case{0, 4}, Case{kFamilyLightWord, 20}}) {
        auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock({}).u32(8, c.lightWord));
        ASSERT_EQ(g.mDrawType, BILLBOARD_DRAW_QUADS);
        g.mMatrix.m[3][0] = 1.0f, g.mMatrix.m[3][1] = 2.0f, g.mMatrix.m[3][2] = 3.0f;
        auto& p = add<cBillboardRecord>(g);
        billboardGeneratorFlags(p) = g.mFrameFlags;  // as a birth sets it
        p.mPos[0] = p.mPos[1] = {0.0f, 0.0f, 0.5f, 0.0f};
        p.mColor[0] = p.mColor[1] = 0xFFFFFFFFu;
        const u32 before = tags();
        // The draw's first step, then its quads at full strength (the owner
        // hands its draw alpha on only from its own draw).
        billboardAttachOwnerLight(g, mDraw);
        g.drawQuads(mDraw, 256);
        ASSERT_EQ(tags(), before + 1) << c.lightWord;
        const nPrim::TagEntry& t = tag(before);
        EXPECT_EQ(t.mStateWord & 0x1F, c.primitiveClass) << c.lightWord;
        if (c.lightWord == 0) {
            EXPECT_EQ(t.mpParams, nullptr);
            continue;
        }
        ASSERT_NE(t.mpParams, nullptr);
        ASSERT_NE(t.mpParams[9], nullptr);
        f32 block[12];
        std::memcpy(block, t.mpParams[9], sizeof(block));
        EXPECT_EQ(std::vector<f32>(block, block + 4), (std::vector<f32>{1.0f, 2.0f, 3.0f, 1.0f}));
        u32 word = 0;
        std::memcpy(&word, &block[4], 4);
        EXPECT_EQ(word, kFamilyLightWord);
    }
}

// At a whole frame (sub-frame 0) a quad shows the previous slot's colour,
// its alpha scaled by the view factor, however the current slot differs.
TEST_F(BillboardFamilyTest, AtAWholeFrameAQuadShowsThePreviousSlotsColour) {
    const struct {
        s32 viewFactor;
        u32 alpha;
    } cases[] = {{256, 0x80}, {128, 0x40}, {512, 0x00}};
    for (const auto& c : cases) {
        auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock({}));
        g.mSubFrame = 0.0f;
        g.mSubFrame256 = 0;
        auto& p = add<cBillboardRecord>(g);
        p.mPattern.mPattern = 1;
        p.mPos[0] = p.mPos[1] = {0.0f, 0.0f, 0.5f, 0.0f};
        const u32 previous = billboardPreviousSlot(p);
        p.mColor[previous] = 0x80102030u;
        p.mColor[previous ^ 1u] = 0xFF405060u;
        const u32 before = tags();
        g.drawQuads(mDraw, c.viewFactor);
        if (c.alpha == 0) {
            EXPECT_EQ(tags(), before) << "alpha 0x80 x 2 keeps its low 8 bits: 0";
            continue;
        }
        ASSERT_EQ(tags(), before + 1) << c.viewFactor;
        EXPECT_EQ(vertex<cBillboardVertex>(before, 0).mColor, c.alpha << 24 | 0x102030u) << c.viewFactor;
    }
}

TEST_F(BillboardFamilyTest, ParticlesThatWouldNotShowMakeNoEntry) {
    struct Case {
        const char* what;
        u32 alpha;       // of both colour slots
        u32 viewFactor;  // the owner's strength
        f32 z;
        u16 pattern;  // pattern table index
        u32 expected;
    };
    const Case cases[] = {
        {"visible", 255, 256, 0.5f, 1, 1},
        {"alpha 1 at half strength", 1, 128, 0.5f, 1, 0},
        {"alpha 255 at half strength", 255, 128, 0.5f, 1, 1},
        {"on the near plane", 255, 256, 0.0f, 1, 1},
        {"on the far plane", 255, 256, 1.0f, 1, 1},
        {"behind the camera", 255, 256, -0.01f, 1, 0},
        {"past the far plane", 255, 256, 1.01f, 1, 0},
        {"a pattern outside the image", 255, 256, 0.5f, 9, 0},
    };
    for (const Case& c : cases) {
        auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock({}));
        auto& p = add<cBillboardRecord>(g);
        p.mPattern.mPattern = c.pattern;
        p.mPos[0] = p.mPos[1] = {0.0f, 0.0f, c.z, 0.0f};
        p.mColor[0] = p.mColor[1] = c.alpha << 24 | 0xFFFFFFu;
        const u32 before = tags();
        g.drawQuads(mDraw, s32(c.viewFactor));
        EXPECT_EQ(tags() - before, c.expected) << c.what;
    }
}

TEST_F(BillboardFamilyTest, AGeneratorPastItsFarEndDistanceDrawsNothing) {
    nEffectFixture::BillboardKind kind;
    kind.flags = 1;
    // The distance window: full from 1 to 5, gone at 10 and beyond.
    kind.fade = nEffectFixture::billboardFadeBlock(1u << 29 | 1u << 31 | 1u << 30, {0.0f, 1.0f, 5.0f, 10.0f},
                                                    {0.0f, 0.0f}, 0.0f);
    for (const f32 eye : {3.0f, 50.0f}) {
        auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
        ASSERT_EQ(g.mDrawType, 25u);
        mDraw.setCameraPosition({0.0f, 0.0f, eye, 0.0f});
        auto& p = add<cBillboardRecord>(g);
        p.mPattern.mPattern = 1;
        p.mPos[0] = p.mPos[1] = {0.0f, 0.0f, 0.5f, 0.0f};
        p.mColor[0] = p.mColor[1] = 0xFFFFFFFFu;
        const u32 before = tags();
        g.drawQuadsFaded(mDraw, 256);
        EXPECT_EQ(tags() - before, eye < 10.0f ? 1u : 0u) << eye;
    }
}

TEST_F(BillboardFamilyTest, SizeBillboardCornersComeFromTheBlendedSize) {
    struct Case {
        bool pivot;
        f32 scaled[2], raw[2];
        s16 left, right, top, bottom;
    };
    const Case cases[] = {
        {false, {31.0f, 9.0f}, {31.0f, 9.0f}, -15, 15, 4, -4},
        {true, {10.0f, 3.0f}, {31.0f, 9.0f}, -10, 21, 3, -6},
    };
    for (const Case& c : cases) {
        auto& g = bind<cParticleGeneratorSizeBillboard>(20, nEffectFixture::sizeBillboardKindBlock({}));
        if (c.pivot) g.mDrawFlags |= 1u << 16;
        auto& p = add<cSizeBillboardRecord>(g);
        p.mPattern.mPattern = 1;
        p.mGrowth[0] = p.mGrowth[1] = 1.0f;
        for (u32 s = 0; s < 2; ++s) {
            const f32 size[4] = {c.scaled[0], c.scaled[1], c.raw[0], c.raw[1]};
            std::memcpy(p.mSize[s], size, sizeof(size));
        }
        p.mRotation[0] = 0.0f, p.mRotation[1] = -3.14159265f;
        p.mPos[0] = p.mPos[1] = {0.0f, 0.0f, 0.5f, 0.0f};
        p.mColor[0] = p.mColor[1] = 0xFFFFFFFFu;
        const u32 before = tags();
        g.drawQuads(mDraw, 256);
        ASSERT_EQ(tags() - before, 1u);
        EXPECT_EQ(tag(before).mStateWord & 1ull << 54, 0u) << "bit 22 clear: the size billboard layout";
        const s16 x[4] = {c.left, c.right, c.left, c.right}, y[4] = {c.top, c.top, c.bottom, c.bottom};
        for (u32 i = 0; i < 4; ++i) {
            const cSizeBillboardVertex v = vertex<cSizeBillboardVertex>(before, i);
            EXPECT_EQ(v.mCornerX, x[i]) << c.pivot << " vertex " << i;
            EXPECT_EQ(v.mCornerY, y[i]) << c.pivot << " vertex " << i;
            EXPECT_EQ(v.mRotation, -1024) << "a rotation of -pi/2 in 16 bits";
        }
    }
}

TEST_F(BillboardFamilyTest, AMirroredOwnerNegatesTheRotationAndItsSpeed) {
    nEffectFixture::BillboardKind kind;
    kind.rotation = {0.5f, 0.0f, 0.1f, 0.0f};
    auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
    for (const bool mirrored : {false, true}) {
        cBillboardRecord p{};
        p.mMode = mirrored ? cParticleGenerator::NODE_MIRRORED : 0;
        f32 rotation = 0.0f, speed = 0.0f;
        billboardInitRotation(g, &p, 624, 664, false, rotation, speed);
        EXPECT_FLOAT_EQ(rotation, mirrored ? -0.5f : 0.5f);
        EXPECT_FLOAT_EQ(speed, mirrored ? -0.1f : 0.1f);
        EXPECT_NE(p.mMode & BILLBOARD_MODE_SPIN, 0u) << "a speed other than 0 spins";
    }
}

// A birth's draws come from the particle counter in a fixed order: the
// base's and the pattern's (with a pattern image bound, one more for the
// start frame), then the class steps' rotation, speed, speed sign, vertex
// value and rate, the last draws of the birth. So a list played with its
// pattern image bound and one played without draw apart from the first
// particle on.
TEST_F(BillboardFamilyTest, ABirthTakesItsDrawsFromTheParticleCounterInOrder) {
    nEffectFixture::BillboardKind kind;
    kind.rotation = {0.5f, 2.0f, 0.1f, 0.3f};
    kind.value = {1.0f, 4.0f, 0.1f, 0.5f};
    const auto real = [](u32 k) { return effectRandomTables.mFloat[k & cEffectRandomTables::MASK]; };
    const auto integer = [](u32 k) { return effectRandomTables.mInteger[k & cEffectRandomTables::MASK]; };
    constexpr u32 kStart = 1000;
    u32 rotationDraw[2] = {};
    for (const bool withAnim : {false, true}) {
        auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind).u8(660, 1), withAnim);
        ASSERT_TRUE(mBound);
        g.mRandomCounter2 = kStart;
        cParticleNodeBase* node = g.takeFreeNode();
        ASSERT_NE(node, nullptr);
        cParticleSpawnInfo spawn;
        ASSERT_TRUE(g.initParticle(node, &spawn)) << withAnim;
        const auto& p = *static_cast<const cBillboardRecord*>(node);
        // The rotation's draw: the fifth from the birth's end.
        const u32 k = g.mRandomCounter2 - 4;
        rotationDraw[withAnim] = k;
        EXPECT_FLOAT_EQ(p.mShape[0][cBillboardRecord::SHAPE_ROTATION], 0.5f + 2.0f * real(k)) << withAnim;
        const f32 speed = 0.1f + 0.3f * real(k + 1);
        EXPECT_FLOAT_EQ(p.mRotationSpeed, (integer(k + 2) & 1u) != 0 ? -speed : speed) << withAnim;
        EXPECT_FLOAT_EQ(p.mShape[0][cBillboardRecord::SHAPE_VALUE], 1.0f + 4.0f * real(k + 3)) << withAnim;
        EXPECT_FLOAT_EQ(p.mValueRate, 0.1f + 0.5f * real(k + 4)) << withAnim;
        mpGenerator.reset();
        state().mpResource[rEffectList::SLOT_ANIMATION] = nullptr;
    }
    EXPECT_EQ(rotationDraw[1], rotationDraw[0] + 1) << "the start frame's draw";
    EXPECT_GT(rotationDraw[0], kStart) << "the base's growth and factor draw first";
}

// The births of the emission step read the fields it looked up once; a
// birth that looks them up itself makes the same particle, every byte of
// node, motion record and fade item, from the same draws.
TEST_F(BillboardFamilyTest, EmissionBirthsEqualBirthsThatLookTheirFieldsUp) {
    nEffectFixture::BillboardKind kind;
    kind.colorA = 0xFF0000FFu, kind.colorB = 0xFFFF0000u, kind.colorMode = 1;
    kind.rotation = {0.5f, 2.0f, 0.1f, 0.3f};
    kind.value = {1.0f, 4.0f, 0.1f, 0.5f};
    for (const bool withAnim : {false, true}) {
        std::vector<u8> bytes[2];
        u32 counters[2][2] = {};
        for (u32 i = 0; i < 2; ++i) {
            const nEffectFixture::Block block = nEffectFixture::billboardKindBlock(kind).u8(660, 1);
            cParticleGenerator& g = i == 0 ? static_cast<cParticleGenerator&>(bind<cParticleGeneratorBillboard>(0, block, withAnim))
                                           : bind<cBillboardLookUpBirths>(0, block, withAnim);
            ASSERT_TRUE(mBound);
            g.resetRandom();
            for (u32 frame = 0; frame < 5; ++frame) g.emitStep();
            ASSERT_GT(g.getLiveCount(), 1u) << withAnim;
            bytes[i].assign(mpBuffer.get(), mpBuffer.get() + g.mBufferSize);
            // The list links are addresses in each buffer: compared as indices below.
            for (u32 n = 0; n < g.getCapacity(); ++n) std::memset(&bytes[i][n * g.mNodeStride], 0, 16);
            for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
                bytes[i].push_back(u8(n->mIndex));
            }
            counters[i][0] = g.mRandomCounter, counters[i][1] = g.mRandomCounter2;
        }
        EXPECT_EQ(bytes[0], bytes[1]) << withAnim;
        EXPECT_EQ(counters[0][0], counters[1][0]) << withAnim;
        EXPECT_EQ(counters[0][1], counters[1][1]) << withAnim;
    }
}

TEST_F(BillboardFamilyTest, InterpolateSizeBlendsGrowthTimesSize) {
    cSizeBillboardRecord p{};
    p.mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT;
    p.mGrowth[0] = 1.0f, p.mGrowth[1] = 3.0f;
    const f32 s0[4] = {2.0f, 4.0f, 6.0f, 8.0f}, s1[4] = {2.0f, 2.0f, 2.0f, 2.0f};
    std::memcpy(p.mSize[0], s0, sizeof(s0));
    std::memcpy(p.mSize[1], s1, sizeof(s1));
    const KxVector4 v = cParticleGeneratorSizeBillboard::interpolateSize(p, 0.25f);
    EXPECT_FLOAT_EQ(v.x, 2.0f + 0.25f * (6.0f - 2.0f));
    EXPECT_FLOAT_EQ(v.y, 4.0f + 0.25f * (6.0f - 4.0f));
    EXPECT_FLOAT_EQ(v.z, 6.0f);
    EXPECT_FLOAT_EQ(v.w, 8.0f + 0.25f * (6.0f - 8.0f));
}

TEST_F(BillboardFamilyTest, StripSpritesAreOneEntryEachWithTheGradientsAlphas) {
    auto& g = bind<cParticleGeneratorBillboardStrip>(19, nEffectFixture::stripBillboardKindBlock({}));
    (void)g;
    mPrimitives.beginPrimitive(mDraw, 17, nullptr);
    cBillboardStripRecord p{};
    p.mStripInfo = 1u << 24;  // gradient mode 1
    const KxVector4 points[5] = {{0, 0, 0.5f, 0}, {1, 0, 0.5f, 0}, {2, 0, 0.5f, 0}, {3, 0, 0.5f, 0}, {4, 0, 0.5f, 0}};
    cStripSpriteParams params{};
    params.mColorA = 0x00FFFFFFu;
    params.mColorB = 0xFFFFFFFFu;
    params.mPriority = 300;
    u64 rect = 0;
    const u16 r[4] = {0, 0, 32, 32};
    std::memcpy(&rect, r, sizeof(rect));
    particleBuildStripSprites(p, *mpPrim, points, 5, rect, params);
    ASSERT_EQ(tags(), 4u) << "the first sprite has alpha 0";
    const u32 alphas[4] = {63, 127, 191, 255};
    for (u32 i = 0; i < 4; ++i) {
        const cBillboardVertex v = vertex<cBillboardVertex>(i, 0);
        EXPECT_EQ(v.mColor >> 24, alphas[i]) << i;
        EXPECT_EQ(v.mPosition[0], f32(i + 1)) << i;
        EXPECT_EQ(tag(i).mSortKey >> 12 & 0x7FFF, 300u);
    }
    // Three sub-sprites in the one gap of two points, at 1/4, 1/2 and 3/4.
    p.mStripInfo = 0;
    p.mStripSubSprites = 3;
    params.mColorA = 0xFFFFFFFFu;
    particleBuildStripSprites(p, *mpPrim, points, 2, rect, params);
    ASSERT_EQ(tags(), 9u);
    const f32 xs[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (u32 i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(vertex<cBillboardVertex>(4 + i, 0).mPosition[0], xs[i]) << i;
}

TEST_F(BillboardFamilyTest, TheGpuListTakesEachVisibleParticleOnceADraw) {
    FamilyOwned<sGpuParticle> gpu{GpuParticleDevice::make(GpuParticleDevice::kVertexBudget, GpuParticleDevice::kIndexBudget)};
    gpu->beginFrame();
    nEffectFixture::BillboardKind kind;
    kind.modeWord = 0x10;
    auto& g = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
    ASSERT_TRUE(g.setupKindData());
    ASSERT_NE(g.mpGpuContext, nullptr);
    const sGpuParticle::cThreadSlot& slot = g.mpGpuContext->getSlot(mDraw.mThreadIndex);
    g.drawGpu(mDraw, 256);
    EXPECT_EQ(slot.mState, 0u) << "no visible particle: nothing begun or drawn";
    EXPECT_EQ(slot.mpStagingVertices, nullptr);
    for (u32 i = 0; i < 2; ++i) {
        auto& p = add<cBillboardRecord>(g);
        p.mPos[0] = p.mPos[1] = {f32(i), 0.0f, 0.5f, 0.0f};
        p.mColor[0] = p.mColor[1] = i == 0 ? 0xFF00FF00u : 0x00FFFFFFu;
        const f32 shape[4] = {1.5f, 0.0f, 1.0f, 0.0f};
        std::memcpy(p.mShape[0], shape, sizeof(shape));
        std::memcpy(p.mShape[1], shape, sizeof(shape));
    }
    g.drawGpu(mDraw, 256);
    ASSERT_EQ(slot.mDrawn, 1u) << "the particle of alpha 0 is left out";
    cGpuBillboardRecord record;
    std::memcpy(&record, slot.mpStagingVertices, sizeof(record));
    EXPECT_EQ(record.mColor, 0xFF00FF00u);
    EXPECT_EQ(record.mSize, 384u);
    EXPECT_EQ(record.mMarker, cGpuBillboardRecord::MARKER);
    EXPECT_EQ(slot.mState, 0u);
    g.drawGpu(mDraw, 256);
    EXPECT_EQ(slot.mDrawn, 2u) << "a second view of the same frame draws again";
    EXPECT_EQ(tags(), 0u) << "no quads on the processor";
}

TEST_F(BillboardFamilyTest, TranslateMovesTheGeneratorAndBothPositionKeysOfEveryKind) {
    nEffectFixture::BillboardKind kind;
    const KxVector3 offset{1.0f, 2.0f, 3.0f, 0.0f};
    const auto check = [&](cParticleGenerator& g, cParticleNodeBase& p, const char* what) {
        p.mPos[0] = {1.0f, 0.0f, 0.0f, 0.0f};
        p.mPos[1] = {0.0f, 1.0f, 0.0f, 0.0f};
        const f32 x = g.mMatrix.m[3][0];
        g.translate(offset);
        EXPECT_EQ(g.mMatrix.m[3][0], x + 1.0f) << what;
        EXPECT_EQ(p.mPos[0].z, 3.0f) << what;
        EXPECT_EQ(p.mPos[0].x, 2.0f) << what;
        EXPECT_EQ(p.mPos[1].y, 3.0f) << what;
    };
    auto& billboard = bind<cParticleGeneratorBillboard>(0, nEffectFixture::billboardKindBlock(kind));
    check(billboard, add<cBillboardRecord>(billboard), "billboard");
    auto& point = bind<cParticleGeneratorPoint>(22, nEffectFixture::billboardKindBlock(kind));
    check(point, add<cPointRecord>(point), "point");
    auto& mass = bind<cParticleGeneratorMassBillboard>(8, nEffectFixture::billboardKindBlock(kind));
    check(mass, add<cMassBillboardRecord>(mass), "mass billboard");
}

// The point generator shares the billboard kind block's fade, colour and
// draw fields.
TEST_F(BillboardFamilyTest, PointsPushTheParticlesOfTheDetailLevelThatAreNotTransparent) {
    FamilyOwned<sGpuParticle> gpu{GpuParticleDevice::make(GpuParticleDevice::kVertexBudget, GpuParticleDevice::kIndexBudget)};
    gpu->beginFrame();
    nEffectFixture::BillboardKind kind;
    kind.drawByte = 0x21;
    auto& g = bind<cParticleGeneratorPoint>(22, nEffectFixture::billboardKindBlock(kind));
    EXPECT_EQ(g.mDrawType, cParticleGeneratorPoint::DRAW_PLAIN);
    ASSERT_TRUE(g.setupKindData());
    ASSERT_NE(g.mpGpuContext, nullptr);
    EXPECT_EQ(g.mpGpuContext->getCapacity(), g.getCapacity());
    // Detail type 3 next to the camera: level 3, every fourth particle.
    g.mFlags2 = (g.mFlags2 & ~0xF00u) | 3u << 8;
    for (u32 i = 0; i < 8; ++i) {
        auto& p = add<cPointRecord>(g);
        p.mPos[0] = {f32(i), 0.0f, -1.0f, 0.0f};
        p.mPos[1] = {f32(i) + 2.0f, 0.0f, -1.0f, 0.0f};
        p.mColor[0] = 0xFF000000u;
        p.mColor[1] = i == 4 ? 0x00FFFFFFu : 0xFF0000FFu;
        p.mFactor88[0] = 0, p.mFactor88[1] = 100;
    }
    g.drawPlain(mDraw, 256);
    const sGpuParticle::cThreadSlot& slot = g.mpGpuContext->getSlot(mDraw.mThreadIndex);
    std::vector<u32> indexes;
    for (const cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        if ((n->mIndex & 3u) == 0) indexes.push_back(n->mIndex);
    }
    ASSERT_EQ(indexes.size(), 2u);
    EXPECT_EQ(slot.mDrawn, 2u) << "indexes 0 and 4, both half opaque at the sub-frame";
    cGpuPointRecord record;
    std::memcpy(&record, slot.mpStagingVertices, sizeof(record));
    EXPECT_EQ(record.mColor & 0xFFu, 0x7Fu) << "red half-way at colour weight 128";
    EXPECT_EQ(record.mColor >> 24, 0xFFu);
    EXPECT_EQ(record.mZero, 0u);
    EXPECT_EQ(record.mFactor, 50u);
    EXPECT_EQ(record.mPosition[2], -1.0f);
    EXPECT_EQ(record.mPosition[0] - std::trunc(record.mPosition[0]), 0.0f) << "at the sub-frame 0.5: i + 1";
    // Fully transparent particles make no record and begin nothing.
    gpu->endFrame();
    gpu->beginFrame();
    for (cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) {
        auto* p = static_cast<cPointRecord*>(n);
        p->mColor[0] = p->mColor[1] = 0x00FFFFFFu;
    }
    g.drawPlain(mDraw, 256);
    EXPECT_EQ(slot.mpStagingVertices, nullptr);
    EXPECT_EQ(slot.mDrawn, 0u);
}

// The mass billboard has the billboard kinds' kind block too.
TEST_F(BillboardFamilyTest, MassBillboardRecordsCarryTheBlendedColourSizeAndTheContextsWord) {
    FamilyOwned<sGpuParticle> gpu{GpuParticleDevice::make(GpuParticleDevice::kVertexBudget, GpuParticleDevice::kIndexBudget)};
    gpu->beginFrame();
    nEffectFixture::BillboardKind kind;
    auto& g = bind<cParticleGeneratorMassBillboard>(8, nEffectFixture::billboardKindBlock(kind));
    EXPECT_EQ(g.mDrawType, cParticleGeneratorMassBillboard::DRAW_PLAIN);
    ASSERT_TRUE(g.setupKindData());
    ASSERT_NE(g.mpGpuContext, nullptr);
    auto& p = add<cMassBillboardRecord>(g);
    p.mPos[0] = p.mPos[1] = {1.0f, 2.0f, -3.0f, 0.0f};
    p.mColor[0] = p.mColor[1] = 0xFF204080u;
    p.mSize[0] = p.mSize[1] = 1.5f;
    p.mFactor88[0] = p.mFactor88[1] = 0x80;
    auto& clear = add<cMassBillboardRecord>(g);
    clear.mColor[0] = clear.mColor[1] = 0x00FFFFFFu;
    g.drawPlain(mDraw, 128);
    const sGpuParticle::cThreadSlot& slot = g.mpGpuContext->getSlot(mDraw.mThreadIndex);
    ASSERT_EQ(slot.mDrawn, 1u) << "the transparent particle is left out";
    u8 bytes[32];
    std::memcpy(bytes, slot.mpStagingVertices, 32);
    f32 xyz[3];
    u32 colour, stamp;
    u16 words[4];
    std::memcpy(xyz, bytes, 12);
    std::memcpy(&colour, bytes + 12, 4);
    std::memcpy(words, bytes + 16, 8);
    std::memcpy(&stamp, bytes + 24, 4);
    EXPECT_EQ(xyz[2], -3.0f);
    EXPECT_EQ(colour, 0x7F204080u) << "alpha 255 at draw alpha 128";
    EXPECT_EQ(words[0], 384u) << "size 1.5";
    EXPECT_EQ(words[2], 0x80u);
    EXPECT_EQ(words[3], 0u);
    EXPECT_EQ(stamp, 0x80018001u);
    // Every particle transparent: nothing is begun, and the draw finds nothing.
    gpu->endFrame();
    gpu->beginFrame();
    p.mColor[0] = p.mColor[1] = 0x00FFFFFFu;
    g.drawPlain(mDraw, 256);
    EXPECT_EQ(slot.mpStagingVertices, nullptr);
    // The colour modes scale an emission's colour by its intensity.
    g.mKindFlags = (g.mKindFlags & ~0xF000u) | 2u << 12;
    EXPECT_EQ(billboardEmitFade(g, 0xFFFFFFFFu, 0.5f), 0xFF7F7F7Fu) << "mode 2: red, green and blue";
    g.mKindFlags = (g.mKindFlags & ~0xF000u) | 1u << 12;
    EXPECT_EQ(billboardEmitFade(g, 0xFFFFFFFFu, 0.5f), 0x7FFFFFFFu) << "mode 1: alpha";
}

TEST_F(BillboardFamilyTest, AMassBillboardWithoutAGpuSystemFailsItsOwner) {
    nEffectFixture::BillboardKind kind;
    kind.flags = 1;
    kind.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
    auto& g = bind<cParticleGeneratorMassBillboard>(8, nEffectFixture::billboardKindBlock(kind));
    EXPECT_EQ(g.mDrawType, cParticleGeneratorMassBillboard::DRAW_FADED);
    EXPECT_FALSE(g.setupKindData());
    EXPECT_NE(mpEffect->mMode & 1u << 27, 0u);
    g.draw(mDraw);
}

TEST_F(BillboardFamilyTest, PointsFadeWithTheKindBlockAndFailTheirOwnerWithoutAGpuSystem) {
    nEffectFixture::BillboardKind kind;
    kind.flags = 1;
    kind.fade = nEffectFixture::billboardFadeBlock(0, {0, 0, 1000, 1000}, {0, 0}, 0);
    auto& g = bind<cParticleGeneratorPoint>(22, nEffectFixture::billboardKindBlock(kind));
    EXPECT_EQ(g.mDrawType, cParticleGeneratorPoint::DRAW_FADE);
    ASSERT_EQ(sGpuParticle::getInstance(), nullptr);
    EXPECT_FALSE(g.setupKindData());
    EXPECT_NE(mpEffect->mMode & 1u << 27, 0u);
    g.draw(mDraw);  // no context: nothing
}

}  // namespace

namespace {

// A loaded list of one billboard entry of `kind` emitting `perFrame`
// particles a frame (every group and material, fade mode 1 over 40 frames),
// its entry counted as bound.
struct FamilyPlayedList {
    std::vector<uint8_t> mBytes;
    FamilyOwned<rEffectList> mpList{kxNew<rEffectList>()};
};
std::unique_ptr<FamilyPlayedList> familyPlayedList(u8 type, const nEffectFixture::Block& kindBlock, u16 capacity,
                                                   u16 perFrame, f32 speed) {
    nEffectFixture::List fixture;
    fixture.baseFps = 60.0f;
    nEffectFixture::Entry entry;
    entry.type = type;
    entry.aux = 0x10;
    entry.motion = 1;
    nEffectFixture::Block common = nEffectFixture::commonBlock(capacity, perFrame);
    entry.common = common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(80, 600).f32(136, 1.0f).f32(144, 1.0f);
    entry.typeBlock = kindBlock;
    entry.auxBlock = nEffectFixture::Block(48).u16(8, 40);
    entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24).f32(40, speed);
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    auto played = std::make_unique<FamilyPlayedList>();
    played->mBytes = nEffectFixture::writeList(fixture);
    KxMemoryStream stream;
    stream.attach(played->mBytes.data(), u32(played->mBytes.size()), KxMemoryStream::READABLE);
    EXPECT_TRUE(played->mpList->load(stream));
    const_cast<rEffectList::EntryState*>(played->mpList->getEntryState(0))->mBindFlags = 0;
    return played;
}
std::unique_ptr<FamilyPlayedList> familyPlayedList(const nEffectFixture::BillboardKind& kind, u16 capacity,
                                                   u16 perFrame, f32 speed) {
    return familyPlayedList(0, nEffectFixture::billboardKindBlock(kind), capacity, perFrame, speed);
}

// Two effects playing one billboard entry with random rotations, vertex
// values and colour blends write the same quads, update after update.
TEST(BillboardFamilyDeterminismTest, EqualEntriesAndSeedsGiveIdenticalVertices) {
    FamilyOwned<sEffect> system{kxNew<sEffect>()};
    nEffectFixture::BillboardKind kind;
    kind.colorA = 0xFF0000FFu, kind.colorB = 0xFFFF0000u, kind.colorMode = 1;
    kind.rotation = {0.0f, 3.0f, 0.01f, 0.2f};
    kind.value = {1.0f, 4.0f, 0.1f, 0.5f};
    const auto played = familyPlayedList(kind, 32, 4, 0.05f);
    rEffectList* list = played->mpList.get();
    FamilyOwned<uEffect> effects[2] = {FamilyOwned<uEffect>{kxNew<uEffect>()}, FamilyOwned<uEffect>{kxNew<uEffect>()}};
    for (auto& e : effects) {
        e->setBeFlag(cUnit::BE_ALIVE);
        e->startWithList(list, -1, -1);
        ASSERT_NE(e->getGeneratorList(), nullptr);
    }
    const auto quadsOf = [](uEffect& e) {
        auto* g = static_cast<cParticleGeneratorBillboard*>(e.getGeneratorList());
        std::vector<u8> out;
        for (const cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext) {
            u8 quad[128];
            if (g->writeParticleQuad(quad, *n, 256)) out.insert(out.end(), quad, quad + sizeof(quad));
        }
        return out;
    };
    // The walk over every live particle, which keeps the frame's words
    // from one particle to the next.
    const auto walkOf = [](uEffect& e) {
        auto* g = static_cast<cParticleGeneratorBillboard*>(e.getGeneratorList());
        std::vector<u8> out(size_t(g->getLiveCount()) * 128u);
        out.resize(size_t(g->writeParticleQuads(out.data(), 256)) * 128u);
        return out;
    };
    for (u32 update = 0; update < 5; ++update) {
        effects[0]->update();
        effects[1]->update();
        const std::vector<u8> first = quadsOf(*effects[0]);
        EXPECT_GE(first.size(), 4u * 128u) << update;
        EXPECT_EQ(first, quadsOf(*effects[1])) << update;
        EXPECT_EQ(first, walkOf(*effects[0])) << update;
    }
    // The draws vary from particle to particle.
    const std::vector<u8> last = quadsOf(*effects[0]);
    ASSERT_GE(last.size(), 2u * 128u);
    EXPECT_TRUE(std::memcmp(last.data() + 12, last.data() + 128 + 12, 4) != 0 ||
                std::memcmp(last.data() + 24, last.data() + 128 + 24, 4) != 0)
        << "colour or size and angle differ";
    for (auto& e : effects) e->setEffectList(nullptr);
}

// A particle's state as the current slots hold it: position, colour, age,
// frame flags, fade value and its kind's current size, rotation and frame
// (`sized`: a size billboard's record).
std::vector<u32> familyCurrentState(const cParticleGenerator& g, const cParticleNodeBase& n, bool sized) {
    const u32 c = billboardCurrentSlot(n);
    std::vector<f32> floats = {n.mPos[c].x, n.mPos[c].y, n.mPos[c].z, g.getFadeValue(&n)};
    u32 colour;
    if (sized) {
        const auto& p = static_cast<const cSizeBillboardRecord&>(n);
        floats.insert(floats.end(), {p.mSize[c][0], p.mSize[c][1], p.mSize[c][2], p.mSize[c][3], p.mRotation[c], p.mFrame[c]});
        colour = p.mColor[c];
    } else {
        const auto& p = static_cast<const cBillboardRecord&>(n);
        floats.insert(floats.end(), {p.mShape[c][0], p.mShape[c][1], p.mShape[c][2], p.mShape[c][3]});
        colour = p.mColor[c];
    }
    std::vector<u32> out = {u32(n.mIndex), colour, u32(n.mAge), n.mFlags & 0xFFFFu, n.mFactor88[c]};
    for (const f32 f : floats) out.push_back(std::bit_cast<u32>(f));
    return out;
}

// The kind step taken inside the move loop and in a pass of its own after
// the fade (as when the owner's colour hook asks for the particles; the
// plain effect's hook changes nothing, but copies the current slots into
// the previous ones) leave the same particles: the same live count and
// current slots, through births, fades that end and steps that end.
TEST(BillboardFamilyDeterminismTest, TheStepInTheMoveLoopEqualsItsOwnPass) {
    FamilyOwned<sEffect> system{kxNew<sEffect>()};
    nEffectFixture::BillboardKind kind;
    kind.colorA = 0xFF0000FFu, kind.colorB = 0xFFFF0000u, kind.colorMode = 1;
    kind.rotation = {0.0f, 3.0f, 0.01f, 0.2f};
    kind.value = {1.0f, 4.0f, -0.3f, 0.5f};
    nEffectFixture::SizeBillboardKind size;
    size.common = kind;
    size.width = {2.0f, 1.0f, -0.1f, 0.08f};
    struct Case {
        const char* name;
        u8 type;
        nEffectFixture::Block kindBlock;
    };
    const Case cases[] = {
        {"billboard", 0, nEffectFixture::billboardKindBlock(kind)},
        {"size billboard", 20, nEffectFixture::sizeBillboardKindBlock(size)},
    };
    for (const Case& c : cases) {
        const auto played = familyPlayedList(c.type, c.kindBlock, 48, 3, 0.05f);
        FamilyOwned<uEffect> effects[2] = {FamilyOwned<uEffect>{kxNew<uEffect>()},
                                           FamilyOwned<uEffect>{kxNew<uEffect>()}};
        cParticleGenerator* g[2] = {};
        for (u32 i = 0; i < 2; ++i) {
            effects[i]->setBeFlag(cUnit::BE_ALIVE);
            effects[i]->startWithList(played->mpList.get(), -1, -1);
            g[i] = static_cast<cParticleGenerator*>(effects[i]->getGeneratorList());
            ASSERT_NE(g[i], nullptr) << c.name;
        }
        ASSERT_EQ(g[0]->getMotionKind(), 9u) << c.name;
        g[1]->mKindFlags |= 1u << 24;
        const auto stateOf = [&c](const cParticleGenerator& gen) {
            std::vector<u32> out;
            for (const cParticleNodeBase* n = gen.getLiveHead(); n != nullptr; n = n->mpNext) {
                const std::vector<u32> one = familyCurrentState(gen, *n, c.type == 20);
                out.insert(out.end(), one.begin(), one.end());
            }
            return out;
        };
        bool ended = false;
        for (u32 update = 0; update < 50; ++update) {
            const u32 before = g[0]->getLiveCount();
            effects[0]->update();
            effects[1]->update();
            ASSERT_EQ(g[0]->getLiveCount(), g[1]->getLiveCount()) << c.name << " update " << update;
            ASSERT_EQ(stateOf(*g[0]), stateOf(*g[1])) << c.name << " update " << update;
            ended = ended || g[0]->getLiveCount() < before + 3;
        }
        EXPECT_TRUE(ended) << c.name << ": particles ended on the way";
        EXPECT_GT(g[0]->getLiveCount(), 0u) << c.name;
        for (auto& e : effects) e->setEffectList(nullptr);
    }
}

}  // namespace

namespace {

// The sample data's list of the kinds (written by kx_data into the data
// folder the tests run in) plays 30 fixed steps: one generator of each
// class, each with particles alive.
TEST(BillboardSampleListTest, TheSampleListPlaysOneGeneratorOfEachKind) {
    const char* path = "nativeDX11x64/effect/sample/particle_kinds.efl";
    std::FILE* file = std::fopen(path, "rb");
    ASSERT_NE(file, nullptr) << "no sample data: build kx_data";
    std::vector<uint8_t> bytes(1u << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    ASSERT_LT(bytes.size(), size_t(1u << 16)) << "the whole list read";
    std::fclose(file);
    FamilyOwned<sEffect> system{kxNew<sEffect>()};
    FamilyOwned<rEffectList> list{kxNew<rEffectList>()};
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(list->load(stream));
    const KxDTI* classes[] = {&cParticleGeneratorBillboard::DTI, &cParticleGeneratorLiteBillboard::DTI,
                              &cParticleGeneratorBillboardStrip::DTI, &cParticleGeneratorSizeBillboard::DTI,
                              &cParticleGeneratorPolygon::DTI};
    constexpr u32 kKinds = u32(std::size(classes));
    ASSERT_EQ(list->getListNum(), kKinds);
    // The entries name their texture and pattern image, which no resource
    // manager loads here: they count as bound.
    for (u32 i = 0; i < kKinds; ++i) const_cast<rEffectList::EntryState*>(list->getEntryState(i))->mBindFlags = 0;
    FamilyOwned<uEffect> effect{kxNew<uEffect>()};
    effect->setBeFlag(cUnit::BE_ALIVE);
    effect->startWithList(list.get(), -1, -1);
    ASSERT_NE(effect->getGeneratorList(), nullptr) << std::hex << effect->mMode;
    for (u32 step = 0; step < 30; ++step) effect->update();
    u32 n = 0;
    for (cParticleManager* g = effect->getGeneratorList(); g != nullptr; g = g->mpNext, ++n) {
        ASSERT_LT(n, kKinds);
        EXPECT_STREQ(g->getDTI()->getName(), classes[n]->getName()) << n;
        EXPECT_GT(g->getLiveCount(), 0u) << classes[n]->getName();
    }
    EXPECT_EQ(n, kKinds);
    effect->setEffectList(nullptr);
}

}  // namespace

namespace {

// One billboard entry emitting one particle a frame whose vertex value
// starts at `value` and changes by `rate` each update, played `updates`
// updates; the live particles' current vertex values (and the generator's
// live count into `liveCount`).
std::vector<f32> billboardValuesAfter(f32 value, f32 rate, u32 updates, u32* liveCount = nullptr) {
    FamilyOwned<sEffect> system{kxNew<sEffect>()};
    nEffectFixture::BillboardKind kind;
    kind.value = {value, 0.0f, rate, 0.0f};
    const auto played = familyPlayedList(kind, 8, 1, 0.0f);
    FamilyOwned<uEffect> effect{kxNew<uEffect>()};
    effect->setBeFlag(cUnit::BE_ALIVE);
    effect->startWithList(played->mpList.get(), -1, -1);
    std::vector<f32> values;
    auto* g = static_cast<cParticleGenerator*>(effect->getGeneratorList());
    EXPECT_NE(g, nullptr);
    if (g == nullptr) return values;
    for (u32 i = 0; i < updates; ++i) effect->update();
    for (const cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext) {
        const auto& p = *static_cast<const cBillboardRecord*>(n);
        values.push_back(p.mShape[billboardCurrentSlot(p)][cBillboardRecord::SHAPE_VALUE]);
    }
    if (liveCount != nullptr) *liveCount = g->getLiveCount();
    effect->setEffectList(nullptr);
    return values;
}

TEST(BillboardLifeTest, TheVertexValueIsHeldBelowSixteenAndANegativeOneEndsTheParticle) {
    const std::vector<f32> held = billboardValuesAfter(15.5f, 1.0f, 3);
    ASSERT_FALSE(held.empty());
    for (const f32 v : held) EXPECT_EQ(v, 15.9375f);
    // 0.2 - 0.5 is below 0 at the first update each particle meets.
    u32 liveCount = ~0u;
    const std::vector<f32> ended = billboardValuesAfter(0.2f, -0.5f, 3, &liveCount);
    EXPECT_LE(ended.size(), 1u);
    EXPECT_EQ(liveCount, ended.size()) << "the live count leaves out the particles the step ended";
    for (const f32 v : ended) EXPECT_EQ(v, 0.2f) << "only a particle not yet updated lives";
    EXPECT_EQ(billboardValuesAfter(0.2f, 0.0f, 3).size(), 3u) << "without a rate every particle stays";
}

}  // namespace

// An owner whose colour hook inverts the colours it is given and halves
// the factor.
class uBillboardTintEffect : public uEffect {
    KX_DECLARE_CLASS(uBillboardTintEffect)

public:
    void adjustParticleColors(cParticleGenerator*, u32* colors, u32 count, u32* factor) override {
        ++mCalls;
        for (u32 i = 0; i < count; ++i) colors[i] ^= 0x00FFFFFFu;
        *factor /= 2;
    }
    u32 mCalls = 0;
};
KX_DEFINE_CLASS(uBillboardTintEffect, uEffect, 0);

namespace {

TEST(BillboardOwnerColorTest, TheHookRunsOnlyWhenTheKindFlagsAskAndFillsBothSlots) {
    FamilyOwned<uBillboardTintEffect> owner{kxNew<uBillboardTintEffect>()};
    FamilyOwned<cParticleGeneratorBillboardStrip> g{kxNew<cParticleGeneratorBillboardStrip>()};
    ASSERT_TRUE(owner && g);
    g->mpEffect = owner.get();
    cBillboardStripRecord p{};
    p.mFlags = cParticleNodeBase::FLAG_IN_USE | cParticleNodeBase::FLAG_CURRENT_SLOT;
    const u32 before[2][2] = {{0x11111111u, 0x22222222u}, {0xFF0000FFu, 0x80FF0000u}};
    std::memcpy(p.mColorPairSlot, before, sizeof(before));
    p.mFactor88[0] = 100, p.mFactor88[1] = 256;
    u32* const slots[2] = {p.mColorPairSlot[0], p.mColorPairSlot[1]};
    g->mKindFlags = 0;
    billboardAdjustOwnerColors(*g, p, slots, 2);
    EXPECT_EQ(owner->mCalls, 0u);
    EXPECT_EQ(p.mColorPairSlot[0][0], before[0][0]);
    g->mKindFlags = 1u << 24;
    billboardAdjustOwnerColors(*g, p, slots, 2);
    EXPECT_EQ(owner->mCalls, 1u);
    for (u32 s = 0; s < 2; ++s) {
        EXPECT_EQ(p.mColorPairSlot[s][0], 0xFFFFFF00u) << "the current colour A, adjusted, in slot " << s;
        EXPECT_EQ(p.mColorPairSlot[s][1], 0x8000FFFFu) << s;
        EXPECT_EQ(p.mFactor88[s], 128u) << s;
    }
    // The plain effect's hook leaves the colours as they are.
    FamilyOwned<uEffect> plain{kxNew<uEffect>()};
    g->mpEffect = plain.get();
    billboardAdjustOwnerColors(*g, p, slots, 2);
    EXPECT_EQ(p.mColorPairSlot[0][0], 0xFFFFFF00u);
    g->mpEffect = nullptr;
}

}  // namespace
