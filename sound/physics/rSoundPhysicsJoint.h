#pragma once
// Joint sound physics ("spjr"): which SE request sounds when a joint moves
// at a given speed. Entries are kept by joint number, each joint's run from
// the highest speed down.
#include "sound/physics/SoundPhysicsRequest.h"

class rSoundPhysicsJoint : public cResource {
    KX_DECLARE_CLASS(rSoundPhysicsJoint)

public:
    static constexpr u32 JOINTS = 500;

    class cSoundJointRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundJointRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        u32 mJointNo = 0;
        f32 mSpeed = 0.0f;
        s32 mSoundJointNo = -1;
    };

    rSoundPhysicsJoint();
    ~rSoundPhysicsJoint() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "spjr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // The index of the joint's first entry; -1 for none or a number of 500 or more.
    s32 firstIndexOf(u32 joint) const { return joint < JOINTS ? mStart[joint] : -1; }
    // The entry a measured speed plays for a joint, or null.
    const cSoundJointRequestData* choose(u32 joint, f32 speed) const;
    KxArray& entries() { return mEntries; }

    u32 mJointNoConvTbl[JOINTS];

private:
    void resetContents();

    KxArray mEntries; // owning
    s32 mStart[JOINTS];
};
