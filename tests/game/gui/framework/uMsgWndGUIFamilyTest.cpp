// The message windows the GUI manager opens over the sample layouts: their
// speaker pictures with the textures' reference counts, the transparency
// option and the language's objects, the properties, what closing tells the
// neighbouring GUIs, the next icon over the second window, and the deletion
// that takes the children along; screen layout 2 with its own scales and
// the cut-in's draw view; and the sub-panel controller's page-clear panel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/AddOnContent.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/framework/uObjectionGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/front/uTutorialButtonIconGUI.h"
#include "game/gui/investigation/uTalkCharGUI.h"
#include "game/gui/message/MessageWindowServices.h"
#include "game/gui/message/uMsgCaptionGUI.h"
#include "game/gui/message/uNameTagGUI.h"
#include "game/gui/message/uNextIconGUI.h"
#include "game/resource/sAppResource.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/InMemoryResources.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/object/cGUIObjRoot.h"
#include "render/texture/rTexture.h"
#include "sampledata/MessageWindowLayouts.h"

namespace {

namespace sample = nSampleData;

class MsgWndGUIFamilyTest : public AppResourceFixture {
public:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        mpOption = kxNew<sOption>();
        for (const auto& [path, layout] : sample::msgWndLayouts()) add(&rGUI::DTI, path.c_str(), nGuiLayoutFixture::build(layout).bytes);
    }
    void TearDown() override {
        app().closeAll();
        settle();
        uMsgWndGUI::useTables(nullptr);
        if (mStop) mStop();
        kxDelete(mpUnits);
        for (cResource* resource : mHeld) mpResource->release(resource);
        mResources.releaseAll(*mpResource);
        kxDelete(mpOption);
        AppResourceFixture::TearDown();
    }
    sAppGUI& app() { return *static_cast<sAppGUI*>(mpGUI); }
    void settle(u32 frames = 3) {
        for (u32 frame = 0; frame < frames; ++frame) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
        }
    }
    cResource* add(KxDTI* record, const char* path, const std::vector<uint8_t>& bytes) {
        cResource* entry = mResources.loadMapped(*mpResource, record, path, bytes);
        EXPECT_NE(entry, nullptr) << path;
        return entry;
    }
    // A texture's stand-in without data at the path the manager maps `path` to.
    cResource* addTexture(const char* path) {
        char buffer[sAppResource::PATH_SIZE];
        KxString mapped;
        const char* resolved = sAppResource::resolvePath(&rTexture::DTI, path, buffer, mapped);
        cResource* entry = resolved != nullptr ? mpResource->createEntry(&rTexture::DTI, resolved, 0, 0) : nullptr;
        EXPECT_NE(entry, nullptr) << path;
        if (entry == nullptr) return nullptr;
        entry->addState(cResource::STATE_LOADED);
        mHeld.push_back(entry);
        return entry;
    }
    uMsgWndGUI* window(u32 id) {
        cUnit* unit = app().getGUI(id);
        settle(1);
        return kxCast<uMsgWndGUI>(unit);
    }
    // The set's manager with player 3 running as `character`'s speaker.
    template <class Scenario, class Player>
    Player* runPlayer(s32 set) {
        mpLauncher->changeEpisodeSet(set);
        auto* scenario = kxNew<Scenario>();
        Player* player = Player::create(3);
        scenario->setScriptPlayer(3, player);
        player->mFlag[0] = 1;
        mStop = [scenario, player] {
            scenario->setScriptPlayer(3, nullptr);
            kxDelete(player);
            kxDelete(scenario);
        };
        return player;
    }
    static s32 refs(const cResource* resource) { return resource != nullptr ? resource->getRefCount() : -1; }

    sAppUnit* mpUnits = nullptr;
    sOption* mpOption = nullptr;
    std::vector<cResource*> mHeld;
    InMemoryResources mResources;
    std::function<void()> mStop;
};

const char* const kCastFolders[2] = {"UI\\2_doc\\21_cast\\tex\\win_", "UI\\2_doc\\21_cast_QK\\tex\\win_"};

// The speaker pictures of one set: each placed picture holds one reference
// more while it stands in the picture slot, the replaced one gives its
// reference back, and after the window's deletion every picture and the
// dummy holds the references it had before.
template <class Tables, class Scenario, class Player>
void picturesKeepTheirCounts(MsgWndGUIFamilyTest& f, s32 set) {
    const bool qk = set == sLauncher::EPISODE_QK;
    Tables& tables = *kxNew<Tables>();
    tables.mID_CHARACTER = kxNew<typename std::remove_pointer_t<decltype(tables.mID_CHARACTER)>>();
    for (u32 n : {1u, 2u}) tables.mID_CHARACTER->list[n].iconPath = sample::speakerIconPath(n).c_str();
    uMsgWndGUI::useTables(&tables);
    Player* player = f.runPlayer<Scenario, Player>(set);
    cResource* dummy = f.addTexture(uMsgWndGUI::DUMMY_PICTURE);
    cResource* pictures[2] = {};
    for (u32 n : {1u, 2u})
        pictures[n - 1] = f.addTexture((std::string(kCastFolders[qk ? 1 : 0]) + sample::speakerIconPath(n) + "_BM_NOMIP_HQ").c_str());
    const s32 dummyBefore = MsgWndGUIFamilyTest::refs(dummy);
    const s32 before[2] = {MsgWndGUIFamilyTest::refs(pictures[0]), MsgWndGUIFamilyTest::refs(pictures[1])};

    uMsgWndGUI* w = f.window(0);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->mpObjIcon, nullptr);
    EXPECT_EQ(MsgWndGUIFamilyTest::refs(dummy), dummyBefore + 1) << "the window holds the dummy";
    rGUI* layout = w->getLayout();
    ASSERT_NE(layout, nullptr);
    const auto slot = [&] { return layout->findTexture(1)->mpTexture; };
    for (u32 n : {1u, 2u}) {
        player->mTalkChrID = s32(n);
        w->showSpeakerPicture();
        EXPECT_EQ(w->getStyle(), uMsgWndGUI::STYLE_PICTURE);
        EXPECT_EQ(slot(), pictures[n - 1]) << n;
        EXPECT_EQ(MsgWndGUIFamilyTest::refs(pictures[n - 1]), before[n - 1] + 1) << n;
        if (n == 2) {
            EXPECT_EQ(MsgWndGUIFamilyTest::refs(pictures[0]), before[0]) << "the replaced picture";
        }
    }
    w->close(true);
    EXPECT_EQ(slot(), dummy) << "closing at once puts the dummy back";
    EXPECT_EQ(MsgWndGUIFamilyTest::refs(pictures[1]), before[1]);
    EXPECT_EQ(MsgWndGUIFamilyTest::refs(dummy), dummyBefore + 2);
    // A speaker without a row's picture leaves the slot as it is.
    player->mTalkChrID = 5;
    w->loadSpeakerPicture();
    EXPECT_EQ(slot(), dummy);
    if constexpr (std::is_same_v<Tables, nQK::sAppTable>) {
        // Add-on characters take their picture from the add-on folder.
        char path[sAppResource::PATH_SIZE];
        ASSERT_TRUE(nAddOnContent::makePath(path, sizeof path, "UI\\cast\\win_"));
        std::strncat(path, "c049_BM_NOMIP_HQ", sizeof path - std::strlen(path) - 1);
        tables.mID_CHARACTER->list[160].iconPath = "c049";
        cResource* addOn = f.addTexture(path);
        player->mTalkChrID = 160;
        w->loadSpeakerPicture();
        EXPECT_EQ(slot(), addOn) << path;
        w->close(true);
    }
    f.app().close(0);
    f.settle();
    EXPECT_EQ(f.app().peekGUI(0), nullptr);
    // The layout stays in the manager's hands with the dummy in its slot;
    // the window's own reference is gone.
    EXPECT_EQ(MsgWndGUIFamilyTest::refs(dummy), dummyBefore + 1);
    EXPECT_EQ(MsgWndGUIFamilyTest::refs(pictures[0]), before[0]);
    EXPECT_EQ(MsgWndGUIFamilyTest::refs(pictures[1]), before[1]);
    uMsgWndGUI::useTables(nullptr);
    kxDelete(&tables);
}

}  // namespace

TEST_F(MsgWndGUIFamilyTest, SpeakerPicturesKeepTheirReferenceCountsInSetTwo) {
    picturesKeepTheirCounts<nQK::sAppTable, nQK::sScenario, nQK::uScriptPlayer>(*this, sLauncher::EPISODE_QK);
}

TEST_F(MsgWndGUIFamilyTest, SpeakerPicturesKeepTheirReferenceCountsInSetOne) {
    picturesKeepTheirCounts<nVX::sAppTable, nVX::sScenario, nVX::uScriptPlayer>(*this, sLauncher::EPISODE_VX);
}

// The transparency option sets the panels' alpha (a value outside the table
// leaves it), the manager's window alpha the object with id 33; the
// language hides the other language's window frame and moves the marker.
TEST_F(MsgWndGUIFamilyTest, SetUpTakesTheTransparencyOptionAndTheLanguagesObjects) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    const struct {
        u8 setting;
        u8 alpha;
    } rows[] = {{0, 255}, {1, 218}, {2, 125}, {3, 255}};
    for (const auto& row : rows) {
        mpOption->mTransparencySetting = row.setting;
        uMsgWndGUI* w = window(0);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->mpObjPanel, nullptr);
        ASSERT_TRUE(w->mpObjPanel->isKindOf(&cGUIObjPolygon::DTI));
        EXPECT_EQ(static_cast<cGUIObjPolygon*>(w->mpObjPanel)->getVertexAlpha(), row.alpha) << int(row.setting);
        EXPECT_EQ(static_cast<cGUIObjPolygon*>(w->mpObjPanelEng)->getVertexAlpha(), row.alpha) << int(row.setting);
        app().close(0);
        settle();
    }
    for (u32 language : {0u, 1u}) {
        for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) mpGUI->setLanguage(language, slot);
        uMsgWndGUI* w = window(0);
        ASSERT_NE(w, nullptr);
        cGUIObject* shade = w->mpInstAnim->getRootObject()->findById(33);
        ASSERT_NE(shade, nullptr);
        EXPECT_EQ(static_cast<cGUIObjPolygon*>(shade)->getVertexAlpha(), 218) << "the manager's window alpha";
        EXPECT_EQ(w->findChild(w->mpInstAnim, language == 0 ? "Null_window_eng" : "Null_window")->getVisible(), false);
        EXPECT_EQ(w->mpObjNullWindow, w->findChild(w->mpInstAnim, language == 0 ? "Null_window" : "Null_window_eng"));
        EXPECT_TRUE(w->mpObjNullWindow->getVisible());
        EXPECT_EQ(w->findChild(w->mpInstAnim, "Null_exam")->getFrame(), f32(language));
        EXPECT_EQ(w->mMarkerPos[0], language == 0 ? 578.0f : 695.0f);
        app().close(0);
        settle();
    }
}

// "発光" flashes, "ベース座標" is the base coordinate, "isVivible" reads the
// unit's visible bit.
TEST_F(MsgWndGUIFamilyTest, ThePropertiesFlashMoveTheBaseAndReadTheVisibleBit) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_VX);
    uMsgWndGUI* w = window(0);
    ASSERT_NE(w, nullptr);
    KxPropertyList list;
    w->buildPropertyList(list);
    KxProperty* flash = list.findByName("\x94\xAD\x8C\xF5");
    KxProperty* base = list.findByName("\x83\x78\x81\x5B\x83\x58\x8D\xC0\x95\x57");
    KxProperty* visible = list.findByName("isVivible");
    ASSERT_NE(flash, nullptr);
    ASSERT_NE(base, nullptr);
    ASSERT_NE(visible, nullptr);
    flash->fireEvent();
    EXPECT_TRUE(w->isFlashing());
    EXPECT_EQ(w->mpInstFlash->getSequenceId(), 1u);
    base->setVector3(KxVector3{1.0f, -6.0f, 2.0f});
    EXPECT_EQ(w->mBaseCoord[1], -6.0f);
    EXPECT_EQ(w->mBaseCoord[3], 0.0f);
    EXPECT_EQ(w->mMarkerPos[0], 578.0f) << "the field after the coordinate is untouched";
    EXPECT_EQ(visible->getU8(), 1);
    w->setShown(false);
    EXPECT_EQ(visible->getU8(), 0);
    for (const char* name : {"mAlphaScale", "mpInstAnim", "mpInstFlash", "mpNameTag", "mpNextIcon", "mpCaption"})
        EXPECT_NE(list.findByName(name), nullptr) << name;
}

// Opening past half shows the tutorial icons' row, and the second window's
// close clears the talk partner's highlight. The window's deletion takes its children along.
TEST_F(MsgWndGUIFamilyTest, CloseTellsTheNeighboursAndDeletionTakesTheChildren) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    auto* icons = static_cast<uTutorialButtonIconGUI*>(app().getGUI(73));
    auto* talk = static_cast<uTalkCharGUI*>(app().getGUI(46));
    ASSERT_NE(icons, nullptr);
    ASSERT_NE(talk, nullptr);
    uMsgWndGUI* w = window(0);
    ASSERT_NE(w, nullptr);
    icons->selectList(2);
    w->open(false);
    for (u32 frame = 0; frame < 2; ++frame) w->move();
    EXPECT_EQ(icons->getCurrentListKind(), 2) << "at half";
    w->move();
    EXPECT_EQ(icons->getCurrentListKind(), 1) << "past half";

    uMsgWndGUI* second = window(37);
    ASSERT_NE(second, nullptr);
    talk->mRightLook = uTalkCharGUI::LOOK_HIGHLIGHT;
    EXPECT_EQ(talk->getHighlightedSide(), 1);
    w->close(true);
    EXPECT_EQ(talk->getHighlightedSide(), 1) << "the main window leaves it";
    second->close(true);
    EXPECT_EQ(talk->getHighlightedSide(), -1);

    cUnitRef children[3] = {cUnitRef(w->getNameTag()), cUnitRef(w->getNextIcon()), cUnitRef(w->getCaption())};
    for (const cUnitRef& child : children) EXPECT_NE(child.get(), nullptr);
    app().close(0);
    settle();
    for (const cUnitRef& child : children) EXPECT_EQ(child.get(), nullptr) << "deleted with the window";
    EXPECT_NE(second->getNameTag(), nullptr) << "the other window keeps its own";
}

// In sub-panel state 15 the main window's next icon shows only over a
// visible, steady second window (opened when absent).
TEST_F(MsgWndGUIFamilyTest, InSubPanelStateFifteenTheNextIconFollowsTheSecondWindow) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    auto* panel = static_cast<uSubPanelCtrlGUI*>(app().getGUI(33));
    ASSERT_NE(panel, nullptr);
    uMsgWndGUI* w = window(0);
    ASSERT_NE(w, nullptr);
    w->open(true);
    w->move();
    EXPECT_EQ(w->getNextIcon()->mAlpha, 1.0f);
    panel->mState = 15;
    EXPECT_EQ(app().peekGUI(37), nullptr);
    w->move();
    EXPECT_EQ(w->getNextIcon()->mAlpha, 0.0f) << "the second window is opened, not yet steady";
    ASSERT_NE(app().peekGUI(37), nullptr);
    auto* second = static_cast<uMsgWndGUI*>(app().peekGUI(37));
    second->open(true);
    w->move();
    EXPECT_EQ(w->getNextIcon()->mAlpha, 1.0f);
    second->setShown(false);
    w->move();
    EXPECT_EQ(w->getNextIcon()->mAlpha, 0.0f) << "hidden";
}

// The sub-panel controller makes its page-clear panel (kind 0) with itself
// as its owner, and deletes it with itself.
TEST_F(MsgWndGUIFamilyTest, TheSubPanelControllerOwnsAPageClearPanelOfKindZero) {
    auto* panel = static_cast<uSubPanelCtrlGUI*>(app().getGUI(33));
    ASSERT_NE(panel, nullptr);
    settle(1);
    uSubPanelPageClearGUI* pageClear = panel->getPageClearGUI();
    ASSERT_NE(pageClear, nullptr);
    EXPECT_EQ(pageClear->mResType, 0);
    EXPECT_EQ(pageClear->mpCtrl, panel);
    cUnitRef held(pageClear);
    app().close(33);
    settle();
    EXPECT_EQ(held.get(), nullptr);
}

// The testimony marker's statement objects (ids 5-14) hold the scenario's
// statement frame, fixed; a restored record with the marker shows it again.
TEST_F(MsgWndGUIFamilyTest, TheMarkersStatementObjectsStandAtTheStatementFrame) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    auto* scenario = kxNew<nQK::sScenario>();
    scenario->mStatementFrame = 3.0f;
    uMsgWndGUI* w = window(0);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->mpInstTestimony, nullptr);
    u8 record[uMsgWndGUI::RECORD_BYTES] = {};
    w->storeState(record);
    record[64] = 1;
    w->restoreState(record);
    EXPECT_EQ(w->mMarkerShown, 1);
    EXPECT_EQ(w->mpInstTestimony->getSequenceId(), 1000003u);
    for (u32 id = 5; id <= 14; ++id) {
        cGUIObject* object = w->mpInstTestimony->getRootObject()->findById(id);
        ASSERT_NE(object, nullptr) << id;
        EXPECT_TRUE(object->getFixFrame()) << id;
        EXPECT_EQ(object->getFrame(), 3.0f) << id;
    }
    kxDelete(scenario);
}

// The running player the window family reads is the set's own player class:
// the VX manager, a QK manager's subclass, hands out VX players.
TEST_F(MsgWndGUIFamilyTest, TheRunningPlayerIsReadAsThePlayerOfItsSet) {
    nVX::uScriptPlayer* vx = runPlayer<nVX::sScenario, nVX::uScriptPlayer>(sLauncher::EPISODE_VX);
    vx->mFlag[0] = 1u << nScriptBits::RUNNING | 1u << nScriptBits::PAGE_END;
    vx->mTalkChrID = 7;
    nMsgWnd::RunningPlayer running = nMsgWnd::runningPlayer();
    EXPECT_TRUE(running.mRunning);
    EXPECT_EQ(running.mFlag0, vx->mFlag[0]);
    EXPECT_EQ(running.mpText, vx->mpScriptObj);
    EXPECT_EQ(running.mTalkChrID, 7);
    mStop();
    mStop = nullptr;
    nQK::uScriptPlayer* qk = runPlayer<nQK::sScenario, nQK::uScriptPlayer>(sLauncher::EPISODE_QK);
    qk->mTalkChrID = 9;
    running = nMsgWnd::runningPlayer();
    EXPECT_TRUE(running.mRunning);
    EXPECT_EQ(running.mTalkChrID, 9);
    qk->mFlag[0] = 0;
    EXPECT_FALSE(nMsgWnd::runningPlayer().mRunning) << "no player runs";
}

// In screen layout 2 the window's root and the name tag keep the scales
// their layouts give them, and the cut-in draws in the overlay's view; in
// the other layouts the scales go back to 1 every frame.
TEST_F(MsgWndGUIFamilyTest, ScreenLayoutTwoKeepsTheScalesAndDrawsTheCutInInTheOverlayView) {
    mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
    const std::unique_ptr<sAppCamera, void (*)(sAppCamera*)> cameras(kxNew<sAppCamera>(), [](sAppCamera* c) { kxDelete(c); });
    for (const u32 layout : {3u, 2u}) {
        SCOPED_TRACE(layout);
        cameras->mScreenLayout = layout;
        uMsgWndGUI* w = window(0);
        ASSERT_NE(w, nullptr);
        uNameTagGUI* tag = w->getNameTag();
        ASSERT_TRUE(w->mpInstRoot != nullptr && tag != nullptr && tag->mpInstAnim != nullptr);
        w->mpInstRoot->setSclX(2.0f);
        tag->mpInstAnim->setSclY(0.5f);
        settle(1);
        const bool kept = layout == 2;
        EXPECT_EQ(w->mpInstRoot->getSclX(), kept ? 2.0f : 1.0f);
        EXPECT_EQ(tag->mpInstAnim->getSclY(), kept ? 0.5f : 1.0f);
        cUnit* cutIn = app().getGUI(1);
        settle(1);
        ASSERT_TRUE(cutIn != nullptr && cutIn->isKindOf(&uObjectionGUI::DTI));
        EXPECT_EQ(cutIn->getDrawView(), kept ? 256u : 1u);
        EXPECT_FALSE(cutIn->isShown());
        app().closeAll();
        settle();
    }
}
