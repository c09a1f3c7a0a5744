#pragma once
// The fades of a character: the base runs a value from 0 to 1 (fade in) or
// from 1 to 0 (fade out) over a number of frames after an optional delay;
// the alpha fade gives the value to the model's transparency (and half of
// it to the shadow model), the colour fade blends the materials' base
// colour between its colour and white.
#include "core/math/KxVector.h"
#include "core/object/KxObject.h"

namespace nQK {

class uCharacter;

class cCharacterFadeCtrl : public KxObject {
    KX_DECLARE_CLASS(cCharacterFadeCtrl)

public:
    enum Direction : s32 { FADE_IN = 0, FADE_OUT = 1 };

    void buildPropertyList(KxPropertyList& list) override;
    virtual void setOwner(uCharacter* owner) { mpOwner = owner; }
    virtual void update();
    virtual void start(s32 direction, f32 frames);
    virtual bool isFading();
    virtual void apply();
    virtual void applyValue(f32 value) = 0;

    uCharacter* mpOwner = nullptr;
    s32 mDirection = FADE_IN;
    f32 mFrame = 0.0f;
    f32 mFrameMax = 0.0f;
    f32 mSpeed = 1.0f;
    f32 mDelay = 0.0f;
};

class cCharacterAlphaFadeCtrl : public cCharacterFadeCtrl {
    KX_DECLARE_CLASS(cCharacterAlphaFadeCtrl)

public:
    // Within 0.05 of the target the fade counts as finished.
    static constexpr f32 END_MARGIN = 0.05f;

    bool isFading() override;
    void applyValue(f32 value) override;
    virtual f32 getAlpha();
    // The largest transparency the fade gives, kept within 0..1.
    void setAlpha(f32 alpha);
    f32 getAlphaScale() const { return mAlphaScale; }

    f32 mAlphaScale = 1.0f;
};

class cCharacterColorFadeCtrl : public cCharacterFadeCtrl {
    KX_DECLARE_CLASS(cCharacterColorFadeCtrl)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void applyValue(f32 value) override;

    KxVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace nQK
