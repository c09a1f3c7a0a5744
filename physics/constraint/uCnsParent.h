#pragma once
// uCnsParent: makes one joint follow a joint of a parent model (another
// model, or its own) in world space, taking that joint's translation,
// rotation and scale or any selection of them: a prop in a hand, or a prop
// riding on a character's joint. Its settings come from an rCnsParent
// ("par"): the tagged header and a 4-byte body.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsSingleJoint.h"

class rCnsParent : public rConstraint {
    KX_DECLARE_CLASS(rCnsParent)

public:
    static constexpr u32 TAG = makeTag('P', 'A', 'R');
    static constexpr u32 VERSION = 0;

    // In file order.
    struct Data {
        u16 attr = 0;
        u8 jointNo = 0;
        u8 parentNo = 0;
    };
    static_assert(sizeof(Data) == 4);

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "par"; }
    bool load(KxStream& stream) override;

    Data mData;
};

class uCnsParent : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsParent)

public:
    // mAttr bits.
    static constexpr u16 TAKE_TRANSLATION = 1;
    static constexpr u16 TAKE_ROTATION = 2;
    static constexpr u16 TAKE_SCALE = 4;

    void buildPropertyList(KxPropertyList& list) override;
    // Drops a parent model that is neither new nor alive, then the base's move.
    void move() override;
    u32 getDependJointNum() override { return getParentJoint() != nullptr ? 1 : 0; }
    uModel::Joint* getDependJoint(u32) override { return getParentJoint(); }
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    // Re-hooks on the stored joint number, as the other kinds do: a unit
    // bound by resource and given its model afterwards is hooked too.
    void relink() override;
    // Stores the low byte and hooks at once.
    bool setJointNo(u32 jointNo) override;

    // Only a model is kept; the reference is not counted, and dropped when
    // that model ends.
    void setParentModel(KxObject* model);
    uModel* getParentModel() const { return static_cast<uModel*>(mParentModel.get()); }
    void setParentJointNo(u32 jointNo);
    u32 getParentJointNo() const { return mParentJointNo; }
    // The followed joint, or null.
    uModel::Joint* getParentJoint() const;
    void setAttr(u32 attr) { mAttr = u16(attr); }
    u32 getAttr() const { return mAttr; }

protected:
    const KxDTI& getResourceClass() const override { return rCnsParent::DTI; }
    // Copies the body; does not hook.
    void applyResource(cResource* resource) override;

private:
    // The model orders its joints again, so a followed joint of its own is
    // computed before the follower, never a frame behind.
    void requestJointOrder();
    KxObject* getParentModelObject() const { return getParentModel(); }
    s32 getParentJointValue() const { return s32(mParentJointNo); }
    void setParentJointValue(s32 jointNo) { setParentJointNo(u32(jointNo)); }

    cUnitRef mParentModel;
    u16 mAttr = 7;
    u8 mParentJointNo = 0;
};
