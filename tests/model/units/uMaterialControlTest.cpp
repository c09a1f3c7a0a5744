// The material control unit on a generated model whose three material
// instances are replaced by materials of IDs 5, 7 and 5 with the material
// constant buffer; the first two carry an animation set ("wave", 10 frames,
// played automatically; "still", no frames), the third none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "model/draw/uBaseModel.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model/units/uMaterialControl.h"
#include "model_fixture/ModelWriter.h"
#include "render/material/DrawAnimation.h"
#include "render/support/MaterialBlocks.h"

namespace {

using namespace nModelFixture;
using nMaterialTest::ClipBlock;
using nMaterialTest::ParameterBlock;

constexpr u32 kIds[3] = {5, 7, 5};

std::vector<f32> values(const KxVector4& v) { return {v.x, v.y, v.z, v.w}; }
std::vector<f32> values(const KxVector2& v) { return {v.x, v.y}; }

class MaterialControlTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Model model = cube();
        model.materials = {"a", "b", "c"};
        writeNative("model\\three", "mod", writeModel(model));
        mpModel = request("model\\three");
        ASSERT_NE(mpModel, nullptr);
        mpTarget = kxNew<uBaseModel>();
        mpTarget->setModel(mpModel);
        mpTarget->setBeFlag(cUnit::BE_ALIVE);
        ASSERT_EQ(mpTarget->getMaterialNum(), 3u);
        ClipBlock clips({{10, true, true, "wave", {}, {}}, {0, false, false, "still", {}, {}}});
        for (u32 i = 0; i < 3; ++i) {
            nDraw::Material* material = nDraw::allocate<nDraw::Material>();
            ParameterBlock block;
            block.addConstants(0x222, std::vector<f32>(44, 0.0f));
            ASSERT_TRUE(block.buildInto(*material));
            material->setID(kIds[i]);
            if (i < 2) {
                nDraw::Animation* set = nDraw::allocate<nDraw::Animation>(clips.data(), clips.size());
                material->attachAnimation(set);
                set->release();
            }
            mpTarget->setMaterial(material, i);
            material->release();
        }
        mpControl = kxNew<uMaterialControl>();
        mpControl->setTargetObject(mpTarget);
    }
    void TearDown() override {
        kxDelete(mpControl);
        if (mpTarget != nullptr) kxDelete(mpTarget);
        mpManager->release(mpModel);
        ModelTest::TearDown();
    }
    nDraw::Material& material(u32 i) { return *mpTarget->getMaterial(i); }
    uMaterialControl::Controller& controller(u32 i) { return mpControl->getController(i); }

    rModel* mpModel = nullptr;
    uBaseModel* mpTarget = nullptr;
    uMaterialControl* mpControl = nullptr;
};

TEST_F(MaterialControlTest, ControllersAddressMaterialsByIdOrAllOfThem) {
    EXPECT_TRUE(mpControl->getControlAllSlot());
    EXPECT_EQ(controller(0).mControlID, -1);
    EXPECT_EQ(controller(0).mpOwner, mpControl);
    controller(0).setBaseMapFactor({0.5f, 0.5f, 0.5f, 1.0f});
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(values(material(i).getBaseColor()), (std::vector<f32>{0.5f, 0.5f, 0.5f, 1.0f}));
    controller(1).mControlID = 5;
    controller(1).setBaseMapFactor({0.25f, 0.25f, 0.25f, 0.75f});
    EXPECT_EQ(values(material(1).getBaseColor()), (std::vector<f32>{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(values(material(2).getBaseColor()), (std::vector<f32>{0.25f, 0.25f, 0.25f, 0.75f}));

    // The first addressed material answers; none addressed: the defaults.
    controller(2).mControlID = 7;
    controller(2).setBaseUVScale({2.0f, 3.0f});
    controller(2).setUVOffset<1>({0.125f, 0.375f});
    controller(2).setUVOffset<2>({4.0f, 5.0f});
    EXPECT_EQ(values(controller(2).getBaseUVScale()), (std::vector<f32>{2.0f, 3.0f}));
    EXPECT_EQ(values(controller(2).getUVOffset<1>()), (std::vector<f32>{0.125f, 0.375f}));
    const f32* words = material(1).getConstantData(nDraw::Material::CONSTANT_BUFFER);
    EXPECT_EQ(std::vector<f32>({words[31], words[35], words[39], words[43]}), (std::vector<f32>{0.125f, 0.375f, 4, 5}));
    EXPECT_EQ(values(controller(1).getUVOffset<1>()), (std::vector<f32>{0, 0}));
    controller(3).mControlID = 9;
    EXPECT_EQ(values(controller(3).getBaseMapFactor()), (std::vector<f32>{1, 1, 1, 1}));
    EXPECT_EQ(values(controller(3).getBaseUVScale()), (std::vector<f32>{1, 1}));
    EXPECT_EQ(values(controller(3).getBaseUVOffset()), (std::vector<f32>{0, 0}));
    mpControl->setTargetObject(nullptr);
    EXPECT_EQ(values(controller(3).getBaseUVScale()), (std::vector<f32>{0, 0}));
    EXPECT_EQ(values(controller(0).getBaseMapFactor()), (std::vector<f32>{1, 1, 1, 1}));

    // The properties, in order; the controllers are embedded objects of the unit's list.
    KxPropertyList list;
    mpControl->buildPropertyList(list);
    KxProperty* array = list.find(KX_PROP_TYPE_CLASS, "mController");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getArrayCount(), 32u);
    array->mIndex = 31;
    EXPECT_EQ(array->getObject(), &controller(31));
    KxPropertyList own;
    controller(0).buildPropertyList(own);
    std::vector<std::string> names;
    for (u32 i = 0; i < own.count(); ++i) names.emplace_back(own.get(s32(i))->mName);
    EXPECT_EQ(names, (std::vector<std::string>{"mControlID", "BaseMapFactor", "BaseUVOffset", "BaseUVScale", "mAnimation",
                                               "mSlot", "mFrame", "UVOffset0", "UVOffset1", "UVOffset2"}));
}

TEST_F(MaterialControlTest, TheMoveShowsEachControllersAnimationAtItsFrame) {
    // Automatic play put "wave" into slot 0; taking all slots empties them.
    EXPECT_EQ(material(0).getAnimation(0), 0);
    controller(0).mAnimation = KxString("wave");
    controller(0).mSlot = 1;
    controller(0).mFrame = 25.0f;
    controller(1).mControlID = 7;
    controller(1).mAnimation = KxString("wave");
    controller(1).mSlot = 2;
    controller(1).mFrame = -3.0f;
    controller(2).mAnimation = KxString("wave");
    controller(2).mSlot = 4;  // no such slot: nothing is written
    controller(3).mAnimation = KxString("still");
    controller(3).mSlot = 3;
    controller(3).mFrame = 7.0f;
    mpControl->move();
    EXPECT_EQ(material(0).getAnimation(0), -1);
    EXPECT_EQ(material(0).getAnimation(1), 0);
    EXPECT_EQ(material(0).getAnimationTime(1), 5.0f);
    EXPECT_EQ(material(0).getAnimation(2), -1);
    EXPECT_EQ(material(1).getAnimation(2), 0);
    EXPECT_EQ(material(1).getAnimationTime(2), -3.0f);  // the remainder keeps the sign
    EXPECT_EQ(material(1).getAnimation(3), 1);
    EXPECT_EQ(material(1).getAnimationTime(3), 0.0f);   // no frames: time 0

    // An unknown name empties the slot; the later controller on a slot wins.
    controller(4).mAnimation = KxString("missing");
    controller(4).mSlot = 1;
    controller(5).mAnimation = KxString("still");
    controller(5).mSlot = 1;
    controller(6).mControlID = 7;
    controller(6).mAnimation = KxString("missing");
    controller(6).mSlot = 1;
    mpControl->move();
    EXPECT_EQ(material(0).getAnimation(1), 1);
    EXPECT_EQ(material(1).getAnimation(1), -1);
    // The material without an animation set is left alone.
    EXPECT_EQ(material(2).getAnimation(1), -1);

    // Giving the slots back restores the automatic animations once.
    mpControl->setControlAllSlot(false);
    EXPECT_EQ(material(0).getAnimation(0), 0);
    EXPECT_EQ(material(0).getAnimation(1), -1);
    for (uMaterialControl::Controller* c : {&controller(0), &controller(1), &controller(3), &controller(5)}) {
        c->mAnimation = KxString();
    }
    controller(4).mAnimation = KxString();
    controller(6).mAnimation = KxString();
    material(0).setAnimation(3, 1);
    mpControl->move();
    EXPECT_EQ(material(0).getAnimation(0), 0);  // slots no controller uses keep their clips
    EXPECT_EQ(material(0).getAnimation(3), 1);
    // Taking the slots again changes nothing until the next move empties them.
    mpControl->setControlAllSlot(true);
    EXPECT_EQ(material(0).getAnimation(3), 1);
    mpControl->move();
    EXPECT_EQ(material(0).getAnimation(3), -1);
}

TEST_F(MaterialControlTest, OnlyAModelUnitIsTakenAndADeadOneIsForgotten) {
    cUnit* plain = kxNew<cUnit>();
    mpControl->setTargetObject(plain);
    EXPECT_EQ(mpControl->getTarget(), nullptr);
    kxDelete(plain);

    mpControl->setTargetObject(mpTarget);
    KxPropertyList list;
    mpControl->buildPropertyList(list);
    EXPECT_EQ(list.find(KX_PROP_TYPE_CLASSREF, "mpTarget")->getObject(), mpTarget);

    // A target that asked to be deleted is dropped on the next move.
    controller(0).mAnimation = KxString("wave");
    mpTarget->setBeFlag(cUnit::BE_DELETE_REQUESTED);
    mpControl->move();
    EXPECT_EQ(mpControl->getTarget(), nullptr);
    EXPECT_EQ(material(0).getAnimation(0), 0);  // nothing was written

    // A deleted target clears the reference at once.
    mpTarget->setBeFlag(cUnit::BE_ALIVE);
    mpControl->setTargetObject(mpTarget);
    kxDelete(mpTarget);
    mpTarget = nullptr;
    EXPECT_EQ(mpControl->getTarget(), nullptr);
    mpControl->move();
}

}  // namespace
