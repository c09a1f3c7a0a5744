#pragma once
// uCnsSingleJoint: what the constraint kinds that correct one joint share
// (scale normalisation, rotation limit, look-at, matrix, joint offset,
// parent): the bound resource (a counted reference) and its binding steps,
// the joint number with its check-first and store-first setters, re-hooking
// on the stored number, the rotation orders and the kinds' uses of the blend
// weight. It has no class record of its own: each kind has its own, with
// uConstraint as its parent.
#include "physics/constraint/uConstraint.h"

class uCnsSingleJoint : public uConstraint {
public:
    // How a kind writes its constrained matrix with the blend weight.
    enum class BlendUse : u8 {
        NONE,            // written at once, the weight unused
        ALWAYS,          // blended, also at weight 1
        EXACT_ONE_COPIES,  // exactly 1 copies; any other weight blends
        ZERO_SKIPS,      // exactly 0 leaves the joint, exactly 1 copies, else blends
    };

    // Releases the held resource.
    ~uCnsSingleJoint() override;

    cResource* getResource() override { return mpResource; }
    // The binding steps: a resource of another class is ignored, the one
    // already held changes nothing, null releases it (the fields keep their
    // values); otherwise the new one is held, its priority and id are taken
    // (without a re-sort) and applyResource copies the body.
    void setResourceParams(cResource* resource) override;
    // Re-hooks on the stored joint number when it is valid for the model.
    void relink() override;
    void unlink() override { detachJoint(); }
    // The first joint's number, through the kind's joint setter.
    void setJoints(uModel::Joint* joints, u32 count) override;

    // The kind's joint setter; the check-first one unless a kind says otherwise.
    virtual bool setJointNo(u32 jointNo) { return setJointNoCheckFirst(jointNo); }
    // A number that fails isValidJointNo is not stored and nothing changes;
    // one that passes is stored and the unit hooked on it. False for a refused number.
    bool setJointNoCheckFirst(u32 jointNo);
    // The number is stored; with `hook` (or a model) the unit is hooked,
    // and a number the hook refuses leaves it stored and unhooked.
    bool setJointNoStoreFirst(u32 jointNo, bool hook);
    u32 getJointNo() const { return mJointNo; }

    // The rotation of Euler angles for a rotation order code (0 XYZ, 1 XZY,
    // 2 YXZ, 3 YZX, 4 ZXY, 5 ZYX; others as XYZ), and the angles of a matrix.
    static KxMatrix44 rotationOfOrder(const KxVector3& angles, u32 order);
    static KxVector3 anglesOfOrder(const KxMatrix44& matrix, u32 order);
    // Writes `constrained` into `world` as the kind's blend use says, with
    // the given weight; false when the joint was left alone.
    static bool applyBlend(KxMatrix44& world, const KxMatrix44& constrained, f32 weight, BlendUse use);
    // The matrix a joint's local matrix is taken against: its parent joint's
    // world matrix, or the model's own for a root joint.
    static const KxMatrix44& parentMatrixOf(const uModel::Joint& joint, uModel* model);
    // What a follower takes from the matrix it follows: the axis rows of
    // `own` with the directions and/or lengths of `followed`'s, and the
    // translation row of either. A row shorter than DEGENERATE that would be
    // divided by its length comes out zero.
    static KxMatrix44 followMatrix(const KxMatrix44& own, const KxMatrix44& followed, bool rotation,
                                   bool translation, bool scale);

protected:
    uCnsSingleJoint() = default;
    // The kind's resource class (binding step 1 tests against it).
    virtual const KxDTI& getResourceClass() const = 0;
    // Copies the body of a newly bound resource into the unit.
    virtual void applyResource(cResource*) {}
    // Registers the resource property under the kind's name, and "Joint":
    // u32 with the check-first setter, or s32 with the store-first one.
    void addResourceProperty(KxPropertyList& list, const char* name);
    void addJointProperty(KxPropertyList& list, bool checkFirst);

    cResource* mpResource = nullptr;
    u32 mJointNo = 0;

private:
    u32 getJointNoValue() const { return mJointNo; }
    void setJointNoValue(u32 jointNo) { setJointNo(jointNo); }
    s32 getJointNoSigned() const { return s32(mJointNo); }
    void setJointNoSigned(s32 jointNo) { setJointNo(u32(jointNo)); }
    cResource* getResourceValue() { return getResource(); }
    void setResourceValue(cResource* resource) { setResourceParams(resource); }
};
