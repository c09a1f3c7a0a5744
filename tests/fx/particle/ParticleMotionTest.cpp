#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/math/KxSinTable.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "app/unit/uCoord.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/cEffectStripModel.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/ParticleOrbit.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/support/LineStripFixture.h"
#include "fx/support/StripTestModel.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"

// A generator kind with the rotation node and no drawing of its own.
class cMotionTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cMotionTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cMotionTestKind, cParticleGenerator, 0);

// An effect whose parent counts as a model unit when the test says so (the
// model classes live above the effects).
class uMotionTestEffect : public uEffect {
    KX_DECLARE_CLASS(uMotionTestEffect)

public:
    using uBaseEffect::setParentModel;
};
KX_DEFINE_CLASS(uMotionTestEffect, uEffect, 0);

class uMotionTestParent : public uCoord {
    KX_DECLARE_CLASS(uMotionTestParent)
};
KX_DEFINE_CLASS(uMotionTestParent, uCoord, 0);

namespace {

struct MotionDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using MotionOwned = std::unique_ptr<T, MotionDeleter>;

constexpr u32 kMotionSimpleBit = 1u << 24;

struct MotionEntry {
    u8 aux = 0;     // fade mode in bits 4-7
    u8 motion = 1;  // declared motion kind
    std::optional<nEffectFixture::Block> auxBlock, motionBlock, typeBlock, common, listExtra;
};

void expectNear(const KxVector3& a, const KxVector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

class ParticleMotionTest : public ::testing::Test {
protected:
    cMotionTestKind& play(const MotionEntry& e, rEffectStrip* pathStrip = nullptr, rEffectStrip* emitStrip = nullptr,
                          cParticleGenerator::NodeForm form = cParticleGenerator::NODE_FORM_ROTATION) {
        mpGenerator.reset();
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 10;
        entry.aux = e.aux;
        entry.motion = e.motion;
        nEffectFixture::Block common = e.common ? *e.common : nEffectFixture::commonBlock(8, 1);
        // The shapes and samplers scale by the three start rates: 1 each.
        entry.common = common.f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
        entry.typeBlock = e.typeBlock ? *e.typeBlock : nEffectFixture::Block(96);
        entry.auxBlock = e.auxBlock ? *e.auxBlock : nEffectFixture::Block(48);
        entry.motionBlock = e.motionBlock ? *e.motionBlock : nEffectFixture::motionBlock();
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        fixture.extra = e.listExtra;
        mBytes = nEffectFixture::writeList(fixture);
        mpEffect->setEffectList(nullptr);
        mpList = MotionOwned<rEffectList>{kxNew<rEffectList>()};
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpList->load(stream));
        mpEffect->setEffectList(mpList.get());
        entryState().mBindFlags &= ~rEffectList::MISSING_STRIP;
        entryState().mpResource[rEffectList::SLOT_PATH_STRIP] = pathStrip;
        entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = emitStrip;
        mpGenerator = MotionOwned<cMotionTestKind>{kxNew<cMotionTestKind>()};
        cMotionTestKind& g = *mpGenerator;
        EXPECT_TRUE(g.bindListEntry(mpEffect.get(), 0, 0));
        EXPECT_TRUE(g.computeBufferLayout(form == cParticleGenerator::NODE_FORM_PATH ? sizeof(cParticlePathNode)
                                                                                     : sizeof(cParticleRotationNode),
                                          0, form));
        mBuffer.assign(g.mBufferSize / 16 + 1, {});
        g.setParticleBuffer(mBuffer.data());
        g.mpJoint = &mJoint;
        g.initRandomSeed();
        g.start();
        g.resetRandom();
        EXPECT_TRUE(g.setupKindData());
        return g;
    }
    // A live particle at `at` in life state `life`, moving by `velocity`.
    cParticleMotionRecord& spawn(cMotionTestKind& g, const KxVector3& at, u8 life, const KxVector3& velocity) {
        cParticleNodeBase* node = g.takeFreeNode();
        node->mFlags = cParticleNodeBase::FLAG_PREVIOUS_SLOT | cParticleNodeBase::FLAG_IN_USE;
        node->mPos[0] = node->mPos[1] = at;
        node->mAge = 0;
        cParticleMotionRecord& r = *g.getMotionRecord(node->mIndex);
        std::memset(&r, 0, g.mMotionBytes);
        r.mLife = life;
        r.mVelocity = velocity;
        r.mDirection = velocity;
        return r;
    }
    // A strip of one part of four vertices along x at 0, 1, 2 and 3.
    static MotionOwned<rEffectStrip> lineStrip() {
        MotionOwned<rEffectStrip> strip{kxNew<rEffectStrip>()};
        EXPECT_TRUE(loadLineStrip(*strip));
        return strip;
    }
    rEffectList::EntryState& entryState() { return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0)); }
    void TearDown() override {
        mpGenerator.reset();
        if (mpList != nullptr) {
            entryState().mpResource[rEffectList::SLOT_PATH_STRIP] = nullptr;
            entryState().mpResource[rEffectList::SLOT_EMIT_STRIP] = nullptr;
        }
        mpEffect->setEffectList(nullptr);
    }

    MotionOwned<sEffect> mpSystem{kxNew<sEffect>()};
    MotionOwned<uMotionTestEffect> mpEffect{kxNew<uMotionTestEffect>()};
    MotionOwned<rEffectList> mpList;
    MotionOwned<cMotionTestKind> mpGenerator;
    cEffectJoint mJoint;
    std::vector<uint8_t> mBytes;
    std::vector<KxVector4> mBuffer;
};

MotionEntry simpleBallistic() {
    MotionEntry e;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    e.motionBlock = motion.u32(0, kMotionSimpleBit);
    return e;
}

TEST_F(ParticleMotionTest, TheSimpleBallisticKindFallsByTheGravityAddedAfterEachStep) {
    cMotionTestKind& g = play(simpleBallistic());
    ASSERT_EQ(g.getMotionKind(), 9u);
    const KxVector3 d{1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f, 0.0f};
    cParticleMotionRecord& r = spawn(g, {}, 2, d * 2.0f);
    r.mGravity = 0.5f;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(g.updateParticles());
    // Fall speeds 0, 0.5, 1 and 1.5 before the four steps.
    expectNear(g.getLiveHead()->current(), d * 8.0f - KxVector3{0.0f, 3.0f, 0.0f, 0.0f}, "after four updates");
    EXPECT_FLOAT_EQ(r.mFallSpeed, 2.0f);
    EXPECT_EQ(g.getLiveHead()->mAge, 4u);
    EXPECT_EQ(g.mLiveCount, 1u);
}

TEST_F(ParticleMotionTest, AStillOrParkedParticleKeepsItsPlaceAndDirection) {
    struct Case {
        u8 life;
        const char* what;
    };
    for (const Case c : {Case{2, "moving without speed"}, Case{0, "parked"}}) {
        cMotionTestKind& g = play(simpleBallistic());
        const KxVector3 at{1.0f, 2.0f, 3.0f, 0.0f};
        cParticleMotionRecord& r = spawn(g, at, c.life, {});
        r.mDirection = {0.0f, 0.0f, 5.0f, 0.0f};
        std::vector<u8> before(reinterpret_cast<u8*>(&r), reinterpret_cast<u8*>(&r) + g.mMotionBytes);
        cParticleNodeBase* node = g.getLiveHead();
        g.updateParticles();
        EXPECT_NE(node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT, 0u) << c.what;
        EXPECT_EQ(node->mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT, 0u) << c.what;
        expectNear(node->mPos[0], at, c.what);
        expectNear(node->mPos[1], at, c.what);
        expectNear(r.mDirection, {0.0f, 0.0f, 5.0f, 0.0f}, c.what);
        EXPECT_EQ(node->mAge, 1u) << c.what;
        if (c.life == 0) {
            EXPECT_EQ(std::memcmp(before.data(), &r, g.mMotionBytes), 0) << c.what;
        }
    }
}

TEST_F(ParticleMotionTest, EndedParticlesAndEmptyListsLeaveTheMoveAtOnce) {
    cMotionTestKind& g = play(simpleBallistic());
    EXPECT_FALSE(g.updateParticles());
    spawn(g, {}, 3, {1.0f, 0.0f, 0.0f, 0.0f});
    cParticleNodeBase* node = g.getLiveHead();
    EXPECT_FALSE(g.updateParticles());
    EXPECT_EQ(g.getLiveHead(), nullptr);
    EXPECT_EQ(g.getFreeTail(), node);
    EXPECT_EQ(node->mFlags & cParticleNodeBase::FLAG_IN_USE, 0u);
    // Without the manager's update bit nothing moves.
    spawn(g, {}, 2, {1.0f, 0.0f, 0.0f, 0.0f});
    g.mState &= ~cParticleManager::STATE_UPDATING;
    EXPECT_FALSE(g.updateParticles());
    EXPECT_EQ(g.getLiveHead()->mAge, 0u);
    // An update kind whose record is larger than the buffer's never moves.
    cMotionTestKind& small = play(simpleBallistic());
    spawn(small, {}, 2, {1.0f, 0.0f, 0.0f, 0.0f});
    small.mKindFlags = (small.mKindFlags & ~0xF00000u) | 8u << 20;
    EXPECT_FALSE(small.updateParticles());
    EXPECT_EQ(small.getLiveHead()->mAge, 0u);
    EXPECT_FALSE(small.stepParticle(small.getLiveHead(), small.getMotionRecord(small.getLiveHead()->mIndex)));
}

// The indices of a list from `head`, failing where a back link or the tail
// disagrees with the walk.
std::vector<u16> motionListIndices(cParticleNodeBase* head, cParticleNodeBase* tail) {
    std::vector<u16> indices;
    cParticleNodeBase* prev = nullptr;
    for (cParticleNodeBase* n = head; n != nullptr; prev = n, n = n->mpNext) {
        EXPECT_EQ(n->mpPrev, prev) << "back link of node " << n->mIndex;
        indices.push_back(n->mIndex);
    }
    EXPECT_EQ(tail, prev);
    return indices;
}

TEST_F(ParticleMotionTest, ParticlesEndingTogetherReachTheFreeListInTheirOrder) {
    // Ended runs at the head, in the middle and at the tail of the live list.
    cMotionTestKind& g = play(simpleBallistic());
    for (const u8 life : {3, 3, 2, 3, 3, 2, 3}) spawn(g, {}, life, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(g.updateParticles());
    EXPECT_EQ(motionListIndices(g.getLiveHead(), g.getLiveTail()), (std::vector<u16>{2, 5}));
    EXPECT_EQ(motionListIndices(g.getFreeHead(), g.getFreeTail()), (std::vector<u16>{7, 0, 1, 3, 4, 6}));
    EXPECT_EQ(g.mLiveCount, 2u);
    for (const u16 i : {0, 1, 3, 4, 6}) EXPECT_EQ(g.getNode(i)->mFlags & cParticleNodeBase::FLAG_IN_USE, 0u) << i;
    // The last survivors ending empty the live list.
    for (cParticleNodeBase* n = g.getLiveHead(); n != nullptr; n = n->mpNext) g.getMotionRecord(n->mIndex)->mLife = 3;
    EXPECT_FALSE(g.updateParticles());
    EXPECT_EQ(motionListIndices(g.getLiveHead(), g.getLiveTail()), std::vector<u16>{});
    EXPECT_EQ(motionListIndices(g.getFreeHead(), g.getFreeTail()), (std::vector<u16>{7, 0, 1, 3, 4, 6, 2, 5}));
}

MotionEntry fadeFrames(u16 fadeIn, u16 hold, u16 fadeOut) {
    MotionEntry e = simpleBallistic();
    e.aux = 0x10;
    nEffectFixture::Block aux(48);
    e.auxBlock = aux.u16(0, fadeIn).u16(4, hold).u16(8, fadeOut);
    return e;
}

TEST_F(ParticleMotionTest, FadeModeOneRisesHoldsAndFallsThenEndsTheParticleAfterItMoved) {
    cMotionTestKind& g = play(fadeFrames(3, 0, 2));
    spawn(g, {}, 2, {1.0f, 0.0f, 0.0f, 0.0f});
    cParticleNodeBase* node = g.getLiveHead();
    auto& item = *reinterpret_cast<cParticleFadeFrames*>(g.getFadeItem(node->mIndex));
    g.initFadeFrames(node, item);
    EXPECT_FLOAT_EQ(item.mValue, 0.25f);
    for (const f32 expected : {0.5f, 0.75f, 1.0f, 0.5f}) {
        EXPECT_TRUE(g.updateParticles());
        EXPECT_FLOAT_EQ(g.getFadeValue(node), expected);
    }
    EXPECT_FALSE(g.updateParticles());
    EXPECT_EQ(g.getLiveHead(), nullptr);
    EXPECT_FLOAT_EQ(node->current().x, 5.0f);  // moved in its last update too
}

TEST_F(ParticleMotionTest, FadeCountsFollowTheOwnersLifeFrameVolume) {
    struct Case {
        u32 volume, count, scaled;
    };
    const Case cases[] = {{0, 6, 1}, {0, 2, 1}, {0, 0, 0}, {2, 6, 6}, {1, 6, 3}, {1, 1, 1}};
    cMotionTestKind& g = play(fadeFrames(3, 0, 2));
    for (const Case& c : cases) {
        mpEffect->setLifeFrameVolume(c.volume);
        EXPECT_EQ(g.scaleFadeFrames(c.count), c.scaled) << c.count << " at " << c.volume;
    }
}

TEST_F(ParticleMotionTest, FadeModeThreeWithoutACurveEndsEveryParticleAtItsFirstUpdate) {
    MotionEntry e = simpleBallistic();
    e.aux = 0x30;
    nEffectFixture::Block aux(48);
    e.auxBlock = aux.u16(0, 5);
    cMotionTestKind& g = play(e);
    spawn(g, {}, 2, {});
    cParticleNodeBase* node = g.getLiveHead();
    g.initFadeCurve(node, *reinterpret_cast<cParticleFadeCurve*>(g.getFadeItem(node->mIndex)));
    EXPECT_FALSE(g.updateParticles());
    EXPECT_EQ(g.getLiveHead(), nullptr);
}

TEST_F(ParticleMotionTest, SquaredCurveFadesSquareOnlyTheValuesTheirStepsWrite) {
    // A curve evaluated once keeps the value it had at birth; one evaluated
    // every frame is squared once per step, never again on top.
    struct Case {
        u32 header;
        f32 expected;
    };
    const Case cases[] = {{cEffectCurve::ONCE, 0.5f}, {0, 0.25f}};
    for (const Case& c : cases) {
        MotionEntry e = simpleBallistic();
        e.aux = 0x30;
        nEffectFixture::Block aux(48);
        e.auxBlock = aux.u16(0, 100).link32(4, nEffectFixture::curveBlock(c.header, {nEffectFixture::floatKey(0, 0.5f, 0)}));
        cMotionTestKind& g = play(e);
        g.mKindFlags |= cParticleManager::KIND_SQUARE_FADE;
        spawn(g, {}, 2, {});
        cParticleNodeBase* node = g.getLiveHead();
        g.initFadeCurve(node, *reinterpret_cast<cParticleFadeCurve*>(g.getFadeItem(node->mIndex)));
        for (int update = 0; update < 3; ++update) {
            EXPECT_TRUE(g.updateParticles());
            EXPECT_FLOAT_EQ(g.getFadeValue(node), c.expected) << c.header << " update " << update;
        }
    }
}

TEST_F(ParticleMotionTest, PatternStepsWrapOrStopAtTheEnd) {
    struct Case {
        u16 flags;
        f32 frame, expected;
        bool keeps;
    };
    using S = cParticlePatternState;
    const Case cases[] = {
        {S::RUNNING | S::LOOP, 6.0f, 1.0f, true},
        {S::RUNNING | S::END_AT_END, 6.0f, 7.99999f, false},
        {S::RUNNING, 6.0f, 7.99999f, true},
        {S::RUNNING | S::LOOP | S::BACKWARDS, 1.0f, 6.0f, true},
        {S::RUNNING | S::BACKWARDS | S::END_AT_END, 1.0f, 0.0f, false},
        {S::LOOP, 6.0f, 6.0f, true},  // not running
    };
    for (const Case& c : cases) {
        S s;
        s.mFlags = c.flags;
        s.mFrameCount = 8;
        s.mLastFrame = 7;
        s.mFrame = c.frame;
        s.mRate = 3.0f;
        EXPECT_EQ(particlePatternStep(s), c.keeps) << c.flags;
        EXPECT_FLOAT_EQ(s.mFrame, c.expected) << c.flags;
    }
}

TEST_F(ParticleMotionTest, AFactorWithoutACurveIsStoredUnclampedInBothSlots) {
    cMotionTestKind& g = play(simpleBallistic());
    spawn(g, {}, 2, {});
    cParticleNodeBase* node = g.getLiveHead();
    g.mTypePair[0] = 200.0f;
    g.mTypePair[1] = 0.0f;
    const u32 counter = g.mRandomCounter2;
    g.initParticleFactor(node);
    EXPECT_EQ(node->mFactor88[0], 51200u);
    EXPECT_EQ(node->mFactor88[1], 51200u);
    EXPECT_EQ(g.mRandomCounter2, counter + 1);
}

TEST_F(ParticleMotionTest, EmissionShapesSpreadSerialsOverTheShape) {
    cMotionTestKind& g = play(simpleBallistic());
    const f32 box[6] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (u32 serial = 0; serial <= 4; ++serial) {
        KxVector3 out;
        g.emissionShapeOffset(out, serial, 1, 4, box, nullptr);
        EXPECT_FLOAT_EQ(out.x, -1.0f + 0.5f * f32(serial)) << serial;
    }
    // A ring of radius 1 about x: serials a quarter turn apart, serial 4 on serial 0.
    const f32 ring[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    KxVector3 first, quarter, fifth;
    g.emissionShapeOffset(first, 0, 4, 4, ring, nullptr);
    g.emissionShapeOffset(quarter, 1, 4, 4, ring, nullptr);
    g.emissionShapeOffset(fifth, 4, 4, 4, ring, nullptr);
    expectNear(first, {0.0f, 1.0f, 0.0f, 0.0f}, "serial 0");
    expectNear(quarter, {0.0f, 0.0f, 1.0f, 0.0f}, "serial 1");
    expectNear(fifth, first, "serial 4");
    // A group counter takes the draws instead of the generator's.
    const u32 counter = g.mRandomCounter;
    u16 group = 7;
    g.emissionShapeOffset(first, 0, 1, 4, box, &group);
    EXPECT_EQ(group, 9u);
    EXPECT_EQ(g.mRandomCounter, counter);
}

TEST_F(ParticleMotionTest, AShapeCurveSizesTheShapeInsteadOfTheCommonBlock) {
    MotionEntry e = simpleBallistic();
    nEffectFixture::Block common = nEffectFixture::commonBlock(8, 1);
    // Box type 1 of count 4, half extents 9 in the block, 2 along x by the curve.
    common.u8(120, 1).u16(160, 4).f32(96, 9.0f);
    common.link(182, nEffectFixture::curveBlock(0, {nEffectFixture::vectorKey(0, {2, 0, 0, 0, 0, 0})}));
    e.common = common;
    cMotionTestKind& g = play(e);
    for (u32 serial = 0; serial <= 4; ++serial) {
        KxVector3 out;
        g.commonShapeOffset(out, serial, nullptr);
        EXPECT_FLOAT_EQ(out.x, -2.0f + f32(serial)) << serial;
        EXPECT_FLOAT_EQ(out.y, 0.0f) << serial;
    }
}

TEST_F(ParticleMotionTest, SynchroBoundsComeFromTheListsBlockOrElseTheGenerators) {
    struct Case {
        std::optional<u32> listValues;  // the list extra block's word at +4
        bool answer, sphere, box;
        f32 radius;
        const char* what;
    };
    const Case cases[] = {
        {std::nullopt, true, true, true, 6.0f, "the generator's sphere and box at the joint's scale"},
        {1u << 23, true, false, false, 0.0f, "a list block defining none of the three"},
        {1u << 20 | 1u << 21, true, true, true, 5.0f, "the list's sphere and box"},
    };
    for (const Case& c : cases) {
        MotionEntry e = simpleBallistic();
        nEffectFixture::Boundary boundary;
        boundary.radius = 5.0f;
        boundary.boxMin = {-1, -2, -3};
        if (c.listValues) e.listExtra = nEffectFixture::boundaryExtraBlock(0, *c.listValues, boundary);
        cMotionTestKind& g = play(e);
        mpEffect->mPos = {10.0f, 0.0f, 0.0f, 0.0f};
        mJoint.mMaxScale = 3.0f;
        g.mBoundsFlags = u8((g.mBoundsFlags & 0xF0u) | cParticleManager::BOUNDS_SPHERE | cParticleManager::BOUNDS_BOX);
        g.mBoundsRadius = 2.0f;
        g.mBoundsMin = {-1.0f, -1.0f, -1.0f, 0.0f};
        cParticleSynchroBounds out{};
        EXPECT_EQ(g.getSynchroBounds(out), c.answer) << c.what;
        EXPECT_EQ(out.mHasSphere != 0, c.sphere) << c.what;
        EXPECT_EQ(out.mHasBox != 0, c.box) << c.what;
        EXPECT_FLOAT_EQ(out.mRadius, c.radius) << c.what;
        if (c.box) {
            EXPECT_FLOAT_EQ(out.mBoxMin.y, c.listValues ? -2.0f : -3.0f) << c.what;
        }
        if (c.listValues && c.sphere) {
            EXPECT_FLOAT_EQ(out.mCentre.x, 10.0f) << c.what;
        }
    }
    cMotionTestKind& g = play(simpleBallistic());
    g.mBoundsFlags &= 0xF0u;
    cParticleSynchroBounds none{};
    EXPECT_FALSE(g.getSynchroBounds(none));
}

TEST(locateInCumulative, FindsTheFractionIntoTheEntryOrAnswersTheSize) {
    const f32 table[3] = {1.0f, 3.0f, 6.0f};
    struct Case {
        f32 x;
        u32 start;
        f32 expected;
    };
    const Case cases[] = {{0.0f, 0, 0.0f}, {2.0f, 0, 1.5f}, {4.5f, 1, 2.5f}, {6.0f, 0, 3.0f}, {10.0f, 2, 3.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(locateInCumulative(table, 3, c.x, c.start), c.expected) << c.x;
}

MotionEntry stripPath(bool closed) {
    MotionEntry e;
    e.motion = 3;
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    // Linear interpolation on part 0, one subdivision; kind-data factors 1.
    motion.u32(120, 1u | (closed ? 1u << 11 : 0u)).u32(124, 1);
    motion.f32(80, 1.0f).f32(88, 1.0f).f32(96, 1.0f).f32(104, 1.0f);
    e.motionBlock = motion;
    return e;
}

TEST_F(ParticleMotionTest, AStripPathParticleAtThePathLengthStandsOnTheLastVertexOrWraps) {
    MotionOwned<rEffectStrip> strip = lineStrip();
    struct Case {
        bool closed;
        f32 distance;
        u32 flags;
        f32 x;
    };
    // The closed path runs back from 3 to 0: 6 long.
    const Case cases[] = {{false, 3.0f, 0x400, 3.0f}, {false, 1.5f, 0, 1.5f}, {false, -1.0f, 0, 0.0f},
                          {true, 6.0f, 0, 0.0f},      {true, 7.5f, 0, 1.5f}, {true, -1.0f, 0, 1.0f}};
    for (const Case& c : cases) {
        cMotionTestKind& g = play(stripPath(c.closed), strip.get());
        ASSERT_EQ(g.updateKindData(false), 1u);
        ASSERT_EQ(g.pathTableCount(), c.closed ? 4u : 3u);
        cParticleMotionRecord& r = spawn(g, {}, 2, {});
        r.mDistance[0] = c.distance;
        KxVector3 out;
        EXPECT_EQ(g.stripPathPosition(&r, out, 0), c.flags) << c.distance << (c.closed ? " closed" : " open");
        expectNear(out, {c.x, 0.0f, 0.0f, 0.0f}, c.closed ? "closed" : "open");
    }
}

TEST_F(ParticleMotionTest, AKindFourChainLiesAlongItsFirstDirectionAndKeepsItsLayout) {
    // Four points, base length 3 along +Z from a joint at (5, 0, 0): one
    // unit apart; the kind data's overall factor 2 doubles the segments.
    MotionEntry e;
    e.motion = 4;
    nEffectFixture::Block motion(272);
    e.motionBlock = motion.f32(104, 2.0f).u8(120, 4).f32(136, 3.0f).u32(132, 4).u8(134, 2);
    mJoint.mWorld.m[3][0] = 5.0f;
    cMotionTestKind& g = play(e);
    ASSERT_EQ(g.updateKindData(false), 1u);
    const u8* chain = g.kindChain();
    ASSERT_NE(chain, nullptr);
    u32 flags;
    f32 current;
    std::memcpy(&flags, chain + 28, 4);
    std::memcpy(&current, chain + 8, 4);
    EXPECT_EQ(flags, 2u << 24 | 4u << 16 | 0x1000u);
    EXPECT_FLOAT_EQ(current, 6.0f);
    struct Case {
        f32 distance;
        u32 flags;
        f32 z;
    };
    const Case cases[] = {{0.0f, 0, 0.0f}, {3.0f, 0, 3.0f}, {6.0f, 0x400, 6.0f}, {9.0f, 0x400, 6.0f}};
    cParticleMotionRecord& r = spawn(g, {}, 2, {});
    for (int step = 0; step < 2; ++step) {
        for (const Case& c : cases) {
            for (u32 frameSet = 0; frameSet < 2; ++frameSet) {
                r.mDistance[0] = c.distance;
                KxVector3 out;
                EXPECT_EQ(g.chainPosition(&r, out, 0, frameSet), c.flags) << c.distance;
                expectNear(out, {5.0f, 0.0f, c.z, 0.0f}, "on the chain");
            }
        }
        // A later frame step keeps the layout and the length.
        ASSERT_EQ(g.updateKindData(false), 1u);
    }
}

TEST_F(ParticleMotionTest, AKindFourChainIsDrawnByTheChainSetupAndSteppedOnLaterFrames) {
    // Weight 1 along the chain's +Z, no damping or stiffness: the set-up
    // leaves the velocities at rest, every later step gives them the force.
    MotionEntry e;
    e.motion = 4;
    nEffectFixture::Block motion(272);
    e.motionBlock = motion.f32(104, 1.0f).u8(120, 3).f32(136, 2.0f).u32(132, 4).f32(160, 1.0f);
    cMotionTestKind& g = play(e);
    const u32 counter = g.mRandomCounter;
    ASSERT_EQ(g.updateKindData(false), 1u);
    EXPECT_EQ(g.mRandomCounter, counter + 9) << "length, velocity, weight, damping, stiffness, bend, three angles";
    const u8* chain = g.kindChain();
    ASSERT_NE(chain, nullptr);
    auto velocityZ = [&](u32 point) {
        f32 z;
        std::memcpy(&z, chain + 144 + 16 * point + 8, 4);
        return z;
    };
    EXPECT_EQ(velocityZ(2), 0.0f);
    for (int step = 0; step < 2; ++step) {
        ASSERT_EQ(g.updateKindData(false), 1u);
        EXPECT_FLOAT_EQ(velocityZ(1), 1.0f) << step;
        EXPECT_FLOAT_EQ(velocityZ(2), 1.0f) << step;
    }
    EXPECT_EQ(g.mRandomCounter, counter + 9) << "the steps draw nothing";
    // A refresh neither sets up nor steps.
    std::vector<u8> before(chain, chain + 144 + 3 * 48);
    ASSERT_EQ(g.updateKindData(true), 1u);
    EXPECT_EQ(std::memcmp(before.data(), chain, before.size()), 0);
}

TEST_F(ParticleMotionTest, APerOwnerStripPathFollowsTheParentModelEveryFrame) {
    MotionOwned<rEffectStrip> strip = lineStrip();
    MotionOwned<uMotionTestParent> parent{kxNew<uMotionTestParent>()};
    parent->setBeFlag(cUnit::BE_ALIVE);
    StripTestModel model;
    StripModelLoan loan(&model);
    struct Case {
        bool onModel;
        f32 total;      // the table's length
        KxVector3 at;   // the point at distance 3
        u32 flags;
    };
    // The model's path runs x 0..6 at y 10; the plain one x 0..3 through the joint.
    const Case cases[] = {{true, 6.0f, {3, 10, 0, 0}, 0}, {false, 3.0f, {3, 0, 0, 0}, 0x400}};
    for (const Case& c : cases) {
        mpEffect->setParent(parent.get(), -1);
        mpEffect->setParentModel(c.onModel);
        MotionEntry e = stripPath(false);
        e.motionBlock->u32(120, 1u | 1u << 14);  // per-owner
        cMotionTestKind& g = play(e, strip.get());
        ASSERT_EQ(g.updateKindData(true), 1u);
        ASSERT_EQ(g.pathTableCount(), 3u);
        EXPECT_FLOAT_EQ(g.pathTable()[2], c.total) << c.onModel;
        cParticleMotionRecord& r = spawn(g, {}, 2, {});
        r.mDistance[0] = 3.0f;
        KxVector3 out;
        EXPECT_EQ(g.stripPathPosition(&r, out, 0), c.flags) << c.onModel;
        expectNear(out, c.at, c.onModel ? "on the model" : "plain");
        // The model stretches further: its table follows without a refresh.
        model.mAttach.m[0][0] = 3.0f;
        ASSERT_EQ(g.updateKindData(false), c.onModel ? 1u : 0u);
        EXPECT_FLOAT_EQ(g.pathTable()[2], c.onModel ? 9.0f : 3.0f) << c.onModel;
        model.mAttach.m[0][0] = 2.0f;
    }
    mpEffect->setParent(nullptr, -1);
    mpEffect->setParentModel(false);
}

TEST_F(ParticleMotionTest, StripSamplesOnTheParentModelAreWorldPointsThroughTheModel) {
    MotionOwned<rEffectStrip> strip = lineStrip();
    MotionOwned<uMotionTestParent> parent{kxNew<uMotionTestParent>()};
    parent->setBeFlag(cUnit::BE_ALIVE);
    StripTestModel model;
    StripModelLoan loan(&model);
    struct Case {
        bool onModelBit, withParent, service;
        bool world;
        KxVector3 sampled;  // vertex 2 at (2, 0, 0) with the offset (0, 0, 9)
        KxVector3 placed;   // the guided placement of offset (0, 1, 0) on the joint at x = 5
    };
    // On the model the attach matrix doubles x and lifts by 10; the offset
    // goes through it. Without the bit, the parent or the service: strip space.
    const Case cases[] = {
        {true, true, true, true, {4, 10, 9, 0}, {4, 11, 0, 0}},
        {true, false, true, false, {2, 0, 9, 0}, {7, 1, 0, 0}},
        {false, true, true, false, {2, 0, 9, 0}, {7, 1, 0, 0}},
        {true, true, false, false, {2, 0, 9, 0}, {7, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        mpEffect->setParent(c.withParent ? parent.get() : nullptr, -1);
        mpEffect->setParentModel(c.withParent);
        loan.lend(c.service);
        // Bit 10 of the surface word keeps the joint's frame for the offset.
        MotionEntry e = simpleBallistic();
        nEffectFixture::Block common = nEffectFixture::commonBlock(8, 1);
        e.common = common.u32(124, 1u << 10);
        cMotionTestKind& g = play(e, nullptr, strip.get());
        mJoint.mWorld.m[3][0] = 5.0f;
        cParticlePlacement p;
        p.mWord = c.onModelBit ? 1u << 26 : 0u;
        p.mElement = 2;
        p.mCount = 4;
        KxVector3 position, normal;
        EXPECT_EQ(g.sampleCommonStrip(*strip, p, {0.0f, 0.0f, 9.0f, 0.0f}, position, normal), c.world);
        expectNear(position, c.sampled, "sampled");
        KxVector3 placed;
        g.placeOnCommonStrip(placed, p, {0.0f, 1.0f, 0.0f, 0.0f});
        expectNear(placed, c.placed, "placed");
        mJoint.mWorld.m[3][0] = 0.0f;
    }
    mpEffect->setParent(nullptr, -1);
    mpEffect->setParentModel(false);
}

TEST_F(ParticleMotionTest, StripPlacementsOutsideThePartReadNoVertex) {
    MotionOwned<rEffectStrip> strip = lineStrip();
    cMotionTestKind& g = play(simpleBallistic(), nullptr, strip.get());
    struct Case {
        u32 word;
        u16 element, count;
        bool inside;
    };
    const Case cases[] = {{0, 2, 4, true}, {0, 4, 4, false}, {0, 1, 9, false}, {1, 0, 4, false}};
    for (const Case& c : cases) {
        cParticlePlacement p;
        p.mWord = c.word;
        p.mElement = c.element;
        p.mCount = c.count;
        KxVector3 position, normal;
        g.sampleCommonStrip(*strip, p, {0.0f, 0.0f, 9.0f, 0.0f}, position, normal);
        const KxVector3 expected = c.inside ? KxVector3{f32(c.element), 0.0f, 9.0f, 0.0f} : KxVector3{0.0f, 0.0f, 9.0f, 0.0f};
        expectNear(position, expected, "placement");
    }
}

TEST_F(ParticleMotionTest, AnEasedStripPathStepsItsEaseCounter) {
    struct Case {
        bool looping;
        u16 flags, steps, step, expected;
    };
    const Case cases[] = {{true, 0x800, 4, 3, 0},  {true, 0x800, 4, 0, 1},  {true, 0x1000, 4, 1, 4},
                          {true, 0x1000, 4, 2, 1}, {false, 0x800, 4, 4, 4}, {false, 0x1000, 4, 0, 0}};
    for (const Case& c : cases) {
        cMotionTestKind& g = play(stripPath(c.looping));
        cParticleMotionRecord& r = spawn(g, {}, 2, {});
        r.mMotionFlags = c.flags;
        r.setEaseSteps(c.steps);
        r.setEaseStep(c.step);
        g.advanceStripDistance(&r, 1);
        EXPECT_EQ(r.getEaseStep(), c.expected) << c.step << (c.looping ? " looping" : " open");
    }
}

TEST_F(ParticleMotionTest, OrbitAxisTypesPastSixLeaveThePlaneUnaligned) {
    cParticleMotionRecord r{};
    r.mOrbitRadius = 2.0f;
    r.mOrbitAngle = 0.5f;
    r.mFourth = {1.0f, 1.0f, 1.0f, 0.0f};
    r.mDirection = {1.0f, 0.0f, 0.0f, 0.0f};
    const KxVector3 scale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 plain, aligned, unaligned;
    particleOrbitPosition(plain, r, scale, 0);
    particleOrbitPositionAligned(unaligned, r, scale, 0, 9);
    particleOrbitPositionAligned(aligned, r, scale, 0, 2);
    expectNear(unaligned, plain, "axis type 9");
    // The circle lies in the xz plane: turning +Y onto +X moves it off.
    EXPECT_GT(std::fabs(aligned.x - plain.x) + std::fabs(aligned.y - plain.y), 0.1f);
    EXPECT_NEAR(std::hypot(plain.x - 1.0f, plain.z - 1.0f), 2.0f, 1e-3f);
}

TEST_F(ParticleMotionTest, OrbitPositionsFollowTheEllipseAndTheAlignedAxis) {
    constexpr f32 kHalfPi = 1.5707963f;
    struct Case {
        f32 theta;
        KxVector3 scale, direction;
        int axisType;  // -1: unaligned
        KxVector3 expected;
    };
    const KxVector3 one{1.0f, 1.0f, 1.0f, 0.0f};
    const Case cases[] = {
        {0.0f, one, {}, -1, {0.0f, 0.0f, 1.0f, 0.0f}},
        {kHalfPi, one, {}, -1, {1.0f, 0.0f, 0.0f, 0.0f}},
        {-kHalfPi, one, {}, -1, {-1.0f, 0.0f, 0.0f, 0.0f}},
        {kHalfPi, {2.0f, 5.0f, 1.0f, 0.0f}, {}, -1, {2.0f, 0.0f, 0.0f, 0.0f}},
        {0.0f, one, {0.0f, 0.0f, 3.0f, 0.0f}, 4, {0.0f, 0.0f, 1.0f, 0.0f}},
        {kHalfPi, one, {0.0f, 0.0f, -1.0f, 0.0f}, 4, {-1.0f, 0.0f, 0.0f, 0.0f}},
        {0.0f, one, {0.0f, 0.0f, -1.0f, 0.0f}, 4, {0.0f, 0.0f, -1.0f, 0.0f}},
        {kHalfPi, one, {1.0f, 0.0f, 0.0f, 0.0f}, 2, {0.0f, -1.0f, 0.0f, 0.0f}},
        {kHalfPi, one, {0.0f, 0.0f, 0.0f, 0.0f}, 4, {1.0f, 0.0f, 0.0f, 0.0f}},
        {kHalfPi, one, {0.0f, 1.0f, 0.0f, 0.0f}, 9, {1.0f, 0.0f, 0.0f, 0.0f}},
    };
    const KxVector3 centre{3.0f, -2.0f, 5.0f, 0.0f};
    for (const Case& c : cases) {
        cParticleMotionRecord r{};
        r.mOrbitRadius = 1.0f;
        r.mOrbitAngle = c.theta;
        r.mFourth = centre;
        r.mDirection = c.direction;
        KxVector3 out;
        if (c.axisType < 0) particleOrbitPosition(out, r, c.scale, 0);
        else particleOrbitPositionAligned(out, r, c.scale, 0, u32(c.axisType));
        expectNear(out, centre + c.expected, "orbit case");
        EXPECT_EQ(out.w, 0.0f);
    }
}

TEST_F(ParticleMotionTest, OrbitAngleRoundsToTheNearestTableStep) {
    // A quarter turn is step 1024, whose cosine is table entry 2048.
    cParticleMotionRecord r{};
    r.mOrbitRadius = 1.0f;
    r.mOrbitAngle = 1.5707963f;
    KxVector3 out;
    particleOrbitPosition(out, r, {1.0f, 1.0f, 1.0f, 0.0f}, 0);
    EXPECT_EQ(out.x, kxSinTable[1024]);
    EXPECT_EQ(out.z, kxSinTable[2048]);
    r.mOrbitAngle = -1.5707963f;
    particleOrbitPosition(out, r, {1.0f, 1.0f, 1.0f, 0.0f}, 0);
    EXPECT_EQ(out.x, kxSinTable[3072]);
}

TEST_F(ParticleMotionTest, FrameServicesPickPatternsLightTypesAndSortKeys) {
    MotionEntry e = simpleBallistic();
    nEffectFixture::Block type(96);
    e.typeBlock = type.u8(22, 5).u8(23, 3).u16(20, 100).u32(24, 3u << 8);
    cMotionTestKind& g = play(e);
    g.prepareFrame();  // draw type 55 before the kind sets its own
    EXPECT_EQ(g.mPatternBase, 0u);
    EXPECT_EQ(g.mPatternRange, 0u);
    g.mDrawType = 10;
    g.prepareFrame();
    EXPECT_EQ(g.mPatternBase, 5u);
    g.mPatternRange = 1;
    spawn(g, {}, 2, {});
    const u32 counter = g.mRandomCounter2;
    g.pickTexturePattern(g.getLiveHead());
    EXPECT_EQ(g.getLiveHead()->mFlags >> 16 & 0xFFu, 5u);
    EXPECT_EQ(g.mRandomCounter2, counter + 1);
    EXPECT_EQ(g.pointLightType(), 1u);  // type 3 becomes 1
    cDraw draw;
    g.mDrawFlags = 2;
    EXPECT_EQ(g.calcDrawDepth(draw), 32666u);
    g.mPrimitiveKind = 15;
    EXPECT_EQ(g.calcDrawDepth(draw), 0u);
}

// The world of the spawn collision tests: the ground plane y = 0, met by
// every segment that crosses it, at its crossing.
u32 motionGroundHit(const KxVector3& start, const KxVector3& end, cEffectHitRecord& hit, const sEffect::CollisionParam&) {
    if ((start.y > 0.0f) == (end.y > 0.0f)) return 0;
    const f32 t = start.y / (start.y - end.y);
    hit.mHitPos = start + (end - start) * t;
    hit.mNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    return 1;
}

TEST_F(ParticleMotionTest, TheSpawnCollisionTestPutsTheParticleOnTheGroundOrRefusesIt) {
    struct Case {
        u32 word;
        f32 length, jointY;
        bool hasDirection, met;
        KxVector3 position, offset, direction;
        const char* what;
    };
    const Case cases[] = {
        {1u << 20, 5.0f, 3.0f, false, true, {0, -0.5f, 0, 0}, {0, -3.5f, 0, 0}, {}, "along the joint's Y, sunk by the lift"},
        {1u << 20 | 1u << 21, 5.0f, 3.0f, true, true, {0, 0.5f, 0, 0}, {0, -2.5f, 0, 0}, {0, 1, 0, 0},
         "along the direction, lifted along the normal and facing it"},
        {1u << 20, 2.0f, 3.0f, false, false, {}, {}, {}, "a segment short of the ground meets nothing"},
        {1u << 20, 0.0f, 0.0f, false, false, {}, {}, {}, "a zero segment refuses"},
    };
    const auto saved = uEffect::sWorldServices.hitSegment;
    uEffect::sWorldServices.hitSegment = motionGroundHit;
    for (const Case& c : cases) {
        MotionEntry e = simpleBallistic();
        nEffectFixture::Block common = nEffectFixture::commonBlock(8, 1);
        e.common = common.u32(120, c.word).f32(164, c.length).f32(168, 0.5f);
        cMotionTestKind& g = play(e);
        mJoint.mWorld = KxMatrix44::identity();
        mJoint.mWorld.m[3][1] = c.jointY;
        KxVector3 position{0, c.jointY, 0, 0}, offset{}, direction{0, -1, 0, 0};
        ASSERT_EQ(g.spawnCollisionTest(position, offset, direction, c.hasDirection), c.met) << c.what;
        if (!c.met) continue;
        expectNear(position, c.position, c.what);
        expectNear(offset, c.offset, c.what);
        if (c.hasDirection) expectNear(direction, c.direction, c.what);
    }
    uEffect::sWorldServices.hitSegment = nullptr;
    cMotionTestKind& g = play(simpleBallistic());
    KxVector3 position{0, 1, 0, 0}, offset{}, direction{};
    EXPECT_FALSE(g.spawnCollisionTest(position, offset, direction, false)) << "no collision service: no contact";
    uEffect::sWorldServices.hitSegment = saved;
}

TEST_F(ParticleMotionTest, TheBatchKeyIsFixedByTheDrawFlagsOrTheBatchesKind) {
    MotionEntry e = simpleBallistic();
    nEffectFixture::Block type(96);
    e.typeBlock = type.u16(20, 100);
    cMotionTestKind& g = play(e);
    MotionOwned<cPrim> prim{kxNew<cPrim>()};
    cDraw draw;
    struct Case {
        u32 drawFlags, batchKind;
        s32 key;
        const char* what;
    };
    const Case cases[] = {
        {2, 17, 100, "a fixed priority p gives p"},
        {2, 15, 32766, "a batch of kind 15 sorts last but one"},
        {3, 15, 0x7FFF, "draw flag 0 sorts last"},
    };
    for (const Case& c : cases) {
        g.mDrawFlags = c.drawFlags;
        prim->mKind = c.batchKind;
        EXPECT_EQ(g.setupDrawState(draw, *prim), c.key) << c.what;
    }
    // No light value and no constant block: nothing is attached.
    EXPECT_FALSE(prim->mRecordsAttached);
}

TEST_F(ParticleMotionTest, TheFrameTransformWritesTheCurvesDrawConstantsBackClamped) {
    struct Case {
        f32 base, range, low, high;
        const char* what;
    };
    const Case cases[] = {
        {0.25f, 0.5f, 0.25f, 0.75f, "inside 0..1"},
        {-0.5f, 2.0f, 0.0f, 1.0f, "low raised to 0, high lowered to 1"},
        {0.8f, -0.5f, 0.8f, 0.8f, "high below low raised to it"},
    };
    for (const Case& c : cases) {
        MotionEntry e = simpleBallistic();
        // The constant block lies inside the type block at 100; its curve
        // offset (at 128) counts from the type block's start.
        nEffectFixture::Block type(160);
        type.u32(60, 100).f32(108, 7.0f).f32(112, 7.0f);
        type.link32(128, nEffectFixture::curveBlock(0, {nEffectFixture::floatKey(0, c.base, c.range)}));
        e.typeBlock = type;
        cMotionTestKind& g = play(e);
        g.updateTransform();
        const cEffectBlock written = mpList->getTypeBlock(0);
        EXPECT_FLOAT_EQ(written.f32At(108), c.low) << c.what;
        EXPECT_FLOAT_EQ(written.f32At(112), c.high) << c.what;
    }
}

TEST_F(ParticleMotionTest, TheDirectionCopyNormalisesAllButTinyDirections) {
    cMotionTestKind& g = play(simpleBallistic(), nullptr, nullptr, cParticleGenerator::NODE_FORM_PATH);
    spawn(g, {}, 2, {3, 4, 0, 0});
    g.copyMotionDirection();
    const auto* path = static_cast<const cParticlePathNode*>(g.getLiveHead());
    expectNear(path->mDirection[0], {0.6f, 0.8f, 0, 0}, "slot 0");
    expectNear(path->mDirection[1], {0.6f, 0.8f, 0, 0}, "slot 1");
    g.getMotionRecord(g.getLiveHead()->mIndex)->mDirection = {1e-8f, 0, 0, 0};
    g.copyMotionDirection();
    EXPECT_EQ(path->mDirection[0].x, 1e-8f);
}

TEST_F(ParticleMotionTest, TheDirectionCopyLeavesRotationNodesAsTheyAre) {
    // A rotation node is larger than a path node: its own members lie where
    // a path node keeps its directions.
    cMotionTestKind& g = play(simpleBallistic());
    spawn(g, {}, 2, {3, 4, 0, 0});
    auto* node = static_cast<cParticleRotationNode*>(g.getLiveHead());
    node->mAngularSpeed[0] = node->mAngularSpeed[1] = node->mAngularSpeed[2] = 7.0f;
    std::fill(std::begin(node->mKind4), std::end(node->mKind4), 0x5A5A5A5Au);
    g.copyMotionDirection();
    for (u32 word : node->mKind4) EXPECT_EQ(word, 0x5A5A5A5Au);
    for (f32 speed : node->mAngularSpeed) EXPECT_EQ(speed, 7.0f);
}

}  // namespace

// An effect that plays a generated list of one fading billboard entry ends
// itself once its one emission window is over and its last particle faded.
TEST(ParticleEffectPlayTest, AnEffectPlaysItsFadingBillboardsToTheEndAndDeletesItself) {
    MotionOwned<sEffect> system{kxNew<sEffect>()};
    nEffectFixture::List fixture;
    fixture.baseFps = 60.0f;  // one effect frame per update
    nEffectFixture::Entry entry;
    entry.type = 0;
    entry.aux = 0x10;  // fade mode 1
    entry.motion = 1;
    nEffectFixture::Block common = nEffectFixture::commonBlock(8, 2);
    // Full rate and capacity, one cycle of a one-frame window.
    entry.common = common.u32(0, 1).u32(4, 1).u32(8, 4).u16(76, 1).u16(80, 1).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    entry.typeBlock = nEffectFixture::Block(624);
    nEffectFixture::Block aux(48);
    entry.auxBlock = aux.u16(0, 3).u16(8, 2);
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    entry.motionBlock = motion.u32(0, kMotionSimpleBit).f32(40, 1.0f);
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    std::vector<uint8_t> bytes = nEffectFixture::writeList(fixture);
    MotionOwned<rEffectList> list{kxNew<rEffectList>()};
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(list->load(stream));
    // The billboard names no texture or animation: it draws untextured.
    const_cast<rEffectList::EntryState*>(list->getEntryState(0))->mBindFlags &=
        ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
    MotionOwned<uEffect> effect{kxNew<uEffect>()};
    effect->setBeFlag(cUnit::BE_ALIVE);
    effect->startWithList(list.get(), -1, -1);
    ASSERT_EQ(effect->getGeneratorNum(), 1u);
    auto* g = static_cast<cParticleGenerator*>(effect->getGeneratorList());
    ASSERT_EQ(g->getMotionKind(), 9u);
    effect->update();
    EXPECT_EQ(g->getLiveCount(), 2u);
    // Born at 0.25 and moved in the frame of their birth, the particles rise,
    // fall and end at their fifth update; the generator ends with them.
    u32 updates = 1;
    while (effect->getBeFlag() != cUnit::BE_DELETE_REQUESTED && updates < 20) {
        effect->update();
        ++updates;
    }
    EXPECT_EQ(updates, 5u);
    EXPECT_EQ(g->getLiveHead(), nullptr);
    effect->setEffectList(nullptr);
}

namespace {

TEST(ParticleFadeDirection, TheAxisTurnedByTheAnglesIsKeptLocalAndThroughTheRows) {
    u8 params[48] = {};
    const u32 flags = 4u << 8;  // axis +Z, rotation order 0
    const f32 angles[3] = {0.0f, 0.0f, 0.0f};
    std::memcpy(params, &flags, 4);
    std::memcpy(params + 4, angles, sizeof(angles));
    KxMatrix44 rows = KxMatrix44::identity();
    // A quarter turn about X: +Z goes to -Y in row-vector form.
    rows.m[2][1] = -1.0f;
    rows.m[2][2] = 0.0f;
    rows.m[1][1] = 0.0f;
    rows.m[1][2] = 1.0f;
    KxVector4 out[3];
    particleFadeDirection(out, params, rows);
    EXPECT_FLOAT_EQ(out[0].z, 1.0f);
    EXPECT_FLOAT_EQ(out[1].y, -1.0f);
    EXPECT_FLOAT_EQ(out[2].y, -1.0f);
    EXPECT_FLOAT_EQ(out[1].z, 0.0f);
}

TEST_F(ParticleMotionTest, FadeParametersAskingForTheOcclusionDrawFollowTheSystemSwitch) {
    cMotionTestKind& g = play(simpleBallistic());
    struct Case {
        u32 flags;
        bool occlusion, answer;
    };
    for (const Case c : {Case{2, true, true}, Case{2, false, false}, Case{0, false, true}}) {
        u8 given[48] = {};
        std::memcpy(given, &c.flags, 4);
        mpSystem->mOcclusionParticleDraw = c.occlusion;
        u8 out[48];
        EXPECT_EQ(g.getFadeParams(out, given), c.answer) << c.flags << " " << c.occlusion;
        EXPECT_EQ(std::memcmp(out, given, sizeof(out)), 0);
    }
    mpSystem->mOcclusionParticleDraw = true;
}

}  // namespace
