#pragma once
// uCnsMatrix: sets one joint's world matrix to a given world matrix mMat. At
// full weight the joint takes mMat; below it the animated and the given
// matrix blend in the space of the joint's parent, so the blend follows the
// parent. mUseTrans and mUseRot let the joint keep its own translation or
// axes. Its settings come from an rCnsMatrix ("mtx"), a serialised object;
// the same loading step reads the joint offset's "jof". The full-body IK
// embeds matrix units, so construction, destruction and setup are public.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsSingleJoint.h"

class rCnsMatrix : public rConstraint {
    KX_DECLARE_CLASS(rCnsMatrix)

public:
    static constexpr u16 FILE_TYPE = 0;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "mtx"; }
    // The serialised form, its root of this object's own kind (so the same
    // step serves the joint offset's resource).
    bool load(KxStream& stream) override { return loadOwnKind(*this, stream); }
    // The serialised step both kinds load through: type 0, the resource's own class as the root.
    static bool loadOwnKind(rConstraint& resource, KxStream& stream);
    bool save(KxStream& stream) override;
    // The resource keeps its own priority and id.
    void copyFromUnit(const uConstraint*) override {}

    u32 mJoint = 0;
    KxMatrix44 mMat = KxMatrix44::identity();
};

class uCnsMatrix : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsMatrix)

public:
    uCnsMatrix();
    ~uCnsMatrix() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Moves the translation row of mMat.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    // At full weight with both the axes and the translation taken, mMat goes
    // in as it is: the model need not evaluate the joint first.
    bool replacesWorld(const uModel::Joint* joint, const uModel* model) const override;
    void relink() override { attachJointNo(getModel(), mJointNo); }
    // Store first: hooked when the unit has a model.
    bool setJointNo(u32 jointNo) override { return setJointNoStoreFirst(jointNo, false); }
    // The model, the priority and the joint number; hooked when there is a model.
    void setup(uModel* model, u32 jointNo, u32 priority);

    bool mUseTrans = true;
    bool mUseRot = true;
    KxMatrix44 mMat = KxMatrix44::identity();

protected:
    const KxDTI& getResourceClass() const override { return rCnsMatrix::DTI; }
    void applyResource(cResource* resource) override;
};
