#pragma once
// The sphere the primitive-model kinds 2 and 3 share: an ellipsoid of
// revolution about the particle's pole axis, cut into segments about the
// axis and bands from pole to pole, of which a range of each is drawn. Two
// scratch rows hold the rings above and below the band being drawn and
// swap roles every band; pole bands draw triangles, the others quads. The
// textured kinds add their coordinates through a face texture hook.
#include "fx/particle/generators/PrimModelMesh.h"

// One point of a ring row as a face takes it.
struct cPrimSpherePoint {
    KxVector3 mPosition;
    s32 mFactor;  // view-angle factor 0..256
    f32 mU, mV;   // projected texture pair
};

// The rows of one call in the scratch: positions (16 bytes a point), then
// the projected pairs (8 bytes) when asked, then the factors (4 bytes).
struct cPrimSphereRows {
    KxVector3* mPoints[2];
    f32* mPairs[2];
    s32* mFactors[2];
};

// What the texture hook of a face sees: band t, absolute segment g and the
// ring points of its four corners (the pole's entry for a pole band).
struct cPrimSphereFace {
    s32 mBand, mSegment;
    const cPrimSpherePoint* mCorner[4];  // upper-start, upper-end, lower-start, lower-end
};

// The texture pairs of a face: its four corners, then the top and bottom
// pole pairs.
struct cPrimSphereFacePairs {
    f32 mU[6], mV[6];
};

class cPrimSphereTexture {
public:
    virtual ~cPrimSphereTexture() = default;
    // Whether the rows keep projected pairs.
    virtual bool wantsPairs() const { return false; }
    // Once per band, before its first face.
    virtual void beginBand(s32 band) { (void)band; }
    virtual void facePairs(const cPrimSphereFace& face, cPrimSphereFacePairs& out) = 0;
};

struct cPrimSphereJob {
    const cParticleGeneratorPrimModel* mpGenerator;
    cParticleQuadTarget* mpTarget;
    const cPrimModelRecord* mpParticle;
    u8* mpScratch;
    const KxMatrix44* mpMatrix;
    const PrimDrawState* mpState;
    const KxVector3* mpView;          // the view-angle fade's view position, or null
    cPrimSphereTexture* mpTexture;    // null: untextured
    cPrimQuadStamp mStamp;
};

// Writes the faces of one particle; nothing when the ranges are out of
// their counts or fewer than two bands are asked for.
void primWriteSphere(const cPrimSphereJob& job);
