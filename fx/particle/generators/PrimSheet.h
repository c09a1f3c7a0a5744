#pragma once
// The sheet's two passes, which the plain and the textured sheet share: the
// edge points into the scratch, then the quads of the column and band range.
#include "fx/particle/generators/PrimModelMesh.h"

// The texture rectangle of one particle laid over its quads.
struct cPrimSheetTexture {
    f32 mRect[8];  // (u, v) of top left, top right, bottom left, bottom right
    bool mQuarterTurn = false;
    s32 mSegmentRepeat = 0;
    s32 mBandRepeat = 0;

    // The corners' coordinates for column l and band j, always from the
    // rectangle itself: a repeat of r shows 1 / (r + 1) of it per column
    // (band), counted from the absolute column (band).
    void place(cPrimCorner (&c)[4], s32 l, s32 j) const;
};

// The n points of edge 1, then of edge 2; false (nothing written) when the
// ranges draw nothing.
bool primSheetEdges(const cParticleGeneratorPrimModel& g, u8* scratch, const KxMatrix44& m, const PrimDrawState& state,
                    cParticleGeneratorPrimModel::cMeshRange& r);
// The quads over the edge points; `texture` null for the plain sheet.
void primSheetQuads(const cParticleGeneratorPrimModel& g, cParticleQuadTarget& target, const cPrimModelRecord& p,
                    const u8* scratch, const PrimDrawState& state, const cParticleGeneratorPrimModel::cMeshRange& r,
                    const cPrimQuadStamp& stamp, const cPrimSheetTexture* texture);
