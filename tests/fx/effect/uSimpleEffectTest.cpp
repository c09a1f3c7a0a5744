#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rVertices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "fx/particle/generators/BillboardVertices.h"

namespace {

struct SimpleTestDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using SimpleOwned = std::unique_ptr<T, SimpleTestDeleter>;

template <class T>
bool simpleLoad(T& resource, std::vector<uint8_t> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return resource.load(stream);
}

// An entry of `type` whose type block animates at 3 frames a move.
nEffectFixture::Entry simpleEntry(u8 type, bool withTypeBlock = true, u16 animFlags = 0) {
    nEffectFixture::Entry entry;
    entry.type = type;
    entry.common = nEffectFixture::commonBlock(4, 1);
    entry.common->u8(15, 1).u32(16, 100);  // random start 100
    if (withTypeBlock) {
        nEffectFixture::Block block(0x300);
        block.u32(0x48, 0xFF204080).u32(0x4C, 0xFF204080).u16(0x50, animFlags).f32(0x58, 3.0f);
        block.f32(0x28, 2.0f).f32(0x280, 1.0f).f32(0x290, 1.0f);
        entry.typeBlock = block;
    }
    return entry;
}

class uSimpleEffectTest : public ::testing::Test {
protected:
    void TearDown() override {
        mpEffect.reset();
        mpList.reset();
    }
    void bindList(const std::vector<nEffectFixture::Entry>& entries, f32 jointOffsetX = 0.0f) {
        nEffectFixture::List fixture;
        fixture.entries = entries;
        nEffectFixture::Block joint = nEffectFixture::jointBlock();
        joint.f32(32, jointOffsetX);
        fixture.joints.push_back(joint);
        mpList.reset(kxNew<rEffectList>());
        ASSERT_TRUE(simpleLoad(*mpList, nEffectFixture::writeList(fixture)));
        for (u32 i = 0; i < entries.size(); ++i) {
            auto& state = const_cast<rEffectList::EntryState&>(*mpList->getEntryState(i));
            state.mBindFlags = 0;
        }
        mpEffect->setEffectList(mpList.get());
    }
    void setVertices(u32 n) {
        std::vector<std::array<float, 4>> vertices;
        for (u32 i = 0; i < n; ++i) vertices.push_back({f32(i), 2.0f * f32(i), 0.0f, 1.0f});
        mpVertices.reset(kxNew<rVertices>());
        ASSERT_TRUE(simpleLoad(*mpVertices, nEffectFixture::writeVertices(vertices)));
        mpEffect->setVertices(mpVertices.get());
    }
    u32 particleCount() const {
        u32 n = 0;
        for (auto* p = mpEffect->getParticles(); p != nullptr; p = p->mpNext) ++n;
        return n;
    }

    SimpleOwned<sEffect> mpSystem{kxNew<sEffect>()};
    SimpleOwned<rVertices> mpVertices;
    SimpleOwned<rEffectList> mpList;
    SimpleOwned<uSimpleEffect> mpEffect{static_cast<uSimpleEffect*>(mpSystem->newSimpleEffect())};
};

TEST(SimpleEffectDrawTest, BillboardCornersTextureCornersAndAnglesFollowTheFrame) {
    const cBillboardCornerOffsets texel = billboardCornerOffsets(64, 32, false, 0, 0);
    EXPECT_EQ((std::vector<int>{texel.mLeft, texel.mRight, texel.mTop, texel.mBottom}),
              (std::vector<int>{-8, 8, 4, -4}));
    const cBillboardCornerOffsets pivoted = billboardCornerOffsets(64, 32, true, 0, 0);
    EXPECT_EQ((std::vector<int>{pivoted.mLeft, pivoted.mRight, pivoted.mTop, pivoted.mBottom}),
              (std::vector<int>{0, 16, 0, -8}));
    const cBillboardCornerOffsets world = sizeBillboardCornerOffsets(0, 0, 10.9f, 3.0f, false);
    EXPECT_EQ((std::vector<int>{world.mLeft, world.mRight, world.mTop, world.mBottom}),
              (std::vector<int>{-5, 5, 1, -1}));
    cBillboardCornerTexels t = billboardCornerTexels(10, 0, 20, 8, kBillboardFlipU);
    EXPECT_EQ(t.mU[0], 29u);
    EXPECT_EQ(t.mU[1], 9u);
    t = billboardCornerTexels(10, 4, 20, 8, kBillboardSwap);  // turned
    EXPECT_EQ((std::vector<int>{t.mU[0], t.mU[1], t.mU[2], t.mU[3], t.mV[0], t.mV[1]}),
              (std::vector<int>{29, 30, 10, 11, 4, 12}));
    EXPECT_EQ(billboardPackRotation12(20.0f), 749u);
    EXPECT_EQ(u16(billboardPackRotation16(20.0f)), 13037u);
    EXPECT_EQ(billboardPackRotation12(3.14159265f), 2048u);
}

TEST_F(uSimpleEffectTest, TheDistanceFadeFadesInAndOutAndHidesPastItsBands) {
    nEffectFixture::Entry entry = simpleEntry(0);
    nEffectFixture::Block fade(32);
    fade.u32(0, 1u << 29).f32(16, 100).f32(20, 200).f32(24, 1000).f32(28, 2000);
    entry.typeBlock->u32(0, 1u << 16).link(0x3E, fade);
    bindList({entry});
    EXPECT_EQ(mpEffect->getDrawRoutine(), uSimpleEffect::DRAW_BILLBOARD + uSimpleEffect::DRAW_FADE);
    struct Case {
        f32 distance;
        u32 alpha;
    };
    for (const Case& c : {Case{150, 127}, Case{1500, 127}, Case{100, 0}, Case{2000, 0}, Case{500, 255}}) {
        EXPECT_EQ(mpEffect->fadeAlpha(c.distance, 255), c.alpha) << c.distance;
    }
    nEffectFixture::Block hideNear(32);
    hideNear.u32(0, 1u << 29 | 1u << 30).f32(16, 100).f32(20, 200).f32(24, 1000).f32(28, 2000);
    entry.typeBlock = simpleEntry(0).typeBlock;
    entry.typeBlock->u32(0, 1u << 16).link(0x3E, hideNear);
    bindList({entry});
    EXPECT_EQ(mpEffect->fadeAlpha(150, 255), 0u);
}

TEST_F(uSimpleEffectTest, EntriesBindByTypeAndPickTheirRoutine) {
    struct Case {
        u8 type;
        bool typeBlock;
        bool bound;
        u8 routine;
    };
    const Case cases[] = {{0, true, true, 0}, {2, true, true, 2}, {20, true, true, 4},
                          {4, true, false, 0}, {0, false, false, 0}};
    for (const Case& c : cases) {
        mpEffect->mMode &= ~uBaseEffect::MODE_NO_RESOURCE;
        bindList({simpleEntry(c.type, c.typeBlock)});
        EXPECT_EQ(mpEffect->isSetUp(), c.bound) << int(c.type);
        EXPECT_EQ((mpEffect->mMode & uBaseEffect::MODE_NO_RESOURCE) != 0, !c.bound) << int(c.type);
        if (c.bound) {
            EXPECT_EQ(mpEffect->getDrawRoutine(), c.routine) << int(c.type);
        }
    }
    EXPECT_EQ(mpEffect->getEntryType(), uSimpleEffect::ENTRY_NONE);
    // A bound entry's random start comes from the common block.
    bindList({simpleEntry(0)});
    EXPECT_EQ(mpEffect->getRandomStart(), 100u);
}

TEST_F(uSimpleEffectTest, VerticesGiveParticlesAndSerialsContinueAcrossResets) {
    bindList({simpleEntry(0)});
    setVertices(3);
    EXPECT_EQ(mpEffect->mParticleNum, 3u);
    EXPECT_EQ(particleCount(), 3u);
    EXPECT_EQ(mpEffect->mParticleBuffSize, 384u);
    EXPECT_EQ(mpEffect->getParticles()->mSerial, 2u);  // newest first
    EXPECT_EQ(mpEffect->getParticles()->mPosition.y, 4.0f);
    EXPECT_EQ(mpEffect->getParticles()->mState & 1u, 1u);  // bound: initialised at once
    setVertices(2);
    EXPECT_EQ(mpEffect->mParticleNum, 2u);
    EXPECT_EQ(mpEffect->mParticleBuffSize, 256u);
    EXPECT_EQ(mpEffect->getParticles()->mSerial, 4u);
    EXPECT_EQ(mpEffect->mParticleCreateNum, 5u);
    mpEffect->setVertices(nullptr);
    EXPECT_EQ(mpEffect->mParticleNum, 0u);
}

TEST_F(uSimpleEffectTest, SettingTheHeldVerticesAgainKeepsThem) {
    SimpleOwned<sResource> manager{kxNew<sResource>()};
    auto* vertices = static_cast<rVertices*>(manager->createEntry(&rVertices::DTI, "efx\\points", 0, 0));
    ASSERT_NE(vertices, nullptr);
    ASSERT_TRUE(simpleLoad(*vertices, nEffectFixture::writeVertices({{0.0f, 1.0f, 2.0f, 1.0f}, {3.0f, 4.0f, 5.0f, 1.0f}})));
    mpEffect->setVertices(vertices);
    manager->release(vertices);  // the effect now holds the only reference
    ASSERT_EQ(vertices->getRefCount(), 1);
    mpEffect->setVertices(vertices);
    EXPECT_EQ(vertices->getRefCount(), 1);
    EXPECT_EQ(particleCount(), 2u);
    mpEffect->setVertices(nullptr);
}

TEST_F(uSimpleEffectTest, ListNumbersWrapAtBothEnds) {
    bindList({simpleEntry(0), simpleEntry(0), simpleEntry(0)});
    struct Case {
        u32 from, to, expected;
    };
    for (const Case& c : {Case{0, 2, 2}, Case{2, 3, 0}, Case{0, 0xFFFFFFFFu, 2}, Case{1, 7, 0}}) {
        mpEffect->setListNo(c.from);
        mpEffect->setListNo(c.to);
        EXPECT_EQ(mpEffect->getListNo(), c.expected) << c.from << " -> " << c.to;
    }
    mpEffect->setEffectList(nullptr);
    mpEffect->setListNo(2);
    EXPECT_EQ(mpEffect->getListNo(), 0u);  // without a list any non-zero value
}

TEST_F(uSimpleEffectTest, TheJointOffsetMovesTheParticlesUnlessTurnedOff) {
    bindList({simpleEntry(0)}, 5.0f);
    mpEffect->mPos = {1.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(mpEffect->getBasePosition().x, 6.0f);
    mpEffect->setOfsInvalid(true);
    EXPECT_EQ(mpEffect->getBasePosition().x, 1.0f);
    setVertices(2);
    mpEffect->addPosition({0.0f, 3.0f, 0.0f, 0.0f}, {});
    EXPECT_EQ(mpEffect->mPos.y, 3.0f);
    EXPECT_EQ(mpEffect->getParticles()->mPosition.y, 2.0f + 3.0f);
}

TEST_F(uSimpleEffectTest, PatternFramesAnimateStopOrWrapByTheirMode) {
    SimpleOwned<rEffectAnim> anim{kxNew<rEffectAnim>()};
    nEffectFixture::AnimPattern pattern;
    pattern.frames.resize(8);
    ASSERT_TRUE(simpleLoad(*anim, nEffectFixture::writeAnim({pattern})));
    struct Case {
        u16 flags;
        f32 expected;
    };
    // Animate (bit 0), loop (bit 1), reverse (bit 2); three frames a move.
    for (const Case& c : {Case{1, 7.99999f}, Case{3, 5.0f}, Case{5, 0.0f}}) {
        bindList({simpleEntry(0, true, c.flags)});
        auto& state = const_cast<rEffectList::EntryState&>(*mpList->getEntryState(0));
        state.mpResource[rEffectList::SLOT_ANIMATION] = anim.get();
        setVertices(1);
        uSimpleEffect::Particle& p = *mpEffect->getParticles();
        EXPECT_EQ(p.mFrameNum, 8u);
        p.mFramePosition = 4.0f;
        mpEffect->setLoopFrame(1);
        for (int i = 0; i < 3; ++i) mpEffect->updateParticle(p);
        EXPECT_FLOAT_EQ(p.mShownFrame, c.expected) << c.flags;
        state.mpResource[rEffectList::SLOT_ANIMATION] = nullptr;
    }
    // A pattern of no frames counts as one frame.
    bindList({simpleEntry(0, true, 1)});
    setVertices(1);
    EXPECT_EQ(mpEffect->getParticles()->mFrameNum, 1u);
}

TEST_F(uSimpleEffectTest, AKillNumberInTheRangeEndsTheEffectAndZeroNeverDoes) {
    bindList({simpleEntry(0)});
    mpSystem->mKillNoMin = 1;
    mpSystem->mKillNoMax = 4;
    mpEffect->mKillNo = 0;
    mpEffect->move();
    EXPECT_NE(mpEffect->getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));
    EXPECT_FALSE(mpEffect->isSleep());
    mpEffect->mMode |= uBaseEffect::MODE_SCHEDULER;
    mpEffect->mKillNo = 3;
    mpEffect->move();
    EXPECT_TRUE(mpEffect->isSleep());
}

}  // namespace
