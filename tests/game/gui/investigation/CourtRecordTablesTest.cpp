// The court record's entry tables and the record's lookups over them: the
// rows the data fixes, the kinds the detail words may hold, names and
// captions of both sets with their bounds and the add-on files of set nQK,
// pictures of list positions and the detail words of the selected evidence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/resource/sResource.h"
#include "game/app/sLauncher.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/support/InMemoryResources.h"
#include "game/support/ScreenTestSupport.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/CourtRecordSamples.h"

namespace {

using namespace nCourtRecordTable;

using nScreenTest::Owned;

TEST(CourtRecordTables, RowsTheDataFixes) {
    struct Case {
        const char* what;
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {"QK evidence 0", evidenceQK(0)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\dummy0_BM_NOMIP"},
        {"QK profile 0", profileQK(0)->mPicture, "UI\\2_doc\\21_cast_QK\\tex\\dummy0_p"},
        {"VX evidence 0", evidenceVX(0)->mPicture, "UI\\2_doc\\20_evi\\tex\\dummy0_BM_NOMIP"},
        {"VX profile 0", profileVX(0)->mPicture, "UI\\2_doc\\21_cast\\dummy0_p_BM_NOMIP_HQ"},
        {"QK evidence 1", evidenceQK(1)->mPicture, "UI\\2_doc\\20_evi\\tex\\item0_01_00_BM_NOMIP"},
        {"QK evidence 4", evidenceQK(4)->mPicture, ""},
        {"QK evidence 5", evidenceQK(5)->mPicture, ""},
        {"QK evidence 8", evidenceQK(8)->mPicture, "UI\\2_doc\\20_evi\\tex\\item0_08_00_BM_NOMIP"},
        {"QK evidence 9", evidenceQK(9)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item1_01_01_BM_NOMIP"},
        {"QK evidence 27", evidenceQK(27)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item2_02_01_BM_NOMIP_jpn"},
        {"QK evidence 190", evidenceQK(190)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item8_01_00_BM_NOMIP"},
        {"QK evidence 205", evidenceQK(205)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item8_16_00_BM_NOMIP"},
        {"QK evidence 206", evidenceQK(206)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item9_01_00_BM_NOMIP"},
        {"QK evidence 221", evidenceQK(221)->mPicture, "UI\\2_doc\\20_evi_QK\\tex\\item9_16_00_BM_NOMIP"},
        {"QK profile 1", profileQK(1)->mPicture, "UI\\2_doc\\21_cast_QK\\tex\\chr000_00_BM_NOMIP_HQ"},
        {"QK profile 74", profileQK(74)->mPicture, "UI\\2_doc\\21_cast_QK\\cast\\chr600_00_BM_NOMIP_HQ"},
        {"QK profile 105", profileQK(105)->mPicture, "UI\\2_doc\\21_cast_QK\\cast\\chr631_00_BM_NOMIP_HQ"},
        {"VX evidence 2", evidenceVX(2)->mPicture, "UI\\2_doc\\20_evi\\tex\\item6_01_00_BM_NOMIP"},
        {"VX profile 1", profileVX(1)->mPicture, "UI\\2_doc\\21_cast\\tex\\chr030_00_BM_NOMIP_HQ"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.picture, c.expected) << c.what;

    const u32 details13[] = {DETAIL_TEXT | 3, DETAIL_TEXT | 4, DETAIL_TEXT | 5, 0};
    for (u32 n = 0; n < DETAIL_NUM; ++n) EXPECT_EQ(evidenceQK(13)->mDetails[n], details13[n]) << n;
    for (u32 id = 14; id <= 18; ++id) {
        EXPECT_EQ(evidenceQK(id)->mName, 4) << id;
        EXPECT_GE(evidenceQK(id)->mCaption, 5) << id;
        EXPECT_LE(evidenceQK(id)->mCaption, 8) << id;
    }
    EXPECT_EQ(evidenceQK(14)->mCaption, 5);
    EXPECT_EQ(evidenceQK(17)->mCaption, 8);
}

TEST(CourtRecordTables, EveryTableEndsAtItsCountAndEveryPathFollowsItsSet) {
    EXPECT_NE(evidenceQK(QK_EVIDENCE_NUM - 1), nullptr);
    EXPECT_EQ(evidenceQK(QK_EVIDENCE_NUM), nullptr);
    EXPECT_EQ(profileQK(QK_PROFILE_NUM), nullptr);
    EXPECT_NE(profileQK(QK_PROFILE_NUM - 1), nullptr);
    EXPECT_EQ(evidenceVX(VX_EVIDENCE_NUM), nullptr);
    EXPECT_NE(evidenceVX(VX_EVIDENCE_NUM - 1), nullptr);
    EXPECT_EQ(profileVX(VX_PROFILE_NUM), nullptr);
    EXPECT_NE(profileVX(VX_PROFILE_NUM - 1), nullptr);
    // Word 0 holds one of the four kinds, words 1-3 text or blood-sample
    // pages; blood samples only in set nVX.
    const auto checkDetails = [](const cEvidenceRow& row, u32 id, bool vx) {
        const u32 first = row.mDetails[0] & DETAIL_KIND_MASK;
        EXPECT_TRUE(first == 0 || first == DETAIL_TEXT || first == DETAIL_PICTURE || first == DETAIL_MODEL ||
                    (vx && first == DETAIL_BLOOD_SAMPLE))
            << id;
        for (u32 n = 1; n < DETAIL_NUM; ++n) {
            const u32 kind = row.mDetails[n] & DETAIL_KIND_MASK;
            EXPECT_TRUE(kind == 0 || kind == DETAIL_TEXT || (vx && kind == DETAIL_BLOOD_SAMPLE)) << id << " " << n;
        }
    };
    bool bloodSample = false;
    for (u32 id = 1; id < QK_EVIDENCE_NUM; ++id) {
        checkDetails(*evidenceQK(id), id, false);
        const std::string picture = evidenceQK(id)->mPicture;
        if (id > 8) {
            EXPECT_EQ(picture.rfind("UI\\2_doc\\20_evi_QK\\tex\\item", 0), 0u) << id;
        }
    }
    for (u32 id = 1; id < VX_EVIDENCE_NUM; ++id) {
        checkDetails(*evidenceVX(id), id, true);
        bloodSample |= (evidenceVX(id)->mDetails[0] & DETAIL_KIND_MASK) == DETAIL_BLOOD_SAMPLE;
        EXPECT_EQ(std::string(evidenceVX(id)->mPicture).rfind("UI\\2_doc\\20_evi\\tex\\item", 0), 0u) << id;
    }
    EXPECT_TRUE(bloodSample);
    for (u32 id = 1; id < VX_PROFILE_NUM; ++id)
        EXPECT_EQ(std::string(profileVX(id)->mPicture).rfind("UI\\2_doc\\21_cast\\tex\\chr", 0), 0u) << id;
}

// The sample data's files hold every message number the tables use, and its
// pictures are the rows' of the sample lists.
TEST(CourtRecordTables, TheSampleFilesMatchTheTables) {
    for (const std::string set : {"QK", "VX"}) {
        SCOPED_TRACE(set);
        const bool qk = set == "QK";
        const u32 evidence = qk ? QK_ADDON_EVIDENCE_FIRST : VX_EVIDENCE_NUM;
        const u32 profiles = qk ? QK_ADDON_PROFILE_FIRST : VX_PROFILE_NUM;
        for (u32 id = 0; id < evidence; ++id) {
            const cEvidenceRow* row = qk ? evidenceQK(id) : evidenceVX(id);
            EXPECT_LT(u32(row->mName), nSampleData::courtRecordMessageCount(set, false)) << id;
            EXPECT_LT(u32(row->mCaption), nSampleData::courtRecordMessageCount(set, false)) << id;
        }
        for (u32 id = 0; id < profiles; ++id) {
            const s32 name = qk ? profileQK(id)->mName : profileVX(id)->mName;
            EXPECT_LT(u32(name), nSampleData::courtRecordMessageCount(set, true)) << id;
        }
        std::vector<std::string> expected = {PLACEHOLDER_PICTURE};
        for (u32 id = 1; id <= nSampleData::kCourtRecordSampleEvidence; ++id) {
            const char* picture = qk ? evidenceQK(id)->mPicture : evidenceVX(id)->mPicture;
            if (picture[0] != '\0') {
                expected.push_back(picture);
            }
        }
        for (u32 id = 1; id <= nSampleData::kCourtRecordSampleProfiles; ++id)
            expected.push_back(qk ? profileQK(id)->mPicture : profileVX(id)->mPicture);
        const u32 notice = nSampleData::kCourtRecordNoticeEvidence;
        expected.push_back(qk ? evidenceQK(notice)->mPicture : evidenceVX(notice)->mPicture);
        std::vector<std::string> written;
        for (const nSampleData::CourtRecordPicture& picture : nSampleData::courtRecordPictures(set)) written.push_back(picture.path);
        EXPECT_EQ(written, expected);
    }
    EXPECT_EQ(nSampleData::courtRecordAddOnFiles("1")[0].messages.size(), QK_EVIDENCE_NUM - QK_ADDON_EVIDENCE_FIRST);
}

// A record unit over a plain resource manager holding message files made
// here, with a scenario of the set whose lists the tests fill.
class CourtRecordLookupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nAddOnContent::setContentId("55")); }
    void TearDown() override {
        mpRecord.reset();
        mResources.releaseAll(*mpManager);
        mpScenario.reset();
        nAddOnContent::setContentId("00000001");
    }
    void useSet(s32 set) {
        mpRecord.reset();
        mpScenario.reset();
        mpLauncher->changeEpisodeSet(set);
        mpScenario.reset(set == sLauncher::EPISODE_VX ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>());
        mpRecord.reset(kxNew<uCourtRecordGUI>());
    }
    // Messages "<word> 0" .. "<word> count-1" at `path`.
    void addFile(const std::string& path, const std::string& word, u32 count) {
        nGuiTextFixture::MessageSet set;
        set.name = path.substr(path.rfind('\\') + 1);
        for (u32 n = 0; n < count; ++n) set.messages.push_back(word + " " + std::to_string(n));
        ASSERT_NE(mResources.load(*mpManager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)), nullptr);
    }
    void addBaseFiles(u32 count) {
        addFile("msgCommon\\UI_jpn", "Common", 4);
        addFile("msg\\evidence_name_jpn", "Name", count);
        addFile("msg\\evidence_caption_jpn", "Caption", count);
        addFile("msg\\cast_name_jpn", "Cast", count);
        addFile("msg\\cast_caption_jpn", "About", count);
    }
    void addAddOnFiles() {
        const std::string folder = "AddOnContents\\55\\00\\0002\\msg\\";
        addFile(folder + "evidence_name_dlc_jpn", "Extra", 32);
        addFile(folder + "evidence_caption_dlc_jpn", "ExtraCaption", 32);
        addFile(folder + "cast_name_dlc_jpn", "Guest", 2);
        addFile(folder + "cast_caption_dlc_jpn", "GuestCaption", 32);
    }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(mpScenario.get()); }

    InMemoryResources mResources;
    Owned<sResource> mpManager{kxNew<sResource>()};
    Owned<sLauncher> mpLauncher{kxNew<sLauncher>()};
    Owned<sScenario> mpScenario;
    Owned<uCourtRecordGUI> mpRecord;
};

}  // namespace

TEST_F(CourtRecordLookupTest, SetQKTextsAreBoundedAndTheAddOnIdsReadTheAddOnFiles) {
    useSet(sLauncher::EPISODE_QK);
    addBaseFiles(200);
    mpRecord->loadMessageFiles();
    // Without the add-on files the add-on ids read "".
    EXPECT_FALSE(mpRecord->loadAddOnTexts());
    EXPECT_STREQ(mpRecord->getEvidenceName(190), "");
    addAddOnFiles();
    ASSERT_TRUE(mpRecord->loadAddOnTexts());
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"evidence 0", mpRecord->getEvidenceName(0), ""},
        {"evidence 0 caption", mpRecord->getEvidenceCaption(0), ""},
        {"evidence 222", mpRecord->getEvidenceName(222), ""},
        {"evidence 222 caption", mpRecord->getEvidenceCaption(222), ""},
        {"evidence -1", mpRecord->getEvidenceName(-1), ""},
        {"evidence 9", mpRecord->getEvidenceName(9), "Name 9"},
        {"evidence 15", mpRecord->getEvidenceName(15), "Name 4"},
        {"evidence 15 caption", mpRecord->getEvidenceCaption(15), "Caption 6"},
        {"evidence 189", mpRecord->getEvidenceName(189), "Name 189"},
        {"evidence 190", mpRecord->getEvidenceName(190), "Extra 0"},
        {"evidence 221 caption", mpRecord->getEvidenceCaption(221), "ExtraCaption 31"},
        {"cast 73", mpRecord->getCastName(73), "Cast 73"},
        {"cast 75", mpRecord->getCastName(75), "Guest 1"},
        // The add-on name file holds two messages only.
        {"cast 76", mpRecord->getCastName(76), ""},
        {"cast 76 caption", mpRecord->getCastCaption(76), "GuestCaption 2"},
        {"cast 106", mpRecord->getCastName(106), ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.text, c.expected) << c.what;
}

TEST_F(CourtRecordLookupTest, AnAddOnLoadStopsAtTheFirstMissingFile) {
    useSet(sLauncher::EPISODE_QK);
    addBaseFiles(8);
    addAddOnFiles();
    ASSERT_TRUE(mpRecord->loadAddOnTexts());
    // A content id whose files are absent: the first add-on file fails and
    // the later slots keep what they held.
    ASSERT_TRUE(nAddOnContent::setContentId("66"));
    EXPECT_FALSE(mpRecord->loadAddOnTexts());
    EXPECT_NE(mpRecord->getAddOnMessageFile(uCourtRecordGUI::MSG_COMMON), nullptr);
    EXPECT_EQ(mpRecord->getAddOnMessageFile(uCourtRecordGUI::MSG_EVIDENCE_NAME), nullptr);
    EXPECT_NE(mpRecord->getAddOnMessageFile(uCourtRecordGUI::MSG_EVIDENCE_CAPTION), nullptr);
    EXPECT_STREQ(mpRecord->getEvidenceName(190), "");
}

TEST_F(CourtRecordLookupTest, SetVXTextsAndPicturesOutsideTheTablesAreEmpty) {
    useSet(sLauncher::EPISODE_VX);
    addBaseFiles(150);
    mpRecord->loadMessageFiles();
    EXPECT_STREQ(mpRecord->getEvidenceName(2), "Name 2");
    EXPECT_STREQ(mpRecord->getCastCaption(64), "About 64");
    EXPECT_STREQ(mpRecord->getEvidenceName(143), "");
    EXPECT_STREQ(mpRecord->getCastName(65), "");
    EXPECT_STREQ(uCourtRecordGUI::getEntryPicture(0, 143), "");
    EXPECT_STREQ(uCourtRecordGUI::getEntryPicture(1, 65), "");
    EXPECT_STREQ(uCourtRecordGUI::getEntryPicture(0, 2), "UI\\2_doc\\20_evi\\tex\\item6_01_00_BM_NOMIP");
    // A launcher outside the two sets reads nothing.
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_COLLECTION);
    EXPECT_STREQ(mpRecord->getEvidenceName(2), "");
    EXPECT_STREQ(uCourtRecordGUI::getEntryPicture(0, 2), "");
}

TEST_F(CourtRecordLookupTest, PicturesOfListPositionsAndDetailWordsOfTheSelectedEvidence) {
    useSet(sLauncher::EPISODE_QK);
    scenario().addEvidence(9);
    scenario().addEvidence(13);
    scenario().addCast(1);
    mpRecord->mTab = 0;
    EXPECT_STREQ(mpRecord->getPicturePath(0), "UI\\2_doc\\20_evi_QK\\tex\\item1_01_01_BM_NOMIP");
    EXPECT_STREQ(mpRecord->getPicturePath(2), "UI\\2_doc\\20_evi_QK\\tex\\dummy0_BM_NOMIP");
    EXPECT_STREQ(mpRecord->getPicturePath(-1), "UI\\2_doc\\20_evi_QK\\tex\\dummy0_BM_NOMIP");
    mpRecord->mCursor = 1;
    EXPECT_EQ(mpRecord->getDetailPageCount(), 2);
    EXPECT_EQ(mpRecord->getDetailKind(1), DETAIL_TEXT);
    EXPECT_EQ(mpRecord->getDetailIndex(2), 5u);
    EXPECT_EQ(mpRecord->getDetailWord(4), 0u);
    EXPECT_EQ(mpRecord->getDetailWord(-1), 0u);
    mpRecord->mTab = 1;
    EXPECT_EQ(mpRecord->getDetailPageCount(), 0);
    EXPECT_STREQ(mpRecord->getPicturePath(0), "UI\\2_doc\\21_cast_QK\\tex\\chr000_00_BM_NOMIP_HQ");
    mpRecord->mTab = 2;
    EXPECT_STREQ(mpRecord->getPicturePath(0), "");
}
