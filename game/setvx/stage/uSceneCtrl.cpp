// The VX scene controller's relays: every property reads or writes the
// live state it names when the timeline writes it. Without the scene,
// layout, camera or character a read gives the default and a write does
// nothing. What the QK controller does alike is in SceneCtrlRelays.inc.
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

constexpr f32 RADIANS_TO_DEGREES = DEGREES_PER_RADIAN;
constexpr f32 DEGREES_TO_RADIANS = RADIANS_PER_DEGREE;

uScene* scenarioScene() {
    const ::sScenario* scenario = ::sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    return kxCast<uScene>(scene);
}

u32 layoutCameraMotion(const uAppLayout& layout) { return u32(layout.getCameraMotion()); }

f32 fadeAlpha(uCharacter& character) { return character.mAlphaFadeCtrl.getValue(); }

}  // namespace

#include "game/unit/SceneCtrlRelays.inc"

// ---- The controller ----

void uSceneCtrl::buildPropertyList(KxPropertyList& list) {
    addRelayProperties(*this, list);
    addEventAndFlagProperties(*this, list);
    uAppUnit::buildPropertyList(list);
}

// ---- Camera relay ----

void uSceneCtrl::cCamera::buildPropertyList(KxPropertyList& list) { addCameraMotionProperties(*this, list); }

// ---- Character relay ----

void uSceneCtrl::cCharacter::buildPropertyList(KxPropertyList& list) {
    addCharacterPoseProperties(*this, list);
    addCharacterEnableProperties(*this, list);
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

}  // namespace nVX
