#pragma once
// uScreenFrame: up to two flat quads over the screen whose corners come from
// the camera system's frame corners, drawn in the "Overlay" branch while
// shown. The colours are opaque black again after every move step.
#include "core/math/KxVector.h"
#include "game/unit/uAppUnit.h"

class uScreenFrame : public uAppUnit {
    KX_DECLARE_CLASS(uScreenFrame)

public:
    static constexpr u32 VIEW_OVERLAY = 1u << 8;
    static constexpr u32 BLACK = 0xFF000000u;

    struct Corner {
        KxVector3 mPos;
        u32 mColor = BLACK;
        f32 mScale = 1.0f;
    };

    uScreenFrame();
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    void move() override;
    void draw(cDraw& draw) override;
    // The corners from the camera system, opaque black, scale 1.
    void resetCorners();

    bool mFrameSet = false;
    bool mShown = false;
    Corner mQuads[2][4];

private:
    void drawQuad(cDraw& draw, const Corner (&quad)[4]);
};
