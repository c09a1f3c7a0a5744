#pragma once
// uSwingModel and uSwingJointModel: a rigid and a skinned model whose
// primitives sway in the scene's winds. Each embeds a cSwingModel whose
// properties are the model's own; with swing data holding a record table
// every drawn primitive gets its swing streams, switches, constants and
// winds, otherwise the model draws as its base class. After each draw the
// swing streams and the bias texture are unbound, so later draws in the
// context start without them.
#include "model/animated/uModel.h"
#include "physics/secondary/cSwingModel.h"

namespace nSwingDraw {

// Binds one drawn primitive's swing inputs inside the base classes'
// primitive loop: the streams at every material change or when a record's
// range changes, then the winds and constants of the primitive's box.
class SwingBinder : public uBaseModel::PrimitiveBinder {
public:
    SwingBinder(const cSwingModel& swing, const rModel& model, const KxMatrix44* world, const sScene::Box& modelBox);
    void bindPrimitive(cDraw& ctx, u32 primitive, u32 mode) override;

    // The box of a primitive's bounding record moved by `world`: its eight
    // corners as homogeneous points, each divided by its w (0: the origin).
    static sScene::Box primitiveBox(const rModel::Primitive& prim, const KxMatrix44& world, const sScene::Box& fallback);
    // The same for a world matrix without a projective part.
    static sScene::Box affineBox(const KxVector4& lo, const KxVector4& hi, const KxMatrix44& world);

private:
    const cSwingModel& mSwing;
    const rModel& mModel;
    const KxMatrix44* mpWorld;  // null: every primitive takes the model's box
    sScene::Box mModelBox;
    cSwingModel::StreamState mState;
    u32 mMaterial = ~0u;
};

// The box around a world sphere (centre, radius in w).
sScene::Box sphereBox(const KxVector4& sphere);
// What both units' per-draw set-up adds after the base's: the model-wide
// swing set-up over the world sphere's box and the unit-kind switch.
void prepareSwing(cDraw& ctx, const cSwingModel& swing, const KxVector4& worldSphere, u32 unitKind);
// After the base draw: the swing inputs unbound.
inline void finishSwing(cDraw& ctx) { cSwingModel::resetStreams(ctx); }

}  // namespace nSwingDraw

class uSwingModel : public uBaseModel {
    KX_DECLARE_CLASS(uSwingModel)

public:
    uSwingModel() = default;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& ctx) override;
    void prepareDraw(cDraw& ctx) override;
    void drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                        s32 cullMask, s32 shadowMask) override;

    cSwingModel mSwing;
};

class uSwingJointModel : public uModel {
    KX_DECLARE_CLASS(uSwingJointModel)

public:
    uSwingJointModel() = default;
    void buildPropertyList(KxPropertyList& list) override;
    void draw(cDraw& ctx) override;
    void prepareDraw(cDraw& ctx) override;
    void drawPrimitives(cDraw& ctx, rModel* model, nDraw::Material** materials, const KxVector4* position,
                        s32 cullMask, s32 shadowMask) override;

    cSwingModel mSwing;
};
