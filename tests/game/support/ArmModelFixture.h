#pragma once
// The generated arm on a model unit: joints 10, 20 and 30 at indices 0-2,
// their inverse binds translating by -index.
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "model_fixture/ModelWriter.h"

class ArmModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        writeNative("model\\arm", "mod", nModelFixture::writeModel(nModelFixture::arm()));
        mpResource = request("model\\arm");
        ASSERT_NE(mpResource, nullptr);
        mpModel.reset(kxNew<uModel>());
        mpModel->setModel(mpResource);
        ASSERT_EQ(mpModel->getJointNum(), 3u);
    }
    void TearDown() override {
        mpModel.reset();
        mpManager->release(mpResource);
        ModelTest::TearDown();
    }

    rModel* mpResource = nullptr;
    Owned<uModel> mpModel;
};
