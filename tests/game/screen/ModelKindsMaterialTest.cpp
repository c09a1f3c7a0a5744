// The sample flip-book model and its toon variant loaded with the material
// files the data set writes beside them: the default class is one the model
// particles draw, the toon class is not, so a generator of the toon variant
// fails its set-up outside unit mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/support/FileTestSupport.h"
#include "fx/effect/sEffect.h"
#include "model/support/ModelDrawFixture.h"
#include "render/material/DrawMaterialKinds.h"
#include "render/material/rMaterial.h"
#include "sampledata/SampleData.h"

namespace {

class ModelKindsMaterialTest : public ModelDrawFixture {};

TEST_F(ModelKindsMaterialTest, TheToonVariantsMaterialsAreOfAClassTheModelParticlesRefuse) {
    nStageWriter::MaterialIdentities ids;
    ASSERT_TRUE(nSampleData::shaderPackageIdentities(ids));
    sEffect* effects = kxNew<sEffect>();
    std::filesystem::create_directories(std::filesystem::path(mModelRoot) / "model");
    rModel::setMaterialSource(&rMaterial::DTI, &rMaterial::findIn);
    for (const bool toon : {false, true}) {
        SCOPED_TRACE(toon ? "toon" : "default");
        const std::string name = toon ? "flip_book_toon" : "flip_book";
        const std::vector<uint8_t> file = nSampleData::modelKindsMaterialFile(ids, toon);
        writeHostFile((std::filesystem::path(mModelRoot) / "model" / (name + ".mrl")).string(),
                      std::string(file.begin(), file.end()));
        rModel* model = loadModel(("model\\" + name).c_str(), nModelFixture::flipBook(toon ? "toon" : "part"));
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->mMaterialNum, 4u);
        for (u32 k = 0; k < 4; ++k) {
            nDraw::Material* material = model->getMaterial(k);
            ASSERT_NE(material, nullptr) << "material " << k;
            EXPECT_EQ(material->isKindOf(&nDraw::MaterialToon::DTI), toon) << "material " << k;
            EXPECT_EQ(effects->isModelMaterialSupported(material), !toon) << "material " << k;
        }
    }
    rModel::setMaterialSource(nullptr, nullptr);
    kxDelete(effects);
}

}  // namespace
