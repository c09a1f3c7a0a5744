#include "game/setvx/character/uCharacter.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/cAppMainLink.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/setqk/character/CharacterUnitParts.h"
#include "game/setvx/character/CharacterMath.h"
#include "game/setvx/character/uShadowCharacter.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "render/camera/sCamera.h"

KX_DEFINE_CLASS(nVX::uCharacter, nVX::uAppModel, 0);

namespace nVX {

namespace {

// Bit 26 of a player's state word: its text makes the speaker talk.
constexpr u32 PLAYER_TALK_BIT = 1u << 26;
// Player slots 0-3 run scripts; slot 4 never counts.
constexpr u32 RUNNING_PLAYER_SLOTS = 4;
constexpr u32 PLAYER_RUNNING = 1u << 0;
constexpr u32 MESSAGE_WINDOW_GUI = 0;

// Characters whose equal expression patterns survive an action change.
bool keepsPatterns(s32 id) { return id == 1 || id == 2 || id == 3 || id == 10 || id == 37 || (id >= 70 && id <= 74); }

bool isEpisodeSet(s32 set) {
    const sLauncher* launcher = sLauncher::getInstance();
    return launcher != nullptr && launcher->getEpisodeSet() == set;
}

sScenario* runningScenario() {
    ::sScenario* current = ::sScenario::getCurrent();
    return kxCast<sScenario>(current);
}

uScriptPlayer* runningScriptPlayer() {
    const sScenario* scenario = runningScenario();
    for (u32 i = 0; scenario != nullptr && i < RUNNING_PLAYER_SLOTS; ++i) {
        // The state words are the QK manager's public face.
        const nQK::sScenario* base = scenario;
        if ((base->getPlayerState(i) & PLAYER_RUNNING) != 0) return scenario->getScriptPlayer(i);
    }
    return nullptr;
}

// The layouts that keep a draw-view mask per position give it.
template <class Layout>
void applyLayoutViewMask(const Layout* layout, s32 position, uAppModel& model) {
    if constexpr (requires { layout->getDrawViewMask(position); }) model.setViewLimit(s32(layout->getDrawViewMask(position)));
}

}  // namespace

const sAppTable* uCharacter::mpTables = nullptr;

const sAppTable* uCharacter::getTables() {
    if (mpTables != nullptr) return mpTables;
    const cAppMainLink* main = cAppMainLink::getInstance();
    const ::sAppTable* tables = main != nullptr ? main->getAppTable() : nullptr;
    return kxCast<sAppTable>(tables);
}

// ---- Construction ----

uCharacter::uCharacter(s32 number) {
    mMotionCtrl.setOwner(this);
    mActionCtrl.setOwner(this);
    mMaterialCtrl.setOwner(this);
    mAlphaFadeCtrl.setOwner(this);
    mSeCtrl.setOwner(this);
    mFaceCtrl.setOwner(this);
    // The colour fade is registered for the timelines but stays inert: it
    // has no owner and is never started.
    mId = number;
    mRno = ROUTINE_ACTIVE;
    setVFCullLevel(3);
    mOrder = 1;
    mScriptPos.mStart = KxVector3{};
    if (number != 0) setDrawView(2);
    if (number == 8) mDepthLevelRadius = 74.0f;
}

uCharacter::~uCharacter() {
    CharacterUnitParts::stopSounds(*this);
    sAppFlag* flags = sAppFlag::getInstance();
    if (flags != nullptr && isEpisodeSet(sLauncher::EPISODE_VX)) {
        if (mId == 63) flags->clearFlag(4, 253);
        if (mId == 65) flags->clearFlag(4, 254);
        if (mId == 68) flags->clearFlag(4, 255);
    }
    setResource(nullptr);
}

void uCharacter::init() {
    setDrawMode(1);
    uAppModel::init();
    if (mId != 0 && getResource() == nullptr) {
        const sAppTable* tables = getTables();
        const auto* row = tables != nullptr ? kxTableRow(tables->mID_CHARACTER, u32(mId)) : nullptr;
        sResource* resources = sResource::getInstance();
        if (resources != nullptr) {
            cResource* resource = resources->getResource(&rCharacter::DTI, row != nullptr ? row->path.text() : "",
                                                         sResource::OPTION_SYNC);
            setResource(kxCast<rCharacter>(resource));
            if (resource != nullptr) resources->release(resource);
        }
    }
    mRno = 0;
}

// ---- Resource ----

rCharacter* uCharacter::getResource() const { return CharacterUnitParts::heldResource<rCharacter>(*this); }

void uCharacter::setResourceValue(cResource* resource) {
    if (resource == nullptr || resource->isKindOf(&rCharacter::DTI)) setResource(static_cast<rCharacter*>(resource));
}

void uCharacter::dropCompanions() {
    if (cUnit* box = mBoxModel.get()) box->requestDelete();
    mBoxModel.set(nullptr);
}

void uCharacter::setResource(rCharacter* resource) {
    if (!CharacterUnitParts::replaceResource(*this, resource)) return;
    if (cResource* fsm = resource->getFSM()) {
        sResource* resources = sResource::getInstance();
        if (resources != nullptr) resources->addRef(fsm);
        setFsm(fsm);
        if (resources != nullptr) resources->release(fsm);
    }
    resetPartsDisp(true);
    copyRotConstraints(*resource);
    if (resource->getNeckJointNo() >= 0) mNeckConstraint.setJntNo(u32(resource->getNeckJointNo()));
    if (mId == 21) mBandConstraint.setJntNo(120);
    createBoxModel(*resource);
}

void uCharacter::copyRotConstraints(const rCharacter& resource) {
    for (u32 i = 0; i < ROT_CONSTRAINT_NUM; ++i) {
        const rCharacter::RotConstraint& from = resource.mRotConstraints[i];
        cRotConstraint& to = getRotConstraint(i);
        to.mParentJntNo = u32(from.getBaseNo() >= 0 ? from.getBaseNo() : NO_JOINT);
        to.setJntNo(u32(from.getNo() >= 0 ? from.getNo() : NO_JOINT));
        to.mRotRatio = from.mRotRatio;
        std::copy(std::begin(from.mUpperLimit), std::end(from.mUpperLimit), to.mUpperLimit);
        std::copy(std::begin(from.mLowerLimit), std::end(from.mLowerLimit), to.mLowerLimit);
    }
}

void uCharacter::createBoxModel(const rCharacter& resource) {
    CharacterUnitParts::createBoxModel<uAppModel>(mBoxModel, this, resource, COMPANION_LINE);
}

// ---- Lifetime ----

void uCharacter::fadeOutAndKill(f32 frames) {
    if (frames > 0.0f) {
        mAlphaFadeCtrl.start(cFadeCtrl::FADE_OUT, frames);
        mRno = (mRno & ~0xFFu) | ROUTINE_LEAVING;
        return;
    }
    requestDelete();
}

void uCharacter::requestDelete() {
    mActionCtrl.rest();
    CharacterUnitParts::requestDeletion(*this);
}

// ---- Actions and state ----

bool uCharacter::isSettledAfterChange() {
    if (mAction != mPreviousAction) return false;
    if (mActionCtrl.isLooping()) return getMotionLayer(0).mInterCount <= 0.0f;
    return passesReadinessChecks();
}

bool uCharacter::isActionSettled() {
    if ((getBeFlag() & 1u) != 0) return false;
    return isSettledAfterChange();
}

u32 uCharacter::setAction(s32 action) {
    mPreviousAction = mAction;
    mAction = action;
    if (action != mPreviousAction) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopSeOf(this);
        if (mCurrentPattern == mRequestedPattern && !keepsPatterns(mId)) mCurrentPattern = mRequestedPattern = -1;
    }
    if ((getBeFlag() & 1u) == 0 && action == mPreviousAction && isSettledAfterChange() &&
        (mState & (STATE_START_PENDING | STATE_NO_START)) == STATE_START_PENDING) {
        mState &= ~(STATE_START_PENDING | STATE_FSM);
    }
    mSeCtrl.mPlayFlag = true;
    mSeCtrl.mStopArmed = false;
    mMotionCtrl.mEventEnable = false;
    mQuakeCtrl.mEnable = 0;
    mFlashCtrl.mEnable = false;
    mState &= ~STATE_KEEP_SOUNDS;
    mMaterialParamNum = 0;
    return mState & 0xFFu;
}

void uCharacter::setActionKeepSound(s32 action, bool keep) {
    setAction(action);
    mState = keep ? mState | STATE_KEEP_SOUNDS : mState & ~STATE_KEEP_SOUNDS;
}

void uCharacter::setActionFresh(s32 action) {
    if (action != mAction) mState |= STATE_NO_START | STATE_START_PENDING;
    setAction(action);
    mSeCtrl.mPlayFlag = true;
    mSeCtrl.mSecondArmed = false;
    mBgmCtrl.mEnable = false;
    mQuakeCtrl.mEnable = 0;
    mFlashCtrl.mEnable = false;
}

u32 uCharacter::setNoStart(bool on) {
    const u32 previous = mState & ~STATE_NO_START;
    mState = on ? mState | STATE_NO_START | STATE_START_PENDING : mState & ~STATE_NO_START;
    return previous;
}

// ---- Companions ----

void uCharacter::attachShadowCharacter(uShadowCharacter* shadow) {
    mShadowCharacter.set(shadow);
    mState = shadow != nullptr ? mState | STATE_SHADOW : mState & ~STATE_SHADOW;
    if (shadow != nullptr) shadow->setCancelCamera(getCancelCamera());
}

void uCharacter::detachShadowCharacter() {
    if (cUnit* shadow = mShadowCharacter.get()) shadow->requestDelete();
    mShadowCharacter.set(nullptr);
    mState &= ~STATE_SHADOW;
}

uShadowCharacter* uCharacter::getShadowCharacter() const {
    return CharacterUnitParts::unitAs<uShadowCharacter>(mShadowCharacter);
}

uAppModel* uCharacter::getBoxModel() const {
    return CharacterUnitParts::unitAs<uAppModel>(mBoxModel);
}

void uCharacter::setControllerValue(KxObject* const& unit) {
    if (unit == nullptr || unit->isKindOf(&cUnit::DTI)) mpController.set(static_cast<cUnit*>(unit));
}

uCharacter* uCharacter::getController() const {
    return CharacterUnitParts::unitAs<uCharacter>(mpController);
}

// ---- Queries ----

bool uCharacter::isMoving() const {
    return isInterpolating(mScriptPos) || isInterpolating(mScriptRotY) || mNeckConstraint.isRunning() ||
           mBandConstraint.isRunning();
}

bool uCharacter::isMotionEventReached() const {
    if (!mMotionCtrl.mEventEnable || !isActionUnchanged()) return false;
    const sAppGUI* gui = sAppGUI::getInstance();
    const cUnit* unit = gui != nullptr ? gui->peekGUI(MESSAGE_WINDOW_GUI) : nullptr;
    const auto* window = kxCast<uMsgWndGUI>(unit);
    const u8 needed = window != nullptr && window->isSteady() ? 2 : 1;
    return mMotionCtrl.mEvent >= needed;
}

bool uCharacter::isInView() const {
    const f32 sphere[4] = {mWorldSphere.x, mWorldSphere.y, mWorldSphere.z, mWorldSphere.w * mBoundaryScale};
    const sCamera* camera = sCamera::getInstance();
    return camera != nullptr && (camera->isSphereVisible(1, sphere) || camera->isSphereVisible(2, sphere));
}

bool uCharacter::isDrawn() const {
    const u32 routine = getRoutine();
    if (routine != ROUTINE_ACTIVE && routine != ROUTINE_LEAVING) return false;
    const s32 limit = getViewLimit();
    if ((u32(limit) & (VIEW_MOTION | VIEW_STAGE)) == 0) return false;
    if (!isShown() || getBeFlag() != BE_ALIVE || !getDraw()) return false;
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || units->getMoveLineNum() <= 10) return false;
    for (u32 line : {9u, 10u}) {
        if (!units->getMoveLine(line).isDrawn()) return false;
    }
    return mAlphaFadeCtrl.mAlpha > 0.0f && mAlphaFadeCtrl.getValue() > 0.0f && mTransparency > 0.0f;
}

// ---- Frame ----

void uCharacter::stepRoutine() {
    const u32 routine = getRoutine();
    if (routine == ROUTINE_LEAVING) {
        if (!mAlphaFadeCtrl.isActive()) requestDelete();
        return;
    }
    if (routine != ROUTINE_WAITING) return;
    const u32 waited = mRno >> 8 & 0xFFu;
    if (mId != 0 && waited < WAIT_FRAMES) {
        mRno = (mRno & ~0xFF00u) | (waited + 1) << 8;
    } else {
        mRno = (mRno & ~0xFFFFu) | ROUTINE_ACTIVE;
    }
}

void uCharacter::stepTalking() {
    bool talking = false;
    if ((mState & STATE_FORCED_TALKING) != 0) {
        talking = true;
    } else if ((mState & STATE_FORCED_SILENCE) == 0) {
        uScriptPlayer* player = runningScriptPlayer();
        talking = player != nullptr && (player->mFlag[0] & PLAYER_TALK_BIT) != 0 && player->isCharacterTalking(mId);
    }
    mState = talking ? mState | STATE_TALKING : mState & ~STATE_TALKING;
}

void uCharacter::stepLayoutView() {
    s32 position = mPosition;
    if (position < 0) {
        if (const uCharacter* controller = getController()) {
            position = controller->mPosition;
        } else {
            uCoord* parent = getParent();
            if (parent != nullptr && parent->isKindOf(&uCharacter::DTI)) position = static_cast<uCharacter*>(parent)->mPosition;
        }
    }
    if (const uAppLayout* layout = findLayout()) applyLayoutViewMask(layout, position, *this);
    if ((u32(getViewLimit()) & (VIEW_MOTION | VIEW_STAGE)) == 0) setShown(false);
}

void uCharacter::stepBoxModel() {
    uAppModel* box = getBoxModel();
    if (box == nullptr) return;
    const sAppFlag* flags = sAppFlag::getInstance();
    box->setShown(isShown() && flags != nullptr && flags->getFlag(0, 5));
}

void uCharacter::move() {
    stepRoutine();
    if (getBeFlag() >= BE_DELETE_REQUESTED) return;
    stepTalking();
    if ((mState & STATE_REPLACE) != 0) {
        setPosition(mPosition, 1);
        mState &= ~STATE_REPLACE;
    }
    if (isStateMachine()) {
        resetPartsDisp(false);
        if (isActionUnchanged()) mMaterialParamNum = 0;
    }
    mActionCtrl.update();
    mMotionCtrl.update();
    mAlphaFadeCtrl.update();
    setShown(true);
    stepLayoutView();
    stepBoxModel();
    advanceScript();
    uAppModel::move();
    updateSideParts();
    if (isStateMachine()) updateFlagParts();
}

void uCharacter::moveLate() {
    if (mRequestedPattern >= 0) playExpressionPattern(mRequestedPattern);
    mCurrentPattern = mRequestedPattern;
    applyMaterialParams();
    if (mId == 1 && mRequestedPattern > 0) {
        const sScenario* scenario = runningScenario();
        const cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
        if (scene != nullptr && scene->isKindOf(&uScene::DTI)) {
            const u8 place = static_cast<const uScene*>(scene)->getPlace();
            if (place != 1 && place != 7) setPartsDisp(false, 70);
        }
    }
    updateMaterialAnimation();
}

void uCharacter::moveFinal() {
    if (mActionCtrl.isLooping()) mState &= ~STATE_START_PENDING;
}

// ---- Properties ----

void uCharacter::buildPropertyList(KxPropertyList& list) {
    using T = uCharacter;
    static const char kFlip[] = "\x94\xBD\x93\x5D?";
    list.add(KxProperty::accessor<&T::getFlip, &T::setFlip>(this, kFlip, KX_PROP_TYPE_BOOL));
    CharacterUnitParts::addControllerProperties(list, this);
    list.add(KxProperty::accessor<&T::getOutlineColor, &T::setOutlineColor>(this, "OutlineColor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::field(this, "mScriptRotY", KX_PROP_TYPE_CLASS, &mScriptRotY));
    list.add(KxProperty::field(this, "mScriptPos", KX_PROP_TYPE_CLASS, &mScriptPos));
    CharacterUnitParts::addPoseProperties(list, this);
    uAppModel::buildPropertyList(list);
    list.add(KxProperty::field(this, "mBoundaryScale", KX_PROP_TYPE_F32, &mBoundaryScale));
}

}  // namespace nVX
