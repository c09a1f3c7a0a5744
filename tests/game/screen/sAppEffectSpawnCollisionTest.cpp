// The game's effect system answers the effects' spawn collision test with the
// collision world's segment query: particles born 3 units above generated
// ground stand on it (moved by the data's lift), or are not born at all
// when their test segment falls short of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cParticleGenerator.h"
#include "game/screen/sAppEffect.h"
#include "physics/collision/GroundMeshSupport.h"

namespace {

struct SpawnDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using SpawnOwned = std::unique_ptr<T, SpawnDeleter>;

constexpr u32 kSpawnPerFrame = 4;
constexpr u32 kSpawnCollisionBit = 1u << 20;
constexpr u32 kSpawnAlongNormalBit = 1u << 21;

// A still billboard (kind 9, no speed) of four particles a frame whose births
// make the spawn collision test with the placement word, length and lift.
std::vector<uint8_t> spawnList(u32 placement, f32 length, f32 lift) {
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.type = 0;
    entry.aux = 0x10;
    entry.motion = 1;
    nEffectFixture::Block common = nEffectFixture::commonBlock(2 * kSpawnPerFrame, kSpawnPerFrame);
    common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(80, 60000).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    entry.common = common.u32(120, placement).f32(164, length).f32(168, lift);
    nEffectFixture::Block type(624);
    entry.typeBlock = type.f32(40, 1.0f);
    nEffectFixture::Block aux(48);
    entry.auxBlock = aux.u16(8, 2);
    nEffectFixture::Block motion = nEffectFixture::motionBlock();
    entry.motionBlock = motion.u32(0, 1u << 24);
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(fixture);
}

class sAppEffectSpawnCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 20 x 20 square of ground at y = 0, facing up.
        ASSERT_GE(mGround.addBody({{{-10, 0, -10, 0}, {-10, 0, 10, 0}, {10, 0, -10, 0}},
                                   {{10, 0, -10, 0}, {-10, 0, 10, 0}, {10, 0, 10, 0}}}),
                  0);
    }
    // The generator after one frame of the effect played 3 units above the ground.
    cParticleGenerator* playOneFrame(const std::vector<uint8_t>& bytes) {
        mBytes = bytes;
        mpList.reset(kxNew<rEffectList>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        if (!mpList->load(stream)) return nullptr;
        const_cast<rEffectList::EntryState*>(mpList->getEntryState(0))->mBindFlags &=
            ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
        mpEffect.reset(kxNew<uEffect>());
        mpEffect->mPos = {0.0f, 3.0f, 0.0f, 0.0f};
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpEffect->startWithList(mpList.get(), -1, -1);
        mpEffect->update();
        return static_cast<cParticleGenerator*>(mpEffect->getGeneratorList());
    }
    void TearDown() override {
        mpEffect.reset();
        mpList.reset();
    }

    GroundMeshWorld mGround;
    SpawnOwned<sAppEffect> mpEffects{kxNew<sAppEffect>()};
    SpawnOwned<rEffectList> mpList;
    SpawnOwned<uEffect> mpEffect;
    std::vector<uint8_t> mBytes;
};

TEST_F(sAppEffectSpawnCollisionTest, BirthsStandOnTheGroundOrAreRefused) {
    struct Case {
        u32 placement;
        f32 length;
        bool born;
        f32 y;
        const char* what;
    };
    const Case cases[] = {
        {kSpawnCollisionBit, 5.0f, true, -0.5f, "along the joint's Y: the hit, less the lift along the segment"},
        {kSpawnCollisionBit | kSpawnAlongNormalBit, 5.0f, true, 0.5f, "along the normal: the hit, lifted along it"},
        {kSpawnCollisionBit, 2.0f, false, 0.0f, "a segment short of the ground: no particle is born"},
        {0, 5.0f, true, 3.0f, "no test: born at the joint"},
    };
    for (const Case& c : cases) {
        cParticleGenerator* g = playOneFrame(spawnList(c.placement, c.length, 0.5f));
        ASSERT_NE(g, nullptr) << c.what;
        u32 live = 0;
        for (cParticleNodeBase* n = g->getLiveHead(); n != nullptr; n = n->mpNext, ++live) {
            EXPECT_NEAR(n->current().x, 0.0f, 1e-4f) << c.what;
            EXPECT_NEAR(n->current().y, c.y, 1e-4f) << c.what;
            EXPECT_NEAR(n->current().z, 0.0f, 1e-4f) << c.what;
        }
        EXPECT_EQ(live, c.born ? kSpawnPerFrame : 0u) << c.what;
    }
}

}  // namespace
