#pragma once
// uAppEffect: the game's particle effect. Without a parent it draws in view
// 2 only; under a character it takes the character's views and follows its
// transparency, fading out while the character is out of view. An effect
// that outlives its character deletes itself once its effect list is gone.
#include "fx/effect/uEffect.h"

class uAppEffect : public uEffect {
    KX_DECLARE_CLASS(uAppEffect)

public:
    // The draw view of an effect on its own: view 2.
    static constexpr u32 OWN_DRAW_VIEW = 0x4;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override { setDrawView(OWN_DRAW_VIEW); }
    void move() override;
    void draw(cDraw& draw) override;
    bool setEffectList(cResource* list) override;

    // A character's effect holder lets go of a surviving effect: it loses
    // its parent and deletes itself once no effect list is bound.
    void detachFromHolder();
    bool isPendingDelete() const { return mPendingDelete; }
    void setPendingDelete(bool on) { mPendingDelete = on; }

    bool mDrawSubScene = false;
    bool mViewKakiwari = false;
    bool mIsParentTransparencyRefered = true;
    bool mIsSurvived = false;

    // The draw's first step: under a live character of the current episode
    // set, the character's views and transparency.
    void followParent();

private:
    bool mPendingDelete = false;
    // The transparency the product with a QK character starts from; below 0
    // until the first draw under one.
    f32 mOwnTransparency = -1.0f;
};
