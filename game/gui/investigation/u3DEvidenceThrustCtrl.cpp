#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"

#include <cmath>
#include <cstring>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/scenario/sScenario.h"
#include "game/table/VXCaseTables.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(u3DEvidenceThrustCtrl, uAppUnit, 0);

u3DEvidenceThrustCtrl* u3DEvidenceThrustCtrl::mpInstance = nullptr;

using nPairReasoningUnits::unitOf;

namespace {

constexpr f32 kThrustRadians = 0.017453292f;
constexpr u32 kThrustStatusCourtRecord = 5;
constexpr u32 kThrustStatusEx = 2;
constexpr s32 kThrustOrbitMotionFlagType = 3;
constexpr s32 kThrustOrbitMotionFlag = 101;
constexpr u32 kThrustOrbitMotion = 8;
constexpr f32 kThrustOrbitMotionStart = 60.0f;
constexpr f32 kThrustOrbitNearPlane = 40.0f;
constexpr u32 kThrustOrbitHiddenPart = 5;

bool thrustIsOrbitEvidence(s32 id) { return nInvestigation::isVX() && id == s32(u3DEvidenceThrustCtrl::ORBIT_EVIDENCE_VX); }

void thrustSetScenarioBit(bool on) {
    sScenario* scenario = sScenario::getCurrent();
    if (scenario == nullptr) return;
    scenario->mStatusEx = on ? scenario->mStatusEx | 1u << kThrustStatusEx : scenario->mStatusEx & ~(1u << kThrustStatusEx);
}

bool thrustScenarioBit() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && (scenario->mStatusEx >> kThrustStatusEx & 1u) != 0;
}

bool thrustCourtRecordOpen() {
    const sScenario* scenario = sScenario::getCurrent();
    return scenario != nullptr && (scenario->mStatus >> kThrustStatusCourtRecord & 1u) != 0;
}

void thrustWriteFlag(s32 index, bool on) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->setFlag(0, index, on);
}

uBackLogGUICtrl* thrustBackLog() {
    sAppGUI* gui = sAppGUI::getInstance();
    return gui != nullptr ? kxCast<uBackLogGUICtrl>(gui->peekBackLogGUICtrl()) : nullptr;
}

f32 thrustFiniteOrZero(f32 value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

// ---- Construction and release ----

u3DEvidenceThrustCtrl::u3DEvidenceThrustCtrl()
    : mPickParam(nEvidenceThrust::pickParam(nEvidenceThrust::GROUP_SPOTS)),
      mSubtitleParam(nEvidenceThrust::pickParam(nEvidenceThrust::GROUP_SUBTITLES)) {
    if (mpInstance == nullptr) mpInstance = this;
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->mFps > 0.0f) mAutoCursorSteps = u8(180.0f / main->mFps);
    createParts();
    if (uBackLogGUICtrl* log = thrustBackLog()) {
        log->addOpenListener(this, &u3DEvidenceThrustCtrl::onBackLogOpened);
        log->addCloseListener(this, &u3DEvidenceThrustCtrl::onBackLogClosed);
    }
}

u3DEvidenceThrustCtrl::~u3DEvidenceThrustCtrl() {
    releaseUnits();
    if (mpInstance == this) mpInstance = nullptr;
}

u3DEvidenceThrustCtrl* u3DEvidenceThrustCtrl::createInstance() {
    if (mpInstance != nullptr) return mpInstance;
    return nPairReasoningUnits::addUnit<u3DEvidenceThrustCtrl>(sAppUnit::LINE_GUI);
}

// Without a unit manager nothing is made: the examination's parts are units
// of the manager's lines.
void u3DEvidenceThrustCtrl::createParts() {
    if (sAppUnit::getInstance() == nullptr) return;
    mPartsFiled = true;
    mpCursorGUI.set(nPairReasoningUnits::addUnit<uCursorGUI>(sAppUnit::LINE_GUI_00));
    mpSubGUI.set(nPairReasoningUnits::addUnit<uPairReasoningSubGUI>(sAppUnit::LINE_GUI_00));
    auto* camera = nPairReasoningUnits::addUnit<uAppMotionCamera>(sAppUnit::LINE_CAMERA);
    if (camera != nullptr) camera->setMove(false);
    mpCamera.set(camera);
    // The subtitles window's record makes none: its owners build their own.
    auto* subtitles = static_cast<uSubTitlesWindowGUI*>(kxCreateInstance<uSubTitlesWindowGUI>(uSubTitlesWindowGUI::DTI));
    mpSubtitlesGUI.set(nPairReasoningUnits::fileUnit(subtitles, sAppUnit::LINE_GUI_00));
    mpBgGUI.set(nPairReasoningUnits::addUnit<uInvestigationEvidenceBgGUIImpl>(sAppUnit::LINE_GUI_00));
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->setShown(false);
}

void u3DEvidenceThrustCtrl::releaseUnits() {
    for (cUnitRef* ref : {&mpCursorGUI, &mpSubGUI, &mpBgGUI, &mpCamera, &mpSubtitlesGUI})
        nPairReasoningUnits::deleteUnit(*ref, mPartsFiled);
    deleteModel();
    deleteCollisions();
    if (uBackLogGUICtrl* log = thrustBackLog()) {
        log->removeOpenListener(this);
        log->removeCloseListener(this);
    }
    thrustSetScenarioBit(false);
}

void u3DEvidenceThrustCtrl::requestDelete() {
    releaseUnits();
    uAppUnit::requestDelete();
}

void u3DEvidenceThrustCtrl::deleteModel() { nPairReasoningUnits::deleteUnit(mpModel, mPartsFiled); }

void u3DEvidenceThrustCtrl::deleteCollisions() {
    nPairReasoningUnits::deleteUnit(mpCollision, mPartsFiled);
    nPairReasoningUnits::deleteUnit(mpSubtitlesCollision, mPartsFiled);
}

void u3DEvidenceThrustCtrl::onBackLogOpened(void* self) { static_cast<u3DEvidenceThrustCtrl*>(self)->mActive = false; }
void u3DEvidenceThrustCtrl::onBackLogClosed(void* self) { static_cast<u3DEvidenceThrustCtrl*>(self)->mActive = true; }

uCursorGUI* u3DEvidenceThrustCtrl::getCursorGUI() const { return unitOf<uCursorGUI>(mpCursorGUI); }
uPairReasoningSubGUI* u3DEvidenceThrustCtrl::getSubGUI() const { return unitOf<uPairReasoningSubGUI>(mpSubGUI); }
uEvidenceModel* u3DEvidenceThrustCtrl::getModel() const { return unitOf<uEvidenceModel>(mpModel); }
uAppMotionCamera* u3DEvidenceThrustCtrl::getCamera() const { return unitOf<uAppMotionCamera>(mpCamera); }
uScrollCollisionSbc* u3DEvidenceThrustCtrl::getCollision() const { return unitOf<uScrollCollisionSbc>(mpCollision); }

uSubTitlesWindowGUI* u3DEvidenceThrustCtrl::getSubtitlesGUI() const { return unitOf<uSubTitlesWindowGUI>(mpSubtitlesGUI); }

// ---- Set-up of an evidence ----

void u3DEvidenceThrustCtrl::setupItem(u32 evidenceId, uCoord* model) {
    mScreen.mEvidenceId = evidenceId;
    mScreen.mpModel = model;
    if (sAutoPlay* autoPlay = sAutoPlay::getInstance()) {
        autoPlay->setEvidenceUpdates(evidenceId);
        autoPlay->mPresentReady = 0;
    }
}

void u3DEvidenceThrustCtrl::setupEvidence(s32 evidenceId) {
    mEvidenceId = evidenceId;
    deleteModel();
    deleteCollisions();
    nEvidenceThrust::cursorMoveTo(getCursorGUI(), 0.0f, 0.0f);
    mPanelTimer = mPanelReturnDelay;
    if (nInvestigation::isVX() || nInvestigation::isQK()) loadEvidence(evidenceId, nInvestigation::isQK());
    setupItem(evidenceId < 0 ? 0u : u32(evidenceId), getModel());
    mSpotIds[0] = -1;
}

void u3DEvidenceThrustCtrl::loadEvidence(s32 id, bool qk) {
    const nEvidenceThrust::EvidenceRow row = nEvidenceThrust::evidenceRow(id, qk);
    if (!row.mValid) return;
    auto* model = nPairReasoningUnits::addUnit<uEvidenceModel>(sAppUnit::LINE_GUI_01);
    mpModel.set(model);
    if (model == nullptr) return;
    rModel* resource = nEvidenceThrust::load<rModel>(row.mModel);
    rMotionList* motions = nEvidenceThrust::load<rMotionList>(row.mMotion);
    if (resource != nullptr) model->setModel(resource);
    if (motions != nullptr) model->setMotionList(motions, 0);
    model->playMotion(qk ? row.mMotNo : 0u, 0.0f, 0.0f, 0.0f, 0);
    model->setDrawView(1u << VIEWPORT);
    model->mOrder = 1;
    model->mPos = row.mPos;
    model->setAngle({row.mAngle.x * kThrustRadians, row.mAngle.y * kThrustRadians, row.mAngle.z * kThrustRadians, 0.0f});
    mHomeOrientation = model->mQuat;
    model->setShown(false);
    if (qk) {
        for (u32 bit = 0; bit < 32; ++bit) model->setPartsDisp((row.mParts >> bit & 1u) != 0, bit);
    }
    bindCollision(row.mCollision, false);
    if (!qk && !nEvidenceThrust::isJapanese()) {
        bindCollision(row.mSubtitlesCollision, true);
        if (uSubTitlesWindowGUI* subtitles = unitOf<uSubTitlesWindowGUI>(mpSubtitlesGUI)) subtitles->setMessageFile(row.mSubtitlesMessage);
    }
    nEvidenceThrust::releaseResource(resource);
    nEvidenceThrust::releaseResource(motions);
    placeCamera(id, qk);
}

void u3DEvidenceThrustCtrl::bindCollision(const char* path, bool subtitles) {
    rCollision* resource = nEvidenceThrust::load<rCollision>(path);
    if (resource == nullptr && subtitles) return;
    auto* unit = nPairReasoningUnits::addUnit<uScrollCollisionSbc>(sAppUnit::LINE_ETC);
    (subtitles ? mpSubtitlesCollision : mpCollision).set(unit);
    if (unit != nullptr && resource != nullptr && unit->setResource(resource)) {
        nEvidenceThrust::setBodyGroup(*unit, subtitles ? nEvidenceThrust::GROUP_SUBTITLES : nEvidenceThrust::GROUP_SPOTS);
        if (subtitles) nEvidenceThrust::enableAllParts(*unit, true);
        unit->setOwner(getModel());
    }
    nEvidenceThrust::releaseResource(resource);
}

void u3DEvidenceThrustCtrl::placeCamera(s32 id, bool qk) {
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr) return;
    if (!qk && thrustIsOrbitEvidence(id)) {
        const nEvidenceThrust::ViewRow view = nEvidenceThrust::viewRow(s32(ORBIT_VIEW_VX), false);
        camera->mCameraUp = {0.0f, 1.0f, 0.0f, 0.0f};
        camera->mFov = view.mFov;
        camera->mCameraPos = view.mCam;
        camera->mTargetPos = view.mTarget;
        camera->mNearPlane = kThrustOrbitNearPlane;
        camera->moveBaseFov(view.mLevel, 1.0f, 0, true);
        if (uEvidenceModel* model = getModel()) model->setPartsDisp(false, kThrustOrbitHiddenPart);
        return;
    }
    const sAppCamera* cameras = sAppCamera::getInstance();
    const uCamera* top = cameras != nullptr ? kxCast<uCamera>(cameras->getTopGUICamera()) : nullptr;
    if (top != nullptr) {
        camera->mCameraUp = top->mCameraUp;
        camera->mNearPlane = top->mNearPlane;
        camera->mFarPlane = top->mFarPlane;
        camera->mFov = top->mFov;
        camera->mAspect = top->mAspect;
    }
    const nEvidenceThrust::EvidenceRow row = nEvidenceThrust::evidenceRow(id, qk);
    camera->mCameraPos = {0.0f, 0.0f, row.mStartCamZ, 0.0f};
    camera->mTargetPos = {0.0f, 0.0f, 0.0f, 0.0f};
    camera->moveBaseFov(row.mLevel, 1.0f, 0, true);
}

// ---- Open request ----

bool u3DEvidenceThrustCtrl::open(const OpenRequest& request) {
    const bool qk = nInvestigation::isQK();
    if (!qk && !nInvestigation::isVX()) return false;
    if (request.mEvidenceId >= (qk ? EVIDENCE_ROWS_QK : EVIDENCE_ROWS_VX)) return false;
    if (request.mSpotRow >= (qk ? SPOT_ROWS_QK : SPOT_ROWS_VX)) return false;
    for (u32 i = 0; i < 3; ++i) mCarried[i] = thrustFiniteOrZero(request.mCarried[i]);
    setupEvidence(s32(request.mEvidenceId));
    if (nInvestigation::statusFlag(FLAG_OPEN)) start(false);
    applySpotRow(s32(request.mSpotRow));
    if (request.mEvidenceId == ORBIT_EVIDENCE_VX && nInvestigation::flag(kThrustOrbitMotionFlagType, kThrustOrbitMotionFlag)) {
        if (uEvidenceModel* model = getModel()) model->playMotion(kThrustOrbitMotion, 0.0f, kThrustOrbitMotionStart, 1.0f, 0);
    }
    return true;
}

u3DEvidenceThrustCtrl::OpenRequest u3DEvidenceThrustCtrl::getOpenRequest() const {
    OpenRequest request;
    request.mEvidenceId = u32(mEvidenceId);
    request.mSpotRow = u32(mSpotRowNo);
    for (u32 i = 0; i < 3; ++i) request.mCarried[i] = mCarried[i];
    return request;
}

u3DEvidenceThrustCtrl::OpenRequest u3DEvidenceThrustCtrl::readOpenRequest(const u8* bytes) {
    OpenRequest request;
    std::memcpy(&request.mEvidenceId, bytes, 4);
    std::memcpy(&request.mSpotRow, bytes + 4, 4);
    std::memcpy(request.mCarried, bytes + 8, 12);
    return request;
}

void u3DEvidenceThrustCtrl::storeState(u8* record) const {
    std::memset(record, 0, RECORD_BYTES);
    const OpenRequest request = getOpenRequest();
    std::memcpy(record, &request.mEvidenceId, 4);
    std::memcpy(record + 4, &request.mSpotRow, 4);
    std::memcpy(record + 8, request.mCarried, 12);
}

void u3DEvidenceThrustCtrl::restoreState(const u8* record) { open(readOpenRequest(record)); }

// ---- Start, decide, leave, close ----

void u3DEvidenceThrustCtrl::start(bool withSubPanel) {
    mCursorMovedThisFrame = false;
    if (sCamera* cameras = sCamera::getInstance()) cameras->setViewportCamera(VIEWPORT, getCamera());
    if (uAppMotionCamera* camera = getCamera()) camera->setMove(true);
    if (uEvidenceModel* model = getModel()) model->setShown(true);
    thrustWriteFlag(FLAG_OPEN, true);
    if (withSubPanel) {
        if (uPairReasoningSubGUI* sub = getSubGUI(); sub != nullptr && !sub->isShown()) nEvidenceThrust::openSubPanel(*sub);
        if (uCursorGUI* cursor = getCursorGUI()) nEvidenceThrust::cursorShow(*cursor);
        mStartedWithPanel = true;
    }
    if (auto* bg = unitOf<uInvestigationEvidenceBgGUIImpl>(mpBgGUI)) bg->show();
    if (uSubTitlesWindowGUI* subtitles = unitOf<uSubTitlesWindowGUI>(mpSubtitlesGUI)) subtitles->setMode(uSubTitlesWindowGUI::MODE_LINE);
    setStep(STEP_OPENING);
    thrustSetScenarioBit(true);
    mOpen = true;
}

void u3DEvidenceThrustCtrl::decide(bool cancel) {
    if (uCursorGUI* cursor = getCursorGUI()) cancel ? cursor->hide() : nEvidenceThrust::cursorPlayDecide(*cursor);
    setStep(cancel ? STEP_CANCELLED : STEP_DECIDED);
    if (mCursorMovedThisFrame) nEvidenceThrust::cursorMoveTo(getCursorGUI(), mCursorBefore[0], mCursorBefore[1]);
    if (mRotatedThisFrame) {
        if (uEvidenceModel* model = getModel()) model->mQuat = mFrameStartQuat;
    }
    mPickedSpot = pickSpotUnderCursor();
}

void u3DEvidenceThrustCtrl::leave() {
    if (uPairReasoningSubGUI* sub = getSubGUI()) nEvidenceThrust::closeSubPanel(*sub);
    if (uSubTitlesWindowGUI* subtitles = unitOf<uSubTitlesWindowGUI>(mpSubtitlesGUI)) subtitles->hideAll();
    mCursorMovedThisFrame = false;
    setStep(STEP_CLOSING);
    mStartedWithPanel = false;
}

void u3DEvidenceThrustCtrl::close() {
    leave();
    const sAppCamera* appCameras = sAppCamera::getInstance();
    uCamera* stage = appCameras != nullptr ? kxCast<uCamera>(appCameras->getStageCamera()) : nullptr;
    if (sCamera* cameras = sCamera::getInstance(); cameras != nullptr && stage != nullptr) cameras->setViewportCamera(VIEWPORT, stage);
    for (f32& carried : mCarried) carried = -1.0f;
    if (uAppMotionCamera* camera = getCamera()) camera->setMove(false);
    deleteModel();
    if (auto* bg = unitOf<uInvestigationEvidenceBgGUIImpl>(mpBgGUI)) bg->hide();
    thrustSetScenarioBit(false);
    mEvidenceId = -1;
    mPickedSpot = -1;
    mOpen = false;
}

bool u3DEvidenceThrustCtrl::isInTransition() const {
    const u8 step = getStep();
    if (step == STEP_OPENING || step == STEP_CLOSING) return true;
    const uCursorGUI* cursor = getCursorGUI();
    return step == STEP_DECIDED && cursor != nullptr && cursor->isAnimating();
}

bool u3DEvidenceThrustCtrl::isCursorShown() const {
    const uCursorGUI* cursor = getCursorGUI();
    return cursor != nullptr && cursor->isShown();
}

void u3DEvidenceThrustCtrl::setSubPanelText(const char* text, s32 line) {
    if (uPairReasoningSubGUI* sub = getSubGUI()) sub->setMessage(text, line);
}

// ---- Suspend and resume ----

void u3DEvidenceThrustCtrl::suspend() {
    if (uEvidenceModel* model = getModel()) model->setShown(false);
    if (auto* bg = unitOf<uInvestigationEvidenceBgGUIImpl>(mpBgGUI)) bg->setShown(false);
    if (uScrollCollisionSbc* collision = getCollision()) nEvidenceThrust::setBodyActive(*collision, false);
}

void u3DEvidenceThrustCtrl::resume() {
    if (uEvidenceModel* model = getModel()) model->setShown(true);
    if (auto* bg = unitOf<uInvestigationEvidenceBgGUIImpl>(mpBgGUI)) bg->setShown(true);
    if (uScrollCollisionSbc* collision = getCollision()) nEvidenceThrust::setBodyActive(*collision, true);
    thrustWriteFlag(FLAG_OPEN, true);
    sCamera* cameras = sCamera::getInstance();
    if (cameras != nullptr && cameras->getViewportCamera(VIEWPORT) != getCamera()) cameras->setViewportCamera(VIEWPORT, getCamera());
}

// ---- Per frame ----

void u3DEvidenceThrustCtrl::move() {
    if (!thrustCourtRecordOpen() && thrustScenarioBit()) {
        sCamera* cameras = sCamera::getInstance();
        if (cameras != nullptr && getCamera() != nullptr && cameras->getViewportCamera(VIEWPORT) != getCamera())
            cameras->setViewportCamera(VIEWPORT, getCamera());
    }
    if (!mActive) return;
    if (mTransitionInstalled && !transitionStep()) mTransitionInstalled = false;
    if (const uPairReasoningSubGUI* sub = getSubGUI(); sub != nullptr && nEvidenceThrust::isSubPanelAside(*sub))
        mPanelTimer -= nEvidenceThrust::frameSeconds(mDeltaTime);
    switch (getStep()) {
    case STEP_OPENING: stepOpening(); break;
    case STEP_EXAMINING: stepExamining(); break;
    case STEP_CLOSING: stepClosing(); break;
    default: break;
    }
    keepSubPanelOpen();
}

void u3DEvidenceThrustCtrl::stepOpening() {
    const uCursorGUI* cursor = getCursorGUI();
    const uPairReasoningSubGUI* sub = getSubGUI();
    if (cursor != nullptr && cursor->isAnimating()) return;
    if (sub != nullptr && sub->isShown() && nEvidenceThrust::isSubPanelOpening(*sub)) return;
    if (uCursorGUI* c = getCursorGUI()) nEvidenceThrust::cursorSetOnSpot(*c, false);
    const bool shown = sub != nullptr && sub->isShown();
    setStep(shown ? STEP_EXAMINING : STEP_IDLE);
    if (shown) {
        setDragMode(DRAG_NONE);
        mCursorTapped = false;
    }
    setDragPhase(0);
}

void u3DEvidenceThrustCtrl::stepExamining() {
    const KxRect view = nInvestigation::viewport();
    const f32 halfW = f32(view.right - view.left) / 2.0f, halfH = f32(view.bottom - view.top) / 2.0f;
    // Without a screen there is nothing to keep the cursor within.
    uCursorGUI* cursor = getCursorGUI();
    if (cursor != nullptr && halfW > 0.0f && halfH > 0.0f) nEvidenceThrust::cursorSetBounds(*cursor, -halfW, -halfH, halfW, halfH);
    updateInput();
    if (!nEvidenceThrust::isJapanese()) updateSubtitle();
}

void u3DEvidenceThrustCtrl::stepClosing() {
    const uCursorGUI* cursor = getCursorGUI();
    const uPairReasoningSubGUI* sub = getSubGUI();
    if (cursor != nullptr && cursor->isAnimating()) return;
    if (sub != nullptr && !nEvidenceThrust::isSubPanelSequenceFinished(*sub)) return;
    setStep(STEP_IDLE);
    setDragPhase(0);
}

void u3DEvidenceThrustCtrl::keepSubPanelOpen() {
    uPairReasoningSubGUI* sub = getSubGUI();
    if (sub == nullptr || !isCursorShown() || !mStartedWithPanel || !nEvidenceThrust::isSubPanelStateActive()) return;
    if (!sub->isShown()) nEvidenceThrust::openSubPanel(*sub);
}

void u3DEvidenceThrustCtrl::updateSubtitle() {
    uSubTitlesWindowGUI* subtitles = getSubtitlesGUI();
    mSubtitlePart = -1;
    if (getCollision() != nullptr && mpSubtitlesCollision.get() != nullptr)
        mSubtitlePart = pick(unitOf<uScrollCollisionSbc>(mpSubtitlesCollision), mSubtitleParam);
    if (subtitles != nullptr) subtitles->setMessage(mSubtitlePart >= 10 ? mSubtitlePart - 10 : -1);
}

// ---- Model operations ----

void u3DEvidenceThrustCtrl::playModelMotion(s32 index, bool backwards) {
    uEvidenceModel* model = getModel();
    const rMotionList* list = model != nullptr ? model->getMotionList(0) : nullptr;
    const rMotionList::Motion* motion = list != nullptr && index >= 0 ? list->getMotion(u32(index)) : nullptr;
    if (motion == nullptr) return;
    const f32 last = motion->mFrameNum > 0 ? f32(motion->mFrameNum - 1) : 0.0f;
    model->playMotion(u32(index), 0.0f, backwards ? last : 0.0f, backwards ? -1.0f : 1.0f, uModelMotion::ATTR_NO_LOOP);
}

s32 u3DEvidenceThrustCtrl::getModelMotionNo() const {
    uEvidenceModel* model = getModel();
    if (model == nullptr) return -1;
    const u16 number = model->getMotionLayer(0).mMotionNo;
    return number == uModelMotion::NO_MOTION ? -1 : s32(number);
}

bool u3DEvidenceThrustCtrl::isModelMotionFinished() const {
    uEvidenceModel* model = getModel();
    return model != nullptr && model->getMotionLayer(0).isEnded() != 0;
}

void u3DEvidenceThrustCtrl::setModelPartVisible(s32 bit, bool shown) {
    uEvidenceModel* model = getModel();
    if (model == nullptr || bit < 0 || bit > 31) return;
    model->setPartsDisp(shown, u32(bit));
}

bool u3DEvidenceThrustCtrl::isOrbitView() const { return thrustIsOrbitEvidence(mEvidenceId); }

// ---- Spot rows ----

void u3DEvidenceThrustCtrl::applySpotRow(s32 row) {
    const bool qk = nInvestigation::isQK();
    const SpotRow* spots = row >= 0 ? getSpotRow(u32(row), qk) : nullptr;
    uScrollCollisionSbc* collision = getCollision();
    if (spots == nullptr || collision == nullptr || !nEvidenceThrust::hasBody(*collision)) return;
    nEvidenceThrust::enableAllParts(*collision, false);
    for (u32 i = 0; i < SPOT_ENTRIES; ++i) {
        const s32 entry = spots->mParts[i];
        mSpotIds[i] = entry;
        if (entry >= EMPTY_ENTRY + 1) nEvidenceThrust::enablePartsWithId(*collision, entry < 0 ? -entry : entry, true);
    }
    uScrollCollisionSbc* subtitles = unitOf<uScrollCollisionSbc>(mpSubtitlesCollision);
    if (!qk && mEvidenceId == 2 && subtitles != nullptr) {
        nEvidenceThrust::enableAllParts(*subtitles, false);
        // Named arrays: a conditional over two braced lists copies a list
        // whose elements end with the loop's head, before the loop reads them.
        static constexpr s32 kRowTwoParts[] = {10, 11, 12}, kOtherParts[] = {13, 14, 15};
        for (s32 id : row == 2 ? kRowTwoParts : kOtherParts) nEvidenceThrust::enablePartsWithId(*subtitles, id, true);
    }
    mSpotRowNo = row;
}
