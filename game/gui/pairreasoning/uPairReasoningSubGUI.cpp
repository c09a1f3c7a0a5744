#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"

#include <initializer_list>

#include "core/object/KxDefineClass.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/gui/story/uEventcutGUIImpl.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/sScenario.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObj2D.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjPolygon.h"
#include "gui/system/sGUI.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(uPairReasoningSubGUI, uAppGUI, 0);

namespace {

using G = uPairReasoningSubGUI;

constexpr s32 kStateMessagePlain = 2, kStateCFile = 11, kStatePointOut = 25, kStateMenu = 34, kState3DEvidence = 39,
              kStateHold = 46;
constexpr u32 kEpisodeVX = 1, kEpisodeQK = 2;
constexpr u32 kEventPictureFirstSequence = 1000011;
constexpr s32 kBackButtonKind = 5;
// nVX flag type 0 number 87 adds the back button to the hit guides.
constexpr u32 kGuideFlagType = 0;
constexpr s32 kGuideFlag = 87;

// Requests 0-7 (app pad buttons in item order).
const std::initializer_list<s32> kGuideItems[G::GUIDE_NUM] = {
    {28, 56}, {28, 2, 56}, {28, 56, 1}, {28, 2, 56, 1}, {1}, {28, 2, 7, 56, 9}, {28, 2, 7, 56, 9}, {28, 56, 1}};
enum : s32 {
    GUIDE_DEFAULT = 0, GUIDE_HIT = 1, GUIDE_BACK = 2, GUIDE_HIT_BACK = 3, GUIDE_RECORD = 4,
    GUIDE_PICTURE = 5, GUIDE_PLATE = 6, GUIDE_PLACE = 7, GUIDE_NONE = -1
};

uSubPanelCtrlGUI* subPanel() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uSubPanelCtrlGUI>(gui->peekSubPanelCtrlGUI()) : nullptr;
}

s32 subPanelState() {
    const uSubPanelCtrlGUI* panel = subPanel();
    return panel != nullptr ? panel->mState : -1;
}

bool japaneseText() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

const uEventcutGUI* eventPictures() {
    const sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<const uEventcutGUI>(gui->peekEventcutGUI()) : nullptr;
}

bool pictureShown(u32 slot) {
    const uEventcutGUI* pictures = eventPictures();
    return pictures != nullptr && pictures->isSlotShown(slot, 0);
}

// Slot 0 plays its first-picture sequence and slot 1 is not shown.
bool firstPictureAlone() {
    const uEventcutGUI* pictures = eventPictures();
    const uEventcutGUIImpl* slot = pictures != nullptr ? pictures->getSlot(0) : nullptr;
    return slot != nullptr && slot->mpPicture != nullptr &&
           slot->mpPicture->getSequenceId() == kEventPictureFirstSequence && !pictureShown(1);
}

bool courtRecordInModeOne() {
    const sAppGUI* gui = sAppGUI::getInstance();
    const uCourtRecordGUI* record = gui != nullptr ? kxCast<const uCourtRecordGUI>(gui->peekCourtRecordGUI()) : nullptr;
    return record != nullptr && record->getViewMode() == 1;
}

// Scenario 0, chapter 5, scene 1 (the manager's first three numbers) with
// the sub panel in its 3D-evidence state.
bool evidenceSceneTest() { return nSubPanel::atPosition(0, 5, 1); }

// nQK scenario 2 at place 30.
bool specialPlace() {
    const sScenario* scenario = sScenario::getCurrent();
    return nSubPanel::episodeSet() == s32(kEpisodeQK) && scenario != nullptr && scenario->mScenarioNo == 2 &&
           scenario->mPlaceId == 30;
}

bool backButtonAbsentOrOff() {
    const uSubPanelCtrlGUI* panel = subPanel();
    uSubPanelButtonGUI* buttons = panel != nullptr ? panel->getButtonGUI() : nullptr;
    const cSubPanelButton* back = buttons != nullptr ? buttons->getButtonOfKind(kBackButtonKind) : nullptr;
    return back == nullptr || back->mProc == 0;
}

}  // namespace

uPairReasoningSubGUI::uPairReasoningSubGUI() : uAppGUI(LAYOUT) { setShown(false); }

// A plate shown before the set-up stays shown. The parts' objects exist
// once the layout has played its start, so the look-up plays it and stops.
void uPairReasoningSubGUI::init() {
    const bool shown = isShown();
    reload(true);
    setDrawView(1);
    setPriority(PRIORITY);
    findParts();
    setPlay(false);
    mPlateSequence = SEQUENCE_OFF;
    if (mpNameNull != nullptr) mpNameNull->setVisible(true);
    fixWindowFrame();
    fillGuides();
    setShown(shown);
    if (shown) setPlay(true);
}

void uPairReasoningSubGUI::findParts() {
    mpPlate = kxCast<cGUIInstAnimation>(findInstance("i_plate"));
    mpName = kxCast<cGUIInstAnimation>(findInstance("i_name"));
    mpHitArea = mpPlate != nullptr ? kxCast<cGUIObjPolygon>(findChild(mpPlate, "pg_hit")) : nullptr;
    mpWindowNull = mpPlate != nullptr ? kxCast<cGUIObjNull>(findChild(mpPlate, "Null_window")) : nullptr;
    mpPlateNull = mpPlate != nullptr ? kxCast<cGUIObjNull>(findChild(mpPlate, "Null_plate")) : nullptr;
    mpText = mpPlate != nullptr
                 ? kxCast<cGUIObjText>(findChild(mpPlate, japaneseText() ? "m_text_jpn" : "m_text_eng"))
                 : nullptr;
    mpNameNull = mpName != nullptr ? kxCast<cGUIObjNull>(findChild(mpName, "Null")) : nullptr;
    mpNameText = mpName != nullptr ? kxCast<cGUIObjMessage>(findChild(mpName, "m_name")) : nullptr;
}

void uPairReasoningSubGUI::fillGuides() {
    const s32 style = nSubPanel::guideStyle();
    for (u32 request = 0; request < GUIDE_NUM; ++request) {
        mGuide[request] = cButtonGuideRequest{};
        for (s32 button : kGuideItems[request]) mGuide[request].addItem(button, -1, style);
    }
}

// The window shape: frame 0 for Japanese, 1 for every other language.
void uPairReasoningSubGUI::fixWindowFrame() {
    if (mpWindowNull == nullptr) return;
    mpWindowNull->setFixFrame(true);
    mpWindowNull->setFrame(japaneseText() ? 0.0f : 1.0f, true);
}

// ---- Sequences ----

void uPairReasoningSubGUI::playPlate(u32 sequence) {
    mPlateSequence = sequence;
    if (mpPlate != nullptr) setInstanceSequence(mpPlate, sequence);
}

bool uPairReasoningSubGUI::isPlateFinished() const { return mpPlate == nullptr || mpPlate->isFinished(); }

void uPairReasoningSubGUI::playName(u32 sequence) {
    if (mpName != nullptr) setInstanceSequence(mpName, sequence);
}

u32 uPairReasoningSubGUI::getNameSequence() const { return mpName != nullptr ? mpName->getSequenceId() : SEQUENCE_OFF; }

bool uPairReasoningSubGUI::isNameFinished() const { return mpName == nullptr || mpName->isFinished(); }

void uPairReasoningSubGUI::writeName(const std::string& text) {
    mNameText = text;
    showMessageText(mpNameText, text.empty() ? nullptr : text.c_str());
}

bool uPairReasoningSubGUI::isPlateShown() const {
    return mPlaying && mPlateSequence != SEQUENCE_OFF && mPlateSequence != SEQUENCE_CLOSE &&
           mPlateSequence != SEQUENCE_ALT_CLOSE;
}

// ---- Frame ----

void uPairReasoningSubGUI::move() {
    // A name switch holds the whole panel until its sequence ends.
    if ((mRno & 0xFFu) == 1) {
        if (isNameFinished()) mRno &= ~0xFFu;
        return;
    }
    if (mpName != nullptr) refreshName();
    // The second variant takes over from the first; its frame decides no
    // sequence end and no visibility.
    if (mPlateVariant2 && mPlateSequence != SEQUENCE_PAIR_SECOND) {
        playPlate(SEQUENCE_PAIR_SECOND);
    } else {
        stepPlate();
    }
    if (mpText != nullptr) mpText->setVisible(true);
    fixWindowFrame();
    const uSubPanelCtrlGUI* panel = subPanel();
    if (panel != nullptr && panel->mButtonDecType == 5 && specialPlace()) withdrawGuide();
    uAppGUI::move();
}

void uPairReasoningSubGUI::stepPlate() {
    if (mPlateSequence == SEQUENCE_OPEN && isPlateFinished()) {
        playPlate(SEQUENCE_REST);
        mPlateBusy = false;
    } else if ((mPlateSequence == SEQUENCE_CLOSE || mPlateSequence == SEQUENCE_ALT_CLOSE) && isPlateFinished()) {
        setShown(false);
        mPlateBusy = false;
    } else if (mPlateSequence == SEQUENCE_ALT_OPEN && isPlateFinished()) {
        playPlate(SEQUENCE_ALT_REST);
    }
    const s32 state = subPanelState();
    mPlateVisible = (state == kStatePointOut || state == kStateMenu || state == kState3DEvidence) && !mTextPageEmpty;
    if (mpPlate != nullptr && mpPlate->getVisible() != mPlateVisible) mpPlate->setVisible(mPlateVisible);
}

void uPairReasoningSubGUI::setPlay(bool on) {
    uAppGUI::setPlay(on);
    mPlaying = on;
    if (!on) return;
    if (mPlateVariant1 || mPlateVariant2) {
        playPlate(SEQUENCE_PAIR_FIRST);
    } else if (mMode == 1 || mMode == 2) {
        playPlate(SEQUENCE_PAIR_PLAIN);
    } else {
        choosePlatePlace();
    }
    if (mpName != nullptr) {
        playName(SEQUENCE_OFF);
        mNameStr.clear();
        mpLastName = nullptr;
    }
}

// Mode 0 opens at the alternate place when the point-out cursor (or the
// screen's origin) lies in the zone over the bottom middle of viewport 0.
void uPairReasoningSubGUI::choosePlatePlace() {
    s32 x = 0, y = 0;
    const uSubPanelCtrlGUI* panel = subPanel();
    const uPointOutCtrl* pointOut = panel != nullptr && panel->mState == kStatePointOut ? panel->getPointOutCtrl() : nullptr;
    if (const uCursorGUI* cursor = pointOut != nullptr ? pointOut->getCursorGUI() : nullptr) {
        x = s32(cursor->getScreenX());
        y = s32(cursor->getScreenY());
    }
    const sAppCamera* cameras = sAppCamera::getInstance();
    const KxRect rect = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
    const f32 W = f32(rect.right - rect.left), H = f32(rect.bottom - rect.top);
    const bool inZone = W * mZoneLeft <= f32(x) && f32(x) <= W * mZoneRight && f32(y) >= H * mZoneTop;
    playPlate(inZone ? SEQUENCE_ALT_OPEN : SEQUENCE_OPEN);
    mPlateNormal = inZone ? 0 : 1;
}

// ---- The plate ----

void uPairReasoningSubGUI::showPlate(bool variant1, bool variant2) {
    // A plate that opens or closes is not lit, whatever drag it was left in.
    mRotating = false;
    mPlateVariant1 = variant1;
    mPlateVariant2 = variant2;
    if (!isShown() || !mPlaying) {
        setShown(true);
        setPlay(true);
    } else if (mpPlate == nullptr) {
        return;
    } else if (mMode == 0) {
        const bool alternate = mPlateSequence >= SEQUENCE_ALT_REST && mPlateSequence <= SEQUENCE_ALT_AGAIN;
        playPlate(alternate ? SEQUENCE_ALT_OPEN : SEQUENCE_OPEN);
    } else {
        playPlate(variant2 ? SEQUENCE_PAIR_SECOND : variant1 ? SEQUENCE_PAIR_FIRST : SEQUENCE_PAIR_PLAIN);
    }
    if (mMode == 0) mPlateBusy = true;
    if (mpName != nullptr) mpName->setPosY(mNameY);

    const s32 state = subPanelState();
    if (courtRecordInModeOne()) {
        if (state != kStateHold && !nSubPanel::statusExBit(0)) pushGuide(GUIDE_RECORD);
    } else if (firstPictureAlone() || (state == kState3DEvidence && evidenceSceneTest())) {
        pushGuide(GUIDE_DEFAULT);
    } else if (state == kState3DEvidence && backButtonAbsentOrOff()) {
        pushGuide(GUIDE_HIT);
    } else if (pictureShown(0) && !pictureShown(1)) {
        pushGuide(GUIDE_PICTURE);
    } else if (!pictureShown(0) && !pictureShown(1)) {
        pushGuide(GUIDE_PLATE);
    }
}

void uPairReasoningSubGUI::hidePlate() {
    mRotating = false;
    if (mMode == 0) {
        playPlate(mPlateSequence == SEQUENCE_ALT_REST ? SEQUENCE_ALT_CLOSE : SEQUENCE_CLOSE);
        mPlateBusy = true;
    } else {
        setShown(false);
        setPlay(false);
        mPlateVariant1 = mPlateVariant2 = false;
        playPlate(SEQUENCE_OFF);
    }
    if (subPanelState() == kStateMessagePlain && evidenceSceneTest()) {
        if (sAppGUI* gui = sAppGUI::getInstance()) gui->clearButtonGuides();
        mPushedGuide = GUIDE_NONE;
    } else {
        withdrawGuide();
    }
}

void uPairReasoningSubGUI::setPlateHighlight(bool on) {
    if (mMode == 1 || mPlateBusy) return;
    playPlate(on ? SEQUENCE_HIGHLIGHT : SEQUENCE_REST);
}

void uPairReasoningSubGUI::setRotating(bool on) {
    if (on == mRotating || mMode == 1 || mPlateBusy) return;
    mRotating = on;
    playPlate(on ? SEQUENCE_HIGHLIGHT : SEQUENCE_REST);
}

void uPairReasoningSubGUI::setPlatePlace(s32 place) {
    mPlateNormal = place;
    if (place == 0) playPlate(SEQUENCE_ALT_REST);
    if (place == 1) playPlate(SEQUENCE_REST);
}

void uPairReasoningSubGUI::setMessage(const char* text, s32 page) {
    if (mpText == nullptr || subPanelState() == kStateCFile) return;
    showMessageText(mpText, text);
    const u32 shownPage = page > 0 ? u32(page) : 0;
    mpText->setPage(shownPage, false);
    mTextPageEmpty = mpText->getPageCharCount(shownPage, true) == 0;
}

void uPairReasoningSubGUI::getMoveArea(s32 (&area)[4]) const {
    KxRect rect{};
    if (mpHitArea != nullptr) {
        if (const sAppCamera* cameras = sAppCamera::getInstance()) rect = cameras->getViewport(0).mRegion;
    } else if (const sRender* render = sRender::getInstance()) {
        rect = KxRect{0, 0, s32(render->mScreenSize[0]), s32(render->mScreenSize[1])};
    }
    area[0] = rect.left;
    area[1] = rect.top;
    area[2] = rect.right;
    area[3] = rect.bottom;
}

// ---- Button guides ----

void uPairReasoningSubGUI::pushGuide(s32 request) {
    if (request < 0 || request >= s32(GUIDE_NUM)) return;
    sAppGUI* gui = sAppGUI::getInstance();
    if (gui == nullptr) return;
    gui->setButtonGuide(this, mGuide[request]);
    mPushedGuide = request;
}

void uPairReasoningSubGUI::withdrawGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
    mPushedGuide = GUIDE_NONE;
}

void uPairReasoningSubGUI::updateHitButtonGuide(bool hit) {
    if (courtRecordInModeOne()) {
        pushGuide(GUIDE_RECORD);
    } else if (firstPictureAlone()) {
        const bool flagA = nSubPanel::episodeSet() == s32(kEpisodeVX) && nSubPanel::gameFlag(kGuideFlagType, kGuideFlag);
        const bool flagB = specialPlace();
        if (hit) {
            pushGuide(flagA ? GUIDE_HIT_BACK : flagB ? GUIDE_PLACE : GUIDE_HIT);
        } else {
            pushGuide(flagB ? GUIDE_PLACE : flagA ? GUIDE_BACK : GUIDE_DEFAULT);
        }
    } else if (pictureShown(0) && !pictureShown(1)) {
        pushGuide(GUIDE_PICTURE);
    } else if (!pictureShown(0) && !pictureShown(1)) {
        pushGuide(GUIDE_DEFAULT);
    }
}

// ---- The name label ----

void uPairReasoningSubGUI::copyText(std::string& to, const char* text) {
    to.assign(text != nullptr ? text : "");
    if (to.size() >= TEXT_LIMIT) to.resize(TEXT_LIMIT - 1);
}

void uPairReasoningSubGUI::setName(const char* text) {
    if (mpNameText == nullptr || text == mpLastName) return;
    mpLastName = text;
    mPrevNameStr = mNameStr;
    copyText(mNameStr, text);
    if (!mNameStr.empty()) writeName(mNameStr);
    refreshName();
}

void uPairReasoningSubGUI::switchName(const char* text) {
    if (mpName == nullptr) return;
    copyText(mPendingNameStr, text);
    mRno = (mRno & ~0xFFu) | 1u;
    playName(SEQUENCE_NAME_SWITCH);
}

void uPairReasoningSubGUI::onObjectEvent(u32 ownerInstanceId, u32, u32 event) {
    if (mpName == nullptr || mpNameText == nullptr || ownerInstanceId != mpName->mId || event != NAME_SWITCH_EVENT) return;
    writeName(mPendingNameStr);
}

void uPairReasoningSubGUI::setNameStyle(s32 style) {
    if ((mMode == 0 && mpName == nullptr) || mpNameText == nullptr) return;
    mNameStyle = style;
    const bool empty = mNameStr.empty();
    u32 next = 0;
    switch (getNameSequence()) {
    case SEQUENCE_REST:
        next = empty ? SEQUENCE_CLOSE : style == 0 ? SEQUENCE_NAME_LOW_OPEN : 0;
        break;
    case SEQUENCE_OPEN:
        next = style == 1 ? (empty ? SEQUENCE_OFF : 0) : empty ? SEQUENCE_CLOSE : SEQUENCE_NAME_LOW_OPEN;
        break;
    case SEQUENCE_CLOSE:
        next = empty ? 0 : style == 1 ? SEQUENCE_OPEN : SEQUENCE_NAME_LOW_OPEN;
        break;
    case SEQUENCE_OFF:
    case SEQUENCE_NAME_LOW_CLOSE:
        next = style == 0 && !empty ? SEQUENCE_NAME_LOW_OPEN : 0;
        break;
    case SEQUENCE_NAME_LOW_REST:
        next = style == 1 ? SEQUENCE_OPEN : empty ? SEQUENCE_NAME_LOW_CLOSE : 0;
        break;
    case SEQUENCE_NAME_LOW_OPEN:
        next = style == 1 ? SEQUENCE_OPEN : 0;
        break;
    default:
        break;
    }
    if (next != 0) playName(next);
}

// The label is up exactly when this turns it on: off also takes it down.
void uPairReasoningSubGUI::showName(bool on) {
    playName(on ? SEQUENCE_REST : SEQUENCE_OFF);
    if (mpName != nullptr) mNameShown = on;
}

void uPairReasoningSubGUI::hideName() {
    if (mpName != nullptr) {
        playName(SEQUENCE_OFF);
        mNameStr.clear();
        mpLastName = nullptr;
        mNameShown = false;
    }
    withdrawGuide();
}

// An entering label rests once its sequence ends and shows the name; a
// resting label leaves once the name is gone.
void uPairReasoningSubGUI::settleName(u32 rest) {
    if (!isNameFinished()) return;
    playName(rest);
    writeName(mNameStr);
    mNameShown = true;
}

void uPairReasoningSubGUI::leaveName(u32 leave) {
    if (!mNameStr.empty()) return;
    playName(leave);
    mNameShown = false;
}

void uPairReasoningSubGUI::refreshName() {
    if (mpName == nullptr) return;
    mpName->setVisible(true);
    switch (getNameSequence()) {
    case SEQUENCE_REST:
        leaveName(SEQUENCE_CLOSE);
        break;
    case SEQUENCE_NAME_LOW_REST:
        leaveName(SEQUENCE_NAME_LOW_CLOSE);
        break;
    case SEQUENCE_OPEN:
        settleName(SEQUENCE_REST);
        break;
    case SEQUENCE_NAME_LOW_OPEN:
        settleName(SEQUENCE_NAME_LOW_REST);
        break;
    case SEQUENCE_CLOSE:
    case SEQUENCE_NAME_LOW_CLOSE:
        if (isNameFinished()) {
            playName(SEQUENCE_OFF);
            mNameShown = false;
        }
        break;
    case SEQUENCE_OFF:
        if (!mNameStr.empty()) {
            playName(mNameStyle == 1 ? SEQUENCE_OPEN : SEQUENCE_NAME_LOW_OPEN);
            mNameShown = true;
        }
        break;
    case SEQUENCE_NAME_SWITCH:
        if (isNameFinished()) {
            playName(SEQUENCE_REST);
            mpName->setVisible(!mNameStr.empty());
            writeName(mNameStr);
        }
        break;
    default:
        break;
    }
    placeName();
}

// The label rises to its alternate place in three nVX scenes while it
// stands in its style-1 forms.
void uPairReasoningSubGUI::placeName() {
    const u32 sequence = getNameSequence();
    const bool upperForm = sequence == SEQUENCE_REST || sequence == SEQUENCE_OPEN || sequence == SEQUENCE_CLOSE ||
                           (mNameStyle == 1 && (sequence == SEQUENCE_NAME_HOLD || sequence == SEQUENCE_OFF ||
                                                sequence == SEQUENCE_NAME_SWITCH));
    const bool scene = nSubPanel::episodeSet() == s32(kEpisodeVX) &&
                       (nSubPanel::atPosition(1, 5, 5) || nSubPanel::atPosition(1, 5, 8) || nSubPanel::atPosition(1, 5, 10));
    mpName->setPosY(scene && upperForm ? mNameYAlt : mNameY);
}
