// The start of the game over the sample data set: the loading phases of the
// system, common and title lists, then the QK set's tables out of the title
// list's table archive and the collection's loose tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/unit/rScheduler.h"
#include "game/app/area/aScrnTitleSelect.h"
#include "game/app/area/cScriptFileName.h"
#include "game/app/sAppGUI.h"
#include "game/gui/front/TitleGUIParts.h"
#include "game/gui/front/uTitleLauncherGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/subpanel/uSubPanelTopicGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/support/AppResourceFixture.h"
#include "game/table/sAppTable.h"
#include "core/property/KxPropertyList.h"
#include "gui/font/rGUIFont.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/unit/uGUI.h"
#include "game/screen/Sprites.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/EndingChapterSamples.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/LayoutParts.h"
#include "physics/collision/rCollision.h"
#include "sampledata/MenuPlaces.h"
#include "sampledata/MoveScreenSamples.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/PairReasoningSamples.h"
#include "sampledata/PreviewSamples.h"
#include "sampledata/SampleData.h"
#include "sampledata/TrialPanelLayouts.h"
#include "sampledata/TrialSamples.h"
#include "sound/bank/rSoundRequest.h"
#include "stage_writer/CharacterSamples.h"
#include "table_writer/TableWriter.h"

class AppDataSetTest : public AppResourceFixture {
protected:
    void SetUp() override {
        AppResourceFixture::SetUp();
        std::string error;
        ASSERT_TRUE(nSampleData::writeDataSet(mDir.path(), error)) << error;
        mpResource->enableArchives();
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
    ASSERT_TRUE(loadStartPhases());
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
    ASSERT_TRUE(loadStartPhases());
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

// The in-game areas' steps over the sample data, value by value: the load
// step asks for its set and polls the set's tables once its archives are in,
// the leave step drops the tables and resets the launcher. The main system's
// switch is stood in for by the set class the value calls for.
namespace {

struct AreaValue {
    s32 value;
    const KxDTI* tables;
    const char* scenePath;  // "scene\s10\st_a" as the set maps it
};

const AreaValue kAreaValues[] = {{sLauncher::EPISODE_VX, &nVX::sAppTable::DTI, "VX\\scene\\s10\\st_a"},
                                 {sLauncher::EPISODE_QK, &nQK::sAppTable::DTI, "QK\\scene\\s10\\st_a"},
                                 {sLauncher::EPISODE_COLLECTION, &nVask::sAppTable::DTI, "scene\\s10\\st_a"}};

// The first row's `path` of the identifier table `name` as the sample data wrote it.
std::string writtenCharacterPath(const char* set, u32 seed) {
    const std::vector<nTableWriter::Row> rows = nTableWriter::fullRows(std::string(set) + "::APP_TABLE_ID_CHARACTER", seed);
    return rows.empty() ? "" : rows.front().values.front().text;
}

}  // namespace

TEST_F(AppDataSetTest, TheLauncherMovesThroughEverySetAndEachLoadsItsOwnTables) {
    for (const AreaValue& area : kAreaValues) {
        SCOPED_TRACE(area.value);
        ASSERT_EQ(mpLauncher->getEpisodeSet(), sLauncher::EPISODE_NONE);
        // Load step.
        if (mpLauncher->getEpisodeSet() != area.value) mpLauncher->setEpisodeSet(area.value);
        ASSERT_EQ(mpLauncher->getEpisodeSet(), area.value);
        mpResource->resetTitlePhase();
        ASSERT_TRUE(loadStartPhases());
        auto* tables = static_cast<sAppTable*>(area.tables->newInstance());
        ASSERT_NE(tables, nullptr);
        if (area.value == sLauncher::EPISODE_COLLECTION) tables->loadCommonTables();
        while (!tables->pollLoad()) {
        }
        KxPropertyList members;
        tables->buildPropertyList(members);
        for (const KxProperty* member = members.first(); member != nullptr; member = member->mNext) {
            const KxObject* table = member->getObject();
            ASSERT_NE(table, nullptr) << member->mName;
            EXPECT_EQ(std::string(table->getDTI()->getName()).rfind(std::string(area.tables->getName()).substr(0, 3), 0),
                      0u)
                << member->mName;
        }
        if (area.value == sLauncher::EPISODE_VX) {
            auto* vx = static_cast<nVX::sAppTable*>(tables);
            EXPECT_EQ(std::string(vx->mID_CHARACTER->list[0].path.text()), writtenCharacterPath("nVX", 1));
            EXPECT_NE(vx->mIdScenario.set(739), nullptr);
        } else if (area.value == sLauncher::EPISODE_QK) {
            auto* qk = static_cast<nQK::sAppTable*>(tables);
            EXPECT_EQ(std::string(qk->mID_CHARACTER->list[0].path.text()), writtenCharacterPath("nQK", 2));
        }
        KxString out;
        EXPECT_STREQ(mpLauncher->mapAssetPath(out, "scene\\s10\\st_a"), area.scenePath);

        // Leave step.
        tables->requestLoad();
        mpLauncher->resetEpisodeSet();
        EXPECT_EQ(mpLauncher->getEpisodeSet(), sLauncher::EPISODE_NONE);
        kxDelete(tables);
    }
}

// The game GUI system over the sample data: the main fonts, the common
// messages and the loading indicator's layout.
class AppDataSetGUITest : public AppDataSetTest {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void TearDown() override {
        // The GUI system lets its references go before the entries do.
        kxDelete(mpGUI);
        mpGUI = nullptr;
        AppDataSetTest::TearDown();
    }
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    // For each set and each text language: the set's tables and its episode-0
    // scenario archives in that language loaded, then `check` over them.
    void withEachSetsScenarioArchives(
        const std::function<void(bool qk, nQK::sAppTable*, nVX::sAppTable*, const char* language)>& check, s32 scenario = 0) {
        for (const s32 set : {s32(sLauncher::EPISODE_VX), s32(sLauncher::EPISODE_QK)}) {
            SCOPED_TRACE(set);
            const bool qk = set == sLauncher::EPISODE_QK;
            if (mpLauncher->getEpisodeSet() != sLauncher::EPISODE_NONE) mpLauncher->resetEpisodeSet();
            mpLauncher->setEpisodeSet(set);
            mpResource->resetTitlePhase();
            ASSERT_TRUE(loadStartPhases());
            nQK::sAppTable* qkTables = qk ? kxNew<nQK::sAppTable>() : nullptr;
            nVX::sAppTable* vxTables = qk ? nullptr : kxNew<nVX::sAppTable>();
            sAppTable* tables = qk ? static_cast<sAppTable*>(qkTables) : vxTables;
            ASSERT_NE(tables, nullptr);
            while (!tables->pollLoad()) {
            }
            for (const char* language : {"jpn", "eng"}) {
                SCOPED_TRACE(language);
                mpGUI->setLanguage(std::string(language) == "jpn" ? 0 : 1, 0);
                qk ? mpResource->requestQKScenarioArchives(scenario) : mpResource->requestVXScenarioArchives(scenario);
                ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
                check(qk, qkTables, vxTables, language);
                mpResource->releaseList(sAppResource::LIST_SCENARIO);
            }
            tables->requestLoad();
            kxDelete(tables);
        }
    }
};

TEST_F(AppDataSetGUITest, TheSystemArchivesHoldEachLanguagesFontAndMessagesAndTheLoadingIndicator) {
    // The common messages load in the text language of the common phase.
    mpGUI->setLanguage(1, 1);
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    while (!gui().loadCommonMessages()) {
    }
    auto* messages = static_cast<rGUIMessage*>(gui().getCommonMessage());
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(messages->getMessageCount(), 4u);
    EXPECT_STREQ(messages->getMessage(0), "Courtroom Collection");
    mpResource->release(messages);

    // Both languages' fonts are in the system phase.
    for (u32 language : {0u, 1u}) {
        SCOPED_TRACE(language);
        mpGUI->setLanguage(language, language);
        gui().reloadFontsForLanguage(language);
        auto* font = static_cast<rGUIFont*>(gui().getFont(sAppGUI::FONT_MAIN));
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->isLoaded());
        EXPECT_NE(font->findGlyph('A'), nullptr);
        EXPECT_TRUE(font->getIsDynamic()) << "every glyph resident, no page files";
    }

    cResource* loading = mpResource->getResource(&rGUI::DTI, "UI\\4_menu\\40_title\\loading_main", sResource::OPTION_SYNC);
    ASSERT_NE(loading, nullptr);
    const nGUI::Header& header = *static_cast<rGUI*>(loading)->getHeader();
    ASSERT_EQ(header.mInstanceCount, 1u);
    EXPECT_EQ(header.mpInstances[0].mId, 2u);
    mpResource->release(loading);
}

// Each set's title messages hold the opening-demo files of scenarios 1-4.
class AppDataSetOpeningDemoTest : public AppDataSetGUITest, public ::testing::WithParamInterface<s32> {};

TEST_P(AppDataSetOpeningDemoTest, TheSetsTitleMessagesHoldItsOpeningDemoFiles) {
    const s32 set = GetParam();
    mpLauncher->changeEpisodeSet(set);
    ASSERT_TRUE(loadStartPhases());
    gui().releaseEpisodeMessages();
    ASSERT_TRUE(finish([this] { return gui().updateEpisodeMessageLoad(); }));
    const char* prefix = set == sLauncher::EPISODE_VX ? "VX " : "QK ";
    const char* files[] = {"opdemo01", "opdemo02", "opdemo03", "opdemo05"};
    for (u32 scenario = 1; scenario <= 4; ++scenario) {
        auto* file = static_cast<rGUIMessage*>(gui().getEpisodeMessage(scenario));
        ASSERT_NE(file, nullptr) << scenario;
        EXPECT_EQ(file->getMessageCount(), 3u);
        EXPECT_EQ(std::string(file->getMessage(2)), std::string(prefix) + files[scenario - 1] + " line 2");
        mpResource->release(file);
    }
    gui().releaseEpisodeMessages();
}

INSTANTIATE_TEST_SUITE_P(Sets, AppDataSetOpeningDemoTest,
                         ::testing::Values(s32(sLauncher::EPISODE_VX), s32(sLauncher::EPISODE_QK)));

// The extras' screens over the sample data: their archive in both languages
// with the layouts and messages, the add-on screens' archives, the QK grid's
// SE request and the extras' rows of the common tables.
TEST_F(AppDataSetGUITest, TheExtrasFindTheirLayoutsMessagesRowsAndArchivesInBothLanguages) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    const struct {
        u32 language;
        const char* first;
        const char* last;
    } languages[] = {{0, "\xE7\x89\xB9\xE5\x88\xA5", "\xE3\x81\x82\xE3\x82\x8A\xE3\x81\x8C\xE3\x81\xA8\xE3\x81\x86"
                                                                 "\xE3\x81\x94\xE3\x81\x96\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F"},
                     {1, "Special contents", "Thank you for playing"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        mpGUI->setLanguage(l.language, 0);
        mpGUI->setLanguage(l.language, 1);
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_cmn_jpn", false));
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, "archive\\special_voice_jpn", false,
                                               sAppResource::LANGUAGE_VOICE));
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
        EXPECT_EQ(loadedOn(sAppResource::LIST_AREA), 2u);
        auto* messages = static_cast<rGUIMessage*>(
            mpResource->getResource(&rGUIMessage::DTI, "msgCommon\\special_contents_jpn", sResource::OPTION_SYNC));
        ASSERT_NE(messages, nullptr);
        EXPECT_EQ(messages->getMessageCount(), 46u);
        EXPECT_STREQ(messages->getMessage(0), l.first);
        EXPECT_STREQ(messages->getMessage(34), l.last);
        mpResource->release(messages);
        for (const char* layout : {"UI\\4_menu\\43_extra\\extra_menu", "UI\\4_menu\\43_extra\\extra_changingRoom",
                                   "UI\\4_menu\\48_credit_MP\\credit_mp_all", "UI\\4_menu\\43_extra\\extra_medal"}) {
            cResource* found = mpResource->getResource(&rGUI::DTI, layout, sResource::OPTION_SYNC);
            EXPECT_NE(found, nullptr) << layout;
            if (found != nullptr) mpResource->release(found);
        }
        mpResource->releaseList(sAppResource::LIST_AREA);
    }
    EXPECT_NE(nSampleData::screenMarker("UI\\4_menu\\43_extra\\extra_menu"), nullptr);
    EXPECT_NE(nSampleData::screenMarker("UI\\4_menu\\43_extra\\extra_changingRoom"), nullptr);
    EXPECT_EQ(nSampleData::screenMarker("UI\\4_menu\\43_extra\\extra_medal"), nullptr) << "the medal screen's own layout";
    EXPECT_NE(nSampleData::screenMarker("UI\\4_menu\\48_credit_MP\\credit_mp_all"), nullptr);

    // The QK grid's SE request comes with the common sound archive.
    for (const char* archive : {"archive\\extra", "archive\\dlc_jpn", "archive\\msg_6_jpn", "archive\\snd_cmn"})
        EXPECT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, archive, false)) << archive;
    ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
    EXPECT_EQ(loadedOn(sAppResource::LIST_AREA), 4u);
    for (const char* language : {"jpn", "eng"}) {
        const std::string path = std::string("sound\\se\\qk_se_cmn\\qk_se_cmn_") + language;
        cResource* request = mpResource->getResource(&rSoundRequest::DTI, path.c_str(), sResource::OPTION_FIND_ONLY);
        EXPECT_NE(request, nullptr) << path;
        if (request != nullptr) mpResource->release(request);
    }
    mpResource->releaseList(sAppResource::LIST_AREA);

    nVask::sAppTable* tables = kxNew<nVask::sAppTable>();
    ASSERT_NE(tables, nullptr);
    tables->loadCommonTables();
    ASSERT_NE(tables->mPOSITION, nullptr);
    EXPECT_EQ(tables->mPOSITION->list[0].scale, nSampleData::kPreviewStandScale);
    EXPECT_EQ(tables->mPOSITION->list[0].ang, nSampleData::kPreviewStandAngle);
    ASSERT_NE(tables->mDRESS_ID_CHARACTER, nullptr);
    EXPECT_STREQ(tables->mDRESS_ID_CHARACTER->list[1].path.text(), nStageWriter::characterPath(1).c_str());
    EXPECT_STREQ(tables->mDRESS_ID_CHARACTER->list[138].path.text(), nStageWriter::characterPath(2).c_str());
    EXPECT_STREQ(tables->mDRESS_ID_CHARACTER->list[138].archive.text(), nStageWriter::characterFolder(2).c_str());
    ASSERT_NE(tables->mVOICE_ID_CHARACTER, nullptr);
    EXPECT_STREQ(tables->mVOICE_ID_CHARACTER->list[2].path.text(), nStageWriter::characterPath(2).c_str());
    EXPECT_STREQ(tables->mVOICE_ID_CHARACTER->list[23].path.text(), nStageWriter::characterPath(1).c_str());
    ASSERT_NE(tables->mSPECIAL_CONTENTS_MOVIE, nullptr);
    EXPECT_STREQ(tables->mSPECIAL_CONTENTS_MOVIE->list[6].path.text(), "movie\\special\\movie_7");
    kxDelete(tables);
}

// The menus' texts over the sample data, fetched as the title GUIs fetch
// them in each language: the launcher's labels and help lines, the set
// select's buttons, and every episode's and chapter's name of both sets at
// the numbers the lists read (a chapter's name after the episode's count).
// The layouts laid out on the 1920 x 1080 design come to the window under
// the screen null: it stands first, scales by 2/3 and holds the design's
// top instances.
TEST_F(AppDataSetGUITest, TheDesignLayoutsHangUnderTheScreenScale) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    const struct {
        const char* path;
        const char* top;
    } layouts[] = {{nSampleData::kCourtCaptionLayout, "i_caption"},
                   {nSampleData::kExamMultiLayout, "Null"},
                   {nSampleData::kEventcutLayout, "Null"},
                   {nSampleData::kButtonGuideLayout, "Null_button"}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.path);
        cResource* found = mpResource->getResource(&rGUI::DTI, l.path, sResource::OPTION_SYNC);
        ASSERT_NE(found, nullptr);
        const nGUI::Header& header = *static_cast<rGUI*>(found)->getHeader();
        ASSERT_GE(header.mInstanceCount, 2u);
        const nGUI::Instance& screen = header.mpInstances[0];
        EXPECT_STREQ(screen.mpName, "Null_Screen");
        ASSERT_LT(screen.mFirstChild, header.mInstanceCount);
        EXPECT_STREQ(header.mpInstances[screen.mFirstChild].mpName, l.top);
        u32 scales = 0;
        for (u32 i = 0; i < screen.mStartCount; ++i) {
            const nGUI::StaticParam& param = screen.mpStart[i];
            if (std::strcmp(param.mpName, "SclX") != 0 && std::strcmp(param.mpName, "SclY") != 0) continue;
            f32 value = 0.0f;
            ASSERT_NE(param.mValue.mpData, nullptr) << param.mpName;
            std::memcpy(&value, param.mValue.mpData, sizeof(value));
            EXPECT_FLOAT_EQ(value, nSampleData::nLayoutParts::kDesignToScreen) << param.mpName;
            ++scales;
        }
        EXPECT_EQ(scales, 2u);
        mpResource->release(found);
    }
}

// The topic column and the game-over list share one layout path: the one
// layout there holds the instances of both.
TEST_F(AppDataSetGUITest, TheTopicLayoutHoldsTheTopicPanelsAndTheGameOverListsInstances) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    ASSERT_STREQ(uSubPanelTopicGUI::LAYOUT, uGameOverGUI::LAYOUT);
    cResource* found = mpResource->getResource(&rGUI::DTI, uSubPanelTopicGUI::LAYOUT, sResource::OPTION_SYNC);
    ASSERT_NE(found, nullptr);
    const nGUI::Header& header = *static_cast<rGUI*>(found)->getHeader();
    const auto classOf = [&header](u32 id) -> const KxDTI* {
        for (u32 i = 0; i < header.mInstanceCount; ++i)
            if (header.mpInstances[i].mId == id) return header.mpInstances[i].mpClass;
        return nullptr;
    };
    const struct {
        const char* user;
        u32 id;
        const KxDTI* kind;
    } wanted[] = {{"topic root", uSubPanelTopicGUI::ROOT_INSTANCE, &cGUIInstNull::DTI},
                  {"topic button", uSubPanelTopicGUI::TEMPLATE_INSTANCE, &cGUIInstAnimation::DTI},
                  {"game-over root", uGameOverGUI::ROOT_INSTANCE, &cGUIInstNull::DTI},
                  {"game-over entry", uGameOverGUI::ENTRY_INSTANCE, &cGUIInstAnimation::DTI}};
    for (const auto& w : wanted) EXPECT_EQ(classOf(w.id), w.kind) << w.user;
    EXPECT_NE(classOf(uSubPanelTopicGUI::HIDDEN_INSTANCE), nullptr);
    EXPECT_NE(classOf(uGameOverGUI::HIDDEN_INSTANCE), nullptr);
    mpResource->release(found);
}

// The pair-reasoning line's layout holds its flow state "Event00"; the
// copy beside it has none, so the line's move takes its default length.
TEST_F(AppDataSetGUITest, TheLineLayoutComesWithAndWithoutItsEventState) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    for (const char* path : {nSampleData::kPairLineLayout, nSampleData::kPairLinePlainLayout}) {
        cResource* found = mpResource->getResource(&rGUI::DTI, path, sResource::OPTION_SYNC);
        ASSERT_NE(found, nullptr) << path;
        const nGUI::Header& header = *static_cast<rGUI*>(found)->getHeader();
        bool eventState = false;
        for (u32 i = 0; i < header.mFlowCount; ++i)
            eventState = eventState || (header.mpFlows[i].mKind == nGUI::FlowRecord::STATE && header.mpFlows[i].mpName != nullptr &&
                                        std::strcmp(header.mpFlows[i].mpName, "Event00") == 0);
        EXPECT_EQ(eventState, std::strcmp(path, nSampleData::kPairLineLayout) == 0) << path;
        bool font = false;
        for (u32 i = 0; i < header.mInstanceCount; ++i)
            font = font || (header.mpInstances[i].mpName != nullptr && std::strcmp(header.mpInstances[i].mpName, "i_font") == 0);
        EXPECT_TRUE(font) << path;
        mpResource->release(found);
    }
}

TEST_F(AppDataSetGUITest, TheMenusFindTheirTextsInBothLanguages) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    const struct {
        u32 language;
        const char* code;
        const char* firstLabel;
        const char* lastHelp;
        const char* chooseEpisode;
        const char* episodeWord;
        const char* chapterWord;
    } languages[] = {
        {0, "jpn", "\xE7\xB6\x9A\xE3\x81\x8D\xE3\x81\x8B\xE3\x82\x89",
         "\xE8\xA8\xAD\xE5\xAE\x9A\xE3\x82\x92\xE5\xA4\x89\xE6\x9B\xB4\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82",
         "\xE3\x82\xA8\xE3\x83\x94\xE3\x82\xBD\xE3\x83\xBC\xE3\x83\x89\xE3\x82\x92\xE9\x81\xB8\xE3\x81\xB6", " \xE7\xAC\xAC",
         "\xE7\xAC\xAC"},
        {1, "eng", "Continue", "Change the settings.", "Choose an episode", " Episode ", "Chapter "},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        mpGUI->setLanguage(l.language, 0);
        mpGUI->setLanguage(l.language, 1);
        for (const char* archive : {"archive\\title_launcher_jpn", "archive\\common\\title_select_jpn"})
            ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, archive, false)) << archive;
        ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
        {
            cGUIMessageFile launcher;
            launcher.load(uTitleLauncherGUI::MESSAGES);
            EXPECT_STREQ(launcher.text(0), l.firstLabel);
            EXPECT_STREQ(launcher.text(9), l.lastHelp);
            EXPECT_STREQ(launcher.text(10), "");
            cGUIMessageFile select;
            select.load(uTitleSelectGUI::MESSAGES);
            EXPECT_STREQ(select.text(1), l.chooseEpisode);
        }
        const char* const sets[2] = {"VX", "QK"};
        for (s32 set = 0; set < 2; ++set) {
            SCOPED_TRACE(sets[set]);
            cGUIMessageFile titles;
            titles.load((std::string(sets[set]) + "\\msg\\title_jpn").c_str());
            EXPECT_EQ(std::string(titles.text(4)).rfind(std::string(sets[set]) + l.episodeWord + "5", 0), 0u) << titles.text(4);
            for (s32 episode = 0; episode < 5; ++episode) {
                const s32 count = appTitleChapterCount(set, episode);
                cGUIMessageFile chapters;
                chapters.load((std::string(sets[set]) + "\\msg\\chapter" + std::to_string(episode) + "_jpn").c_str());
                ASSERT_TRUE(chapters.isLoaded()) << episode;
                EXPECT_STREQ(chapters.text(count - 1), "") << episode;
                EXPECT_EQ(std::string(chapters.text(count)).rfind(std::string(l.chapterWord) + "1", 0), 0u) << episode;
                const std::string last = chapters.text(2 * count - 1);
                EXPECT_EQ(last.rfind(std::string(l.chapterWord) + std::to_string(count), 0), 0u) << episode << ": " << last;
                EXPECT_STREQ(chapters.text(2 * count), "") << episode;
            }
        }
        mpResource->releaseList(sAppResource::LIST_AREA);
    }
}

// The places behind the menus: each row of the collection's place table
// names its archive, whose schedule plays the place's picture on a sprite
// and its backdrop on a GUI, and the title select's two backgrounds have
// archives of their own.
TEST_F(AppDataSetTest, TheMenusPlacesHoldTheirSchedulesAndPictures) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    ASSERT_TRUE(loadStartPhases());
    nVask::sAppTable* tables = kxNew<nVask::sAppTable>();
    ASSERT_NE(tables, nullptr);
    tables->loadCommonTables();
    ASSERT_NE(tables->mID_PLACE, nullptr);
    auto expectSchedule = [this](const nSampleData::MenuPlace& place) {
        auto* schedule = static_cast<rScheduler*>(mpResource->getResource(
            &rScheduler::DTI, nSampleData::menuPlaceSchedule(place).c_str(), sResource::OPTION_FIND_ONLY));
        ASSERT_NE(schedule, nullptr) << nSampleData::menuPlaceSchedule(place);
        // The picture's sprite, its texture set at frame 0 (a texture, which
        // loads only with a render device), and the backdrop's GUI, its
        // layout set at frame 0 and playing.
        std::vector<u32> sprites, pictures, guis, guiLayouts;
        for (u32 i = 0; i < schedule->getTrackNum(); ++i) {
            const rScheduler::Track& track = *schedule->getTrack(i);
            if (track.mKind == rScheduler::KIND_UNIT && track.mpClass == &uIdSprite::DTI) {
                sprites.push_back(i);
                pictures.push_back(0);
            }
            if (track.mKind == rScheduler::KIND_UNIT && track.mpClass == &uGUI::DTI) {
                guis.push_back(i);
                guiLayouts.push_back(0);
            }
            const bool once = track.mKind == rScheduler::KIND_RESOURCE && track.mKeyNum == 1;
            if (once && !sprites.empty() && track.mLineOrParent == sprites.back() && std::string(track.mpName) == "mpTexture")
                ++pictures.back();
            if (once && !guis.empty() && track.mLineOrParent == guis.back() && std::string(track.mpName) == "mpResource")
                ++guiLayouts.back();
        }
        EXPECT_EQ(pictures, std::vector<u32>{1u});
        EXPECT_EQ(guiLayouts, std::vector<u32>{1u});
        EXPECT_TRUE(std::find(sprites.begin(), sprites.end(), 0u) == sprites.end());
        auto* backdrop = static_cast<rGUI*>(mpResource->getResource(
            &rGUI::DTI, nSampleData::menuPlaceBackdropLayout(place).c_str(), sResource::OPTION_FIND_ONLY));
        ASSERT_NE(backdrop, nullptr) << nSampleData::menuPlaceBackdropLayout(place);
        EXPECT_TRUE(backdrop->isLoaded());
        mpResource->release(backdrop);
        // A place with a layout has the unit "Layout" of its set's class, and
        // its archive the room the layout takes as the place's collision.
        u32 layouts = 0;
        for (u32 i = 0; i < schedule->getTrackNum(); ++i) {
            const rScheduler::Track& track = *schedule->getTrack(i);
            if (track.mKind == rScheduler::KIND_UNIT && track.mpClass != nullptr &&
                track.mpClass->getId() == place.layoutClassId && std::string(track.mpName) == "Layout")
                ++layouts;
        }
        EXPECT_EQ(layouts, place.layoutClassId != 0 ? 1u : 0u);
        if (place.layoutClassId != 0) {
            auto* room = static_cast<rCollision*>(mpResource->getResource(
                &rCollision::DTI, nSampleData::menuPlaceCollision(place).c_str(), sResource::OPTION_FIND_ONLY));
            ASSERT_NE(room, nullptr) << nSampleData::menuPlaceCollision(place);
            EXPECT_TRUE(room->isLoaded());
            EXPECT_EQ(room->getPartNum(), 6u);
            mpResource->release(room);
        }
        mpResource->release(schedule);
    };
    std::set<u32> colours;
    for (const nSampleData::MenuPlace& place : nSampleData::menuPlaces()) {
        SCOPED_TRACE(place.row);
        colours.insert(place.color);
        const auto& row = tables->mID_PLACE->list[place.row];
        EXPECT_EQ(std::string(row.path.text()), nSampleData::menuPlaceSchedule(place));
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_PLACE, row.archive.text(), false)) << row.archive.text();
        expectSchedule(place);
        for (const char* picture : {"/pic.tex", "/backdrop.tex"})
            EXPECT_TRUE(std::filesystem::exists(mDir.path() + "/nativeDX11x64/" + place.set + "/place/" +
                                                nSampleData::menuPlaceName(place) + picture))
                << picture;
        mpResource->releaseList(sAppResource::LIST_PLACE);
    }
    EXPECT_EQ(colours.size(), nSampleData::menuPlaces().size()) << "every place its own colour";
    kxDelete(tables);

    // VX place 1 and QK place 7 (rows 1 and 47).
    for (const char* archive : {"archive\\VX\\place2100", "archive\\QK\\place2200"})
        ASSERT_TRUE(mpResource->requestArchive(sAppResource::LIST_AREA, archive, false)) << archive;
    for (const nSampleData::MenuPlace& place : nSampleData::menuPlaces())
        if (place.row == 1 || place.row == 47) expectSchedule(place);
    mpResource->releaseList(sAppResource::LIST_AREA);
}

// The chapters the menus start: in each set every chapter start of episode
// 0 finds its row of scenario table 0, whose script the episode's scenario
// archive holds in both languages, naming its scenario, chapter and scene
// (set nQK's detective chapter by the script it jumps to).
TEST_F(AppDataSetGUITest, EveryChapterStartOfEpisodeZeroFindsItsScriptInBothLanguages) {
    withEachSetsScenarioArchives([&](bool qk, auto* qkTables, auto* vxTables, const char* language) {
        const s32 count = appTitleChapterCount(qk ? 1 : 0, 0);
        ASSERT_GT(count, 0);
        EXPECT_EQ(loadedOn(sAppResource::LIST_SCENARIO), 4u);
        for (s32 index = 0; index < count; ++index) {
            const aScrnTitleSelect::ChapterStart start = aScrnTitleSelect::chapterStart(qk ? 1 : 0, 0, index);
            const u32 chapter = u32(start.mChapter), scene = u32(start.mScene);
            const KxString* script = nullptr;
            if (qk) {
                const auto* record = qkTables->mIdScenario.set(s32(qkTables->findScriptNumber(0, chapter, scene)));
                script = record != nullptr ? &record->mScript : nullptr;
            } else {
                const auto* record = vxTables->mIdScenario.set(s32(vxTables->findScriptNumber(0, chapter, scene)));
                script = record != nullptr ? &record->mScript : nullptr;
            }
            ASSERT_NE(script, nullptr) << "no row for chapter index " << index;
            EXPECT_EQ(std::string(script->text()), nSampleData::chapterScriptName(qk, u32(index)));
            const auto pageOf = [&](const char* name) {
                char path[cScriptFileName::PATH_SIZE];
                if (!cScriptFileName::makeDataPathStatic(name, path)) return std::string("no path");
                auto* messages = static_cast<rGUIMessage*>(
                    mpResource->getResource(&rGUIMessage::DTI, path, sResource::OPTION_FIND_ONLY));
                if (messages == nullptr) return std::string("no file ") + path;
                const std::string page = messages->getMessage(0);
                mpResource->release(messages);
                return page;
            };
            std::string page = pageOf(script->text());
            EXPECT_EQ(page, nSampleData::chapterScriptText(qk, u32(index), language));
            // Set nQK's detective chapter jumps to its row of the scenario
            // with moves, whose script the same archive holds.
            if (qk && u32(index) == nSampleData::kMovieChapter) {
                std::string jumped;
                ASSERT_TRUE(qkTables->visitScenarioRow(nSampleData::kMoveScenarioQK, nSampleData::kDetectiveRowQK,
                                                       [&](const auto& row) { jumped = row.script.text(); }));
                EXPECT_EQ(jumped, nSampleData::kDetectiveScriptQK);
                page = pageOf(jumped.c_str());
            }
            EXPECT_NE(page.find(std::to_string(start.mChapter)), std::string::npos) << page;
            EXPECT_EQ(page, nSampleData::chapterPageText(qk, u32(index), language));
        }
    });
}

// The ending chapters: the chapter start of episode 1 finds in each set the
// start row of scenario table 1, whose script the episode's scenario
// archives hold in both languages; set nQK's jumps to the row filed at the
// ending position, whose script scenario 4's archives hold.
TEST_F(AppDataSetGUITest, TheEndingChapterOfEpisodeOneFindsItsScriptsInBothLanguages) {
    using namespace nSampleData;
    const auto pageOf = [&](const std::string& name) {
        char path[cScriptFileName::PATH_SIZE];
        if (!cScriptFileName::makeDataPathStatic(name.c_str(), path)) return std::string("no path");
        auto* messages =
            static_cast<rGUIMessage*>(mpResource->getResource(&rGUIMessage::DTI, path, sResource::OPTION_FIND_ONLY));
        if (messages == nullptr) return std::string("no file ") + path;
        const std::string page = messages->getMessage(0);
        mpResource->release(messages);
        return page;
    };
    withEachSetsScenarioArchives(
        [&](bool qk, auto* qkTables, auto* vxTables, const char* language) {
            const aScrnTitleSelect::ChapterStart start = aScrnTitleSelect::chapterStart(qk ? 1 : 0, kEndingEpisode, kEndingChapter);
            const u32 chapter = u32(start.mChapter), scene = u32(start.mScene);
            const auto* record = qk ? qkTables->mIdScenario.set(s32(qkTables->findScriptNumber(kEndingEpisode, chapter, scene)))
                                    : nullptr;
            const auto* vxRecord =
                qk ? nullptr : vxTables->mIdScenario.set(s32(vxTables->findScriptNumber(kEndingEpisode, chapter, scene)));
            const KxString* script = qk ? (record != nullptr ? &record->mScript : nullptr)
                                        : (vxRecord != nullptr ? &vxRecord->mScript : nullptr);
            ASSERT_NE(script, nullptr);
            EXPECT_EQ(std::string(script->text()), endingStartScriptName(qk));
            EXPECT_EQ(pageOf(script->text()), endingStartScriptText(qk, language));
            if (!qk) return;
            mpResource->releaseList(sAppResource::LIST_SCENARIO);
            mpResource->requestQKScenarioArchives(s32(kEndingScenarioQK));
            ASSERT_TRUE(finish([this] { return mpResource->isAllLoaded(); }));
            const auto* ending =
                qkTables->mIdScenario.set(s32(qkTables->findScriptNumber(kEndingScenarioQK, kEndingChapterNoQK, kEndingSceneQK)));
            ASSERT_NE(ending, nullptr);
            EXPECT_EQ(std::string(ending->mScript.text()), endingScriptNameQK());
            std::string jumped;
            ASSERT_TRUE(qkTables->visitScenarioRow(kEndingScenarioQK, kEndingRowQK, [&](const auto& row) { jumped = row.script.text(); }));
            EXPECT_EQ(jumped, endingScriptNameQK()) << "the start script's jump lands on it";
            EXPECT_EQ(pageOf(jumped), endingScriptTextQK(language));
        },
        s32(kEndingEpisode));
}

// A travel to a sample destination loads the script its ID_BG_SCRIPT row
// names (the row of the destination's content number): the episode's
// scripts hold it in each language, a page that ends in the index menu.
TEST_F(AppDataSetGUITest, EachMoveDestinationsArrivalScriptIsNamedByItsRowAndHeldInBothLanguages) {
    withEachSetsScenarioArchives([&](bool qk, auto* qkTables, auto* vxTables, const char* language) {
        for (const nSampleData::MovePlace& place : nSampleData::movePlaces(qk)) {
            const KxString* named = nullptr;
            if (qk) {
                if (const auto* row = kxTableRow(qkTables->mID_BG_SCRIPT, place.content)) named = &row->script;
            } else if (const auto* row = kxTableRow(vxTables->mID_BG_SCRIPT, place.content)) {
                named = &row->script;
            }
            ASSERT_NE(named, nullptr) << "no row for place " << place.place;
            EXPECT_EQ(std::string(named->text()), nSampleData::moveArrivalScript(qk, place));
            char path[cScriptFileName::PATH_SIZE];
            ASSERT_TRUE(cScriptFileName::makeDataPathStatic(named->text(), path));
            auto* messages =
                static_cast<rGUIMessage*>(mpResource->getResource(&rGUIMessage::DTI, path, sResource::OPTION_FIND_ONLY));
            ASSERT_NE(messages, nullptr) << path;
            const std::string page = messages->getMessage(0);
            EXPECT_EQ(page, nSampleData::moveArrivalText(qk, place, language));
            EXPECT_NE(page.find("<S371>"), std::string::npos) << "the page goes back to the index menu";
            mpResource->release(messages);
        }
    });
}
