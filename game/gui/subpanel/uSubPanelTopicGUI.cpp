#include "game/gui/subpanel/uSubPanelTopicGUI.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/gui/subpanel/SubPanelQueries.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "gui/instance/cGUIInstNull.h"

// Abstract in the class tree (each set's panels derive from it), yet the
// controller's set-up creates it through its class record.
KX_DEFINE_CLASS(uSubPanelTopicGUI, uSubPanelBaseGUI, KxDTI::ABSTRACT);

namespace {

using TopicButton = cSubPanelChoiceButton;

constexpr s32 kTopicSeMove = 17;
constexpr s32 kTopicSeDecide = 18;
constexpr u32 kTopicKeyUp = 10, kTopicKeyDown = 12, kTopicKeyDecide = 0;
constexpr u32 kTopicSelectBit = 9;
constexpr s32 kTopicGuideButtons[] = {28, 7, 56, 9, 1};
// Set QK's topic whose heard mark is a game flag.
constexpr s32 kTopicFlaggedQK = 203;
// The first of the set's scenario tables that holds flag 211.
constexpr u32 kTopicFlagType = 2;
constexpr s32 kTopicFlagIndex = 211;
constexpr f32 kTopicSlideFrames = 4.0f;
constexpr s32 kTopicNoticeFollowUp = 4;

bool topicSetVX() { return nSubPanel::episodeSet() == 1; }

// A copied row's next index outside the held rows ends the list.
void topicRowKeepNextInside(uSubPanelTopicGUI::TopicRow& row) {
    if (row.mNext < uSubPanelTopicGUI::TopicRow::NEXT_END || row.mNext >= s16(uSubPanelTopicGUI::TOPIC_MAX))
        row.mNext = uSubPanelTopicGUI::TopicRow::NEXT_END;
}

}  // namespace

uSubPanelTopicGUI::uSubPanelTopicGUI(uSubPanelCtrlGUI* owner) : uSubPanelBaseGUI(owner, LAYOUT) {}

void uSubPanelTopicGUI::buildPropertyList(KxPropertyList& list) {
    for (cSubPanelChoiceButton& button : mTopicButton)
        list.add(KxProperty::field(this, "mTopicButton", KX_PROP_TYPE_CLASS, &button));
    uSubPanelBaseGUI::buildPropertyList(list);
}

f32 uSubPanelTopicGUI::rowOffset(s32 count, s32 index) {
    if (count < 1 || count > s32(TOPIC_MAX) || index < 0 || index >= count) return 0.0f;
    return 100.0f * f32(index) - 50.0f * f32(count - 1);
}

const uSubPanelTopicGUI::TopicRow* uSubPanelTopicGUI::rows() const { return topicSetVX() ? mTopicVX : mTopicQK; }
uSubPanelTopicGUI::TopicRow* uSubPanelTopicGUI::rows() { return topicSetVX() ? mTopicVX : mTopicQK; }
s32& uSubPanelTopicGUI::listId() { return topicSetVX() ? mTopicListVX : mTopicListQK; }
s32 uSubPanelTopicGUI::noListId() { return topicSetVX() ? NO_LIST_VX : NO_LIST_QK; }

// ---- Set-up ----

void uSubPanelTopicGUI::init() {
    uSubPanelBaseGUI::init();
    mpButtonRoot = findInstance(ROOT_INSTANCE);
    if (mpButtonRoot != nullptr && mpButtonRoot->isKindOf(&cGUIInstNull::DTI)) {
        static_cast<cGUIInstNull*>(mpButtonRoot)->setDrawPass(2);
        static_cast<cGUIInstNull*>(mpButtonRoot)->setDepthState(1);
    }
    if (cGUIInstance* hidden = findInstance(HIDDEN_INSTANCE)) hidden->setVisible(false);
    advanceFrame(0.0f);
    cGUIInstance* instances[TOPIC_MAX] = {findInstance(TEMPLATE_INSTANCE)};
    for (u32 i = 1; i < TOPIC_MAX && instances[0] != nullptr; ++i) {
        instances[i] = cloneInstance(instances[0]);
        if (instances[i] == nullptr) continue;
        instances[i]->setActive(true);
        if (mpButtonRoot != nullptr) mpButtonRoot->addChild(instances[i]);
    }
    const sAppGUI* gui = sAppGUI::getInstance();
    const char* captions = gui == nullptr || gui->getLanguage(0) == 0 ? "msg\\topic_jpn" : "msg\\topic_eng";
    for (u32 i = 0; i < TOPIC_MAX; ++i) {
        mTopicButton[i].initWithCaption(this, instances[i], captions, CAPTION_OBJECT, 0);
        mTopicButton[i].mTouch.bind(this, instances[i]);
    }
    setPlay(true);
    setMode(STATE_HIDDEN);
    mButtonGuide = cButtonGuideRequest{};
    const s32 style = nSubPanel::guideStyle();
    for (s32 button : kTopicGuideButtons) {
        cButtonGuideRequest::Item& item = mButtonGuide.mItems[mButtonGuide.itemCount()];
        item.mAction = button;
        item.mCaption = -1;
        std::memcpy(item.mBar, &style, sizeof(style));
        ++mButtonGuide.mCount;
    }
    mTopicNum = 0;
    mCursor = 0;
    mAppearTimer = 0.0f;
    mTouch.clear();
}

// ---- The passes ----

void uSubPanelTopicGUI::move() {
    if (mState == STATE_HIDDEN) return;
    uSubPanelBaseGUI::move();
    for (cSubPanelChoiceButton& button : mTopicButton) button.mTouch.updateHit(false);
}

void uSubPanelTopicGUI::update() {
    if (mState == STATE_HIDDEN) return;
    for (cSubPanelChoiceButton& button : mTopicButton) {
        button.stepAnimation();
        button.update();
    }
    updateHeardMarks();
    uSubPanelBaseGUI::update();
}

void uSubPanelTopicGUI::postMove() {
    uSubPanelBaseGUI::postMove();
    switch (mState) {
    case STATE_SELECT: select(); break;
    case STATE_APPEAR:
    case STATE_APPEAR_AT_ONCE: appear(); break;
    case STATE_DISAPPEAR:
    case STATE_DISAPPEAR_AT_ONCE: disappear(); break;
    case STATE_DECIDE: decide(); break;
    case STATE_FOLLOW_UP: followUps(); break;
    case STATE_NEW_TOPICS: newTopics(); break;
    default: break;
    }
}

void uSubPanelTopicGUI::draw(cDraw& draw) {
    if (mState != STATE_HIDDEN) uSubPanelBaseGUI::draw(draw);
}

void uSubPanelTopicGUI::setMode(s32 n) {
    if (n == STATE_DISAPPEAR && mState == STATE_HIDDEN) return;
    if (n != mState) {
        mState = n;
        mShowNewCursor = false;
    }
    setSubStep(0);
    if (n == STATE_HIDDEN)
        mRoutineNo = 0;
    else if (n == STATE_SELECT || n == STATE_WAIT)
        mRoutineNo = 1;
    else
        mRoutineNo = 2;
    if (n == STATE_SELECT) mTouch.clear();
}

// ---- The scenario's list and cursor ----

s32 uSubPanelTopicGUI::readCursor() const {
    sScenario* scenario = sScenario::getCurrent();
    const s32* cursor = scenario != nullptr ? scenario->getTopicCursor() : nullptr;
    const s32 value = cursor != nullptr ? *cursor : 0;
    return value >= 0 && value < mTopicNum ? value : 0;
}

void uSubPanelTopicGUI::writeCursor() const {
    sScenario* scenario = sScenario::getCurrent();
    if (s32* cursor = scenario != nullptr ? scenario->getTopicCursor() : nullptr) *cursor = mCursor;
}

// Rows from index 0 along the next links; a link outside the list ends the
// walk, and so does the fourth row held.
void uSubPanelTopicGUI::buildList() {
    mTopicNum = 0;
    TopicRow* held = rows();
    for (u32 i = 0; i < TOPIC_MAX; ++i) held[i] = TopicRow{};
    nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr) return;
    const s32 place = scenario->getSceneTopicListId();
    listId() = place < noListId() ? place : noListId();
    const nQK::cPlaceTopics& list = scenario->getSceneTopicList();
    s32 index = 0;
    for (u32 steps = 0; steps < nQK::cPlaceTopics::SLOT_COUNT && mTopicNum < s32(TOPIC_MAX); ++steps) {
        const TopicRow& row = list.mSlots[index];
        if (row.mTopic != 0) topicRowKeepNextInside(held[mTopicNum++] = row);
        if (row.mNext < 0 || u32(row.mNext) >= nQK::cPlaceTopics::SLOT_COUNT) break;
        index = row.mNext;
    }
}

bool uSubPanelTopicGUI::rowHasFollowUp(u32 row) const { return row < u32(mTopicNum) && rows()[row].mFollowUp != 0; }

s32 uSubPanelTopicGUI::getTopicId() const {
    if (nSubPanel::episodeSet() == 3 || mCursor < 0 || mCursor >= s32(TOPIC_MAX)) return 0;
    return rows()[mCursor].mTopic;
}

s32 uSubPanelTopicGUI::getTopicMessage() const {
    if (nSubPanel::episodeSet() == 3 || mCursor < 0 || mCursor >= s32(TOPIC_MAX)) return 0;
    return rows()[mCursor].mValue;
}

bool uSubPanelTopicGUI::isTopicHeard(u32 row) const {
    if (row >= u32(mTopicNum)) return false;
    const s32 topic = rows()[row].mTopic;
    if (nSubPanel::episodeSet() == 2 && topic == kTopicFlaggedQK)
        return nSubPanel::gameFlag(kTopicFlagType, kTopicFlagIndex);
    const nQK::sScenario* scenario = nSubPanel::setScenario();
    return scenario != nullptr && scenario->isTopicHeard(topic);
}

bool uSubPanelTopicGUI::allTopicsHeard() const {
    for (s32 i = 0; i < mTopicNum; ++i) {
        if (!isTopicHeard(u32(i))) return false;
    }
    return true;
}

void uSubPanelTopicGUI::updateHeardMarks() {
    for (s32 i = 0; i < mTopicNum; ++i) mTopicButton[i].setEndIconVisible(isTopicHeard(u32(i)));
}

// ---- Cursor ----

void uSubPanelTopicGUI::moveCursorTo(s32 index) {
    mCursor = index;
    writeCursor();
    showSelection();
}

void uSubPanelTopicGUI::cursorNext() {
    if (mTopicNum <= 0) return;
    nSubPanel::playSe(kTopicSeMove, this);
    moveCursorTo(mCursor + 1 < mTopicNum ? mCursor + 1 : 0);
}

void uSubPanelTopicGUI::cursorPrev() {
    if (mTopicNum <= 0) return;
    nSubPanel::playSe(kTopicSeMove, this);
    moveCursorTo(mCursor > 0 ? mCursor - 1 : mTopicNum - 1);
}

void uSubPanelTopicGUI::showSelection() {
    for (s32 i = 0; i < mTopicNum; ++i)
        mTopicButton[i].setState(i == mCursor ? TopicButton::STATE_SELECTED : TopicButton::STATE_NORMAL, false);
}

bool uSubPanelTopicGUI::isDecided() {
    if (isBusy() || mState != STATE_SELECT) return false;
    return (mCursor >= 0 && mTouch.isClicked(u32(mCursor))) || nSubPanel::trigger(kTopicKeyDecide);
}

bool uSubPanelTopicGUI::isAnimating() const { return anyButtonAnimating(); }

bool uSubPanelTopicGUI::anyButtonAnimating() const {
    bool animating = false;
    for (s32 i = 0; i < mTopicNum && i < s32(TOPIC_MAX); ++i) animating = mTopicButton[i].isAnimating() || animating;
    return animating;
}

// ---- Button guide ----

void uSubPanelTopicGUI::fileGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->setButtonGuide(this, mButtonGuide);
}

void uSubPanelTopicGUI::dropGuide() {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

// ---- State 1: selecting ----

void uSubPanelTopicGUI::select() {
    if (!nSubPanel::statusBit(kTopicSelectBit) || nSubPanel::systemDialogShown()) return;
    if (sAppPad::cPad* pad = sAppPad::getReader()) pad->mWheelVertical = true;
    mCursor = readCursor();
    if (mTopicNum <= 0) return;
    if (!selectByPointer()) {
        selectByKeys();
        showSelection();
    }
    writeCursor();
}

// The first held button takes the pointer: the cursor's own keeps the
// cursor, another becomes the cursor.
bool uSubPanelTopicGUI::selectByPointer() {
    if (!mTouch.updateHeld()) return false;
    bool touched = false;
    for (s32 i = 0; i < mTopicNum; ++i) {
        if (mTopicButton[i].mTouch.isHeld()) {
            if (i == mCursor) {
                mTouch.setBit(u32(i));
            } else {
                mCursor = i;
                mTouch.clearHeld();
            }
            touched = true;
            break;
        }
        mTouch.clearBit(u32(i));
        if (i == mCursor) mTouch.clearHeld();
    }
    const s32 scenarioCursor = readCursor();
    for (s32 i = 0; i < mTopicNum; ++i) {
        cSubPanelChoiceButton& button = mTopicButton[i];
        if (button.mTouch.isHeld()) {
            button.setState(TopicButton::STATE_TOUCHED, false);
            if (mCursor != scenarioCursor) nSubPanel::playSe(kTopicSeMove, this);
        } else {
            button.setState(i == mCursor ? TopicButton::STATE_SELECTED : TopicButton::STATE_NORMAL, false);
        }
    }
    return touched;
}

void uSubPanelTopicGUI::selectByKeys() {
    if (!uSubPanelCtrlGUI::isInputAllowed()) return;
    if (nSubPanel::heldAndRepeating(kTopicKeyUp)) {
        nSubPanel::playSe(kTopicSeMove, this);
        mCursor = mCursor > 0 ? mCursor - 1 : mTopicNum - 1;
    } else if (nSubPanel::heldAndRepeating(kTopicKeyDown)) {
        nSubPanel::playSe(kTopicSeMove, this);
        mCursor = mCursor + 1 < mTopicNum ? mCursor + 1 : 0;
    }
}

// ---- States 2 and 4: appear ----

void uSubPanelTopicGUI::appear() {
    switch (getSubStep()) {
    case 0: appearStart(); break;
    case 1: appearStep(); break;
    default: appearEnd(); break;
    }
}

// Row `index` at place `order` of `shown` rows.
void uSubPanelTopicGUI::placeButton(u32 index, s32 shown, s32 order) {
    mTopicButton[index].setCaption(rows()[index].mTopic);
    mTopicButton[index].setPosition(mButtonX, mButtonY + rowOffset(shown, order));
}

void uSubPanelTopicGUI::appearStart() {
    buildList();
    s32 fresh = 0;
    for (s32 i = 0; i < mTopicNum; ++i) fresh += rows()[i].mNew != 0;
    if (sScenario* scenario = sScenario::getCurrent()) scenario->setTopicAdded(fresh > 0);
    mCursor = readCursor();
    for (cSubPanelChoiceButton& button : mTopicButton) button.setState(TopicButton::STATE_HIDDEN, false);
    const s32 shown = mTopicNum - fresh;
    s32 order = 0;
    for (s32 i = 0; i < mTopicNum; ++i) {
        if (rows()[i].mNew != 0) continue;
        placeButton(u32(i), shown, order++);
        mTopicButton[i].setEndIconVisible(isTopicHeard(u32(i)));
    }
    if (mTopicNum > 0 && fresh == mTopicNum) {
        // Set VX goes on at the new topics' second step.
        setMode(STATE_NEW_TOPICS);
        if (topicSetVX()) setSubStep(1);
        return;
    }
    mAppearTimer = 0.0f;
    setSubStep(1);
}

void uSubPanelTopicGUI::appearStep() {
    fileGuide();
    if (mState == STATE_APPEAR_AT_ONCE) {
        for (s32 i = 0; i < mTopicNum; ++i) {
            if (topicSetVX() || rows()[i].mNew == 0) mTopicButton[i].setState(TopicButton::STATE_APPEAR_AT_ONCE, false);
        }
        setSubStep(2);
        return;
    }
    mAppearTimer += mDeltaTime;
    bool waiting = false;
    s32 k = 0;
    for (s32 i = 0; i < mTopicNum; ++i) {
        if (rows()[i].mNew != 0) continue;
        if (mTopicButton[i].getState() == TopicButton::STATE_HIDDEN) {
            waiting = true;
            if (mAppearTimer > 2.0f * f32(k)) mTopicButton[i].setState(TopicButton::STATE_APPEAR, false);
        }
        ++k;
    }
    if (!waiting) setSubStep(2);
}

void uSubPanelTopicGUI::appearEnd() {
    if (anyButtonAnimating()) return;
    if (topicSetVX()) return setMode(STATE_SELECT);
    bool followUp = false;
    for (s32 i = 0; i < mTopicNum; ++i) followUp = followUp || rowHasFollowUp(u32(i));
    const sScenario* scenario = sScenario::getCurrent();
    if (followUp)
        setMode(STATE_FOLLOW_UP);
    else if (scenario != nullptr && scenario->isTopicAdded())
        setMode(STATE_NEW_TOPICS);
    else
        return setMode(STATE_SELECT);
    mShowNewCursor = true;
}

// ---- States 3 and 5: disappear; state 6: confirmed ----

void uSubPanelTopicGUI::disappear() {
    if (getSubStep() == 0) {
        const s32 leave = mState == STATE_DISAPPEAR ? TopicButton::STATE_LEAVE : TopicButton::STATE_CLOSE;
        for (s32 i = 0; i < mTopicNum; ++i) mTopicButton[i].setState(leave, false);
        setSubStep(1);
        dropGuide();
    } else if (!anyButtonAnimating()) {
        setMode(STATE_HIDDEN);
    }
}

void uSubPanelTopicGUI::decide() {
    switch (getSubStep()) {
    case 0:
        nSubPanel::playSe(kTopicSeDecide, this);
        for (s32 i = 0; i < mTopicNum; ++i)
            mTopicButton[i].setState(i == mCursor ? TopicButton::STATE_DECIDED : TopicButton::STATE_LEAVE, false);
        setSubStep(1);
        dropGuide();
        break;
    case 1:
        if (mCursor < 0 || mCursor >= s32(TOPIC_MAX) || !mTopicButton[mCursor].isAnimating()) setSubStep(2);
        break;
    default:
        if (!anyButtonAnimating()) setMode(STATE_HIDDEN);
        break;
    }
}

// ---- State 7: follow-up marks; state 9: new topics ----

void uSubPanelTopicGUI::followUps() {
    if (getSubStep() == 0) {
        mNewCursor = -1;
        for (s32 i = 0; i < mTopicNum; ++i) {
            if (!rowHasFollowUp(u32(i))) continue;
            mTopicButton[i].setState(TopicButton::STATE_FOLLOW_UP, false);
            if (mShowNewCursor && mNewCursor < 0) mNewCursor = i;
        }
        setSubStep(1);
        return;
    }
    if (anyButtonAnimating()) return;
    if (mShowNewCursor && mNewCursor >= 0) {
        mCursor = mNewCursor;
        writeCursor();
        mTopicButton[mCursor].setState(TopicButton::STATE_SELECTED, false);
    }
    const sScenario* scenario = sScenario::getCurrent();
    setMode(scenario != nullptr && scenario->isTopicAdded() ? STATE_NEW_TOPICS : STATE_SELECT);
}

void uSubPanelTopicGUI::newTopics() {
    if (getSubStep() == 0) {
        mNewCursor = -1;
        for (s32 i = 0; i < mTopicNum; ++i) {
            cSubPanelChoiceButton& button = mTopicButton[i];
            button.setCaption(rows()[i].mTopic);
            const f32 y = mButtonY + rowOffset(mTopicNum, i);
            if (rows()[i].mNew != 0) {
                button.setPosition(mButtonX, y);
                button.setState(TopicButton::STATE_NEW_TOPIC, true);
                if (mShowNewCursor && mNewCursor < 0) mNewCursor = i;
            } else {
                button.startMoveY(y, kTopicSlideFrames, 0);
            }
        }
        setSubStep(1);
        return;
    }
    for (s32 i = 0; i < mTopicNum; ++i) {
        if (mTopicButton[i].isMovingY() || mTopicButton[i].isAnimating()) return;
    }
    if (nQK::sScenario* scenario = nSubPanel::setScenario()) scenario->clearSceneTopicMarks();
    for (s32 i = 0; i < mTopicNum; ++i) rows()[i].mNew = 0;
    if (mShowNewCursor && mNewCursor >= 0) {
        mCursor = mNewCursor;
        writeCursor();
        mTopicButton[mCursor].setState(TopicButton::STATE_SELECTED, false);
    }
    setMode(STATE_SELECT);
}

// ---- Follow-up notice ----

void uSubPanelTopicGUI::onNotice(s32 instanceId, s32 kind, s32 value) {
    if (kind != kTopicNoticeFollowUp || value != 0) return;
    nQK::sScenario* scenario = nSubPanel::setScenario();
    if (scenario == nullptr) return;
    for (s32 i = 0; i < mTopicNum; ++i) {
        const cGUIInstance* instance = mTopicButton[i].mpInst;
        if (instance == nullptr || s32(instance->mId) != instanceId) continue;
        TopicRow& row = rows()[i];
        // Without a follow-up the scenario would clear the topic; a returned
        // row that is not the follow-up belongs to another list.
        const s32 followUp = row.mFollowUp;
        if (followUp == 0) return;
        const TopicRow& advanced = scenario->advanceTopic(u8(scenario->getSceneTopicListId()), row.mTopic);
        if (advanced.mTopic != followUp) return;
        topicRowKeepNextInside(row = advanced);
        mTopicButton[i].setCaption(row.mTopic);
        return;
    }
}

// ---- The record ----

// The button refuses a state outside its table and would keep its old one;
// such a record restores the button hidden.
void uSubPanelTopicGUI::restoreButton(u32 index, const u8* buttonRecord) {
    cSubPanelChoiceButton& button = mTopicButton[index];
    button.restoreState(buttonRecord);
    s32 state = 0;
    nSubPanel::readWord(buttonRecord, 4, &state);
    if (state < 0 || u32(state) >= cSubPanelButtonAnime::STATE_NUM) button.setState(TopicButton::STATE_HIDDEN, false);
}

void uSubPanelTopicGUI::storeState(u8* record) const { storeStateOf(record, topicSetVX()); }

void uSubPanelTopicGUI::storeStateOf(u8* record, bool vx) const {
    const s32 list = vx ? mTopicListVX : mTopicListQK;
    nSubPanel::writeWord(record, 0, &mState);
    nSubPanel::writeWord(record, 4, &mTopicNum);
    nSubPanel::writeWord(record, 8, &mCursor);
    nSubPanel::writeWord(record, 12, &list);
    std::memcpy(record + ROWS_OFFSET, vx ? mTopicVX : mTopicQK, sizeof(mTopicVX));
    for (u32 i = 0; i < TOPIC_MAX; ++i)
        mTopicButton[i].storeState(record + BUTTONS_OFFSET + i * cSubPanelButtonAnime::RECORD_BYTES);
    storeRoutine(record + ROUTINE_OFFSET);
}

// From a save file: a state outside 0-9 restores 0, at most four rows with
// the cursor inside them, next links -1..3 (others end the list) and a
// list id outside the set's lists reads as none.
void uSubPanelTopicGUI::restoreState(const u8* record) { restoreStateOf(record, topicSetVX()); }

void uSubPanelTopicGUI::restoreStateOf(const u8* record, bool vx) {
    s32 state = 0, count = 0, cursor = 0, list = 0;
    nSubPanel::readWord(record, 0, &state);
    nSubPanel::readWord(record, 4, &count);
    nSubPanel::readWord(record, 8, &cursor);
    nSubPanel::readWord(record, 12, &list);
    setMode(state >= 0 && state < STATE_NUM ? state : STATE_HIDDEN);
    mTopicNum = count >= 0 && count <= s32(TOPIC_MAX) ? count : 0;
    mCursor = cursor >= 0 && cursor < mTopicNum ? cursor : 0;
    const s32 none = vx ? NO_LIST_VX : NO_LIST_QK;
    (vx ? mTopicListVX : mTopicListQK) = list >= 0 && list < none ? list : none;
    TopicRow* held = vx ? mTopicVX : mTopicQK;
    std::memcpy(held, record + ROWS_OFFSET, sizeof(mTopicVX));
    for (u32 i = 0; i < TOPIC_MAX; ++i) topicRowKeepNextInside(held[i]);
    for (u32 i = 0; i < TOPIC_MAX; ++i) restoreButton(i, record + BUTTONS_OFFSET + i * cSubPanelButtonAnime::RECORD_BYTES);
    // The routine follows from the state: a stored one that disagrees (state
    // 6 with routine 1 would read as idle while confirming) is not taken.
    if (mState == STATE_SELECT) fileGuide();
}
