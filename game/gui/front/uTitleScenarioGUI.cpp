#include <cstdio>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppGUI.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/screen/sAppFade.h"
#include "game/sound/sAppSound.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/instance/cGUIInstance.h"
#include "gui/object/cGUIObjRoot.h"
#include "gui/object/cGUIObjTexture.h"
#include "gui/object/cGUIObject.h"

KX_DEFINE_CLASS(uTitleScenarioGUI, uAppGUI, 0);

namespace {

using namespace nTitleGUI;

constexpr u32 kRecordIds[uTitleScenarioGUI::EPISODE_NUM] = {3, 6, 10, 11, 12};
// The four picture objects of a record's animation.
constexpr u32 kImageIds[uTitleScenarioGUI::IMAGE_NUM] = {14, 20, 16, 15};
constexpr u32 kListPriorityEpisodes = 11;
constexpr s32 kMoveSe = 0;
// Forward steps that bring the cursor's record into the middle slot, by cursor.
constexpr s32 kArrangeSteps[2][uTitleScenarioGUI::EPISODE_NUM] = {{2, 1, 0, 4, 3}, {3, 4, 0, 1, 2}};
// The sub-panel state in which an opened list keeps its slots.
constexpr s32 kSubPanelKeepsSlots = 38;
constexpr f32 kSlotWidth = f32(cCarouselDrag::SLOT_WIDTH);
// Presentation: the waits in frames, and its sub-steps.
constexpr f32 kPresentPause = 30.0f;
constexpr f32 kPresentHold = 120.0f;
enum PresentStep : u32 {
    PRESENT_WAIT_OPEN = 0,
    PRESENT_REACHED = 1,
    PRESENT_REACHED_PLAYS = 2,
    PRESENT_NEXT = 3,
    PRESENT_NEXT_PLAYS = 4,
    PRESENT_HOLD = 5,
    PRESENT_WAIT_CLOSE = 10
};
// English caption states.
enum CaptionState : s32 {
    CAPTION_WRITE = 0,
    CAPTION_IDLE = 1,
    CAPTION_LEAVE = 2,
    CAPTION_REWRITE = 3,
    CAPTION_ENTER = 4,
    CAPTION_CLOSE = 5
};

void hideObject(cGUIObject* object) {
    if (object != nullptr) object->setVisible(false);
}

void setShade(cGUIInstance* instance, f32 shade) {
    if (cGUIInstNull* null = kxCast<cGUIInstNull>(instance)) null->setColorScale(KxVector4{shade, shade, shade, shade});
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

// Counts a timer down by the frame's delta; true once it has run out.
bool runOut(f32& timer, f32 delta) {
    timer -= delta;
    return timer <= 0.0f;
}

}  // namespace

uTitleScenarioGUI::uTitleScenarioGUI() : uAppGUI(LAYOUT) {}

void uTitleScenarioGUI::buildPropertyList(KxPropertyList& list) {
    uAppGUI::buildPropertyList(list);
    list.add(KxProperty::field(this, "mCursor", KX_PROP_TYPE_S32, &mCursor));
    list.add(KxProperty::field(this, "mHighestUnlocked", KX_PROP_TYPE_U32, &mHighestUnlocked));
}

s32 uTitleScenarioGUI::textureOf(s32 set, s32 episode, bool english) {
    static constexpr s32 kTextures[3][EPISODE_NUM] = {{14, 3, 4, 5, 15}, {2, 3, 4, 5, 6}, {8, 9, 10, 11, 12}};
    if (episode < 0 || episode >= EPISODE_NUM) return -1;
    if (set == 1) return kTextures[english ? 0 : 1][episode];
    if (set == 2) return kTextures[2][episode];
    return -1;
}

void uTitleScenarioGUI::init() {
    uAppGUI::init();
    const bool japanese = isJapaneseText();
    mTitles[0].load(japanese ? "VX\\msg\\title_jpn" : "VX\\msg\\title_eng");
    mTitles[1].load(japanese ? "QK\\msg\\title_jpn" : "QK\\msg\\title_eng");
    // Record i shows episode i in the Japanese layout, 4 - i in the English;
    // it stands in slot i, whose place is the record's in the layout.
    mEnglishLayout = !japanese;
    for (s32 i = 0; i < EPISODE_NUM; ++i) {
        cGUIInstance* record = findInstance(kRecordIds[i]);
        mRecords[episodeOfRecord(i)] = record;
        mSlots[i] = i;
        for (s32 image = 0; image < IMAGE_NUM; ++image) mImages[i][image] = objectOf(record, kImageIds[image]);
        mRecordCaptions[i] = objectOf(record, RECORD_CAPTION_ID);
        hideRecordObjects(i);
        if (const cGUIInstNull* null = kxCast<cGUIInstNull>(record))
            mSlotPlaces[i] = KxVector4{null->getPosX(), null->getPosY(), null->getPosZ(), 0.0f};
    }
    mpScaleNull = findInstance("Null_scenario_select");
    mpArrowLeft = findInstance("i_arrow_L");
    mpArrowRight = findInstance("i_arrow_R");
    mpCaption = findInstance(CAPTION_ID);
    if (japanese && mpCaption != nullptr) mpCaption->setVisible(false);
    mShownSet = 1;
    applyTextures();
    setShown(false);
    setPlay(false);
    setPriority(kListPriorityEpisodes);
    mGuide = backButtonGuide();
    setRoutine(IDLE);
}

void uTitleScenarioGUI::hideRecordObjects(s32 record) {
    if (record < 0 || record >= EPISODE_NUM) return;
    hideObject(objectOf(layoutRecord(record), RECORD_NULL_ID));
    if (mEnglishLayout) hideObject(mRecordCaptions[record]);
}

void uTitleScenarioGUI::applyTextures() {
    for (s32 record = 0; record < EPISODE_NUM; ++record) {
        const s32 texture = textureOf(mShownSet, episodeOfRecord(record), mEnglishLayout);
        for (cGUIObject* image : mImages[record])
            if (auto* textured = kxCast<cGUIObjTexture>(image)) textured->setTexture(texture < 0 ? cGUIObject::NONE : u32(texture));
    }
}

void uTitleScenarioGUI::setRecordSequence(s32 record, u32 sequence, bool keepHidden) {
    cGUIInstance* instance = layoutRecord(record);
    if (instance == nullptr) return;
    if (keepHidden && sequenceOf(instance) == SEQ_HIDDEN) return;
    cGUIInstNull* null = kxCast<cGUIInstNull>(instance);
    const f32 x = null != nullptr ? null->getPosX() : 0.0f, y = null != nullptr ? null->getPosY() : 0.0f,
              z = null != nullptr ? null->getPosZ() : 0.0f;
    setSequence(*this, instance, sequence);
    hideRecordObjects(record);
    applyTextures();
    if (null != nullptr) {
        null->setPosX(x);
        null->setPosY(y);
        null->setPosZ(z);
    }
}

void uTitleScenarioGUI::move() {
    uAppGUI::move();
    switch (getRoutine()) {
    case OPENED:
        applyTextures();
        for (s32 record = 0; record < EPISODE_NUM; ++record) hideRecordObjects(record);
        if (getBeFlag() == BE_ALIVE && getDraw() && isShown()) {
            arrangeForCursor();
            setRoutine(IDLE);
        }
        break;
    case IDLE:
        stepInput();
        mPreviousCursor = mCursor;
        break;
    case MOVING:
        if (areRecordsFinished()) {
            rotate();
            setRoutine(IDLE);
        }
        break;
    case PRESENTING:
        stepPresentation();
        break;
    default:
        break;
    }
    if (mEnglishLayout) stepCaption();
    if (mClosing && !isBusy()) {
        mClosing = false;
        setShown(false);
    }
}

cGUIInstance* uTitleScenarioGUI::layoutRecord(s32 record) const {
    return record >= 0 && record < EPISODE_NUM ? mRecords[episodeOfRecord(record)] : nullptr;
}

s32 uTitleScenarioGUI::getSlotOf(s32 episode) const {
    if (episode < 0 || episode >= EPISODE_NUM) return -1;
    return mSlots[recordOfEpisode(episode)];
}

// ---- Carousel placement ----

void uTitleScenarioGUI::stepSlots(u8 step) {
    for (s32 record = 0; record < EPISODE_NUM; ++record) {
        if (mSlots[record] < 0) continue;
        mSlots[record] = step == STEP_RIGHT ? (mSlots[record] + 1) % EPISODE_NUM : (mSlots[record] + EPISODE_NUM - 1) % EPISODE_NUM;
        cGUIInstance* instance = layoutRecord(record);
        setShade(instance, 1.0f);
        setRecordSequence(record, episodeOfRecord(record) == mCursor ? SEQ_CURSOR : SEQ_NORMAL);
        if (instance != nullptr) instance->setMouseReaction(true);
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
    if (mCursor == mPreviousCursor) return;
    stepSlots(mDirection);
    if (mEnglishLayout) setSequence(*this, mpCaption, SEQ_ENTRANCE);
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

void uTitleScenarioGUI::hideArrows() {
    setSequence(*this, mpArrowLeft, SEQ_HIDDEN);
    setSequence(*this, mpArrowRight, SEQ_HIDDEN);
}

// ---- Opening and closing ----

void uTitleScenarioGUI::pushButtonGuide() { nTitleGUI::pushButtonGuide(this, mGuide); }

void uTitleScenarioGUI::open(u32 highestUnlocked, u8 mode) {
    mMode = mode;
    mHighestUnlocked = highestUnlocked < 5 ? highestUnlocked : 4;
    startSequence(mode == 1 ? FLOW_PRESENT : FLOW_OPEN);
    setRoutine(OPENED);
    if (mode == 1) {
        arrangeForCursor();
    } else if (titleSubPanelState() != kSubPanelKeepsSlots) {
        rotate();
    }
    setShown(true);
    mClosing = false;
    mDrag.clear();
}

void uTitleScenarioGUI::close(u8 mode) {
    mMode = mode;
    resetSlotNumbers();
    jumpToNextState();
    mClosing = true;
}

void uTitleScenarioGUI::resetSlots() {
    resetSlotNumbers();
    mCursor = 0;
    mPreviousCursor = 0;
    mCaptionState = CAPTION_WRITE;
}

void uTitleScenarioGUI::startPresentation() {
    mMode = 1;
    resetSlotNumbers();
    jumpToNextState();
    setRoutine(PRESENTING);
    setSubStep(PRESENT_WAIT_CLOSE);
}

void uTitleScenarioGUI::setSet(s32 index) {
    mShownSet = setOfIndex(index);
    if (mEnglishLayout) mCaptionState = CAPTION_WRITE;
    applyTextures();
}

// ---- Moves ----

s32 uTitleScenarioGUI::episodeAfter(u8 step) const {
    const bool advances = (step == STEP_LEFT) != mEnglishLayout;
    return wrapEpisode(mCursor + (advances ? 1 : -1));
}

bool uTitleScenarioGUI::moveBy(u8 step) {
    if (getRoutine() == MOVING || mDrag.isDragging()) return false;
    const s32 target = episodeAfter(step);
    for (s32 record = 0; record < EPISODE_NUM; ++record) {
        const bool comes = episodeOfRecord(record) == target;
        setRecordSequence(record, step == STEP_LEFT ? (comes ? SEQ_LEFT_IN : SEQ_LEFT_OTHERS) : (comes ? SEQ_RIGHT_IN : SEQ_RIGHT_OTHERS),
                          true);
    }
    mCursor = target;
    setSequence(*this, step == STEP_LEFT ? mpArrowLeft : mpArrowRight, SEQ_DECIDED);
    setRoutine(MOVING);
    mDrag.clear();
    mDirection = step;
    if (mEnglishLayout) mCaptionState = CAPTION_LEAVE;
    return true;
}

bool uTitleScenarioGUI::moveLeft() { return moveBy(STEP_LEFT); }
bool uTitleScenarioGUI::moveRight() { return moveBy(STEP_RIGHT); }

void uTitleScenarioGUI::decide() {
    whitenRecords();
    setRecordSequence(recordOfEpisode(mCursor), SEQ_DECIDED);
    mDrag.clear();
}

bool uTitleScenarioGUI::areRecordsFinished() {
    for (cGUIInstance* record : mRecords)
        if (!isFinished(record)) return false;
    return true;
}

bool uTitleScenarioGUI::isBusy() {
    const s32 flow = currentFlowId(*this);
    return flow == 5 || flow == 6;
}

// ---- Pointer ----

void uTitleScenarioGUI::beginDrag(bool pressed) {
    if (getRoutine() == MOVING || mDrag.isDragging()) return;
    const s32 record = recordOfEpisode(mCursor);
    setRecordSequence(record, pressed ? SEQ_PRESSED : SEQ_CURSOR);
    const u32 sequence = sequenceOf(layoutRecord(record));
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

bool uTitleScenarioGUI::isPointerOnArrow(cGUIInstance* arrow) {
    return arrow != nullptr && sequenceOf(arrow) != SEQ_INACTIVE && isPointerOnHit(*this, arrow);
}

// The cursor episode's record stays under the pointer until half a slot
// commits a step; once the offset has eased off, the cursor moves the way
// of the last committed step.
void uTitleScenarioGUI::stepInput() {
    if (!mDrag.isDragging() && !isPresenting() && !isFadeActive()) idleArrows();
    if (!mDrag.isDragging() || sequenceOf(getRecord(mCursor)) == SEQ_DECIDED) return;
    cCarouselDrag::Input input;
    if (const sInputAction* action = sInputAction::getInstance()) {
        input.mOn = action->isTouchOn();
        input.mX = f32(action->getTouchX());
        input.mFlickLeft = action->isFlickLeft();
        input.mFlickRight = action->isFlickRight();
        input.mTrigger = action->isTouchTrigger();
    }
    input.mScale = pointerScale();
    input.mMayStepLeft = u32(mCursor) < mHighestUnlocked;
    input.mMayStepRight = mCursor > 0;
    const cCarouselDrag::Result result = mDrag.step(input);
    if (result.mCommitted != 0) {
        playSequence(*this, result.mCommitted < 0 ? mpArrowLeft : mpArrowRight, SEQ_DECIDED);
        if (sAppSound* sound = sAppSound::getInstance()) sound->playSystemSe(kMoveSe);
        if (mEnglishLayout) mCaptionState = CAPTION_LEAVE;
    }
    layoutRecords();
    if (result.mPressedAgain) {
        placeAtSlots();
        beginDrag(true);
    } else if (result.mSettled) {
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

// ---- Presentation ----

// The reached episode's record plays its look, then the record of the
// episode after it slides one slot towards the middle. In the Japanese
// layout that is record cursor + 1 moving right; the English layout runs
// its records the other way, so there the record of episode cursor + 1
// moves left. With no episode after the cursor nothing slides.
void uTitleScenarioGUI::stepPresentation() {
    switch (getSubStep()) {
    case PRESENT_WAIT_OPEN:
        mPresentationBusy = true;
        if (!isBusy()) {
            setSubStep(PRESENT_REACHED);
            mTimer = kPresentPause;
        }
        break;
    case PRESENT_REACHED:
        if (!runOut(mTimer, mDeltaTime)) break;
        setRecordSequence(recordOfEpisode(mCursor), SEQ_PRESENT_REACHED);
        hideArrows();
        setSubStep(PRESENT_REACHED_PLAYS);
        break;
    case PRESENT_REACHED_PLAYS:
        if (areRecordsFinished()) {
            setSubStep(PRESENT_NEXT);
            mTimer = kPresentPause;
        }
        break;
    case PRESENT_NEXT:
        if (!runOut(mTimer, mDeltaTime)) break;
        if (mCursor >= 0 && mCursor + 1 < EPISODE_NUM) {
            const s32 record = recordOfEpisode(mCursor + 1);
            setRecordSequence(record, SEQ_PRESENT_NEXT);
            if (cGUIInstNull* null = kxCast<cGUIInstNull>(layoutRecord(record)))
                null->setPosX(null->getPosX() + (mEnglishLayout ? -kSlotWidth : kSlotWidth));
        }
        hideArrows();
        setSubStep(PRESENT_NEXT_PLAYS);
        break;
    case PRESENT_NEXT_PLAYS:
        if (areRecordsFinished()) {
            setSubStep(PRESENT_HOLD);
            mTimer = kPresentHold;
        }
        break;
    case PRESENT_HOLD:
        if (runOut(mTimer, mDeltaTime)) setRoutine(IDLE);
        break;
    case PRESENT_WAIT_CLOSE:
        if (!isBusy()) {
            mPresentationBusy = false;
            setRoutine(IDLE);
        }
        break;
    default:
        setRoutine(IDLE);
        break;
    }
}

// ---- English caption ----

void uTitleScenarioGUI::stepCaption() {
    cGUIObject* text = objectOf(mpCaption, CAPTION_TEXT_ID);
    switch (mCaptionState) {
    case CAPTION_WRITE:
        showText(text, getEpisodeTitleBlock(mCursor));
        mCaptionState = CAPTION_IDLE;
        break;
    case CAPTION_LEAVE:
        if (sequenceOf(mpCaption) == SEQ_NORMAL) setSequence(*this, mpCaption, SEQ_LEAVE);
        if (isFinished(mpCaption)) {
            setSequence(*this, mpCaption, SEQ_HIDDEN);
            mCaptionState = CAPTION_REWRITE;
        }
        break;
    case CAPTION_REWRITE:
        showText(text, getEpisodeTitleBlock(mCursor));
        mCaptionState = CAPTION_ENTER;
        break;
    case CAPTION_ENTER:
        if (sequenceOf(mpCaption) == SEQ_HIDDEN) setSequence(*this, mpCaption, SEQ_ENTRANCE);
        if (isFinished(mpCaption)) {
            setSequence(*this, mpCaption, SEQ_NORMAL);
            mCaptionState = CAPTION_IDLE;
        }
        break;
    case CAPTION_CLOSE:
        setSequence(*this, mpCaption, SEQ_LEAVE);
        break;
    default:
        break;
    }
}

// ---- Texts ----

const char* uTitleScenarioGUI::getEpisodeName(s32 episode) const {
    if (episode < 0 || episode >= EPISODE_NUM || (mShownSet != 1 && mShownSet != 2)) return "";
    return mTitles[mShownSet - 1].text(episode);
}

const char* uTitleScenarioGUI::getEpisodeSubtitle(s32 episode) const {
    if (episode < 0 || episode >= EPISODE_NUM || (mShownSet != 1 && mShownSet != 2)) return "";
    return mTitles[mShownSet - 1].text(episode + EPISODE_NUM);
}

const char* uTitleScenarioGUI::composeTitle(s32 episode, const char* separator) {
    if (episode < 0 || episode >= EPISODE_NUM || (mShownSet != 1 && mShownSet != 2)) {
        mTitle[0] = '\0';
        return mTitle;
    }
    copyTextCut(mTitle, (std::string(getEpisodeName(episode)) + separator + getEpisodeSubtitle(episode)).c_str());
    return mTitle;
}

const char* uTitleScenarioGUI::getEpisodeTitleLine(s32 episode) { return composeTitle(episode, " "); }
const char* uTitleScenarioGUI::getEpisodeTitleBlock(s32 episode) { return composeTitle(episode, "\n"); }
