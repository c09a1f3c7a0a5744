#pragma once
// uCnsLookAt: turns one joint so that its aim axis ("mDir") points at a
// target while its up axis ("mUp") stays as near as it can to where it
// pointed; the joint keeps its position and scale. The target is a world
// point, or a point in the space of a joint of a target model (or of that
// model's position). Its settings come from an rCnsLookAt ("lat"): the
// tagged header and a 16-byte body. The eyeball look-at and the full-body
// IK embed look-ats as members, so construction and the setters are public.
#include "physics/constraint/rConstraint.h"
#include "physics/constraint/uCnsSingleJoint.h"

class rCnsLookAt : public rConstraint {
    KX_DECLARE_CLASS(rCnsLookAt)

public:
    static constexpr u32 TAG = makeTag('L', 'A', 'T');
    static constexpr u32 VERSION = 0;

    // In file order.
    struct Data {
        u8 dir = 0;
        u8 up = 0;
        u8 jointNo = 0;
        u8 targetJointNo = 0;
        KxFloat3 targetPos{};
    };
    static_assert(sizeof(Data) == 16);

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "lat"; }
    void clear() override { mData = Data{}; }
    bool load(KxStream& stream) override;

    Data mData;
};

class uCnsLookAt : public uCnsSingleJoint {
    KX_DECLARE_CLASS(uCnsLookAt)

public:
    // Axis codes of "mDir" and "mUp".
    enum Axis : u8 { POS_X, POS_Y, POS_Z, NEG_X, NEG_Y, NEG_Z };
    static constexpr u32 NO_TARGET_JOINT = 255;
    // mAxisFlags: bits 0-2 the up axis (1 X, 2 Y, 4 Z), 3 up negated, 4-6 the
    // aim axis (0x10 X, 0x20 Y, 0x40 Z), 7 aim negated, 8-11 the world
    // matrix row that gives the up vector.
    static constexpr u32 DEFAULT_AXIS_FLAGS = 0x142;
    // A cross product of aim and up shorter (squared) than this stops the update.
    static constexpr f32 PARALLEL_LIMIT = 0.1f;

    uCnsLookAt();
    ~uCnsLookAt() override;

    void buildPropertyList(KxPropertyList& list) override;
    // Drops a target model that is neither new nor alive, then the base's move.
    void move() override;
    // Moves the target position while there is no target model.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;
    u32 getDependJointNum() override { return getTargetModel() != nullptr ? 1 : 0; }
    uModel::Joint* getDependJoint(u32 index) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    void relink() override { attachJointNo(getModel(), mJointNo); }
    // Check first: a valid number is stored and the unit relinks.
    bool setJointNo(u32 jointNo) override;

    // A code above 5 is stored but leaves mAxisFlags as they were.
    void setDir(u32 code);
    void setUp(u32 code);
    u32 getDir() const { return mDir; }
    u32 getUp() const { return mUp; }
    u32 getAxisFlags() const { return mAxisFlags; }
    // Stored without checks (the number's low byte).
    void setTargetModel(uModel* model) { mTargetModel.set(model); }
    uModel* getTargetModel() const;
    void setTargetJointNo(u32 jointNo) { mTargetJointNo = u8(jointNo); }
    u32 getTargetJointNo() const { return mTargetJointNo; }
    // The model, the target model, then the resource's settings. A resource
    // of another kind is refused as by setResourceParams: its body could not be read.
    void setup(uModel* model, cResource* resource, uModel* targetModel);
    // mTargetPos through the target joint's (or target model's) world
    // matrix as a point, without the homogeneous divide; w 0.
    KxVector3 getTargetWorldPos();
    // The inverse of getTargetWorldPos for a rigid matrix.
    void setTargetWorldPos(const KxVector3& world);
    // The world target of the last joint update.
    const KxVector3& getWorldTarget() const { return mWorldTarget; }

    // What the look-at and the eyeball share: the matrix a target position is
    // relative to (the joint the low byte of `jointNo` maps to in `target`,
    // else that model's own; null without a model), and a position through it
    // and back (the way back inverts a rigid matrix only).
    static const KxMatrix44* targetFrameOf(uModel* target, u32 jointNo);
    static KxVector3 worldOfTarget(uModel* target, u32 jointNo, const KxVector3& local);
    static KxVector3 targetOfWorld(uModel* target, u32 jointNo, const KxVector3& world);

    KxVector3 mTargetPos{};

protected:
    const KxDTI& getResourceClass() const override { return rCnsLookAt::DTI; }
    void applyResource(cResource* resource) override;

private:
    KxVector3 worldTargetOfUpdate();
    KxObject* getTargetModelObject() const { return getTargetModel(); }
    void setTargetModelObject(KxObject* object);
    u8 getDirValue() const { return mDir; }
    void setDirValue(u8 code) { setDir(code); }
    u8 getUpValue() const { return mUp; }
    void setUpValue(u8 code) { setUp(code); }
    s32 getTargetJointValue() const { return s32(mTargetJointNo); }
    void setTargetJointValue(s32 jointNo) { setTargetJointNo(u32(jointNo)); }
    KxVector3 getTargetWorldValue() { return getTargetWorldPos(); }
    void setTargetWorldValue(KxVector3 world) { setTargetWorldPos(world); }

    cUnitRef mTargetModel;
    KxVector3 mWorldTarget{};
    u8 mDir = POS_Z;
    u8 mUp = POS_Y;
    u8 mTargetJointNo = NO_TARGET_JOINT;
    u32 mAxisFlags = 0;
};
