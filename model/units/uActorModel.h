#pragma once
// uActorModel: the animated model that the game's application models,
// characters among them, derive from. It adds a position and an angle
// offset that move and turn the model and its skeleton for drawing while
// the unit's own position and rotation stay as they are, 64 joint-constraint
// records, and a montage resource applied once a frame after the skeleton.
//
// uActorModel::Constraint is the joint-constraint record: attached to the
// owner's joint `mJntNo`, it copies the parent unit's joint matrix
// `mParentJntNo` into that joint's world matrix right after the joint is
// evaluated. The game's constraint records derive from it.
//
// uActorModelMontage is what a montage resource implements to be applied;
// a resource that does not implement it is held but never called.
#include "model/animated/uModel.h"

class cResource;
class uActorModel;

class uActorModelMontage {
public:
    virtual void applyMontage(uActorModel* model, u32 montageNo) = 0;

protected:
    ~uActorModelMontage() = default;
};

class uActorModel : public uModel {
    KX_DECLARE_CLASS(uActorModel)

public:
    class Constraint : public uModel::Constraint {
        KX_DECLARE_CLASS(Constraint)

    public:
        static constexpr u32 NO_JOINT = 255;

        void buildPropertyList(KxPropertyList& list) override;
        // The parent unit's joint matrix `mParentJntNo` (its own world matrix
        // for 255 or a number it lacks) copied into the joint; nothing without
        // a parent unit.
        void apply(uModel::Joint* joint, uModel* model) override;
        u32 getDependencyNum() override { return 0; }
        uModel::Joint* getDependency(u32) override { return nullptr; }

        uModel* getOwner() const { return mpOwner; }
        void setOwner(uModel* owner) { mpOwner = owner; }
        u32 getJntNo() const { return mJntNo; }
        // Frees the owner's joint of the previous number (whichever record that
        // joint held) and attaches this record to the joint of the new one (none
        // for a number that names no joint). Without an owner only the number.
        void setJntNo(u32 jointNo);

        u32 mParentJntNo = NO_JOINT;

    protected:
        uModel* mpOwner = nullptr;
        u32 mJntNo = NO_JOINT;
    };

    static constexpr u32 CONSTRAINT_NUM = 64;
    // The layers' attributes: paused, layer 0 sets the unit's rotation, and
    // the absolute root translation scaled by the unit's scale.
    static constexpr u32 LAYER_ATTR = 0x2090;

    uActorModel();
    // Releases the montage; the records go without detaching, with the joints.
    ~uActorModel() override;

    void buildPropertyList(KxPropertyList& list) override;
    // The motion update, the matrices with the offsets applied around them,
    // the position and rotation put back, then the montage.
    void move() override;

    // Record `index`; the last one past the records.
    Constraint& getConstraint(u32 index) { return mConstraint[index < CONSTRAINT_NUM ? index : CONSTRAINT_NUM - 1]; }
    cResource* getMontage() const { return mpMontage; }
    // Holds `montage` (a counted reference) in place of the previous one.
    void setMontage(cResource* montage);

    u32 mMontageNo = 0;
    KxVector3 mOffsetPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mOffsetAngle{0.0f, 0.0f, 0.0f, 0.0f};

private:
    KxObject* getConstraintValue(u32 index);
    u32 getConstraintCount() const { return CONSTRAINT_NUM; }

    Constraint mConstraint[CONSTRAINT_NUM];
    cResource* mpMontage = nullptr;
};
