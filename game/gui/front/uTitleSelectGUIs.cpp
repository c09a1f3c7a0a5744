#include "game/gui/front/uTitleSelectGUIs.h"

#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/screen/sAppFade.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObject.h"

KX_DEFINE_CLASS(uTitleSelectGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTitleScenarioGUI, uAppGUI, 0);
KX_DEFINE_CLASS(uTitleChapterGUI, uAppGUI, 0);

namespace {

using namespace nTitleGUI;

constexpr u32 kSelectPriority = 10;
constexpr u32 kListPriority = 11;

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

// Set index 0 or 1 as launcher value 1 or 2; 0 for any other.
s32 setOfIndex(s32 index) { return index == 0 ? 1 : index == 1 ? 2 : 0; }

s32 wrapEpisode(s32 episode) { return (episode % 5 + 5) % 5; }

void setVisible(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setVisible(on);
}

void setMouseReaction(cGUIInstance* instance, bool on) {
    if (instance != nullptr) instance->setMouseReaction(on);
}

}  // namespace

s32 appTitleChapterCount(s32 setIndex, s32 episode) {
    static constexpr s32 kCounts[2][5] = {{6, 6, 7, 11, 17}, {10, 20, 23, 16, 13}};
    if (setIndex < 0 || setIndex > 1 || episode < 0 || episode > 4) return 0;
    return kCounts[setIndex][episode];
}

// ---- uTitleSelectGUI ----

namespace {
enum SelectSequence : u32 {
    LOGO_OUT_LEFT = 1000004,
    LOGO_OUT_RIGHT = 1000005,
    LOGO_IN_RIGHT = 1000009,
    LOGO_IN_LEFT = 1000010
};
constexpr u32 kSelectEntranceFlow = 4;
}  // namespace

uTitleSelectGUI::uTitleSelectGUI() : uAppGUI(LAYOUT) {}

void uTitleSelectGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mButtonCursor", KX_PROP_TYPE_S32, &mButtonCursor));
    list.add(KxProperty::field(this, "mSetIndex", KX_PROP_TYPE_S32, &mSetIndex));
}

void uTitleSelectGUI::init() {
    uAppGUI::init();
    mMessages.load(isJapanese() ? MESSAGES : "msgCommon\\titleSelect_eng");
    for (s32 i = 0; i < BUTTON_NUM; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "i_menu_panel%d", i);
        mButtons[i] = findInstance(name);
        if (i == mButtonCursor) setSequence(*this, mButtons[i], SEQ_CURSOR);
        mLabels[i] = findChild(mButtons[i], "m_menu");
        showText(mLabels[i], mMessages.text(i));
        setMouseReaction(mButtons[i], false);
    }
    setVisible(findInstance("Null_title_top1"), true);
    mpArrowRight = findInstance("i_arrow_R");
    mpArrowLeft = findInstance("i_arrow_L");
    setShown(true);
    if (const nGUI::FlowRecord* entrance = findFlow(kSelectEntranceFlow)) {
        setPlay(true);
        gotoFlow(entrance, true);
    }
    mLogos[0] = findInstance("i_titlelogo1");
    mLogos[1] = findInstance("i_titlelogo2");
    for (cGUIInstance* logo : mLogos) setMouseReaction(logo, false);
    showLogos();
    setPriority(kSelectPriority);
    setRoutine(SET_UP);
    mGuide = backButtonGuide();
}

void uTitleSelectGUI::showLogos() {
    for (s32 i = 0; i < BUTTON_NUM; ++i) setVisible(mLogos[i], i == mSetIndex);
}

void uTitleSelectGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case SET_UP:
        for (cGUIInstance* logo : mLogos) setSequence(*this, logo, SEQ_NORMAL);
        showLogos();
        setSequence(*this, mpArrowRight, SEQ_NORMAL);
        setSequence(*this, mpArrowLeft, SEQ_NORMAL);
        setRoutine(ENTERING);
        break;
    case ENTERING:
    case REENTERING:
        if (arePanelsFinished() && isLogoFinished()) setRoutine(IDLE);
        break;
    default:
        break;
    }
    // An arrow back from its own sequence idles on the other arrow's frame.
    for (cGUIInstance* arrow : {mpArrowRight, mpArrowLeft}) {
        const u32 sequence = sequenceOf(arrow);
        if (!isFinished(arrow) || sequence == SEQ_NORMAL || sequence == SEQ_LEAVE) continue;
        setSequence(*this, arrow, SEQ_NORMAL);
        keepInStep(arrow == mpArrowRight ? mpArrowLeft : mpArrowRight, arrow);
    }
    for (s32 i = 0; i < BUTTON_NUM; ++i) {
        const u32 sequence = sequenceOf(mButtons[i]);
        if (isFinished(mButtons[i]) && sequence != SEQ_ENTRANCE && sequence != SEQ_LEAVE)
            setSequence(*this, mButtons[i], i == mButtonCursor ? SEQ_CURSOR : SEQ_NORMAL);
    }
}

void uTitleSelectGUI::pushButtonGuide() { nTitleGUI::pushButtonGuide(this, mGuide); }

void uTitleSelectGUI::refreshPanels() {
    for (s32 i = 0; i < BUTTON_NUM; ++i) setSequence(*this, mButtons[i], i == mButtonCursor ? SEQ_CURSOR : SEQ_NORMAL);
}

bool uTitleSelectGUI::setCursor(s32 index) {
    const bool unchanged = index == mButtonCursor;
    if (!unchanged) {
        playSequence(*this, getButton(mButtonCursor), SEQ_NORMAL);
        mButtonCursor = index;
    }
    playSequence(*this, getButton(mButtonCursor), SEQ_CURSOR);
    return unchanged;
}

bool uTitleSelectGUI::isPointerOnPanel(const KxVector2& point, s32 index) {
    return isPointOnHit(*this, getButton(index), point);
}

s32 uTitleSelectGUI::hitArrows(const KxVector2& point) {
    if (isPointOnHit(*this, mpArrowLeft, point)) return ARROW_LEFT;
    if (isPointOnHit(*this, mpArrowRight, point)) return ARROW_RIGHT;
    return ARROW_NONE;
}

void uTitleSelectGUI::turn(cGUIInstance* arrow, u32 outgoing, u32 incoming) {
    setSequence(*this, arrow, SEQ_DECIDED);
    for (cGUIInstance* logo : mLogos) setVisible(logo, true);
    setSequence(*this, mLogos[mSetIndex], outgoing);
    mSetIndex = 1 - mSetIndex;
    setSequence(*this, mLogos[mSetIndex], incoming);
    setPlay(true);
}

void uTitleSelectGUI::setLogoSpeed(f32 speed) {
    if (auto* logo = kxCast<cGUIInstAnimation>(mLogos[mSetIndex])) logo->setSpeed(speed);
}

void uTitleSelectGUI::turnRight() { turn(mpArrowRight, LOGO_OUT_RIGHT, LOGO_IN_RIGHT); }
void uTitleSelectGUI::turnLeft() { turn(mpArrowLeft, LOGO_OUT_LEFT, LOGO_IN_LEFT); }

void uTitleSelectGUI::decide() {
    playSequence(*this, getButton(mButtonCursor), SEQ_DECIDED);
    setSequence(*this, mLogos[mSetIndex], SEQ_DECIDED);
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(this);
}

bool uTitleSelectGUI::arePanelsFinished() { return isFinished(mButtons[0]) && isFinished(mButtons[1]); }
bool uTitleSelectGUI::isLogoFinished() { return isFinished(mLogos[mSetIndex]); }

void uTitleSelectGUI::leave() {
    setPlay(true);
    setRoutine(LEAVING);
    setLogoSpeed(LEAVE_SPEED);
    setSequence(*this, mLogos[mSetIndex], SEQ_LEAVE);
    setSequence(*this, mpArrowRight, SEQ_LEAVE);
    setSequence(*this, mpArrowLeft, SEQ_LEAVE);
    for (cGUIInstance* button : mButtons) {
        playSequence(*this, button, SEQ_LEAVE);
        setMouseReaction(button, false);
    }
}

bool uTitleSelectGUI::isLeaveFinished() {
    const bool done = isLogoFinished() && isFinished(mpArrowRight) && isFinished(mpArrowLeft) && arePanelsFinished();
    if (done) setRoutine(LEFT);
    return done;
}

void uTitleSelectGUI::enterPanels() {
    for (cGUIInstance* button : mButtons) setSequence(*this, button, SEQ_ENTRANCE);
}

void uTitleSelectGUI::leavePanels() {
    for (cGUIInstance* button : mButtons) setSequence(*this, button, SEQ_LEAVE);
}

void uTitleSelectGUI::reenter() {
    setPlay(true);
    setLogoSpeed(REST_SPEED);
    setSequence(*this, mLogos[mSetIndex], SEQ_NORMAL);
    setSequence(*this, mpArrowRight, SEQ_ENTRANCE);
    setSequence(*this, mpArrowLeft, SEQ_ENTRANCE);
    for (s32 i = 0; i < BUTTON_NUM; ++i) {
        playSequence(*this, mButtons[i], i == mButtonCursor ? SEQ_CURSOR : SEQ_NORMAL);
        setMouseReaction(mButtons[i], true);
        // Each label stays on the frame of its panel's text.
        if (mLabels[i] != nullptr) mLabels[i]->setFrame(f32(i), true);
    }
    setShown(true);
    setRoutine(REENTERING);
}

// ---- uTitleScenarioGUI ----

namespace {
constexpr u32 kRecordIds[uTitleScenarioGUI::EPISODE_NUM] = {3, 6, 10, 11, 12};
constexpr u32 kPresentationFlow = 7;
constexpr s32 kMoveSe = 0;
// Forward steps that bring the cursor's record into the middle slot, by cursor.
constexpr s32 kArrangeSteps[2][uTitleScenarioGUI::EPISODE_NUM] = {{2, 1, 0, 4, 3}, {3, 4, 0, 1, 2}};
// The sub-panel state in which an opened list keeps its slots.
constexpr s32 kSubPanelKeepsSlots = 38;

// A record's sequence set where it stands (records are set, never played:
// the list plays as a whole).
void setRecordSequence(uAppGUI& gui, cGUIInstance* record, u32 sequence) {
    cGUIInstNull* null = kxCast<cGUIInstNull>(record);
    if (null == nullptr) return;
    const f32 x = null->getPosX(), y = null->getPosY(), z = null->getPosZ();
    setSequence(gui, record, sequence);
    null->setPosX(x);
    null->setPosY(y);
    null->setPosZ(z);
}

void setShade(cGUIInstance* instance, f32 shade) {
    if (cGUIInstNull* null = kxCast<cGUIInstNull>(instance)) null->setColorScale(KxVector4{shade, shade, shade, shade});
}

// Pointer pixels per layout unit; 1 without a camera system.
f32 screenScale() {
    const sAppCamera* camera = sAppCamera::getInstance();
    const f32 scale = camera != nullptr ? camera->getScreenScaleX() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

f32 touchX() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr ? f32(input->getTouchX()) : 0.0f;
}

bool isFadeActive() {
    const sAppFade* fades = sAppFade::getInstance();
    return fades != nullptr && fades->isFading();
}

s32 titleSubPanelState() {
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekSubPanelCtrlGUI() : nullptr;
    return unit != nullptr && unit->isKindOf(&uSubPanelCtrlGUI::DTI) ? static_cast<const uSubPanelCtrlGUI*>(unit)->mState : 0;
}
}  // namespace

uTitleScenarioGUI::uTitleScenarioGUI() : uAppGUI(LAYOUT) {}

void uTitleScenarioGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mHighestUnlocked", KX_PROP_TYPE_U32, &mHighestUnlocked));
}

void uTitleScenarioGUI::init() {
    uAppGUI::init();
    const bool japanese = isJapanese();
    mTitles[0].load(japanese ? "VX\\msg\\title_jpn" : "VX\\msg\\title_eng");
    mTitles[1].load(japanese ? "QK\\msg\\title_jpn" : "QK\\msg\\title_eng");
    // Record i shows episode i in the Japanese layout, 4 - i in the English;
    // it stands in slot i, whose place is the record's in the layout.
    mEnglishLayout = !japanese;
    for (s32 i = 0; i < EPISODE_NUM; ++i) {
        mRecords[episodeOfRecord(i)] = findInstance(kRecordIds[i]);
        mSlots[i] = i;
        if (const cGUIInstNull* null = kxCast<cGUIInstNull>(layoutRecord(i)))
            mSlotPlaces[i] = KxVector4{null->getPosX(), null->getPosY(), null->getPosZ(), 0.0f};
    }
    mpArrowLeft = findInstance("i_arrow_L");
    mpArrowRight = findInstance("i_arrow_R");
    mShownSet = 1;
    setShown(false);
    setPlay(false);
    setPriority(kListPriority);
    mGuide = backButtonGuide();
    setRoutine(IDLE);
}

void uTitleScenarioGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENED:
        if (isShown()) {
            arrangeForCursor();
            refreshRecords();
            labelRecords();
            setRoutine(IDLE);
        }
        break;
    case IDLE:
        stepInput();
        mPreviousCursor = mCursor;
        break;
    case MOVING: {
        bool settled = true;
        for (cGUIInstance* record : mRecords) settled = settled && isFinished(record);
        if (settled) {
            rotate();
            setRoutine(IDLE);
        }
        break;
    }
    default:
        break;
    }
}

void uTitleScenarioGUI::refreshRecords() {
    for (s32 episode = 0; episode < EPISODE_NUM; ++episode) {
        setRecordSequence(*this, mRecords[episode], episode == mCursor ? SEQ_CURSOR : SEQ_NORMAL);
        setMouseReaction(mRecords[episode], true);
    }
}

void uTitleScenarioGUI::labelRecords() {
    const bool known = mShownSet == 1 || mShownSet == 2;
    for (s32 episode = 0; episode < EPISODE_NUM; ++episode)
        showText(findChild(mRecords[episode], RECORD_LABEL), known ? mTitles[mShownSet - 1].text(EPISODE_NUM + episode) : "");
}

cGUIInstance* uTitleScenarioGUI::layoutRecord(s32 record) const {
    return record >= 0 && record < EPISODE_NUM ? mRecords[episodeOfRecord(record)] : nullptr;
}

s32 uTitleScenarioGUI::getSlotOf(s32 episode) const {
    if (episode < 0 || episode >= EPISODE_NUM) return -1;
    return mSlots[mEnglishLayout ? EPISODE_NUM - 1 - episode : episode];
}

void uTitleScenarioGUI::stepSlots(u8 step) {
    for (s32 record = 0; record < EPISODE_NUM; ++record) {
        if (mSlots[record] < 0) continue;
        mSlots[record] = step == STEP_RIGHT ? (mSlots[record] + 1) % EPISODE_NUM : (mSlots[record] + EPISODE_NUM - 1) % EPISODE_NUM;
        cGUIInstance* instance = layoutRecord(record);
        setShade(instance, 1.0f);
        setRecordSequence(*this, instance, episodeOfRecord(record) == mCursor ? SEQ_CURSOR : SEQ_NORMAL);
        setMouseReaction(instance, true);
    }
    placeAtSlots();
}

void uTitleScenarioGUI::placeAtSlots() {
    for (s32 record = 0; record < EPISODE_NUM; ++record) {
        cGUIInstNull* null = kxCast<cGUIInstNull>(layoutRecord(record));
        if (null == nullptr || mSlots[record] < 0) continue;
        const KxVector4& place = mSlotPlaces[mSlots[record]];
        null->setPosX(place.x);
        null->setPosY(place.y);
        null->setPosZ(place.z);
    }
}

void uTitleScenarioGUI::rotate() {
    if (mCursor != mPreviousCursor) stepSlots(mDirection);
}

void uTitleScenarioGUI::arrangeForCursor() {
    const s32 steps = mCursor >= 0 && mCursor < EPISODE_NUM ? kArrangeSteps[mEnglishLayout ? 1 : 0][mCursor] : 0;
    for (s32 step = 0; step < steps; ++step) stepSlots(STEP_RIGHT);
}

void uTitleScenarioGUI::resetSlotNumbers() {
    for (s32 record = 0; record < EPISODE_NUM; ++record) mSlots[record] = record;
}

void uTitleScenarioGUI::idleArrows() {
    setSequence(*this, mpArrowLeft, SEQ_NORMAL);
    setSequence(*this, mpArrowRight, SEQ_NORMAL);
    keepInStep(mpArrowLeft, mpArrowRight);
}

void uTitleScenarioGUI::pushButtonGuide() { nTitleGUI::pushButtonGuide(this, mGuide); }

void uTitleScenarioGUI::openList(u32 highestUnlocked, u8 mode) {
    mMode = mode;
    mHighestUnlocked = highestUnlocked < 5 ? highestUnlocked : 4;
    startSequence(mode == 1 ? kPresentationFlow : FLOW_OPEN);
    setRoutine(OPENED);
    if (mode == 1) {
        arrangeForCursor();
    } else if (titleSubPanelState() != kSubPanelKeepsSlots) {
        rotate();
    }
    setShown(true);
    mDrag.clear();
}

void uTitleScenarioGUI::closeList() {
    resetSlotNumbers();
    jumpToNextState();
    setShown(false);
}

void uTitleScenarioGUI::setSet(s32 index) { mShownSet = setOfIndex(index); }

s32 uTitleScenarioGUI::episodeAfter(u8 step) const {
    const bool advances = (step == STEP_LEFT) != mEnglishLayout;
    return wrapEpisode(mCursor + (advances ? 1 : -1));
}

bool uTitleScenarioGUI::move(u8 step) {
    if (getRoutine() == MOVING || mDrag.isDragging()) return false;
    const s32 target = episodeAfter(step);
    for (s32 episode = 0; episode < EPISODE_NUM; ++episode) {
        if (sequenceOf(mRecords[episode]) == SEQ_HIDDEN) continue;
        const bool comes = episode == target;
        setRecordSequence(*this, mRecords[episode],
                          step == STEP_LEFT ? (comes ? SEQ_LEFT_IN : SEQ_LEFT_OTHERS) : (comes ? SEQ_RIGHT_IN : SEQ_RIGHT_OTHERS));
    }
    mCursor = target;
    setSequence(*this, step == STEP_LEFT ? mpArrowLeft : mpArrowRight, SEQ_DECIDED);
    setRoutine(MOVING);
    mDrag.clear();
    mDirection = step;
    return true;
}

bool uTitleScenarioGUI::previousEpisode() { return move(STEP_LEFT); }
bool uTitleScenarioGUI::nextEpisode() { return move(STEP_RIGHT); }

void uTitleScenarioGUI::decide() {
    whitenRecords();
    setRecordSequence(*this, getRecord(mCursor), SEQ_DECIDED);
    mDrag.clear();
}

void uTitleScenarioGUI::beginDrag(bool pressed) {
    if (getRoutine() == MOVING || mDrag.isDragging()) return;
    cGUIInstance* record = getRecord(mCursor);
    setRecordSequence(*this, record, pressed ? SEQ_PRESSED : SEQ_CURSOR);
    const u32 sequence = sequenceOf(record);
    if (pressed && (sequence == SEQ_CURSOR || sequence == SEQ_PRESSED || sequence == SEQ_INACTIVE)) startDrag();
}

void uTitleScenarioGUI::beginDragAside() {
    if (getRoutine() != MOVING && !mDrag.isDragging()) startDrag();
}

void uTitleScenarioGUI::startDrag() {
    f32 x[EPISODE_NUM] = {};
    for (s32 episode = 0; episode < EPISODE_NUM; ++episode)
        if (const cGUIInstNull* null = kxCast<cGUIInstNull>(mRecords[episode])) x[episode] = null->getPosX();
    mDrag.begin(touchX(), x);
}

bool uTitleScenarioGUI::isPointerOnRecord(s32 episode) {
    cGUIInstance* record = getRecord(episode);
    return record != nullptr && sequenceOf(record) != SEQ_INACTIVE && isPointerOnObject(*this, record, "scenario_00");
}

// The cursor episode's record stays under the pointer until half a slot
// commits a step; once the offset has eased off, the cursor moves the way
// of the last committed step.
void uTitleScenarioGUI::stepInput() {
    if (!mDrag.isDragging() && !isFadeActive()) idleArrows();
    if (!mDrag.isDragging() || sequenceOf(getRecord(mCursor)) == SEQ_DECIDED) return;
    cCarouselDrag::Input input;
    if (const sInputAction* action = sInputAction::getInstance()) {
        input.mOn = action->isTouchOn();
        input.mX = f32(action->getTouchX());
        input.mFlickLeft = action->isFlickLeft();
        input.mFlickRight = action->isFlickRight();
        input.mTrigger = action->isTouchTrigger();
    }
    input.mScale = screenScale();
    input.mMayStepLeft = u32(mCursor) < mHighestUnlocked;
    input.mMayStepRight = mCursor > 0;
    const cCarouselDrag::Result result = mDrag.step(input);
    if (result.mCommitted != 0) {
        playSequence(*this, result.mCommitted < 0 ? mpArrowLeft : mpArrowRight, SEQ_DECIDED);
        if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(kMoveSe);
    }
    layoutRecords();
    if (result.mPressedAgain) {
        placeAtSlots();
        beginDrag(true);
    } else if (result.mSettled) {
        // The cursor moves the way of the committed step and the slots turn.
        mDirection = mDrag.getDirection() == cCarouselDrag::LEFT ? STEP_LEFT : STEP_RIGHT;
        mCursor = episodeAfter(mDirection);
        rotate();
    } else if (!mDrag.isDragging()) {
        placeAtSlots();
    }
}

// Only the cursor's record and its neighbours follow the drag; at rest the
// records stand in their slots.
void uTitleScenarioGUI::layoutRecords() {
    if (!mDrag.isDragging()) {
        whitenRecords();
        return;
    }
    const s32 shown[3] = {mCursor, wrapEpisode(mCursor - 1), wrapEpisode(mCursor + 1)};
    for (s32 episode : shown) {
        if (cGUIInstNull* null = kxCast<cGUIInstNull>(mRecords[episode])) null->setPosX(mDrag.recordX(episode));
        setShade(mRecords[episode], episode == mCursor ? mDrag.cursorShade() : mDrag.neighbourShade());
    }
}

void uTitleScenarioGUI::whitenRecords() {
    for (cGUIInstance* record : mRecords) setShade(record, 1.0f);
}

bool uTitleScenarioGUI::isDecideDone() {
    for (cGUIInstance* record : mRecords)
        if (!isFinished(record)) return false;
    return true;
}

void uTitleScenarioGUI::reset() {
    resetSlotNumbers();
    mCursor = 0;
    mPreviousCursor = 0;
    setRoutine(IDLE);
}

bool uTitleScenarioGUI::isFlowBusy() {
    const s32 flow = currentFlowId(*this);
    return flow == 5 || flow == 6;
}

const char* uTitleScenarioGUI::getEpisodeName(s32 episode) const {
    if (episode < 0 || episode >= EPISODE_NUM || (mShownSet != 1 && mShownSet != 2)) return "";
    return mTitles[mShownSet - 1].text(episode);
}

std::string uTitleScenarioGUI::getEpisodeNumberText() const {
    if (mCursor < 0 || mCursor >= EPISODE_NUM || (mShownSet != 1 && mShownSet != 2)) return "";
    return mTitles[mShownSet - 1].text(EPISODE_NUM + mCursor);
}

// ---- uTitleChapterGUI ----

namespace {
constexpr u32 kRowIds[uTitleChapterGUI::ROW_NUM] = {26, 21, 15, 9, 3, 16, 17, 20, 25};
}  // namespace

uTitleChapterGUI::uTitleChapterGUI() : uAppGUI(LAYOUT) {}

void uTitleChapterGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mFirst", KX_PROP_TYPE_S32, &mFirst));
}

void uTitleChapterGUI::init() {
    uAppGUI::init();
    const char* folders[2] = {"VX", "QK"};
    for (s32 set = 0; set < 2; ++set) {
        for (s32 episode = 0; episode < 5; ++episode) {
            char path[PATH_SIZE];
            std::snprintf(path, sizeof path, "%s\\msg\\chapter%d_jpn", folders[set], episode);
            mChapters[set][episode].load(path);
        }
    }
    for (s32 row = 0; row < ROW_NUM; ++row) mRows[row] = findInstance(kRowIds[row]);
    setShown(false);
    setPlay(false);
    setPriority(kListPriority);
    mGuide = backButtonGuide();
    setRoutine(IDLE);
}

s32 uTitleChapterGUI::window() const { return isJapanese() ? 7 : 5; }

void uTitleChapterGUI::move() {
    uAppGUI::move();
    if (getRoutine() == IDLE) stepDrag();
    if (getRoutine() == SCROLLING) {
        bool settled = true;
        for (cGUIInstance* row : mRows) settled = settled && isFinished(row);
        if (settled) {
            refresh();
            setRoutine(IDLE);
        }
    }
    mRepeatTimer = mRepeatTimer - mDeltaTime > 0.0f ? mRepeatTimer - mDeltaTime : 0.0f;
}

void uTitleChapterGUI::pushButtonGuide() { nTitleGUI::pushButtonGuide(this, mGuide); }

void uTitleChapterGUI::setSet(s32 index) { mSet = setOfIndex(index); }

void uTitleChapterGUI::openList(s32 episode, s32 last) {
    mEpisode = episode;
    mLast = last;
    startSequence(FLOW_OPEN);
    mDrag.clear();
    refresh();
    setShown(true);
}

// Row slot j shows chapter mFirst + j - 1, named by its label; rows 0 and 8
// are the edges.
void uTitleChapterGUI::refresh() {
    for (s32 row = 0; row < ROW_NUM; ++row) {
        const s32 chapter = mFirst + row - 1;
        const bool laidOut = row > 0 && row <= window() && chapter <= mLast;
        setSequence(*this, mRows[row], !laidOut ? SEQ_HIDDEN : chapter == mCursor ? SEQ_CURSOR : SEQ_NORMAL);
        setMouseReaction(mRows[row], laidOut);
        showText(findChild(mRows[row], ROW_LABEL), laidOut ? getChapterName(mEpisode, chapter) : "");
    }
}

// A move that scrolled or wrapped holds further moves for a window's frames.
void uTitleChapterGUI::scrolled(bool scrolls) {
    if (scrolls) {
        mRepeatTimer = f32(window());
        setRoutine(SCROLLING);
    }
    refresh();
}

bool uTitleChapterGUI::next(bool noWrap) {
    if (getRoutine() == SCROLLING || mRepeatTimer > 0.0f || mLast < 0) return false;
    if (mCursor < mLast) {
        ++mCursor;
        const bool scrolls = mCursor - mFirst >= window();
        if (scrolls) ++mFirst;
        scrolled(scrolls);
        return true;
    }
    if (noWrap) return false;
    mCursor = 0;
    mFirst = 0;
    scrolled(true);
    return true;
}

bool uTitleChapterGUI::previous(bool noWrap) {
    if (getRoutine() == SCROLLING || mRepeatTimer > 0.0f || mLast < 0) return false;
    if (mCursor > 0) {
        --mCursor;
        const bool scrolls = mCursor < mFirst;
        if (scrolls) --mFirst;
        scrolled(scrolls);
        return true;
    }
    if (noWrap) return false;
    mCursor = mLast;
    mFirst = mLast - window() + 1 > 0 ? mLast - window() + 1 : 0;
    scrolled(true);
    return true;
}

void uTitleChapterGUI::decide() {
    const s32 row = mCursor - mFirst + 1;
    if (row >= 0 && row < ROW_NUM) playSequence(*this, mRows[row], SEQ_DECIDED);
}

bool uTitleChapterGUI::isDecideDone() {
    for (cGUIInstance* row : mRows)
        if (!isFinished(row)) return false;
    return true;
}

void uTitleChapterGUI::close() {
    jumpToNextState();
    setShown(false);
}

const char* uTitleChapterGUI::getChapterName(s32 episode, s32 chapter) const {
    const s32 count = appTitleChapterCount(mSet - 1, episode);
    if (count == 0 || chapter < 0) return "";
    return mChapters[mSet - 1][episode].text(chapter + count);
}

// ---- uTitleChapterGUI: pointer ----

namespace {
// The pointer along the list's axis, in layout units.
f32 touchCoord(bool japanese) {
    const sInputAction* input = sInputAction::getInstance();
    if (input == nullptr) return 0.0f;
    return (japanese ? input->getTouchPosX() : input->getTouchPosY()) / screenScale();
}
}  // namespace

void uTitleChapterGUI::beginDrag() {
    const bool japanese = isJapanese();
    // Rows already pulled by an easing drag keep the places taken before it.
    if (!mDrag.isDragging()) {
        for (s32 row = 0; row < ROW_NUM; ++row)
            if (const cGUIInstNull* null = kxCast<cGUIInstNull>(mRows[row])) mRowHome[row] = japanese ? null->getPosX() : null->getPosY();
    }
    mDrag.begin(touchCoord(japanese));
}

void uTitleChapterGUI::stepDrag() {
    const bool japanese = isJapanese();
    cChapterListDrag::Shape shape;
    shape.mJapanese = japanese;
    shape.mLast = mLast;
    if (mDrag.step(shape, touchCoord(japanese), mFirst) > 0) {
        keepCursorShown();
        refresh();
    }
    if (mDrag.isDragging() || mDrag.hasEnded()) placeRows();
}

// The Japanese window spans up to seven rows, the English five.
void uTitleChapterGUI::keepCursorShown() {
    const s32 span = isJapanese() ? (mLast < 6 ? mLast : 6) : 4;
    if (mCursor < mFirst)
        selectRow(0, false);
    else if (mCursor > mFirst + span)
        selectRow(span, false);
}

void uTitleChapterGUI::placeRows() {
    const bool japanese = isJapanese();
    const f32 offset = mDrag.isDragging() ? mDrag.getOffset() : 0.0f;
    for (s32 row = 0; row < ROW_NUM; ++row) {
        cGUIInstNull* null = kxCast<cGUIInstNull>(mRows[row]);
        if (null == nullptr) continue;
        if (japanese)
            null->setPosX(mRowHome[row] + offset);
        else
            null->setPosY(mRowHome[row] + offset);
    }
}

cGUIInstance* uTitleChapterGUI::rowOfCursor() const {
    const s32 row = mCursor - mFirst + 1;
    return row >= 0 && row < ROW_NUM ? mRows[row] : nullptr;
}

bool uTitleChapterGUI::isPointerOnRow(s32 row) {
    if (getRoutine() == SCROLLING || row < 0 || row >= window()) return false;
    cGUIInstance* instance = mRows[row + 1];
    return instance != nullptr && sequenceOf(instance) != SEQ_HIDDEN && isPointerOnHit(*this, instance);
}

bool uTitleChapterGUI::selectRow(s32 row, bool pressed) {
    if (row < 0 || row >= window() || mFirst + row > mLast) return false;
    const bool unchanged = mFirst + row == mCursor;
    if (!unchanged) {
        setSequence(*this, rowOfCursor(), SEQ_NORMAL);
        mCursor = mFirst + row;
    }
    playSequence(*this, rowOfCursor(), pressed && unchanged ? SEQ_PRESSED : SEQ_CURSOR);
    return unchanged;
}

void uTitleChapterGUI::focusCursor() {
    if (getRoutine() != SCROLLING) setSequence(*this, rowOfCursor(), SEQ_CURSOR);
}
