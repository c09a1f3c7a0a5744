// An area's shader archive, named by the shader system's platform: without
// an archive file an area prepares at once and holds none.
#include <gtest/gtest.h>

#include "app/area/AreaNameProbe.h"
#include "app/area/cArea.h"
#include "app/resource/ResourceTestClasses.h"
#include "core/object/KxDefineClass.h"
#include "render/shader/sShader2.h"
#include "render/support/ShaderPackages.h"

KX_DEFINE_CLASS(aNameProbe, cArea, KxDTI::HIDDEN);

namespace {

// A shader system (over a small package at its default path) and a resource
// manager in a scratch folder without shader archives.
class cAreaPrepareTest : public ResourceManagerTest {
protected:
    void SetUp() override {
        ResourceManagerTest::SetUp();
        writeResource("system/shader/ShaderPackage.mfx",
                      nShaderPackage::imageText(nShaderPackage::writePackage(nShaderPackage::samplePackage())));
    }
};

TEST_F(cAreaPrepareTest, WithoutAShaderArchiveFilePrepareAnswersTrueAtOnce) {
    sShader2* shader = kxNew<sShader2>();
    EXPECT_EQ(shader->getPlatformId(), 5u);
    EXPECT_STREQ(shader->getPlatformName(-1), "DX11_64");
    aNameProbe* area = kxNew<aNameProbe>();
    area->mpName = "aTitle";
    EXPECT_TRUE(area->prepare());
    EXPECT_EQ(area->getShaderArchive(), nullptr);
    area->finish();
    kxDelete(area);
    kxDelete(shader);
}

}  // namespace
