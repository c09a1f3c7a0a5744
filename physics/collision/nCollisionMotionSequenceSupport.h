#pragma once
// cMotionSequenceSupport: the rule by which a joint group switches itself on
// and off with the motion its model plays. Each update it gathers the
// sequence bits one motion layer passed since the last update and compares
// them with a target bit word.
#include "core/object/KxObject.h"

class uModel;

namespace nCollision {

class cMotionSequenceSupport : public KxObject {
    KX_DECLARE_CLASS(nCollision::cMotionSequenceSupport)

public:
    // Comparisons of mRule; any other value switches the group on.
    enum Rule : u32 {
        RULE_EQUAL = 1,     // the bits equal the target
        RULE_SHARE = 2,     // they share a bit
        RULE_DIFFER = 3,    // they differ
        RULE_DISJOINT = 4,  // they share no bit
    };
    static constexpr u32 SEQUENCE_PAGE_NUM = 4;

    void buildPropertyList(KxPropertyList& list) override;

    // Whether the group is on for this update; gathers mNowSequenceBit.
    // Always on while mFlgActive is clear; off for a model without a motion
    // list in its first slot or a layer or page out of range.
    bool evaluate(uModel& model);
    // True when `bits` passes the rule against the target.
    bool passes(u32 bits) const;
    // The settings of another support; the gathered state starts afresh.
    void copySettings(const cMotionSequenceSupport& source);

    bool mFlgActive = true;
    u32 mRule = RULE_SHARE;
    u32 mMotionListNo = 0;
    u32 mSequencePageNo = 0;
    u32 mTargetSequenceBit = 0;
    u32 mNowSequenceBit = 0;
    u32 mTargetBeforeMotionNo = 0;
    f32 mTargetBeforeMotionFrame = 0.0f;
};

}  // namespace nCollision
