// The scene controller's relays: every property reads or writes the live
// state it names when the timeline writes it. Without the scene, layout,
// camera, character or ornament a read gives the default and a write does
// nothing. What the VX controller does alike is in SceneCtrlRelays.inc.
#include "game/setqk/stage/uSceneCtrl.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/screen/sAppFade.h"
#include "game/screen/TintFaders.h"
#include "game/screen/uFader.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/model/uOrnament.h"
#include "game/setqk/stage/SceneServices.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(nQK::uSceneCtrl, uAppUnit, 0);
KX_DEFINE_CLASS(nQK::uSceneCtrl::cCamera, KxObject, 0);
KX_DEFINE_CLASS(nQK::uSceneCtrl::cCharacter, KxObject, 0);
KX_DEFINE_CLASS(nQK::uSceneCtrl::cBG, KxObject, 0);
KX_DEFINE_CLASS(nQK::uSceneCtrl::cOrnament, KxObject, 0);
KX_DEFINE_CLASS(nQK::uSceneCtrl::cBGFader, KxObject, 0);

namespace nQK {

namespace {

constexpr f32 RADIANS_TO_DEGREES = 57.295776f;
constexpr f32 DEGREES_TO_RADIANS = 0.017453292f;
// "補間フレーム数"
constexpr const char kInterpolationFrames[] = "\x95\xE2\x8A\xD4\x83\x74\x83\x8C\x81\x5B\x83\x80\x90\x94";

uScene* scenarioScene() {
    const sScenario* scenario = nScene::scenario();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<uScene>(scene);
}

u32 layoutCameraMotion(const uAppLayout& layout) { return u32(layout.getCameraCut()); }

f32 fadeAlpha(uCharacter& character) { return character.mAlphaFadeCtrl.getAlpha(); }

}  // namespace

#include "game/unit/SceneCtrlRelays.inc"

// ---- The controller ----

void uSceneCtrl::buildPropertyList(KxPropertyList& list) {
    addRelayProperties(*this, list);
    list.add(KxProperty::fieldArray(this, "mOrnaments", KX_PROP_TYPE_CLASS, mOrnaments, ORNAMENT_NUM));
    list.add(KxProperty::field(this, "mBgFader", KX_PROP_TYPE_CLASS, &mBgFader));
    addEventAndFlagProperties(*this, list);
    list.add(KxProperty::event<&uSceneCtrl::pauseDemo>(this, "PauseDemo"));
    uAppUnit::buildPropertyList(list);
}

void uSceneCtrl::pauseDemo(u32 argument) {
    if (uScene* scene = getScene(); argument != 0 && scene != nullptr) scene->pauseTimeline(0);
}

uOrnament* uSceneCtrl::getOrnament(s32 index) {
    if (u32(index) >= LAYOUT_ORNAMENTS) return nullptr;
    const uScene* scene = scenarioScene();
    const uAppLayout* layout = scene != nullptr ? scene->getLayout() : nullptr;
    if (layout == nullptr) layout = firstOnLine<uAppLayout>(sAppUnit::LINE_LAYOUT, uAppLayout::DTI, nullptr, 0);
    return layout != nullptr ? layout->getOrnament(u32(index)) : nullptr;
}

// ---- Camera relay ----

void uSceneCtrl::cCamera::buildPropertyList(KxPropertyList& list) {
    using T = cCamera;
    addCameraMotionProperties(*this, list);
    list.add(KxProperty::accessor<&T::getDepth, &T::setDepth>(this, "Depth", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getDepthBias, &T::setDepthBias>(this, "DepthBias", KX_PROP_TYPE_F32));
}

f32 uSceneCtrl::cCamera::getDepth() const {
    const cUnit* stage = nScene::stageCamera();
    return stage != nullptr && stage->isKindOf(&uAppMotionCamera::DTI) ? static_cast<const uAppMotionCamera*>(stage)->getFov()
                                                                         : 0.0f;
}

void uSceneCtrl::cCamera::setDepth(f32 fov) {
    cUnit* stage = nScene::stageCamera();
    if (!(fov >= 0.0f) || stage == nullptr || !stage->isKindOf(&uAppMotionCamera::DTI)) return;
    static_cast<uAppMotionCamera*>(stage)->moveBaseFov(fov, 0.01f, 0, true);
}

// ---- Character relay ----

void uSceneCtrl::cCharacter::buildPropertyList(KxPropertyList& list) {
    using T = cCharacter;
    addCharacterPoseProperties(*this, list);
    list.add(KxProperty::accessor<&T::getMaterialAnimation, &T::setMaterialAnimation>(this, "MaterialAnimation",
                                                                                      KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getMaterialSpeed, &T::setMaterialSpeed>(this, "MaterialSpeed", KX_PROP_TYPE_S32));
    addCharacterEnableProperties(*this, list);
    list.add(KxProperty::event<&T::resetScriptControl>(this, "ResetScriptControl"));
    list.add(KxProperty::accessor<&T::getNoStart, &T::setNoStart>(this, "NoStart", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getNoReturn, &T::setNoReturn>(this, "NoReturn", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getInterpolationFrames, &T::setInterpolationFrames>(this, kInterpolationFrames,
                                                                                          KX_PROP_TYPE_U32));
}

void uSceneCtrl::cCharacter::setActionNo(u32 action) {
    uCharacter* c = character();
    if (c == nullptr) return;
    c->setAction(s32(action));
    c->mSeCtrl.mPlayFlag = true;
    if (mSeEnable && mSeNo == 0xFFFFFFFFu) {
        c->mSeCtrl.mFollowSeEnable = 0;
    } else {
        c->mSeCtrl.mFollowSeEnable = mSeEnable ? 1 : 0;
        c->mSeCtrl.mFollowSeType = u32(mSeType);
        c->mSeCtrl.mFollowSeNo = s32(mSeNo);
    }
    c->mBgmCtrl.mEnable = mBgmStopEnable;
    c->mQuakeCtrl.mEnable = mQuakeEnable ? 1 : 0;
    c->mQuakeCtrl.mRepeat = 1;
    c->mQuakeCtrl.mFrame = -1.0f;
    c->mFlashCtrl.mEnable = mFlashEnable ? 1 : 0;
}

s32 uSceneCtrl::cCharacter::getMaterialAnimation() const {
    const uCharacter* c = character();
    return c != nullptr ? s32(c->mPatternByte) : -1;
}

void uSceneCtrl::cCharacter::setMaterialAnimation(s32 number) {
    if (uCharacter* c = character()) c->mPatternByte = s8(number);
}

s32 uSceneCtrl::cCharacter::getMaterialSpeed() const {
    const uCharacter* c = character();
    return c != nullptr ? c->mPatternFrames : -1;
}

void uSceneCtrl::cCharacter::setMaterialSpeed(s32 speed) {
    if (uCharacter* c = character()) c->mPatternFrames = speed;
}

void uSceneCtrl::cCharacter::resetScriptControl(u32 argument) {
    if (uCharacter* c = character(); argument != 0 && c != nullptr) c->resetScriptState();
}

bool uSceneCtrl::cCharacter::getNoStart() const {
    const uCharacter* c = character();
    return c != nullptr && (c->mState & uCharacter::STATE_NO_START) != 0;
}

void uSceneCtrl::cCharacter::setNoStart(bool on) {
    if (uCharacter* c = character()) c->setNoStart(on);
}

bool uSceneCtrl::cCharacter::getNoReturn() const {
    const uCharacter* c = character();
    return c != nullptr && (c->mState & uCharacter::STATE_NO_RETURN_MOTION) != 0;
}

void uSceneCtrl::cCharacter::setNoReturn(bool on) {
    if (uCharacter* c = character())
        c->mState = on ? c->mState | uCharacter::STATE_NO_RETURN_MOTION : c->mState & ~uCharacter::STATE_NO_RETURN_MOTION;
}

u32 uSceneCtrl::cCharacter::getInterpolationFrames() const {
    const uCharacter* c = character();
    return c != nullptr ? u32(c->mScriptInterpolationFrame) : 0;
}

void uSceneCtrl::cCharacter::setInterpolationFrames(u32 frames) {
    if (uCharacter* c = character(); c != nullptr && frames != 0) c->mScriptInterpolationFrame = f32(frames);
}

// ---- Ornament relay ----

void uSceneCtrl::cOrnament::buildPropertyList(KxPropertyList& list) {
    using T = cOrnament;
    list.add(KxProperty::field(this, "mOrnamentIndex", KX_PROP_TYPE_S32, &mOrnamentIndex));
    list.add(KxProperty::accessor<&T::getPosition, &T::setPosition>(this, "Position", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getScale, &T::setScale>(this, "Scale", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getTransparency, &T::setTransparency>(this, "Transparency", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getDraw, &T::setDraw>(this, "Draw", KX_PROP_TYPE_BOOL));
}

uOrnament* uSceneCtrl::cOrnament::ornament() const { return mOrnamentIndex >= 0 ? uSceneCtrl::getOrnament(mOrnamentIndex) : nullptr; }

KxVector3 uSceneCtrl::cOrnament::getPosition() const {
    const uOrnament* o = ornament();
    return o != nullptr ? KxVector3{o->mPos.x, o->mPos.y, o->mPos.z} : KxVector3{};
}

void uSceneCtrl::cOrnament::setPosition(KxVector3 position) {
    if (uOrnament* o = ornament()) o->mPos = KxVector3{position.x, position.y, position.z, 0.0f};
}

KxVector3 uSceneCtrl::cOrnament::getScale() const {
    const uOrnament* o = ornament();
    return o != nullptr ? KxVector3{o->mScale.x, o->mScale.y, o->mScale.z} : KxVector3{1.0f, 1.0f, 1.0f};
}

void uSceneCtrl::cOrnament::setScale(KxVector3 scale) {
    if (uOrnament* o = ornament()) o->mScale = KxVector3{scale.x, scale.y, scale.z, 0.0f};
}

f32 uSceneCtrl::cOrnament::getTransparency() const {
    const uOrnament* o = ornament();
    return o != nullptr ? o->getAlpha() : 1.0f;
}

// setAlpha clamps to 0..1 (not-a-number gives 0) and re-applies the colour.
void uSceneCtrl::cOrnament::setTransparency(f32 value) {
    if (uOrnament* o = ornament()) o->setAlpha(value);
}

bool uSceneCtrl::cOrnament::getDraw() const {
    if (mOrnamentIndex < 0) return false;
    const uOrnament* o = ornament();
    return o == nullptr || (o->isAlive() && o->getDraw() && o->isShown());
}

void uSceneCtrl::cOrnament::setDraw(bool on) {
    if (uOrnament* o = ornament()) o->setDraw(on);
}

// ---- Background-fader relay ----

void uSceneCtrl::cBGFader::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::accessor<&cBGFader::getColor, &cBGFader::setColor>(this, "mColor", KX_PROP_TYPE_VECTOR4));
}

KxVector4 uSceneCtrl::cBGFader::getColor() const {
    const sAppFade* fade = sAppFade::getInstance();
    const uFader* fader = fade != nullptr ? static_cast<const uFader*>(fade->getBgFader()) : nullptr;
    return fader != nullptr ? fader->getCurrent() : KxVector4{};
}

void uSceneCtrl::cBGFader::setColor(KxVector4 colour) {
    const sAppFade* fade = sAppFade::getInstance();
    uFader* fader = fade != nullptr ? static_cast<uFader*>(fade->getBgFader()) : nullptr;
    if (fader == nullptr) return;
    fader->mEnd = colour;
    fader->mFrameMax = 0.0f;
}

}  // namespace nQK
