#include "game/resource/sAppResource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/resource/rArchive.h"
#include "core/property/KxPropertyList.h"
#include "game/support/AppResourceFixture.h"

namespace {

KxDTI* record(const char* name) { return KxObject::DTI.findByName(name); }

}  // namespace

class AppResourceTest : public AppResourceFixture {
protected:
    void setLanguages(u32 text, u32 voice) {
        mpGUI->setLanguage(text, sAppResource::LANGUAGE_TEXT);
        mpGUI->setLanguage(voice, sAppResource::LANGUAGE_VOICE);
    }
};

TEST_F(AppResourceTest, PathsGetTheLanguageOfTheirClassAndTheSetFolder) {
    struct Case {
        s32 set;
        const char* className;
        const char* path;
        const char* expected;
    } const cases[] = {
        {2, "rTexture", "UI\\a_jpn", "UI\\a_eng"},
        {2, "rGUIMessage", "msg\\place_jpn", "QK\\msg\\place_eng"},
        {2, "rSoundRequest", "sound\\se\\qk_se_chr\\c_jpn", "sound\\se\\qk_se_chr\\c_jpn"},
        {2, "rSoundBank", "sound\\se\\mp\\x_jpn", "sound\\se\\mp\\x_eng"},
        {2, "rSoundStreamRequest", "sound\\stream\\voice\\v_jpn", "sound\\stream\\voice\\v_jpn"},
        {2, "rPropParam", "table\\t_jpn", "QK\\table\\t_jpn"},
        {1, "rArchive", "archive\\s01\\a", "archive\\VX\\s01\\a"},
        {1, "rSoundBank", "sound\\se\\mp\\mp_se_cmn", "sound\\se\\mp\\mp_se_cmn"},
        {3, "rArchive", "archive\\s01\\a", "archive\\s01\\a"},
    };
    setLanguages(1, 0);
    for (const Case& c : cases) {
        mpLauncher->changeEpisodeSet(c.set);
        char buffer[sAppResource::PATH_SIZE];
        KxString mapped;
        const char* path = sAppResource::resolvePath(record(c.className), c.path, buffer, mapped);
        ASSERT_NE(path, nullptr) << c.path;
        EXPECT_STREQ(path, c.expected) << c.className << " " << c.path;
    }
}

TEST_F(AppResourceTest, EmptyAndOverlongPathsGiveNothing) {
    char buffer[sAppResource::PATH_SIZE];
    KxString mapped;
    EXPECT_EQ(sAppResource::resolvePath(&rArchive::DTI, "", buffer, mapped), nullptr);
    EXPECT_EQ(sAppResource::resolvePath(&rArchive::DTI, nullptr, buffer, mapped), nullptr);
    const std::string longPath = "archive\\" + std::string(252, 'a');
    EXPECT_EQ(sAppResource::resolvePath(&rArchive::DTI, longPath.c_str(), buffer, mapped), nullptr);
    EXPECT_NE(sAppResource::resolvePath(&rArchive::DTI, longPath.substr(1).c_str(), buffer, mapped), nullptr);
    EXPECT_EQ(mpResource->getResource(&rArchive::DTI, "", sResource::OPTION_SYNC), nullptr);
}

TEST_F(AppResourceTest, ARequestMovesAnArchiveBetweenListsWithoutReloading) {
    writeArchive("snd_cmn");
    EXPECT_FALSE(mpResource->requestArchive(1, "archive\\snd_cmn", false));  // archives are off
    EXPECT_EQ(mpResource->getListCount(1), 0u);
    mpResource->enableArchives();
    ASSERT_TRUE(mpResource->requestArchive(1, "archive\\snd_cmn", false));
    cResource* held = mpResource->getListArchive(1, 0);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isLoaded());
    const s32 references = held->getRefCount();
    ASSERT_TRUE(mpResource->requestArchive(3, "archive\\snd_cmn", false));
    EXPECT_EQ(mpResource->getListCount(1), 0u);
    ASSERT_EQ(mpResource->getListCount(3), 1u);
    EXPECT_EQ(mpResource->getListArchive(3, 0), held);
    EXPECT_EQ(held->getRefCount(), references);

    mpResource->cancelArchive("archive\\not_held");
    EXPECT_EQ(listPaths(3), std::vector<std::string>{"archive\\snd_cmn"});
    bool failed = true;
    EXPECT_TRUE(mpResource->isArchiveLoaded("archive\\snd_cmn", failed));
    EXPECT_FALSE(failed);
    mpResource->cancelArchive("archive\\snd_cmn");
    EXPECT_EQ(mpResource->getListCount(3), 0u);
    EXPECT_FALSE(mpResource->isArchiveLoaded("archive\\absent", failed));
    EXPECT_TRUE(failed);
}

TEST_F(AppResourceTest, ScenarioArchivesByEpisode) {
    writeArchive("UI_thum_5_jpn");
    mpResource->enableArchives();
    mpResource->requestQKScenarioArchives(5);
    for (u32 list = 0; list < sAppResource::LIST_NUM; ++list) EXPECT_EQ(mpResource->getListCount(list), 0u);
    mpResource->requestQKScenarioArchives(8);
    EXPECT_EQ(listPaths(sAppResource::LIST_SCENARIO), std::vector<std::string>{"archive\\UI_thum_5_jpn"});
    mpResource->requestVXScenarioArchives(1);
    EXPECT_EQ(mpResource->getListCount(sAppResource::LIST_SCENARIO), 6u);  // missing files give empty requests
}

TEST_F(AppResourceTest, SwitchingArchivesOffReleasesEveryListOnce) {
    writeArchive("a");
    writeArchive("b");
    mpResource->enableArchives();
    ASSERT_TRUE(mpResource->requestArchive(0, "archive\\a", false));
    ASSERT_TRUE(mpResource->requestArchive(6, "archive\\b", false));
    KxPropertyList properties;
    mpResource->buildPropertyList(properties);
    ASSERT_NE(properties.findByName("EnableArchive"), nullptr);
    ASSERT_NE(properties.findByName("EnableClean"), nullptr);
    mpResource->setEnableArchive(false);
    for (u32 list = 0; list < sAppResource::LIST_NUM; ++list) EXPECT_EQ(mpResource->getListCount(list), 0u);
    EXPECT_FALSE(mpResource->requestArchive(0, "archive\\a", false));
    mpResource->setEnableArchive(false);
    EXPECT_EQ(mpResource->getListCount(0), 0u);
}

TEST_F(AppResourceTest, TheSystemPhaseOfSlotOneLoadsTheEnglishArchives) {
    writeArchive("font_eng");
    writeArchive("msg_sys_eng");
    mpResource->enableArchives();
    ASSERT_TRUE(finish([this] { return mpResource->loadSystemPhase(1); }));
    for (u32 entry = 0; entry < sGUI::LANGUAGE_SLOT_NUM; ++entry) EXPECT_EQ(mpGUI->getLanguage(entry), 1u);
    EXPECT_EQ(listPaths(0), (std::vector<std::string>{"archive\\font_eng", "archive\\msg_sys_eng"}));
    EXPECT_EQ(mpResource->getPhaseState(sAppResource::PHASE_SYSTEM_1), sAppResource::PHASE_DONE);
    mpResource->resetSystemPhases();
    EXPECT_EQ(mpResource->getPhaseState(sAppResource::PHASE_SYSTEM_1), sAppResource::PHASE_REQUEST);
}

// A failed or missing archive must not hold a phase, nor the loaded test.
TEST_F(AppResourceTest, FailedArchivesCountAsFinished) {
    writeArchiveBytes("snd_cmn", "no archive");
    writeArchive("UI_cmn_jpn");
    mpResource->enableArchives();
    ASSERT_TRUE(finish([this] { return mpResource->loadCommonPhase(); }));
    EXPECT_TRUE(mpResource->isAllLoaded());
    bool failed = false;
    EXPECT_FALSE(mpResource->isArchiveLoaded("archive\\snd_cmn", failed));
    EXPECT_TRUE(mpResource->isArchiveLoaded("archive\\UI_cmn_jpn", failed));
}
