// uCourtRecordGUI::cDetail, the model kind: the evidence in 3D before a
// camera of its own on viewport 2, its two collisions (the spots and, outside
// Japanese, the subtitles), the spot rows with their negated entries, the
// pick under the cursor, the cursor's states, the turn of the model or the
// orbit of the camera, and free look.
#include <algorithm>
#include <cmath>

#include "fx/light/uGlobalLights.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAutoPlay.h"
#include "game/camera/sAppCamera.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/gui/framework/uSubTitlesWindowGUI.h"
#include "game/gui/investigation/EvidenceThrustParts.h"
#include "game/gui/investigation/InvestigationSupport.h"
#include "game/gui/investigation/u3DEvidenceThrustCtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uEvidenceModel.h"
#include "game/gui/investigation/uInvestigationFrontGUI.h"
#include "game/gui/pairreasoning/PairReasoningUnits.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "model/resource/rMotionList.h"
#include "physics/collision/rCollision.h"
#include "physics/static/uScrollCollisionSbc.h"
#include "render/camera/sCamera.h"
#include "render/scene/sScene.h"

using nPairReasoningUnits::unitOf;

namespace {


constexpr f32 kModelRadians = 0.017453292f;
constexpr u64 kModelBackgroundGroup = 0x80000;
constexpr u32 kModelOrbitEvidence = u3DEvidenceThrustCtrl::ORBIT_EVIDENCE_VX;
constexpr u32 kModelOrbitRow = 12;
constexpr s32 kModelOrbitFlagType = 3;
constexpr s32 kModelOrbitPartsFlag = 100, kModelOrbitMotionFlag = 101, kModelNearPlaneFlag = 102;
constexpr u32 kModelOrbitMotion = 8, kModelOrbitHomeMotion = 1;
constexpr f32 kModelOrbitMotionStart = 60.0f;
constexpr f32 kModelNearPlaneStep = 5.0f;
constexpr s32 kModelQKGuidedState = 45;
constexpr u32 kModelHideSequence = uCursorGUI::SEQ_DECIDE;
constexpr f32 kModelOrbitYawDegrees = 28.647888f, kModelOrbitPitchEyeDegrees = 14.323944f;
constexpr s32 kModelNegatedLimit = -998;

struct ModelOrbitRange {
    u32 type;
    f32 pitchScale;
    f32 minPitch, maxPitch;
};
constexpr ModelOrbitRange kModelOrbitRanges[3] = {
    {1, kModelOrbitPitchEyeDegrees, -8.0f, 45.0f},
    {2, -kModelOrbitYawDegrees, -60.0f, 75.0f},
    {2, -kModelOrbitYawDegrees, -75.0f, 0.0f},
};

bool modelOrbitFlag(s32 index) { return nInvestigation::flag(kModelOrbitFlagType, index); }

void modelDestroyUnit(cUnitRef& ref) { nPairReasoningUnits::deleteUnit(ref, true); }

// Set nQK marks a spot whose recorded flag is set with the icon's variant.
bool modelSpotExaminedBefore(const uCourtRecordGUI* owner, s32 spot) {
    if (!nInvestigation::isQK() || owner == nullptr || spot < 0) return false;
    const nQK::sScenario* scenario = uCourtRecordGUI::getListScenario();
    return scenario != nullptr && scenario->isSpotExamined(s32(owner->getDetailIndex(0)), spot);
}

KxRect modelScreenRect() { return nInvestigation::viewport(); }

// The model programs take the evidence's colours from the scene's lights:
// without a scene nothing is lit from it and the materials show their own.
bool sceneLightsViewport(u32 viewport) {
    const sScene* scene = sScene::getInstance();
    if (scene == nullptr) return true;
    const sScene::KindRange& lights = scene->getKindRange(sScene::KIND_GLOBAL_LIGHT);
    for (u32 i = lights.mFirst; i < lights.mFirst + lights.mCount; ++i)
        if (scene->isUnitVisible(scene->getUnit(i), 1u << viewport)) return true;
    return false;
}

}  // namespace

uEvidenceModel* uCourtRecordGUI::cDetail::getModel() const { return unitOf<uEvidenceModel>(mModel); }
uAppMotionCamera* uCourtRecordGUI::cDetail::getCamera() const { return unitOf<uAppMotionCamera>(mCamera); }
uCursorGUI* uCourtRecordGUI::cDetail::getCursor() const { return unitOf<uCursorGUI>(mCursor); }
uScrollCollisionSbc* uCourtRecordGUI::cDetail::getCollision() const { return unitOf<uScrollCollisionSbc>(mCollision); }
uScrollCollisionSbc* uCourtRecordGUI::cDetail::getSubtitlesCollision() const { return unitOf<uScrollCollisionSbc>(mSubtitlesCollision); }

// ---- Set-up and tear-down ----

void uCourtRecordGUI::cDetail::setup3D() {
    createModel();
    createCamera();
    createLight();
    mCursor.set(nPairReasoningUnits::addUnit<uCursorGUI>(sAppUnit::LINE_GUI_00));
    auto* background = nPairReasoningUnits::addUnit<uInvestigationEvidenceBgGUIImpl>(sAppUnit::LINE_GUI_00);
    mBackground.set(background);
    if (background != nullptr) {
        background->mUnitGroup = kModelBackgroundGroup;
        background->show();
    }
    mSpotRowApplied = 0;
    const uCourtRecordGUI* owner = getOwner();
    const s32 evidence = owner != nullptr ? s32(owner->getDetailIndex(0)) : -1;
    const bool qk = nInvestigation::isQK();
    const u32 rows = qk ? u3DEvidenceThrustCtrl::SPOT_ROWS_QK : u3DEvidenceThrustCtrl::SPOT_ROWS_VX;
    for (u32 row = 0; (qk || nInvestigation::isVX()) && row < rows; ++row) {
        if (u3DEvidenceThrustCtrl::getSpotRow(row, qk)->mEvidence != evidence) continue;
        applySpotRow(s32(row));
        break;
    }
    mZoomState = ZOOM_OUT;
}

void uCourtRecordGUI::cDetail::createModel() {
    const uCourtRecordGUI* owner = getOwner();
    const bool qk = nInvestigation::isQK();
    const s32 evidence = owner != nullptr ? s32(owner->getDetailIndex(0)) : -1;
    const nEvidenceThrust::EvidenceRow row = nEvidenceThrust::evidenceRow(evidence, qk);
    auto* model = nPairReasoningUnits::addUnit<uEvidenceModel>(sAppUnit::LINE_GUI_01);
    mModel.set(model);
    mOrbitView = 0;
    if (model == nullptr || !row.mValid) return;
    rModel* resource = nEvidenceThrust::load<rModel>(row.mModel);
    rMotionList* motions = nEvidenceThrust::load<rMotionList>(row.mMotion);
    if (resource != nullptr) model->setModel(resource);
    if (motions != nullptr) model->setMotionList(motions, 0);
    model->playMotion(qk ? row.mMotNo : 0u, 0.0f, 0.0f, 0.0f, 0);
    if (qk)
        for (u32 bit = 0; bit < 32; ++bit) model->setPartsDisp((row.mParts >> bit & 1u) != 0, bit);
    model->mOrder = 1;
    model->mPos = row.mPos;
    model->mScale = {0.0f, 0.0f, 0.0f, 0.0f};
    model->setAngle({row.mAngle.x * kModelRadians, row.mAngle.y * kModelRadians, row.mAngle.z * kModelRadians, 0.0f});
    mStartQuat = model->mQuat;
    model->setDrawView(1u << VIEWPORT);
    if (!qk && nInvestigation::isVX() && evidence == s32(kModelOrbitEvidence)) {
        mOrbitView = 1;
        for (u32 part : {10u, 11u, 12u, 13u}) model->setPartsDisp(false, part);
        if (modelOrbitFlag(kModelOrbitMotionFlag)) model->playMotion(kModelOrbitMotion, 0.0f, kModelOrbitMotionStart, 1.0f, 0);
    }
    bindCollision(mCollision, row.mCollision, nEvidenceThrust::GROUP_SPOTS);
    if (!nEvidenceThrust::isJapanese()) {
        bindCollision(mSubtitlesCollision, row.mSubtitlesCollision, nEvidenceThrust::GROUP_SUBTITLES);
        if (auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get()))
            subtitles->setMessageFile(row.mSubtitlesMessage);
    }
    nEvidenceThrust::releaseResource(resource);
    nEvidenceThrust::releaseResource(motions);
}

// Without the resource no unit is made: every pick then answers -1.
void uCourtRecordGUI::cDetail::bindCollision(cUnitRef& ref, const char* path, u32 group) {
    rCollision* resource = nEvidenceThrust::load<rCollision>(path);
    if (resource == nullptr) return;
    auto* unit = nPairReasoningUnits::addUnit<uScrollCollisionSbc>(sAppUnit::LINE_ETC);
    ref.set(unit);
    // The record's, not the stage's: the area's unit clean-up keeps it.
    if (unit != nullptr) unit->mUnitGroup = sAppUnit::GROUP_KEEP;
    if (unit != nullptr && unit->setResource(resource)) {
        nEvidenceThrust::setBodyGroup(*unit, group);
        nEvidenceThrust::enableAllParts(*unit, true);
        unit->setOwner(getModel());
    }
    nEvidenceThrust::releaseResource(resource);
}

void uCourtRecordGUI::cDetail::createCamera() {
    auto* camera = nPairReasoningUnits::addUnit<uAppMotionCamera>(sAppUnit::LINE_CAMERA);
    mCamera.set(camera);
    if (camera == nullptr) return;
    const sAppCamera* cameras = sAppCamera::getInstance();
    if (const uCamera* top = cameras != nullptr ? kxCast<uCamera>(cameras->getTopGUICamera()) : nullptr) {
        camera->mCameraUp = top->mCameraUp;
        camera->mNearPlane = top->mNearPlane;
        camera->mFov = top->mFov;
        camera->applyFovScale();
        camera->mAspect = top->mAspect;
    }
    mBaseNearPlane = camera->mNearPlane;
    const uCourtRecordGUI* owner = getOwner();
    const nEvidenceThrust::EvidenceRow row =
        nEvidenceThrust::evidenceRow(owner != nullptr ? s32(owner->getDetailIndex(0)) : -1, nInvestigation::isQK());
    camera->mCameraPos = {0.0f, 0.0f, row.mStartCamZ, 0.0f};
    camera->mTargetPos = {0.0f, 0.0f, 0.0f, 0.0f};
    camera->moveBaseFov(row.mLevel, 1.0f, 0, true);
    mBaseFov = camera->getFov();
    sCamera* system = sCamera::getInstance();
    if (system == nullptr) return;
    system->setViewportCamera(VIEWPORT, camera);
    // A screen without a stage (the launcher's hides the scene viewports)
    // would show nothing of the model: the viewport shows while the model
    // does and goes back to hidden with it.
    mViewportShownByModel = system->getViewport(VIEWPORT).mVisible ? 0 : 1;
    system->setViewportVisible(VIEWPORT, true);
}

// A screen whose stage lights nothing on viewport 2 (no place, as a chapter
// started before any) would show the evidence black. The detail then lights
// it as a place's neutral light does, a sky white above and below on
// viewport 2 alone, on the line the game leaves drawn when it hides the
// stage; a stage that lights the viewport keeps its own look.
void uCourtRecordGUI::cDetail::createLight() {
    if (sceneLightsViewport(VIEWPORT)) return;
    auto* light = nPairReasoningUnits::addUnit<uHemiSphereLight>(sAppUnit::LINE_ETC);
    mLight.set(light);
    if (light == nullptr) return;
    // The record's, not the stage's: the area's unit clean-up keeps it.
    light->mUnitGroup = sAppUnit::GROUP_KEEP;
    light->setColor({1.0f, 1.0f, 1.0f, 0.0f});
    light->mRevColor = {1.0f, 1.0f, 1.0f, 0.0f};
    light->setDrawView(1u << VIEWPORT);
    light->setMove(true);
    light->setDraw(true);
    light->setShown(true);
}

void uCourtRecordGUI::cDetail::destroy3D() {
    modelDestroyUnit(mModel);
    modelDestroyUnit(mLight);
    modelDestroyUnit(mCollision);
    modelDestroyUnit(mSubtitlesCollision);
    if (auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get())) subtitles->hideAll();
    const sAppCamera* appCameras = sAppCamera::getInstance();
    uCamera* stage = appCameras != nullptr ? kxCast<uCamera>(appCameras->getStageCamera()) : nullptr;
    if (sCamera* cameras = sCamera::getInstance()) {
        cameras->setViewportCamera(VIEWPORT, stage);
        if (mViewportShownByModel != 0) cameras->setViewportVisible(VIEWPORT, false);
    }
    mViewportShownByModel = 0;
    modelDestroyUnit(mCamera);
    modelDestroyUnit(mCursor);
    modelDestroyUnit(mBackground);
    mSpotRowApplied = 0;
    mOrbitView = mFreeLook = 0;
    mStepCallbacks[0] = mStepCallbacks[1] = nullptr;
}

// ---- Start ----

void uCourtRecordGUI::cDetail::setCursorBounds() {
    uCursorGUI* cursor = getCursor();
    if (cursor == nullptr) return;
    const KxRect rect = modelScreenRect();
    const s32 w = rect.right - rect.left, h = rect.bottom - rect.top;
    cursor->setBounds({13 - w / 2, 12 - h / 2, 17 + w / 2, 16 + h / 2});
}

void uCourtRecordGUI::cDetail::start3D() {
    if (auto* sub = kxCast<uPairReasoningSubGUI>(mPanels[PANEL_EVIDENCE].get())) {
        sub->setShown(true);
        nEvidenceThrust::openSubPanel(*sub);
    }
    if (uCourtRecordGUI* owner = getOwner()) owner->openDetail(u8(owner->getDetailIndex(0) & 0xFFu), getModel());
    const uSubPanelCtrlGUI* panel = uSubPanelCtrlGUI::getCurrent();
    if (nInvestigation::isQK() && panel != nullptr && panel->mState == kModelQKGuidedState) return;
    setCursorBounds();
    if (uCursorGUI* cursor = getCursor()) cursor->show(true);
    playSubtitleLine(uSubTitlesWindowGUI::SEQ_APPEAR);
    mCursorState = CURSOR_APPEARING;
    mInputLock = INPUT_LOCK_FRAMES;
}

// ---- The pick ----

s32 uCourtRecordGUI::cDetail::pickThrough(const uScrollCollisionSbc* collision, const sCollision::Param& param, s32& cache) const {
    if (cache >= -1) return cache;
    cache = -1;
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr || collision == nullptr) return cache;
    const uCursorGUI* cursor = getCursor();
    const KxRect rect = modelScreenRect();
    const f32 px = (cursor != nullptr ? cursor->getScreenX() : 0.0f) + f32((rect.right - rect.left) / 2);
    const f32 py = (cursor != nullptr ? cursor->getScreenY() : 0.0f) + f32((rect.bottom - rect.top) / 2);
    cache = nEvidenceThrust::pickPart(camera, collision, param, std::trunc(px), std::trunc(py));
    return cache;
}

s32 uCourtRecordGUI::cDetail::pickSpot() const { return pickThrough(getCollision(), mPickParam, mSpotCache); }

s32 uCourtRecordGUI::cDetail::pickSubtitle() const { return pickThrough(getSubtitlesCollision(), mSubtitleParam, mSubtitleCache); }

// A negative entry makes its part block rays, but the spot is not examinable.
s32 uCourtRecordGUI::cDetail::getSpotAtCursor() const {
    const s32 spot = pickSpot();
    if (mSpotRowApplied == 0 || spot < 0) return spot;
    for (s32 entry : mSpotIds)
        if (entry == -spot) return -spot;
    return spot;
}

// The shown subtitle comes and goes with the cursor.
void uCourtRecordGUI::cDetail::playSubtitleLine(u32 sequence) {
    if (auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get())) subtitles->playShownLine(sequence);
}

void uCourtRecordGUI::cDetail::updateSubtitle() {
    auto* subtitles = kxCast<uSubTitlesWindowGUI>(mPanels[PANEL_SUBTITLES].get());
    if (subtitles == nullptr) return;
    const s32 part = pickSubtitle();
    subtitles->setMessage(part >= 10 ? part - 10 : -1);
}

// ---- Spot rows ----

void uCourtRecordGUI::cDetail::applySpotRow(s32 row) {
    uScrollCollisionSbc* collision = getCollision();
    if (collision != nullptr) nEvidenceThrust::enableAllParts(*collision, false);
    const bool qk = nInvestigation::isQK();
    const bool known = qk || nInvestigation::isVX();
    const u3DEvidenceThrustCtrl::SpotRow* spots = known && row >= 0 ? u3DEvidenceThrustCtrl::getSpotRow(u32(row), qk) : nullptr;
    if (spots == nullptr) return;
    for (u32 i = 0; i < SPOT_ENTRIES; ++i) {
        const s32 entry = spots->mParts[i];
        mSpotIds[i] = entry;
        if (collision != nullptr && entry >= kModelNegatedLimit) nEvidenceThrust::enablePartsWithId(*collision, entry < 0 ? -entry : entry, true);
    }
    mSpotRowApplied = 1;
}

bool uCourtRecordGUI::cDetail::applySpotRowIfCurrent(s32 row) {
    const bool qk = nInvestigation::isQK();
    if (!qk && !nInvestigation::isVX()) return false;
    const u3DEvidenceThrustCtrl::SpotRow* spots = row >= 0 ? u3DEvidenceThrustCtrl::getSpotRow(u32(row), qk) : nullptr;
    const uCourtRecordGUI* owner = getOwner();
    if (spots == nullptr || owner == nullptr || spots->mEvidence != s32(owner->getDetailIndex(0))) return false;
    applySpotRow(row);
    return true;
}

// ---- The cursor ----

void uCourtRecordGUI::cDetail::updateCursor() {
    uCursorGUI* cursor = getCursor();
    if (cursor == nullptr || !cursor->hasAnchor()) return;
    switch (mCursorState) {
    case CURSOR_APPEARING:
        if (!cursor->isAnimating()) mCursorState = CURSOR_ACTIVE;
        break;
    case CURSOR_ACTIVE: {
        const s32 spot = getSpotAtCursor();
        cursor->setOnSpot(spot >= 0, modelSpotExaminedBefore(getOwner(), spot));
        break;
    }
    case CURSOR_HIDING:
        if (cursor->isSequenceFinished()) {
            cursor->setShown(false);
            playSubtitleLine(uSubTitlesWindowGUI::SEQ_DISAPPEAR);
            mCursorState = CURSOR_NONE;
        }
        break;
    default: break;
    }
}

void uCourtRecordGUI::cDetail::hideCursor() {
    if (uCursorGUI* cursor = getCursor()) cursor->playDecide();
    mCursorState = CURSOR_HIDING;
}

void uCourtRecordGUI::cDetail::beginExamine() {
    if (uCursorGUI* cursor = getCursor()) cursor->show(false);
    playSubtitleLine(uSubTitlesWindowGUI::SEQ_APPEAR);
    mCursorState = CURSOR_ACTIVE;
    mExamineRequested = 1;
}

bool uCourtRecordGUI::cDetail::isCursorHiding() const {
    const uCursorGUI* cursor = getCursor();
    if (cursor == nullptr) return false;
    const u32 sequence = cursor->getSequence();
    return (sequence == uCursorGUI::SEQ_APPEAR || sequence == kModelHideSequence) && !cursor->isSequenceFinished();
}

void uCourtRecordGUI::cDetail::moveCursor(f32 dx, f32 dy) {
    uCursorGUI* cursor = getCursor();
    if (!isInputReady() || cursor == nullptr) return;
    const f32 scale = mDragging != 0 ? 1.95f : 1.0f;
    nEvidenceThrust::cursorMoveTo(cursor, cursor->getScreenX() + dx * scale, cursor->getScreenY() + dy * scale);
}

// ---- Rotation and the orbit view ----

bool uCourtRecordGUI::cDetail::rotateYaw(f32 angle) { return rotate(angle, false); }

bool uCourtRecordGUI::cDetail::rotatePitch(f32 angle) { return rotate(angle, true); }

// The model turns about the world's y (yaw) or x (pitch) axis.
bool uCourtRecordGUI::cDetail::rotate(f32 angle, bool pitch) {
    if (!isInputReady()) return false;
    if (mOrbitView != 0) return orbitCamera(angle, pitch);
    if (uEvidenceModel* model = getModel()) {
        const KxQuaternion turn = pitch ? nEvidenceThrust::axisTurn(1.0f, 0.0f, 0.0f, angle) : nEvidenceThrust::axisTurn(0.0f, 1.0f, 0.0f, angle);
        model->mQuat = nEvidenceThrust::multiply(turn, model->mQuat);
    }
    return angle != 0.0f;
}

bool uCourtRecordGUI::cDetail::orbitCamera(f32 angle, bool pitch) {
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr) return false;
    const ModelOrbitRange& range = kModelOrbitRanges[mOrbitMode <= 2 ? mOrbitMode : 0];
    uAppMotionCamera::Spherical orbit = camera->getSpherical(range.type, false);
    bool turned = angle != 0.0f;
    if (!pitch) {
        orbit.yaw -= angle * kModelOrbitYawDegrees;
    } else {
        orbit.pitch += angle * range.pitchScale;
        if (orbit.pitch < range.minPitch || orbit.pitch > range.maxPitch) {
            orbit.pitch = std::clamp(orbit.pitch, range.minPitch, range.maxPitch);
            turned = false;
        }
    }
    camera->setFromSpherical(range.type, orbit);
    return turned;
}

void uCourtRecordGUI::cDetail::stepOrbitView() {
    if (mOrbitView == 0) return;
    const bool swapped = modelOrbitFlag(kModelOrbitPartsFlag);
    setModelPart(!swapped, 8);
    setModelPart(swapped, 9);
}

void uCourtRecordGUI::cDetail::updateNearPlane() {
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr || !isInputReady() || mOrbitMode != 1) return;
    camera->mNearPlane = mBaseNearPlane + (modelOrbitFlag(kModelNearPlaneFlag) ? kModelNearPlaneStep : 0.0f);
}

void uCourtRecordGUI::cDetail::setModelPart(bool on, s32 part) {
    uEvidenceModel* model = getModel();
    if (model == nullptr || part < 0 || part > 31) return;
    model->setPartsDisp(on, u32(part));
}

// ---- Free look ----

void uCourtRecordGUI::cDetail::setFreeLook(bool on, bool keep) {
    uAppMotionCamera* camera = getCamera();
    if (on) {
        if (mFreeLook != 0 || camera == nullptr) return;
        mFreeLookEye = camera->mCameraPos;
        mFreeLookTarget = camera->mTargetPos;
        mFreeLookFov = camera->mFov;
        mFreeLook = 1;
        return;
    }
    if (!keep && mFreeLook != 0) restoreFreeLook();
    mFreeLook = 0;
}

void uCourtRecordGUI::cDetail::restoreFreeLook() {
    uAppMotionCamera* camera = getCamera();
    if (camera == nullptr) return;
    camera->mCameraPos = mFreeLookEye;
    camera->mTargetPos = mFreeLookTarget;
    camera->mFov = mFreeLookFov;
    if (mOrbitView == 0) return;
    applySpotRowIfCurrent(s32(kModelOrbitRow));
    if (uEvidenceModel* model = getModel())
        model->playMotion(modelOrbitFlag(kModelOrbitMotionFlag) ? kModelOrbitMotion : kModelOrbitHomeMotion, 0.0f, kModelOrbitMotionStart, 1.0f, 0);
    const uCourtRecordGUI* owner = getOwner();
    const nEvidenceThrust::EvidenceRow row = nEvidenceThrust::evidenceRow(owner != nullptr ? s32(owner->getDetailIndex(0)) : -1, false);
    camera->moveBaseFov(row.mLevel, 1.0f, 0, true);
    mBaseFov = row.mLevel;
    mOrbitMode = 0;
}
