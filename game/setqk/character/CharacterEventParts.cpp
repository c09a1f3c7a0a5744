#include "game/setqk/character/CharacterEventParts.h"

#include <cstdint>

#include "core/property/KxPropertyList.h"
#include "game/sound/sAppSound.h"

void CharacterBgmParts::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::event<&CharacterBgmParts::stop>(this, "stop"));
    list.add(KxProperty::field(this, "mNo", KX_PROP_TYPE_S32, &mNo));
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
}

void CharacterBgmParts::stop(u32 value) {
    if (!mEnable || value == 0) return;
    if (sAppSound* sound = sAppSound::getInstance()) sound->stopStreams(u64(s64(mNo)));
    mEnable = false;
    mNo = -1;
}

namespace nCharacterSe {

void stopGroup(sAppSound& sound, u32 value) {
    // Effects without a source belong to the sound front; the key of all
    // bits set matches every owner.
    if (value == STOP_SOURCELESS) sound.stopSeOf(reinterpret_cast<const cUnit*>(&sound));
    if (value == STOP_ALL) sound.stopSeOf(reinterpret_cast<const cUnit*>(~uintptr_t{0}));
}

}  // namespace nCharacterSe
