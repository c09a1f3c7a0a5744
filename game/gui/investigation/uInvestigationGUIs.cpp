#include "game/gui/investigation/uInvestigationGUIs.h"

#include <cstdio>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/MoveEntries.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/scenario/VXScenario.h"
#include "game/table/AppTables.h"
#include "game/table/sAppTable.h"
#include "render/texture/rTexture.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObject.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uMoveMainGUI, uAppGUI, 0);

uMoveMainGUI* uMoveMainGUI::mpInstance = nullptr;

namespace {

constexpr u32 SEQ_NORMAL = 1, SEQ_APPEAR = 2, SEQ_LEAVE = 3, SEQ_HIDDEN = 10012;
constexpr u32 SCALE_INSTANCE_ID = 5, PANEL_OBJECT_ID = 43;
constexpr s32 HINT_SE_TYPE = 2, HINT_SE = 50;
constexpr u32 GUIDE_BACK = 1;
constexpr const char* ICON_PARTNER = "UI\\1_ig\\13_dtc\\tex\\dtc_move_chr_icon01_BM_NOMIP_HQ";
constexpr const char* ICON_PARTNER_LATER = "UI\\1_ig\\13_dtc_QK\\tex\\dtc_move_chr_icon02_BM_NOMIP_HQ";

using nInvestigation::isJapaneseGUI;

using nInvestigation::sequenceOf;
bool finished(cGUIInstAnimation* instance) { return instance != nullptr && instance->isFinished(); }

const nQK::sScenario* scenario() { return nSubPanel::setScenario(); }

// The QK picture of place 16, which changes with the story; null elsewhere.
const char* specialPictureQK(s32 place, bool current) {
    const nQK::sScenario* s = scenario();
    if (place != 16 || s == nullptr) return nullptr;
    const bool early = (s->mScenarioNo == 1 && s->mChapterNo < 1) || s->mScenarioNo == 2;
    if (early) return current ? "13_dtc_QK\\tex\\dtc_move_pic_color07_02_BM_NOMIP_HQ" : "13_dtc_QK\\tex\\dtc_move_pic07_2_BM_NOMIP_HQ";
    if (s->mScenarioNo == 1) return current ? "13_dtc_QK\\tex\\dtc_move_pic_color07_03_BM_NOMIP_HQ" : "13_dtc_QK\\tex\\dtc_move_pic07_3_BM_NOMIP_HQ";
    return nullptr;
}

template <class Tables>
const char* tablePicture(const Tables* tables, s32 place, bool current) {
    const auto* row = tables != nullptr && place >= 0 ? kxTableRow(tables->mID_PLACE, u32(place)) : nullptr;
    if (row == nullptr) return nullptr;
    const char* text = current ? row->colorPicPath.text() : row->picPath.text();
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// Places whose main panel always shows, visited or not, at these points of
// the story.
bool alwaysShownQK(s32 place, u32 scenarioNo) {
    return (place == 5 && scenarioNo >= 3) || ((place == 8 || place == 11 || place == 16 || place == 17) && scenarioNo >= 2);
}

bool alwaysShownVX(s32 place, u32 scenarioNo) {
    return scenarioNo == 4 && (place == 5 || place == 8 || place == 11 || place == 18);
}

}  // namespace

// The newest screen is the one auto clear steers.
uMoveMainGUI::uMoveMainGUI() : uAppGUI(LAYOUT) {
    mpInstance = this;
    setRoutine(STATE_IDLE);
    mGuideRequest.mPriority = cButtonGuideRequest::PRIORITY_OF_OWNER;
}

uMoveMainGUI::~uMoveMainGUI() {
    releaseCommonMessages();
    if (mpInstance == this) mpInstance = nullptr;
}

void uMoveMainGUI::releaseCommonMessages() {
    nAppMessageFile::release(mpCommonMessages);
}

void uMoveMainGUI::init() {
    reload(false);
    setShown(false);
    bindParts();
    setInstanceSequence(mpHintWindow, SEQ_HIDDEN);
    releaseCommonMessages();
    mpCommonMessages = nAppMessageFile::loadLocalised("msgCommon\\UI_jpn");
    showMessageText(mpHintText, mpCommonMessages != nullptr ? mpCommonMessages->getMessage(0) : nullptr);
    setPriority(PRIORITY);
    mGuideRequest = cButtonGuideRequest{};
    mGuideRequest.addItem(GUIDE_BACK, -1, nSubPanel::guideStyle());
}

void uMoveMainGUI::bindParts() {
    mpScaleInstance = uGUI::findInstance(SCALE_INSTANCE_ID);
    mpMainPanel = kxCast<cGUIInstAnimation>(findInstance("i_main_panel00"));
    mpSubPanel = kxCast<cGUIInstAnimation>(findInstance("i_main_panel01"));
    mpHintWindow = kxCast<cGUIInstAnimation>(findInstance("i_pop_up_window"));
    mpPicture = mpNowMark = mpNewMark = mpPanelObject = nullptr;
    mpContentText = mpSupportText = mpHintText = nullptr;
    if (mpMainPanel != nullptr) {
        mpPicture = findChild(mpMainPanel, "pg_picture");
        mpContentText = kxCast<cGUIObjMessage>(findChild(mpMainPanel, "m_text01"));
        mpNowMark = findChild(mpMainPanel, "Null_now");
        mpNewMark = findChild(mpMainPanel, "Null_new");
        if (cGUIObject* root = mpMainPanel->getRootObject()) mpPanelObject = root->findById(PANEL_OBJECT_ID);
    }
    if (mpSubPanel != nullptr) {
        const char* name = isJapaneseGUI() ? "m_text02_jpn" : "m_text02_eng";
        mpSupportText = kxCast<cGUIObjMessage>(findChild(mpSubPanel, name));
    }
    if (mpHintWindow != nullptr) mpHintText = kxCast<cGUIObjMessage>(findChild(mpHintWindow, "Message0"));
}

void uMoveMainGUI::requestDelete() {
    restoreTextures();
    releaseCommonMessages();
    uAppGUI::requestDelete();
}

// ---- Textures ----

// The path is kept whenever the entry took the texture, also when it held
// none before (the layout's first picture), which answers no previous one.
void uMoveMainGUI::putTexture(u32 entry, const char* path, char* keptPath) {
    const nGUI::Texture* slot = getLayout() != nullptr ? getLayout()->findTexture(entry) : nullptr;
    const cResource* held = slot != nullptr ? slot->mpTexture : nullptr;
    rTexture* previous = replaceTexture(entry, path);
    if (slot != nullptr && slot->mpTexture != nullptr && slot->mpTexture != held) std::snprintf(keptPath, PATH_SIZE, "%s", path);
    if (previous == nullptr) return;
    if (sResource* manager = sResource::getInstance()) manager->release(previous);
}

void uMoveMainGUI::restoreTextures() {
    putTexture(PICTURE_ENTRY, DEFAULT_PICTURE, mPicturePath);
    putTexture(ICON_ENTRY, DEFAULT_ICON, mIconPath);
}

void uMoveMainGUI::showCharacterIcon() {
    const nQK::sScenario* s = scenario();
    const bool partner = s != nullptr && s->mPlayer == 1;
    const char* path = !partner ? DEFAULT_ICON : nInvestigation::isQK() && nInvestigation::statusFlag(73) ? ICON_PARTNER_LATER
                                                                                                        : ICON_PARTNER;
    putTexture(ICON_ENTRY, path, mIconPath);
}

// ---- Showing ----

void uMoveMainGUI::show(bool withHint) {
    setShown(true);
    setPlay(true);
    mHintPending = withHint ? 1 : 0;
    setInstanceSequence(mpMainPanel, SEQ_APPEAR);
    setInstanceSequence(mpSubPanel, SEQ_APPEAR);
    setInstanceSequence(mpHintWindow, SEQ_HIDDEN);
    setRoutine(withHint ? STATE_HINT_PENDING : STATE_OPENING);
    setPlace(mpShownContent, mpShownSupport, nInvestigation::isVX() ? mPlaceVX : mPlaceQK, mIsCurrent != 0, mIsNew != 0, false);
    showCharacterIcon();
    updateMarks();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuideRequest);
}

void uMoveMainGUI::hide() {
    setInstanceSequence(mpMainPanel, SEQ_LEAVE);
    setInstanceSequence(mpSubPanel, SEQ_LEAVE);
    setRoutine(STATE_CLOSING);
    updateMarks();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

void uMoveMainGUI::setPlace(const char* content, const char* support, s32 place, bool current, bool isNew, bool force) {
    if (nInvestigation::isVX()) setPlaceVX(content, support, place, current, isNew, force);
    else setPlaceQK(content, support, place, current, isNew, force);
}

void uMoveMainGUI::setPlaceQK(const char* content, const char* support, s32 place, bool current, bool isNew, bool force) {
    if (!isShown() || getLayout() == nullptr) return;
    if (place != PLACE_NONE_QK && (place != mPlaceQK || force)) {
        mIsCurrent = current ? 1 : 0;
        mPlaceQK = place;
        mIsNew = isNew ? 1 : 0;
        const char* picture = specialPictureQK(place, current);
        if (picture == nullptr) picture = tablePicture(nQK::sScenario::getQKTables(), place, current);
        if (picture != nullptr) {
            char path[PATH_SIZE];
            std::snprintf(path, sizeof(path), "UI\\1_ig\\%s", picture);
            putTexture(PICTURE_ENTRY, path, mPicturePath);
        }
    }
    if (getState() == STATE_OPENING) return writeTexts("", "");
    if (getState() == STATE_IDLE) showPanelLook(mPlaceQK, true);
    writeTexts(content, support);
    updateMarks();
}

void uMoveMainGUI::setPlaceVX(const char* content, const char* support, s32 place, bool current, bool isNew, bool force) {
    if (!isShown() || getLayout() == nullptr) return;
    if (place != PLACE_NONE_VX && (place != mPlaceVX || force)) {
        mIsCurrent = current ? 1 : 0;
        mPlaceVX = place;
        mIsNew = isNew ? 1 : 0;
        if (const char* picture = tablePicture(nVX::sScenario::getVXTables(), place, current)) {
            char path[PATH_SIZE];
            std::snprintf(path, sizeof(path), "UI\\1_ig\\13_dtc\\tex\\%s", picture);
            putTexture(PICTURE_ENTRY, path, mPicturePath);
        }
    }
    if (getState() == STATE_OPENING) return writeTexts("", "");
    if (getState() == STATE_IDLE) showPanelLook(mPlaceVX, false);
    writeTexts(content, support);
    updateMarks();
}

void uMoveMainGUI::showPanelLook(s32 place, bool qk) {
    const nQK::sScenario* s = scenario();
    const u32 scenarioNo = s != nullptr ? s->mScenarioNo : 0;
    const bool always = qk ? alwaysShownQK(place, scenarioNo) : alwaysShownVX(place, scenarioNo);
    setInstanceSequence(mpMainPanel, mIsNew != 0 && !always ? SEQ_HIDDEN : SEQ_NORMAL);
}

// Texts are written only when they change.
void uMoveMainGUI::writeTexts(const char* content, const char* support) {
    if (content != mpShownContent) {
        mpShownContent = content;
        showMessageText(mpContentText, content != nullptr ? content : "");
    }
    if (support != mpShownSupport) {
        mpShownSupport = support;
        showMessageText(mpSupportText, support != nullptr ? support : "");
    }
}

void uMoveMainGUI::updateMarks() {
    if (mpNowMark != nullptr) mpNowMark->setVisible(mIsCurrent != 0);
    if (mpNewMark != nullptr) mpNewMark->setVisible(mIsCurrent == 0 && mIsNew != 0);
}

// ---- Queries ----

bool uMoveMainGUI::isAnimating() const {
    if (mpMainPanel == nullptr || mpSubPanel == nullptr) return false;
    for (const cGUIInstAnimation* panel : {mpMainPanel, mpSubPanel}) {
        const u32 sequence = sequenceOf(panel);
        if (sequence == SEQ_APPEAR || sequence == SEQ_LEAVE) return true;
    }
    return false;
}

bool uMoveMainGUI::isHintShowing() const {
    const u8 state = getState();
    return state == STATE_HINT_PENDING || state == STATE_HINT_SHOWN || state == STATE_HINT_CLOSING;
}

f32 uMoveMainGUI::getLayoutScale() const {
    const auto* scaled = kxCast<const cGUIInstNull>(static_cast<const cGUIInstance*>(mpScaleInstance));
    if (scaled == nullptr) return 1.0f;
    const f32 scale = getResolutionAdjustFactor(scaled->getResolutionAdjust()).y;
    return scale > 0.0f ? scale : 1.0f;
}

// ---- The frame ----

void uMoveMainGUI::stepHint() {
    switch (getState()) {
    case STATE_HINT_PENDING:
        if (!finished(mpMainPanel) || mHintPending == 0) break;
        mHintPending = 0;
        setRoutine(STATE_HINT_SHOWN);
        setInstanceSequence(mpHintWindow, SEQ_APPEAR);
        nInvestigation::playSe(HINT_SE_TYPE, HINT_SE, this);
        mHintTimer = mHintTime;
        break;
    case STATE_HINT_SHOWN:
        if (!finished(mpHintWindow)) break;
        if (mHintTimer > 0.0f) {
            mHintTimer -= nMoveEntries::frameSeconds();
            setInstanceSequence(mpHintWindow, SEQ_NORMAL);
        } else {
            setInstanceSequence(mpHintWindow, SEQ_LEAVE);
            setRoutine(STATE_HINT_CLOSING);
        }
        break;
    case STATE_HINT_CLOSING:
        if (!finished(mpHintWindow)) break;
        setInstanceSequence(mpHintWindow, SEQ_HIDDEN);
        setRoutine(STATE_IDLE);
        break;
    default: break;
    }
}

void uMoveMainGUI::stepPanels() {
    if (sequenceOf(mpMainPanel) == SEQ_APPEAR && finished(mpMainPanel)) {
        setInstanceSequence(mpMainPanel, SEQ_NORMAL);
        if (getState() == STATE_OPENING) setRoutine(STATE_IDLE);
    }
    if (sequenceOf(mpSubPanel) == SEQ_APPEAR && finished(mpSubPanel)) setInstanceSequence(mpSubPanel, SEQ_NORMAL);
    if (sequenceOf(mpMainPanel) == SEQ_LEAVE && sequenceOf(mpSubPanel) == SEQ_LEAVE && finished(mpMainPanel) &&
        finished(mpSubPanel)) {
        setPlay(false);
        setShown(false);
        restoreTextures();
        setRoutine(STATE_IDLE);
    }
}

void uMoveMainGUI::move() {
    stepHint();
    stepPanels();
    updateMarks();
    uAppGUI::move();
}
