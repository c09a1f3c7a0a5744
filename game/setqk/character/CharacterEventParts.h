#pragma once
// What the event controllers of both episode sets' characters share: the
// BGM controller, whose "stop" event ends a music stream once per arming,
// and the SE controllers' stops of the sourceless and of every sound
// effect. Each set's cCharacterBgmCtrl is this under its own class record.
#include "core/object/KxObject.h"

class sAppSound;

class CharacterBgmParts : public KxObject {
public:
    void buildPropertyList(KxPropertyList& list) override;
    // Once per arming: stream mNo (-1 every stream) stops.
    void stop(u32 value);

    bool mEnable = false;
    s32 mNo = -1;
};

namespace nCharacterSe {

// The "stop" values of the SE controllers: the armed effect, the effects
// requested without a source, every effect.
inline constexpr u32 STOP_ARMED = 1;
inline constexpr u32 STOP_SOURCELESS = 2;
inline constexpr u32 STOP_ALL = 3;

// The sourceless or every effect stops for those values; other values do
// nothing here.
void stopGroup(sAppSound& sound, u32 value);

}  // namespace nCharacterSe
