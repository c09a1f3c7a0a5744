// Rebuilding the points of particles whose history was reset: trails of
// three points whose history lies at y = 1, 2, 3 over the particle at x = 10.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "fx/effect/cEffectBlock.h"
#include "fx/particle/cParticleGenerator.h"

class cReseedTestKind : public cParticleGenerator {
    KX_DECLARE_CLASS(cReseedTestKind)

public:
    void draw(cDraw&) override {}
};
KX_DEFINE_CLASS(cReseedTestKind, cParticleGenerator, 0);

namespace {

struct ReseedDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};

constexpr u32 kReseedPoints = 3;
constexpr u32 kReseedHistoryReset = 0x800;
constexpr u32 kReseedTrail = 0;
constexpr u32 kReseedTether = 2;

class ParticleHistoryReseedTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpGenerator.reset(kxNew<cReseedTestKind>());
        mpGenerator->mCapacity = 3;
        const u32 extra = cParticleGenerator::calcExtraBufferSize(kReseedPoints, kReseedTether, 0);
        ASSERT_TRUE(mpGenerator->computeBufferLayout(sizeof(cParticlePathNode), extra,
                                                     cParticleGenerator::NODE_FORM_PATH));
        mBuffer.assign(mpGenerator->mBufferSize / 16 + 1, {});
        mpGenerator->setParticleBuffer(mBuffer.data());
        mpGenerator->mState |= cParticleManager::STATE_UPDATING;
    }
    // A live trail (or other type) particle at x = 10, its points at 7.
    cParticlePathNode* live(u32 type, bool reset) {
        auto* node = static_cast<cParticlePathNode*>(mpGenerator->takeFreeNode());
        node->mFlags = cParticleNodeBase::FLAG_CURRENT_SLOT | cParticleNodeBase::FLAG_IN_USE |
                       (reset ? kReseedHistoryReset : 0u);
        node->mPos[0] = node->mPos[1] = {10, 0, 0, 0};
        node->mPath = type | kReseedPoints << 8;
        for (u32 i = 0; i < kReseedPoints; ++i) {
            mpGenerator->pathList(node, 0)[i] = mpGenerator->pathList(node, 1)[i] = {7, 7, 7, 0};
            mpGenerator->pathList(node, 2)[i] = {0, f32(i + 1), 0, 0};
        }
        return node;
    }
    static bool rebuilt(cReseedTestKind& g, cParticlePathNode* node, u32 slot) {
        bool all = true;
        for (u32 i = 0; i < kReseedPoints; ++i) {
            const KxVector3& p = g.pathList(node, slot)[i];
            all = all && p.x == -10.0f && p.y == f32(i + 1) && p.z == 0.0f;
        }
        return all;
    }

    std::unique_ptr<cReseedTestKind, ReseedDeleter> mpGenerator;
    std::vector<KxVector4> mBuffer;
};

TEST_F(ParticleHistoryReseedTest, OnlyResetParticlesOfTheFirstParticlesBuiltTypeAreRebuilt) {
    struct Case {
        u32 firstType, secondType;
        bool firstReset, secondReset, follow, updating;
        bool firstBuilt, secondBuilt, previousBuilt;
    };
    const Case cases[] = {
        {kReseedTrail, kReseedTrail, true, false, false, true, true, false, false},
        {kReseedTrail, kReseedTrail, false, true, true, true, false, true, true},
        // The tether has no builder; a node of another type than the first is left.
        {kReseedTether, kReseedTrail, true, true, false, true, false, false, false},
        {kReseedTrail, kReseedTether, true, true, false, true, true, false, false},
        // A generator that does not update rebuilds nothing.
        {kReseedTrail, kReseedTrail, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        cReseedTestKind& g = *mpGenerator;
        cParticlePathNode* first = live(c.firstType, c.firstReset);
        cParticlePathNode* second = live(c.secondType, c.secondReset);
        if (!c.updating) g.mState &= ~cParticleManager::STATE_UPDATING;
        g.reseedStripHistory(cEffectBlock(), c.follow);
        EXPECT_EQ(rebuilt(g, first, 1), c.firstBuilt) << c.firstType << c.firstReset;
        EXPECT_EQ(rebuilt(g, second, 1), c.secondBuilt) << c.secondType << c.secondReset;
        // With follow the previous slot's list is built too.
        EXPECT_EQ(rebuilt(g, second, 0), c.previousBuilt) << c.follow;
    }
}

}  // namespace
