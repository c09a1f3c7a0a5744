#pragma once
// uModelSymmetry: a model without joints drawn through a variant of the
// primitive loop: each primitive takes the rasterizer state its material's
// cull mode selects and the symmetry transform variant, and opaque
// primitives sort by distance alone.
#include "model/draw/uBaseModel.h"

class uModelSymmetry : public uBaseModel {
    KX_DECLARE_CLASS(uModelSymmetry)

public:
    uModelSymmetry() = default;

    // The base's loop with the symmetry's sort, light, blend and block rules (slot 23).
    void drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                        s32 cullMask, s32 shadowMask) override;

protected:
    // The cull mode's rasterizer state and the transform variant.
    void setupPrimitiveExtra(cDraw& ctx, const rModel::Primitive& prim, nDraw::Material* material) override;
};
