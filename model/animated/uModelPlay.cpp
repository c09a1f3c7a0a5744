// The animated model's motion requests: starting motions on layers by
// number and advancing every active layer once per update.
#include <algorithm>

#include "model/animated/uModel.h"

namespace {

constexpr u32 ENTRY_MASK = 0xFF;
constexpr u32 SLOT_SHIFT = 8;
constexpr u32 SLOT_MASK = 0xF;

}  // namespace

const rMotionList::Motion* uModel::findMotion(u32 motionNo) const {
    if (motionNo == Motion::NO_MOTION) return nullptr;
    const rMotionList* list = mpMotionList[motionNo >> SLOT_SHIFT & SLOT_MASK];
    return list != nullptr ? list->getMotion(motionNo & ENTRY_MASK) : nullptr;
}

const u8* uModel::imageEndOf(u32 motionNo) const {
    const rMotionList* list = mpMotionList[motionNo >> SLOT_SHIFT & SLOT_MASK];
    return list != nullptr ? list->getImageEnd() : nullptr;
}

bool uModel::playMotion(u32 motionNo, f32 interFrame, f32 startFrame, f32 speed, u32 attr) {
    return playMotionLayer(0, motionNo, interFrame, startFrame, speed, attr);
}

bool uModel::playMotionLayer(u32 layerIndex, u32 motionNo, f32 interFrame, f32 startFrame, f32 speed, u32 attr) {
    if (layerIndex >= LAYER_NUM) return false;
    Motion& layer = mMotion[layerIndex];
    const f32 current = startFrame + ((attr & Motion::ATTR_ADD_OVERRUN) != 0 ? layer.mOverrun : 0.0f);
    layer.mInterFrame = interFrame;
    layer.mState = layer.mPrevState = Motion::STATE_REBIND;
    if (layerIndex == 0 && !layer.hasMotion()) {
        // The first motion of layer 0 does not cross-fade.
        layer.mInterWeight = 0.0f;
        layer.mInterCount = 0.0f;
    } else {
        layer.mState = Motion::STATE_REBIND | Motion::STATE_CROSS_FADE;
        layer.mInterWeight = 1.0f;
        layer.mInterCount = interFrame;
    }
    layer.mSpeed = speed;
    layer.mMotionNo = u16(motionNo);
    layer.mAttr = attr;
    layer.mBlend = 1.0f;
    layer.mLoopFrame = 0.0f;

    const rMotionList::Motion* motion = findMotion(motionNo & 0xFFFF);
    if (getModel() == nullptr || motion == nullptr) {
        // The layer plays nothing; the rebind request unbinds it at the next update.
        layer.mAttr &= ~(Motion::ATTR_SCALE_TRACKS | Motion::ATTR_FULL_EVALUATION | Motion::ATTR_PLAIN_EVALUATION);
        layer.mPosition = layer.mFrame = layer.mStartFrame = layer.mFrameMax = 0.0f;
        std::fill(std::begin(layer.mSequence), std::end(layer.mSequence), 0u);
        layer.mMotionNo = Motion::NO_MOTION;
        layer.takeMotionRecords(nullptr, 0);
        if (layer.mpKeyFrameWork != nullptr) {
            for (u32 i = 0; i < mKeyFrameNum; ++i) layer.mpKeyFrameWork[i].mKey = 0;
        }
        return false;
    }
    // The frame count minus one in 32 bits: a count of 0 never ends.
    layer.mFrameMax = f32(rMotionList::read(motion, &rMotionList::Motion::mFrameNum) - 1u);
    const f32 start = std::clamp(startFrame, 0.0f, layer.mFrameMax);
    const f32 at = std::min(current, layer.mFrameMax);
    if (rMotionList::read(motion, &rMotionList::Motion::mLoopFrame) < 0) layer.mAttr |= Motion::ATTR_NO_LOOP;
    layer.mPosition = layer.mFrame = at;
    layer.mStartFrame = startFrame;
    layer.takeMotionRecords(motion, mKeyFrameNum);
    for (u32 page = 0; page < Motion::SEQUENCE_PAGES; ++page) {
        layer.mSequence[page] = layer.getSequenceBits(page, Motion::wholeFrame(start), Motion::wholeFrame(at));
    }
    layer.restartKeyFrames(mKeyFrameNum);
    layer.evaluateKeyFrames(f32(Motion::wholeFrame(at)));
    return true;
}

void uModel::advanceMotions() {
    for (u32 i = 0; i < mBlendNum; ++i) {
        if (!mMotion[i].advance(mDeltaTime) || mpJointBlendSources == nullptr) continue;
        // The cross-fade of this layer is over: its captured poses are free.
        for (u32 j = 0; j < mJointNum; ++j) {
            if (mpJointBlendSources[j].mOwner == s32(i)) mpJointBlendSources[j].mOwner = -1;
        }
    }
}
