#pragma once
// A unit of the tests (not of the program) that draws one camera-facing
// quad through the primitive renderer: four vertices of vertex type 3 (a
// strip) or another type (patch types 19 and 20 as two triangles), opaque,
// with a record texture when it has one and lit (state-word high bit 7
// with P0 placing it for the lights) when asked.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"

class rTexture;
class sUnit;

class uTestLitQuad : public cUnit {
    KX_DECLARE_CLASS(uTestLitQuad)

public:
    // Drawn in the scene's first pass, as the screen units are.
    uTestLitQuad() { setDrawMode(1); }
    void draw(cDraw& draw) override;

    rTexture* mpTexture = nullptr;
    KxVector3 mCentre{};
    // Above 0: the quad is placed this far in front of the drawing camera
    // instead of at mCentre.
    f32 mInFront = 0.0f;
    f32 mHalf = 1.0f;
    u32 mColour = 0xFFFFFFFF;  // bytes R, G, B, A
    u32 mVertexType = 3;
    // The primitive kind, the scene target it draws into under a scene
    // (12, the main target; 3 is the depth pre-pass there).
    u32 mKind = 3;
    u32 mHighFlags = 0;  // further high-half state bits
    bool mLit = true;
    // P0: the centre the lights are gathered at and the light group (1).
    f32 mLightPlace[4] = {};
    u32 mResult = ~0u;
};

// A live, drawn and shown unlit quad of `colour` (bytes R, G, B, A) and half
// size `half` at `centre`, drawn in the passes of `drawMode`, added to move
// line 0 of `units`, which owns it; null when the manager refuses it.
uTestLitQuad* addUnlitQuad(sUnit& units, u32 colour, f32 half, const KxVector3& centre, u32 drawMode);
