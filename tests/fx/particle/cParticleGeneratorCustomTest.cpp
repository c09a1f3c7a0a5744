// The custom kind: with the owner's default hooks it reserves nothing,
// draws nothing and ends every particle at its first update; an owner that
// asks for bytes per particle gets them rounded to 16.
#include <gtest/gtest.h>

#include <new>

#include "core/memory/KxAllocatorSlots.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectListBlocks.h"
#include "fx/particle/cParticleGeneratorCustom.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

class CustomGeneratorTest : public UnitParticleEntryFixture<cParticleGeneratorCustom> {
protected:
    nEffectFixture::Entry entry() { return nParticleTest::stillEntry(16, nEffectFixture::Block(nEffectType::TEXTURED_EXTENT)); }
};

// An owner that keeps its particles and asks for 20 bytes each.
class SizedOwner : public uEffect {
public:
    u32 getCustomParticleBytes(const u8*) override { return 20; }
    bool updateCustomParticle(cParticleGenerator*, cParticleNodeBase*) override {
        ++mUpdates;
        return true;
    }
    u32 mUpdates = 0;
};

TEST_F(CustomGeneratorTest, DefaultHooksReserveNothingAndEndEveryParticleAtItsFirstUpdate) {
    loadEntry(entry());
    if (HasFatalFailure()) return;
    startUnit(true);
    if (HasFatalFailure()) return;
    EXPECT_EQ(mpGenerator->mNodeBytes, 176u);
    EXPECT_EQ(mpGenerator->mNodeStride, 176u);
    mpEffect->setBeFlag(cUnit::BE_ALIVE);
    mpEffect->update();
    EXPECT_EQ(mpGenerator->mDrawType, cParticleGeneratorCustom::DRAW_CUSTOM);
    EXPECT_EQ(mpGenerator->getLiveCount(), 0u);
}

TEST_F(CustomGeneratorTest, AnOwnersBytesPerParticleAreRoundedAndItsUpdateKeepsThem) {
    EXPECT_EQ(cParticleGeneratorCustom::ownerBytes(20), 32u);
    EXPECT_EQ(cParticleGeneratorCustom::ownerBytes(32), 32u);
    loadEntry(entry());
    if (HasFatalFailure()) return;
    void* block = kxAllocatorOf(&uEffect::DTI)->alloc(sizeof(SizedOwner), 16);
    ASSERT_NE(block, nullptr);
    SizedOwner* owner = new (block) SizedOwner();
    owner->startWithList(mpList, -1, -1);
    ASSERT_EQ(owner->getGeneratorNum(), 1u);
    auto* generator = static_cast<cParticleGeneratorCustom*>(owner->getGeneratorList());
    EXPECT_EQ(generator->mNodeStride, 176u + 32u);
    owner->setBeFlag(cUnit::BE_ALIVE);
    owner->update();
    owner->update();
    EXPECT_EQ(generator->getLiveCount(), 1u);
    EXPECT_GE(owner->mUpdates, 1u);
    kxDelete(owner);
}

}  // namespace
