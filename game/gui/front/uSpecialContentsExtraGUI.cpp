#include "game/gui/front/uSpecialContentsExtraGUI.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/front/RibbonIcon.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/scenario/sScenario.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/object/cGUIObjTextureSet.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uSpecialContentsExtraGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSpecialContentsExtraGUI::cTitlePanel, KxObject, 0);
KX_DEFINE_CLASS(uSpecialContentsExtraGUI::cThumbnail, KxObject, 0);
KX_DEFINE_CLASS(uSpecialContentsExtraGUI::cTop, KxObject, 0);

namespace nExtraList {


enum Button : u32 { DECIDE = 0, BACK = 1, UP = 10, DOWN = 12 };
enum SystemSound : s32 { SOUND_CURSOR = 0, SOUND_DECIDE = 1, SOUND_BACK = 2 };
enum Flow : u32 { FLOW_CLOSED = 2, FLOW_SHOWN = 3, FLOW_OPEN = 4, FLOW_CLOSE = 5 };
constexpr s32 DIALOG_MODE = 6;
constexpr s32 DIALOG_SIZE = 2;
constexpr s32 ANSWER_YES = 0;
constexpr s32 ANSWER_NO = 1;
// The words of the extras' seen store hold 32 entries each.
constexpr s32 SEEN_LIMIT = 64;

void playSystemSound(s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(number);
}

bool isJapaneseGUI() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

template <class Object>
Object* childOf(uAppGUI& gui, cGUIInstance* instance, const char* name) {
    return kxCast<Object>(gui.findChild(instance, name));
}

// The object of id `id` in the instance's animation (null for none or
// another class).
template <class Object>
Object* childById(cGUIInstAnimation* instance, u32 id) {
    if (instance == nullptr || instance->getRootObject() == nullptr) return nullptr;
    return kxCast<Object>(instance->getRootObject()->findById(id));
}

void showText(cGUIObjMessage* object, const char* text) { uAppGUI::showMessageText(object, text); }

cSysMsgControl* dialog() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? nAreaGUI::controlOf<cSysMsgControl>(gui->getSysMsgGUI()) : nullptr;
}

uSaveLoadGUI* saveLoadGUI() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uSaveLoadGUI>(gui->getSaveLoadGUI()) : nullptr;
}

bool isSaveLoadIdle() {
    const uSaveLoadGUI* saveLoad = saveLoadGUI();
    return saveLoad == nullptr || saveLoad->isIdle();
}

// Word 0 of the extras' seen store: bit n-1 for entry n.
u32* seenWord() {
    sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr ? &flags->mExtraNewFlag.mRaw[0] : nullptr;
}

}  // namespace nExtraList

// ---- Parts ----

void uSpecialContentsExtraGUI::cTitlePanel::playSequence(u32 sequence) {
    if (mpInstance == nullptr) return;
    const f32 childFrame = mpNewMark != nullptr ? mpNewMark->getChildFrame() : 0.0f;
    mpInstance->setSequenceId(sequence);
    if (mpNewMark != nullptr) {
        mpNewMark->setChildAnimPlay(true);
        mpNewMark->setChildFrame(childFrame, true);
    }
    applyNewMark();
}

void uSpecialContentsExtraGUI::cTitlePanel::applyNewMark() {
    if (mpNewMark != nullptr) mpNewMark->setVisible(mNew);
}

void uSpecialContentsExtraGUI::cThumbnail::bind(uAppGUI& gui, cGUIInstance* instance) {
    mpInstance = kxCast<cGUIInstAnimation>(instance);
    mpPanel = nExtraList::childOf<cGUIObjTextureSet>(gui, instance, "t_panel");
    mpPicture = nExtraList::childOf<cGUIObjTexture>(gui, instance, "t_icon");
    mpTextJpn = nExtraList::childOf<cGUIObjMessage>(gui, instance, "m_text_jpn");
    mpTextEng = nExtraList::childOf<cGUIObjMessage>(gui, instance, "m_text_eng");
}

void uSpecialContentsExtraGUI::cThumbnail::setText(const cGUIMessageFile& messages, s32 number) {
    nExtraList::showText(nExtraList::isJapaneseGUI() ? mpTextJpn : mpTextEng, messages.text(number));
}

void uSpecialContentsExtraGUI::cThumbnail::clearText() { nExtraList::showText(nExtraList::isJapaneseGUI() ? mpTextJpn : mpTextEng, ""); }

// ---- Set-up ----

uSpecialContentsExtraGUI::uSpecialContentsExtraGUI() : uAppGUI(LAYOUT) {}

void uSpecialContentsExtraGUI::init() {
    uAppGUI::init();
    mMessages.load(MESSAGES);
    mpRoot = kxCast<cGUIInstNull>(findInstance("Null_extra_eEdition"));
    // The extras open all their screens at once: this one stays out of
    // sight until the area starts it.
    setShown(false);
    if (mpRoot != nullptr) mpRoot->setVisible(false);
    mpBackground = kxCast<cGUIInstAnimation>(findInstance("i_BG"));
    mpScroll = kxCast<cGUIInstAnimation>(findInstance("i_scroll"));
    bindEntries();
    mThumbnail.bind(*this, findInstance("i_panel_eIcon"));
    mThumbnail.setText(mMessages, s32(mDescriptionBase));
    cGUIInstance* top = findInstance("i_top_ribbon");
    mTop.mpInstance = kxCast<cGUIInstAnimation>(top);
    mTop.mpCaption = nExtraList::childOf<cGUIObjMessage>(*this, top, "m_top");
    mTop.mpIcon = nExtraList::childOf<cGUIObjTexture>(*this, top, "t_icon");
    nExtraList::showText(mTop.mpCaption, mMessages.text(s32(mTop.mMessage)));
    const sInputAction* input = sInputAction::getInstance();
    mGuide = cButtonGuideRequest();
    mGuide.addItem(nExtraList::BACK, -1, input != nullptr && !input->isPadMode() ? 4 : 3);
    setRoutine(FINISHED);
    // A last number outside the list (save data may hold anything) starts on
    // the first entry.
    const sScenario* scenario = sScenario::getCurrent();
    const u8 last = scenario != nullptr ? scenario->mLastExtraEdition : 0;
    mCursor = last >= FIRST_EDITION && last <= LAST_EDITION ? last : FIRST_EDITION;
}

void uSpecialContentsExtraGUI::bindEntries() {
    for (s32 i = 0; i < ENTRY_NUM; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "i_eEdition_List_%02d", i);
        cTitlePanel& entry = mEntries[i];
        entry.mpInstance = kxCast<cGUIInstAnimation>(findInstance(name));
        entry.mpName = nExtraList::childOf<cGUIObjMessage>(*this, entry.mpInstance, "m_name");
        entry.mpNewMark = nExtraList::childById<cGUIObjChildAnimationRoot>(entry.mpInstance, NEW_MARK_ID);
        entry.mNew = true;
        if (i >= FIRST_EDITION) {
            entry.mNew = computeNew(i);
            entry.applyNewMark();
        }
    }
    setNames();
}

bool uSpecialContentsExtraGUI::isSeen(s32 entry) {
    const u32* word = nExtraList::seenWord();
    if (word == nullptr || entry < 1 || entry > nExtraList::SEEN_LIMIT) return false;
    // Entries past 32 lie in the store's next word.
    return (word[(entry - 1) / 32] >> ((entry - 1) % 32) & 1u) != 0;
}

bool uSpecialContentsExtraGUI::computeNew(s32 entry) const {
    if (entry == 0) return true;
    const sAppSaveData* save = sAppSaveData::getInstance();
    return save == nullptr || !save->isSystemValid() || !isSeen(entry);
}

void uSpecialContentsExtraGUI::setNames() {
    for (s32 i = 0; i < ENTRY_NUM; ++i) nExtraList::showText(mEntries[i].mpName, mMessages.text(s32(mFirstNameMessage) + i - 1));
}

void uSpecialContentsExtraGUI::refreshEntries() {
    for (s32 i = 0; i < ENTRY_NUM; ++i) {
        cTitlePanel& entry = mEntries[i];
        if (i >= FIRST_EDITION) entry.mNew = computeNew(i);
        entry.playSequence(i == mCursor ? nTitleGUI::SEQ_CURSOR : nTitleGUI::SEQ_NORMAL);
    }
}

// ---- Per frame ----

void uSpecialContentsExtraGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case START: opening(); break;
    case RUNNING: input(); break;
    case CONFIRM: confirm(); break;
    case CANCEL: cancel(); break;
    case LAUNCH: launch(); break;
    default: break;
    }
}

void uSpecialContentsExtraGUI::update() {
    uGUI::update();
    if (mpScroll != nullptr) mpScroll->setVisible(false);
    if (mThumbnail.mpPicture != nullptr && mCursor >= FIRST_EDITION && mCursor <= LAST_EDITION)
        mThumbnail.mpPicture->setTexture(thumbnailTextureOf(mCursor));
    mThumbnail.setText(mMessages, s32(mCursor + mDescriptionBase - 1));
}

void uSpecialContentsExtraGUI::clearTexts() {
    if (getRoutine() != FINISHED) return;
    mThumbnail.clearText();
    nExtraList::showText(mTop.mpCaption, "");
    for (cTitlePanel& entry : mEntries) nExtraList::showText(entry.mpName, "");
}

void uSpecialContentsExtraGUI::enterFlow(u32 id) { mFlowMissing = !startSequence(id); }

bool uSpecialContentsExtraGUI::isFlowAt(s32 id) { return mFlowMissing || nTitleGUI::currentFlowId(*this) == id; }

void uSpecialContentsExtraGUI::setGuideBarShown(bool shown) {
    sAppGUI* gui = sAppGUI::getInstance();
    uButtonGuideGUI* bar = gui != nullptr ? kxCast<uButtonGuideGUI>(gui->peekGUI(72)) : nullptr;
    if (bar == nullptr) return;
    if (shown) {
        bar->showBar();
    } else {
        bar->hideBar(0);
    }
}

void uSpecialContentsExtraGUI::opening() {
    if (getStep() == 0) {
        setNames();
        mThumbnail.setText(mMessages, s32(mDescriptionBase));
        nExtraList::showText(mTop.mpCaption, mMessages.text(s32(mTop.mMessage)));
        enterFlow(nExtraList::FLOW_OPEN);
        setShown(true);
        if (mpRoot != nullptr) mpRoot->setVisible(true);
        setPlay(true);
        mTouch.clear();
        setStep(1);
        return;
    }
    if (!isFlowAt(nExtraList::FLOW_SHOWN)) return;
    refreshEntries();
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mGuide);
    if (mTop.mpIcon != nullptr) {
        mTop.mpIcon->setFixFrame(true);
        mTop.mpIcon->setFrame(f32(mTop.mIconFrame), true);
    }
    nRibbonIcon::layout(mTop.mpIcon, mTop.mpCaption);
    setRoutine(RUNNING);
}

void uSpecialContentsExtraGUI::input() {
    if (!inputButtons()) inputPointer();
    bool settled = true;
    for (cTitlePanel& entry : mEntries) settled = settled && nTitleGUI::isFinished(entry.mpInstance);
    if (settled) refreshEntries();
}

bool uSpecialContentsExtraGUI::inputButtons() {
    if (nAreaService::isTrigger(nExtraList::BACK)) {
        nExtraList::playSystemSound(nExtraList::SOUND_BACK);
        setRoutine(CANCEL);
        return true;
    }
    if (nAreaService::isOn(nExtraList::UP) || nAreaService::isOn(nExtraList::DOWN)) {
        if (nAreaService::isRepeat(nAreaService::isOn(nExtraList::UP) ? nExtraList::UP : nExtraList::DOWN)) {
            const bool up = nAreaService::isOn(nExtraList::UP);
            mCursor = up ? (mCursor == FIRST_EDITION ? LAST_EDITION : mCursor - 1)
                         : (mCursor == LAST_EDITION ? FIRST_EDITION : mCursor + 1);
            nExtraList::playSystemSound(nExtraList::SOUND_CURSOR);
            mTouch.clearHeld();
        }
        return true;
    }
    if (nAreaService::isTrigger(nExtraList::DECIDE)) {
        nExtraList::playSystemSound(nExtraList::SOUND_DECIDE);
        setRoutine(CONFIRM);
        mTouch.clearHeld();
        return true;
    }
    return false;
}

void uSpecialContentsExtraGUI::inputPointer() {
    if (mTouch.updateHeld()) {
        for (s32 i = FIRST_EDITION; i <= LAST_EDITION; ++i) {
            if (!nTitleGUI::isPointerOnHit(*this, mEntries[i].mpInstance)) {
                mTouch.clearBit(u32(i));
                continue;
            }
            if (i == mCursor) {
                mTouch.setBit(u32(i));
            } else {
                mCursor = u8(i);
                nExtraList::playSystemSound(nExtraList::SOUND_CURSOR);
                mTouch.clearHeld();
                return;
            }
        }
        return;
    }
    if (mTouch.isClicked(mCursor)) {
        nExtraList::playSystemSound(nExtraList::SOUND_DECIDE);
        setRoutine(CONFIRM);
    }
}

void uSpecialContentsExtraGUI::confirm() {
    cSysMsgControl* box = nExtraList::dialog();
    switch (getStep()) {
    case 0:
        if (box != nullptr) box->open(confirmMessageOf(mCursor), nExtraList::DIALOG_MODE, nExtraList::DIALOG_SIZE, false, cSysMsgControl::SOUND_DECIDE);
        setGuideBarShown(false);
        setStep(1);
        break;
    case 1: {
        if (box != nullptr && !nAreaGUI::isIdle(dynamic_cast<cUnit*>(box))) return;
        // Without a nExtraList::dialog nothing can be asked: the list comes back.
        const s32 answer = box != nullptr ? box->getResult() : nExtraList::ANSWER_NO;
        if (answer == nExtraList::ANSWER_YES) {
            answerYes();
        } else if (answer == nExtraList::ANSWER_NO) {
            setRoutine(RUNNING);
            setGuideBarShown(true);
        }
        break;
    }
    default:
        if (nAreaService::isFading() || !nTitleGUI::isFinished(mEntries[mCursor].mpInstance)) return;
        setRoutine(LAUNCH);
        break;
    }
}

void uSpecialContentsExtraGUI::answerYes() {
    cTitlePanel& entry = mEntries[mCursor];
    entry.mNew = false;
    entry.applyNewMark();
    entry.playSequence(nTitleGUI::SEQ_DECIDED);
    if (u32* word = nExtraList::seenWord()) word[(mCursor - 1) / 32] |= 1u << ((mCursor - 1) % 32);
    mDecided = true;
    nAreaService::fadeMaster(0.0f, 1.0f, DECIDE_FADE_FRAMES);
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(~u64(0));
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
    setStep(2);
}

void uSpecialContentsExtraGUI::cancel() {
    switch (getStep()) {
    case 0:
        nAreaService::fadeMaster(0.0f, 1.0f, CANCEL_FADE_FRAMES);
        if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
        setStep(1);
        break;
    case 1:
        if (nAreaService::isFading()) return;
        enterFlow(nExtraList::FLOW_CLOSE);
        setStep(2);
        break;
    default:
        if (!isFlowAt(nExtraList::FLOW_CLOSED)) return;
        setShown(false);
        setRoutine(FINISHED);
        break;
    }
}

void uSpecialContentsExtraGUI::launch() {
    switch (getStep()) {
    case 0:
        if (!nExtraList::isSaveLoadIdle()) return;
        if (uSaveLoadGUI* saveLoad = nExtraList::saveLoadGUI())
            saveLoad->start(uSaveLoadGUI::MODE_SYSTEM, 0, true, true, uSaveLoadGUI::NO_START_SLOT, false, true, true);
        setStep(1);
        break;
    case 1:
        if (nExtraList::isSaveLoadIdle()) setStep(2);
        break;
    default:
        if (sOption* option = sOption::getInstance()) option->mInSpecialContents = false;
        if (sScenario* scenario = sScenario::getCurrent()) scenario->mLastExtraEdition = mCursor;
        if (sAppArea* areas = sAppArea::getInstance()) areas->startScenario(EDITION_SCENARIO, mCursor, EDITION_SET, 0);
        mRno = IDLE;
        break;
    }
}
