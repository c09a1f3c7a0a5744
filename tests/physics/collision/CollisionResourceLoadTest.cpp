// The height-field and collision-object resources found by the resource
// manager from their extensions and loaded from native files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/resource/sResource.h"
#include "core/io/KxFileSystem.h"
#include "core/support/FileTestSupport.h"
#include "model_fixture/CollisionBlockWriter.h"
#include "physics/collision/rCollisionHeightField.h"
#include "physics/collision/rCollisionObj.h"
#include "platform/ScratchDir.h"

// A namespace of this file's own, so that unity builds keep its names apart.
namespace nCollisionResourceLoadTest {

class CollisionResourceLoad : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpManager = kxNew<sResource>();
    }
    void TearDown() override {
        kxDelete(mpManager);
        mScope.reset();
    }
    void writeNative(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string host = mDir.host("nativeDX11x64/collision/" + name);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        writeHostFile(host, std::string(bytes.begin(), bytes.end()));
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    sResource* mpManager = nullptr;
};

TEST_F(CollisionResourceLoad, HeightFieldsAndCollisionObjectsLoadByTheirExtensions) {
    writeNative("field.sbch", nModelFixture::heightFieldFile(nModelFixture::oneBigPatchField()));
    writeNative("shapes.obc", nModelFixture::validCollisionObjs()[2].bytes);
    auto* field = static_cast<rCollisionHeightField*>(
        mpManager->getResource(&rCollisionHeightField::DTI, "collision\\field", sResource::OPTION_SYNC));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isLoaded());
    EXPECT_EQ(field->getPatchNum(), 1u);
    auto* shapes = static_cast<rCollisionObj*>(
        mpManager->getResource(&rCollisionObj::DTI, "collision\\shapes", sResource::OPTION_SYNC));
    ASSERT_NE(shapes, nullptr);
    EXPECT_TRUE(shapes->isLoaded());
    EXPECT_EQ(shapes->getPartsNum(), 2u);
    mpManager->release(shapes);
    mpManager->release(field);
}

}  // namespace nCollisionResourceLoadTest
