#pragma once
// Least form of the actor model unit: the animated model that the game's
// characters derive from. Its position and angle offsets and montage come
// with the actor model.
//
// uActorModel::Constraint is the least form of the joint-constraint record:
// an owner model and two joint numbers, attached to the owner's joint
// `mJntNo`, whose world matrix the model hands to apply() right after
// computing it. The game's constraint records derive from it.
#include "model/animated/uModel.h"

class uActorModel : public uModel {
    KX_DECLARE_CLASS(uActorModel)

public:
    class Constraint;
};

class uActorModel::Constraint : public uModel::Constraint {
    KX_DECLARE_CLASS(Constraint)

public:
    static constexpr u32 NO_JOINT = 255;

    void buildPropertyList(KxPropertyList& list) override;
    // Nothing here; the records that derive from this one constrain.
    void apply(uModel::Joint*, uModel*) override {}
    u32 getDependencyNum() override { return 0; }
    uModel::Joint* getDependency(u32) override { return nullptr; }

    uModel* getOwner() const { return mpOwner; }
    void setOwner(uModel* owner) { mpOwner = owner; }
    u32 getJntNo() const { return mJntNo; }
    // Detaches the record from the owner's previous joint and attaches it to
    // the joint of that number (none for a number that names no joint).
    void setJntNo(u32 jointNo);

    u32 mParentJntNo = NO_JOINT;

protected:
    uModel* mpOwner = nullptr;
    u32 mJntNo = NO_JOINT;
};
