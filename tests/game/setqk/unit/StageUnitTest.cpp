// The TV-noise filter with the game's settings, made by the filter system,
// and the archive loader's one reference.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/resource/rArchive.h"
#include "app/resource/sResource.h"
#include "archive/ArchiveFixture.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FileTestSupport.h"
#include "game/screen/sAppFilter.h"
#include "game/setqk/unit/uAppTVNoiseFilter.h"
#include "game/setqk/unit/uArchiveLoader.h"
#include "game/unit/sAppUnit.h"
#include "platform/ScratchDir.h"

namespace {

struct ObjectDeleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectDeleter>;

TEST(StageTVNoiseFilterTest, TheGameSettingsOverTheBaseDefaults) {
    Owned<uAppTVNoiseFilter> filter(kxNew<uAppTVNoiseFilter>());
    KxPropertyList list;
    filter->buildPropertyList(list);
    EXPECT_EQ(list.findByName("mBlankAlpha")->getU8(), 20u);
    EXPECT_EQ(list.findByName("mBlankAlpha")->getType(), KX_PROP_TYPE_U8);
    EXPECT_EQ(list.findByName("mEnableBlankScan")->getU8(), 1u);
    EXPECT_FLOAT_EQ(list.findByName("mNoisePower")->getF32(), 0.129f);
    EXPECT_FLOAT_EQ(list.findByName("mNoisePowerCroma")->getF32(), 0.02f);
    EXPECT_FLOAT_EQ(list.findByName("mScaleCrCb")->getF32(), 0.441f);
    EXPECT_FLOAT_EQ(list.findByName("mBlankSpeed")->getF32(), 47.776f);
    EXPECT_FLOAT_EQ(list.findByName("mBlankSize")->getF32(), 36.0f);
    // The base's own defaults stay where the game sets nothing.
    EXPECT_FLOAT_EQ(filter->mScanlineAlpha, 0.5f);
    EXPECT_EQ(filter->mScanlineSize, 1u);
    EXPECT_TRUE(filter->mRandomUVOffset);
    Owned<uTVNoiseFilter> base(kxNew<uTVNoiseFilter>());
    EXPECT_EQ(base->mBlankAlpha, 32u);
    EXPECT_FLOAT_EQ(base->mNoisePower, 0.15f);
    KxPropertyList baseList;
    base->buildPropertyList(baseList);
    for (const char* name : {"mNoisyUVOffset", "mpTVNoiseTexture", "mpTVMaskTexture", "mVSyncBlankColor",
                             "mShockDetailReduction", "mHSyncBlankWidth"}) {
        EXPECT_NE(baseList.findByName(name), nullptr) << name;
    }
}

TEST(StageTVNoiseFilterTest, TheFilterSystemMakesItSwitchedOffOnViewportTwo) {
    Owned<sAppUnit> units(kxNew<sAppUnit>());
    Owned<sAppFilter> filters(kxNew<sAppFilter>());
    filters->setup();
    uAppTVNoiseFilter* noise = filters->getNoiseFilter();
    ASSERT_NE(noise, nullptr);
    EXPECT_TRUE(noise->isKindOf(&uAppTVNoiseFilter::DTI));
    EXPECT_EQ(noise->getDrawView(), 4u);
    EXPECT_FALSE(noise->isShown() || noise->getDraw() || noise->getMove());
    EXPECT_EQ(noise->mBlankAlpha, 20u);
    filters->setNoise(true);
    EXPECT_TRUE(noise->isShown() && noise->getDraw());
    EXPECT_TRUE(filters->isTVNoiseOn());
}

// An archive under the resource manager, held by loaders.
class StageArchiveLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        mScope = std::make_unique<cCurrentDirectoryScope>();
        std::filesystem::create_directories(mDir.host("nativeDX11x64/archive"));
        std::filesystem::create_directories(mDir.host("resource"));
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(mDir.path()).c_str()));
        mpManager = kxNew<sResource>();
        ASSERT_TRUE(nArchiveFixture::writeFile(mDir.host("nativeDX11x64/archive/a.arc"), nArchiveFixture::build({})));
        ASSERT_TRUE(nArchiveFixture::writeFile(mDir.host("nativeDX11x64/archive/b.arc"), nArchiveFixture::build({})));
        mpFirst = mpManager->getResource(&rArchive::DTI, "archive\\a", sResource::OPTION_SYNC);
        mpSecond = mpManager->getResource(&rArchive::DTI, "archive\\b", sResource::OPTION_SYNC);
        ASSERT_NE(mpFirst, nullptr);
        ASSERT_NE(mpSecond, nullptr);
    }
    void TearDown() override {
        mpManager->release(mpFirst);
        mpManager->release(mpSecond);
        kxDelete(mpManager);
        mScope.reset();
    }

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    sResource* mpManager = nullptr;
    cResource* mpFirst = nullptr;
    cResource* mpSecond = nullptr;
};

TEST_F(StageArchiveLoaderTest, TheLoaderHoldsOneReferenceWhileItLives) {
    const s32 first = mpFirst->getRefCount();
    const s32 second = mpSecond->getRefCount();
    uArchiveLoader* loader = kxNew<uArchiveLoader>();
    EXPECT_EQ(loader->getArchive(), nullptr);
    loader->setArchive(mpFirst);
    EXPECT_EQ(loader->getArchive(), mpFirst);
    EXPECT_EQ(mpFirst->getRefCount(), first + 1);
    loader->setArchive(nullptr);
    EXPECT_EQ(loader->getArchive(), mpFirst) << "none is ignored";
    EXPECT_EQ(mpFirst->getRefCount(), first + 1);
    loader->setArchive(mpFirst);
    EXPECT_EQ(mpFirst->getRefCount(), first + 1) << "the same archive again";
    loader->setArchive(mpSecond);
    EXPECT_EQ(mpFirst->getRefCount(), first);
    EXPECT_EQ(mpSecond->getRefCount(), second + 1);
    kxDelete(loader);
    EXPECT_EQ(mpSecond->getRefCount(), second) << "deleting drops exactly one reference";
    EXPECT_EQ(mpFirst->getRefCount(), first);
}

TEST_F(StageArchiveLoaderTest, TheArchiveIsAResourcePropertyAheadOfTheUnitsOwn) {
    Owned<uArchiveLoader> loader(kxNew<uArchiveLoader>());
    KxPropertyList list;
    loader->buildPropertyList(list);
    ASSERT_NE(list.first(), nullptr);
    EXPECT_STREQ(list.first()->mName, "mprArchive");
    EXPECT_GE(list.first()->getType(), KX_PROP_TYPE_CUSTOM);
    loader->setArchive(mpFirst);
    const s32 held = mpFirst->getRefCount();
    loader.reset();
    EXPECT_EQ(mpFirst->getRefCount(), held - 1);
}

}  // namespace
