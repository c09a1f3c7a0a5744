#include "game/gui/front/uSpecialContentsMedalGUI.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaServices.h"
#include "game/app/sAchievement.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/RibbonIcon.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjChildAnimationRoot.h"
#include "gui/object/cGUIObjColorAdjust.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/system/sGUI.h"

KX_DEFINE_CLASS(uSpecialContentsMedalGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uSpecialContentsMedalGUI::cMedalIcon, KxObject, 0);
KX_DEFINE_CLASS(uSpecialContentsMedalGUI::cBigMedal, KxObject, 0);
KX_DEFINE_CLASS(uSpecialContentsMedalGUI::cTopRibbon, KxObject, 0);

namespace nMedalGrid {


enum Button : u32 { BACK = 1, UP = 10, RIGHT = 11, DOWN = 12, LEFT = 13, SUB_GOALS = 29 };
enum SystemSound : s32 { SOUND_CURSOR = 0, SOUND_DECIDE = 1, SOUND_BACK = 2 };
enum Flow : u32 { FLOW_CLOSED = 2, FLOW_SHOWN = 3, FLOW_OPEN = 4, FLOW_CLOSE = 5 };

void playSystemSound(s32 number) {
    if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(number);
}

bool isJapaneseGUI() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

bool isEarned(s32 medal) {
    const sAchievement* achievements = sAchievement::getInstance();
    return achievements != nullptr && achievements->isUnlocked(medal);
}

bool isNew(s32 medal) {
    const sAchievement* achievements = sAchievement::getInstance();
    return achievements != nullptr && achievements->isNew(medal);
}

template <class Object>
Object* childOf(uAppGUI& gui, cGUIInstance* instance, const char* name) {
    return kxCast<Object>(gui.findChild(instance, name));
}

// Both colour adjusts show frame 0 for an earned medal, 1 for a locked one.
void setColourFrames(cGUIObjColorAdjust* icon, cGUIObjColorAdjust* frame, bool earned) {
    for (cGUIObjColorAdjust* adjust : {icon, frame}) {
        if (adjust == nullptr) continue;
        adjust->setFixFrame(true);
        adjust->setFrame(earned ? 0.0f : 1.0f, true);
    }
}

void setIconTexture(cGUIObjTexture* icon, s32 medal) {
    if (icon != nullptr) icon->setTexture(uSpecialContentsMedalGUI::FIRST_ICON_TEXTURE + u32(medal));
}

s32 guideIconKind() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && !input->isPadMode() ? 4 : 3;
}

}  // namespace nMedalGrid

// ---- Sub-goal lists ----

nMedalProgress::List nMedalProgress::listOf(s32 medal) {
    static constexpr List kLists[] = {{11, 8, 63, 0}, {12, 3, 71, 8}, {13, 8, 74, 11}, {14, 2, 82, 19}, {17, 7, 84, 21}};
    for (const List& list : kLists)
        if (list.medal == medal) return list;
    return {medal, 0, -1, 0};
}

// ---- Parts ----

void uSpecialContentsMedalGUI::cMedalIcon::bind(uAppGUI& gui, cGUIInstAnimation* instance, u32 medal) {
    mpInstance = instance;
    mMedal = medal;
    mpIconColour = nMedalGrid::childOf<cGUIObjColorAdjust>(gui, instance, "ColorAdjust_icon");
    mpFrameColour = nMedalGrid::childOf<cGUIObjColorAdjust>(gui, instance, "ColorAdjust_color");
    mpIcon = nMedalGrid::childOf<cGUIObjTexture>(gui, instance, "t_medalIcon");
    mpNewMark = nMedalGrid::childOf<cGUIObjChildAnimationRoot>(gui, instance, "a_mark");
}

void uSpecialContentsMedalGUI::cMedalIcon::playSequence(u32 sequence) {
    if (mpInstance == nullptr) return;
    const f32 childFrame = mpNewMark != nullptr ? mpNewMark->getChildFrame() : 0.0f;
    mpInstance->setSequenceId(sequence);
    showNewMark(nMedalGrid::isNew(s32(mMedal)));
    nMedalGrid::setIconTexture(mpIcon, s32(mMedal));
    if (mpNewMark != nullptr) {
        mpNewMark->setChildAnimPlay(true);
        mpNewMark->setChildFrame(childFrame, true);
    }
    showNewMark(nMedalGrid::isNew(s32(mMedal)));
}

void uSpecialContentsMedalGUI::cMedalIcon::showNewMark(bool shown) {
    if (mpNewMark != nullptr) mpNewMark->setVisible(shown);
}

void uSpecialContentsMedalGUI::cBigMedal::bind(uAppGUI& gui, cGUIInstAnimation* instance) {
    mpInstance = instance;
    mpName = nMedalGrid::childOf<cGUIObjMessage>(gui, instance, "m_name");
    mpDescription = nMedalGrid::childOf<cGUIObjMessage>(gui, instance, nMedalGrid::isJapaneseGUI() ? "m_mText_jpn" : "m_mText_eng");
    mpIcon = nMedalGrid::childOf<cGUIObjTexture>(gui, instance, "t_medalIcon_big");
    mpIconColour = nMedalGrid::childOf<cGUIObjColorAdjust>(gui, instance, "ColorAdjust_icon");
    mpFrameColour = nMedalGrid::childOf<cGUIObjColorAdjust>(gui, instance, "ColorAdjust_color");
}

void uSpecialContentsMedalGUI::cBigMedal::setTexts(const cGUIMessageFile& messages, s32 medal) {
    const bool earned = nMedalGrid::isEarned(medal);
    uAppGUI::showMessageText(mpName, messages.text(nameMessageOf(medal, earned)));
    uAppGUI::showMessageText(mpDescription, messages.text(descriptionMessageOf(medal, earned)));
}

void uSpecialContentsMedalGUI::cBigMedal::setMedal(s32 medal) {
    nMedalGrid::setIconTexture(mpIcon, medal);
    nMedalGrid::setColourFrames(mpIconColour, mpFrameColour, nMedalGrid::isEarned(medal));
}

void uSpecialContentsMedalGUI::cBigMedal::clearTexts() {
    uAppGUI::showMessageText(mpName, "");
    uAppGUI::showMessageText(mpDescription, "");
}

// ---- Set-up ----

uSpecialContentsMedalGUI::uSpecialContentsMedalGUI() : uAppGUI(LAYOUT) {}

void uSpecialContentsMedalGUI::init() {
    uAppGUI::init();
    reload(false);
    mpRoot = kxCast<cGUIInstNull>(findInstance("Null_extra_medal"));
    mpGrid = kxCast<cGUIInstNull>(findInstance("Null_medalIcon"));
    mpProgressGroup = kxCast<cGUIInstNull>(findInstance("Null_progress"));
    // The extras open all their screens at once: this one stays out of
    // sight until the area starts it.
    setShown(false);
    showGroup(mpRoot, false);
    for (s32 i = 0; i < MEDAL_NUM; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "i_medalIcon_%02d", i);
        if (cGUIInstAnimation* icon = kxCast<cGUIInstAnimation>(findInstance(name))) mIcons[i].bind(*this, icon, u32(i));
    }
    mBigMedal.bind(*this, kxCast<cGUIInstAnimation>(findInstance("i_bigMedal")));
    mpBackground = kxCast<cGUIInstAnimation>(findInstance("i_BG"));
    mTopRibbon.mpInstance = kxCast<cGUIInstAnimation>(findInstance("i_top_ribbon"));
    mTopRibbon.mpCaption = nMedalGrid::childOf<cGUIObjMessage>(*this, mTopRibbon.mpInstance, "m_top");
    mTopRibbon.mpIcon = nMedalGrid::childOf<cGUIObjTexture>(*this, mTopRibbon.mpInstance, "t_icon");
    mProgress.bind(*this);
    mMessages.load(MESSAGES);
    const s32 kind = nMedalGrid::guideIconKind();
    mGuideBack = cButtonGuideRequest();
    mGuideBack.addItem(nMedalGrid::BACK, -1, kind);
    mGuideSubGoals = cButtonGuideRequest();
    mGuideSubGoals.addItem(nMedalGrid::SUB_GOALS, -1, kind);
    mGuideSubGoals.addItem(nMedalGrid::BACK, -1, kind);
    setRoutine(FINISHED);
}

void uSpecialContentsMedalGUI::showGroup(cGUIInstNull* group, bool shown) {
    if (group == nullptr) return;
    group->setVisible(shown);
    group->setPlay(shown);
}

// ---- Per frame ----

void uSpecialContentsMedalGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case START: opening(); break;
    case RUNNING: input(); break;
    case CLOSING: closing(); break;
    case PROGRESS: progress(); break;
    default: break;
    }
}

void uSpecialContentsMedalGUI::update() {
    uGUI::update();
    const u32 routine = getRoutine();
    if (routine == PROGRESS) mProgress.lateUpdate();
    if (routine == START || routine == CLOSING) refreshAll();
}

void uSpecialContentsMedalGUI::enterFlow(u32 id) { mFlowMissing = !startSequence(id); }

bool uSpecialContentsMedalGUI::isFlowAt(s32 id) { return mFlowMissing || nTitleGUI::currentFlowId(*this) == id; }

void uSpecialContentsMedalGUI::setGuide(bool withSubGoals) {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, withSubGoals ? mGuideSubGoals : mGuideBack);
}

void uSpecialContentsMedalGUI::select(s32 medal) {
    if (medal < 0 || medal >= MEDAL_NUM) return;
    mIcons[mCursor].playSequence(nTitleGUI::SEQ_NORMAL);
    mIcons[medal].playSequence(nTitleGUI::SEQ_CURSOR);
    mBigMedal.setTexts(mMessages, medal);
    mBigMedal.setMedal(medal);
    mCursor = medal;
    const bool list = nMedalProgress::hasList(medal);
    if (list != mHasSubGoals) setGuide(list);
    mHasSubGoals = list;
}

void uSpecialContentsMedalGUI::leaveCursor() {
    mIcons[mCursor].showNewMark(false);
    if (sAchievement* achievements = sAchievement::getInstance()) achievements->clearNew(mCursor);
}

void uSpecialContentsMedalGUI::openProgress() {
    showGroup(mpGrid, false);
    showGroup(mpProgressGroup, true);
    mProgress.setMedal(mCursor);
    mProgress.open();
    setRoutine(PROGRESS);
    setGuide(false);
}

void uSpecialContentsMedalGUI::refreshAll() {
    for (cMedalIcon& icon : mIcons) {
        if (icon.mpNewMark != nullptr) icon.mpNewMark->setChildAnimPlay(false);
        icon.showNewMark(icon.mpInstance != nullptr && icon.mpInstance->getVisible() && nMedalGrid::isNew(s32(icon.mMedal)));
        nMedalGrid::setIconTexture(icon.mpIcon, s32(icon.mMedal));
        nMedalGrid::setColourFrames(icon.mpIconColour, icon.mpFrameColour, nMedalGrid::isEarned(s32(icon.mMedal)));
    }
    mBigMedal.setTexts(mMessages, mCursor);
    mBigMedal.setMedal(mCursor);
    uAppGUI::showMessageText(mTopRibbon.mpCaption, mMessages.text(0));
    if (mTopRibbon.mpIcon != nullptr) {
        mTopRibbon.mpIcon->setFixFrame(true);
        mTopRibbon.mpIcon->setFrame(f32(RIBBON_ICON_FRAME), true);
    }
    nRibbonIcon::layout(mTopRibbon.mpIcon, mTopRibbon.mpCaption);
}

void uSpecialContentsMedalGUI::opening() {
    if (getStep() == 0) {
        enterFlow(nMedalGrid::FLOW_OPEN);
        setPlay(true);
        setShown(true);
        showGroup(mpRoot, true);
        showGroup(mpGrid, true);
        showGroup(mpProgressGroup, false);
        mProgress.reset();
        mCursor = 0;
        refreshAll();
        mTouch.clear();
        setStep(1);
        return;
    }
    if (!isFlowAt(nMedalGrid::FLOW_SHOWN)) return;
    select(0);
    for (cMedalIcon& icon : mIcons) {
        if (icon.mpNewMark == nullptr) continue;
        icon.mpNewMark->setChildAnimPlay(true);
        icon.mpNewMark->setChildFrame(0.0f, true);
        icon.showNewMark(nMedalGrid::isNew(s32(icon.mMedal)));
    }
    mHasSubGoals = nMedalProgress::hasList(0);
    setGuide(false);
    setRoutine(RUNNING);
}

void uSpecialContentsMedalGUI::moveTo(s32 medal) {
    leaveCursor();
    select(medal);
    nMedalGrid::playSystemSound(nMedalGrid::SOUND_CURSOR);
}

void uSpecialContentsMedalGUI::input() {
    if (!inputButtons()) inputPointer();
}

bool uSpecialContentsMedalGUI::inputButtons() {
    if (nAreaService::isTrigger(nMedalGrid::BACK)) {
        setRoutine(CLOSING);
        nMedalGrid::playSystemSound(nMedalGrid::SOUND_BACK);
        mTouch.clearHeld();
        return true;
    }
    if (nAreaService::isTrigger(nMedalGrid::SUB_GOALS) && nMedalProgress::hasList(mCursor)) {
        openProgress();
        nMedalGrid::playSystemSound(nMedalGrid::SOUND_DECIDE);
        mTouch.clearHeld();
        return true;
    }
    bool moved = false;
    if (nAreaService::isOn(nMedalGrid::UP) && nAreaService::isRepeat(nMedalGrid::UP)) {
        moveTo(above(mCursor));
        moved = true;
    } else if (!nAreaService::isOn(nMedalGrid::UP) && nAreaService::isOn(nMedalGrid::DOWN) && nAreaService::isRepeat(nMedalGrid::DOWN)) {
        moveTo(below(mCursor));
        moved = true;
    }
    if (moved) mTouch.clearHeld();
    const sInputAction* pointer = sInputAction::getInstance();
    if (nAreaService::isOn(nMedalGrid::LEFT)) {
        if (nAreaService::isRepeat(nMedalGrid::LEFT)) moveTo(leftOf(mCursor));
    } else if (nAreaService::isOn(nMedalGrid::RIGHT)) {
        if (nAreaService::isRepeat(nMedalGrid::RIGHT)) moveTo(rightOf(mCursor));
    } else if (pointer != nullptr && pointer->isWheelUp()) {
        moveTo(mCursor == 0 ? MEDAL_NUM - 1 : mCursor - 1);
    } else if (pointer != nullptr && pointer->isWheelDown()) {
        moveTo(mCursor == MEDAL_NUM - 1 ? 0 : mCursor + 1);
    }
    return false;
}

void uSpecialContentsMedalGUI::inputPointer() {
    if (mTouch.updateHeld()) {
        for (s32 i = 0; i < MEDAL_NUM; ++i) {
            if (!nTitleGUI::isPointerOnHit(*this, mIcons[i].mpInstance)) {
                mTouch.clearBit(u32(i));
                continue;
            }
            if (i == mCursor) {
                if (nMedalProgress::hasList(i)) mTouch.setBit(u32(i));
                return;
            }
            moveTo(i);
            mTouch.clearHeld();
        }
        return;
    }
    if (mTouch.isClicked(u32(mCursor)) && nMedalProgress::hasList(mCursor)) {
        openProgress();
        nMedalGrid::playSystemSound(nMedalGrid::SOUND_DECIDE);
    }
}

void uSpecialContentsMedalGUI::closing() {
    if (getStep() == 0) {
        enterFlow(nMedalGrid::FLOW_CLOSE);
        leaveCursor();
        if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
        setStep(1);
        return;
    }
    if (!isFlowAt(nMedalGrid::FLOW_CLOSED)) return;
    showGroup(mpRoot, false);
    setShown(false);
    setRoutine(FINISHED);
    mBigMedal.clearTexts();
    uAppGUI::showMessageText(mTopRibbon.mpCaption, "");
}

void uSpecialContentsMedalGUI::progress() {
    if (mProgress.isClosed()) {
        showGroup(mpProgressGroup, false);
        mProgress.reset();
        showGroup(mpGrid, true);
        setRoutine(RUNNING);
        setGuide(true);
        return;
    }
    mProgress.update();
}
