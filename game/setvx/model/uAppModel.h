#pragma once
// nVX::uAppModel: the base of the VX stage's animated models (the
// characters, their box models, the camera-following model). It gives its
// materials a base colour, holds eight joint rotation constraints the
// character resource fills, chooses each frame the viewports it is drawn in
// by the set's game flags, can tint its materials with the background
// fader's colour and keeps a depth level from the motion camera.
//
// nVX::uAppModel::cRotConstraint makes one joint take another joint's
// rotation, split into Euler angles, scaled and clamped per axis.
#include "game/setqk/model/AppModelParts.h"

namespace nVX {

class uAppModel : public uAppModelParts<uAppModel> {
    KX_DECLARE_CLASS(uAppModel)

public:
    // Viewport bits: 2 the motion camera's viewport 1, 4 the stage camera's
    // viewport 2.
    static constexpr u32 VIEW_MOTION = 1u << 1;
    static constexpr u32 VIEW_STAGE = 1u << 2;
    static constexpr s32 NO_VIEW_LIMIT = -1;

    class cRotConstraint : public uActorModel::Constraint {
        KX_DECLARE_CLASS(cRotConstraint)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        void apply(uModel::Joint* joint, uModel* model) override { updateJoint(joint, model); }
        // The joint hook: `joint` (joint mJntNo) has just got its world
        // matrix from `model`; the constraint rebuilds it from the base
        // joint's rotation. A base joint the model lacks, or a driven root
        // joint, leaves the joint as the motion made it.
        void updateJoint(uModel::Joint* joint, uModel* model);
        // Both joint numbers as stored (nothing attached), the order, the
        // ratio and the limits of `other`.
        void copySettings(const cRotConstraint& other);

        KxVector3 mRotRatio{};
        f32 mUpperLimit[3] = {90.0f, 90.0f, 90.0f};
        f32 mLowerLimit[3] = {-90.0f, -90.0f, -90.0f};
        s32 mOrder = -1;  // -1: the model's order

    private:
        void attachOwner(uModel* owner) { mpOwner = owner; }
        friend class uAppModel;
    };

    uAppModel();
    // Detaches the constraints from the joints.
    ~uAppModel() override;
    uAppModel(const uAppModel&) = delete;
    uAppModel& operator=(const uAppModel&) = delete;
    void buildPropertyList(KxPropertyList& list) override;
    // The set-up: drawn in viewport 2.
    void init() override;
    // The background fader's tint, the viewport choice, then the actor's move.
    void move() override;

    virtual bool isBgFaderTintSkipped() { return false; }
    virtual bool isDepthFromRadius() { return false; }
    // mViewZ and mDepthLevel from the motion camera's view depth; a model
    // whose parent is an app model takes its parent's level.
    virtual void updateDepthLevel();
    // The depth level of view depth `viewZ` (StageModelRules::depthLevelOf),
    // at most mDefaultDepthLevel.
    static f32 depthLevelOf(f32 viewZ, f32 radius, bool fromRadius);

    void resetConstraintOrders();
    // The viewports the flags choose, within the view limit (see move).
    u32 chooseDrawView();
    void updateDrawView();

    s32 getViewLimit() const { return mViewLimit; }
    void setViewLimit(s32 limit) { mViewLimit = limit; }
    cRotConstraint& getRotConstraint(u32 index) { return mRotConstraints[index % ROT_CONSTRAINT_NUM]; }

    cRotConstraint mRotConstraints[ROT_CONSTRAINT_NUM];

private:
    void tintWithBgFader();
    s32 mViewLimit = NO_VIEW_LIMIT;
};

}  // namespace nVX
