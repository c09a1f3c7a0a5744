#include "game/setqk/character/uCharacter.h"

#include <algorithm>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/DressCharacterIds.h"
#include "game/app/sAppFlag.h"
#include "game/scenario/QKScenario.h"
#include "game/setqk/character/CharacterUnitParts.h"
#include "game/setqk/character/uShadowCharacter.h"
#include "game/sound/sAppSound.h"
#include "game/table/sAppTable.h"
#include "game/unit/sAppUnit.h"
#include "model/resource/rModel.h"
#include "render/material/DrawMaterial.h"

KX_DEFINE_CLASS(nQK::uCharacter, nQK::uAppModel, 0);
KX_DEFINE_CLASS_NAMED(nQK::cCharacterFaceCtrl, "nQK::uCharacter::cFaceCtrl", KxObject, 0);

namespace nQK {

namespace {

// Characters whose view sphere is widened: their models reach far from the origin.
constexpr s32 kWideViewCharacters[] = {75, 78, 83, 101, 102, 103, 104, 108, 109, 116, 134, 136, 140, 146};
constexpr f32 WIDE_VIEW_FACTOR = 300.0f;
constexpr const char* SHADOW_MODEL_PATH = "QK\\obj\\chr\\shadow\\shadow";

bool isWideViewCharacter(s32 id) {
    return std::find(std::begin(kWideViewCharacters), std::end(kWideViewCharacters), id) != std::end(kWideViewCharacters);
}

bool flagSet(u32 type, s32 index) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(type, index);
}

void clearFlag(u32 type, s32 index) {
    if (sAppFlag* flags = sAppFlag::getInstance()) flags->clearFlag(type, index);
}

}  // namespace

// ---- Face controller and joint constraint ----

void cCharacterFaceCtrl::buildPropertyList(KxPropertyList& list) {
    using T = cCharacterFaceCtrl;
    list.add(KxProperty::accessor<&T::getSet, &T::set>(this, "set", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFacialIndex", KX_PROP_TYPE_U32, &mFacialIndex));
}

void cCharacterFaceCtrl::set(u32 value) {
    if (value != APPLY || mpOwner == nullptr) return;
    mpOwner->setUpperFacial(mFacialIndex);
    mpOwner->setLowerFacial(mFacialIndex);
}

// ---- Construction ----

uCharacter::uCharacter(s32 number) {
    mMotionCtrl.setOwner(this);
    mActionCtrl.setOwner(this);
    mMaterialCtrl.setOwner(this);
    mAlphaFadeCtrl.setOwner(this);
    mSeCtrl.setOwner(this);
    mFaceCtrl.setOwner(this);
    for (cJointConstraint* constraint : {&mNeckConstraint, &mBandConstraint}) {
        constraint->setCharacter(this);
        constraint->setOwner(this);
    }
    mScriptScale.mStart = mScriptScale.mEnd = 1.0f;
    mScriptSpeed.mStart = mScriptSpeed.mEnd = 1.0f;
    mId = dressBaseCharacterId(u32(number));
    mRno = 1;
    if (number != 0) setDrawView(2);
    setVFCullLevel(3);
    mOrder = uCoord::ORDER_XZY;
    if (number == 19 || number == 142) {
        if (flagSet(4, 246)) {
            mRequestedPattern = 5;
        } else if (flagSet(4, 247)) {
            mRequestedPattern = 6;
        }
    }
    mViewSphereFactor = isWideViewCharacter(number) ? WIDE_VIEW_FACTOR : 1.2f;
}

uCharacter::~uCharacter() {
    CharacterUnitParts::stopSounds(*this);
    if (mId == 72) clearFlag(4, 254);
    if (mId == 74) clearFlag(4, 255);
    setResource(nullptr);
}

void uCharacter::init() {
    uAppModel::init();
    if (mId != 0 && getResource() == nullptr) {
        const sAppTable* tables = sScenario::getQKTables();
        const auto* row = tables != nullptr ? kxTableRow(tables->mID_CHARACTER, u32(dressVariantCharacterId(u32(mId), false)))
                                            : nullptr;
        sResource* resources = sResource::getInstance();
        if (row != nullptr && resources != nullptr) {
            cResource* resource = resources->getResource(&rCharacter::DTI, row->path.text(), sResource::OPTION_SYNC);
            if (resource != nullptr && resource->isKindOf(&rCharacter::DTI)) setResource(static_cast<rCharacter*>(resource));
            if (resource != nullptr) resources->release(resource);
        }
    }
    mRno = 0;
    if (flagSet(0, 17)) requestPatternFromFlags();
    if (mId == 55) mAlphaFadeCtrl.setAlpha(0.5f);
}

void uCharacter::requestPatternFromFlags() {
    switch (mId) {
    case 3:
    case 4:
    case 102:
    case 110:
        mRequestedPattern = 3;
        break;
    case 14:
    case 18:
        mRequestedPattern = 2;
        break;
    case 46:
        mRequestedPattern = 6;
        break;
    case 71:
        mRequestedPattern = 5;
        break;
    case 126: {
        const ::sScenario* current = ::sScenario::getCurrent();
        const bool late = current != nullptr && current->mScenarioNo == 4 && current->mChapterNo >= 500;
        mRequestedPattern = late ? 2 : 1;
        break;
    }
    case 42:
    case 68:
    case 80:
    case 81:
    case 123:
    case 125:
        mRequestedPattern = 1;
        break;
    default:
        mRequestedPattern = 0;
        break;
    }
}

// ---- Resource ----

rCharacter* uCharacter::getResource() const { return CharacterUnitParts::heldResource<rCharacter>(*this); }

cResource* uCharacter::getResourceValue() const { return getResource(); }

void uCharacter::setResourceValue(cResource* resource) {
    if (resource == nullptr || resource->isKindOf(&rCharacter::DTI)) setResource(static_cast<rCharacter*>(resource));
}

void uCharacter::dropCompanions() {
    for (cUnitRef* companion : {&mBoxModel, &mShadowModel}) {
        if (cUnit* unit = companion->get()) unit->requestDelete();
        companion->set(nullptr);
    }
}

void uCharacter::setResource(rCharacter* resource) {
    if (!CharacterUnitParts::replaceResource(*this, resource)) return;
    if (cResource* fsm = resource->getFSM()) setFsm(fsm);
    applyPartsDisp(true);
    copyRotConstraints(*resource);
    if (mId == 120) getRotConstraint(7).setJntNo(127);
    if (mId == 77) getRotConstraint(7).setJntNo(121);
    if (resource->getNeckJointNo() >= 0) mNeckConstraint.setJntNo(u32(resource->getNeckJointNo()));
    if (mId == 23 || mId == 154) mBandConstraint.setJntNo(120);
    createBoxModel(*resource);
    createShadowModel(*resource);
}

void uCharacter::copyRotConstraints(const rCharacter& resource) {
    for (u32 i = 0; i < ROT_CONSTRAINT_NUM; ++i) {
        const rCharacter::RotConstraint& from = resource.mRotConstraints[i];
        cRotConstraint& to = getRotConstraint(i);
        to.mParentJntNo = rCharacter::jointOrNone(from.mBaseNo) >= 0 ? from.mBaseNo : cRotConstraint::NO_JOINT;
        to.setJntNo(rCharacter::jointOrNone(from.mNo) >= 0 ? from.mNo : cRotConstraint::NO_JOINT);
        to.mRotRatio = from.mRotRatio;
        std::copy(std::begin(from.mUpperLimit), std::end(from.mUpperLimit), to.mUpperLimit);
        std::copy(std::begin(from.mLowerLimit), std::end(from.mLowerLimit), to.mLowerLimit);
        if (to.mOrder < 0) to.mOrder = from.mOrder;
    }
}

void uCharacter::createBoxModel(const rCharacter& resource) {
    CharacterUnitParts::createBoxModel<uAppModel>(mBoxModel, this, resource, COMPANION_LINE);
}

void uCharacter::createShadowModel(const rCharacter& resource) {
    if (!resource.mUseShadow) return;
    auto* shadow = kxNew<uAppModel>();
    if (shadow == nullptr) return;
    mShadowModel.set(shadow);
    if (sResource* resources = sResource::getInstance()) {
        cResource* model = resources->getResource(&rModel::DTI, SHADOW_MODEL_PATH, sResource::OPTION_SYNC);
        if (model != nullptr && model->isKindOf(&rModel::DTI)) shadow->setModel(static_cast<rModel*>(model));
        if (model != nullptr) resources->release(model);
    }
    const s32 joint = resource.getShadowParentJointNo();
    if (joint >= 0) shadow->setParent(this, joint);
    shadow->mOffsetPos = resource.mShadowOffset;
    CharacterUnitParts::fileCompanion(mShadowModel, shadow, COMPANION_LINE);
}

void uCharacter::applyPartsDisp(bool fromResource) {
    const rCharacter* resource = getResource();
    if (fromResource && resource != nullptr) {
        for (u32 part = 0; part < rCharacter::PARTS_NUM; ++part) setPartsDisp(resource->getPartsDisp(part), part);
    }
    mMaterialCtrl.clearControlIds();
}

// ---- Deletion ----

void uCharacter::requestDelete() {
    mActionCtrl.release();
    CharacterUnitParts::requestDeletion(*this);
}

bool uCharacter::isSaveable() const {
    const u32 state = getBeFlag();
    return (state == BE_NEW || state == BE_ALIVE) && getRoutine() != ROUTINE_LEAVING;
}

// ---- Actions and faces ----

void uCharacter::setAction(s32 action) {
    const bool settled = mActionCtrl.isActionFinished();
    if (settled && (mState & STATE_NO_START) == 0) mState &= ~STATE_NO_START_LATCH;
    if (settled) mState &= ~STATE_FSM_RESTART;
    mState &= ~(STATE_WAIT_CONTROLLER | STATE_NO_RETURN_MOTION | STATE_STAGE_EVENT);
    mState |= STATE_ACTION_CHANGED;
    mSeCtrl.mPlayFlag = true;
    mSeCtrl.mEnableStopSe = false;
    mQuakeCtrl.disarm();
    mFlashCtrl.mEnable = 0;
    if (action != mActionNo) {
        if (sAppSound* sound = sAppSound::getInstance()) sound->stopSeOf(this);
        mMotionCtrl.setEventEnable(false);
    }
    mActionNo = action;
    // A new action starts with its own blend frames, no overrides, both side
    // parts allowed, the scripted speed stopped and, unless kept for the
    // action's end, the normal frame time.
    mBlendFramesAccepted = 1;
    mOverrideNum = 0;
    mUseLeftRightParts = true;
    stopScriptChange(mScriptSpeed);
    if ((mState & STATE_RESET_SCALE_ON_END) == 0) mDeltaTimeScale = 1.0f;
    mActionCtrl.setAction(action);
}

u32 uCharacter::setNoStart(bool on) {
    const u32 previous = mState & ~STATE_NO_START;
    if (on) {
        mState |= STATE_NO_START | STATE_NO_START_LATCH;
    } else {
        mState &= ~STATE_NO_START;
    }
    return previous;
}

void uCharacter::setUpperFacial(u32 index) {
    mActionCtrl.mUpperFacialIndex = index;
    if (mActionCtrl.mUseWaitFacial != 0 || mActionCtrl.mUseTalkFacial != 0) mActionCtrl.reapplyUpperFacial();
}

void uCharacter::setLowerFacial(u32 index) {
    mActionCtrl.mLowerFacialIndex = index;
    if (mActionCtrl.mUseWaitFacial != 0 || mActionCtrl.mUseTalkFacial != 0) mActionCtrl.reapplyLowerFacial();
}

f32 uCharacter::getActionBlendFrames() const {
    if (mScriptInterpolationFrame != 0.0f) return mScriptInterpolationFrame;
    return mActionCtrl.mStartFrame < 0.0f ? mActionBlendFrames : 0.0f;
}

void uCharacter::setControllerValue(KxObject* const& unit) {
    if (unit == nullptr || unit->isKindOf(&cUnit::DTI)) mpController.set(static_cast<cUnit*>(unit));
}

uCharacter* uCharacter::getController() const {
    return CharacterUnitParts::unitAs<uCharacter>(mpController);
}

// ---- Frame ----

// The frame step: appearance, talking, a deferred placement, the
// controllers on the scaled frame time, the scripted changes, then the
// model.
void uCharacter::move() {
    mUnscaledDeltaTime = mDeltaTime;
    mDeltaTime *= mDeltaTimeScale;
    if ((mState & STATE_RESET_SCALE_ON_END) != 0 && isActionSettled()) {
        mDeltaTimeScale = 1.0f;
        mState &= ~STATE_RESET_SCALE_ON_END;
    }
    stepAppearance();
    stepTalking();
    applyRequestedPosition();
    stepFsmParts();
    stepEyes();
    stepEyeBlend();
    mState &= ~STATE_FADE_ENDED;
    mActionCtrl.update();
    stepStageEvent();
    const bool fading = mAlphaFadeCtrl.isFading();
    mAlphaFadeCtrl.update();
    if (fading && !mAlphaFadeCtrl.isFading()) mState |= STATE_FADE_ENDED;
    updateVisibility();
    advanceScriptChanges();
    uAppModel::move();
    if (mRequestedPattern >= 0) updateMaterialPattern(mRequestedPattern);
    mAppliedPattern = mRequestedPattern;
    updateLeftRightParts();
    updateFlagParts();
    stepShadowModel();
    mPreviousActionNo = mActionNo;
    mDeltaTime = mUnscaledDeltaTime;
}

void uCharacter::postMove() {
    uAppModel::postMove();
    if (mActionCtrl.isLooping()) mState &= ~STATE_NO_START_LATCH;
    mScriptInterpolationFrame = 0.0f;
}

// ---- Material overrides and drawing ----

void uCharacter::addMaterialOverride(s32 kind, s32 part, const KxVector4& value) {
    if (mOverrideNum >= OVERRIDE_NUM || part < EVERY_PART || part > PART_MAX) return;
    mOverrides[mOverrideNum++] = MaterialOverride{kind, part, value};
}

void uCharacter::applyMaterialOverrides() {
    for (u32 i = 0; i < mOverrideNum; ++i) {
        const MaterialOverride& entry = mOverrides[i];
        for (u32 m = 0; m < getMaterialNum(); ++m) {
            nDraw::Material* material = getMaterial(m);
            if (material == nullptr || (entry.mPart != EVERY_PART && material->getID() != u32(entry.mPart))) continue;
            if (entry.mKind == OVERRIDE_UV_OFFSET) material->setUVOffset(KxVector2{entry.mValue.x, entry.mValue.y});
            if (entry.mKind == OVERRIDE_UV_SCALE) material->setUVScale(KxVector2{entry.mValue.x, entry.mValue.y});
            if (entry.mKind == OVERRIDE_COLOR) material->setBaseColor(entry.mValue);
        }
    }
    mOverrideNum = 0;
}

void uCharacter::draw(cDraw& ctx) {
    applyMaterialOverrides();
    if (mId == 1 && flagSet(0, 74)) setPartsDisp(false, 70);
    if (mDefaultViewType == 2) setDrawView(8);
    if (mDefaultViewType == 3) setDrawView(4);
    uAppModel::draw(ctx);
    if ((mState & STATE_FADE_ENDED) != 0) mDefaultViewType = 0;
}

void uCharacter::forEachMaterial(void (*visit)(nDraw::Material&, void*), void* user) {
    for (u32 m = 0; m < getMaterialNum(); ++m) {
        if (nDraw::Material* material = getMaterial(m)) visit(*material, user);
    }
}

void uCharacter::updateSpecialMaterials() {
    sAppUnit* units = sAppUnit::getInstance();
    const bool lineDrawn = units != nullptr && MOVE_LINE < units->getMoveLineNum() && units->getMoveLine(MOVE_LINE).isDrawn();
    if (lineDrawn && isAlive() && getDraw() && cUnit::isShown()) return;
    forEachMaterial(
        [](nDraw::Material& material, void*) {
            if (material.getDTI()->getId() == SPECIAL_MATERIAL_TYPE) material.updateWhileUndrawn();
        },
        nullptr);
}

// ---- Companions ----

void uCharacter::attachShadowCharacter(uShadowCharacter* shadow) {
    mShadowCharacter.set(shadow);
    setStateBit(STATE_SHADOW_CHARACTER, shadow != nullptr);
    if (shadow != nullptr) shadow->setCancelCamera(getCancelCamera());
}

void uCharacter::removeShadowCharacter() {
    if (cUnit* shadow = mShadowCharacter.get()) shadow->requestDelete();
    mShadowCharacter.set(nullptr);
    mState &= ~STATE_SHADOW_CHARACTER;
}

uShadowCharacter* uCharacter::getShadowCharacter() const {
    return CharacterUnitParts::unitAs<uShadowCharacter>(mShadowCharacter);
}

uAppModel* uCharacter::getShadowModel() const {
    return CharacterUnitParts::unitAs<uAppModel>(mShadowModel);
}

uAppModel* uCharacter::getBoxModel() const {
    return CharacterUnitParts::unitAs<uAppModel>(mBoxModel);
}

void uCharacter::getPartsDispBits(u32 out[PARTS_DISP_WORDS]) const {
    for (u32 word = 0; word < PARTS_DISP_WORDS; ++word) out[word] = 0;
    for (u32 part = 0; part < rCharacter::PARTS_NUM; ++part) {
        if (getPartsDisp(part)) out[part / 32] |= 1u << (part % 32);
    }
}

// ---- Properties ----

void uCharacter::setMirror(bool on) {
    const u32 attr = on ? mMotionCtrl.mMotionAttr | cMotionCtrl::MIRROR_BIT : mMotionCtrl.mMotionAttr & ~cMotionCtrl::MIRROR_BIT;
    mMotionCtrl.setMotionAttr(attr);
}

// The outline block of the toon materials is not built; the outline values
// read 0 and writes are dropped.
f32 uCharacter::getOutlineThickness() const { return 0.0f; }
void uCharacter::setOutlineThickness(f32) {}
f32 uCharacter::getOutlineEmphasis() const { return 0.0f; }
void uCharacter::setOutlineEmphasis(f32) {}

KxVector4 uCharacter::getOutlineColor() const {
    const u32 count = getMaterialNum();
    const nDraw::Material* last = count > 0 ? getMaterial(count - 1) : nullptr;
    return last != nullptr ? last->getBaseColor() : KxVector4{1.0f, 1.0f, 1.0f, 1.0f};
}

void uCharacter::setOutlineColor(KxVector4 colour) {
    forEachMaterial([](nDraw::Material& material, void* user) { material.setBaseColor(*static_cast<KxVector4*>(user)); },
                    &colour);
}

KxVector3 uCharacter::getShadowOffset() const {
    const uAppModel* shadow = getShadowModel();
    return shadow != nullptr ? shadow->mOffsetPos : KxVector3{};
}

void uCharacter::setShadowOffset(KxVector3 offset) {
    if (uAppModel* shadow = getShadowModel()) shadow->mOffsetPos = offset;
}

f32 uCharacter::getShadowScale() const {
    const uAppModel* shadow = getShadowModel();
    return shadow != nullptr ? shadow->mScale.x : 1.0f;
}

void uCharacter::setShadowScale(f32 scale) {
    if (uAppModel* shadow = getShadowModel()) shadow->mScale = KxVector3{scale, scale, scale, 0.0f};
}

void uCharacter::buildPropertyList(KxPropertyList& list) {
    using T = uCharacter;
    static const char kMirror[] = "\x94\xBD\x93\x5D?";
    list.add(KxProperty::accessor<&T::getMirror, &T::setMirror>(this, kMirror, KX_PROP_TYPE_BOOL));
    CharacterUnitParts::addControllerProperties(list, this);
    list.add(KxProperty::accessor<&T::getOutlineDepth, &T::setOutlineDepth>(this, "OutlineDepth", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getOutlineColor, &T::setOutlineColor>(this, "OutlineColor", KX_PROP_TYPE_VECTOR4));
    list.add(KxProperty::field(this, "mScriptRotY", KX_PROP_TYPE_CLASS, &mScriptRotY));
    list.add(KxProperty::field(this, "mScriptPos", KX_PROP_TYPE_CLASS, &mScriptPos));
    list.add(KxProperty::field(this, "mScriptSpeed", KX_PROP_TYPE_CLASS, &mScriptSpeed));
    list.add(KxProperty::field(this, "mScriptScale", KX_PROP_TYPE_CLASS, &mScriptScale));
    CharacterUnitParts::addPoseProperties(list, this);
    list.add(KxProperty::accessor<&T::getResetScaleOnEnd, &T::setResetScaleOnEnd>(
        this, "mResetDeltaTimeSccaleOnActionEnd", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getNoReturnMotion, &T::setNoReturnMotion>(this, "mNoReturnMotion", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::field(this, "mDeltaTimeScale", KX_PROP_TYPE_F32, &mDeltaTimeScale));
    list.add(KxProperty::field(this, "mScriptInterpolationFrame", KX_PROP_TYPE_F32, &mScriptInterpolationFrame));
    list.add(KxProperty::accessor<&T::getShadowOffset, &T::setShadowOffset>(this, "ShadowOffset", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getShadowScale, &T::setShadowScale>(this, "ShadowScale", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mUseLeftRightParts", KX_PROP_TYPE_BOOL, &mUseLeftRightParts));
    uAppModel::buildPropertyList(list);
}

}  // namespace nQK
