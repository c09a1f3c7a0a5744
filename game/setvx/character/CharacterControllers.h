#pragma once
// The small controllers a VX character embeds and its action timelines
// drive through their properties: the alpha and colour fades, the material
// controls (UV offset, UV scale, colour and texture of the materials of one
// control id, for one frame), the face controller, the screen quake and
// flash, and the sound controllers (one sound effect with an accompanying
// one and a stop, and the stop of the music streams). One-shot actions are
// event properties whose written value picks the variant (0: nothing).
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"
#include "game/setqk/character/CharacterEventParts.h"
#include "game/setqk/character/CharacterMaterialParts.h"

namespace nVX {

class uCharacter;

// ---- Fades ----

class cCharacterFadeCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterFadeCtrl)

public:
    enum Mode : s32 { FADE_IN = 0, FADE_OUT = 1 };

    void buildPropertyList(KxPropertyList& list) override;
    virtual void setOwner(uCharacter* owner) { mpOwner = owner; }
    // The delay first, then the frames; both only with an owner.
    virtual void update();
    // Over 0 frames or less the end value applies at once.
    virtual void start(s32 mode, f32 frames);
    virtual bool isActive() const { return mFrameMax != 0.0f || mDelay > 0.0f; }
    virtual void apply();
    virtual void setValue(f32 value) = 0;

    uCharacter* mpOwner = nullptr;
    s32 mMode = FADE_IN;
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mSpeed = 0.0f;
    f32 mDelay = 0.0f;
};

class cCharacterAlphaFadeCtrl : public cCharacterFadeCtrl {
    KX_DECLARE_CLASS(cCharacterAlphaFadeCtrl)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // The owner's transparency becomes the value times mAlpha.
    void setValue(f32 value) override;
    virtual f32 getValue() const;
    // Kept within 0..1.
    void setAlpha(f32 alpha);
    f32 getAlpha() const { return mAlpha; }

    f32 mAlpha = 1.0f;
};

class cCharacterColorFadeCtrl : public cCharacterFadeCtrl {
    KX_DECLARE_CLASS(cCharacterColorFadeCtrl)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // The owner's base colour between mColor (0) and white (1).
    void setValue(f32 value) override;

    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
};

// ---- Material controls ----

class cCharacterMaterial : public KxObject {
    KX_DECLARE_CLASS(cCharacterMaterial)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }

    // Every setter acts only while mControlId is 0 or more.
    KxVector2 getBaseUVOffset() const { return mUVOffset; }
    // The gaze offsets of the eye controls are added first.
    void setBaseUVOffset(KxVector2 offset);
    KxVector2 getBaseUVScale() const;
    void setBaseUVScale(KxVector2 scale);
    KxVector4 getBaseColor() const;
    void setBaseColor(KxVector4 colour);
    cResource* getTexture() const;
    void setTexture(cResource* texture);

    uCharacter* mpOwner = nullptr;
    s32 mControlId = -1;
    KxVector2 mUVOffset{};
};

class cCharacterMaterialCtrl : public CharacterMaterialCtrlParts<cCharacterMaterial, uCharacter> {
    KX_DECLARE_CLASS(cCharacterMaterialCtrl)
};

// ---- Face, quake and flash ----

class cCharacterFaceCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterFaceCtrl)

public:
    static constexpr u32 APPLY = 1;

    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }
    // 1 gives mFacialIndex to the upper, then the lower face.
    void set(u32 value);

    uCharacter* mpOwner = nullptr;
    u32 mSet = 0;
    u32 mFacialIndex = 0;

private:
    u32 getSet() const { return mSet; }
};

class cCharacterQuakeCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterQuakeCtrl)

public:
    // "start" values: 1 only while enabled, 2 whatever the enable says.
    static constexpr u32 START_ENABLED = 1;
    static constexpr u32 START_ALWAYS = 2;

    void buildPropertyList(KxPropertyList& list) override;
    void start(u32 value);

    s32 mPower = 0;
    f32 mFrame = 8.0f;
    u32 mEnable = 0;

private:
    s32 getPower() const { return mPower; }
    void setPower(s32 power) { mPower = power; }
    f32 getFrame() const { return mFrame; }
    void setFrame(f32 frame) { mFrame = frame; }
    u32 getEnable() const { return mEnable; }
    void setEnable(u32 on) { mEnable = on; }
};

class cCharacterFlashCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterFlashCtrl)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void flash(u32 value);

    bool mEnable = false;

private:
    bool getEnable() const { return mEnable; }
    void setEnable(bool on) { mEnable = on; }
};

// ---- Sound ----

class cCharacterSeCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterSeCtrl)

public:
    static constexpr u32 NO_SE = 0xFFFFFFFF;
    // Effects numbered below this one are the character's own and stop
    // with it.
    static constexpr u32 OWN_SE_LIMIT = 64;
    // "play" values with a meaning of their own.
    static constexpr u32 PLAY_MAIN_ONLY = 2;
    static constexpr u32 PLAY_SECOND_ONLY = 3;
    static constexpr u32 PLAY_STOP = 5;
    // "stop" values.
    static constexpr u32 STOP_ARMED = nCharacterSe::STOP_ARMED;
    static constexpr u32 STOP_SOURCELESS = nCharacterSe::STOP_SOURCELESS;
    static constexpr u32 STOP_ALL = nCharacterSe::STOP_ALL;

    // Stops the effect at once when it is the character's own.
    ~cCharacterSeCtrl() override;
    void buildPropertyList(KxPropertyList& list) override;
    void setOwner(uCharacter* owner) { mpOwner = owner; }

    void play(u32 value);
    void stop(u32 value);
    void setPlayFlag(bool on) { mPlayFlag = on; }
    // Arms the accompanying effect: one request per arming.
    void setSecondNo(s32 number) { mSecondNo = number; }
    void setSecondType(u32 type) { mSecondType = type; }
    void setSecondArmed(bool on) { mSecondArmed = on; }
    void setStopType(u32 type) { mStopType = type; }
    void setStopNo(s32 number) { mStopNo = number; }
    void setStopArmed(bool on) { mStopArmed = on; }

    u32 mSeType = 0;
    u32 mSecondType = 0;
    u32 mStopType = 0;
    uCharacter* mpOwner = nullptr;
    u32 mSeNo = NO_SE;
    s32 mSecondNo = -1;
    s32 mStopNo = -1;
    s32 mMarker = -1;
    bool mStopArmed = false;
    bool mPlayFlag = true;
    bool mSecondArmed = false;
    bool mUseCoord = true;
    bool mCheckPlaying = false;

private:
    void playMain();
    void playSecond();
    u32 getSeType() const { return mSeType; }
    void setSeType(u32 type) { mSeType = type; }
    u32 getBgm() const { return mSeNo; }
    void setBgm(u32 number) { mSeNo = number; }
};

// Once per enabling, stream mNo (-1 every stream) stops (CharacterEventParts.h).
class cCharacterBgmCtrl : public CharacterBgmParts {
    KX_DECLARE_CLASS(cCharacterBgmCtrl)
};

}  // namespace nVX
