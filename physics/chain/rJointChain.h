#pragma once
// rJointChain ("jch"): the chains of a chain constraint, read in place from
// the file image. After the 16-byte header come `count` chain records of 32
// bytes; each names its node records (92 bytes) by an offset from its own
// start. Every count, offset, link and joint number is checked against the
// image before the resource answers true.
#include "app/resource/cResource.h"
#include "physics/chain/nChainImage.h"

class rJointChain : public cResource {
    KX_DECLARE_CLASS(rJointChain)

public:
    static constexpr u32 MAGIC = 0x0048434A;  // "JCH\0"
    static constexpr u32 VERSION = 1;
    static constexpr u32 MAX_LINKS = 4;
    static constexpr u32 MAX_JOINT_NO = 255;

    // Node flag bits.
    static constexpr u32 NODE_FIXED = 1u << 0;
    static constexpr u32 NODE_POSITION_ONLY = 1u << 2;
    // Chain kinds with a force pass.
    static constexpr u8 KIND_LINK = 1;
    static constexpr u8 KIND_SHAPE = 2;
    // Node collision shape: capsules along the links.
    static constexpr u8 SHAPE_CAPSULES = 2;

    struct Node {
        u32 mFlags;
        u16 mJointNo;
        u8 mLinkNum;
        u8 mUnused7[9];
        f32 mMinAngle[3];
        f32 mSpring;
        f32 mMaxAngle[3];
        f32 mLinkDamping;
        f32 mMass;
        u8 mLimitAngle;
        u8 mColShape;
        u8 mUnused54[2];
        f32 mRadius;
        f32 mDamping;
        u8 mLink[MAX_LINKS];
        f32 mFriction;
        f32 mSoftness;
        f32 mBend;
        u8 mUnused80[12];
    };
    struct Chain {
        u8 mNodeNum;
        u8 mKind;
        u8 mUnused2[2];
        u32 mNodeOffset;
        u8 mUnused8[8];
        f32 mGravity;
        f32 mTimeFactor;
        f32 mDamping;
        u8 mUnused28[4];

        const Node* nodes() const {
            return reinterpret_cast<const Node*>(reinterpret_cast<const u8*>(this) + mNodeOffset);
        }
    };
    static_assert(sizeof(Node) == 92);
    static_assert(sizeof(Chain) == 32);

    rJointChain();

    const char* getExtension() override { return "jch"; }
    bool load(KxStream& stream) override;
    void unload() override;

    u8 getChainNum() const { return mChainNum; }
    const Chain* getChains() const { return mpChains; }
    const Chain& getChain(u32 index) const { return mpChains[index]; }
    u32 getChangeStamp() const { return mChangeStamp; }
    // The sum of the chains' node counts.
    u32 getNodeTotal() const;

private:
    static bool validate(const nChain::cImage& image);
    static bool validateChain(const Chain& chain);

    nChain::cImage mImage{&DTI};
    u8 mChainNum = 0;
    const Chain* mpChains = nullptr;
    u32 mChangeStamp = 0;
};
