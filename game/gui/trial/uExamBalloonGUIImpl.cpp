#include "game/gui/trial/uExamBalloonGUIImpl.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "game/app/sAppVibration.h"
#include "game/app/sLauncher.h"
#include "game/scenario/sScenario.h"
#include "game/screen/ScreenEffects.h"
#include "game/screen/sAppEffect.h"
#include "game/setqk/character/uCharacter.h"
#include "game/setqk/stage/uScene.h"
#include "game/setvx/character/uCharacter.h"
#include "game/setvx/stage/uScene.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObj2D.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS(uExamBalloonGUIImpl, uAppGUI, 0);

namespace {

constexpr u32 kBalloonBillboard = 2;
constexpr u32 kBalloonDrawView = 4;
constexpr f32 kBalloonFlashFade = 5.0f;

uFlashEffect* balloonFlash() {
    const sAppEffect* effects = sAppEffect::getInstance();
    return effects != nullptr ? effects->getFlashEffect(0) : nullptr;
}

bool balloonFlashRunning() {
    const uFlashEffect* flash = balloonFlash();
    return flash != nullptr && flash->getState() != uFlashEffect::STATE_IDLE;
}

// The character of `id` on the running scene of the set, through the
// scene's bounded lookup; null when it is not on the stage.
template <class Scene, class Character>
Character* balloonCharacter(s32 id) {
    const sScenario* scenario = sScenario::getCurrent();
    cUnit* scene = scenario != nullptr ? scenario->getScene() : nullptr;
    if (scene == nullptr || !scene->isKindOf(&Scene::DTI)) return nullptr;
    return static_cast<Scene*>(scene)->getCharacterUnit(id);
}

// World position of the anchor joint, w = 1; the model's own position
// without that joint.
KxVector4 balloonJointPosition(const uModel& model) {
    if (const uModel::Joint* joint = model.findJoint(uExamBalloonGUIImpl::ANCHOR_JOINT)) {
        const f32* row = joint->mWorldMatrix.m[3];
        return {row[0], row[1], row[2], 1.0f};
    }
    return {model.mPos.x, model.mPos.y, model.mPos.z, 1.0f};
}

}  // namespace

uExamBalloonGUIImpl::uExamBalloonGUIImpl() : uAppGUI(LAYOUT) {}

void uExamBalloonGUIImpl::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mWaitTimer", KX_PROP_TYPE_F32, &mWaitTimer));
    list.add(KxProperty::field(this, "mIsLeft", KX_PROP_TYPE_BOOL, &mIsLeft));
    uAppGUI::buildPropertyList(list);
}

void uExamBalloonGUIImpl::init() {
    reload(true);
    cGUIInstance* balloon = findInstanceByName("i_balloon");
    if (balloon == nullptr || !balloon->isKindOf(&cGUIInstAnimation::DTI)) return;
    mpBalloon = static_cast<cGUIInstAnimation*>(balloon);
    cGUIInstance* anchor = findInstanceByName("Null");
    if (anchor == nullptr || !anchor->isKindOf(&cGUIInstNull::DTI)) return;
    mpAnchor = static_cast<cGUIInstNull*>(anchor);
    cGUIObject* root = findChild(mpBalloon, "Null");
    if (root == nullptr || !root->isKindOf(&cGUIObjNull::DTI)) return;
    mpBalloonRoot = static_cast<cGUIObjNull*>(root);
    play(SEQUENCE_OFF);
    setShown(false);
    mChrIdVX = mChrIdQK = 0;
    mWaitTimer = 0.0f;
    mpBalloon->setBillboard(kBalloonBillboard);
    setRoutine(ROUTINE_IDLE);
    setDrawView(kBalloonDrawView);
}

void uExamBalloonGUIImpl::play(u32 sequence) {
    if (mpBalloon != nullptr) setInstanceSequence(mpBalloon, sequence);
}

bool uExamBalloonGUIImpl::isActive() const {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX) return mChrIdVX != 0;
    if (set == sLauncher::EPISODE_QK) return mChrIdQK != 0;
    return false;
}

bool uExamBalloonGUIImpl::isAnimating() const {
    const s32 routine = getRoutine();
    return (routine >= ROUTINE_WAIT_FLASH && routine <= ROUTINE_APPEAR_4) || routine == ROUTINE_CLOSE;
}

// ---- Opening and closing ----

void uExamBalloonGUIImpl::open(s32& id, s32 character, bool left) {
    if (uFlashEffect* flash = balloonFlash(); flash != nullptr && !balloonFlashRunning()) flash->start(1, kBalloonFlashFade, 0.0f);
    id = character;
    mWaitTimer = 0.0f;
    setRoutine(ROUTINE_WAIT_FLASH);
    mIsLeft = left;
    if (sAppVibration* vibration = sAppVibration::getInstance()) vibration->request(VIBRATION_PATTERN);
}

void uExamBalloonGUIImpl::openQK(s32 character, bool left) { open(mChrIdQK, character, left); }
void uExamBalloonGUIImpl::openVX(s32 character, bool left) { open(mChrIdVX, character, left); }

void uExamBalloonGUIImpl::close() {
    play(SEQUENCE_CLOSE);
    setShown(true);
    setRoutine(ROUTINE_CLOSE);
}

bool uExamBalloonGUIImpl::clearCurrentId() {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX) mChrIdVX = 0;
    else if (set == sLauncher::EPISODE_QK) mChrIdQK = 0;
    else return false;
    return true;
}

void uExamBalloonGUIImpl::hide() {
    play(SEQUENCE_OFF);
    setShown(false);
    if (clearCurrentId()) setRoutine(ROUTINE_IDLE);
}

// ---- The frame ----

bool uExamBalloonGUIImpl::isSequenceDone() const { return mpBalloon != nullptr && mpBalloon->isFinished(); }

bool uExamBalloonGUIImpl::stepRoutine() {
    // The appear chain: the part each routine waits on and the next one.
    struct Link {
        s32 routine;
        u32 next;
    };
    static constexpr Link kBalloonChain[] = {{ROUTINE_APPEAR_1, SEQUENCE_APPEAR_2},
                                             {ROUTINE_APPEAR_2, SEQUENCE_APPEAR_3},
                                             {ROUTINE_APPEAR_3, SEQUENCE_APPEAR_4},
                                             {ROUTINE_APPEAR_4, SEQUENCE_HOLD}};
    const s32 routine = getRoutine();
    if (routine == ROUTINE_WAIT_FLASH) {
        if (balloonFlashRunning()) return true;
        play(SEQUENCE_APPEAR_1);
        setShown(true);
        setRoutine(ROUTINE_APPEAR_1);
        return true;
    }
    for (const Link& link : kBalloonChain) {
        if (routine != link.routine) continue;
        if (isSequenceDone()) {
            play(link.next);
            setRoutine(routine + 1);
        }
        return true;
    }
    if (routine != ROUTINE_CLOSE || !isSequenceDone()) return true;
    play(SEQUENCE_OFF);
    if (!clearCurrentId()) return false;
    setShown(false);
    setRoutine(ROUTINE_IDLE);
    return true;
}

bool uExamBalloonGUIImpl::place() {
    const s32 set = sLauncher::currentEpisodeSet();
    if (set == sLauncher::EPISODE_VX) {
        const nVX::uCharacter* character = balloonCharacter<nVX::uScene, nVX::uCharacter>(mChrIdVX);
        if (character == nullptr || mpAnchor == nullptr) return true;
        KxVector4 position = balloonJointPosition(*character);
        if (character->mId == LOW_CHARACTER_VX) position.y -= LOW_OFFSET_VX;
        mpAnchor->setPosition(position);
        return true;
    }
    if (set != sLauncher::EPISODE_QK) return false;
    const nQK::uCharacter* character = balloonCharacter<nQK::uScene, nQK::uCharacter>(mChrIdQK);
    if (character == nullptr || mpAnchor == nullptr) return true;
    KxVector4 position = balloonJointPosition(*character);
    f32 scale = 1.0f;
    if (!mIsLeft) {
        position.x = 2.0f * character->mPos.x - position.x;
        scale = -1.0f;
    }
    if (character->mId == LOW_CHARACTER_QK) position.y -= LOW_OFFSET_QK;
    mpAnchor->setPosition(position);
    if (mpBalloonRoot != nullptr) mpBalloonRoot->setSclX(scale);
    return true;
}

void uExamBalloonGUIImpl::update() {
    if (!mOwnerStepped) step();
}

void uExamBalloonGUIImpl::step() {
    if (!stepRoutine()) return;
    if (!place()) return;
    uAppGUI::update();
}

void uExamBalloonGUIImpl::draw(cDraw& draw) {
    const sScenario* scenario = sScenario::getCurrent();
    if (scenario != nullptr && scenario->isBalloonHidden()) return;
    uAppGUI::draw(draw);
}

// ---- The record ----

void uExamBalloonGUIImpl::storeState(u8* record) const {
    const s32 routine = getRoutine();
    std::memcpy(record, &mChrIdVX, 4);
    std::memcpy(record + 4, &mChrIdQK, 4);
    record[8] = mIsLeft ? 1 : 0;
    std::memcpy(record + 12, &routine, 4);
}

void uExamBalloonGUIImpl::restoreState(const u8* record) {
    s32 routine = 0;
    std::memcpy(&routine, record + 12, 4);
    if (routine == ROUTINE_IDLE || routine == ROUTINE_CLOSE) {
        play(SEQUENCE_OFF);
        setShown(false);
        setRoutine(ROUTINE_IDLE);
        mChrIdVX = mChrIdQK = 0;
    } else if (routine >= ROUTINE_WAIT_FLASH && routine <= ROUTINE_HOLD) {
        // A restored balloon holds without replaying its appear chain.
        play(SEQUENCE_HOLD);
        setShown(true);
        setRoutine(ROUTINE_HOLD);
        std::memcpy(&mChrIdVX, record, 4);
        std::memcpy(&mChrIdQK, record + 4, 4);
        mIsLeft = record[8] != 0;
    }
}
