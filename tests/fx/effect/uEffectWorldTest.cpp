#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleManager.h"

// A sound request resource for the entry's sound slot.
class rWorldTestRequest : public cResource {
    KX_DECLARE_CLASS(rWorldTestRequest)
};
KX_DEFINE_CLASS(rWorldTestRequest, cResource, 0);

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

// What the fake services were asked.
struct WorldCalls {
    u32 loopKind = 0;
    bool looping = false;
    u32 hitResult = 1;
    std::vector<char> requests;  // 'a' at a position, 'u' on a unit, 'r' release, 's' stop
    bool callback = false;
    s32 number = -1;
    s32 joint = -2;
    u32 segments = 0;
    KxVector3 position{};
};
WorldCalls gWorldCalls;

cEffectWorldServices worldTestServices() {
    cEffectWorldServices s;
    s.hitSegment = [](const KxVector3&, const KxVector3& end, cEffectHitRecord& hit, const sEffect::CollisionParam& f) {
        ++gWorldCalls.segments;
        hit.mHitPos = end;
        return f.mFilter1 == 0x7fffffffu ? gWorldCalls.hitResult : 0u;
    };
    s.sweepSphere = [](KxVector3& end, const KxVector3& start, f32 radius, cEffectHitRecord&,
                       const sEffect::CollisionParam&) {
        end = start + KxVector3{radius, 0, 0, 0};
        return gWorldCalls.hitResult;
    };
    s.getSeLoopKind = [](cResource*, s32 number) {
        gWorldCalls.number = number;
        return gWorldCalls.loopKind;
    };
    s.isVoiceLooping = [](const void*) { return gWorldCalls.looping; };
    s.requestSeAt = [](cResource*, s32, u64, const KxVector3& at, cParticleManager* g) {
        gWorldCalls.requests.push_back('a');
        gWorldCalls.position = at;
        gWorldCalls.callback = g != nullptr;
    };
    s.requestSeOnUnit = [](cResource*, s32, u64, cUnit*, s32 joint, cParticleManager* g) {
        gWorldCalls.requests.push_back('u');
        gWorldCalls.joint = joint;
        gWorldCalls.callback = g != nullptr;
    };
    s.releaseSe = [](cResource*, s32, u64) { gWorldCalls.requests.push_back('r'); };
    s.stopSe = [](cResource*, s32, u64) { gWorldCalls.requests.push_back('s'); };
    return s;
}

class uEffectWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        gWorldCalls = WorldCalls{};
        uEffect::sWorldServices = worldTestServices();
        nEffectFixture::List fixture;
        for (int i = 0; i < 2; ++i) {
            nEffectFixture::Entry entry;
            nEffectFixture::Block common = nEffectFixture::commonBlock(4, 1);
            common.u32(0, 1).u32(4, 1);
            entry.common = common;
            fixture.entries.push_back(entry);
        }
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mBytes = nEffectFixture::writeList(fixture);
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpList->load(stream));
        mpEffect->startWithList(mpList.get(), -1, -1);
        mpGenerator = mpEffect->getGeneratorList()->mpNext;
        ASSERT_NE(mpGenerator, nullptr);
        state(1).mpResource[rEffectList::SLOT_SOUND] = mpRequest.get();
    }
    void TearDown() override {
        state(1).mpResource[rEffectList::SLOT_SOUND] = nullptr;
        mpEffect.reset();
        uEffect::sWorldServices = cEffectWorldServices{};
    }
    rEffectList::EntryState& state(u32 n) { return const_cast<rEffectList::EntryState&>(*mpList->getEntryState(n)); }

    Owned<sEffect> mpSystem{kxNew<sEffect>()};
    Owned<rEffectList> mpList{kxNew<rEffectList>()};
    Owned<rWorldTestRequest> mpRequest{kxNew<rWorldTestRequest>()};
    std::vector<uint8_t> mBytes;
    Owned<uEffect> mpEffect{kxNew<uEffect>()};
    cParticleManager* mpGenerator = nullptr;
};

TEST_F(uEffectWorldTest, TheLoopKindDecidesTheOwedStopAndTheEndCallback) {
    struct Case {
        u32 kind;
        u32 soundWord;
        const char* requests;
        u8 needsStop;
        bool callback;
    };
    const Case cases[] = {
        {0, 7, "u", 0, false},
        {1, 7, "u", 0, true},
        {2, 7, "u", 1, false},
        {3, 7, "", 9, false},
        {1, 7 | 1u << 16, "a", 0, true},
    };
    for (const Case& c : cases) {
        gWorldCalls.requests.clear();
        gWorldCalls.loopKind = c.kind;
        mpGenerator->mSeRequest = c.soundWord;
        mpGenerator->mSeState = 9;
        mpGenerator->mSeStopRequest = 1;
        mpEffect->playGeneratorSound(mpGenerator);
        EXPECT_EQ(std::string(gWorldCalls.requests.begin(), gWorldCalls.requests.end()), c.requests) << c.kind;
        EXPECT_EQ(gWorldCalls.number, 7) << c.kind;
        EXPECT_EQ(mpGenerator->mSeStopRequest, 0u) << c.kind;
        EXPECT_EQ(mpGenerator->mSeState, c.kind == 1 ? 9u : c.needsStop) << c.kind;
        if (c.requests[0] != '\0') {
            EXPECT_EQ(gWorldCalls.callback, c.callback) << c.kind;
        }
    }
    // Following the effect, the sound asks the matrix of its generator.
    EXPECT_EQ(gWorldCalls.joint, 1);
    // Without a request nothing happens.
    gWorldCalls.requests.clear();
    mpEffect->playGeneratorSound(mpEffect->getGeneratorList());
    EXPECT_TRUE(gWorldCalls.requests.empty());
}

TEST_F(uEffectWorldTest, APartlyLoopingVoiceLeavesAStopOwedUnlessAlreadySettled) {
    for (const bool looping : {false, true}) {
        gWorldCalls.looping = looping;
        mpGenerator->mSeState = 0;
        mpGenerator->mSeStopRequest = 0;
        uEffect::seEndCallback(nullptr, mpGenerator);
        EXPECT_EQ(mpGenerator->mSeState, looping ? 1u : 0u);
    }
    mpGenerator->mSeState = 0;
    mpGenerator->mSeStopRequest = 1;
    uEffect::seEndCallback(nullptr, mpGenerator);
    EXPECT_EQ(mpGenerator->mSeState, 0u) << "a stopped sound owes nothing";
}

TEST_F(uEffectWorldTest, StopsCutWithSeStopModeAndReleaseOnlyWhatIsOwed) {
    struct Case {
        bool seStop;
        u32 soundWord;
        u8 needsStop;
        const char* requests;
    };
    const Case cases[] = {
        {false, 0, 0, ""}, {false, 1u << 17, 0, "r"}, {false, 0, 1, "r"}, {true, 0, 0, "s"}, {true, 1u << 17, 1, "s"},
    };
    for (const Case& c : cases) {
        gWorldCalls.requests.clear();
        mpEffect->mMode = c.seStop ? mpEffect->mMode | uBaseEffect::MODE_SE_STOP : mpEffect->mMode & ~uBaseEffect::MODE_SE_STOP;
        mpGenerator->mSeRequest = c.soundWord;
        mpGenerator->mSeState = c.needsStop;
        mpGenerator->mSeStopRequest = 0;
        mpEffect->stopGeneratorSound(mpGenerator);
        const std::string made(gWorldCalls.requests.begin(), gWorldCalls.requests.end());
        EXPECT_EQ(made, c.requests) << c.seStop << " " << c.soundWord << " " << int(c.needsStop);
        if (!made.empty()) {
            EXPECT_EQ(mpGenerator->mSeStopRequest, 1u);
            EXPECT_EQ(mpGenerator->mSeState, 0u);
        }
    }
}

TEST_F(uEffectWorldTest, CollisionQueriesGoToTheServicesWithTheSystemsFilter) {
    cEffectHitRecord hit;
    u32 word = 0;
    const KxVector3 tiny[2] = {{1, 1, 1, 0}, {1, 1, 1.0001f, 0}};
    EXPECT_EQ(mpEffect->hitTest(hit, word, tiny, nullptr), 0u);
    EXPECT_EQ(gWorldCalls.segments, 0u) << "a segment too short is never asked";
    const KxVector3 segment[2] = {{0, 0, 0, 0}, {0, -5, 0, 0}};
    EXPECT_EQ(mpEffect->hitTest(hit, word, segment, nullptr), 1u);
    EXPECT_EQ(hit.mHitPos.y, -5.0f);
    KxVector3 end{9, 9, 9, 0};
    EXPECT_EQ(mpEffect->sweepTest(hit, word, end, {1, 0, 0, 0}, 2.0f, nullptr), 1u);
    EXPECT_EQ(end.x, 3.0f);
    uEffect::sWorldServices = cEffectWorldServices{};
    EXPECT_EQ(mpEffect->hitTest(hit, word, segment, nullptr), 0u) << "no collision system: no hit";
    EXPECT_EQ(mpEffect->sweepTest(hit, word, end, {1, 0, 0, 0}, 2.0f, nullptr), 0u);
}

}  // namespace

namespace {

TEST_F(uEffectWorldTest, TheForceHookPullsOnlyForKindOne) {
    struct Case {
        u32 kind;
        KxVector4 expected;
    };
    const Case cases[] = {{1, {1.0f + 2.0f * 3.0f, 2.0f - 2.0f, 3.0f + 2.0f * 0.5f, 0.0f}},
                          {0, {1.0f, 2.0f, 3.0f, 9.0f}},
                          {2, {1.0f, 2.0f, 3.0f, 9.0f}}};
    for (const Case& c : cases) {
        KxVector4 accumulator{1.0f, 2.0f, 3.0f, 9.0f};
        EXPECT_EQ(mpEffect->forceHook(c.kind, 2.0f, {3.0f, -1.0f, 0.5f, 7.0f}, accumulator), 0u) << c.kind;
        EXPECT_FLOAT_EQ(accumulator.x, c.expected.x) << c.kind;
        EXPECT_FLOAT_EQ(accumulator.y, c.expected.y) << c.kind;
        EXPECT_FLOAT_EQ(accumulator.z, c.expected.z) << c.kind;
        EXPECT_FLOAT_EQ(accumulator.w, c.expected.w) << c.kind;
    }
}

TEST_F(uEffectWorldTest, AddPositionMovesTheEffectItsActiveJointsAndRunningGenerators) {
    const KxVector3 offset{1.0f, -2.0f, 4.0f, 0.0f};
    std::vector<cParticleGenerator*> generators;
    for (cParticleManager* g = mpEffect->getGeneratorList(); g != nullptr; g = g->mpNext) {
        if (g->isKindOf(&cParticleGenerator::DTI)) generators.push_back(static_cast<cParticleGenerator*>(g));
    }
    ASSERT_EQ(generators.size(), 2u);
    generators[1]->mState &= ~cParticleManager::STATE_ACTIVE;
    generators[0]->mState |= cParticleManager::STATE_ACTIVE;
    const KxVector3 running{generators[0]->mMatrix.m[3][0], generators[0]->mMatrix.m[3][1],
                            generators[0]->mMatrix.m[3][2], 0.0f};
    const f32 stoppedZ = generators[1]->mMatrix.m[3][2];
    ASSERT_GT(mpEffect->getJointNum(), 0u);
    cEffectJoint& joint = *mpEffect->getJoint(0);
    joint.mKind |= cEffectJoint::KIND_ACTIVE;
    const KxMatrix44 world = joint.mWorld;
    const KxMatrix44 world2 = joint.mWorld2;
    const KxVector3 previous = joint.mPrevPos;
    const KxMatrix44 effect = mpEffect->getEffectMatrix();
    mpEffect->addPosition(offset, {});
    const f32 o[3] = {offset.x, offset.y, offset.z};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(mpEffect->getEffectMatrix().m[3][i], effect.m[3][i] + o[i]) << i;
        EXPECT_FLOAT_EQ(joint.mWorld.m[3][i], world.m[3][i] + o[i]) << i;
        EXPECT_FLOAT_EQ(joint.mWorld2.m[3][i], world2.m[3][i] + o[i]) << i;
        // Only the position rows move.
        EXPECT_FLOAT_EQ(joint.mWorld.m[0][i], world.m[0][i]) << i;
    }
    EXPECT_FLOAT_EQ(joint.mPrevPos.y, previous.y + offset.y);
    EXPECT_FLOAT_EQ(generators[0]->mMatrix.m[3][0], running.x + offset.x);
    EXPECT_FLOAT_EQ(generators[0]->mMatrix.m[3][2], running.z + offset.z);
    EXPECT_FLOAT_EQ(generators[1]->mMatrix.m[3][2], stoppedZ);
}

}  // namespace

namespace {

// Each placed start replaces a child start's parentage and places the effect.
TEST_F(uEffectWorldTest, PlacedStartsPlaceTheEffectAndDropTheChildStart) {
    Owned<uCoord> parentUnit{kxNew<uCoord>()};
    const KxVector3 at{3.0f, 4.0f, 5.0f, 0.0f};
    KxMatrix44 matrix = KxMatrix44::identity();
    matrix.m[3][0] = at.x;
    matrix.m[3][1] = at.y;
    matrix.m[3][2] = at.z;
    const KxQuaternion turn{0.0f, 0.0f, 0.0f, 1.0f};
    const KxVector3 dir{0.0f, 1.0f, 0.0f, 0.0f};
    cResource* list = mpList.get();
    struct Case {
        const char* name;
        std::function<void(uEffect&)> start;
        u32 axisType;
        bool atPosition;  // the effect matrix stands at `at`
    };
    const Case cases[] = {
        {"by matrix", [&](uEffect& e) { e.startByMatrix(list, 8, 3, matrix, {}, 4); }, uBaseEffect::AXIS_NONE, true},
        {"at", [&](uEffect& e) { e.startAt(list, 8, 3, turn, at, 4); }, uBaseEffect::AXIS_NONE, true},
        {"on parent", [&](uEffect& e) { e.startOnParent(list, 8, 3, turn, parentUnit.get(), -1, at, 4); },
         uBaseEffect::AXIS_NONE, false},
        {"at along a direction", [&](uEffect& e) { e.startAtAlongDir(list, 8, 3, dir, at, 4, 1); }, 1, true},
        {"on parent along a direction",
         [&](uEffect& e) { e.startOnParentAlongDir(list, 8, 3, dir, parentUnit.get(), -1, at, 4, 2); }, 2, false},
    };
    for (const Case& c : cases) {
        Owned<uEffect> parent{kxNew<uEffect>()};
        parent->startWithList(list, -1, -1);
        Owned<uEffect> effect{kxNew<uEffect>()};
        effect->startAsChild(list, 1, 1, parent.get(), 5, 0.5f);
        effect->inheritGeneration(*parent);
        c.start(*effect);
        EXPECT_EQ(effect->getParentEffect(), nullptr) << c.name;
        EXPECT_EQ(effect->getParentParticleIndex(), -1) << c.name;
        EXPECT_EQ(effect->getChildGeneration(), 0u) << c.name;
        EXPECT_EQ(effect->getStartGroupMask(), 8) << c.name;
        EXPECT_EQ(effect->getEffectList(), list) << c.name;
        EXPECT_EQ(effect->getAxisType(), c.axisType) << c.name;
        if (c.atPosition) {
            EXPECT_FLOAT_EQ(effect->getEffectMatrix().m[3][0], at.x) << c.name;
            EXPECT_FLOAT_EQ(effect->getEffectMatrix().m[3][2], at.z) << c.name;
        }
    }
}

}  // namespace
