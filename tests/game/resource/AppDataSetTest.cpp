// The start of the game over a generated data set: the loading phases of the
// system, common and title lists, then the QK set's tables out of the title
// list's table archive.
#include <gtest/gtest.h>

#include <string>

#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "table_writer/TableWriter.h"

namespace {

const char* const kPhaseArchives[] = {
    "font_jpn",     "msg_sys_jpn",     "UI_sys_jpn",   "UI_cmn_jpn", "msg_cmn_jpn",
    "snd_cmn",      "QK/UI_title_jpn", "QK/msg_title_jpn", "QK/snd_court", "QK/snd_script_jpn", "common/title_select_jpn",
    "title_launcher_jpn"};

}  // namespace

class AppDataSetTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        // The later phases run in the language the second system phase leaves.
        for (std::string name : kPhaseArchives) {
            writeArchive(name);
            const size_t token = name.rfind("_jpn");
            if (token != std::string::npos) writeArchive(name.replace(token, 4, "_eng"));
        }
        writeArchive("QK/table", qkTableArchive());
        mpResource->enableArchives();
    }

    // Every table of the QK set, as "QK\table\<name>".
    static nArchiveFixture::Archive qkTableArchive() {
        nArchiveFixture::Archive archive;
        for (const std::string& tableClass : nTableWriter::tableClassesOf(nQK::sAppTable::DTI)) {
            std::string error;
            KxObject* table = nTableWriter::buildTable(tableClass, {}, error);
            EXPECT_NE(table, nullptr) << error;
            nArchiveFixture::Entry entry;
            entry.path = "QK\\table\\" + tableClass.substr(tableClass.find("::") + 2);
            entry.className = "rPropParam";
            EXPECT_TRUE(nTableWriter::fileBytes(table, entry.data));
            kxDelete(table);
            archive.entries.push_back(entry);
        }
        return archive;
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
