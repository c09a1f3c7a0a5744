#pragma once
// uCnsJointOffset: adds an offset to one joint in its parent's space: a
// rotation (Euler degrees in a rotation order) before the joint's own local
// rotation, per-axis scale factors and a translation added to its local
// position. The blend weight scales the offset itself (the rotation along
// the shorter arc from none, the scales from 1, the translation linearly);
// no matrix blend follows. Its settings come from an rCnsJointOffset
// ("jof"), a serialised object read by the matrix resource's loading step.
#include "physics/constraint/uCnsMatrix.h"

class rCnsJointOffset : public rConstraint {
    KX_DECLARE_CLASS(rCnsJointOffset)

public:
    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "jof"; }
    bool load(KxStream& stream) override { return rCnsMatrix::loadOwnKind(*this, stream); }
    bool save(KxStream& stream) override { return saveSerialized(stream, rCnsMatrix::FILE_TYPE, getDTI()); }
    void copyFromUnit(const uConstraint*) override {}

    u32 mOrder = 0;
    KxVector3 mRot{};
    KxVector3 mScl{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mTrans{};
    u32 mJoint = 0;
};

class uCnsJointOffset : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsJointOffset)

public:
    void buildPropertyList(KxPropertyList& list) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    void relink() override { attachJointNo(getModel(), mJointNo); }
    bool setJointNo(u32 jointNo) override { return setJointNoStoreFirst(jointNo, false); }
    // The local matrix with the offset at weight w (exposed for the tests'
    // and the fuzz target's checks). An order code above 5 turns nothing.
    KxMatrix44 offsetLocal(const KxMatrix44& local, f32 w) const;

    KxVector3 mRot{};
    KxVector3 mScl{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mTrans{};
    u32 mOrder = 0;

protected:
    const KxDTI& getResourceClass() const override { return rCnsJointOffset::DTI; }
    void applyResource(cResource* resource) override;
};
