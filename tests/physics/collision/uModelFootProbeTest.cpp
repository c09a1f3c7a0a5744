// The foot ground probe against ground meshes filed as static bodies of the
// collision system, called directly and from the contact leg solver.
#include <cstring>
#include <memory>

#include "GroundMeshSupport.h"
#include "model/adjust/AdjustTestSupport.h"

namespace {

using Joint = uModel::Joint;
constexpr u8 kContactBits = Joint::ATTR_GROUND_CONTACT | Joint::ATTR_CONTACT_BEGAN;

class FootProbeTest : public AdjustTest {
protected:
    void SetUp() override {
        AdjustTest::SetUp();
        mpUnit = limb({{0, 1, 0}}, {});
        ASSERT_NE(mpUnit, nullptr);
        mpJoint = mpUnit->findJoint(1);
    }
    void TearDown() override {
        mpCollision.reset();
        AdjustTest::TearDown();
    }
    // A collision system whose segment queries see the triangle.
    void addGround(const KxVector3& a, const KxVector3& b, const KxVector3& c, u32 attribute = 1) {
        if (!mpCollision) mpCollision = std::make_unique<GroundMeshWorld>();
        ASSERT_GE(mpCollision->addBody({{a, b, c}}, attribute), 0);
    }
    // Level ground at y = 0, wound so that its normal points up (or down).
    void addLevelGround(bool up = true, u32 attribute = 1) {
        if (up) {
            addGround(vec(-5, 0, -5), vec(0, 0, 5), vec(5, 0, -5), attribute);
        } else {
            addGround(vec(-5, 0, -5), vec(5, 0, -5), vec(0, 0, 5), attribute);
        }
    }
    // The joint's world matrix: axes turned about Z, at the position.
    void placeJoint(const KxVector3& position) {
        mpJoint->mWorldMatrix = KxMatrix44::rotationZ(0.3f);
        mpJoint->setWorldPosition(position);
    }
    bool probe(const KxVector3& start) {
        KxVector4 point{start.x, start.y, start.z, 1.0f};
        return mpUnit->probeFootGround(mpJoint, &point);
    }

    uModel* mpUnit = nullptr;
    Joint* mpJoint = nullptr;
    std::unique_ptr<GroundMeshWorld> mpCollision;
};

TEST_F(FootProbeTest, DisabledOrWithoutGroundTheJointStays) {
    placeJoint(vec(0, 0.2f, 0));
    const KxMatrix44 before = mpJoint->mWorldMatrix;
    mpJoint->mAttr = kContactBits;
    // No collision system: a miss, which clears the contact bits.
    EXPECT_FALSE(probe(vec(0, 1, 0)));
    EXPECT_EQ(mpJoint->mAttr & kContactBits, 0);
    addLevelGround();
    mpUnit->mFootAdjust = false;
    mpJoint->mAttr = Joint::ATTR_GROUND_CONTACT;
    EXPECT_FALSE(probe(vec(0, 1, 0)));
    EXPECT_EQ(mpJoint->mAttr, Joint::ATTR_GROUND_CONTACT);
    EXPECT_EQ(0, std::memcmp(&before, &mpJoint->mWorldMatrix, sizeof(before)));
    EXPECT_FALSE(mpUnit->probeFootGroundAlt(mpJoint, nullptr));
}

TEST_F(FootProbeTest, LevelGroundMovesOnlyThePositionHeelHeightShort) {
    addLevelGround();
    mpUnit->mHeelHeight = 0.1f;
    // The ground lies 1.0 below the start, the joint 0.05 beyond it.
    placeJoint(vec(0, -0.05f, 0));
    const KxMatrix44 before = mpJoint->mWorldMatrix;
    EXPECT_TRUE(probe(vec(0, 1, 0)));
    EXPECT_TRUE(near3(worldPosition(mpUnit, 1), vec(0, 0.1f, 0), 1e-5f));
    for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(near3(worldAxis(mpUnit, 1, axis), axisOf(before, axis), 1e-6f));
    // The ground beyond the heel height is not reached.
    placeJoint(vec(0, 0.2f, 0));
    EXPECT_FALSE(probe(vec(0, 1, 0)));
}

TEST_F(FootProbeTest, ContactBitsMarkTheFirstHitOnly) {
    addLevelGround();
    const u8 other = Joint::ATTR_INVERSE_BLEND;
    mpJoint->mAttr = other;
    const struct {
        f32 jointY;  // below 0: through the ground
        bool hit;
        u8 bits;
    } steps[] = {{-0.1f, true, kContactBits}, {-0.1f, true, Joint::ATTR_GROUND_CONTACT}, {0.5f, false, 0},
                 {-0.1f, true, kContactBits}};
    for (const auto& step : steps) {
        placeJoint(vec(0, step.jointY, 0));
        EXPECT_EQ(probe(vec(0, 1, 0)), step.hit);
        EXPECT_EQ(mpJoint->mAttr, u8(other | step.bits));
    }
}

TEST_F(FootProbeTest, AxesTurnToTheGroundNormal) {
    // A slope whose normal is (0, 0.8, 0.6), and the same ground seen from below.
    addGround(vec(-5, 3.75f, -5), vec(5, -3.75f, 5), vec(5, 3.75f, -5));
    mpJoint->mWorldMatrix = KxMatrix44::identity();
    mpJoint->setWorldPosition(vec(0, -1, 0));
    EXPECT_TRUE(probe(vec(0, 1, 0)));
    EXPECT_TRUE(near3(worldAxis(mpUnit, 1, 1), vec(0, 0.8f, 0.6f), 1e-5f));
    EXPECT_TRUE(near3(worldAxis(mpUnit, 1, 0), vec(1, 0, 0), 1e-5f));
    EXPECT_TRUE(near3(worldPosition(mpUnit, 1), vec(0, 0, 0), 1e-5f));

    // Ground whose normal points down is a ceiling, no ground for a foot,
    // unless its attribute word puts it in the second surface class (bit 31).
    mpCollision->clear();
    addLevelGround(false);
    mpJoint->mWorldMatrix = KxMatrix44::identity();
    mpJoint->setWorldPosition(vec(0, 1, 0));
    EXPECT_FALSE(probe(vec(0, -1, 0)));
    mpCollision->clear();
    addLevelGround(false, 0x80000001u);
    EXPECT_TRUE(probe(vec(0, -1, 0)));
    // A half turn about -Z.
    EXPECT_TRUE(near3(worldAxis(mpUnit, 1, 0), vec(-1, 0, 0), 1e-5f));
    EXPECT_TRUE(near3(worldAxis(mpUnit, 1, 1), vec(0, -1, 0), 1e-5f));
    EXPECT_TRUE(near3(worldAxis(mpUnit, 1, 2), vec(0, 0, 1), 1e-5f));
}

TEST_F(FootProbeTest, ContactLegsStandOnATiltedGround) {
    // The ramp y = 0.2 z + 0.2; both feet are asked below it.
    addGround(vec(-5, -0.8f, -5), vec(0, 1.2f, 5), vec(5, -0.8f, -5));
    uModel* legs = rig(nModelFixture::legsFigure(), {{1, {1, 0, 0, 0}, {0, 0, 0, 1}, 3},
                                                     {3, {0.2f, 0.1f, 0.3f, 0}},
                                                     {5, {-1, 0, 0, 0}, {0, 0, 0, 1}, 4},
                                                     {7, {-0.2f, 0.1f, -0.2f, 0}}});
    ASSERT_NE(legs, nullptr);
    const KxVector3 up = vec(0, 1, -0.2f).normalized();
    for (u32 pass = 0; pass < 2; ++pass) {
        legs->move();
        for (u32 leg : {1u, 5u}) {
            SCOPED_TRACE(leg);
            const KxVector3 sole = worldPosition(legs, leg + 3);
            EXPECT_NEAR(sole.y, 0.2f * sole.z + 0.2f, 1e-4f);
            EXPECT_TRUE(near3(worldAxis(legs, leg + 3, 1), up, 1e-4f));
            EXPECT_NEAR(distance(worldPosition(legs, leg + 2), sole), 0.0707f, 1e-4f);
            EXPECT_NEAR(distance(worldPosition(legs, leg + 1), worldPosition(legs, leg)), 0.45f, 1e-4f);
            EXPECT_NEAR(distance(worldPosition(legs, leg + 1), worldPosition(legs, leg + 2)), 0.45f, 1e-4f);
            EXPECT_EQ(legs->findJoint(leg + 3)->mAttr & kContactBits, pass == 0 ? kContactBits : Joint::ATTR_GROUND_CONTACT);
        }
    }
}

TEST_F(FootProbeTest, SolversPutTheirGoalOnTheGroundExceptWithTheEmptyHook) {
    // The ramp y = 0.45 + 0.2 z above every goal.
    addGround(vec(-5, -0.55f, -5), vec(0, 1.45f, 5), vec(5, -0.55f, -5));
    const KxVector3 up = vec(0, 1, -0.2f).normalized();
    const Offsets leg = {{0.1f, 1, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {0, -0.1f, 0}};
    const Offsets xLimb = {{0.1f, 1, 0}, {-0.5f, 0, 0}, {-0.4f, 0, 0}};
    const Offsets pair = {{0.1f, 1, 0}, {0, -0.3f, 0}, {0, -0.3f, 0}, {0, -0.2f, 0}};
    struct Case {
        u8 type;
        const Offsets* offsets;
        u8 holder;  // the joint that carries the goal
        bool grounded;
    };
    const Case cases[] = {{23, &leg, 3, true},    {29, &leg, 4, true},    {7, &leg, 3, true},
                          {41, &leg, 3, true},    {43, &xLimb, 3, true},  {11, &pair, 4, true},
                          {13, &pair, 4, true},   {5, &xLimb, 3, false},  {21, &xLimb, 3, false}};
    const KxVector3 goal = vec(0.1f, 0.35f, 0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        uModel* unit = limb(*c.offsets, {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, c.type},
                                         {c.holder, {goal.x, goal.y, goal.z, 0}}});
        ASSERT_NE(unit, nullptr);
        unit->move();
        const KxVector3 placed = worldPosition(unit, c.holder);
        if (!c.grounded) {
            EXPECT_TRUE(near3(placed, goal, 1e-4f));
            continue;
        }
        // On the ground, on the line from the start point through the goal.
        EXPECT_NEAR(placed.y, 0.45f + 0.2f * placed.z, 1e-4f);
        const KxVector3 along = (goal - vec(0.1f, 1, 0)).normalized();
        EXPECT_LT((placed - vec(0.1f, 1, 0)).cross(along).length(), 1e-4f);
        EXPECT_TRUE(near3(worldAxis(unit, c.holder, 1), up, 1e-4f));
        EXPECT_EQ(unit->findJoint(c.holder)->mAttr & kContactBits, kContactBits);
    }
}

}  // namespace
