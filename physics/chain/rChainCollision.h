#pragma once
// rChainCollision ("chc"): the collision shapes a chain keeps its nodes out
// of, 64-byte records read in place after the 16-byte header. Kinds, joint
// numbers and radii are checked before the resource answers true.
#include "app/resource/cResource.h"
#include "physics/chain/nChainImage.h"

class rChainCollision : public cResource {
    KX_DECLARE_CLASS(rChainCollision)

public:
    static constexpr u32 MAGIC = 0x00434843;  // "CHC\0"
    static constexpr u32 VERSION = 1;
    static constexpr u32 MAX_JOINT_NO = 255;
    // A capsule's second joint number with these low bits set names none.
    static constexpr u16 NO_JOINT = 0xFFF;

    static constexpr u32 FLAG_ATTACHED = 1u << 0;
    enum Kind : u8 { KIND_SPHERE = 0, KIND_CAPSULE = 1, KIND_BOX = 2, KIND_ROTATED_BOX = 3 };

    struct Shape {
        u32 mFlags;
        u16 mJointNo;
        u16 mJointNo2;
        u8 mKind;
        u8 mUnused9[7];
        f32 mPoint0[3];
        u8 mUnused28[4];
        f32 mPoint1[3];
        f32 mRadius;
        f32 mAngles[3];
        u8 mUnused60[4];

        bool hasSecondJoint() const { return (mJointNo2 & NO_JOINT) != NO_JOINT; }
    };
    static_assert(sizeof(Shape) == 64);

    rChainCollision();

    const char* getExtension() override { return "chc"; }
    bool load(KxStream& stream) override;
    void unload() override;

    u32 getShapeNum() const { return mShapeNum; }
    const Shape* getShapes() const { return mpShapes; }
    u32 getChangeStamp() const { return mChangeStamp; }

private:
    static bool validate(const nChain::cImage& image);

    nChain::cImage mImage{&DTI};
    u32 mShapeNum = 0;
    const Shape* mpShapes = nullptr;
    u32 mChangeStamp = 0;
};
