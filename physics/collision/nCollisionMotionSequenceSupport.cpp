#include "physics/collision/nCollisionMotionSequenceSupport.h"

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS(nCollision::cMotionSequenceSupport, KxObject, 0);

namespace nCollision {

bool cMotionSequenceSupport::passes(u32 bits) const {
    switch (mRule) {
        case RULE_EQUAL: return bits == mTargetSequenceBit;
        case RULE_SHARE: return (bits & mTargetSequenceBit) != 0;
        case RULE_DIFFER: return bits != mTargetSequenceBit;
        case RULE_DISJOINT: return (bits & mTargetSequenceBit) == 0;
        default: return true;
    }
}

bool cMotionSequenceSupport::evaluate(uModel& model) {
    mNowSequenceBit = 0;
    if (!mFlgActive) return true;
    if (model.getMotionList(0) == nullptr || mMotionListNo >= uModel::LAYER_NUM ||
        mSequencePageNo >= SEQUENCE_PAGE_NUM) {
        return false;
    }
    const uModel::Motion& layer = model.getMotionLayer(mMotionListNo);
    const s64 before = uModel::Motion::wholeFrame(mTargetBeforeMotionFrame);
    const s64 now = uModel::Motion::wholeFrame(layer.mFrame);
    mNowSequenceBit = layer.mSequence[mSequencePageNo] | layer.getSequenceBits(mSequencePageNo, before, now);
    mTargetBeforeMotionFrame = layer.mFrame;
    return passes(mNowSequenceBit);
}

void cMotionSequenceSupport::copySettings(const cMotionSequenceSupport& source) {
    mFlgActive = source.mFlgActive;
    mRule = source.mRule;
    mMotionListNo = source.mMotionListNo;
    mSequencePageNo = source.mSequencePageNo;
    mTargetSequenceBit = source.mTargetSequenceBit;
    mNowSequenceBit = 0;
    mTargetBeforeMotionNo = 0;
    mTargetBeforeMotionFrame = 0.0f;
}

void cMotionSequenceSupport::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mFlgActive", KX_PROP_TYPE_BOOL, &mFlgActive));
    list.add(KxProperty::field(this, "Rule", KX_PROP_TYPE_U32, &mRule));
    list.add(KxProperty::field(this, "MotionListNo", KX_PROP_TYPE_U32, &mMotionListNo));
    list.add(KxProperty::field(this, "SequencePageNo", KX_PROP_TYPE_U32, &mSequencePageNo));
    list.add(KxProperty::field(this, "mTargetSequenceBit[Hex]", KX_PROP_TYPE_U32, &mTargetSequenceBit));
    list.add(KxProperty::field(this, "mTargetSequenceBit[Bit]", KX_PROP_TYPE_U32, &mTargetSequenceBit,
                               KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mNowSequenceBit", KX_PROP_TYPE_U32, &mNowSequenceBit, KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mTargetBeforeMotionNo", KX_PROP_TYPE_U32, &mTargetBeforeMotionNo,
                               KX_PROP_TRANSIENT));
    list.add(KxProperty::field(this, "mTargetBeforeMotionFrame", KX_PROP_TYPE_F32, &mTargetBeforeMotionFrame,
                               KX_PROP_TRANSIENT));
}

}  // namespace nCollision
