#pragma once
// rCnsTinyChain ("ctc"): the settings of a tiny-chain constraint: a 44-byte
// header with the unit's settings and the record counts, then one 80-byte
// record per group and one 96-byte record per node, the node records of all
// groups in one run (group 0's first). The loader refuses a file that does
// not hold every record it announces, and one whose groups claim more node
// records than it holds, so a unit walking the records never reads past
// the node array.
#include "physics/constraint/rConstraint.h"

class rCnsTinyChain : public rConstraint {
    KX_DECLARE_CLASS(rCnsTinyChain)

public:
    static constexpr u32 TAG = makeTag('C', 'T', 'C');
    static constexpr u32 VERSION = 22;

    struct Header {
        u32 mGroupNum;
        u32 mNodeNum;
        u32 mAttr;
        f32 mStepTime;
        f32 mGravityScaling;
        f32 mGlobalDamping;
        f32 mGlobalTransForceCoef;
        f32 mSpringScaling;
        f32 mWindScaling;
        u8 mSolveStrNum;
        u8 mSolveAngNum;
        u8 mSolveMdlColNum;
        u8 mSolveSelColNum;
        u8 mSolveScrColNum;
        u8 mSolveChnColNum;
        u8 mUnused42[2];
    };
    struct GroupRecord {
        u32 mNodeNum;
        u32 mAttr;
        u32 mColAttribute;
        u32 mColGroup;
        u32 mColType;
        u8 mUnused20[12];
        f32 mGravity[4];
        f32 mDamping;
        f32 mTransForceCoef;
        f32 mSpringCoef;
        f32 mWindCoef;
        f32 mLimitForce;
        f32 mFrictionCoef;
        f32 mReflectCoef;
        u8 mUnused76[4];
    };
    struct NodeRecord {
        u8 mJointNo;
        u8 mAttr;
        u8 mAttach;
        u8 mRotMode;
        u8 mAngleMode;
        u8 mRefJntNo;
        u8 mShapeObject;
        u8 mShapeScroll;
        f32 mR;
        u8 mUnused12[4];
        f32 mAngleAxis[16];
        f32 mAngleLimit;
        f32 mMass;
        f32 mElasticCoef;
        u8 mUnused92[4];
    };
    static_assert(sizeof(Header) == 44);
    static_assert(sizeof(GroupRecord) == 80);
    static_assert(sizeof(NodeRecord) == 96);

    rCnsTinyChain();
    ~rCnsTinyChain() override;

    const char* getExtension() override { return "ctc"; }
    // False (cleared) for another tag or version, a stream shorter than the
    // records it announces, groups claiming more node records than there
    // are, or no memory.
    bool load(KxStream& stream) override;
    // Header zeroed, both record arrays freed.
    void clear() override;
    // The resource keeps its own priority and id.
    void copyFromUnit(const uConstraint*) override {}

    const Header& getHeader() const { return mHeader; }
    const GroupRecord* getGroups() const { return mpGroups; }
    const NodeRecord* getNodes() const { return mpNodes; }

    u32 mMagic = TAG;
    u32 mVersion = VERSION;

private:
    bool readRecords(KxBinaryReader& reader);
    void* allocRecords(u64 size);

    Header mHeader{};
    GroupRecord* mpGroups = nullptr;
    NodeRecord* mpNodes = nullptr;
};
