// The game's decal services under the adhesion particles: a particle one
// unit above a generated ground square gets a uSynchroAdhesion whose decal
// triangles are the ground clipped to the particle's square, and a limited
// unit counts in the effect system's adhesion limit while it lives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/unit/sUnit.h"
#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/generators/cParticleGeneratorAdhesion.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/uSynchroAdhesion.h"
#include "physics/collision/GroundMeshSupport.h"

namespace {

struct AdhesionDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using AdhesionOwned = std::unique_ptr<T, AdhesionDeleter>;

// One still adhesion particle of half size 0.5 lying flat (plane axis 2,
// its normal +Y), projected straight down through 3 units.
std::vector<uint8_t> adhesionList() {
    nEffectFixture::List fixture;
    nEffectFixture::Entry entry;
    entry.type = 18;
    entry.aux = 0x10;
    entry.motion = 1;
    nEffectFixture::Block common = nEffectFixture::commonBlock(1, 1);
    entry.common = common.u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(80, 60000).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    nEffectFixture::AdhesionKind kind;
    kind.polygon.common.colorA = kind.polygon.common.colorB = 0xFFFFFFFFu;
    kind.polygon.mode = 2 | 6u << 8;
    kind.polygon.width = kind.polygon.height = {0.5f, 0.0f};
    kind.depth = 3.0f;
    entry.typeBlock = nEffectFixture::adhesionKindBlock(kind);
    entry.auxBlock = nEffectFixture::Block(48).u16(8, 2);
    entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
    fixture.entries.push_back(entry);
    fixture.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(fixture);
}

class uSynchroAdhesionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A 20 x 20 square of ground at y = 0, facing up.
        ASSERT_GE(mGround.addBody({{{-10, 0, -10, 0}, {-10, 0, 10, 0}, {10, 0, -10, 0}},
                                   {{10, 0, -10, 0}, {-10, 0, 10, 0}, {10, 0, 10, 0}}}),
                  0);
        mBytes = adhesionList();
        mpList.reset(kxNew<rEffectList>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpList->load(stream));
        const_cast<rEffectList::EntryState*>(mpList->getEntryState(0))->mBindFlags &=
            ~(rEffectList::MISSING_ANIMATION | rEffectList::MISSING_TEXTURE0);
    }
    void TearDown() override {
        mpEffect.reset();
        mpList.reset();
    }
    // The particle's unit after the first frame of the effect one unit up.
    const uSynchroAdhesion* playOneFrame(bool limited) {
        mpEffect.reset(kxNew<uEffect>());
        mpEffect->mPos = {0.0f, 1.0f, 0.0f, 0.0f};
        mpEffect->setBeFlag(cUnit::BE_ALIVE);
        mpEffect->startWithList(mpList.get(), -1, -1);
        auto* g = static_cast<cParticleGeneratorAdhesion*>(mpEffect->getGeneratorList());
        if (g == nullptr) return nullptr;
        if (limited) g->mFlags4 |= ADHESION_LIMITED;
        mpEffect->update();
        const cParticleNodeBase* p = g->getLiveHead();
        return p != nullptr && p->mpSynchroUnit != nullptr && p->mpSynchroUnit->isKindOf(&uSynchroAdhesion::DTI)
                   ? static_cast<const uSynchroAdhesion*>(p->mpSynchroUnit)
                   : nullptr;
    }

    GroundMeshWorld mGround;
    AdhesionOwned<sUnit> mpUnits{kxNew<sUnit>()};
    AdhesionOwned<sAppEffect> mpEffects{kxNew<sAppEffect>()};
    AdhesionOwned<rEffectList> mpList;
    AdhesionOwned<uEffect> mpEffect;
    std::vector<uint8_t> mBytes;
};

}  // namespace

TEST_F(uSynchroAdhesionTest, TheDecalTrianglesAreTheGroundClippedToTheParticlesSquare) {
    const uSynchroAdhesion* unit = playOneFrame(false);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getPolygonNum(), 1u) << "one decal";
    EXPECT_EQ(unit->getTriangleNum(), 8u) << "four records a collected triangle";
    f32 area = 0.0f;
    u32 triangles = 0;
    for (const uAdhesion::Triangle* t = unit->getTriangleList(); t != nullptr; t = t->mpNext, ++triangles) {
        for (const KxVector3& v : t->mVertex) {
            EXPECT_NEAR(v.y, 0.0f, 1e-5f);
            EXPECT_LE(std::fabs(v.x), 0.5f + 1e-4f);
            EXPECT_LE(std::fabs(v.z), 0.5f + 1e-4f);
        }
        area += 0.5f * (t->mVertex[1] - t->mVertex[0]).cross(t->mVertex[2] - t->mVertex[0]).length();
    }
    EXPECT_GT(triangles, 0u);
    EXPECT_NEAR(area, 1.0f, 1e-3f) << "the particle's 1 x 1 square, whole";
}

TEST_F(uSynchroAdhesionTest, ALimitedUnitCountsWhileItLives) {
    const u32 before = mpEffects->mAdhesionLimitCount;
    const uSynchroAdhesion* unit = playOneFrame(true);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(mpEffects->mAdhesionLimitCount, before + 1);
    auto* owned = const_cast<uSynchroAdhesion*>(unit);
    const_cast<cParticleNodeBase*>(static_cast<cParticleGenerator*>(mpEffect->getGeneratorList())->getLiveHead())
        ->mpSynchroUnit = nullptr;
    mpUnits->removeUnit(owned);
    kxDelete(owned);
    EXPECT_EQ(mpEffects->mAdhesionLimitCount, before);
}
