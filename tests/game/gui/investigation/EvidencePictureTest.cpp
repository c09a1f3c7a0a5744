// The 3D examination opened on the data set's sample evidence (the model
// with its material file, its motion list and spot collision, as the build
// writes them, under the generated evidence and target-view rows) and drawn
// on the headless device through viewport 2, whose camera the examination
// has taken: every pixel is compared with the picture the generated boxes'
// colours make through that camera, at the start view and once the camera
// move's tween has finished, in both sets, and the frames are written as
// PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "fx/support/ScreenPictureSupport.h"
#include "fx/light/uGlobalLights.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/EvidenceRowsSupport.h"
#include "game/support/InMemoryResources.h"
#include "game/support/MenuTestSupport.h"
#include "model_fixture/ModelPicture.h"
#include "game/support/ViewportPictureFixture.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rMotionList.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "render/camera/uCamera.h"
#include "render/material/rMaterial.h"
#include "render/scene/sScene.h"
#include "sampledata/EvidenceSamples.h"

namespace {

using C = u3DEvidenceThrustCtrl;
using nAreaTest::Owned;


class EvidencePictureTest : public ViewportPictureFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool qk() const { return GetParam(); }
    std::string folder() const { return std::string("nativeDX11x64/") + (qk() ? "QK" : "VX") + "/"; }

    void SetUp() override {
        ViewportPictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        mpSystems = std::make_unique<nMenuTest::MenuSystems>();
        mpSystems->setEpisodeSet(qk() ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        mpCameras.reset(kxNew<sAppCamera>());
        mpCameras->setupCameras();
        mpCameras->setViewportVisible(C::VIEWPORT, true);
        mpCollision.reset(sCollision::create());
        ASSERT_NO_FATAL_FAILURE(nEvidenceRows::useSampleEvidenceTables(*mpQK, *mpVX, qk()));
        // The samples at the paths the rows name, the material file first
        // so that the model binds it as it loads.
        const struct {
            KxDTI* record;
            const char* path;
            const char* file;
            bool prepare;
        } files[] = {{&rMaterial::DTI, nSampleData::kEvidenceModel, "scene/evidence/sample_boxes.mrl", true},
                     {&rModel::DTI, nSampleData::kEvidenceModel, "scene/evidence/sample_boxes.mod", true},
                     {&rMotionList::DTI, nSampleData::kEvidenceMotionList, "scene/evidence/sample_boxes_motion.lmt", false},
                     {&rCollision::DTI, nSampleData::kEvidenceCollision, "scene/evidence/sample_boxes_spots.sbc", false}};
        for (const auto& each : files) {
            const std::string host = folder() + each.file;
            ASSERT_NE(mResources.load(*mpManager, each.record, each.path, readSample(host), each.prepare), nullptr) << host;
        }
        mpCtrl = C::createInstance();
        ASSERT_NE(mpCtrl, nullptr);
        tick();  // its parts come to life
    }
    void TearDown() override {
        if (mpSystems != nullptr) {
            if (mpCtrl != nullptr) mpCtrl->requestDelete();
            mpSystems->step(2);
        }
        if (mpCollision != nullptr) mpCollision->applyReservedRequests();
        mResources.releaseAll(*mpManager);
        nEvidenceRows::stopUsingSampleTables();
        mpCollision.reset();
        mpCameras.reset();
        mpSystems.reset();
        ViewportPictureFixture::TearDown();
    }
    // A frame of every unit, then the camera system's step.
    void tick(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            mpSystems->step();
            mpSystems->mpUnit->postMoveAll();
            mpSystems->mpUnit->updateAll();
            mpCollision->applyReservedRequests();
            mpCameras->update();
        }
    }

    // The model drawn as the camera system draws viewport 2.
    std::vector<u8> drawEvidence(uEvidenceModel& model) {
        return drawViewport(*mpCameras, C::VIEWPORT, [&](cDraw& context) {
            model.maintainDrawCache();
            model.draw(context);
        });
    }

    // The frame against the boxes turned by `quat` through viewport 2's
    // camera, each box of `shown` in good part in view; written as
    // "evidence_<set>_<name>.png". The examination's model, or `model`.
    void expectPicture(const KxQuaternion& quat, const std::vector<u32>& shown, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(expectPictureOf(mpCtrl->getModel(), quat, shown, name));
    }
    void expectPictureOf(uEvidenceModel* model, const KxQuaternion& quat, const std::vector<u32>& shown, const std::string& name) {
        ASSERT_NE(model, nullptr);
        const sCamera::Viewport& viewport = mpCameras->getViewport(C::VIEWPORT);
        const std::vector<u8> rgba = drawEvidence(*model);
        ASSERT_EQ(rgba.size(), size_t(kWidth) * kHeight * 4);
        nScreenPicture::writePicture(rgba, kWidth, kHeight, std::string("evidence_") + (qk() ? "qk_" : "vx_") + name + ".png");
        std::vector<nModelFixture::FlatBox> boxes;
        for (u32 k = 0; k < nSampleData::kEvidenceBoxCount; ++k) boxes.push_back(nSampleData::evidenceBox(k));
        nModelPicture::Samples samples(kWidth, kHeight);
        samples.fillModel(nModelFixture::flatBoxes(boxes, nSampleData::kEvidenceBoxMaterial),
                          [&](const nModelPicture::Point& p) { return nModelPicture::turned(p, quat.x, quat.y, quat.z, quat.w); }, viewport.mView * viewport.mProjection);
        const nModelPicture::Picture expected = samples.resolve([](u32 box) { return nSampleData::evidenceBoxColour(box); }, kClearColour);
        EXPECT_GT(nModelPicture::certainPixelsOf(expected, -1), 0u) << name << ": the clear colour around them";
        for (u32 box : shown)
            EXPECT_GT(nModelPicture::certainPixelsOf(expected, s32(box)), 1000u) << name << ": box " << box << " shows";
        EXPECT_EQ(nModelPicture::wrongPixels(expected, rgba, 2), 0u) << name;
    }

    std::unique_ptr<nMenuTest::MenuSystems> mpSystems;
    Owned<sAppCamera> mpCameras;
    Owned<sCollision> mpCollision;
    InMemoryResources mResources;
    Owned<nQK::sAppTable> mpQK{kxNew<nQK::sAppTable>()};
    Owned<nVX::sAppTable> mpVX{kxNew<nVX::sAppTable>()};
    C* mpCtrl = nullptr;
};

}  // namespace

// The examination's own camera copies the top GUI camera's aspect and near
// plane and settles its field of view at the row's level scaled by the
// motion camera's factor; the picture follows it to the move view, where
// the model has turned a quarter about +y.
TEST_P(EvidencePictureTest, TheEvidenceCameraShowsEachBoxInItsColourAtTheStartAndTheMoveView) {
    mpCtrl->setupEvidence(s32(nSampleData::evidenceSampleId(qk())));
    ASSERT_NE(mpCtrl->getModel(), nullptr);
    mpCtrl->applySpotRow(s32(nSampleData::evidenceSpotRow(qk())));
    mpCtrl->start(true);
    tick(30);
    ASSERT_EQ(mpCameras->getViewportCamera(C::VIEWPORT), mpCtrl->getCamera()) << "the evidence camera on viewport 2";
    const uAppMotionCamera& camera = *mpCtrl->getCamera();
    const auto* top = static_cast<const uCamera*>(mpCameras->getTopGUICamera());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(camera.mAspect, top->mAspect);
    EXPECT_EQ(camera.mNearPlane, top->mNearPlane);
    EXPECT_NEAR(camera.mFov, nSampleData::kEvidenceFov * uAppMotionCamera::FOV_SCALE, 1e-3f);
    for (u32 k = 0; k < nSampleData::kEvidenceBoxCount; ++k)
        EXPECT_NE(mpCtrl->getModel()->getModel()->getMaterial(k), nullptr) << "the sample's material " << k;
    ASSERT_NO_FATAL_FAILURE(expectPicture({0.0f, 0.0f, 0.0f, 1.0f}, {0, 1, 2}, "start"));

    mpCtrl->moveToView(s32(nSampleData::kEvidenceMoveView), true, true, 0, 0.0f);
    tick(nSampleData::kEvidenceMoveFrames + 10);
    ASSERT_FALSE(mpCtrl->isTransitionRunning());
    const auto [camX, camY, camZ] = nSampleData::kEvidenceMoveCam;
    EXPECT_NEAR(camera.mCameraPos.x, camX, 1e-3f);
    EXPECT_NEAR(camera.mCameraPos.y, camY, 1e-3f);
    EXPECT_NEAR(camera.mCameraPos.z, camZ, 1e-3f);
    EXPECT_NEAR(camera.mFov, nSampleData::kEvidenceMoveFov * uAppMotionCamera::FOV_SCALE, 1e-3f);
    const auto [qx, qy, qz, qw] = nSampleData::kEvidenceMoveQuat;
    const KxQuaternion& quat = mpCtrl->getModel()->mQuat;
    EXPECT_NEAR(quat.y, qy, 1e-3f);
    EXPECT_NEAR(quat.w, qw, 1e-3f) << "the model turned by the row";
    ASSERT_NO_FATAL_FAILURE(expectPicture({qx, qy, qz, qw}, {0, 1, 2}, "moved"));
}

// The court record's model detail of the same evidence: its own camera on
// viewport 2 shows the boxes, grown to their size with the detail, as the
// start view's picture; closing gives the viewport back. The model programs
// take their colours from the scene's lights: where the scene lights
// nothing on viewport 2 (a chapter standing in no place) the detail brings
// its white sky and the boxes show as under a place's; a stage whose sky
// lights the viewport keeps its one light; without a scene the materials
// show their own colours and no light is made.
TEST_P(EvidencePictureTest, TheCourtRecordsModelDetailShowsTheBoxesThroughItsCameraLitOrNot) {
    struct Case {
        const char* name;
        bool scene, stageSky, ownLight;
    };
    for (const Case& c : {Case{"court_record", false, false, false}, Case{"court_record_unlit_scene", true, false, true},
                          Case{"court_record_stage_sky", true, true, false}}) {
        SCOPED_TRACE(c.name);
        Owned<sScene> scene{c.scene ? kxNew<sScene>() : nullptr};
        // A place's neutral light: white above and below, on viewport 2.
        uHemiSphereLight* sky = c.stageSky ? nPairReasoningUnits::addUnit<uHemiSphereLight>(sAppUnit::LINE_ETC) : nullptr;
        if (sky != nullptr) {
            sky->mRevColor = {1.0f, 1.0f, 1.0f, 0.0f};
            sky->setDrawView(1u << C::VIEWPORT);
            sky->setDraw(true);
            sky->setShown(true);
        }
        tick();
        if (scene != nullptr) scene->update();

        Owned<uCourtRecordGUI> record{kxNew<uCourtRecordGUI>()};
        auto* scenario = static_cast<nQK::sScenario*>(mpSystems->mpScenario.get());
        if (!qk()) mpSystems->mpScenario.reset(scenario = kxNew<nVX::sScenario>());
        scenario->clearEvidence();
        scenario->addEvidence(nSampleData::evidenceSampleId(qk()));
        uCourtRecordGUI::cDetail& detail = record->mDetail;
        detail.setup(record.get());
        ASSERT_EQ(detail.open(0), uCourtRecordGUI::cDetail::KIND_MODEL);
        detail.setup3D();
        EXPECT_EQ(detail.mLight.get() != nullptr, c.ownLight);
        tick();
        detail.start();
        for (u32 f = 0; f < 30; ++f) {
            tick();
            detail.update();
        }
        if (scene != nullptr) scene->update();
        ASSERT_EQ(mpCameras->getViewportCamera(C::VIEWPORT), detail.getCamera());
        EXPECT_EQ(detail.getCamera()->mCameraPos.z, nSampleData::kEvidenceCamZ);
        EXPECT_EQ(detail.getModel()->mScale.x, 1.0f);
        ASSERT_NO_FATAL_FAILURE(expectPictureOf(detail.getModel(), {0.0f, 0.0f, 0.0f, 1.0f}, {0, 1, 2}, c.name));
        const uCamera* own = detail.getCamera();
        detail.close();
        EXPECT_NE(mpCameras->getViewportCamera(C::VIEWPORT), own);
        EXPECT_EQ(mpCameras->getViewportCamera(C::VIEWPORT), mpCameras->getStageCamera());
        EXPECT_EQ(detail.mLight.get(), nullptr) << "its light goes with the model";
        detail.destroyPanels();
        if (sky != nullptr) sky->requestDelete();
        mpSystems->step(2);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, EvidencePictureTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "QK" : "VX"; });
