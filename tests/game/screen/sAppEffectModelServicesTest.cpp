// The game's effect system hands the model particles a model's primitives
// and materials: parts numbers 3, 2, 1, 0 on primitives 0-3 of a model built
// in memory; other resources read as a model of nothing. A model unit made
// through them shows the particle's part, transform and draw state.
#include <gtest/gtest.h>

#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/uEffect.h"
#include "game/screen/sAppEffect.h"
#include "game/screen/uSynchroModel.h"
#include "model/resource/rModel.h"

namespace {

// Four primitives in memory carrying parts numbers 3, 2, 1, 0.
struct FourPartModel {
    FourPartModel() {
        for (u32 i = 0; i < 4; ++i) primitives[i].mAttr = 3 - i;
        model.mpPrimitive = primitives;
        model.mPrimitiveNum = 4;
    }
    ~FourPartModel() {
        model.mpPrimitive = nullptr;
        model.mPrimitiveNum = 0;
    }
    rModel::Primitive primitives[4] = {};
    rModel model;
};

TEST(sAppEffectModelServicesTest, ServicesReadTheModelWhileTheSystemLives) {
    FourPartModel four;
    rModel& model = four.model;
    rEffectAnim other;
    {
        sAppEffect* effects = kxNew<sAppEffect>();
        const cEffectModelServices& s = uEffect::sModelServices;
        ASSERT_NE(s.primitiveCount, nullptr);
        EXPECT_EQ(s.primitiveCount(&model), 4u);
        EXPECT_EQ(s.findPrimitiveByParts(&model, 1), 2u);
        // No primitive carries 7: the first.
        EXPECT_EQ(s.findPrimitiveByParts(&model, 7), 0u);
        EXPECT_EQ(s.materialCount(&model), 0u);
        EXPECT_EQ(s.material(&model, 0), nullptr);
        EXPECT_EQ(s.primitiveCount(&other), 0u);
        EXPECT_EQ(s.findPrimitiveByParts(&other, 1), 0u);
        kxDelete(effects);
    }
    EXPECT_EQ(uEffect::sModelServices.primitiveCount, nullptr);
}

TEST(sAppEffectModelServicesTest, ModelUnitShowsTheParticlesPartAndState) {
    FourPartModel four;
    rModel& model = four.model;
    const cEffectModelServices s = appEffectModelServices();
    uEffect* owner = kxNew<uEffect>();
    owner->setBeFlag(cUnit::BE_ALIVE);
    cUnit* unit = s.createUnit(owner, &model, 5, true);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->isKindOf(&uSynchroModel::DTI));
    auto* synchro = static_cast<uSynchroModel*>(unit);
    EXPECT_EQ(synchro->getModel(), &model);
    EXPECT_EQ(synchro->mLightGroup, 5u);
    EXPECT_EQ(synchro->mMirrored, 1);
    // Parts numbers past the primitive count keep their bits.
    synchro->setPartsDisp(true, 7);

    cModelUnitState state{};
    state.mPos = {1, 2, 3, 0};
    state.mQuat = {0, 0, 0, 1};
    state.mScale = {2, 2, 2, 0};
    state.mPartIndex = 1;  // parts number 2
    state.mChanged = true;
    state.mTransparency = 0.5f;
    state.mDrawFlags = 0x208;
    state.mDrawView = 0x7FF;
    state.mPriorityBias = -40;
    for (u32 v = 0; v < 8; ++v) state.mSynchro.mViewFactors[v] = 0.125f * f32(v);
    s.updateUnit(unit, state);
    for (u32 partsNo = 0; partsNo < 4; ++partsNo) EXPECT_EQ(synchro->getPartsDisp(partsNo), partsNo == 2) << partsNo;
    EXPECT_TRUE(synchro->getPartsDisp(7));
    EXPECT_EQ(synchro->mPos.x, 1.0f);
    EXPECT_EQ(synchro->mScale.z, 2.0f);
    EXPECT_NE(synchro->getDrawMode(), 0x208u) << "the draw state waits for the unit's update";
    // The unit's update (the second move pass) places its world matrix and
    // takes the draw state.
    unit->setBeFlag(cUnit::BE_ALIVE);
    unit->update();
    const KxMatrix44& world = synchro->worldMatrix();
    EXPECT_EQ(world.m[3][0], 1.0f);
    EXPECT_EQ(world.m[3][1], 2.0f);
    EXPECT_EQ(world.m[3][2], 3.0f);
    EXPECT_EQ(world.m[0][0], 2.0f);
    EXPECT_EQ(world.m[2][2], 2.0f);
    EXPECT_EQ(synchro->mTransparency, 0.5f);
    EXPECT_EQ(synchro->getDrawMode(), 0x208u);
    EXPECT_EQ(synchro->getDrawView(), 0x3FFu);
    EXPECT_EQ(synchro->getPriorityBias(), -40);
    EXPECT_EQ(synchro->getViewAlpha(3), 0.375f);
    EXPECT_EQ(synchro->getViewAlpha(12), 0.0f);  // other views take the first
    // Unchanged parts are left as they are.
    state.mPartIndex = 3, state.mChanged = false;
    s.updateUnit(unit, state);
    EXPECT_TRUE(synchro->getPartsDisp(2));
    kxDelete(unit);
    kxDelete(owner);
}

}  // namespace
