#include "game/gui/pairreasoning/uPairReasoningCtrl.h"

#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/resource/sAppResource.h"
#include "game/app/sLauncher.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppEffect.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/AppMessageFile.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/pairreasoning/PairReasoningGUIs.h"
#include "game/gui/pairreasoning/PairReasoningRows.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/sound/sAppSound.h"
#include "app/unit/uScheduler.h"
#include "game/unit/sAppUnit.h"
#include "gui/message/rGUIMessage.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/rCameraList.h"

KX_DEFINE_CLASS(uPairReasoningCtrl, uAppUnit, 0);

uPairReasoningCtrl* uPairReasoningCtrl::mpInstance = nullptr;
u8 uPairReasoningCtrl::mDirectAnswer = 0;

namespace {

constexpr u32 kPairDrawView = 1;
constexpr u32 kPairDrawMode = 1;
constexpr u32 kPairEventcutGUI = 4;
constexpr u32 kPairPictureFront = 4;
constexpr u32 kPairPictureBack = 6;
constexpr u32 kPairViewportMotion = 1;
constexpr f32 kPairMarginDivisor = 35.0f;

using nPairReasoningUnits::unitOf;
using nPairReasoningUnits::addUnit;
using nPairReasoningUnits::deleteUnit;

uEventcutGUI* pairEventcut() {
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(kPairEventcutGUI) : nullptr;
    return kxCast<uEventcutGUI>(unit);
}

s32 pairEpisodeSet() {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr ? launcher->getEpisodeSet() : sLauncher::EPISODE_NONE;
}

template <class Resource>
void pairRelease(Resource*& resource) {
    if (resource == nullptr) return;
    if (sAppResource* resources = sAppResource::getInstance()) resources->release(resource);
    resource = nullptr;
}

}  // namespace

uPairReasoningCtrl::uPairReasoningCtrl() {
    if (mpInstance == nullptr) mpInstance = this;
    mPartsFiled = sAppUnit::getInstance() != nullptr;
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras != nullptr) {
        const KxRect& region = cameras->getViewport(0).mRegion;
        mMarginX = f32(region.right) / kPairMarginDivisor;
        mMarginY = f32(region.bottom) / kPairMarginDivisor;
    }
    setDrawView(kPairDrawView);
    setDrawMode(kPairDrawMode);
    setRno(0, ROUTINE_IDLE);
    // A failed part stops the construction there: the later parts stay absent.
    uPairReasoningSubGUI* sub = addUnit<uPairReasoningSubGUI>(sAppUnit::LINE_GUI_00);
    mpSubGUI.set(sub);
    uPairReasoningMessageGUI* message = sub != nullptr ? addUnit<uPairReasoningMessageGUI>(sAppUnit::LINE_GUI_00) : nullptr;
    mpMessageGUI.set(message);
    uPairReasoningTopicGUI* topic = message != nullptr ? addUnit<uPairReasoningTopicGUI>(sAppUnit::LINE_GUI_00) : nullptr;
    mpTopicGUI.set(topic);
    if (topic != nullptr) mpCursorGUI.set(addUnit<uPairReasoningCursorGUI>(sAppUnit::LINE_GUI_00));
    mWindowTimer = mWindowDelay;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* log = gui != nullptr ? gui->peekBackLogGUICtrl() : nullptr;
    if (log != nullptr && log->isKindOf(&uBackLogGUICtrl::DTI)) {
        auto* ctrl = static_cast<uBackLogGUICtrl*>(log);
        ctrl->addOpenListener(this, [](void* self) { static_cast<uPairReasoningCtrl*>(self)->onBackLogOpen(); });
        ctrl->addCloseListener(this, [](void* self) { static_cast<uPairReasoningCtrl*>(self)->onBackLogClose(); });
    }
    createGlass();
}

uPairReasoningCtrl::~uPairReasoningCtrl() {
    deleteParts();
    deleteUnit(mpTopicGUI, mPartsFiled);
    deleteUnit(mpCollision, mPartsFiled);
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (isQK()) sound->releaseSeBankQK(SE_BANK);
        if (isVX()) sound->releaseSeBankVX(SE_BANK);
    }
    mDirectAnswer = 0;
    sAppGUI* gui = sAppGUI::getInstance();
    cUnit* log = gui != nullptr ? gui->peekBackLogGUICtrl() : nullptr;
    if (log != nullptr && log->isKindOf(&uBackLogGUICtrl::DTI)) {
        static_cast<uBackLogGUICtrl*>(log)->removeOpenListener(this);
        static_cast<uBackLogGUICtrl*>(log)->removeCloseListener(this);
    }
    releaseResources();
    if (mpInstance == this) mpInstance = nullptr;
}

bool uPairReasoningCtrl::createInstance() {
    if (mpInstance != nullptr) return true;
    addUnit<uPairReasoningCtrl>(sAppUnit::LINE_GUI);
    return mpInstance != nullptr;
}

u32 uPairReasoningCtrl::getRowCount() {
    const s32 set = pairEpisodeSet();
    return set == sLauncher::EPISODE_QK ? ROW_COUNT_QK : set == sLauncher::EPISODE_VX ? ROW_COUNT_VX : 0;
}

void uPairReasoningCtrl::releaseResources() {
    pairRelease(mpCameraList);
    nAppMessageFile::release(mpHitMsg);
    nAppMessageFile::release(mpEvidenceNameMsg);
    nAppMessageFile::release(mpCastNameMsg);
    releaseGlass();
}

void uPairReasoningCtrl::deleteParts() {
    stopClashGlass();
    deleteUnit(mpGlassScheduler, mPartsFiled);
    // A filed effect lives on until the unit manager's next pass; the list
    // goes back now, while the resource manager that lent it is sure to be there.
    if (uAppEffect* effect = getGlassEffect()) effect->setEffectList(nullptr);
    deleteUnit(mpGlassEffect, mPartsFiled);
    deleteUnit(mpGlassModel, mPartsFiled);
    deleteUnit(mpCursorGUI, mPartsFiled);
    deleteUnit(mpSubGUI, mPartsFiled);
    deleteUnit(mpMessageGUI, mPartsFiled);
    deleteUnit(mpCamera, mPartsFiled);
}

void uPairReasoningCtrl::requestDelete() {
    deleteParts();
    clearPanelFlags();
    if (isQK()) {
        sAppCamera* cameras = sAppCamera::getInstance();
        uAppMotionCamera* motion = cameras != nullptr ? cameras->getMotionCamera() : nullptr;
        if (cameras != nullptr && cameras->getViewportCamera(kPairViewportMotion) != motion) {
            cameras->setViewportCamera(kPairViewportMotion, motion);
        }
        uEventcutGUI* eventcut = pairEventcut();
        if (eventcut != nullptr && eventcut->isSpecialPictureShown()) eventcut->hidePicture(0);
    }
    uAppUnit::requestDelete();
    if (mpInstance == this) mpInstance = nullptr;
}

// ---- Parts and sets ----

uPairReasoningSubGUI* uPairReasoningCtrl::getSubGUI() const { return unitOf<uPairReasoningSubGUI>(mpSubGUI); }
uPairReasoningCursorGUI* uPairReasoningCtrl::getCursorGUI() const {
    return unitOf<uPairReasoningCursorGUI>(mpCursorGUI);
}
uPairReasoningMessageGUI* uPairReasoningCtrl::getMessageGUI() const {
    return unitOf<uPairReasoningMessageGUI>(mpMessageGUI);
}
uPairReasoningTopicGUI* uPairReasoningCtrl::getTopicGUI() const { return unitOf<uPairReasoningTopicGUI>(mpTopicGUI); }
uAppMotionCamera* uPairReasoningCtrl::getCamera() const { return unitOf<uAppMotionCamera>(mpCamera); }
uScrollCollisionSbc* uPairReasoningCtrl::getCollision() const { return unitOf<uScrollCollisionSbc>(mpCollision); }

bool uPairReasoningCtrl::isQK() const { return pairEpisodeSet() == sLauncher::EPISODE_QK; }
bool uPairReasoningCtrl::isVX() const { return pairEpisodeSet() == sLauncher::EPISODE_VX; }

s32 uPairReasoningCtrl::getNumber() const { return isQK() ? mNoQK : isVX() ? mNoVX : -1; }

bool uPairReasoningCtrl::getSetFlag(s32 index) const {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && (isQK() || isVX()) && flags->getFlag(0, index);
}

void uPairReasoningCtrl::setSetFlag(s32 index, bool on) const {
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && (isQK() || isVX())) flags->setFlag(0, index, on);
}

void uPairReasoningCtrl::setPanelFlag(bool on) {
    if (mPointMode == 1) setSetFlag(FLAG_SCENE_PANEL, on);
    if (mPointMode == 2) setSetFlag(FLAG_BODY_PANEL, on);
}

void uPairReasoningCtrl::clearPanelFlags() {
    setSetFlag(FLAG_SCENE_PANEL, false);
    setSetFlag(FLAG_BODY_PANEL, false);
}

bool uPairReasoningCtrl::hasStageLayout() const { return nPairReasoningRows::hasStageLayout(); }

// ---- Start ----

void uPairReasoningCtrl::startQK(s32 number) {
    if (number < 0 || u32(number) >= ROW_COUNT_QK) return;
    mNoQK = number;
    start(number, true);
}

void uPairReasoningCtrl::startVX(s32 number) {
    if (number < 0 || u32(number) >= ROW_COUNT_VX) return;
    mNoVX = number;
    start(number, false);
}

void uPairReasoningCtrl::start(s32 number, bool qk) {
    const bool retry = routine() == ROUTINE_WAIT_LAYOUT;
    if (!hasStageLayout()) {
        setRno(0, ROUTINE_WAIT_LAYOUT);
        return;
    }
    const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(u32(number));
    if (sAppResource* resources = sAppResource::getInstance()) {
        pairRelease(mpCameraList);
        if (row.mpCameraList != nullptr && row.mpCameraList[0] != '\0') {
            mpCameraList = static_cast<rCameraList*>(resources->getResource(&rCameraList::DTI, row.mpCameraList, 1));
        }
    }
    const bool lines = !qk || (number != 21 && number != 22);
    nAppMessageFile::release(mpHitMsg);
    if (lines) mpHitMsg = nPairReasoningRows::loadHitMessages(u32(number));
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->setName(nullptr);
    nPairReasoningRows::loadNames(mpEvidenceNameMsg, mpCastNameMsg, qk);
    mCameraReady = false;
    mCut = row.mCut;
    mPointMode = row.mMode;
    mCursorPlaced = false;
    if (!retry) mHitMask = ~0u;
    if (sAppSound* sound = sAppSound::getInstance()) {
        if (qk && !sound->isSeBankLoadedQK(SE_BANK)) sound->loadSeBankQK(SE_BANK);
        if (!qk && !sound->isSeBankLoadedVX(SE_BANK)) sound->loadSeBankVX(SE_BANK);
    }
    const uEventcutGUI* eventcut = pairEventcut();
    if (eventcut == nullptr || !eventcut->isSpecialPictureShown()) mStillRequest = mStillDone = false;
    mCameraFixed = false;
    if (uPairReasoningTopicGUI* topic = getTopicGUI()) topic->setTitleTexture(row.mTopicType);
    if (mPointMode == 1) setSetFlag(FLAG_SCENE_PANEL, false);
    if (mPointMode == 2) setSetFlag(FLAG_BODY_PANEL, false);
    if (qk) setSetFlag(FLAG_STARTED_QK, true);
    setRno(0, ROUTINE_STARTED);
}

// ---- The per-frame step ----

void uPairReasoningCtrl::move() {
    if (routine() == ROUTINE_WAIT_LAYOUT) {
        if (isVX() && hasStageLayout()) {
            startVX(mNoVX);
        } else if (isQK() && hasStageLayout()) {
            startQK(mNoQK);
        }
        if (routine() == ROUTINE_WAIT_LAYOUT) return;
    }
    if (routine() == ROUTINE_STARTED && !stepStarted()) return;
    setPanelFlag(isSubGUIShown());
    stepPictureAfterRestore();
    stepRoutine();
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (rnoByte(2) == 1 && (cursor == nullptr || !cursor->isPlayingDecide())) {
        if (cursor != nullptr) cursor->hide();
        setRno(2, 0);
    }
    holdPictureFront();
    uAppUnit::move();
}

// Routine 13: mode 2 waits for the partner character, then the collision
// is built anew.
bool uPairReasoningCtrl::stepStarted() {
    const nPairReasoningRows::cRow row = nPairReasoningRows::rowOf(u32(getNumber()));
    if (mPointMode == 2 && !nPairReasoningRows::pollCharacterLoad(row.mChrId)) return false;
    deleteUnit(mpCollision, mPartsFiled);
    setupCollision();
    setRno(0, ROUTINE_IDLE);
    return true;
}

void uPairReasoningCtrl::stepPictureAfterRestore() {
    const uEventcutGUI* eventcut = pairEventcut();
    if (eventcut == nullptr || !mRestored || nPairReasoningRows::isLoadingSave()) return;
    if (eventcut->getDrawView() == kPairPictureBack) mPictureMoved = true;
    mRestored = false;
}

void uPairReasoningCtrl::holdPictureFront() {
    uEventcutGUI* eventcut = pairEventcut();
    if (!mPictureMoved || eventcut == nullptr || eventcut->getDrawView() == kPairPictureBack) return;
    if (!nPairReasoningRows::isCourtRecordOpening()) eventcut->setDrawView(kPairPictureBack);
}

void uPairReasoningCtrl::stepRoutine() {
    switch (routine()) {
        case ROUTINE_SETUP: stepSetup(); break;
        case ROUTINE_POINTING: stepPointing(); break;
        case ROUTINE_JUDGING: stepJudging(); break;
        case ROUTINE_RESULT: stepResult(); break;
        case ROUTINE_FREEZE: stepFreeze(); break;
        case ROUTINE_WRONG_TYPING: stepWrongTyping(); break;
        case ROUTINE_WRONG_ENDING: stepWrongEnding(); break;
        default: break;
    }
}

// The event picture goes to the front while pointing and judging.
static void pairPictureToFront(bool& moved) {
    if (uEventcutGUI* eventcut = pairEventcut()) {
        eventcut->setDrawView(kPairPictureFront);
        moved = false;
    }
}

void uPairReasoningCtrl::stepSetup() {
    uPairReasoningSubGUI* sub = getSubGUI();
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (sub != nullptr) sub->setMode(isCheckMode() ? 2 : 1);
    mMsgWndShown = nPairReasoningRows::isMessageWindowShown();
    if (sub != nullptr) sub->showPlate(true, mCameraFixed);
    mInWindowZone = mInWindowZonePrev = false;
    s32 area[4] = {};
    if (sub != nullptr) sub->getMoveArea(area);
    if (cursor != nullptr) {
        cursor->show(false);
        cursor->setMoveArea(area);
    }
    setupCamera();
    sAppCamera* cameras = sAppCamera::getInstance();
    uAppMotionCamera* camera = getCamera();
    if (cameras != nullptr && camera != nullptr && cameras->getViewportCamera(kPairViewportMotion) != camera) {
        cameras->setViewportCamera(kPairViewportMotion, camera);
    }
    if (getCollision() == nullptr) setupCollision();
    if (!mCursorPlaced) {
        mCursorPlaced = true;
        if (cursor != nullptr) {
            cursor->setMoveArea(area);
            cursor->centreOnViewport();
        }
    }
    setPanelFlag(true);
    setRno(0, ROUTINE_IDLE);
    nPairReasoningRows::preparePointingAutoPlay();
    if (cameras != nullptr) cameras->setPointerMode(1);
    pairPictureToFront(mPictureMoved);
}

void uPairReasoningCtrl::stepPointing() {
    pairPictureToFront(mPictureMoved);
    uPairReasoningSubGUI* sub = getSubGUI();
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (sub != nullptr && cursor != nullptr) {
        s32 area[4] = {};
        sub->getMoveArea(area);
        cursor->setMoveArea(area);
    }
    updateInput();
}

void uPairReasoningCtrl::stepJudging() {
    if (sAppCamera* cameras = sAppCamera::getInstance()) cameras->setPointerMode(0);
    pairPictureToFront(mPictureMoved);
    uPairReasoningMessageGUI* message = getMessageGUI();
    const bool showing = message != nullptr && message->isShowing();
    const bool direct = mDirectAnswer != 0 || (isQK() && mNoQK == 19);
    if (!direct) {
        if (mJudgeWait > 0.0f) mJudgeWait -= mDeltaTime;
        if (mJudgeWait <= 0.0f && !mJudgeBgmDone) {
            mJudgeBgmDone = true;
            playJudgeBgm();
        }
        if (showing) return;
        nPairReasoningRows::closeMessageWindowPage();
        nPairReasoningRows::startQuake();
        if (mHitNo >= 0) judgeSpot();
        if (isCorrect()) {
            mResultWait = RESULT_WAIT;
            mResultPending = true;
            if (message != nullptr) message->close(true, false);
        } else {
            setRno(0, ROUTINE_WRONG_TYPING);
            if (message != nullptr) message->close(false, false);
        }
    } else {
        if (nPairReasoningRows::isBigCutInPlaying() || showing) return;
        if (isCorrect()) {
            mResultWait = RESULT_WAIT;
            mResultPending = true;
        } else {
            setRno(0, ROUTINE_WRONG_TYPING);
            if (message != nullptr) message->close(false, true);
        }
    }
    if (routine() != ROUTINE_WRONG_TYPING && routine() != ROUTINE_IDLE) setRno(0, ROUTINE_RESULT);
}

void uPairReasoningCtrl::stepResult() {
    pairPictureToFront(mPictureMoved);
    if (mResultWait > 0.0f) {
        mResultWait -= mDeltaTime;
        return;
    }
    const bool correct = isCorrect();
    if (mResultPending) {
        nPairReasoningRows::clearDisplayFader();
        if (correct) {
            if (sAppSound* sound = sAppSound::getInstance()) {
                if (isQK()) sound->requestSeQK(8, 0, nullptr, true);
                if (isVX()) sound->requestSeVX(8, 0, nullptr, true);
            }
            startClashGlass();
        }
        mResultPending = false;
    }
    if (mGlassPlaying) {
        const uScheduler* timeline = getGlassScheduler();
        const bool ended = timeline == nullptr || timeline->getFrameNum() == 0 ||
                           timeline->getFrameF() >= f32(timeline->getFrameNum() - 1);
        if (!ended) return;
        stopClashGlass();
    }
    const uPairReasoningMessageGUI* message = getMessageGUI();
    if (!correct && message != nullptr && message->isShowing()) return;
    setRno(0, ROUTINE_IDLE);
}

// Routine 9: once the screen filter can be captured, the poses are brought
// up to date and the scene records the frozen frame; the draw takes it.
void uPairReasoningCtrl::stepFreeze() {
    if (mStillDone) {
        setRno(0, ROUTINE_IDLE);
        return;
    }
    if (!isFilterReady()) return;
    refreshCharacters(sAppUnit::LINE_CHARACTER);
    refreshCharacters(sAppUnit::LINE_CHARACTER_00);
    mStillRequest = true;
    const uEventcutGUI* eventcut = pairEventcut();
    if (eventcut == nullptr || !eventcut->isSpecialPictureShown()) nPairReasoningRows::takeSceneSnapshot();
    setRno(0, ROUTINE_IDLE);
}

void uPairReasoningCtrl::stepWrongTyping() {
    const uPairReasoningMessageGUI* message = getMessageGUI();
    if (message == nullptr || message->getRoutine() != uPairReasoningMessageGUI::ROUTINE_MOVE) {
        setRno(0, ROUTINE_WRONG_ENDING);
    }
}

// Ends also when the line has no text: a presented item without a name
// would otherwise keep the controller busy for good.
void uPairReasoningCtrl::stepWrongEnding() {
    const uPairReasoningMessageGUI* message = getMessageGUI();
    if (message != nullptr && message->isShowing()) return;
    if (uEventcutGUI* eventcut = pairEventcut()) {
        eventcut->setDrawView(kPairPictureBack);
        mPictureMoved = true;
    }
    mInWindowZone = false;
    setRno(0, ROUTINE_IDLE);
}

// ---- Judging ----

void uPairReasoningCtrl::judgeSpot() {
    mCorrect = mHitNo >= 0 && nPairReasoningRows::isAnswer(u32(mPointMode), u32(getNumber()), u32(mHitNo));
}

void uPairReasoningCtrl::judge() {
    if (mHitNo >= 0 && (mPointMode == 1 || mPointMode == 2)) judgeSpot();
}

bool uPairReasoningCtrl::isCorrect() const {
    if (isQK() && mNoQK == 19 && nPairReasoningRows::hasDialLock()) return nPairReasoningRows::isDialLockSolved();
    if (mJudgeByPresent) return mPresentCorrect;
    if (mPointMode == 1 || mPointMode == 2) return mCorrect;
    return false;
}

const char* uPairReasoningCtrl::spotLine(s32 spot) const {
    const char* path = nullptr;
    s32 id = -1;
    if (mpHitMsg == nullptr || !getHitLine(getNumber(), spot, path, id) || id < 0) return "";
    if (u32(id) >= mpHitMsg->getMessageCount()) return "";
    const char* text = mpHitMsg->getMessage(u32(id));
    return text != nullptr ? text : "";
}

void uPairReasoningCtrl::showMessage(const char* text) {
    uPairReasoningMessageGUI* message = getMessageGUI();
    if (message == nullptr) return;
    message->mToOrigin = false;
    if (text == nullptr) text = spotLine(mHitNo);
    const s32 n = getNumber();
    const bool centre = (isVX() && mDirectAnswer == 1) ||
                        (isQK() && (n == 10 || n == 13 || (n >= 15 && n <= 18)));
    if (centre) {
        const sAppCamera* cameras = sAppCamera::getInstance();
        const KxRect region = cameras != nullptr ? cameras->getViewport(0).mRegion : KxRect{};
        message->setBasePosFromScreen(f32(region.right) * 0.5f, f32(region.bottom) * 0.5f);
        message->mToOrigin = true;
    }
    message->setText(text);
    if (text[0] != '\0') message->show();
    message->setShown(true);
    setRno(0, ROUTINE_JUDGING);
    mJudgeWait = JUDGE_WAIT;
    mJudgeBgmDone = false;
}

// ---- Pointing operations ----

void uPairReasoningCtrl::evaluatePointer() {
    mWindowTimer = mWindowDelay;
    mJudgeByPresent = false;
    if (uScrollCollisionSbc* collision = getCollision()) {
        sCollision* manager = sCollision::getInstance();
        const u32 handle = collision->getSbcHandle();
        if (manager == nullptr || handle == uScrollCollisionSbc::NO_HANDLE || manager->getSbcResource(s32(handle)) == nullptr) {
            return;
        }
        manager->setSbcActive(s32(handle), true);
    }
    if (isVX() && mNoVX == 10 && mDirectAnswer != 0) nPairReasoningRows::fadeDisplayIn();
    uPairReasoningSubGUI* sub = getSubGUI();
    if (sub != nullptr && sub->isPlateShown()) {
        sub->showPlate(true, mCameraFixed);
        if (uPairReasoningCursorGUI* cursor = getCursorGUI()) cursor->show(false);
        mHitNo = hitTest();
        if (const uAppMotionCamera* camera = getCamera()) mEye = camera->mCameraPos;
        sub->setName(mHitNo >= 0 ? spotLine(mHitNo) : "");
        if (routine() == ROUTINE_ZOOM_TAKEN) mPointOutTaken = true;
        setRno(0, ROUTINE_POINTING);
    } else {
        setRno(0, ROUTINE_SETUP);
    }
    if (uAppMotionCamera* camera = getCamera(); camera != nullptr && !mPointOutTaken) camera->stopMoves(false);
    setRno(1, POINTER_IDLE);
}

void uPairReasoningCtrl::prepareJudge() {
    uPairReasoningCursorGUI* cursor = getCursorGUI();
    if (cursor == nullptr) return;
    setRno(0, ROUTINE_IDLE);
    if (!(isQK() && mNoQK == 21 && nPairReasoningRows::subPanelDecisionType() == 5)) cursor->playDecide();
    setRno(1, 0);
    setRno(2, 1);
    mPresentCorrect = false;
}

void uPairReasoningCtrl::leave() {
    if (uPairReasoningCursorGUI* cursor = getCursorGUI()) cursor->hide();
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->hidePlate();
    sAppCamera* cameras = sAppCamera::getInstance();
    if (cameras != nullptr && getCamera() != nullptr && cameras->getViewportCamera(kPairViewportMotion) == getCamera()) {
        cameras->setViewportCamera(kPairViewportMotion, cameras->getMotionCamera());
    }
    clearPanelFlags();
    setRno(1, 0);
}

void uPairReasoningCtrl::onBackLogOpen() {
    mSavedRno = routine();
    if (mSavedRno == ROUTINE_POINTING) {
        if (uPairReasoningCursorGUI* cursor = getCursorGUI()) cursor->hide();
        if (uPairReasoningSubGUI* sub = getSubGUI()) {
            sub->showName(false);
            sub->setName("");
        }
    }
    setRno(0, ROUTINE_IDLE);
}

void uPairReasoningCtrl::onBackLogClose() {
    setRno(0, mSavedRno);
    if (mSavedRno == ROUTINE_POINTING) {
        if (uPairReasoningCursorGUI* cursor = getCursorGUI()) cursor->show(false);
    }
}

// ---- Save record ----

void uPairReasoningCtrl::store(u8* record) const {
    if (record == nullptr) return;
    record[RECORD_NUMBER] = u8(s8(getNumber()));
    const uEventcutGUI* eventcut = pairEventcut();
    record[RECORD_STILL] = eventcut != nullptr && eventcut->isSpecialPictureShown() ? 1 : 0;
    record[RECORD_DIRECT] = mDirectAnswer;
    if (const uPairReasoningMessageGUI* message = getMessageGUI()) {
        const KxVector2 pos = message->getBasePos();
        std::memcpy(record + RECORD_BASE_POS, &pos.x, 4);
        std::memcpy(record + RECORD_BASE_POS + 4, &pos.y, 4);
    }
    std::memcpy(record + RECORD_HIT_MASK, &mHitMask, 4);
}

// A saved number beyond the set's table counts as none.
void uPairReasoningCtrl::restore(const u8* record) {
    if (record == nullptr) return;
    const s8 number = s8(record[RECORD_NUMBER]);
    if (number < 0) return;
    if (isQK()) {
        if (u32(number) >= ROW_COUNT_QK) return;
        startQK(number);
    } else if (isVX()) {
        if (u32(number) >= ROW_COUNT_VX) return;
        startVX(number);
    } else {
        return;
    }
    std::memcpy(&mHitMask, record + RECORD_HIT_MASK, 4);
    bindCollision();
    if (uPairReasoningMessageGUI* message = getMessageGUI()) {
        KxVector2 pos{};
        std::memcpy(&pos.x, record + RECORD_BASE_POS, 4);
        std::memcpy(&pos.y, record + RECORD_BASE_POS + 4, 4);
        message->setBasePos(pos);
    }
    mDirectAnswer = record[RECORD_DIRECT] != 0 ? 1 : 0;
    mStillKeepPicture = record[RECORD_STILL] != 0;
    mRestored = true;
}
