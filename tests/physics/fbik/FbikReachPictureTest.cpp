// The skinned human figure reaching for a small cube with its full-body IK
// unit, drawn on the headless device: after one frame the hand's box covers
// the cube's projected centre and the pixels two away from it, where the
// animated figure leaves the view clear. The pictures are kept as PNG files
// in KX_TEST_TMP (or /tmp).
#include <gtest/gtest.h>

#include <filesystem>

#include "model/support/SkinPictureFixture.h"
#include "model_fixture/FbikFigureWriter.h"
#include "physics/fbik/rFullbodyIKParam.h"
#include "physics/fbik/uFullbodyIKHuman2.h"

TEST_F(SkinPictureTest, TheFigureReachesForACube) {
    // The unit loads its skeleton from the data set's fixed place, which the
    // sample data writes.
    std::filesystem::create_directories(mModelRoot);
    const std::vector<uint8_t> param = nModelFixture::writeFbikParam(nModelFixture::fbikHumanParam());
    writeHostFile((std::filesystem::path(mModelRoot) / "human.fbp").string(), std::string(param.begin(), param.end()));
    cResource* resource =
        mpManager->getResource(&rFullbodyIKParam::DTI, (mModelFolder + "\\human").c_str(), sResource::OPTION_SYNC);
    ASSERT_NE(resource, nullptr);

    rModel* figureModel = loadModel("model\\fbikhuman", nModelFixture::fbikHumanFigure());
    ASSERT_NE(figureModel, nullptr);
    uModel* figure = armUnit(figureModel);
    figure->setMoveLine(1);
    const KxVector3 target{-50.0f, 115.0f, 25.0f, 0.0f};
    uBaseModel* cube = makeUnit(loadModel("model\\fbikcube", litBox()), {makeMaterial(0.25f, 0.25f, 1.0f)});
    ASSERT_NE(cube, nullptr);
    cube->setCacheMode(0);
    cube->mScale = {3.0f, 3.0f, 3.0f, 0.0f};
    cube->mPos = target;
    cube->move();

    auto* unit = static_cast<uFullbodyIKHuman2*>(uFullbodyIKHuman2::DTI.newInstance());
    unit->setMoveLine(2);
    unit->setTargetModel(figure);
    unit->setResource(resource);
    unit->init();
    unit->setBeFlag(cUnit::BE_ALIVE);
    EXPECT_TRUE(unit->isRigReady());

    const KxVector3 eye = target + KxVector3{0.0f, 0.0f, 40.0f, 0.0f};
    figure->move();
    const std::vector<u8> animated = drawFrom(eye, target, {figure});
    keep(animated, 0, "fbik_reach_frame_");
    const std::vector<u8> cubeAlone = drawFrom(eye, target, {cube});
    EXPECT_FALSE(sameColour(colourAt(cubeAlone, target), kClearColour));
    EXPECT_TRUE(sameColour(colourAt(animated, target), kClearColour));

    unit->getEffectorJoint(0)->mActive = true;
    unit->getEffectorJoint(0)->mEff.m[3][0] = target.x;
    unit->getEffectorJoint(0)->mEff.m[3][1] = target.y;
    unit->getEffectorJoint(0)->mEff.m[3][2] = target.z;
    figure->move();
    unit->move();
    const std::vector<u8> reaching = drawFrom(eye, target, {figure, cube});
    keep(reaching, 1, "fbik_reach_frame_");
    const std::vector<u8> armAlone = drawFrom(eye, target, {figure});
    // One pixel is 1.25 units at this distance: two pixels each way.
    for (f32 dx : {-2.5f, 0.0f, 2.5f}) {
        for (f32 dy : {-2.5f, 0.0f, 2.5f}) {
            EXPECT_FALSE(sameColour(colourAt(armAlone, target + KxVector3{dx, dy, 0.0f, 0.0f}), kClearColour))
                << dx << "," << dy;
        }
    }
    kxDelete(unit);
    mpManager->release(resource);
}
