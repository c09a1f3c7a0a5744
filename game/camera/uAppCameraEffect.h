#pragma once
// uAppCameraEffect: the game's camera effect, drawn in viewport 1 only, the
// viewport of the game's motion camera.
#include "fx/effect/uCameraEffect.h"

class uAppCameraEffect : public uCameraEffect {
    KX_DECLARE_CLASS(uAppCameraEffect)

public:
    // The draw view becomes viewport 1 alone.
    static constexpr u32 DRAW_VIEW = 0x2;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override { setDrawView(DRAW_VIEW); }

    bool mViewKakiwari = false;
};
