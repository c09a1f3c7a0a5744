// The light units without a device: attribute word, keys and modes, the
// double-buffered blocks, bounds and constants of each class, their
// harmonics, their binding into a draw's light slots, and the light volumes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/unit/uCoord.h"
#include "fx/light/ShProjection.h"
#include "fx/light/cLightVolume.h"
#include "fx/light/uAreaLights.h"
#include "fx/light/uGlobalLights.h"
#include "fx/light/uLocalLights.h"
#include "core/property/KxPropertyList.h"
#include "fx/support/SceneLookupFixture.h"
#include "render/scene/SceneLightKeys.h"

namespace {

u32 lightKey(nSceneLightKeys::Group group, u32 variant) { return nSceneLightKeys::keyOf(group, variant); }

bool finite(const KxVector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

void expectRow(const KxVector4& row, f32 x, f32 y, f32 z, f32 w, const char* what) {
    EXPECT_FLOAT_EQ(row.x, x) << what;
    EXPECT_FLOAT_EQ(row.y, y) << what;
    EXPECT_FLOAT_EQ(row.z, z) << what;
    EXPECT_FLOAT_EQ(row.w, w) << what;
}

class LightTest : public SceneLookupTest {};

TEST_F(LightTest, EachClassIsCreatedThroughItsRecordWithItsTypeBitsAndSceneKind) {
    struct Case {
        const char* name;
        u32 type;
        u32 low;
        bool local;
        s32 kind;
    };
    const Case cases[] = {
        {"uInfiniteLight", 1, 0x08, false, 1}, {"uPointLight", 2, 0x48, true, 0},
        {"uSpotLight", 3, 0x48, true, 0},      {"uAmbientLight", 4, 0x00, false, 3},
        {"uCapsuleLight", 5, 0x48, true, 0},   {"uCuboidLight", 6, 0x40, true, 0},
        {"uHemiSphereLight", 0, 0x02, false, 1}, {"uBackLight", 0, 0x02, false, 1},
    };
    for (const Case& c : cases) {
        KxDTI* record = uLight::DTI.findByName(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        uLight* light = dynamic_cast<uLight*>(record->newInstance());
        ASSERT_NE(light, nullptr) << c.name;
        EXPECT_EQ(light->getType(), c.type) << c.name;
        EXPECT_EQ(light->getAttr() & 0xFF, c.low) << c.name;
        EXPECT_EQ(light->isLocal(), c.local) << c.name;
        EXPECT_EQ(light->getPriorityValue(), 127u) << c.name;
        EXPECT_EQ(light->getClassUnitGroup(), 4u) << c.name;
        s32 kind = -1, order = -1;
        light->getSceneOrder(kind, order);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(order, 128) << c.name;
        kxDelete(light);
    }
    EXPECT_EQ(uLight::DTI.newInstance(), nullptr) << "the base is abstract";
}

TEST_F(LightTest, TheAttributeSetterKeepsTheClassBitOnlyWithATypeAndThePriorityKeepsItsFifteenBits) {
    uHemiSphereLight* untyped = add<uHemiSphereLight>();
    untyped->setAttr(0x08);
    EXPECT_EQ(untyped->getAttr() & 0xFF, 0u);
    uPointLight* point = add<uPointLight>();
    point->setAttr(0x08 | 0x100);
    EXPECT_EQ(point->getAttr() & 0xFF, 0x08u);
    EXPECT_EQ(point->getType(), 2u) << "the setter writes the low byte only";

    point->setPriority(300);
    EXPECT_EQ(point->getAttr() >> 17, 300u);
    s32 kind = 0, order = 0;
    point->getSceneOrder(kind, order);
    EXPECT_EQ(order, 211) << "300 & 0xff = 44";

    KxPropertyList list;
    point->buildPropertyList(list);
    for (const char* name : {"mGroup", "mAttr", "mPriority", "mColor", "mApproximateDisable", "mMode", "mBalance",
                             "ShadowGroup0", "mPos", "mpParent", "mEnd", "mpProjectionTexture", "LimitRangeEnable",
                             "mRangeOBB.extent", "mRangeOBB.coord"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
}

TEST(ShProjection, DirectionalAndHemisphereCoefficients) {
    f32 record[36] = {};
    shProjectDirectional({0, 0, 1, 0}, {1, 1, 1, 0}, record);
    const f32 expected[9] = {0.8340965f, 0, 1.444698f, 0, 0, 0, 1.8650977f, 0, 0};
    for (u32 k = 0; k < 3; ++k) {
        for (u32 i = 0; i < 9; ++i) EXPECT_NEAR(record[12 * k + i], expected[i], 1e-6f) << k << ":" << i;
    }
    f32 sky[36] = {};
    shProjectHemisphere({0.6f, 0.8f, 0, 0}, {0.5f, 1, 2, 0}, {0.5f, 1, 2, 0}, sky);
    const f32 u[3] = {0.5f, 1, 2};
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_NEAR(sky[12 * k], 5.3173628f * u[k], 1e-5f);
        for (u32 i = 1; i < 9; ++i) EXPECT_EQ(sky[12 * k + i], 0.0f) << "equal sides: no direction";
    }
}

TEST_F(LightTest, SpotConstantsAndBounds) {
    uSpotLight* spot = add<uSpotLight>();
    spot->mDir = {0, 0, 1, 0};
    spot->move();
    spot->update();
    const KxVector4* a = spot->getBlock(uLight::FORM_A, spot->getHalf());
    EXPECT_FLOAT_EQ(a[3].x, 100.0f);
    EXPECT_FLOAT_EQ(a[3].y, 3.4482759e-4f);
    EXPECT_FLOAT_EQ(a[3].z, 0.9659258f);
    EXPECT_NEAR(a[3].w, 52.960697f, 1e-3f);
    EXPECT_NEAR(spot->mSphere.r, 1701.814f, 0.01f);
    EXPECT_FLOAT_EQ(spot->mSphere.pos.z, 1500.0f);
    EXPECT_EQ(spot->mKeyA, lightKey(nSceneLightKeys::GROUP_SPOT, 0));
    EXPECT_EQ(spot->mKeyB, lightKey(nSceneLightKeys::GROUP_SPOT, 7));

    spot->mSpread = 0.0f;
    spot->update();
    EXPECT_FLOAT_EQ(a[3].w, 8388608.0f) << "no soft edge";
}

TEST_F(LightTest, PointHarmonicsFadeWithTheSphereSurfaceDistance) {
    uPointLight* point = add<uPointLight>();
    point->mColor = {1.0f, 0.5f, 0.25f, 0.0f};
    point->update();
    f32 record[36] = {};
    ASSERT_TRUE(point->computeSH(mDraw, {{0, 0, -1560}, 10}, record));
    EXPECT_NEAR(record[0], 0.8340965f * 0.5f, 1e-5f) << "a = 0.5";
    EXPECT_NEAR(record[12], 0.8340965f * 0.25f, 1e-5f);
    EXPECT_NEAR(record[2], 1.444698f * 0.5f, 1e-5f) << "the lobe points at the light, +z";

    ASSERT_TRUE(point->computeSH(mDraw, {{0, 0, 0}, 50}, record));
    EXPECT_NEAR(record[0], 0.8340965f, 1e-5f) << "a = 1 inside";
    EXPECT_NEAR(record[3], -1.444698f, 1e-5f) << "direction (1, 0, 0)";
    EXPECT_FALSE(point->computeSH(mDraw, {{0, 0, 3100}, 50}, record)) << "beyond the range";
}

TEST_F(LightTest, SpotHarmonicsStayInsideTheCone) {
    uSpotLight* spot = add<uSpotLight>();
    spot->update();
    f32 record[36] = {};
    EXPECT_TRUE(spot->computeSH(mDraw, {{0, 0, 50}, 1}, record));
    EXPECT_NEAR(record[2], -1.444698f, 1e-5f) << "lit from the light's side, -v";
    EXPECT_FALSE(spot->computeSH(mDraw, {{500, 0, 50}, 1}, record)) << "outside the cone";
    // Half-way through the soft edge (cosines of 15 and 10 degrees).
    const f32 m = (spot->outerCosine() + spot->innerCosine()) / 2.0f;
    const f32 side = std::sqrt(1.0f - m * m) / m * 50.0f;
    ASSERT_TRUE(spot->computeSH(mDraw, {{side, 0, 50}, 1}, record));
    EXPECT_NEAR(record[0], 0.8340965f * 0.5f, 1e-3f);
}

TEST_F(LightTest, DefaultCuboidConstantsAndSphere) {
    uCuboidLight* cuboid = add<uCuboidLight>();
    cuboid->update();
    const KxVector4* a = cuboid->getBlock(uLight::FORM_A, cuboid->getHalf());
    expectRow(a[3], 1.0f, 0.8f, 0.016949153f, 0.66101695f, "c3");
    expectRow(a[1], 0, 0, -1, 0, "c1: the negated direction");
    EXPECT_FLOAT_EQ(cuboid->mSphere.pos.y, 1000.0f);
    EXPECT_FLOAT_EQ(cuboid->mSphere.pos.z, 1525.0f);
    EXPECT_NEAR(cuboid->mSphere.r, 1635.7338f, 1e-3f);
    EXPECT_EQ(cuboid->mKeyB, lightKey(nSceneLightKeys::GROUP_CUBOID, 3));
    f32 record[36] = {};
    EXPECT_FALSE(cuboid->computeSH(mDraw, mSphere, record));
}

TEST_F(LightTest, CapsuleBoundsAndItsSingleVariant) {
    uCapsuleLight* capsule = add<uCapsuleLight>();
    capsule->mPos1 = capsule->mPos0;
    capsule->mBalance = 0.5f;
    capsule->update();
    EXPECT_NEAR(capsule->mSphere.r, std::sqrt(3.0f) * 3000.0f, 0.01f);
    EXPECT_EQ(capsule->mKeyA, lightKey(nSceneLightKeys::GROUP_CAPSULE, 0));
    EXPECT_EQ(capsule->mKeyB, capsule->mKeyA);
    const KxVector4* a = capsule->getBlock(uLight::FORM_A, capsule->getHalf());
    EXPECT_FLOAT_EQ(a[2].x, 0.75f) << "always scaled as mode 3";
    EXPECT_EQ(std::memcmp(a, capsule->getBlock(uLight::FORM_B, capsule->getHalf()), 5 * 16), 0) << "block B copies A";
    capsule->addPosition({5, 5, 5, 0}, {});
    EXPECT_FLOAT_EQ(capsule->mPos0.x, 5.0f);
}

TEST_F(LightTest, ModeThreeScalesByTheBalanceUnlessTheSceneSimulatesIt) {
    uPointLight* point = add<uPointLight>();
    point->mMode = 3;
    point->mBalance = 0.5f;
    point->update();
    const KxVector4* a = point->getBlock(uLight::FORM_A, point->getHalf());
    const KxVector4* b = point->getBlock(uLight::FORM_B, point->getHalf());
    expectRow(a[2], 0.75f, 0.75f, 0.75f, 1.5f, "block A");
    expectRow(b[2], 0.75f, 0.75f, 0.75f, 1.5f, "block B");
    EXPECT_EQ(point->mKeyA, lightKey(nSceneLightKeys::GROUP_POINT, 6));

    point->mMode = 1;
    point->update();
    expectRow(b[2], 0.5f, 0.5f, 0.5f, 2.0f, "mode 1");
    point->mMode = 0;
    point->setAttr(point->getAttr() | uLight::ATTR_NEGATIVE);
    mpScene->mUseBalanceSimulatedLighting = true;
    point->update();
    EXPECT_EQ(point->mKeyA, lightKey(nSceneLightKeys::GROUP_POINT, 6)) << "the variant-3 key whatever mMode says";
    expectRow(a[2], -1.0f, -1.0f, -1.0f, 1.0f, "unscaled, negated");
}

TEST_F(LightTest, EachFrameWritesTheOtherHalfSoKeptPointersReadTheirFrame) {
    uPointLight* point = add<uPointLight>();
    point->mPos = {1, 2, 3, 0};
    point->move();
    point->update();
    const KxVector4* first = point->getBlock(uLight::FORM_A, point->getHalf());
    point->mPos = {7, 8, 9, 0};
    point->move();
    point->update();
    const KxVector4* second = point->getBlock(uLight::FORM_A, point->getHalf());
    ASSERT_NE(first, second);
    expectRow(first[0], 1, 2, 3, 1, "frame 1");
    expectRow(second[0], 7, 8, 9, 1, "frame 2");

    uHemiSphereLight* sky = add<uHemiSphereLight>();
    sky->move();
    EXPECT_EQ(sky->getHalf(), 0u) << "lights without keys do not flip";
}

TEST_F(LightTest, ApproximateLightsWriteConstantsButNoKeys) {
    uPointLight* point = add<uPointLight>();
    point->setAttr(point->getAttr() | uLight::ATTR_APPROXIMATE);
    point->update();
    EXPECT_EQ(point->mKeyA, 0u);
    EXPECT_EQ(point->mKeyB, 0u);
    EXPECT_FLOAT_EQ(point->getBlock(uLight::FORM_A, point->getHalf())[3].x, 100.0f);
    point->setAttr(point->getAttr() & ~uLight::ATTR_APPROXIMATE);
    point->update();
    EXPECT_NE(point->mKeyA, 0u);
}

TEST_F(LightTest, RangeDataNeverGivesInfinityOrNaN) {
    uPointLight* point = add<uPointLight>();
    point->mStart = 500.0f;
    point->mEnd = 500.0f;
    point->update();
    const KxVector4* a = point->getBlock(uLight::FORM_A, point->getHalf());
    EXPECT_TRUE(finite(a[3]));
    EXPECT_GT(a[3].y, 1e6f);
    f32 record[36] = {};
    ASSERT_TRUE(point->computeSH(mDraw, {{0, 0, 500}, 0}, record)) << "up to mEnd";
    EXPECT_FLOAT_EQ(record[0], 0.8340965f) << "a = 1";
    EXPECT_FALSE(point->computeSH(mDraw, {{0, 0, 501}, 0}, record)) << "beyond";

    uCuboidLight* flat = add<uCuboidLight>();
    flat->mDecreaseEnd = flat->mIncreaseStart;
    flat->update();
    EXPECT_TRUE(finite(flat->getBlock(uLight::FORM_A, flat->getHalf())[3]));

    uSpotLight* spot = add<uSpotLight>();
    spot->mTargetMode = true;
    spot->mTargetPos = spot->mPos;
    spot->update();
    EXPECT_EQ(spot->getWorldDirection().length(), 0.0f) << "a zero direction stays as it is";
    for (u32 r = 0; r < 12; ++r) EXPECT_TRUE(finite(spot->getBlock(uLight::FORM_A, spot->getHalf())[r])) << r;
}

TEST_F(LightTest, ADeadParentIsDroppedAndTheLightStaysAtItsOwnPosition) {
    uPointLight* carrier = add<uPointLight>();
    uPointLight* point = add<uPointLight>();
    point->mPos = {4, 5, 6, 0};
    point->mpParent.set(carrier);
    carrier->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    point->update();
    EXPECT_EQ(point->mpParent.get(), nullptr);
    EXPECT_FLOAT_EQ(point->getWorldPosition().y, 5.0f);
}

// A carrier whose joint n lies at (100 n, 0, 0), turned a quarter about z.
class tCarrier : public uCoord {
public:
    const KxMatrix44* getWorldMatrix(s32 joint) override {
        mJoint = KxMatrix44::rotationZ(1.5707964f);
        mJoint.m[3][0] = 100.0f * f32(joint);
        return &mJoint;
    }
    KxMatrix44 mJoint;
};

TEST_F(LightTest, ALiveParentCarriesPositionAndDirectionThroughItsJoint) {
    tCarrier carrier;
    carrier.setBeFlag(cUnit::BE_ALIVE);
    uSpotLight* spot = add<uSpotLight>();
    spot->mPos = {0, 10, 0, 0};
    spot->mDir = {2, 0, 0, 0};
    spot->mpParent.set(&carrier);
    spot->mParentNo = 3;
    spot->update();
    // (0, 10, 0) turned a quarter about z is (-10, 0, 0).
    EXPECT_NEAR(spot->getWorldPosition().x, 290.0f, 0.05f);
    EXPECT_NEAR(spot->getWorldPosition().y, 0.0f, 0.05f);
    EXPECT_NEAR(spot->getWorldDirection().y, 1.0f, 1e-3f) << "turned and normalised";
    EXPECT_NEAR(spot->getWorldDirection().length(), 1.0f, 1e-5f);
    spot->mpParent.set(nullptr);
    spot->update();
    EXPECT_FLOAT_EQ(spot->getWorldDirection().x, 2.0f) << "without a parent mDir is used unchanged";
}

TEST_F(LightTest, RangeBoxRowsMapTheBoxToTheUnitCube) {
    uSpotLight* spot = add<uSpotLight>();
    KxOBB box{KxMatrix44::identity(), {10, 20, 40, 0}};
    box.coord.m[3][0] = 100.0f;
    spot->setRangeOBB(box);
    KxOBB out{};
    EXPECT_FALSE(spot->getRangeOBB(&out)) << "off without LimitRangeEnable";
    spot->setLimitRangeEnable(true);
    spot->update();
    const KxVector4* a = spot->getBlock(uLight::FORM_A, spot->getHalf());
    expectRow(a[5], 0.1f, 0, 0, -10.0f, "x row");
    expectRow(a[7], 0, 0, 0.025f, 0, "z row");
    EXPECT_EQ(spot->mKeyA, lightKey(nSceneLightKeys::GROUP_SPOT, 1));
    EXPECT_EQ(std::memcmp(a + 5, spot->getBlock(uLight::FORM_B, spot->getHalf()) + 5, 3 * 16), 0);

    uInfiniteLight* sun = add<uInfiniteLight>();
    sun->update();
    expectRow(sun->getBlock(uLight::FORM_B, sun->getHalf())[5], 1e-9f, 0, 0, 0, "open rows");
}

TEST_F(LightTest, BindingUsesTheChosenFormAndBindsNothingPastSlotSeven) {
    uPointLight* point = add<uPointLight>();
    point->update();
    point->bindToDraw(mDraw, 3, false);
    EXPECT_EQ(mDraw.getSlot(uLight::PARAM_FUNCTION + 3).mWord, point->mKeyA);
    EXPECT_EQ(mDraw.getSlot(uLight::SLOT_LIGHT_BLOCK).mpValue, point->getBlock(uLight::FORM_A, point->getHalf()));
    EXPECT_TRUE(holdsDefault(uLight::PARAM_GLOBAL + 3));
    EXPECT_EQ(mDraw.getSlot(uLight::PARAM_PROJECTION_2D + 3).mpValue, nullptr);
    EXPECT_EQ(mDraw.getSlot(uLight::PARAM_PROJECTION_CUBE + 3).mpValue, nullptr);

    point->bindToDraw(mDraw, 4, true);
    EXPECT_EQ(mDraw.getSlot(uLight::PARAM_FUNCTION + 4).mWord, point->mKeyB);
    EXPECT_EQ(mDraw.getSlot(uLight::SLOT_LIGHT_BLOCK).mpValue, point->getBlock(uLight::FORM_B, point->getHalf()));
    point->setApproximateDisable(true);
    point->bindToDraw(mDraw, 5, true);
    EXPECT_EQ(mDraw.getSlot(uLight::PARAM_FUNCTION + 5).mWord, point->mKeyA) << "the simplified form is off";

    const u32 before = mDraw.getStateLogLength();
    point->bindToDraw(mDraw, 8, false);
    EXPECT_EQ(mDraw.getStateLogLength(), before);

    point->mKeyA = 0;
    point->bindToDraw(mDraw, 6, false);
    EXPECT_TRUE(holdsDefault(uLight::PARAM_FUNCTION + 6));
    EXPECT_TRUE(holdsDefault(uLight::PARAM_GLOBAL + 6));
}

TEST(LightVolume, SphereAndConeSetUp) {
    cSphereLightVolume sphere;
    sphere.setup({1, 2, 3, 0}, 100.0f);
    EXPECT_NEAR(sphere.getSphere().r, 108.23922f, 1e-4f);
    EXPECT_NEAR(sphere.getMatrix().m[1][1], 108.23922f, 1e-4f);
    EXPECT_FLOAT_EQ(sphere.getMatrix().m[3][2], 3.0f);
    KxOBB near{KxMatrix44::identity(), {1, 1, 1, 0}};
    near.coord.m[3][0] = 108.0f;
    EXPECT_TRUE(sphere.overlaps(near));
    near.coord.m[3][0] = 115.0f;
    EXPECT_FALSE(sphere.overlaps(near));

    const KxQuaternion down = cConeLightVolume::rotationOf({0, 0, -1, 0});
    EXPECT_FLOAT_EQ(down.w, 1.0f);
    EXPECT_FLOAT_EQ(down.x, 0.0f);
    const KxQuaternion up = cConeLightVolume::rotationOf({0, 0, 1, 0});
    EXPECT_FLOAT_EQ(up.y, -1.0f);
    EXPECT_FLOAT_EQ(up.w, -4.371139e-8f);

    cConeLightVolume cone;
    cone.setup({0, 0, 0, 0}, {1, 0, 0, 0}, 60.0f, 1000.0f);
    // The mesh's -Z axis runs along +x, its length the range.
    EXPECT_NEAR(cone.getMatrix().m[2][0], -1000.0f, 1e-2f);
    KxOBB ahead{KxMatrix44::identity(), {5, 5, 5, 0}};
    ahead.coord.m[3][0] = 900.0f;
    EXPECT_TRUE(cone.overlaps(ahead));
    ahead.coord.m[3][0] = -100.0f;
    EXPECT_FALSE(cone.overlaps(ahead)) << "behind the apex";
    ahead.coord.m[3][0] = 100.0f;
    ahead.coord.m[3][1] = 500.0f;
    EXPECT_FALSE(cone.overlaps(ahead)) << "outside the cone";
}

}  // namespace
