#include <gtest/gtest.h>

#include <vector>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/effect/uEffectEmitter.h"
#include "render/camera/uCamera.h"
#include "fx/support/EffectFileFixture.h"

// An effect that counts the commands it gets.
class uEmitterTestEffect : public uEffect {
    KX_DECLARE_CLASS(uEmitterTestEffect)

public:
    void finish() override {
        ++mFinishes;
        uEffect::finish();
    }
    void keepHoldOff() override {
        ++mKeepHoldOffs;
        uEffect::keepHoldOff();
    }
    u32 mFinishes = 0;
    u32 mKeepHoldOffs = 0;
};
KX_DEFINE_CLASS(uEmitterTestEffect, uEffect, 0);

// A placed unit to carry the emitted effects.
class uEmitterTestParent : public uCoord {
    KX_DECLARE_CLASS(uEmitterTestParent)

public:
    void placeAtOrigin() { setWorldMatrix(KxMatrix44::identity()); }
};
KX_DEFINE_CLASS(uEmitterTestParent, uCoord, 0);

// A camera for the camera frame.
class uEmitterTestCamera : public uCamera {
    KX_DECLARE_CLASS(uEmitterTestCamera)

public:
    KxMatrix44 getViewMatrix() override { return KxMatrix44::identity(); }
    KxMatrix44 getProjectionMatrix() override { return KxMatrix44::identity(); }
};
KX_DEFINE_CLASS(uEmitterTestCamera, uCamera, 0);

class sEmitterTestEffects : public sEffect {
    KX_DECLARE_CLASS(sEmitterTestEffects)

public:
    uEffect* newEffect() override { return kxNew<uEmitterTestEffect>(); }
};
KX_DEFINE_CLASS(sEmitterTestEffects, sEffect, 0);

namespace {

constexpr u32 kEmitterTestLine = 5;

class uEffectEmitterTest : public EffectFileTest {
protected:
    void SetUp() override {
        EffectFileTest::SetUp();
        mpSystem = kxNew<sEmitterTestEffects>();
        mpUnits = kxNew<sUnit>();
        nEffectFixture::List list;
        nEffectFixture::Entry entry;
        nEffectFixture::Block common = nEffectFixture::commonBlock(4, 1);
        common.u32(0, 1).u32(4, 1);
        entry.common = common;
        list.entries.push_back(entry);
        list.joints.push_back(nEffectFixture::jointBlock());
        mpList = loadList(list, "emitted");
        ASSERT_NE(mpList, nullptr);
    }
    void TearDown() override {
        if (mpList != nullptr) mpManager->release(mpList);
        kxDelete(mpUnits);
        kxDelete(mpSystem);
        EffectFileTest::TearDown();
    }
    uEffectEmitter* emitter(u32 line = kEmitterTestLine) {
        uEffectEmitter* unit = uEffectEmitter::create();
        EXPECT_TRUE(mpUnits->addUnit(line, unit, 0));
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->init();
        unit->setEffectList(mpList);
        return unit;
    }
    std::vector<uEmitterTestEffect*> effectsOn(u32 line) const {
        std::vector<uEmitterTestEffect*> out;
        for (cUnit* u = mpUnits->getMoveLine(line).mpHead; u != nullptr; u = u->getNext()) {
            if (u->isKindOf(&uEmitterTestEffect::DTI)) out.push_back(static_cast<uEmitterTestEffect*>(u));
        }
        return out;
    }

    sEffect* mpSystem = nullptr;
    sUnit* mpUnits = nullptr;
    rEffectList* mpList = nullptr;
};

TEST_F(uEffectEmitterTest, TheEffectMoveLineAlwaysFollowsTheEmittersOwn) {
    uEffectEmitter* unit = emitter();
    EXPECT_EQ(unit->getEffectMoveLine(), 8u);  // the effect system's default
    struct Case {
        u32 written, expected;
    };
    for (const Case& c : {Case{0, 6}, Case{9, 9}, Case{5, 6}}) {
        unit->setEffectMoveLine(c.written);
        EXPECT_EQ(unit->getEffectMoveLine(), c.expected) << c.written;
    }
    const u32 last = mpUnits->getMoveLineNum() - 1;
    uEffectEmitter* late = emitter(last);
    late->setEffectMoveLine(0);
    EXPECT_EQ(late->getEffectMoveLine(), last);
}

TEST_F(uEffectEmitterTest, AOneShotRequestStartsExactlyOneEffect) {
    uEffectEmitter* unit = emitter();
    unit->mPos = {1.0f, 2.0f, 3.0f, 0.0f};
    unit->mLoopFrame = 601;  // out of range: the effect keeps its own
    unit->mEmitFlag = true;
    unit->move();
    unit->move();
    const std::vector<uEmitterTestEffect*> started = effectsOn(8);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_FALSE(unit->mEmitFlag);
    EXPECT_EQ(unit->getControlledEffect(), nullptr);
    EXPECT_EQ(started[0]->getLinkedUnit(), unit);
    EXPECT_EQ(started[0]->mPos.y, 2.0f);
    EXPECT_EQ(started[0]->getLoopFrame(), 1u);
    EXPECT_NE(started[0]->mMode & uBaseEffect::MODE_EVENT, 0u);
}

TEST_F(uEffectEmitterTest, ClearingTheFlagEndsTheControlledEffectByItsEndType) {
    struct Case {
        u32 control;
        u8 endType;
        u32 keepHoldOffs;
        bool forgotten;
    };
    for (const Case& c : {Case{1u, 2, 1, true}, Case{1u << 8, 2, 0, false}}) {
        uEffectEmitter* unit = emitter();
        unit->mControlFlag = c.control;
        unit->mEndType = c.endType;
        unit->mEmitFlag = true;
        unit->move();
        auto* effect = static_cast<uEmitterTestEffect*>(unit->getControlledEffect());
        ASSERT_NE(effect, nullptr);
        effect->setBeFlag(cUnit::BE_ALIVE);
        unit->mPlaySpeed = 0.5f;
        unit->move();  // steers
        EXPECT_EQ(effect->mDeltaTimeCoef, c.control == 1u ? 1.0f : 0.5f);
        unit->mEmitFlag = false;
        unit->move();
        EXPECT_EQ(effect->mKeepHoldOffs, c.keepHoldOffs);
        EXPECT_EQ(unit->getControlledEffect() == nullptr, c.forgotten);
        mpUnits->removeUnit(unit);
        kxDelete(unit);  // a living controlled effect gets a delete request
        EXPECT_EQ(effect->getBeFlag(), c.forgotten ? u32(cUnit::BE_ALIVE) : u32(cUnit::BE_DELETE_REQUESTED));
    }
}

TEST_F(uEffectEmitterTest, ParentModesPlaceTheEffectOnTheParent) {
    uEmitterTestParent* parent = kxNew<uEmitterTestParent>();
    ASSERT_TRUE(mpUnits->addUnit(2, parent, 0));
    parent->setBeFlag(cUnit::BE_ALIVE);
    parent->placeAtOrigin();  // unrotated
    uEffectEmitter* unit = emitter();
    unit->setParentUnit(parent);
    unit->mParentConstType = 2;
    unit->mOfs = {0.0f, 1.0f, 0.0f, 0.0f};
    unit->mEmitFlag = true;
    unit->move();
    const std::vector<uEmitterTestEffect*> started = effectsOn(8);
    ASSERT_EQ(started.size(), 1u);
    // The offset counts twice: once in the frame, once as the point.
    EXPECT_EQ(started[0]->mPos.x, 0.0f);
    EXPECT_EQ(started[0]->mPos.y, 2.0f);
    EXPECT_EQ(started[0]->mPos.z, 0.0f);
}

TEST_F(uEffectEmitterTest, DeadParentsAndEffectsAreForgottenMidControl) {
    uEmitterTestParent* parent = kxNew<uEmitterTestParent>();
    ASSERT_TRUE(mpUnits->addUnit(2, parent, 0));
    parent->setBeFlag(cUnit::BE_ALIVE);
    uEffectEmitter* unit = emitter();
    unit->setParentUnit(parent);
    unit->mControlFlag = uEffectEmitter::CONTROL_PLACE;
    unit->mParentConstType = 2;
    unit->mEmitFlag = true;
    unit->move();
    uEffect* effect = unit->getControlledEffect();
    ASSERT_NE(effect, nullptr);
    effect->setBeFlag(cUnit::BE_ALIVE);
    mpUnits->removeUnit(parent);
    kxDelete(parent);
    unit->move();  // re-places without the parent
    EXPECT_EQ(unit->getParentUnit(), nullptr);
    EXPECT_EQ(unit->getControlledEffect(), effect);
    mpUnits->removeUnit(effect);
    kxDelete(effect);
    unit->move();
    EXPECT_EQ(unit->getControlledEffect(), nullptr);
    EXPECT_FALSE(unit->mEmitFlag);
}

TEST_F(uEffectEmitterTest, ADeadCameraLeavesTheCameraFrameToTheViewportsCamera) {
    uCamera* camera = kxNew<uEmitterTestCamera>();
    ASSERT_TRUE(mpUnits->addUnit(2, camera, 0));
    camera->setBeFlag(cUnit::BE_ALIVE);
    uEffectEmitter* unit = emitter();
    unit->setCamera(camera);
    unit->mCameraConstType = 2;
    unit->mControlFlag = uEffectEmitter::CONTROL_PLACE;
    unit->mOfs = {0.0f, 0.0f, 1.0f, 0.0f};
    unit->mEmitFlag = true;
    unit->move();
    uEffect* effect = unit->getControlledEffect();
    ASSERT_NE(effect, nullptr);
    effect->setBeFlag(cUnit::BE_ALIVE);
    mpUnits->removeUnit(camera);
    kxDelete(camera);
    unit->move();  // no camera system: the identity frame
    EXPECT_EQ(unit->getControlledEffect(), effect);
    const KxMatrix44 frame = unit->getCameraMatrix();
    EXPECT_EQ(frame.m[3][2], 1.0f);
}

TEST_F(uEffectEmitterTest, AnglesRoundTripThroughTheRotationOrder) {
    uEffectEmitter* unit = emitter();
    unit->mOrder = 4;
    unit->setAngle({0.3f, -0.2f, 0.5f, 0.0f});
    const KxVector3 angles = unit->getAngle();
    EXPECT_NEAR(angles.x, 0.3f, 1e-5f);
    EXPECT_NEAR(angles.y, -0.2f, 1e-5f);
    EXPECT_NEAR(angles.z, 0.5f, 1e-5f);
    EXPECT_GE(unit->mQuat.w, 0.0f);
    unit->mOrder = 6;
    const KxVector3 none = unit->getAngle();
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

}  // namespace
