// SEs tied to a unit: the positional path of the SE requests (a sound may
// start muted, and a tracked one gets the per-frame character step), the
// character step itself, and one-shot SEs placed at a unit seen from the
// stage camera.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/unit/uCoord.h"
#include "game/app/sAppFlag.h"
#include "game/app/sLauncher.h"
#include "game/sound/AppSoundServices.h"
#include "game/sound/AppSoundValues.h"
#include "game/sound/sAppSound.h"

#include "game/camera/uAppMotionCamera.h"
#include "game/unit/AppCharacters.h"
#include "render/camera/uCamera.h"
#include "sound/system/SoundRequestRing.h"
#include "sound/system/SoundVoice.h"

namespace {

constexpr f32 kDegrees = 180.0f / std::numbers::pi_v<f32>;

// What the sound rules read of a source unit; a unit that is not a character
// counts as a drawn, visible one of id 0.
struct SourceView {
    bool mCharacter = false;
    s32 mId = 0;
    bool mDrawn = true;
    bool mInView = true;
    bool mPlaced = false;
    KxVector3 mOffset{};
};

template <class Character>
bool viewCharacter(cUnit* unit, SourceView& view) {
    if (!unit->isKindOf(&Character::DTI)) return false;
    const auto* character = static_cast<const Character*>(unit);
    view.mCharacter = true;
    view.mId = character->mId;
    view.mDrawn = character->isDrawn();
    view.mInView = character->isInView();
    view.mPlaced = (character->mPlacement & AppCharacterParts::PLACEMENT_PLACED) != 0;
    view.mOffset = character->mModelOffset;
    return true;
}

SourceView viewOf(cUnit* unit) {
    SourceView view;
    if (!viewCharacter<nQK::uCharacter>(unit, view)) viewCharacter<nVX::uCharacter>(unit, view);
    return view;
}

// A model of either set whose camera is cancelled: its sounds are heard
// from the app motion camera rather than the stage camera.
bool cancelsCamera(const cUnit* unit) {
    if (unit->isKindOf(&nQK::uAppModel::DTI)) return static_cast<const nQK::uAppModel*>(unit)->getCancelCamera();
    if (unit->isKindOf(&nVX::uAppModel::DTI)) return static_cast<const nVX::uAppModel*>(unit)->getCancelCamera();
    return false;
}

// The unit's position (its parent's when it has one); false for a unit
// without one.
bool positionOf(cUnit* unit, KxVector3& position) {
    if (!unit->isKindOf(&uCoord::DTI)) return false;
    const uCoord* coord = static_cast<const uCoord*>(unit);
    if (const uCoord* parent = coord->getParent()) coord = parent;
    position = coord->mPos;
    return true;
}

bool isMutingPanelMode(s32 mode, bool qk) {
    return mode == 31 || mode == 32 || mode == 34 || mode == 40 || mode == 41 || (qk && mode == 43);
}

bool flagSet(s32 number) {
    const sAppFlag* flags = sAppFlag::getInstance();
    return flags != nullptr && flags->getFlag(0, number);
}

using nAppSoundValues::bitsOf;
using nAppSoundValues::paramOf;

// A direction value within 0-255; a value that is not a number reads 64.
u32 directionOf(f32 value) {
    if (!std::isfinite(value)) return 64;
    return static_cast<u32>(std::clamp(value, 0.0f, 255.0f));
}

// The horizontal angle in degrees between the view axis (eye to target) and
// the eye-to-character line, 90 straight ahead; 90 when either line has no
// length.
f32 horizontalAngle(const KxVector3& eye, const KxVector3& target, const KxVector3& character) {
    const f32 ax = character.x - eye.x, az = character.z - eye.z;
    const f32 bx = target.x - eye.x, bz = target.z - eye.z;
    const f32 lengths = std::sqrt((ax * ax + az * az) * (bx * bx + bz * bz));
    if (!(lengths > 0.0f) || !std::isfinite(lengths)) return 90.0f;
    const f32 alpha = std::acos(std::clamp((ax * bx + az * bz) / lengths, -1.0f, 1.0f)) * kDegrees;
    if (az * bx - ax * bz >= 0.0f) return alpha + 90.0f;
    return alpha <= 90.0f ? 90.0f - alpha : 450.0f - alpha;
}

}  // namespace

cUnit* sAppSound::asAppMotionCamera(cUnit* unit) {
    return unit != nullptr && unit->isKindOf(&uAppMotionCamera::DTI) ? unit : nullptr;
}

uCamera* sAppSound::asCamera(cUnit* unit) {
    return kxCast<uCamera>(unit);
}

// ---- Positional path of the SE requests ----

bool sAppSound::isMutedAtStart(bool qk, s32 type, s32 number, cUnit* source) const {
    bool muted = false;
    s32 mode = 0;
    if (nAppSoundServices::subPanelMode(mode) && isMutingPanelMode(mode, true)) {
        muted = true;
    } else {
        const SourceView view = viewOf(source);
        if (view.mId >= 1) muted = !view.mDrawn || nAppSoundServices::isRestoringSave() || !view.mInView;
    }
    if (!(type == 9 && number == 63) && nAppSoundServices::isCharacterSoundMuted(qk)) muted = true;
    return muted;
}

void sAppSound::playPositional(bool qk, const SeTarget& target, s32 type, s32 number, cUnit* source, bool track) {
    const bool muted = isMutedAtStart(qk, type, number, source);
    const u64 owner = reinterpret_cast<u64>(source);
    if (track) {
        playSe(target.mpBank, target.mRequest, owner, &characterSeStep, trackSlotFor(source));
    } else if (muted) {
        playSe(target.mpBank, target.mRequest, owner, &silenceVoice, 0);
    } else {
        playSe(target.mpBank, target.mRequest, owner);
    }
}

// A slot holding `source`: its own, a free one, or one that no tracked voice
// names any more (not handed out in the last two sound frames, so that
// requests still in the ring keep theirs). The last slot when all are taken.
u64 sAppSound::trackSlotFor(cUnit* source) {
    const u32 frame = getFrameCount();
    u32 chosen = TRACK_SLOT_NUM;
    for (u32 slot = 0; slot < TRACK_SLOT_NUM && chosen == TRACK_SLOT_NUM; ++slot)
        if (mTrackedOwners[slot].get() == source) chosen = slot;
    for (u32 slot = 0; slot < TRACK_SLOT_NUM && chosen == TRACK_SLOT_NUM; ++slot)
        if (mTrackedOwners[slot].get() == nullptr) chosen = slot;
    if (chosen == TRACK_SLOT_NUM) {
        bool used[TRACK_SLOT_NUM] = {};
        for (u32 i = 0; i < getSeVoiceNum(); ++i) {
            const VoiceHandle voice{&getSeVoice(i)};
            if (voice.getState() != 0 && voice.getCallback() == &characterSeStep && voice.getCallbackValue() < TRACK_SLOT_NUM)
                used[voice.getCallbackValue()] = true;
        }
        for (u32 slot = 0; slot < TRACK_SLOT_NUM && chosen == TRACK_SLOT_NUM; ++slot)
            if (!used[slot] && frame - mTrackedFrame[slot] > 2) chosen = slot;
        if (chosen == TRACK_SLOT_NUM) chosen = TRACK_SLOT_NUM - 1;
    }
    mTrackedOwners[chosen].set(source);
    mTrackedFrame[chosen] = frame;
    return chosen;
}

void sAppSound::silenceVoice(const VoiceHandle& voice, u64) {
    voice.setVolumeScale(0.00001f);
    voice.setReverbScale(0.00001f);
    voice.setCallback(nullptr, 0);
}

void sAppSound::characterSeStep(const VoiceHandle& voice, u64 value) {
    sAppSound* sound = getInstance();
    if (sound == nullptr || voice.getOwner() == sound->ownKey() || voice.getOwner() == ~0ull) return;
    const s32 set = currentSet();
    if (set != sLauncher::EPISODE_VX && set != sLauncher::EPISODE_QK) return;
    // The owner through the slot's reference: a deleted unit reads as none.
    cUnit* owner = sound->getTrackedOwner(value);
    if (owner == nullptr || reinterpret_cast<u64>(owner) != voice.getOwner() || !owner->isAlive()) {
        voice.setCallback(nullptr, 0);
        return;
    }
    sound->characterStep(voice, owner);
}

void sAppSound::characterStep(const VoiceHandle& voice, cUnit* owner) {
    const bool qk = currentSet() == sLauncher::EPISODE_QK;
    cUnit* const listener = cancelsCamera(owner) ? nAppSoundServices::motionCamera() : nAppSoundServices::stageCamera();
    uCamera* camera = asCamera(asAppMotionCamera(listener));
    if (camera == nullptr) return;
    const SourceView view = viewOf(owner);
    KxVector3 position{};
    if (!positionOf(owner, position)) return;
    position.x += view.mOffset.x;
    position.z += view.mOffset.z;
    const f32 theta = horizontalAngle(camera->mCameraPos, camera->mTargetPos, position);

    cResource* bank = voice.getRequest();
    const s32 request = voice.getRequestNumber();
    const u64 key = voice.getOwner();
    const auto* requests = static_cast<const rSoundRequest*>(bank);
    const rSoundRequest::Entry* entry = request >= 0 ? requests->findEntry(static_cast<u32>(request)) : nullptr;
    if (entry == nullptr || entry->mPanAngle == -1)
        setSePan(bank, request, key, paramOf(directionOf(theta * 0.7083333f)), false);

    if (flagSet(34)) {
        if (!qk) return;
        if (!nAppSoundServices::isGuiOverScene()) {
            voice.setVolumeScale(1.0f);
            voice.setReverbScale(1.0f);
            return;
        }
    }
    f32 level = theta < 50.0f || theta > 130.0f ? 0.0f : 1.0f - std::fabs(theta - 90.0f) / 40.0f;
    bool muted = false;
    s32 mode = 0;
    const bool panelOpen = nAppSoundServices::subPanelMode(mode);
    if (panelOpen) {
        if (mode == 34) {
            pauseSe(bank, request, key, false);
            level = 0.0f;
            muted = true;
        } else if (isMutingPanelMode(mode, qk)) {
            level = 0.0f;
            muted = true;
        } else {
            if (mode == 26) level *= 0.5f;
            if (!mAllSePaused && voice.getState() == 2) resumeSe(bank, request, key, false);
        }
    }
    if (!view.mDrawn) {
        level = 0.0f;
    } else if (nAppSoundServices::isRestoringSave()) {
        level = 0.0f;
    } else if (view.mPlaced) {
        level = panelOpen && mode == 26 ? 0.5f : 1.0f;
    } else if (view.mId < 1 && !muted) {
        if (qk) level = 1.0f;
    } else if (!view.mInView) {
        level = 0.0f;
    }
    if (nAppSoundServices::isCharacterSoundMuted(qk)) level = 0.0f;
    voice.setVolumeScale(level);
    voice.setReverbScale(level);
}

// ---- One-shot SEs at a unit ----

void sAppSound::requestSeAtQK(s32 type, s32 number, cUnit* unit) {
    if (number == -1 || mRestoring) return;
    const s32 bank = mapSeBankQK(type, number);
    if (bank >= QK_SE_BANK_NUM) return;
    requestSeAt(bank, mpSeBanksQK[bank], mapSeRequestQK(type, number), unit);
}

void sAppSound::requestSeAtVX(s32 type, s32 number, cUnit* unit) {
    if (number == -1 || mRestoring) return;
    const s32 bank = mapSeBankVX(type, number);
    if (bank >= VX_SE_BANK_NUM) return;
    requestSeAt(bank, mpSeBanksVX[bank], mapSeRequestVX(type, number), unit);
}

void sAppSound::requestSeAt(s32, rSoundRequest* bank, s32 request, cUnit* unit) {
    uCamera* camera = asCamera(nAppSoundServices::stageCamera());
    KxVector3 p{};
    if (unit == nullptr || camera == nullptr || bank == nullptr || request < 0 || !positionOf(unit, p)) return;
    const KxMatrix44 v = camera->getViewMatrix();
    auto column = [&](u32 c) { return p.x * v.m[0][c] + p.y * v.m[1][c] + p.z * v.m[2][c] + v.m[3][c]; };
    const f32 w = column(3);
    const f32 h = w != 0.0f ? 1.0f / w : 0.0f;
    const f32 x = column(0) * h, y = column(1) * h, z = column(2) * h;
    const f32 phi = std::atan2(x, -z) * kDegrees;
    f32 direction;
    if (phi <= -90.0f || phi > 180.0f) {
        direction = 224.0f - std::fabs(phi + 90.0f) * 0.35555556f;
    } else if (phi >= 0.0f) {
        direction = phi * 128.0f / 180.0f + 64.0f;
    } else {
        direction = 64.0f - std::fabs(phi) * 64.0f / 90.0f;
    }
    const u64 owner = reinterpret_cast<u64>(unit);
    playSe(bank, request, owner);
    setSePan(bank, request, owner, paramOf(directionOf(direction)), false);
    sSound::RequestParams position;
    position.mX = bitsOf(x);
    position.mY = bitsOf(y);
    position.mZ = bitsOf(z);
    setSePosition(bank, request, owner, position, false);
}
