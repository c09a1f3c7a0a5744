// The VX scene controller's relays: every property reads or writes the
// live state it names when the timeline writes it. Without the scene,
// layout, camera or character a read gives the default and a write does
// nothing.
#include "game/setvx/stage/uSceneCtrl.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/scenario/sScenario.h"
#include "game/setvx/character/CharacterMath.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uAppLayout.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"

KX_DEFINE_CLASS(nVX::uSceneCtrl, uAppUnit, 0);
KX_DEFINE_CLASS(nVX::uSceneCtrl::cCamera, KxObject, 0);
KX_DEFINE_CLASS(nVX::uSceneCtrl::cCharacter, KxObject, 0);
KX_DEFINE_CLASS(nVX::uSceneCtrl::cBG, KxObject, 0);

namespace nVX {

namespace {

constexpr f32 DEFAULT_NEAR_PLANE = 50.0f;
constexpr u32 NO_CUT = 0xFFFFFFFFu;

uScene* scenarioScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<uScene*>(scene) : nullptr;
}

uCharacter* asCharacter(cUnit* unit) {
    return unit != nullptr && unit->isKindOf(&uCharacter::DTI) ? static_cast<uCharacter*>(unit) : nullptr;
}

uCharacter* firstWithId(u32 line, s32 id) {
    sAppUnit* units = sAppUnit::getInstance();
    if (units == nullptr || line >= units->getMoveLineNum()) return nullptr;
    for (cUnit* unit = units->getMoveLine(line).mpHead; unit != nullptr; unit = unit->getNext()) {
        if (uCharacter* c = asCharacter(unit); c != nullptr && c->mId == id) return c;
    }
    return nullptr;
}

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
    list.add(KxProperty::event<&T::fireEvent0>(this, "Event0"));
    list.add(KxProperty::event<&T::fireEvent1>(this, "Event1"));
    list.add(KxProperty::event<&T::fireEvent2>(this, "Event2"));
    list.add(KxProperty::event<&T::fireEvent3>(this, "Event3"));
    list.add(KxProperty::accessor<&T::getFlagType, &T::setFlagType>(this, "mFlagType", KX_PROP_TYPE_U32));
    list.add(KxProperty::field(this, "mFlagNo", KX_PROP_TYPE_U32, &mFlagNo));
    list.add(KxProperty::field(this, "mFlagState", KX_PROP_TYPE_BOOL, &mFlagState));
    list.add(KxProperty::event<&T::flagSet>(this, "FlagSet"));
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

uScene* uSceneCtrl::getScene() const {
    cUnit* scene = mpScene.get();
    return scene != nullptr && scene->isKindOf(&uScene::DTI) ? static_cast<uScene*>(scene) : nullptr;
}

void uSceneCtrl::setScene(uScene* scene) { mpScene.set(scene); }

uCharacter* uSceneCtrl::getCharacter(s32 id) {
    if (const uScene* scene = scenarioScene()) return asCharacter(scene->getCharacter(id));
    for (u32 line : {sAppUnit::LINE_CHARACTER, sAppUnit::LINE_CHARACTER_00}) {
        if (uCharacter* c = firstWithId(line, id)) return c;
    }
    return nullptr;
}

// ---- Camera relay ----

void uSceneCtrl::cCamera::buildPropertyList(KxPropertyList& list) {
    using T = cCamera;
    list.add(KxProperty::accessor<&T::getMotionNo, &T::setMotionNo>(this, "MotionNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMotionFrame, &T::setMotionFrame>(this, "MotionFrame", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getMotionSpeed, &T::setMotionSpeed>(this, "MotionSpeed", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getNearPlane, &T::setNearPlane>(this, "NearPlane", KX_PROP_TYPE_F32));
}

uAppLayout* uSceneCtrl::cCamera::layout() const {
    const uScene* scene = mpOwner != nullptr ? mpOwner->getScene() : nullptr;
    return scene != nullptr ? scene->getLayout() : nullptr;
}

u32 uSceneCtrl::cCamera::getMotionNo() const {
    const uAppLayout* l = layout();
    return l != nullptr ? u32(l->getCameraMotion()) : 0;
}

void uSceneCtrl::cCamera::setMotionNo(u32 motion) {
    if (uAppLayout* l = layout(); l != nullptr && motion != NO_CUT) l->setCameraCut(s32(motion));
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
    list.add(KxProperty::field(this, "mSeEnable", KX_PROP_TYPE_BOOL, &mSeEnable));
    list.add(KxProperty::field(this, "mSeNo", KX_PROP_TYPE_U32, &mSeNo));
    list.add(KxProperty::field(this, "mBgmStopEnable", KX_PROP_TYPE_BOOL, &mBgmStopEnable));
    list.add(KxProperty::field(this, "mQuakeEnable", KX_PROP_TYPE_BOOL, &mQuakeEnable));
    list.add(KxProperty::field(this, "mFlashEnable", KX_PROP_TYPE_BOOL, &mFlashEnable));
}

uCharacter* uSceneCtrl::cCharacter::character() const { return uSceneCtrl::getCharacter(mCharacter); }

uCharacter* uSceneCtrl::cCharacter::sceneCharacter() const {
    const uScene* scene = mpOwner != nullptr ? mpOwner->getScene() : nullptr;
    return scene != nullptr ? asCharacter(scene->getCharacter(mCharacter)) : nullptr;
}

f32 uSceneCtrl::cCharacter::getRotY() const {
    uCharacter* c = character();  // uCoord::getAngle is not const
    return c != nullptr ? c->getAngle().y * DEGREES_PER_RADIAN : 0.0f;
}

void uSceneCtrl::cCharacter::setRotY(f32 degrees) {
    if (uCharacter* c = character()) c->setAngleY(degrees * RADIANS_PER_DEGREE);
}

f32 uSceneCtrl::cCharacter::component(u32 axis) const {
    const uCharacter* c = character();
    return c == nullptr ? 0.0f : (&c->mPos.x)[axis];
}

void uSceneCtrl::cCharacter::setComponent(u32 axis, f32 value) {
    uCharacter* c = character();
    if (c == nullptr) return;
    (&c->mPos.x)[axis] = value;
    c->mPos.w = 0.0f;
}

u32 uSceneCtrl::cCharacter::getActionNo() const {
    const uCharacter* c = character();
    return c != nullptr ? u32(c->getAction()) : 0xFFFFFFFFu;
}

// The quake controller keeps what setAction gave it; only its enable follows
// the relay.
void uSceneCtrl::cCharacter::setActionNo(u32 action) {
    uCharacter* c = character();
    if (c == nullptr) return;
    c->setAction(s32(action));
    c->mSeCtrl.setPlayFlag(true);
    if (mSeEnable && mSeNo == NO_SE) {
        c->mSeCtrl.setSecondArmed(false);
    } else {
        c->mSeCtrl.setSecondArmed(mSeEnable);
        c->mSeCtrl.setSecondType(SE_TYPE);
        c->mSeCtrl.setSecondNo(s32(mSeNo));
    }
    c->mBgmCtrl.mEnable = mBgmStopEnable;
    c->mQuakeCtrl.mEnable = mQuakeEnable ? 1 : 0;
    c->mFlashCtrl.mEnable = mFlashEnable;
}

void uSceneCtrl::cCharacter::setActionNoDirect(u32 action) {
    if (uCharacter* c = character()) c->setAction(s32(action));
}

// Visible asks the controller's own scene, never the unit lists.
bool uSceneCtrl::cCharacter::getVisible() const {
    const uCharacter* c = sceneCharacter();
    return c != nullptr && c->mAlphaFadeCtrl.getValue() > 0.0f;
}

void uSceneCtrl::cCharacter::setVisible(bool visible) {
    if (uCharacter* c = sceneCharacter()) visible ? c->fadeIn(0.0f) : c->fadeOut(0.0f);
}

bool uSceneCtrl::cCharacter::getTalking() const {
    const uCharacter* c = character();
    return c != nullptr && c->isTalking();
}

void uSceneCtrl::cCharacter::setTalking(bool talking) {
    if (uCharacter* c = character()) c->mState = talking ? c->mState | uCharacter::STATE_TALKING : c->mState & ~uCharacter::STATE_TALKING;
}

}  // namespace nVX
