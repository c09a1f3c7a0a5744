#include "app/unit/cUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "app/unit/uCoord.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

class uTestCoord : public uCoord {
    KX_DECLARE_CLASS(uTestCoord)
};

KX_DEFINE_CLASS(uTestCoord, uCoord, 0);

namespace {

struct UnitDeleter {
    void operator()(cUnit* unit) const { kxDelete(unit); }
};
using CoordPtr = std::unique_ptr<uTestCoord, UnitDeleter>;
CoordPtr makeCoord() { return CoordPtr(kxNew<uTestCoord>()); }

constexpr f32 kPi = 3.14159265f;
constexpr f32 kDeg = kPi / 180.0f;

void expectMatrixNear(const KxMatrix44& a, const KxMatrix44& b, const char* what) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-4f) << what << " [" << r << "][" << c << "]";
    }
}

TEST(cUnitTest, AFreshUnitHasItsDefaultsAndPropertiesKeepTheirBits) {
    CoordPtr unit = makeCoord();
    EXPECT_EQ(unit->getBeFlag(), cUnit::BE_NEW);
    EXPECT_EQ(unit->getMoveLine(), 127u);
    EXPECT_EQ(unit->getDrawView(), 0x00Fu);
    EXPECT_FLOAT_EQ(unit->mDeltaTime, 1.0f);
    EXPECT_EQ(unit->getFlags(), 1u | 127u << 3 | 1u << 10 | 1u << 11 | 1u << 14 | 0x00Fu << 16);
    EXPECT_TRUE(unit->isAlive());
    EXPECT_STREQ(unit->getName(), "uTestCoord");
    s32 kind = -1, order = -1;
    unit->getSceneOrder(kind, order);
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(order, 0);

    KxPropertyList list;
    unit->buildPropertyList(list);
    // "Move" needs the alive state as well as its bit.
    EXPECT_EQ(list.findByName("Move")->getU8(), 0);
    unit->setBeFlag(cUnit::BE_ALIVE);
    EXPECT_EQ(list.findByName("Move")->getU8(), 1);
    list.findByName("mDrawView")->setU32(0x7FF);
    EXPECT_EQ(unit->getDrawView(), 0x3FFu);
    list.findByName("mMoveLine")->setU32(200);
    EXPECT_EQ(unit->getMoveLine(), 72u);
    list.findByName("mBeFlag")->setU32(9);
    EXPECT_EQ(unit->getBeFlag(), 1u);
    list.findByName("mTransView")->setU32(0x001);
    EXPECT_EQ(list.findByName("mDrawView")->getU32(), 0x001u);
    list.findByName("Trans")->setU8(0);
    EXPECT_FALSE(unit->getDraw());
    EXPECT_STREQ(list.findByName("Name")->getText(), "uTestCoord");
    // The neighbouring fields are untouched by the bit setters.
    EXPECT_EQ(unit->getBeFlag(), 1u);
    EXPECT_EQ(unit->getMoveLine(), 72u);
    EXPECT_TRUE(unit->isShown());
}

TEST(cUnitTest, ThePropertyListsHaveTheirOrderAndTypeWords) {
    CoordPtr unit = makeCoord();
    KxPropertyList list;
    unit->buildPropertyList(list);
    struct Entry {
        const char* name;
        u32 attr;
    };
    const Entry expected[] = {
        {"Move", 0x800003},      {"Draw", 0x800003},       {"Fix", 0x800003},         {"mDrawMode", 0x800006},
        {"mDrawView", 0x800006}, {"Name", 0x83000E},       {"mMoveLine", 0x810006},   {"mBeFlag", 0x830006},
        {"mRno", 0x10006},       {"mUnitParam", 0x10006},  {"mDeltaTime", 0x1000C},   {"mUnitGroup", 0x30007},
        {"Trans", 0x830003},     {"mTransMode", 0x830006}, {"mTransView", 0x830006},  {"mPos", 0x4000014},
        {"mAngle", 0x820014},    {"mScale", 0x4000014},    {"mQuat", 0x4000016},      {"mParentFlags", 0x800006},
        {"mOrder", 0x800006},    {"mParentNo", 0xA},       {"mpParent", 0x100002},
    };
    KxProperty* p = list.first();
    for (const Entry& e : expected) {
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_STREQ(p->mName, e.name);
        EXPECT_EQ(p->mAttr, e.attr) << e.name;
        p = p->mNext;
    }
    EXPECT_EQ(p, nullptr);
}

TEST(cUnitTest, RequestDeleteMovesOnlyLiveUnitsWithoutFix) {
    struct Case {
        u32 state;
        bool fix;
        u32 after;
    };
    const Case cases[] = {{1, false, 3}, {2, false, 3}, {1, true, 1}, {2, true, 2},
                          {3, false, 3}, {4, false, 4}, {0, false, 0}};
    for (const Case& c : cases) {
        CoordPtr unit = makeCoord();
        unit->setBeFlag(c.state);
        unit->setFix(c.fix);
        unit->requestDelete();
        EXPECT_EQ(unit->getBeFlag(), c.after) << c.state << " " << c.fix;
        EXPECT_EQ(unit->isAlive(), c.after == 1 || c.after == 2);
    }
}

TEST(uCoordTest, AnglesRoundTripInEveryOrderAndTheQuaternionKeepsWNonNegative) {
    // The axes of each order, first to last; the middle one stays inside +-90 degrees.
    const int axesOf[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    // First, middle and last angle.
    const f32 triples[][3] = {
        {10 * kDeg, 20 * kDeg, 30 * kDeg}, {-120 * kDeg, 85 * kDeg, 170 * kDeg}, {170 * kDeg, -60 * kDeg, -175 * kDeg},
        {0, 0, 0},                         {-45 * kDeg, -89 * kDeg, 91 * kDeg},
    };
    for (u16 order = 0; order < 6; ++order) {
        for (const auto& triple : triples) {
            f32 in[3];
            for (int i = 0; i < 3; ++i) in[axesOf[order][i]] = triple[i];
            const KxVector3 angles{in[0], in[1], in[2], 0};
            CoordPtr unit = makeCoord();
            unit->mOrder = order;
            unit->setAngle(angles);
            EXPECT_GE(unit->mQuat.w, 0.0f);
            const f32 norm = std::sqrt(unit->mQuat.x * unit->mQuat.x + unit->mQuat.y * unit->mQuat.y +
                                       unit->mQuat.z * unit->mQuat.z + unit->mQuat.w * unit->mQuat.w);
            EXPECT_NEAR(norm, 1.0f, 1e-5f);
            const KxVector3 back = unit->getAngle();
            const f32 out[3] = {back.x, back.y, back.z};
            for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(out[axis], in[axis], 1e-3f) << order << " " << axis;
            // The quaternion's matrix is the angles' matrix.
            expectMatrixNear(uCoord::rotationOf(unit->mQuat), uCoord::rotationOfAngles(angles, order), "rotation");
        }
    }
    CoordPtr unit = makeCoord();
    unit->mOrder = 6;
    const KxVector3 none = unit->getAngle();
    EXPECT_EQ(none.x + none.y + none.z, 0.0f);
}

TEST(uCoordTest, TheOrderAppliesTheFirstAxisFirst) {
    // XYZ with row vectors: rotate about X, then about Y, then about Z.
    const KxMatrix44 m = uCoord::rotationOfAngles({90 * kDeg, 0, 90 * kDeg, 0}, uCoord::ORDER_XYZ);
    // (0, 1, 0) turns about X to (0, 0, 1), which Z leaves.
    const f32 x = m.m[1][0], y = m.m[1][1], z = m.m[1][2];
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
    EXPECT_NEAR(z, 1.0f, 1e-5f);
    CoordPtr unit = makeCoord();
    unit->mOrder = uCoord::ORDER_XYZ;
    unit->setAngle({0, 0, 0, 0});
    unit->setAngleY(30 * kDeg);
    EXPECT_NEAR(unit->getAngle().y, 30 * kDeg, 1e-5f);
}

TEST(uCoordTest, TheLocalMatrixIsRotationAndPositionWithoutScale) {
    CoordPtr unit = makeCoord();
    unit->mOrder = uCoord::ORDER_ZXY;
    unit->setAngle({0.3f, -0.7f, 1.1f, 0});
    unit->mPos = {1, 2, 3, 0};
    unit->mScale = {5, 5, 5, 0};
    unit->updateLocalMatrix();
    KxMatrix44 expected = uCoord::rotationOfAngles({0.3f, -0.7f, 1.1f, 0}, uCoord::ORDER_ZXY);
    expected.m[3][0] = 1;
    expected.m[3][1] = 2;
    expected.m[3][2] = 3;
    expectMatrixNear(unit->getLocalMatrix(), expected, "local");
    // Without a parent the world matrix is the local one with scaled axis rows.
    unit->updateWorldMatrix();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(unit->worldMatrix().m[r][c], 5 * expected.m[r][c], 1e-4f);
    }
    EXPECT_FLOAT_EQ(unit->worldMatrix().m[3][2], 3.0f);
    unit->addPosition({1, 1, 1, 0}, {9, 9, 9, 0});
    EXPECT_FLOAT_EQ(unit->worldMatrix().m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(unit->mPos.x, 2.0f);
}

TEST(uCoordTest, TheParentFlagsChooseWhatTheParentPassesOn) {
    // Parent: 90 degrees about Z, scale 2, at (10, 0, 0).
    CoordPtr parent = makeCoord();
    parent->mOrder = uCoord::ORDER_XYZ;
    parent->setAngle({0, 0, 90 * kDeg, 0});
    parent->mPos = {10, 0, 0, 0};
    parent->mScale = {2, 2, 2, 0};
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
    const KxMatrix44 P = parent->worldMatrix();

    struct Case {
        u16 flags;
        KxMatrix44 axes;  // rows 0-2 expected before the child's own scale
    };
    const KxMatrix44 full = [&] {
        KxMatrix44 m = KxMatrix44::identity() * P;
        return m;
    }();
    KxMatrix44 unitRows = full;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) unitRows.m[r][c] = full.m[r][c] / 2.0f;
    }
    KxMatrix44 diagonal = KxMatrix44::identity();
    for (int r = 0; r < 3; ++r) diagonal.m[r][r] = 2.0f;
    const Case cases[] = {
        {uCoord::PARENT_TRANSLATION, KxMatrix44::identity()},
        {uCoord::PARENT_ROTATION, unitRows},
        {uCoord::PARENT_SCALE, diagonal},
        {uCoord::PARENT_ALL, full},
    };
    for (const Case& c : cases) {
        CoordPtr child = makeCoord();
        child->setParent(parent.get(), -1);
        child->mParentFlags = c.flags;
        child->mPos = {1, 0, 0, 0};
        child->mScale = {1, 3, 1, 0};
        child->updateLocalMatrix();
        child->updateWorldMatrix();
        const KxMatrix44& w = child->worldMatrix();
        for (int r = 0; r < 3; ++r) {
            const f32 scale = r == 1 ? 3.0f : 1.0f;
            for (int col = 0; col < 3; ++col) {
                EXPECT_NEAR(w.m[r][col], c.axes.m[r][col] * scale, 1e-4f) << c.flags << " " << r << col;
            }
        }
        // The translation is always the parent's image of the child's position: (10, 2, 0).
        EXPECT_NEAR(w.m[3][0], 10.0f, 1e-4f) << c.flags;
        EXPECT_NEAR(w.m[3][1], 2.0f, 1e-4f) << c.flags;
        EXPECT_EQ(child->getParent(), parent.get());
        // With a parent, addPosition moves the world matrix only.
        child->addPosition({1, 0, 0, 0}, {});
        EXPECT_FLOAT_EQ(child->mPos.x, 1.0f);
    }
}

TEST(uCoordTest, ADegenerateParentRowStaysUnnormalised) {
    CoordPtr parent = makeCoord();
    parent->mScale = {0, 2, 2, 0};
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
    CoordPtr child = makeCoord();
    child->setParent(parent.get(), -1);
    child->mParentFlags = uCoord::PARENT_ROTATION;
    child->updateLocalMatrix();
    child->updateWorldMatrix();
    EXPECT_FLOAT_EQ(child->worldMatrix().m[0][0], 0.0f);
    EXPECT_FLOAT_EQ(child->worldMatrix().m[1][1], 1.0f);
}

TEST(uCoordTest, AChildDropsAParentThatIsNoLongerAliveOrDestroyed) {
    CoordPtr parent = makeCoord();
    parent->mPos = {5, 0, 0, 0};
    parent->updateLocalMatrix();
    parent->updateWorldMatrix();
    CoordPtr child = makeCoord();
    child->mPos = {1, 0, 0, 0};
    child->updateLocalMatrix();
    child->setParent(parent.get(), -1);
    child->updateWorldMatrix();
    EXPECT_FLOAT_EQ(child->worldMatrix().m[3][0], 6.0f);

    parent->requestDelete();
    child->updateWorldMatrix();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FLOAT_EQ(child->worldMatrix().m[3][0], 1.0f);

    // A parent freed while alive (as a clear of every unit does) is forgotten
    // at once, so the child never reads freed memory.
    CoordPtr second = makeCoord();
    child->setParent(second.get(), -1);
    second.reset();
    EXPECT_EQ(child->getParent(), nullptr);
    child->updateWorldMatrix();
    EXPECT_FLOAT_EQ(child->worldMatrix().m[3][0], 1.0f);
}

TEST(cUnitRefTest, TheListValidatesAndForgetsEveryReference) {
    cUnitRefList& list = cUnitRefList::getInstance();
    CoordPtr a = makeCoord();
    CoordPtr b = makeCoord();
    cUnitRef first(a.get());
    auto second = std::make_unique<cUnitRef>(b.get());
    cUnitRef third(a.get());
    EXPECT_EQ(list.tail(), &third);
    // Unlinking from the middle keeps the chain.
    second.reset();
    EXPECT_EQ(list.tail(), &third);

    cUnitRef copy(third);
    EXPECT_EQ(copy.get(), a.get());
    EXPECT_EQ(list.tail(), &copy);

    list.update();
    EXPECT_EQ(first.get(), a.get());
    a->requestDelete();
    list.update();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(third.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);

    cUnitRef onB(b.get());
    b.reset();
    EXPECT_EQ(onB.get(), nullptr);
}

}  // namespace
