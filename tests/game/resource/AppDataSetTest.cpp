// The start of the game over the sample data set: the loading phases of the
// system, common and title lists, then the QK set's tables out of the title
// list's table archive and the collection's loose tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "sampledata/SampleData.h"

class AppDataSetTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
    }

    bool loadPhases() {
        return finish([this] { return mpResource->loadSystemPhase(0); }) &&
               finish([this] { return mpResource->loadSystemPhase(1); }) &&
               finish([this] { return mpResource->loadSystemGUIPhase(); }) &&
               finish([this] { return mpResource->loadCommonPhase(); }) &&
               finish([this] { return mpResource->loadTitlePhase(); });
    }
    u32 loadedOn(u32 list) const {
        u32 loaded = 0;
        for (u32 i = 0; i < mpResource->getListCount(list); ++i) {
            const cResource* archive = mpResource->getListArchive(list, i);
            loaded += archive != nullptr && archive->isLoaded() ? 1 : 0;
        }
        return loaded;
    }
};

TEST_F(AppDataSetTest, TheCollectionLevelLoadsItsStartArchives) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadPhases());
    EXPECT_EQ(loadedOn(sAppResource::LIST_SYSTEM), 5u);  // both languages' font and messages, the system UI
    EXPECT_EQ(loadedOn(sAppResource::LIST_COMMON), 3u);
    EXPECT_EQ(loadedOn(sAppResource::LIST_TITLE), 2u);
    EXPECT_TRUE(mpResource->isAllLoaded());

    // The loose common tables name the place archives, which load as named.
    nVask::sAppTable* tables = kxNew<nVask::sAppTable>();
    ASSERT_NE(tables, nullptr);
    tables->loadCommonTables();
    ASSERT_NE(tables->mID_PLACE, nullptr);
    const KxString& archive = tables->mID_PLACE->list[47].archive;
    EXPECT_STREQ(archive.text(), "archive\\QK\\place007");
    EXPECT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, archive.text(), false));
    EXPECT_EQ(loadedOn(sAppResource::LIST_PLACE), 1u);
    kxDelete(tables);
}

TEST_F(AppDataSetTest, TheQKSetLoadsItsTablesOutOfTheTableArchive) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    ASSERT_TRUE(loadPhases());
    EXPECT_EQ(loadedOn(sAppResource::LIST_TITLE), 5u);
    bool failed = true;
    EXPECT_TRUE(mpResource->isArchiveLoaded("archive\\table", failed));

    nQK::sAppTable* tables = kxNew<nQK::sAppTable>();
    ASSERT_NE(tables, nullptr);
    EXPECT_FALSE(tables->pollLoad());
    EXPECT_TRUE(tables->pollLoad());
    EXPECT_NE(tables->mID_PLACE, nullptr);
    u32 missing = 0;
    tables->forEachMember([&missing](const auto* member) { missing += member == nullptr ? 1 : 0; });
    EXPECT_EQ(missing, 0u);
    tables->requestReload();
    kxDelete(tables);
}
