// The game's effect system hands the model particles a model's primitives
// and materials: parts numbers 3, 2, 1, 0 on primitives 0-3 of a model built
// in memory; other resources read as a model of nothing.
#include <gtest/gtest.h>

#include "fx/effect/EffectModelServices.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/uEffect.h"
#include "game/screen/sAppEffect.h"
#include "model/resource/rModel.h"

namespace {

TEST(sAppEffectModelServicesTest, ServicesReadTheModelWhileTheSystemLives) {
    rModel::Primitive primitives[4] = {};
    for (u32 i = 0; i < 4; ++i) primitives[i].mAttr = 3 - i;
    rModel model;
    model.mpPrimitive = primitives;
    model.mPrimitiveNum = 4;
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
    model.mpPrimitive = nullptr;
    model.mPrimitiveNum = 0;
}

}  // namespace
