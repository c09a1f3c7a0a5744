// The generated court-record chapter of either set read over the real
// sub-panel and the record's sample layouts: the chapter starts with the
// sample lists, nine evidence and three profiles; at its page end the
// lower panel's court-record key opens the record, Down pages through the
// nine entries with the wrap, the tab key switches to the profiles, a game
// saved there loads with the tab and the cursor, and the back key closes
// the record with the page still waiting. Read on, the next page files a
// tenth evidence with the new-entry plate, which closes when that page is
// read. In the detail chapter's record the detail button comes in only
// for evidence with a detail page; it opens the picture evidence's detail,
// set nVX's blood-sample pages and
// evidence 6's two text pages from the list, whose page keys turn them on
// and back over the wrap, and the model evidence in 3D, where a check
// script's 780 waits only once the cursor lies on the right spot; the back
// key closes each detail onto the list as it was.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "game/gui/investigation/CourtRecordTables.h"
#include "game/gui/investigation/CourtRecordTestSupport.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCourtRecordSampleGUI.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/script/commands/CommandTestSupport.h"
#include "game/support/EvidenceRowsSupport.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/rCollision.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/CourtRecordSamples.h"
#include "sampledata/EventcutSamples.h"
#include "sampledata/InvestigationSamples.h"
#include "sampledata/OverlayLayouts.h"
#include "sampledata/TextcutSamples.h"

namespace {


constexpr u32 kChapterRecordGUI = 34;
constexpr u32 kChapterNoKey = sAppPad::BUTTON_NUM;
// The page's read key; the lower panel's keys: the court record (kind 26),
// the evidence tab's switch (kind 23), back (kind 5); the pad's Down and
// Right.
constexpr u32 kChapterKeyRead = 0, kChapterKeyRecord = 7, kChapterKeyTab = 34, kChapterKeyBack = 1;
constexpr u32 kChapterKeyDown = 12, kChapterKeyRight = 11;
// The detail button (kind 24); in the detail the page keys.
constexpr u32 kChapterKeyDetail = 3;
constexpr u32 kChapterKeyPageOn = 11, kChapterKeyPageBack = 13;
// The evidence whose two text pages turn.
constexpr u32 kChapterTextEvidence = 6;
// The event-picture and text-page GUIs the detail shows its pages in.
constexpr u32 kChapterPictureGUI = 4, kChapterTextGUI = 5;
// The screen the model detail's cursor and picks are placed on.
constexpr u32 kChapterScreenW = 1920, kChapterScreenH = 1080;

nGuiTextFixture::MessageSet courtRecordChapterMessages(bool qk) {
    nGuiTextFixture::MessageSet set;
    set.name = "court_record_chapter";
    set.messages = {nSampleData::chapterScriptText(qk, nSampleData::courtRecordChapter(qk), "jpn")};
    nSampleData::addBackLogSystemTexts(set.messages, "jpn");
    return set;
}

std::string chapterListOf(const uCourtRecordGUI& record) {
    std::string list;
    for (s32 n = 0; n < record.getCount(); ++n) list += std::to_string(record.getItemAt(n).mId) + " ";
    return list;
}

class CourtRecordChapterTest : public nScriptTest::SamplePassageFixture {
protected:
    void addPanelLayouts() override {
        addLayout(nSampleData::kCourtRecordLayout, nSampleData::courtRecordLayout());
        addLayout(nSampleData::kDemoPlateLayout, nSampleData::demoPlateLayout());
        addLayout(nSampleData::kPageNoLayout, nSampleData::pageNoLayout());
        addLayout(nSampleData::kTextcutLayout, nSampleData::textcutLayout());
        addLayout(nSampleData::kEventcutLayout, nSampleData::eventcutLayout());
        addLayout(nSampleData::kSampleSheetLayout, nSampleData::sampleSheetLayout());
        // The model detail's examine cursor.
        for (auto& [path, layout] : nSampleData::investigationLayouts())
            if (std::string(path) == nSampleData::kInvestCursorLayout) addLayout(path, layout);
    }
    void TearDown() override {
        for (const u32 id : {kChapterRecordGUI, kChapterTextGUI, kChapterPictureGUI}) gui().close(id);
        mpUnits->update();
        mpUnits->update();
        mpCollision->applyReservedRequests();
        mPictures.releaseAll(*mpResource);
        nEvidenceRows::stopUsingSampleTables();
        SamplePassageFixture::TearDown();
    }
    // The detail's collisions are filed as the frame's units have asked.
    void afterUnits() override { mpCollision->applyReservedRequests(); }
    // The record made as a scenario start makes it, the pictures of the
    // sample lists at hand (so that a page turn finds them loaded).
    bool prepareSample() override {
        holdLoadedTexture(*mpResource, mPictures, nCourtRecordTable::PLACEHOLDER_PICTURE);
        for (s32 tab : {0, 1}) {
            const u32 count = tab == 0 ? nSampleData::kCourtRecordSampleEvidence : nSampleData::kCourtRecordSampleProfiles;
            for (u32 id = 1; id <= count; ++id) {
                const char* picture = uCourtRecordGUI::getEntryPicture(tab, s32(id));
                if (picture[0] != '\0') holdLoadedTexture(*mpResource, mPictures, picture);
            }
        }
        // The sample evidence in 3D on the screen, its rows in the set's tables.
        mpCameras->getViewport(0).mRegion = KxRect{0, 0, s32(kChapterScreenW), s32(kChapterScreenH)};
        const bool qk = sLauncher::currentEpisodeSet() == sLauncher::EPISODE_QK;
        nEvidenceRows::useSampleEvidenceTables(*mpQKTables, *mpVXTables, qk);
        // At the paths the game's resource manager maps them to (the set's
        // folder); a Japanese GUI reads no subtitles.
        const std::pair<KxDTI*, std::pair<const char*, std::vector<uint8_t>>> evidence[] = {
            {&rModel::DTI, {nSampleData::kEvidenceModel, nSampleData::evidenceModel()}},
            {&rMotionList::DTI, {nSampleData::kEvidenceMotionList, nSampleData::evidenceMotionList()}},
            {&rCollision::DTI, {nSampleData::kEvidenceCollision, nModelFixture::sbcFile(nSampleData::evidenceSpotMesh(qk))}}};
        for (const auto& [record, file] : evidence)
            if (mPictures.loadMapped(*mpResource, record, file.first, file.second) == nullptr) return false;
        if (testing::Test::HasFatalFailure()) return false;
        // The blood-sample sheet's texts, which it gets as it starts.
        nGuiTextFixture::MessageSet sheet;
        sheet.name = "BLOOD_SAMPLE";
        for (const auto& [n, text] : nSampleData::bloodSampleMessages("jpn")) sheet.messages.push_back(text);
        if (mPictures.loadMapped(*mpResource, &rGUIMessage::DTI, "msg\\blood_sample_jpn", nGuiTextFixture::writeGmd(sheet)) == nullptr)
            return false;
        // The story GUIs the details show their pictures and text pages in.
        gui().open(kChapterPictureGUI);
        gui().open(kChapterTextGUI);
        gui().open(kChapterRecordGUI);
        mpUnits->update();
        // The lower panel made the record before the set was chosen: the
        // detail's panels of the chapter's set.
        if (record() != nullptr) record()->mDetail.setup(record());
        mpUnits->update();
        return record() != nullptr;
    }

public:
    uCourtRecordGUI* record() {
        cUnit* unit = gui().peekGUI(kChapterRecordGUI);
        return kxCast<uCourtRecordGUI>(unit);
    }
    // `key` this frame, then frames until `done` (at most 120).
    template <class Player, class Done>
    bool press(Player& player, u32 key, Done done, u32 limit = 120) {
        frame(player, key);
        for (u32 f = 0; f < limit && !done(); ++f) frame(player, kChapterNoKey);
        return done();
    }
    // Frames without input until the page is typed out: to its page break,
    // or to the message's end where no page break waits (its typing stands
    // idle there with the page still shown).
    template <class Player>
    bool untilTypedOut(Player& player, u32 limit) {
        const auto typedOut = [&] {
            const u32 typing = player.mpScriptObj->getTypingState();
            return typing == u32(nGUI::MessageText::WAIT_PAGE) ||
                   (typing == u32(nGUI::MessageText::IDLE) && player.mpScriptObj->getPageStart() != nullptr);
        };
        for (u32 f = 0; f < limit && !typedOut(); ++f) frame(player, kChapterNoKey);
        return typedOut();
    }
    // The lower panel takes presses again: no state change under way and
    // its buttons done coming in or going (the detail button follows the
    // selected entry).
    bool panelAtRest() const { return !mpCtrl->isChangingState() && !mpCtrl->isAnyPanelBusy(); }
    // A frame more, then frames until the panel is at rest: a cursor move
    // brings in or takes away the detail button in the frame after it.
    template <class Player>
    void settle(Player& player) {
        frame(player, kChapterNoKey);
        for (u32 f = 0; f < 120 && !panelAtRest(); ++f) frame(player, kChapterNoKey);
    }
    template <class Player>
    bool untilBrowsing(Player& player, u32 key) {
        const bool browsing = press(player, key, [&] { return record()->getState() == uCourtRecordGUI::ROUTINE_BROWSE && panelAtRest(); });
        settle(player);
        return browsing && panelAtRest();
    }

    template <class Scenario, class Player>
    void readTheChapter() {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        Player* player = startSampleWith<Scenario, Player>(courtRecordChapterMessages(qk));
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, 0, false));
        ASSERT_TRUE(untilPageEnd(*player, 4000));
        for (u32 f = 0; f < 20; ++f) frame(*player, kChapterNoKey);

        ASSERT_EQ(mpCtrl->mState, uSubPanelCtrlGUI::STATE_MESSAGE);
        uCourtRecordGUI* court = record();
        ASSERT_NE(court, nullptr);
        EXPECT_EQ(court->getState(), 0u) << "closed until the panel opens it";

        ASSERT_TRUE(untilBrowsing(*player, kChapterKeyRecord)) << "state " << court->getState();
        EXPECT_EQ(mpCtrl->mState, uSubPanelCtrlGUI::STATE_CFILE);
        EXPECT_NE(court->mShown, 0);
        EXPECT_EQ(chapterListOf(*court), "1 2 3 4 5 6 7 8 9 ") << "the chapter's start list";
        EXPECT_EQ(court->getCursor(), 0u);

        // Down turns to the second page and wraps back to the first.
        for (u32 expected : {8u, 0u}) {
            EXPECT_TRUE(untilBrowsing(*player, kChapterKeyDown));
            EXPECT_EQ(court->getCursor(), expected);
            EXPECT_EQ(court->mPage, s32(expected / 8));
        }

        ASSERT_TRUE(press(*player, kChapterKeyTab, [&] { return court->getTab() == 1 && court->getState() == uCourtRecordGUI::ROUTINE_BROWSE && panelAtRest(); }));
        EXPECT_EQ(chapterListOf(*court), "1 2 3 ");
        for (u32 f = 0; f < 20; ++f) frame(*player, kChapterNoKey);
        for (const uCourtRecordGUI::cToggleButton& arrow : court->mArrows)
            EXPECT_EQ(arrow.mpInstance->getSequenceId(), uCourtRecordGUI::cToggleButton::SEQ_HIDDEN) << "one page of profiles";
        for (u32 f = 0; f < 2; ++f) frame(*player, kChapterNoKey, kChapterKeyRight);
        EXPECT_EQ(court->getCursor(), 2u);
        EXPECT_EQ(court->getSelectedItem().mTab, 1);
        EXPECT_EQ(court->getSelectedItem().mId, 3);

        // Saved and loaded into fresh units, the record comes back open on the
        // profiles at cursor 2.
        player = loadIntoFreshUnits<Scenario, Player>({kChapterRecordGUI});
        ASSERT_NE(player, nullptr);
        court = record();
        ASSERT_NE(court, nullptr);
        for (u32 f = 0; f < 60 && court->getState() != uCourtRecordGUI::ROUTINE_BROWSE; ++f) frame(*player, kChapterNoKey);
        EXPECT_EQ(court->getState(), uCourtRecordGUI::ROUTINE_BROWSE);
        EXPECT_EQ(court->getTab(), 1);
        EXPECT_EQ(court->getCursor(), 2u);
        EXPECT_EQ(chapterListOf(*court), "1 2 3 ");

        ASSERT_TRUE(press(*player, kChapterKeyBack, [&] { return court->getState() == 0 && mpCtrl->mState == uSubPanelCtrlGUI::STATE_MESSAGE && !mpCtrl->isChangingState(); }))
            << "record " << court->getState() << ", panel " << mpCtrl->mState;
        EXPECT_EQ(court->mShown, 0);
        EXPECT_FALSE(court->isShown());
        EXPECT_EQ(player->mpScriptObj->getTypingState(), u32(nGUI::MessageText::WAIT_PAGE)) << "the page still waits";

        // Read on, the next page files evidence 10 with the plate, which
        // stays up until that page is read and then closes.
        const nQK::sScenario* lists = uCourtRecordGUI::getListScenario();
        ASSERT_NE(lists, nullptr);
        // Its court-record page end waits for the read (step 2) once the plate has opened.
        ASSERT_TRUE(press(*player, kChapterKeyRead, [&] { return player->mPageClearType == 104 && player->mRoutineNo == 2; }, 2000))
            << "record " << court->getState() << ", panel " << mpCtrl->mState;
        EXPECT_EQ(lists->getEvidenceCount(), 10u);
        EXPECT_EQ(lists->getEvidenceAt(9), nSampleData::kCourtRecordNoticeEvidence);
        ASSERT_NE(court->getDemoPlate(), nullptr);
        EXPECT_EQ(court->mPlateId, s32(nSampleData::kCourtRecordNoticeEvidence));
        EXPECT_EQ(court->getState(), 0u) << "the plate has opened";
        for (u32 f = 0; f < 30; ++f) frame(*player, kChapterNoKey);
        EXPECT_NE(court->getDemoPlate(), nullptr) << "it waits for the page to be read";
        bool closing = false;
        EXPECT_TRUE(press(*player, kChapterKeyRead, [&] {
            closing = closing || court->isPlateBusy();
            return court->getDemoPlate() == nullptr && player->mPageClearType != 104;
        }));
        EXPECT_TRUE(closing) << "it played its closing";
        EXPECT_EQ(court->getState(), 0u);
        EXPECT_EQ(mpCtrl->mState, uSubPanelCtrlGUI::STATE_MESSAGE);
    }

    // The detail chapter: from the list, each detail the record's evidence
    // has opens and closes again onto the list at the same cursor.
    template <class Scenario, class Player>
    void openTheDetails() {
        using Detail = uCourtRecordGUI::cDetail;
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        nGuiTextFixture::MessageSet messages;
        messages.name = "court_record_chapter";
        messages.messages = {nSampleData::chapterScriptText(qk, nSampleData::courtRecordDetailChapter(qk), "jpn")};
        nSampleData::addBackLogSystemTexts(messages.messages, "jpn");
        Player* player = startSampleWith<Scenario, Player>(messages);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, 0, false));
        ASSERT_TRUE(untilTypedOut(*player, 4000));
        for (u32 f = 0; f < 20; ++f) frame(*player, kChapterNoKey);
        uCourtRecordGUI* court = record();
        ASSERT_NE(court, nullptr);
        ASSERT_TRUE(untilBrowsing(*player, kChapterKeyRecord)) << "state " << court->getState();
        EXPECT_EQ(chapterListOf(*court), qk ? "1 2 3 4 5 6 7 8 9 14 " : "1 2 3 4 5 6 7 8 9 ") << "with the model evidence";

        struct Case {
            u32 evidence, kind;
        };
        // Evidence 2 has no detail page: no detail button comes in for it.
        std::vector<Case> cases = {{2, Detail::KIND_NONE}, {nSampleData::kCourtRecordPictureEvidence, Detail::KIND_PICTURE}};
        if (!qk) cases.push_back({nSampleData::kCourtRecordBloodSampleEvidence, Detail::KIND_PAGES});
        cases.push_back({kChapterTextEvidence, Detail::KIND_TEXT});
        cases.push_back({nSampleData::evidenceSampleId(qk), Detail::KIND_MODEL});
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "evidence " << c.evidence);
            for (u32 f = 0; f < 2000 && court->getSelectedItem().mId != s32(c.evidence); ++f) frame(*player, kChapterNoKey, kChapterKeyRight);
            ASSERT_EQ(court->getSelectedItem().mId, s32(c.evidence));
            const cSubPanelButton* detail = mpCtrl->getButtonGUI()->getButtonOfKind(24);
            ASSERT_NE(detail, nullptr);
            const s32 wanted = c.kind == Detail::KIND_NONE ? cSubPanelButton::PROC_HIDDEN : cSubPanelButton::PROC_IDLE;
            settle(*player);
            for (u32 f = 0; f < 120 && !(detail->mProc == wanted && panelAtRest()); ++f) frame(*player, kChapterNoKey);
            EXPECT_EQ(court->hasDetail(), c.kind != Detail::KIND_NONE);
            ASSERT_EQ(detail->mProc, wanted);
            if (c.kind == Detail::KIND_NONE) continue;
            const u32 cursor = court->getCursor();
            ASSERT_TRUE(press(*player, kChapterKeyDetail, [&] {
                return court->getState() == uCourtRecordGUI::ROUTINE_RUNNING && court->mDetail.getScale() == 1.0f;
            })) << "record " << court->getState() << ", panel " << mpCtrl->mState;
            EXPECT_EQ(court->mDetail.getKind(), c.kind);
            EXPECT_EQ(court->getViewMode(), c.kind == Detail::KIND_MODEL ? 1 : 3) << "a detail view";
            // The detail state takes its keys once the detail's opening is over.
            const auto takesKeys = [&] { return mpCtrl->mState == uSubPanelCtrlGUI::STATE_DETAIL && mpCtrl->mLocalRno == 2 && panelAtRest(); };
            for (u32 f = 0; f < 120 && !takesKeys(); ++f) frame(*player, kChapterNoKey);
            ASSERT_TRUE(takesKeys()) << "panel " << mpCtrl->mState << " step " << mpCtrl->mLocalRno;
            const s32 page = court->mPage, tab = court->getTab();
            if (c.kind == Detail::KIND_MODEL) examineTheModel(*player, court->mDetail, c.evidence);
            if (c.kind == Detail::KIND_TEXT) turnThePages(*player, court->mDetail, {6, 7});
            if (c.kind == Detail::KIND_PAGES) turnThePages(*player, court->mDetail, {53, 56, 67});
            EXPECT_TRUE(press(*player, kChapterKeyBack, [&] { return court->getState() == uCourtRecordGUI::ROUTINE_BROWSE && panelAtRest(); }))
                << "record " << court->getState() << ", panel " << mpCtrl->mState;
            EXPECT_EQ(court->mDetail.getKind(), u32(Detail::KIND_NONE));
            EXPECT_EQ(court->getCursor(), cursor) << "the list comes back as it was";
            EXPECT_EQ(court->mPage, page);
            EXPECT_EQ(court->getTab(), tab);
            EXPECT_EQ(chapterListOf(*court), qk ? "1 2 3 4 5 6 7 8 9 14 " : "1 2 3 4 5 6 7 8 9 ");
            EXPECT_EQ(mpCtrl->mState, uSubPanelCtrlGUI::STATE_CFILE);
        }
    }

    // The page key turns on and wraps at the last page; the back key turns
    // back and, from page 0, to the last page. `rows` are the detail
    // indexes of the pages in order, whose sheet rows the blood sample's
    // sheet follows.
    template <class Player>
    void turnThePages(Player& player, uCourtRecordGUI::cDetail& detail, const std::vector<s32>& rows) {
        const bool text = detail.getKind() == uCourtRecordGUI::cDetail::KIND_TEXT;
        const s32 count = s32(rows.size());
        ASSERT_EQ(detail.getPage(), 0);
        // On through every page to page 0 again, then back over the wrap.
        std::vector<std::pair<u32, s32>> turns;
        for (s32 n = 1; n <= count; ++n) turns.push_back({kChapterKeyPageOn, n % count});
        turns.push_back({kChapterKeyPageBack, count - 1});
        turns.push_back({kChapterKeyPageBack, count - 2});
        for (const auto& [key, page] : turns) {
            SCOPED_TRACE(testing::Message() << "key " << key << " to page " << page);
            frame(player, key, key);
            for (u32 f = 0; f < 60 && detail.mSlideState != uCourtRecordGUI::cDetail::SLIDE_IDLE; ++f) frame(player, kChapterNoKey);
            EXPECT_EQ(detail.mSlideState, u32(uCourtRecordGUI::cDetail::SLIDE_IDLE));
            EXPECT_EQ(detail.getPage(), page);
            EXPECT_EQ(detail.getKind(), text ? u32(uCourtRecordGUI::cDetail::KIND_TEXT) : u32(uCourtRecordGUI::cDetail::KIND_PAGES));
            if (!text) {
                const auto* sample = detail.getSample();
                ASSERT_NE(sample, nullptr);
                const auto* row = uCourtRecordGUI::cDetail::uSampleGUI::findRow(u32(rows[size_t(page)]));
                ASSERT_NE(row, nullptr);
                const std::string name = " " + std::to_string(uCourtRecordGUI::cDetail::uSampleGUI::nameMessage(*row));
                EXPECT_TRUE(sample->mNameText.size() > name.size() &&
                            sample->mNameText.compare(sample->mNameText.size() - name.size(), name.size(), name) == 0)
                    << "the sheet follows: " << sample->mNameText;
            }
            frame(player, kChapterNoKey);
        }
    }

    // The model through the evidence row's start view on viewport 2. A check
    // script's 780 on the evidence waits only while the cursor lies on a
    // spot, any or the one it names, and asks the zoom every time.
    template <class Player>
    void examineTheModel(Player& player, uCourtRecordGUI::cDetail& detail, u32 evidence) {
        using Detail = uCourtRecordGUI::cDetail;
        const uAppMotionCamera* camera = detail.getCamera();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(detail.getModel(), nullptr);
        EXPECT_EQ(mpCameras->getViewportCamera(Detail::VIEWPORT), camera);
        EXPECT_EQ(camera->mCameraPos.x, 0.0f);
        EXPECT_EQ(camera->mCameraPos.y, 0.0f);
        EXPECT_EQ(camera->mCameraPos.z, nSampleData::kEvidenceCamZ);
        EXPECT_EQ(camera->mTargetPos.z, 0.0f);
        EXPECT_FLOAT_EQ(detail.getModel()->mScale.x, 1.0f) << "grown";
        const bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        const s32 spot = nSampleData::evidenceSpotPart(qk, 0), other = nSampleData::evidenceSpotPart(qk, 1);
        const nModelFixture::FlatBox box = nSampleData::evidenceBox(0);
        struct Case {
            const char* what;
            f32 x, y, z;
            s32 wanted;
            bool waits;
        };
        const f32 boxX = (box.low[0] + box.high[0]) / 2.0f;
        for (const Case& c : {Case{"the gap", 0.0f, 0.0f, 0.0f, -1, false}, Case{"box 0, another spot named", boxX, 0.0f, box.low[2], other, false},
                              Case{"box 0, any spot", boxX, 0.0f, box.low[2], -1, true},
                              Case{"box 0, its spot named", boxX, 0.0f, box.low[2], spot, true}}) {
            SCOPED_TRACE(c.what);
            f32 x = 0.0f, y = 0.0f;
            nEvidenceRows::screenPointOf(*camera, c.x, c.y, c.z, kChapterScreenW, kChapterScreenH, x, y);
            detail.getCursor()->setScreenX(x);
            detail.getCursor()->setScreenY(y);
            detail.mSpotCache = -999;
            detail.mExamineRequested = 0;
            // Each check starts afresh; a wait it raised is dropped after, so
            // that the chapter's page does not jump.
            player.mExtendRoutine = 0;
            const std::string words = std::to_string(evidence) + " " + std::to_string(c.wanted) + " 0";
            detail.mSpotCache = -999;
            player.execCommand(nCommandTest::parse("S780", words.c_str()));
            EXPECT_EQ(player.mExtendRoutine != 0, c.waits);
            EXPECT_EQ(detail.mExamineRequested, 1);
            player.mExtendRoutine = 0;
        }
    }

    InMemoryResources mPictures;
    nAreaTest::Owned<nQK::sAppTable> mpQKTables{kxNew<nQK::sAppTable>()};
    nAreaTest::Owned<nVX::sAppTable> mpVXTables{kxNew<nVX::sAppTable>()};
    nAreaTest::Owned<sCollision> mpCollision{sCollision::create()};
};

TEST_F(CourtRecordChapterTest, TheQKChapterFilesItsListsAndTheLowerPanelBrowsesThem) {
    readTheChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
}

TEST_F(CourtRecordChapterTest, TheVXChapterFilesItsListsAndTheLowerPanelBrowsesThem) {
    readTheChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
}

TEST_F(CourtRecordChapterTest, TheQKDetailChapterOpensItsEvidenceDetailsFromTheList) {
    openTheDetails<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
}

TEST_F(CourtRecordChapterTest, TheVXDetailChapterOpensItsEvidenceDetailsFromTheList) {
    openTheDetails<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
}

}  // namespace
