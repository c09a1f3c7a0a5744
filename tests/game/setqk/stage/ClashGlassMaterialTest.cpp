// The pair-reasoning glass over the build's shader package: the stage
// writer's glass with its material file, read through the material
// resource, gets "system\texture\NullWhite" on the base texture parameter
// of its own material instances, while the shared material keeps its
// texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/unit/cUnitRef.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/model/uCameraFollowModel.h"
#include "game/setqk/stage/uScene.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/support/ModelTestSupport.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/rMaterial.h"
#include "render/shader/sShader2.h"
#include "render/support/QuadrantTexture.h"
#include "render/texture/rTexture.h"
#include "sampledata/SampleData.h"
#include "stage_writer/QKDemoSamples.h"
#include "stage_writer/StageWriter.h"

namespace {

constexpr const char* kWhite = "system\\texture\\NullWhite";

class ClashGlassMaterialTest : public ModelTest {
protected:
    void SetUp() override {
        std::filesystem::create_directories(mDir.host("resource"));
        ModelTest::SetUp();
        rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
        mpLauncher = kxNew<sLauncher>();
        mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpFlag = kxNew<sAppFlag>();
        mpScenario = kxNew<nQK::sScenario>();
        mpTables = kxNew<nQK::sAppTable>();
        nQK::sScenario::useTables(mpTables);
        mpUnits = kxNew<sAppUnit>();
        mpScene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        step();
    }
    void TearDown() override {
        if (mpScene != nullptr) mpScene->requestDelete();
        step(3);
        if (mpWhite != nullptr) mpManager->release(mpWhite);
        nQK::sScenario::useTables(nullptr);
        kxDelete(mpUnits);
        kxDelete(mpTables);
        kxDelete(mpScenario);
        kxDelete(mpFlag);
        kxDelete(mpLauncher);
        ModelTest::TearDown();
    }
    void step(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    // The files at the path the stage asks for: the plain resource manager
    // puts no set folder in front.
    void writeFile(const nStageWriter::CharacterFile& file) {
        const std::string path = file.path.substr(file.path.find('\\') + 1);
        const std::string host = nStageWriter::hostFileOf(mDir.path() + "/" + file.root, path, file.extension);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        std::ofstream(host, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()), std::streamsize(file.bytes.size()));
    }
    // The white texture, as a loaded entry of its path.
    rTexture* addWhiteTexture() {
        auto* texture = static_cast<rTexture*>(mpManager->createEntry(&rTexture::DTI, kWhite, 0, 0));
        if (texture == nullptr) return nullptr;
        const u32 white[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        texture->setTexture(nPictureTest::makeQuadrantTexture(2, white));
        texture->addState(cResource::STATE_LOADED);
        return texture;
    }
    nStageWriter::MaterialIdentities identities() const {
        nStageWriter::MaterialIdentities ids;
        ids.package = mpShader->getPackageId();
        ids.materialClass = nDraw::MaterialNonSkin::DTI.getId();
        ids.blend = mpShader->getIdentity(399);
        ids.depthStencil = mpShader->getIdentity(451);
        ids.rasterizer = mpShader->getIdentity(464);
        ids.baseTexture = mpShader->getIdentity(nDraw::Material::BASE_TEXTURE & 0xFFF);
        return ids;
    }
    nQK::uCameraFollowModel* glass() const {
        cUnit* unit = mpScene->getClashGlass();
        return unit != nullptr && unit->isKindOf(&nQK::uCameraFollowModel::DTI) ? static_cast<nQK::uCameraFollowModel*>(unit)
                                                                                : nullptr;
    }

    rTexture* mpWhite = nullptr;
    sLauncher* mpLauncher = nullptr;
    sAppFlag* mpFlag = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    nQK::sAppTable* mpTables = nullptr;
    sAppUnit* mpUnits = nullptr;
    nQK::uScene* mpScene = nullptr;
};

TEST_F(ClashGlassMaterialTest, TheGlassDrawsItsOwnMaterialsWithTheWhiteTexture) {
    for (const nStageWriter::CharacterFile& file : nStageWriter::clashGlassFiles()) writeFile(file);
    writeFile(nStageWriter::clashGlassMaterialFile(identities()));
    mpWhite = addWhiteTexture();
    ASSERT_NE(mpWhite, nullptr);
    nDraw::Texture* white = mpWhite->getTexture();
    ASSERT_NE(white, nullptr);

    mpScene->createClashGlass();
    nQK::uCameraFollowModel* unit = glass();
    ASSERT_NE(unit, nullptr);
    rModel* model = unit->getModel();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->getMaterialData(), nullptr) << "the glass's material file is read";
    ASSERT_EQ(unit->getMaterialNum(), 1u);
    nDraw::Material* instance = unit->getMaterial(0);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->findParameter(nDraw::Material::KIND_TEXTURE, nDraw::Material::BASE_TEXTURE), nullptr)
        << "the material carries the parameter";
    EXPECT_EQ(instance->getTexture(nDraw::Material::BASE_TEXTURE), white);
    const nDraw::Material* shared = model->getMaterial(0);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, instance);
    EXPECT_NE(shared->getTexture(nDraw::Material::BASE_TEXTURE), white) << "the shared material stays as read";
    EXPECT_TRUE(mpScene->isClashGlassPlaying());

    mpScene->deleteClashGlass();
    step(2);
}

// The data set's glass names the build's package as the live shader system
// reads it, so its material file loads.
TEST_F(ClashGlassMaterialTest, TheDataSetsGlassMaterialFileNamesTheBuildsPackage) {
    nStageWriter::MaterialIdentities ids;
    ASSERT_TRUE(nSampleData::shaderPackageIdentities(ids));
    const nStageWriter::MaterialIdentities live = identities();
    EXPECT_EQ(ids.package, live.package);
    EXPECT_EQ(ids.materialClass, live.materialClass);
    EXPECT_EQ(ids.blend, live.blend);
    EXPECT_EQ(ids.depthStencil, live.depthStencil);
    EXPECT_EQ(ids.rasterizer, live.rasterizer);
    EXPECT_EQ(ids.baseTexture, live.baseTexture);
    nStageWriter::CharacterFile file = nStageWriter::clashGlassMaterialFile(ids);
    Owned<rMaterial> materials(kxNew<rMaterial>());
    KxMemoryStream stream;
    stream.attach(file.bytes.data(), u32(file.bytes.size()), KxMemoryStream::READABLE);
    ASSERT_TRUE(materials->load(stream));
    ASSERT_TRUE(materials->postLoad());
    ASSERT_EQ(materials->getMaterialCount(), 1u);
    EXPECT_NE(materials->getMaterial(0)->findParameter(nDraw::Material::KIND_TEXTURE, nDraw::Material::BASE_TEXTURE), nullptr);
}

}  // namespace
