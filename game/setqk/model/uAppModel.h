#pragma once
// nQK::uAppModel: the base of the QK stage's actors (the characters, their
// box and shadow models, the camera-following model). It holds eight joint
// rotation constraints that the character resource fills, remembers the
// base colour it last gave its materials, can tint them with the background
// fader's colour, and chooses each frame the viewports it is drawn on by the
// view type the script sets.
//
// nQK::uAppModel::cRotConstraint makes one joint take the rotation of
// another, split into Euler angles, scaled and clamped per axis, or turn
// towards the camera about Y like a billboard.
#include "game/setqk/model/AppModelParts.h"

namespace nQK {

class uAppModel : public uAppModelParts<uAppModel> {
    KX_DECLARE_CLASS(uAppModel)

public:
    class cRotConstraint : public uActorModel::Constraint {
        KX_DECLARE_CLASS(cRotConstraint)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        void apply(uModel::Joint* joint, uModel* model) override { updateJoint(joint, model); }
        // The joint hook: `joint` (joint mJntNo) has just got its world
        // matrix from `model`; the constraint rebuilds it.
        void updateJoint(uModel::Joint* joint, uModel* model);
        // The joints, the order and its given flag, the billboard switch,
        // the ratio and the limits of `other`.
        void copyFrom(const cRotConstraint& other);

        KxVector3 mRotRatio{};
        f32 mUpperLimit[3] = {90.0f, 90.0f, 90.0f};
        f32 mLowerLimit[3] = {-90.0f, -90.0f, -90.0f};
        // Set by whoever gives the order explicitly; not a property.
        bool mOrderGiven = false;
        bool mBillboard = false;
        s32 mOrder = -1;

    private:
        void turnToCamera(uModel::Joint* joint, const uModel* model) const;
        void attachOwner(uModel* owner) { mpOwner = owner; }
        friend class uAppModel;
    };

    uAppModel();
    // Detaches the constraints from the joints.
    ~uAppModel() override;
    void buildPropertyList(KxPropertyList& list) override;
    // The set-up: drawn on viewport 2.
    void init() override;
    void setup();
    // The background fader's tint, the viewport choice, then the actor's move.
    void move() override;

    virtual bool hasMaterialPattern() { return false; }
    virtual bool isDepthLevelLinear() { return false; }
    // mViewZ and mDepthLevel from the motion camera's view depth.
    virtual void updateDepthLevel();

    // The translation row of the joint's world matrix; the model's position
    // with w = 0 when it has no joint of that number.
    KxVector4 getJointPosition(u8 jointNo);
    // Every constraint whose order was not given gets the model's order.
    void resetConstraintOrders();
    void updateDrawView();

    s32 getDefaultViewType() const { return mDefaultViewType; }
    void setDefaultViewType(s32 type) { mDefaultViewType = type; }
    cRotConstraint& getRotConstraint(u32 index) { return mRotConstraints[index % ROT_CONSTRAINT_NUM]; }

    cRotConstraint mRotConstraints[ROT_CONSTRAINT_NUM];
    // The viewports the place layout allows the standing position; applied
    // while the view type is 0.
    u32 mLayoutVisibility = 0xFFFFFFFF;
    s32 mDefaultViewType = 0;

private:
    void tintWithBgFader();
    // The viewports chosen by the flags or the view type (step 1).
    u32 chooseViews();
};

}  // namespace nQK
