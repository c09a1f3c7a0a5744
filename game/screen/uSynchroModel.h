#pragma once
// uSynchroModel: the model unit one model particle drives. It has no move
// step of its own: the particle's generator places, scales, colours and
// shows it part by part every frame, and the unit takes that in the second
// move pass (its update), after its owner's link is applied. Its draw takes
// the transparency of the drawing view from its per-view alphas, and with
// the mirrored-draw flag draws through the symmetry's primitive loop, else
// through the plain one.
#include "fx/effect/EffectAdhesionServices.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/particle/cSynchroLink.h"
#include "model/units/uModelSymmetry.h"

class uEffect;

class uSynchroModel : public uModelSymmetry {
    KX_DECLARE_CLASS(uSynchroModel)

public:
    static constexpr u32 VIEW_NUM = 8;

    // A unit for `owner` showing `model`; null without memory.
    static uSynchroModel* create(uEffect* owner, rModel* model);

    void move() override {}
    // The synchronised step, then the model's move and material animation;
    // nothing once the owner is gone (the unit asks for its deletion).
    void update() override;
    void draw(cDraw& ctx) override;
    void drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                        s32 cullMask, s32 shadowMask) override;
    // Draw flags and draw view (10 bits) the unit takes at its update, and
    // its eight per-view alphas.
    void setDrawParams(u16 drawFlags, u16 drawView, const f32 (&alphas)[VIEW_NUM]);
    f32 getViewAlpha(u32 view) const { return mViewAlpha[view < VIEW_NUM ? view : 0]; }
    // The particle's state: transform, the part shown and its colour, the
    // draw parameters, priority, cull test and bounds.
    void applyParticleState(const cModelUnitState& state);

    cSynchroLink mLink;
    f32 mViewAlpha[VIEW_NUM] = {1, 1, 1, 1, 1, 1, 1, 1};
    u8 mMirrored = 0;

protected:
    void setupPrimitiveExtra(cDraw& ctx, const rModel::Primitive& prim, nDraw::Material* material) override;
};
