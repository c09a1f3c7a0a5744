#pragma once
// uCnsScaleNormalize: removes the scale from one joint's world matrix right
// after the model has computed it: the three axis rows come out of unit
// length, so the joint keeps its orientation and position but none of the
// scale its parents carry. Its settings come from an rCnsScaleNormalize
// ("scl"): the tagged header and a 4-byte joint number.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsSingleJoint.h"

class rCnsScaleNormalize : public rConstraint {
    KX_DECLARE_CLASS(rCnsScaleNormalize)

public:
    static constexpr u32 TAG = makeTag('S', 'C', 'L');
    static constexpr u32 VERSION = 0;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "scl"; }
    bool load(KxStream& stream) override;
    // The resource keeps its own priority and id.
    void copyFromUnit(const uConstraint*) override {}

    u32 mJointNo = 0;
};

class uCnsScaleNormalize : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsScaleNormalize)

public:
    void buildPropertyList(KxPropertyList& list) override;
    // Each axis row (four components) divided by its length, unless disabled
    // or shorter than DEGENERATE; the translation and the weight are not used.
    void updateJoint(uModel::Joint* joint, uModel* model) override;

protected:
    const KxDTI& getResourceClass() const override { return rCnsScaleNormalize::DTI; }
    // The resource's joint number through the check-first setter.
    void applyResource(cResource* resource) override;
};
