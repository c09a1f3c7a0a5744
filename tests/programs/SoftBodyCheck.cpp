// kx_softbody_check: the program as the entry starts it, for a test, as
// kx_viewer_check is: the main system starts in the viewer area, to which
// this program adds the sample soft body (SoftBodyCheckScene.h): a soft-body
// model drawing through its simulation unit, which hangs the strip from its
// top row over the sample's sphere, one fixed step a frame with
// "--fixed-step". It takes the program's options ("--headless",
// "--frames N", "--fixed-step", "--capture DIR").
//
// Its classes are not in the class tree, which only the program's own
// classes enter: its start-up checks the tree without them.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/area/sArea.h"
#include "app/main/sApp.h"
#include "app/resource/sResource.h"
#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "game/program/aViewer.h"
#include "game/program/sSkeletonMain.h"
#include "model/resource/rModel.h"
#include "model_fixture/DeformWeightMapWriter.h"
#include "model_fixture/ModelWriter.h"
#include "physics/secondary/rDeformWeightMap.h"
#include "physics/secondary/uSimSoftBody.h"
#include "physics/secondary/uSoftBody.h"
#include "platform/os/CommandLine.h"
#include "programs/SoftBodyCheckScene.h"
#include "registry/KxCoreStartup.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/material/DrawMaterial.h"
#include "render/objects/DrawResource.h"
#include "render/shader/sShader2.h"
#include "render/support/MaterialBlocks.h"

namespace {

// The sample soft body over the strip model, so that its draw shows the
// simulated strip: the arm's vertices take row-0 texels only.
inline nModelFixture::SoftBodySample stripSample() {
    nModelFixture::SoftBodySample sample = nModelFixture::sampleSoftBody();
    sample.model = nModelFixture::skinnedStrip(2, 0.1f);
    return sample;
}

// The viewer area with the soft body filed after the viewer's own units.
class aViewerWithSoftBody : public aViewer {
    KX_DECLARE_CLASS(aViewerWithSoftBody)

public:
    ~aViewerWithSoftBody() override;
    void start() override;

private:
    bool loadResources();
    void placeCamera();

    nModelFixture::SoftBodySample mSample = stripSample();
    KxGeomSphere mSphere;
    rModel* mpModel = nullptr;
    rDeformWeightMap* mpMap = nullptr;
    nDraw::Material* mpMaterial = nullptr;
    bool mPlaced = false;
};

class sSoftBodyCheckMain : public sSkeletonMain {
    KX_DECLARE_CLASS(sSoftBodyCheckMain)

public:
    sSoftBodyCheckMain() {
        if (sArea* areas = sArea::getInstance()) areas->requestChange(&aViewerWithSoftBody::DTI);
    }
};

}  // namespace

KX_DEFINE_CLASS(aViewerWithSoftBody, aViewer, 0);
KX_DEFINE_CLASS(sSoftBodyCheckMain, sSkeletonMain, 0);

namespace {

bool writeNativeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::path("nativeDX11x64") / nSoftBodyCheckScene::FOLDER / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

nDraw::Material* makeStripMaterial() {
    sShader2* shaders = sShader2::getInstance();
    if (shaders == nullptr) return nullptr;
    using namespace nSoftBodyCheckScene;
    nDraw::Material* material = nDraw::allocate<nDraw::Material>(shaders->getIdentity(MODEL_TECHNIQUE_SLOT));
    if (material == nullptr) return nullptr;
    std::vector<f32> colour(44, 0.0f);
    colour[0] = STRIP_COLOUR[0], colour[1] = STRIP_COLOUR[1], colour[2] = STRIP_COLOUR[2], colour[12] = 1.0f;
    nMaterialTest::ParameterBlock block;
    block.addConstants(BASE_COLOUR_BLOCK, colour);
    if (!block.buildInto(*material)) {
        material->release();
        return nullptr;
    }
    return material;
}

}  // namespace

aViewerWithSoftBody::~aViewerWithSoftBody() {
    sResource* resources = sResource::getInstance();
    if (resources != nullptr && mpMap != nullptr) resources->release(mpMap);
    if (resources != nullptr && mpModel != nullptr) resources->release(mpModel);
    if (mpMaterial != nullptr) mpMaterial->release();
}

bool aViewerWithSoftBody::loadResources() {
    sResource* resources = sResource::getInstance();
    if (resources == nullptr) return false;
    if (!writeNativeFile("strip.mod", nModelFixture::writeModel(mSample.model)) ||
        !writeNativeFile("strip.dwm", nModelFixture::writeDwm(mSample.map))) {
        return false;
    }
    mpModel = static_cast<rModel*>(resources->getResource(&rModel::DTI, nSoftBodyCheckScene::RESOURCE, sResource::OPTION_SYNC));
    mpMap = static_cast<rDeformWeightMap*>(
        resources->getResource(&rDeformWeightMap::DTI, nSoftBodyCheckScene::RESOURCE, sResource::OPTION_SYNC));
    mpMaterial = makeStripMaterial();
    return mpModel != nullptr && mpMap != nullptr && mpMaterial != nullptr;
}

void aViewerWithSoftBody::placeCamera() {
    sCamera* cameras = sCamera::getInstance();
    uCamera* camera = cameras != nullptr ? cameras->getViewportCamera(0) : nullptr;
    if (camera == nullptr) return;
    using namespace nSoftBodyCheckScene;
    camera->mCameraPos = {CAMERA_POS[0], CAMERA_POS[1], CAMERA_POS[2], 0.0f};
    camera->mTargetPos = {CAMERA_TARGET[0], CAMERA_TARGET[1], CAMERA_TARGET[2], 0.0f};
    camera->mNearPlane = CAMERA_NEAR;
    camera->mFarPlane = CAMERA_FAR;
}

void aViewerWithSoftBody::start() {
    aViewer::start();
    placeCamera();
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || mPlaced) return;
    mPlaced = true;
    if (!loadResources()) {
        std::fprintf(stderr, "kx_softbody_check: the sample soft body does not load\n");
        return;
    }
    auto* model = kxNew<uSoftBody>();
    auto* body = kxNew<uSimSoftBody>();
    if (model == nullptr || body == nullptr || !units->addUnit(nSoftBodyCheckScene::SCENE_LINE, model, 0)) {
        if (model != nullptr) kxDelete(model);
        if (body != nullptr) kxDelete(body);
        return;
    }
    model->setModel(mpModel);
    model->setMaterial(mpMaterial, 0);
    model->setDrawView(1);
    if (!units->addUnit(nSoftBodyCheckScene::SCENE_LINE, body, 0)) {
        kxDelete(body);
        return;
    }
    body->setResWeightMap(mpMap);
    model->setSimSoftBody(body);
    // The sphere stands still: handed over once, it is packed every update.
    mSphere.mType = KX_GEOM_SPHERE;
    mSphere.mSphere = {{mSample.sphereCentre[0], mSample.sphereCentre[1], mSample.sphereCentre[2]}, mSample.sphereRadius};
    body->mColliderCollision = true;
    body->addColliderShape(&mSphere);
    body->updateCollisionInputs();
}

int main(int argc, char** argv) {
    nOs::setCommandLine(argc, argv);
    int exitCode = 1;
    {
        sApp app;
        const KxDTI* own[] = {&aViewerWithSoftBody::DTI, &sSoftBodyCheckMain::DTI};
        kxCoreStartupWithOwnClasses(own, 2);
        app.setBackgroundMove(true);
        const sApp::WindowOptions options{true, 0, 0};
        if (app.create("kx_softbody_check", "kx_softbody_check", &sSoftBodyCheckMain::DTI, nullptr, 0, options)) {
            exitCode = app.messageLoop();
        }
    }
    return exitCode;
}
