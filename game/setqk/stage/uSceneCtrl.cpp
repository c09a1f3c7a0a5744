// The scene controller's relays: every property reads or writes the live
// state it names when the timeline writes it. Without the scene, layout,
// camera, character or ornament a read gives the default and a write does
// nothing.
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
constexpr f32 DEFAULT_NEAR_PLANE = 50.0f;
// "補間フレーム数"
constexpr const char kInterpolationFrames[] = "\x95\xE2\x8A\xD4\x83\x74\x83\x8C\x81\x5B\x83\x80\x90\x94";

uScene* scenarioScene() {
    const sScenario* scenario = nScene::scenario();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<uScene*>(scene) : nullptr;
}

template <class T>
T* firstOnLine(u32 line, const KxDTI& record, bool (*match)(const T&, s32), s32 key) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || line >= units->getMoveLineNum()) return nullptr;
    for (cUnit* unit = units->getMoveLine(line).mpHead; unit != nullptr; unit = unit->getNext())
        if (unit->isKindOf(&record) && (match == nullptr || match(*static_cast<T*>(unit), key))) return static_cast<T*>(unit);
    return nullptr;
}

bool hasId(const uCharacter& character, s32 id) { return character.mId == id; }

}  // namespace

// ---- The controller ----

uSceneCtrl::uSceneCtrl() {
    for (cCamera& relay : mCamera) relay.mpOwner = this;
    for (cCharacter& relay : mCharacter) relay.mpOwner = this;
    mBG[0].mpOwner = this;
    mpScene.set(scenarioScene());
}

uSceneCtrl::~uSceneCtrl() { mpScene.set(nullptr); }

void uSceneCtrl::buildPropertyList(KxPropertyList& list) {
    using T = uSceneCtrl;
    list.add(KxProperty::fieldArray(this, "mCamera", KX_PROP_TYPE_CLASS, mCamera, CAMERA_NUM));
    list.add(KxProperty::fieldArray(this, "mCharacter", KX_PROP_TYPE_CLASS, mCharacter, CHARACTER_NUM));
    list.add(KxProperty::fieldArray(this, "mBG", KX_PROP_TYPE_CLASS, mBG, 1));
    list.add(KxProperty::fieldArray(this, "mOrnaments", KX_PROP_TYPE_CLASS, mOrnaments, ORNAMENT_NUM));
    list.add(KxProperty::field(this, "mBgFader", KX_PROP_TYPE_CLASS, &mBgFader));
    list.add(KxProperty::event<&T::fireEvent0>(this, "Event0"));
    list.add(KxProperty::event<&T::fireEvent1>(this, "Event1"));
    list.add(KxProperty::event<&T::fireEvent2>(this, "Event2"));
    list.add(KxProperty::event<&T::fireEvent3>(this, "Event3"));
    list.add(KxProperty::accessor<&T::getFlagType, &T::setFlagType>(this, "mFlagType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFlagNo", KX_PROP_TYPE_U32, &mFlagNo));
    list.add(KxProperty::field(this, "mFlagState", KX_PROP_TYPE_BOOL, &mFlagState));
    list.add(KxProperty::event<&T::flagSet>(this, "FlagSet"));
    list.add(KxProperty::event<&T::pauseDemo>(this, "PauseDemo"));
    uAppUnit::buildPropertyList(list);
}

void uSceneCtrl::init() {
    uAppUnit::init();
    setup();
}

void uSceneCtrl::setup() {
    if (mpScene.get() != nullptr) return;
    sAppUnit* units = sAppUnit::getInstance();
    mpScene.set(units != nullptr ? units->findUnitOfClass(sAppUnit::LINE_LAYOUT, &uScene::DTI, 0) : nullptr);
}

uScene* uSceneCtrl::getScene() const { return static_cast<uScene*>(mpScene.get()); }
void uSceneCtrl::setScene(uScene* scene) { mpScene.set(scene); }

void uSceneCtrl::pauseDemo(u32 argument) {
    if (uScene* scene = getScene(); argument != 0 && scene != nullptr) scene->pauseTimeline(0);
}

uCharacter* uSceneCtrl::getCharacter(s32 id) {
    if (const uScene* scene = scenarioScene()) return scene->getCharacterUnit(id);
    for (u32 line : {sAppUnit::LINE_CHARACTER, sAppUnit::LINE_CHARACTER_00})
        if (uCharacter* character = firstOnLine<uCharacter>(line, uCharacter::DTI, &hasId, id)) return character;
    return nullptr;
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
    list.add(KxProperty::accessor<&T::getMotionNo, &T::setMotionNo>(this, "MotionNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMotionFrame, &T::setMotionFrame>(this, "MotionFrame", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getMotionSpeed, &T::setMotionSpeed>(this, "MotionSpeed", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getNearPlane, &T::setNearPlane>(this, "NearPlane", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getDepth, &T::setDepth>(this, "Depth", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getDepthBias, &T::setDepthBias>(this, "DepthBias", KX_PROP_TYPE_F32));
}

uAppLayout* uSceneCtrl::cCamera::layout() const {
    const uScene* scene = mpOwner != nullptr ? mpOwner->getScene() : nullptr;
    return scene != nullptr ? scene->getLayout() : nullptr;
}

u32 uSceneCtrl::cCamera::getMotionNo() const {
    const uAppLayout* l = layout();
    return l != nullptr ? u32(l->getCameraCut()) : 0;
}

void uSceneCtrl::cCamera::setMotionNo(u32 motion) {
    if (uAppLayout* l = layout(); l != nullptr && motion != 0xFFFFFFFFu) l->setCameraCut(s32(motion));
}

f32 uSceneCtrl::cCamera::getMotionFrame() const {
    const uAppLayout* l = layout();
    return l != nullptr ? l->getCameraFrame() : 0.0f;
}

void uSceneCtrl::cCamera::setMotionFrame(f32 frame) {
    if (uAppLayout* l = layout()) l->setCameraFrame(frame);
}

f32 uSceneCtrl::cCamera::getMotionSpeed() const {
    const uAppLayout* l = layout();
    return l != nullptr ? l->getCameraSpeed() : 0.0f;
}

void uSceneCtrl::cCamera::setMotionSpeed(f32 speed) {
    if (uAppLayout* l = layout()) l->setCameraSpeed(speed);
}

f32 uSceneCtrl::cCamera::getNearPlane() const {
    const uAppLayout* l = layout();
    return l != nullptr ? l->getCameraNearPlane() : DEFAULT_NEAR_PLANE;
}

void uSceneCtrl::cCamera::setNearPlane(f32 plane) {
    if (uAppLayout* l = layout()) l->setCameraNearPlane(plane);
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
    list.add(KxProperty::field(this, "mCharacter", KX_PROP_TYPE_S32, &mCharacter));
    list.add(KxProperty::accessor<&T::getRotY, &T::setRotY>(this, "RotY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getPosX, &T::setPosX>(this, "PosX", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getPosY, &T::setPosY>(this, "PosY", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getPosZ, &T::setPosZ>(this, "PosZ", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getActionNo, &T::setActionNo>(this, "ActionNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getActionNo, &T::setActionNoDirect>(this, "ActionNoDirect", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getVisible, &T::setVisible>(this, "Visible", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getTalking, &T::setTalking>(this, "Talking", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getMaterialAnimation, &T::setMaterialAnimation>(this, "MaterialAnimation",
                                                                                      KX_PROP_TYPE_S32));
    list.add(KxProperty::accessor<&T::getMaterialSpeed, &T::setMaterialSpeed>(this, "MaterialSpeed", KX_PROP_TYPE_S32));
    list.add(KxProperty::field(this, "mSeEnable", KX_PROP_TYPE_BOOL, &mSeEnable));
    list.add(KxProperty::field(this, "mSeNo", KX_PROP_TYPE_U32, &mSeNo));
    list.add(KxProperty::field(this, "mBgmStopEnable", KX_PROP_TYPE_BOOL, &mBgmStopEnable));
    list.add(KxProperty::field(this, "mQuakeEnable", KX_PROP_TYPE_BOOL, &mQuakeEnable));
    list.add(KxProperty::field(this, "mFlashEnable", KX_PROP_TYPE_BOOL, &mFlashEnable));
    list.add(KxProperty::event<&T::resetScriptControl>(this, "ResetScriptControl"));
    list.add(KxProperty::accessor<&T::getNoStart, &T::setNoStart>(this, "NoStart", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getNoReturn, &T::setNoReturn>(this, "NoReturn", KX_PROP_TYPE_BOOL));
    list.add(KxProperty::accessor<&T::getInterpolationFrames, &T::setInterpolationFrames>(this, kInterpolationFrames,
                                                                                          KX_PROP_TYPE_U32));
}

uCharacter* uSceneCtrl::cCharacter::character() const { return uSceneCtrl::getCharacter(mCharacter); }

f32 uSceneCtrl::cCharacter::getRotY() const {
    uCharacter* c = character();  // uCoord::getAngle is not const
    return c != nullptr ? c->getAngle().y * RADIANS_TO_DEGREES : 0.0f;
}

void uSceneCtrl::cCharacter::setRotY(f32 degrees) {
    if (uCharacter* c = character()) c->setAngleY(degrees * DEGREES_TO_RADIANS);
}

f32 uSceneCtrl::cCharacter::component(u32 axis) const {
    const uCharacter* c = character();
    return c == nullptr ? 0.0f : axis == 0 ? c->mPos.x : axis == 1 ? c->mPos.y : c->mPos.z;
}

void uSceneCtrl::cCharacter::setComponent(u32 axis, f32 value) {
    uCharacter* c = character();
    if (c == nullptr) return;
    (axis == 0 ? c->mPos.x : axis == 1 ? c->mPos.y : c->mPos.z) = value;
    c->mPos.w = 0.0f;
}

u32 uSceneCtrl::cCharacter::getActionNo() const {
    const uCharacter* c = character();
    return c != nullptr ? u32(c->mActionNo) : 0xFFFFFFFFu;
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

void uSceneCtrl::cCharacter::setActionNoDirect(u32 action) {
    if (uCharacter* c = character()) c->setAction(s32(action));
}

// Visible asks the controller's own scene, never the unit lists.
bool uSceneCtrl::cCharacter::getVisible() const {
    const uScene* scene = mpOwner != nullptr ? mpOwner->getScene() : nullptr;
    uCharacter* c = scene != nullptr ? scene->getCharacterUnit(mCharacter) : nullptr;
    return c != nullptr && c->mAlphaFadeCtrl.getAlpha() > 0.0f;
}

void uSceneCtrl::cCharacter::setVisible(bool visible) {
    const uScene* scene = mpOwner != nullptr ? mpOwner->getScene() : nullptr;
    uCharacter* c = scene != nullptr ? scene->getCharacterUnit(mCharacter) : nullptr;
    if (c != nullptr) visible ? c->fadeIn(0.0f) : c->fadeOut(0.0f);
}

bool uSceneCtrl::cCharacter::getTalking() const {
    const uCharacter* c = character();
    return c != nullptr && (c->mState & uCharacter::STATE_TALKING) != 0;
}

void uSceneCtrl::cCharacter::setTalking(bool talking) {
    if (uCharacter* c = character()) c->mState = talking ? c->mState | uCharacter::STATE_TALKING : c->mState & ~uCharacter::STATE_TALKING;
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
