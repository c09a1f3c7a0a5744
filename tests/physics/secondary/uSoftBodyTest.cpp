// The soft-body model: its properties, the simulation unit it owns and ends,
// the five values it hands on, and its draw with and without the unit; and
// the approximate screen texture: its camera and the models drawn into it.
#include "app/unit/sUnit.h"
#include "core/property/KxPropertyList.h"
#include "model/support/ModelTestSupport.h"
#include "physics/secondary/SoftBodyMatrix.h"
#include "physics/secondary/SoftBodyPassSupport.h"
#include "physics/secondary/uSoftBody.h"
#include "render/device/DrawCommand.h"

class SoftBodyModelTest : public SoftBodyPassTest {
protected:
    uSoftBody* makeSoftBody(const nModelFixture::Model& model) {
        rModel* resource = loadModel(("model\\softmodel" + std::to_string(mSerial++)).c_str(), model);
        if (resource == nullptr) return nullptr;
        auto* unit = kxNew<uSoftBody>();
        mUnits.push_back(unit);
        unit->setBeFlag(cUnit::BE_ALIVE);
        unit->setModel(resource);
        unit->move();
        return unit;
    }
    // A unit that the model will own: not one of the fixture's.
    uSimSoftBody* makeOwnedBody() {
        auto* body = kxNew<uSimSoftBody>();
        body->setBeFlag(cUnit::BE_ALIVE);
        return body;
    }
};

TEST_F(SoftBodyModelTest, ItsPropertiesComeFirstThenTheModels) {
    uSoftBody* model = makeSoftBody(nModelFixture::skinnedArm());
    ASSERT_NE(model, nullptr);
    KxPropertyList list;
    model->buildPropertyList(list);
    const char* names[] = {"mpSimSoftBody", "mColTest", "mMaxForce", "mColMode", "mBlowSpPos", "mBlowSpRad"};
    ASSERT_GT(list.count(), 6u);
    for (u32 i = 0; i < 6; ++i) EXPECT_STREQ(list.get(i)->mName, names[i]);
    KxPropertyList plain;
    model->uModel::buildPropertyList(plain);
    EXPECT_EQ(list.count(), plain.count() + 6);
    EXPECT_STREQ(list.get(6)->mName, plain.get(0)->mName);
}

TEST_F(SoftBodyModelTest, TheUnitItHoldsIsKeptAnotherEndsItAndOneDeletedElsewhereReadsAsNone) {
    uSoftBody* model = makeSoftBody(nModelFixture::skinnedArm());
    ASSERT_NE(model, nullptr);
    uSimSoftBody* first = makeOwnedBody();
    cUnitRef watch(first);
    model->setSimSoftBody(first);
    EXPECT_EQ(model->getSimSoftBody(), first);
    model->setSimSoftBody(first);
    EXPECT_EQ(watch.get(), first) << "the unit it already holds stays";
    // A unit in no move line is the model's to end.
    uSimSoftBody* second = makeOwnedBody();
    model->setSimSoftBody(second);
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_EQ(model->getSimSoftBody(), second);
    // The five values reach the unit at every move.
    model->mBlowSpPos = {1.0f, 2.0f, 3.0f, 9.0f};
    model->mBlowSpRad = 4.0f;
    model->mColMode = model->mColTest = true;
    model->mMaxForce = 5.0f;
    model->move();
    EXPECT_EQ(second->mBlowSpPos.x, 1.0f);
    EXPECT_EQ(second->mBlowSpPos.z, 3.0f);
    EXPECT_EQ(second->mBlowSpPos.w, 0.0f);
    EXPECT_EQ(second->mBlowSpRad, 4.0f);
    EXPECT_TRUE(second->mColMode && second->mColTest);
    EXPECT_EQ(second->mMaxForce, 5.0f);
    // Deleted elsewhere, it reads as none, and the model draws as a model.
    kxDelete(second);
    EXPECT_EQ(model->getSimSoftBody(), nullptr);
    model->move();
}

TEST_F(SoftBodyModelTest, WithoutAUnitItDrawsExactlyAsAModel) {
    uSoftBody* soft = makeSoftBody(nModelFixture::cube());
    uModel* plain = makeTarget(nModelFixture::cube());
    ASSERT_NE(soft, nullptr);
    ASSERT_NE(plain, nullptr);
    ModelTestMaterial* material = makeMaterial(1.0f, 0.5f, 0.25f);
    const auto picture = [&](uModel& unit) {
        unit.setMaterial(material, 0);
        unit.move();
        beginFrame();
        unit.draw(mDraw);
        return endFrame();
    };
    const std::vector<u8> expected = picture(*plain);
    EXPECT_EQ(picture(*soft), expected);
    EXPECT_NEAR(pixel(expected, kSize / 2, kSize / 2, 0), 255, 1) << "the cube shows";
}

TEST_F(SoftBodyModelTest, TheApproximateCameraLooksDownOverTheWidenedLoweredBox) {
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
    ASSERT_NE(body, nullptr);
    target->mWorldSphere = {0.0f, 0.0f, 0.0f, 10.0f};
    body->mIsApproxScrReady = 1;
    body->mIsApproxScrRequest = true;
    beginFrame();
    body->createApproxScrTexture(mDraw);
    endFrame();
    EXPECT_FALSE(body->mIsApproxScrRequest);
    EXPECT_EQ(body->mIsApproxScrReady, 1u);
    ASSERT_NE(body->mpTexColTerrain[0], nullptr);
    ASSERT_NE(body->mpApproxDepthTexture, nullptr);
    const auto expectVector = [](const KxVector3& v, f32 x, f32 y, f32 z) {
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.z, z);
    };
    expectVector(body->mApproxEye, 0.0f, 5.0f, 0.0f);
    expectVector(body->mApproxTarget, 0.0f, -1030.0f, 0.0f);
    expectVector(body->mApproxUp, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(body->mApproxWidth, 60.0f);
    EXPECT_EQ(body->mApproxHeight, 60.0f);
    EXPECT_EQ(body->mApproxDepth, 1035.0f);
    // The far plane: element 22 is 1 / (near - far).
    EXPECT_FLOAT_EQ(body->mApproxProj.m[2][2], 1.0f / (1.0f - 1036.0f));
    EXPECT_FLOAT_EQ(body->mApproxDepthAxis.y, 1035.0f);
    // Nothing drawn: every texel keeps the clear value, the upward normal.
    const std::vector<u8> bytes = readBack(body->mpTexColTerrain[0]->getHandle(), 0, 32 * 8, 32);
    EXPECT_EQ(bytes.size(), 32u * 8 * 32);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x3C) << "green is half-float 1.0";
    // Made anew at the new place; the step describes it in the target's space.
    target->mPos = {100.0f, 0.0f, 0.0f, 0.0f};
    target->updateLocalMatrix();
    target->updateWorldMatrix();
    target->mWorldSphere = {100.0f, 0.0f, 0.0f, 10.0f};
    body->mIsApproxScrRequest = true;
    beginFrame();
    body->createApproxScrTexture(mDraw);
    endFrame();
    expectVector(body->mApproxEye, 100.0f, 5.0f, 0.0f);
    body->updateApproxLocalProjection();
    EXPECT_NEAR(body->mApproxLocalDepthAxis.y, 1035.0f, 1e-3f);
    const KxVector3 eye = nSoftBody::projectPoint({0.0f, 5.0f, 0.0f, 0.0f}, body->mApproxLocalViewProj);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5f) << "the eye over the target's origin";
    // Served without a model, the texture is not valid and is asked for again.
    body->releaseTarget();
    body->mIsApproxScrRequest = true;
    beginFrame();
    body->createApproxScrTexture(mDraw);
    endFrame();
    EXPECT_EQ(body->mIsApproxScrReady, 0u);
}

TEST_F(SoftBodyModelTest, TheApproximateTextureHoldsTheStaticModelsBelowButNotTheSkinnedOnes) {
    Owned<sUnit> units{kxNew<sUnit>()};
    uModel* target = makeTarget(nModelFixture::skinnedArm());
    ASSERT_NE(target, nullptr);
    uSimSoftBody* body = makeBody(nModelFixture::softStrip(ROWS), target);
    ASSERT_NE(body, nullptr);
    const auto below = [&](const nModelFixture::Model& model) {
        uModel* unit = makeTarget(model);
        unit->mPos = {0.0f, -50.0f, 0.0f, 0.0f};
        unit->move();
        unit->setDraw(true);
        unit->setShown(true);
        unit->setDrawMode(1);
        units->addUnit(0, unit, 0);
        return unit;
    };
    // The height (half float) of the middle texel along the depth axis.
    const auto middleHeight = [&] {
        target->mWorldSphere = {0.0f, 0.0f, 0.0f, 10.0f};
        body->mIsApproxScrRequest = true;
        beginFrame();
        body->createApproxScrTexture(mDraw);
        endFrame();
        const std::vector<u8> bytes = readBack(body->mpTexColTerrain[0]->getHandle(), 0, 32 * 8, 32);
        u16 half;
        std::memcpy(&half, bytes.data() + (16 * 32 + 16) * 8 + 6, 2);
        return fromHalf(half);
    };
    uModel* arm = below(nModelFixture::skinnedArm());
    EXPECT_EQ(middleHeight(), 0.0f) << "a skinned model is left out";
    uModel* box = below(nModelFixture::flatBoxes({{{-3, -1, -3}, {3, 1, 3}}}, "approx"));
    // The box's top at y -49: 54 below the eye of a box 1,035 deep.
    EXPECT_NEAR(middleHeight(), 1.0f - 54.0f / 1035.0f, 2e-3f);
    // An alpha test the caller left on does not reach the texture's draws:
    // they draw with it off, comparison 7 and reference 0.
    beginFrame();
    mDraw.setAlphaTest(true, 3, 200);
    body->mIsApproxScrRequest = true;
    body->createApproxScrTexture(mDraw);
    u32 draws = 0;
    for (u32 b = 0; mDraw.getBranch(b) != nullptr; ++b) {
        const nDraw::BranchCommand& branch = *mDraw.getBranch(b);
        for (u32 i = 0; i < branch.mItemCount; ++i) {
            const auto* command = static_cast<const nDraw::DrawCommand*>(branch.mpItems[i].mpCommand);
            if (nDraw::commandKindOf(command->mWord) != nDraw::kCommandDrawIndexed) continue;
            ++draws;
            EXPECT_EQ(command->mpShader->mDrawState & (cDraw::DS_ALPHA_TEST | 0x7FFF8u), 7u << 3);
        }
    }
    EXPECT_NE(draws, 0u);
    endFrame();
    units->removeUnit(box);
    units->removeUnit(arm);
}
