#pragma once
// The controllers that action timelines raise events on: sound effects
// (cSeCtrl), the stop of the BGM streams (cBgmCtrl), screen quakes
// (cQuakeCtrl) and flashes (cFlashCtrl). The script's character commands
// arm them; every change of the character's action disarms them, so a
// timeline plays its sounds and effects only when the script asked for them.
// The BGM controller is what both sets share (CharacterEventParts.h).
#include "core/object/KxObject.h"
#include "game/setqk/character/CharacterEventParts.h"

namespace nQK {

class uCharacter;

class cCharacterSeCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterSeCtrl)

public:
    static constexpr u32 NO_SE = 0xFFFFFFFF;
    // Event values with a meaning of their own.
    static constexpr u32 EVENT_FOLLOW_ONLY = 3;
    static constexpr u32 EVENT_NO_FOLLOW = 2;
    static constexpr u32 EVENT_STOP = 5;

    // Stops the first SE at once.
    ~cCharacterSeCtrl() override;
    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }

    void play(u32 value);
    void play2(u32 value);
    void stop(u32 value);
    void setPlayFlag(bool on) { mPlayFlag = on; }
    void setFollowSeNo(s32 number) { mFollowSeNo = number; }

    u32 mSeType = 0;
    u32 mSeType2 = 0;
    u32 mFollowSeType = 0;
    u32 mStopSeType = 0;
    uCharacter* mpOwner = nullptr;
    u32 mSeNo = NO_SE;
    u32 mSeNo2 = NO_SE;
    s32 mFollowSeNo = -1;
    s32 mStopSeNo = -1;
    s32 mMarker = -1;
    bool mEnableStopSe = false;
    bool mPlayFlag = true;
    u8 mFollowSeEnable = 0;
    bool mUseCoord = true;
    bool mCheckPlaying = false;

private:
    void playSe(u32 value, u32 type, u32 number);
    u32 getSeType() const { return mSeType; }
    void setSeType(u32 type) { mSeType = type; }
    u32 getSeType2() const { return mSeType2; }
    void setSeType2(u32 type) { mSeType2 = type; }
    u32 getBgm() const { return mSeNo; }
    void setBgm(u32 number) { mSeNo = number; }
};

class cCharacterBgmCtrl : public CharacterBgmParts {
    KX_DECLARE_CLASS(cCharacterBgmCtrl)
};

class cCharacterQuakeCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterQuakeCtrl)

public:
    static constexpr u32 EVENT_LAST = 2;
    static constexpr u32 EVENT_REPEAT = 3;

    void buildPropertyList(KxPropertyList& list) override;
    void start(u32 value);
    // Ready for one quake and further repeats, with the timeline's type.
    void arm(bool on);
    // No quake until armed again.
    void disarm() {
        mEnable = 0;
        mRepeat = 1;
        mTypeOverride = -1;
    }

    s32 mPower = 0;
    s32 mTypeOverride = -1;
    f32 mFrame = 8.0f;
    u8 mEnable = 0;
    u8 mRepeat = 0;

private:
    bool getEnable() const { return mEnable != 0; }
    void setEnable(bool on) { arm(on); }
    s32 getPower() const { return mPower; }
    void setPower(s32 power) { mPower = power; }
    f32 getFrame() const { return mFrame; }
    void setFrame(f32 frame) { mFrame = frame; }
};

class cCharacterFlashCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterFlashCtrl)

public:
    static constexpr u32 EVENT_UNARMED = 2;
    // The flash kind the scenario starts.
    static constexpr u32 FLASH_KIND = 1;

    void buildPropertyList(KxPropertyList& list) override;
    void flash(u32 value);

    u8 mEnable = 0;

private:
    bool getEnable() const { return mEnable != 0; }
    void setEnable(bool on) { mEnable = on ? 1 : 0; }
};

}  // namespace nQK
