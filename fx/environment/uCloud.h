#pragma once
// uCloud: one cloud of textured puffs built from an rCloud. The puffs fade
// in one after another, drift and grow, stay for the resource's shown time,
// fade out in reverse order, and the cloud asks for its deletion when the
// last has gone. Each draw records one quad a visible puff into the
// primitive renderer: camera-facing (kind 17) or turned by the puff's Euler
// angles (kind 18), with an 80-byte block of sun and ambient light.
//
// A cloud is spawned by its uCloudControl, which it holds through a unit
// reference: without one (gone, or created from its class record) it moves
// with scale 1, no wind, the sun straight up and a white sun colour.
#include "app/unit/cUnitRef.h"
#include "app/unit/uCoord.h"
#include "core/math/KxMatrix44.h"
#include "core/math/KxRandom.h"

class cPrim;
class rCloud;
class uCloudControl;

class uCloud : public uCoord {
    KX_DECLARE_CLASS(uCloud)

public:
    enum PuffState : u32 { WAITING = 0, FADING_IN = 1, SHOWN = 2, FADING_OUT = 3, FINISHED = 4 };
    static constexpr u32 CONSTANT_BYTES = 80;
    static constexpr u32 QUAD_BYTES = 128;

    struct cPuff {
        KxVector3 mPosition;  // from the cloud centre, before the controller's scale
        KxVector3 mVelocity;  // per resource frame
        u32 mState;
        f32 mSize;         // half-height
        f32 mWidthFactor;  // half-width / half-height; negative when mirrored
        f32 mAlpha;
        u32 mStartTime;
        u16 mTexRect[4];
        // Oriented puffs only: the scaled axes and the world position.
        KxMatrix44 mMatrix;
    };

    explicit uCloud(uCloudControl* controller = nullptr);
    ~uCloud() override;
    void buildPropertyList(KxPropertyList& list) override;
    void move() override;
    void draw(cDraw& draw) override;

    // Rebuilds the puffs from mpResource; none without one.
    void createPuffs();
    // Records the visible puffs, every alpha times `fade`.
    void drawPuffs(cDraw& draw, f32 fade);

    // Takes a reference on `resource` in place of the one held; no puffs built.
    void setResource(rCloud* resource);
    uCloudControl* getController() const;
    void setController(uCloudControl* controller);
    u32 getPuffNum() const { return mPuffNum; }
    u32 getFinishedNum() const { return mFinishedNum; }
    const cPuff* getPuffs() const { return mpPuffs; }
    f32 getRadius() const { return mRadius; }
    u32 getLatestStart() const { return mLatestStart; }
    // The main system's frame rate, 30 without one.
    static f32 mainFps();
    // A generator value as a fraction of 2^32, 0 to 1.
    static f32 unitOf(u32 r) { return f32(r) * 2.3283064e-10f; }
    static constexpr f32 DEGREE = 0.017453292f;

    rCloud* mpResource = nullptr;
    f32 mTimer = 0.0f;
    bool mStandBy = true;

private:
    // Resource frames a move advances.
    f32 frameStep() const;
    void freePuffs();
    void movePuff(cPuff& puff, f32 step, f32 scale);
    void orientPuff(cPuff& puff, u32 index, f32 scale) const;
    // The 80-byte constant block in the draw context's command memory, or null.
    void* writeConstants(cDraw& draw) const;
    // A puff's quad written to `out` (QUAD_BYTES): false when it shows nothing.
    bool writeFacingPuff(const cPuff& puff, f32 fade, f32 scale, u8* out) const;
    // The same for an oriented puff; its depth key, or -1 when it shows nothing.
    s32 writeOrientedPuff(const cPrim& prim, const cPuff& puff, f32 fade, u8* out) const;

    cUnitRef mController;
    cPuff* mpPuffs = nullptr;
    KxRandom mRandom;
    u32 mPuffNum = 0;
    u32 mFinishedNum = 0;
    u32 mLatestStart = 0;
    f32 mRadius = 1.0f;
};
