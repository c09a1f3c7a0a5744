#pragma once
// uScrollCollisionSbc: puts a collision resource into the world as a static
// body and keeps it on a moving owner (a placed unit, or one joint of a
// model). Each frame it compares the owner's placement with the one it last
// sent and files a body or part move when it changed; with
// OwnerMoveSyncEnable it switches the body off while the owner stands, and
// it deletes itself when its owner dies. It must move on a line after its
// owner's, so that it reads the owner's placement of the same frame.
#include "app/unit/cUnitRef.h"
#include "core/math/KxMatrix44.h"
#include "physics/static/uScrollCollision.h"

class rCollision;
class sCollision;
class uCoord;

class uScrollCollisionSbc : public uScrollCollision {
    KX_DECLARE_CLASS(uScrollCollisionSbc)

public:
    // What the unit moves and switches (LimitMode).
    static constexpr u32 LIMIT_BODY = 0;
    static constexpr u32 LIMIT_PART_INDEX = 1;
    static constexpr u32 LIMIT_PART_ID = 2;
    // How Offset is applied (OffsetMode).
    static constexpr u32 OFFSET_NONE = 0;
    static constexpr u32 OFFSET_WORLD = 1;
    static constexpr u32 OFFSET_ROTATED = 2;
    static constexpr u32 JOINT_NONE = 255;
    static constexpr u32 NO_HANDLE = 0xFFFFFFFFu;

    uScrollCollisionSbc();
    // Files the body's unregistration and drops the resource.
    ~uScrollCollisionSbc() override;

    void buildPropertyList(KxPropertyList& list) override;
    // The per-frame update: follows the owner, files the moves.
    void move() override;

    // Replaces the body: the old one unregistered, the new resource
    // registered (type 0xFFFFFFFF, group index 0) and given the owner.
    // False when the registration fails; null only unregisters.
    bool setResource(rCollision* resource);
    // setResource of the resource at the path; false when it cannot load.
    bool loadResource(const char* path);
    // The property's setter: keeps the present body's type and group.
    void setResourceProperty(rCollision* resource);
    rCollision* getResource() const { return mpResource; }
    void release();

    // Refuses (the owner stays null) an owner that does not move before
    // this unit in a frame.
    void setOwner(cUnit* owner);
    cUnit* getOwner() const { return mOwner.get(); }
    u32 getSbcHandle() const { return mSbcHandle; }
    // "Sbc Active": switches the body or part when OwnerMoveSyncEnable is
    // off; switching on forces a stopped move at the next update.
    void setSbcActive(bool active);
    bool isSbcActive() const;

    // The followed joint of the owner model, or null for the owner itself.
    const KxMatrix44* getJointMatrix() const;
    KxVector3 getTargetPosition() const;
    KxQuaternion getTargetRotation() const;
    KxMatrix44 getTargetMatrix() const;

    // "Connect ON": follow joint number 0; "Connect OFF": the owner.
    void connectOn();
    void connectOff();
    void setUseJointNoFlag(bool on);
    void setUseJointIndexFlag(bool on);

    KxVector3 mOffset{0.0f, 0.0f, 0.0f, 0.0f};
    KxVector3 mPos{0.0f, 0.0f, 0.0f, 0.0f};
    KxQuaternion mQt{0.0f, 0.0f, 0.0f, 1.0f};
    KxMatrix44 mWMat = KxMatrix44::identity();
    bool mFlgOwnerSet = false;
    bool mMove = false;
    bool mFlgLastStop = true;
    bool mConnectEnable = false;
    bool mUseJointIndexFlag = false;
    u32 mJointIndex = 0;
    u32 mUseJointNo = 0;
    u32 mOffsetMode = OFFSET_NONE;
    bool mUseJointNoFlag = false;
    bool mUseJointWorldMatrix = false;
    bool mEraseWorldMatrixScale = false;
    bool mOwnerMoveSyncEnable = true;
    u32 mLimitMode = LIMIT_BODY;
    u32 mTargetPartsIndex = 0;
    u32 mTargetPartsID = 0;
    bool mFlgNextForceUpdate = false;
    bool mFlgNextForceResetset = true;

private:
    struct Joint {
        const KxMatrix44* mpMatrix = nullptr;
        KxQuaternion mRotation{0.0f, 0.0f, 0.0f, 1.0f};
    };
    bool findJoint(Joint& out) const;
    // Registers the body of `resource`, holds it and names the owner on it.
    bool registBody(sCollision& collision, rCollision* resource, s32 type, u8 groupIndex);
    const uCoord* getOwnerCoord() const;
    void switchTarget(bool active);
    void fileReset();
    void fileMove(const KxMatrix44& pose, bool stop);
    void followPosition(bool moving);
    void followMatrix(bool moving);

    // Property accessors.
    KxObject* getOwnerObject() const;
    void setOwnerObject(KxObject* object);
    u32 getSbcTypeValue() const;
    void setSbcTypeValue(u32 type);
    u32 getSbcGroupValue() const;
    void setSbcGroupValue(u32 mask);
    bool getConnectEnable() const { return mConnectEnable; }
    void ignoreBool(bool) {}
    bool getUseJointNoFlag() const { return mUseJointNoFlag; }
    bool getUseJointIndexFlag() const { return mUseJointIndexFlag; }
    bool getUseJointWorldMatrix() const { return mUseJointWorldMatrix; }
    void setUseJointWorldMatrix(bool on) { mUseJointWorldMatrix = on; }
    bool getOwnerMoveSyncEnable() const { return mOwnerMoveSyncEnable; }
    void setOwnerMoveSyncEnable(bool on) { mOwnerMoveSyncEnable = on; }
    rCollision* getResourceValue() const { return mpResource; }

    cUnitRef mOwner;
    rCollision* mpResource = nullptr;
    u32 mSbcHandle = NO_HANDLE;
};
