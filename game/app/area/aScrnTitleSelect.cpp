#include "game/app/area/aScrnTitleSelect.h"

#include "core/object/KxDefineClass.h"
#include "game/app/area/AreaCamera.h"
#include "game/app/area/AreaGUIControls.h"
#include "game/app/area/AreaServices.h"
#include "game/app/area/cJumpRequest.h"
#include "game/app/area/sAppArea.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/resource/sAppResource.h"
#include "game/screen/TintFaders.h"
#include "game/sound/sAppSound.h"
#include "game/unit/sAppUnit.h"
#include "sound/system/sSound.h"

KX_DEFINE_CLASS(aScrnTitleSelect, aAppArea, 0);

namespace {

using namespace nAreaService;

enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_BACK = 1, BUTTON_UP = 10, BUTTON_RIGHT = 11, BUTTON_DOWN = 12, BUTTON_LEFT = 13 };
enum SystemSe : s32 { SE_MOVE = 0, SE_DECIDE = 1, SE_BACK = 2 };
enum SetStep : u32 { SET_GUIDE = 0, SET_INPUT = 2, SET_LEAVE = 4, SET_PANEL = 5, SET_START = 6, SET_BACK = 7, SET_OPEN_EPISODES = 8 };
enum EpisodeStep : u32 {
    EPISODE_GUIDE = 0,
    EPISODE_INPUT = 1,
    EPISODE_DECIDED = 2,
    EPISODE_OPEN_CHAPTERS = 3,
    EPISODE_BACK = 4,
    EPISODE_BACK_DONE = 5,
    EPISODE_MOVING = 6
};
enum ChapterStep : u32 {
    CHAPTER_GUIDE = 0,
    CHAPTER_INPUT = 1,
    CHAPTER_CLOSE = 4,
    CHAPTER_CLOSED = 5,
    CHAPTER_ASK = 6,
    CHAPTER_ASKING = 7,
    CHAPTER_ANSWER = 8,
    CHAPTER_RETURN = 9,
    CHAPTER_START = 10
};
constexpr f32 kFadeFrames = 8.0f;
constexpr s32 kStartQuestion = 62;
// The music of each set's title: common BGM (0, 1) for VX, (3, 1) for QK.
constexpr s32 kSetBgm[2][2] = {{0, 1}, {3, 1}};

sAppSound* sound() { return sAppSound::getInstance(); }

void playSystemSe(s32 number) {
    if (sAppSound* front = sound()) front->playSystemSe(number);
}

bool isJapanese() {
    const sGUI* gui = sGUI::getInstance();
    return gui == nullptr || gui->getLanguage(0) == 0;
}

uScrnFader* screenFader() {
    const sAppFade* fade = sAppFade::getInstance();
    return fade != nullptr ? fade->getModelFader() : nullptr;
}

template <class GUI>
GUI* guiOf(const cUnitRef& ref) {
    cUnit* unit = ref.get();
    return kxCast<GUI>(unit);
}

void removeGuide(cUnit* owner) {
    if (sAppGUI* gui = sAppGUI::getInstance()) gui->removeButtonGuide(owner);
}

bool flickLeft() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && input->isFlickLeft();
}
bool touchTrigger() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && input->isTouchTrigger();
}
bool touchRelease() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && input->isTouchRelease();
}
// Without the input service the pointer lies off every object.
KxVector2 pointerPosition() {
    const sInputAction* input = sInputAction::getInstance();
    const KxVector2* at = input != nullptr ? input->getTouchPos() : nullptr;
    return at != nullptr ? *at : KxVector2{-1.0e9f, -1.0e9f};
}

bool flickRight() {
    const sInputAction* input = sInputAction::getInstance();
    return input != nullptr && input->isFlickRight();
}

void deleteUnit(cUnitRef& ref) {
    if (cUnit* unit = ref.get()) unit->requestDelete();
    ref.set(nullptr);
}

}  // namespace

// ---- Chapter starts ----

aScrnTitleSelect::ChapterStart aScrnTitleSelect::chapterStart(s32 setIndex, s32 episode, s32 index) {
    using Row = ChapterStart;
    static constexpr Row kVX0[] = {{0, 0}, {1, 0}, {7, 0}, {8, 0}, {13, 4}, {16, 0}};
    static constexpr Row kVX1[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 3}, {5, 11}};
    static constexpr Row kVX2[] = {{0, 0}, {100, 0}, {101, 0}, {102, 0}, {104, 0}, {105, 0}, {108, 0}};
    static constexpr Row kVX3[] = {{0, 0},   {1, 0},   {2, 4},   {4, 0},   {100, 0}, {101, 0},
                                   {103, 0}, {105, 1}, {107, 0}, {108, 0}, {108, 1}};
    static constexpr Row kVX4[] = {{0, 0},   {0, 1},   {2, 6},   {3, 0},   {5, 0},   {100, 0},
                                   {102, 0}, {104, 0}, {200, 0}, {201, 0}, {203, 0}, {300, 0},
                                   {301, 0}, {304, 0}, {307, 0}, {309, 0}, {309, 1}};
    static constexpr Row kQK0[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 10}, {9, 0}};
    static constexpr Row kQK1[] = {{0, 0},   {1, 0},   {2, 0},   {2, 20},  {3, 0},   {4, 0},   {100, 0},
                                   {101, 0}, {102, 0}, {103, 0}, {104, 0}, {200, 0}, {201, 0}, {300, 0},
                                   {301, 0}, {302, 0}, {303, 0}, {304, 0}, {305, 0}, {307, 0}};
    static constexpr Row kQK2[] = {{0, 0},   {1, 0},   {2, 0},   {3, 0},   {3, 40},  {100, 0},
                                   {101, 0}, {102, 0}, {103, 0}, {104, 0}, {105, 0}, {107, 0},
                                   {200, 0}, {200, 20}, {202, 0}, {202, 50}, {300, 0}, {301, 0},
                                   {303, 0}, {305, 0}, {306, 0}, {307, 0}, {308, 0}};
    static constexpr Row kQK3[] = {{0, 0},   {0, 30},  {2, 0},   {3, 0},   {4, 0},   {100, 0}, {101, 0}, {102, 0},
                                   {103, 0}, {104, 0}, {105, 0}, {106, 0}, {107, 0}, {200, 0}, {202, 0}, {203, 0}};
    static constexpr Row kQK4[] = {{100, 0}, {101, 0}, {102, 0}, {104, 0}, {200, 0}, {301, 0}, {302, 0},
                                   {303, 20}, {400, 0}, {401, 0}, {402, 0}, {403, 0}, {500, 0}};
    static constexpr const Row* kTables[2][5] = {{kVX0, kVX1, kVX2, kVX3, kVX4}, {kQK0, kQK1, kQK2, kQK3, kQK4}};
    const s32 count = appTitleChapterCount(setIndex, episode);
    if (index < 0 || index >= count) return {0, 0};
    return kTables[setIndex][episode][index];
}

// ---- The area ----

aScrnTitleSelect::~aScrnTitleSelect() {
    for (cUnitRef* ref : {&mpSelectGUI, &mpEpisodeGUI, &mpChapterGUI, &mpVXBackground, &mpQKBackground}) deleteUnit(*ref);
    mpDialog.set(nullptr);
}

bool aScrnTitleSelect::requestAreaArchives() {
    sAppResource* resource = sAppResource::getInstance();
    if (resource == nullptr) return false;
    resource->requestArchive(sAppResource::LIST_AREA, "archive\\VX\\place2100", false);
    resource->requestArchive(sAppResource::LIST_AREA, "archive\\QK\\place2200", false);
    return true;
}

uSysMsgGUI* aScrnTitleSelect::dialog() const { return guiOf<uSysMsgGUI>(mpDialog); }

void aScrnTitleSelect::enter() {
    aAppArea::enter();
    mRno = 0;
    if (sAppSound* front = sound()) front->releaseIdleStreamSources();
    if (sAppGUI* gui = sAppGUI::getInstance()) {
        gui->open(65);
        mpSelectGUI.set(gui->peekTitleSelectGUI());
        mpEpisodeGUI.set(gui->getTitleScenarioGUI());
        mpChapterGUI.set(gui->getTitleChapterGUI());
        mpDialog.set(gui->getSysMsgGUI());
        gui->open(72);
    }
    buildBackground(0);
    nAreaCamera::setStageOnTop(true);
    const sAppSaveData* save = sAppSaveData::getInstance();
    const cProgressSummary vx = save != nullptr ? save->getEpisodeProgress(1) : cProgressSummary{};
    const cProgressSummary qk = save != nullptr ? save->getEpisodeProgress(2) : cProgressSummary{};
    mVXProgress = vx.mSetCleared ? CLEARED_PROGRESS : vx.mEpisodesCleared;
    mVXChapterReached = vx.mLastChapter;
    mVXCleared = vx.mSetCleared;
    mQKProgress = qk.mSetCleared ? CLEARED_PROGRESS : qk.mEpisodesCleared;
    mQKChapterReached = qk.mLastChapter;
    mQKCleared = qk.mSetCleared;
}

void aScrnTitleSelect::leave() {
    nAreaCamera::restoreTopGUICamera();
    aAppArea::leave();
    nAreaCamera::setStageOnTop(false);
    deleteUnit(mpVXBackground);
    deleteUnit(mpQKBackground);
}

// Set index 1: QK place 7; set index 0: VX place 1. The layout's camera
// goes on viewport 0.
void aScrnTitleSelect::buildBackground(s32 setIndex) {
    deleteUnit(mpVXBackground);
    deleteUnit(mpQKBackground);
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr) return;
    cUnitRef& background = setIndex == 1 ? mpQKBackground : mpVXBackground;
    background.set(setIndex == 1 ? units->createQKPlaceScheduler(7) : units->createVXPlaceScheduler(1));
    nAreaCamera::putOnViewport0(nAreaCamera::layoutCameraOf(background.get()));
}

bool aScrnTitleSelect::isKeyHeld(u32 button) {
    if (!(isOn(button) || isTrigger(button)) || mKeyRepeatTimer >= 0.0f) return false;
    mKeyRepeatTimer = mKeyRepeatInterval;
    return true;
}

void aScrnTitleSelect::update() {
    uTitleSelectGUI* select = guiOf<uTitleSelectGUI>(mpSelectGUI);
    uTitleScenarioGUI* episodes = guiOf<uTitleScenarioGUI>(mpEpisodeGUI);
    uTitleChapterGUI* chapters = guiOf<uTitleChapterGUI>(mpChapterGUI);
    if (select == nullptr || episodes == nullptr || chapters == nullptr) return;
    if (mKeyRepeatTimer >= 0.0f) mKeyRepeatTimer -= frameSeconds();
    switch (getRoutine()) {
    case ROUTINE_START:
        if (sAppSound* front = sound(); front != nullptr && front->isAnyVoicePlaying()) {
            front->stopStreams(~0ull);
            if (sSound* system = sSound::getInstance()) system->releaseSe(nullptr, -1, ~0ull, false);
        } else {
            if (front != nullptr) front->requestBgmCommon(0, 1, 1.0f, false);
            setRoutine(ROUTINE_SET_SELECT);
        }
        break;
    case 1:
        setRoutine(ROUTINE_SET_SELECT);
        break;
    case ROUTINE_SET_SELECT:
        stepSetSelect(*select);
        stepBackground(*select);
        break;
    case 3:
        setRoutine(ROUTINE_EPISODE);
        break;
    case ROUTINE_EPISODE:
        stepEpisode(*select, *episodes);
        break;
    case 5:
        setRoutine(ROUTINE_CHAPTER);
        break;
    case ROUTINE_CHAPTER:
        stepChapter(*episodes, *chapters);
        break;
    case 8:
        setRoutine(ROUTINE_START);
        break;
    default:
        break;
    }
}

// ---- Set select ----

void aScrnTitleSelect::stepSetSelect(uTitleSelectGUI& select) {
    uMasterFader* fader = masterFader();
    const bool fadeEnded = fader == nullptr || fader->isEnd();
    switch (getStep()) {
    case SET_GUIDE:
        select.pushButtonGuide();
        mTouch.clear();
        setStep(SET_INPUT);
        break;
    case SET_INPUT:
        if (getBackgroundState() == BG_READY) stepSetInput(select);
        break;
    case SET_LEAVE:
        if (select.arePanelsFinished()) {
            select.leave();
            setStep(SET_OPEN_EPISODES);
        }
        break;
    case SET_PANEL:
        if (select.isLogoFinished()) {
            fadeMaster(0.0f, 1.0f, kFadeFrames);
            setStep(SET_START);
        }
        break;
    case SET_START:
        if (fadeEnded && select.mButtonCursor == 0) startNewGame(select.mSetIndex);
        break;
    case SET_BACK:
        if (!fadeEnded) break;
        if (sAppSound* front = sound()) front->stopStreams(~0ull);
        setRoutine(ROUTINE_WAIT);
        if (sLauncher* launcher = sLauncher::getInstance()) launcher->mOpenMenuDirectly = 1;
        if (sAppArea* areas = sAppArea::getInstance()) areas->jumpWithFade(sAppArea::findArea("aScrnLauncher"), kFadeFrames, -1.0f);
        break;
    case SET_OPEN_EPISODES:
        if (select.isLeaveFinished()) {
            if (uTitleScenarioGUI* episodes = guiOf<uTitleScenarioGUI>(mpEpisodeGUI))
                episodes->open(getProgress(select.mSetIndex), 0);
            setRoutine(3);
        }
        break;
    default:
        break;
    }
}

void aScrnTitleSelect::startNewGame(s32 setIndex) {
    cJumpRequest* request = sAppArea::getJumpRequest();
    if (request != nullptr) request->mStartFromBeginning = 1;
    if (uMasterFader* fader = masterFader()) fader->start(0.0f, 0.0f, 0.0f, fader->mColor);
    if (setIndex == 0 || setIndex == 1) {
        if (sAppSaveData* save = sAppSaveData::getInstance()) save->mLastSlot = sAppSaveData::SLOT_NONE;
        if (request != nullptr) {
            request->file(cJumpRequest::KIND_DEFAULT);
            request->mScenarioNo = request->mChapterNo = request->mSceneNo = 0;
        }
        const s32 set = setIndex == 0 ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK;
        if (sAppArea* areas = sAppArea::getInstance()) areas->requestChange(sAppArea::findSetArea("aScenarioPreJump", set));
    }
    setRoutine(ROUTINE_START);
}

void aScrnTitleSelect::stepSetInput(uTitleSelectGUI& select) {
    if (isKeyHeld(BUTTON_UP)) {
        select.selectPrev();
        playSystemSe(SE_MOVE);
    } else if (isKeyHeld(BUTTON_LEFT) || flickRight()) {
        changeSet(select, true);
    } else if (isKeyHeld(BUTTON_RIGHT) || flickLeft()) {
        changeSet(select, false);
    } else if (isKeyHeld(BUTTON_DOWN)) {
        select.selectNext();
        playSystemSe(SE_MOVE);
    } else if (isTrigger(BUTTON_DECIDE) || mTouch.isClicked(u32(select.mButtonCursor))) {
        select.decide();
        playSystemSe(SE_DECIDE);
        setStep(select.mButtonCursor == 0 ? SET_PANEL : SET_LEAVE);
    } else if (mTouch.updateHeld()) {
        const KxVector2 point = pointerPosition();
        const s32 arrow = select.hitArrows(point);
        if (arrow != uTitleSelectGUI::ARROW_NONE) {
            changeSet(select, arrow == uTitleSelectGUI::ARROW_LEFT);
            return;
        }
        for (s32 button = 0; button < uTitleSelectGUI::BUTTON_NUM; ++button) {
            if (!select.isPointerOnPanel(point, button)) continue;
            if (button == select.mButtonCursor) {
                mTouch.setBit(u32(button));
            } else {
                select.selectAt(button);
                playSystemSe(SE_MOVE);
            }
        }
    } else if (isOn(BUTTON_BACK)) {
        playSystemSe(SE_BACK);
        removeGuide(&select);
        fadeMaster(0.0f, 1.0f, kFadeFrames);
        setStep(SET_BACK);
    }
}

// Turning by the left arrow (the left button) restarts the music from
// silence; by the right arrow it crossfades, slower towards the VX set.
void aScrnTitleSelect::changeSet(uTitleSelectGUI& select, bool byLeft) {
    const bool next = byLeft;
    if (byLeft) {
        select.turnLeft();
    } else {
        select.turnRight();
    }
    const s32 to = select.mSetIndex;
    if (sAppSound* front = sound()) {
        if (next) {
            front->stopStreams(~0ull);
            front->requestBgmCommon(kSetBgm[to][0], kSetBgm[to][1], 1.0f, false);
            front->fadeVolume(0.0f, 0.0f);
            front->fadeVolume(1.0f, 20.0f);
        } else {
            const s32 ms = to == 0 ? 80 : 8;
            front->fadeOutBgmCommon(ms, kSetBgm[1 - to][0], kSetBgm[1 - to][1]);
            front->fadeInBgmCommon(kSetBgm[to][0], kSetBgm[to][1], ms);
        }
    }
    playSystemSe(SE_MOVE);
    mKeyRepeatTimer = mKeyRepeatInterval;
    if (uTitleScenarioGUI* episodes = guiOf<uTitleScenarioGUI>(mpEpisodeGUI)) episodes->setSet(to);
    if (uScrnFader* screen = screenFader()) {
        screen->start(0.0f, 1.0f, kFadeFrames, OPAQUE_BLACK);
        screen->start(0.0f, 1.0f, kFadeFrames, OPAQUE_BLACK);
    }
    select.leavePanels();
    setBackgroundState(BG_SWITCHING);
    mBackgroundSet = to;
}

void aScrnTitleSelect::stepBackground(uTitleSelectGUI& select) {
    uScrnFader* screen = screenFader();
    switch (getBackgroundState()) {
    case BG_SWITCHING:
        if (screen == nullptr || screen->isEnd()) {
            buildBackground(mBackgroundSet);
            select.resetCursor();
            if (screen != nullptr) {
                screen->fadeIn(kFadeFrames);
                screen->fadeIn(kFadeFrames);
            }
            select.enterPanels();
            setBackgroundState(BG_WAITING);
        }
        break;
    case BG_WAITING:
        if (screen == nullptr || !screen->isMoving()) {
            setBackgroundState(BG_READY);
            select.refreshPanels();
        }
        break;
    default:
        break;
    }
}

// ---- Episode select ----

void aScrnTitleSelect::stepEpisode(uTitleSelectGUI& select, uTitleScenarioGUI& episodes) {
    switch (getStep()) {
    case EPISODE_GUIDE:
        if (!episodes.isBusy()) {
            mTouch.clear();
            episodes.pushButtonGuide();
            setStep(EPISODE_INPUT);
        }
        break;
    case EPISODE_INPUT:
        stepEpisodeInput(episodes);
        break;
    case EPISODE_DECIDED:
        if (episodes.areRecordsFinished()) {
            episodes.close();
            setStep(EPISODE_OPEN_CHAPTERS);
        }
        break;
    case EPISODE_OPEN_CHAPTERS:
        if (!episodes.isBusy()) {
            if (uTitleChapterGUI* chapters = guiOf<uTitleChapterGUI>(mpChapterGUI)) {
                chapters->setSet(select.mSetIndex);
                chapters->open(episodes.mCursor, appTitleChapterCount(select.mSetIndex, episodes.mCursor) - 1);
            }
            setRoutine(5);
        }
        break;
    case EPISODE_BACK:
        fadeMaster(0.0f, 1.0f, kFadeFrames);
        episodes.close();
        setStep(EPISODE_BACK_DONE);
        break;
    case EPISODE_BACK_DONE:
        if (!episodes.isBusy() && !isFading()) {
            fadeMaster(1.0f, 0.0f, kFadeFrames);
            episodes.resetSlots();
            select.reenter();
            setRoutine(1);
        }
        break;
    case EPISODE_MOVING:
        if (episodes.getRoutine() == uTitleScenarioGUI::IDLE) setStep(EPISODE_INPUT);
        break;
    default:
        break;
    }
}

void aScrnTitleSelect::stepEpisodeInput(uTitleScenarioGUI& episodes) {
    bool moved = false;
    if (isOn(BUTTON_BACK)) {
        if (isRepeat(BUTTON_BACK)) {
            playSystemSe(SE_BACK);
            removeGuide(&episodes);
            setStep(EPISODE_BACK);
        }
    } else if (isKeyHeld(BUTTON_LEFT)) {
        moved = episodes.moveLeft();
    } else if (isKeyHeld(BUTTON_RIGHT)) {
        moved = episodes.moveRight();
    } else if (episodes.getRoutine() == uTitleScenarioGUI::IDLE &&
               (isTrigger(BUTTON_DECIDE) || (mTouch.isClicked(0) && !episodes.isDragged() &&
                                             episodes.isPointerOnRecord(episodes.mCursor)))) {
        playSystemSe(SE_DECIDE);
        episodes.decide();
        removeGuide(&episodes);
        setStep(EPISODE_DECIDED);
    } else if (touchTrigger()) {
        pressEpisode(episodes);
    }
    if (moved) {
        playSystemSe(SE_MOVE);
        mKeyRepeatTimer = mKeyRepeatInterval;
        setStep(EPISODE_MOVING);
    }
    mTouch.clearHeld();
}

// A press on the cursor's record may end in a click on it; on a neighbour
// it only drags.
void aScrnTitleSelect::pressEpisode(uTitleScenarioGUI& episodes) {
    mTouch.clearMask();
    const s32 cursor = episodes.mCursor;
    if (episodes.isPointerOnRecord(cursor)) {
        episodes.beginDrag(true);
        mTouch.setBit(0);
    } else if (episodes.isPointerOnRecord((cursor + 1) % 5) || episodes.isPointerOnRecord((cursor + 4) % 5)) {
        episodes.beginDragAside();
    }
}

// ---- Chapter select ----

void aScrnTitleSelect::stepChapter(uTitleScenarioGUI& episodes, uTitleChapterGUI& chapters) {
    switch (getStep()) {
    case CHAPTER_GUIDE:
        if (!appGuiIsFlowBusy(&chapters)) {
            mTouch.clear();
            chapters.pushButtonGuide();
            setStep(CHAPTER_INPUT);
        }
        break;
    case CHAPTER_INPUT:
        stepChapterInput(chapters);
        break;
    case CHAPTER_CLOSE:
        chapters.close();
        setStep(CHAPTER_CLOSED);
        break;
    case CHAPTER_CLOSED:
        if (!appGuiIsFlowBusy(&chapters)) {
            chapters.mScroll = 0.0f;
            chapters.mCursor = 0;
            chapters.mFirst = 0;
            const uTitleSelectGUI* select = guiOf<uTitleSelectGUI>(mpSelectGUI);
            episodes.open(getProgress(select != nullptr ? select->mSetIndex : 0), 0);
            setRoutine(3);
        }
        break;
    default:
        stepQuestion(episodes, chapters);
        break;
    }
}

void aScrnTitleSelect::stepChapterInput(uTitleChapterGUI& chapters) {
    const bool japanese = isJapanese();
    const u32 nextKey = japanese ? BUTTON_LEFT : BUTTON_DOWN;
    const u32 previousKey = japanese ? BUTTON_RIGHT : BUTTON_UP;
    bool moved = false;
    if (!chapters.mLocked && isKeyHeld(nextKey)) {
        moved = chapters.selectNext(!isTrigger(nextKey));
    } else if (isKeyHeld(previousKey)) {
        moved = chapters.selectPrev(!isTrigger(previousKey));
    } else if (isTrigger(BUTTON_DECIDE) && chapters.getRoutine() == uTitleChapterGUI::IDLE && !chapters.mLocked) {
        decideChapter(chapters);
    } else if (isOn(BUTTON_BACK) && !chapters.mLocked) {
        playSystemSe(SE_BACK);
        removeGuide(&chapters);
        setStep(CHAPTER_CLOSE);
    } else if (touchTrigger()) {
        if (pointedRow(chapters) >= 0) chapters.beginDrag();
    } else if (touchRelease()) {
        releaseOnChapters(chapters);
    }
    if (moved) {
        playSystemSe(SE_MOVE);
        mKeyRepeatTimer = mKeyRepeatInterval;
    }
}

void aScrnTitleSelect::decideChapter(uTitleChapterGUI& chapters) {
    playSystemSe(SE_DECIDE);
    chapters.decide();
    setStep(CHAPTER_ASK);
}

s32 aScrnTitleSelect::pointedRow(uTitleChapterGUI& chapters) {
    for (s32 row = 0; row < chapters.window(); ++row)
        if (chapters.isPointerOnRow(row)) return row;
    return -1;
}

// A release that pulled no rows clicks the row under it: the cursor's row
// is decided, another one takes the cursor.
void aScrnTitleSelect::releaseOnChapters(uTitleChapterGUI& chapters) {
    const s32 row = chapters.isDragging() || chapters.mLocked ? -1 : pointedRow(chapters);
    chapters.releasePointer();
    if (row >= 0 && chapters.mFirst + row == chapters.mCursor && chapters.getRoutine() == uTitleChapterGUI::IDLE) {
        decideChapter(chapters);
        return;
    }
    if (row >= 0 && !chapters.selectRow(row, true)) playSystemSe(SE_MOVE);
    chapters.focusCursor();
}

void aScrnTitleSelect::stepQuestion(uTitleScenarioGUI& episodes, uTitleChapterGUI& chapters) {
    uSysMsgGUI* question = dialog();
    const bool japanese = isJapanese();
    switch (getStep()) {
    case CHAPTER_ASK:
        if (!chapters.areRowsFinished()) break;
        if (question != nullptr) {
            question->open(kStartQuestion, 4, japanese ? 2 : 3, false, uSysMsgGUI::SOUND_DECIDE);
            if (japanese) question->setTitleMessages(-1, 2, 1);
            else question->setTitleMessages(3, 0, 1);
        }
        removeGuide(&chapters);
        setStep(CHAPTER_ASKING);
        break;
    case CHAPTER_ASKING:
        if (question == nullptr || question->isBusy()) setStep(CHAPTER_ANSWER);
        break;
    case CHAPTER_ANSWER: {
        if (question != nullptr && !question->isDecided()) break;
        const s32 answer = question != nullptr ? question->getResult() : uSysMsgGUI::ANSWER_FIRST;
        if (answer == uSysMsgGUI::ANSWER_FIRST) {
            if (question != nullptr) question->close(false);
            if (sAppFade* fade = sAppFade::getInstance()) fade->fadeOutMaster(kFadeFrames);
            if (sAppSaveData* save = sAppSaveData::getInstance()) save->mLastSlot = sAppSaveData::SLOT_NONE;
            setStep(CHAPTER_START);
        } else if (answer == uSysMsgGUI::ANSWER_SECOND) {
            if (question != nullptr) question->close(false);
            chapters.pushButtonGuide();
            setStep(CHAPTER_RETURN);
        }
        break;
    }
    case CHAPTER_RETURN:
        if (nAreaGUI::isIdle(question)) setStep(CHAPTER_INPUT);
        break;
    case CHAPTER_START: {
        if (!nAreaGUI::isIdle(question)) break;
        const uTitleSelectGUI* select = guiOf<uTitleSelectGUI>(mpSelectGUI);
        const s32 setIndex = select != nullptr ? select->mSetIndex : -1;
        const ChapterStart start = chapterStart(setIndex, episodes.mCursor, chapters.mCursor);
        if (cJumpRequest* request = sAppArea::getJumpRequest()) request->mStartFromBeginning = chapters.mCursor == 0 ? 1 : 0;
        sAppArea* areas = sAppArea::getInstance();
        if (areas != nullptr && (setIndex == 0 || setIndex == 1))
            areas->startScenario(u8(episodes.mCursor), start.mChapter,
                                 setIndex == 0 ? sLauncher::EPISODE_VX : sLauncher::EPISODE_QK, u16(start.mScene));
        setRoutine(ROUTINE_START);
        break;
    }
    default:
        break;
    }
}
