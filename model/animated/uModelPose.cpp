// The animated model's pose: binding requested motions to their layers
// (with the capture of the pose shown last for cross-fades), sampling and
// blending the layers into every joint's local pose (override, additive,
// mirrored, the joint types of the joint adjustment), and the cross-fades
// toward the captured poses.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/animated/MotionMath.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"

using namespace nMotionMath;

namespace {

using Work = uModel::Motion::JointWork;
using Track = rMotionList::Track;

// Cross-fades shorter than this capture nothing; directions shorter than
// this are not normalised (2^-23).
constexpr f32 MIN_LENGTH = 1.0f / 8388608.0f;
constexpr u32 JOINT_TABLE_SIZE = 256;

// The joint-type links: the types given to the joints numbered after a
// joint of a linking type (0: that neighbour is not linked).
struct TypeLink {
    u8 neighbours[3];
};

TypeLink linkOf(u8 type) {
    switch (type) {
        case 3: case 4: return {{2, 19, 2}};
        case 11: case 12: case 13: case 14: return {{2, 2, 19}};
        case 15: case 16: case 48: case 49: return {{2, 2, 20}};
        case 7: case 8: case 9: case 10: case 29: case 30: case 31: case 32: case 33: case 34: case 41:
            return {{2, 19, 0}};
        case 5: case 6: case 17: case 18: case 21: case 22: case 44: case 45: case 46: case 47: case 50: case 51:
            return {{2, 20, 0}};
        default: return {{0, 0, 0}};
    }
}

// Types linked without neighbours.
bool linksAlone(u8 type) { return (type >= 23 && type <= 28) || (type >= 35 && type <= 40); }

// The types whose parent's world position is the reference point of a later type-20 joint.
bool isReferenceType(u8 type) {
    return type == 5 || type == 6 || (type >= 15 && type <= 18) || type == 21 || type == 22 ||
           (type >= 44 && type <= 51);
}
constexpr u8 TYPE_AIM = 20;

void giveFullWeights(Work& work) {
    work.mRotation.setWeight(1.0f);
    work.mTranslation.setWeight(1.0f);
    work.mFlags |= uModel::Motion::WORK_LINKED;
}

// The work flags a cursor's weight adds: not 0, exactly 1.
u32 weightBits(const KxTrackCursor& cursor, u32 channel) {
    const f32 weight = cursor.getWeight();
    u32 bits = weight != 0.0f ? channel : 0u;
    if (weight == 1.0f) bits |= channel << uModel::Motion::WORK_FULL_SHIFT;
    return bits;
}

// Work flags of channels that a source does not yet see covered.
bool animatesUncovered(const Work& work, u32 sourceFlags) {
    return (work.mFlags & ((sourceFlags & uModel::SOURCE_COVERED) ^ 0xF)) != 0;
}

KxVector3 componentProduct(const KxVector3& a, const KxVector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, 0.0f}; }

// A local matrix of a rotation and a translation (row vectors).
KxMatrix44 localOf(const KxQuaternion& q, const KxVector3& t) {
    KxMatrix44 m = uCoord::rotationOf(q);
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    m.m[3][3] = 1.0f;
    return m;
}

KxMatrix44 transposed3(const KxMatrix44& m) {
    KxMatrix44 t = KxMatrix44::identity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) t.m[r][c] = m.m[c][r];
    }
    return t;
}

}  // namespace

// ---- Bind-pose data ----

KxQuaternion uModel::bindRotationOf(u32 index) const {
    const rModel* model = getModel();
    if (model == nullptr || model->mpLocalMatrix == nullptr || index >= mJointNum) return kIdentity;
    return Joint::quaternionOf(model->mpLocalMatrix[index]);
}

KxMatrix44 uModel::inverseBindRotation(u32 index) const {
    KxMatrix44 m = KxMatrix44::identity();
    const rModel* model = getModel();
    if (model == nullptr || model->mpInverseMatrix == nullptr || index >= mJointNum) return m;
    const KxMatrix44& inverse = model->mpInverseMatrix[index];
    for (int r = 0; r < 3; ++r) {
        const f32* row = inverse.m[r];
        const f32 length = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        // A vanishing row stays as it is rather than dividing by zero.
        const f32 divisor = length > MIN_LENGTH ? length : 1.0f;
        for (int c = 0; c < 3; ++c) m.m[r][c] = row[c] / divisor;
    }
    return m;
}

// ---- The update ----

bool uModel::anyActiveLayerHas(u16 stateBit) const {
    for (u32 i = 0; i < mBlendNum; ++i) {
        if ((mMotion[i].mState & stateBit) != 0) return true;
    }
    return false;
}

void uModel::updateMotion() {
    if (getModel() == nullptr || mBlendNum == 0) return;
    if (anyActiveLayerHas(Motion::STATE_REBIND)) bindMotions();
    u32 layerBits = mPersistentCalcFlag;
    for (u32 i = 0; i < mBlendNum; ++i) layerBits |= mMotion[i].mAttr;
    mMotionCalcFlag = (mMotionCalcFlag & ~CALC_LAYER_BITS) | (layerBits & CALC_LAYER_BITS);
    if ((mMotionCalcFlag & CALC_HAS_MOTION) == 0) {
        if (anyActiveLayerHas(Motion::STATE_CROSS_FADE)) resetJointPose();
    } else {
        setEvaluationFrames();
        updateRootMotion();
        if (mJointNum > 0 && (mMotion[0].mAttr & Motion::ATTR_ROOT_ONLY) == 0) {
            if ((mMotionCalcFlag & CALC_FULL_EVALUATION) != 0) {
                evaluatePoseFull();
            } else {
                evaluatePose();
            }
        }
    }
    advanceMotions();
}

void uModel::setEvaluationFrames() {
    for (u32 i = 0; i < mBlendNum; ++i) {
        Motion& layer = mMotion[i];
        if (!layer.hasMotion()) continue;
        f32 frame = std::isfinite(layer.mPosition) ? std::clamp(layer.mPosition, 0.0f, layer.mFrameMax) : 0.0f;
        if ((layer.mAttr & Motion::ATTR_WHOLE_FRAMES) != 0) frame = std::floor(frame);
        layer.mEvalFrame = frame;
        const f32 next = layer.mPosition + layer.mSpeed * mDeltaTime;
        layer.mNextEvalFrame = std::isfinite(next) ? std::clamp(next, 0.0f, layer.mFrameMax) : frame;
    }
}

// ---- Binding ----

void uModel::captureEveryJoint(s32 owner) {
    if (mpJointBlendSources == nullptr) return;
    for (u32 k = 0; k < mJointNum; ++k) {
        JointBlendSource& source = mpJointBlendSources[k];
        source.mQuat = mJoint[k].mQuat;
        source.mTrans = mJoint[k].mTrans;
        source.mScale = mJoint[k].mScale;
        source.mOwner = owner;
        source.mFlags = 0;
    }
}

void uModel::bindMotions() {
    const u32 layerBitsBefore = mMotionCalcFlag & CALC_LAYER_BITS;
    u32 lowest = mBlendNum, highest = 0, base = mBlendNum;
    for (u32 i = 0; i < mBlendNum; ++i) {
        if ((mMotion[i].mState & Motion::STATE_REBIND) != 0) {
            lowest = std::min(lowest, i);
            highest = i;
        }
        if (base == mBlendNum && mMotion[i].hasMotion()) base = i;
    }
    if (lowest == mBlendNum) return;
    if (base == mBlendNum) {
        // No layer plays anything: fade from the last pose into the bind pose.
        mMotionCalcFlag &= ~CALC_HAS_MOTION;
        for (u32 i = lowest; i <= highest; ++i) mMotion[i].mState &= u16(~Motion::STATE_REBIND);
        captureEveryJoint(s32(highest));
        mPersistentCalcFlag |= layerBitsBefore;
        resetJointPose();
        return;
    }
    mMotionCalcFlag |= CALC_HAS_MOTION;
    for (u32 i = mBlendNum; i-- > lowest;) {
        Motion& layer = mMotion[i];
        if ((layer.mState & Motion::STATE_REBIND) != 0) {
            rebindLayer(i, i == base);
        } else if (layer.hasMotion() && layer.mBlend == 1.0f) {
            coverFullWeightChannels(i);
        }
    }
    mPersistentCalcFlag |= layerBitsBefore;
    if (mpJointBlendSources != nullptr) {
        for (u32 k = 0; k < mJointNum; ++k) mpJointBlendSources[k].mFlags = 0;
    }
}

void uModel::rebindLayer(u32 index, bool base) {
    Motion& layer = mMotion[index];
    layer.mState &= u16(~Motion::STATE_REBIND);
    const bool captures = mpJointBlendSources != nullptr && layer.mpJointWork != nullptr &&
                          layer.mInterFrame > MIN_LENGTH && (layer.mBlend > 0.0f || base);
    if (captures) {
        // Joints this layer's previous motion animated, and poses it already fades.
        for (u32 k = 0; k < mJointNum; ++k) {
            JointBlendSource& source = mpJointBlendSources[k];
            if ((source.mFlags & (SOURCE_CAPTURE | SOURCE_CAPTURED)) != 0) continue;
            if (source.mOwner == s32(index) || animatesUncovered(layer.mpJointWork[k], source.mFlags)) {
                source.mFlags |= SOURCE_CAPTURE;
            }
        }
    }
    layer.clearBinding(mJointNum);
    bindLayerMotion(index, findMotion(layer.mMotionNo));
    if (layer.mInterCount != 0.0f) layer.mState |= Motion::STATE_CROSS_FADE;
    if (!captures) return;
    for (u32 k = 0; k < mJointNum; ++k) {
        JointBlendSource& source = mpJointBlendSources[k];
        if ((source.mFlags & SOURCE_CAPTURED) != 0) continue;
        if ((source.mFlags & SOURCE_CAPTURE) == 0 && !animatesUncovered(layer.mpJointWork[k], source.mFlags)) continue;
        source.mQuat = mJoint[k].mQuat;
        if (layer.mInterCount != 0.0f) {
            source.mFlags |= SOURCE_CAPTURED;
            source.mTrans = mJoint[k].mTrans;
            source.mScale = mJoint[k].mScale;
            source.mOwner = s32(index);
        } else {
            source.mOwner = -1;
        }
    }
}

void uModel::coverFullWeightChannels(u32 index) {
    const Motion& layer = mMotion[index];
    if (mpJointBlendSources == nullptr || layer.mpJointWork == nullptr) return;
    for (u32 k = 0; k < mJointNum; ++k) {
        JointBlendSource& source = mpJointBlendSources[k];
        if ((source.mFlags & (SOURCE_CAPTURE | SOURCE_CAPTURED)) != 0) continue;
        source.mFlags |= layer.mpJointWork[k].mFlags >> Motion::WORK_FULL_SHIFT & SOURCE_COVERED;
    }
}

void uModel::bindLayerMotion(u32 index, const rMotionList::Motion* motion) {
    if (motion == nullptr || index >= LAYER_NUM) return;
    Motion& layer = mMotion[index];
    const u8* imageEnd = imageEndOf(layer.mMotionNo);
    const u32 trackNum = rMotionList::read(motion, &rMotionList::Motion::mTrackNum);
    for (u32 t = 0; t < trackNum; ++t) {
        const Track* track = rMotionList::getTrack(motion, t);
        if (track == nullptr) break;
        const u8* record = reinterpret_cast<const u8*>(track);
        const u8 usage = rMotionList::read(track, &Track::mUsage);
        const u8 jointNo = rMotionList::read(track, &Track::mJointNo);
        if (usage == rMotionList::USAGE_ROOT_ROTATION) layer.mRootQuatCursor.init(record, imageEnd);
        if (usage == rMotionList::USAGE_ROOT_TRANSLATION) layer.mRootTransCursor.init(record, imageEnd);
        Joint* joint = jointNo != NO_JOINT ? findJoint(jointNo) : nullptr;
        if (joint == nullptr || layer.mpJointWork == nullptr) continue;
        Work& work = layer.mpJointWork[joint - mJoint];
        if (usage == rMotionList::USAGE_ROTATION) work.mRotation.init(record, imageEnd);
        if (usage == rMotionList::USAGE_TRANSLATION) work.mTranslation.init(record, imageEnd);
        if (usage == rMotionList::USAGE_SCALE) {
            work.mScale.init(record, imageEnd);
            layer.mAttr |= Motion::ATTR_SCALE_TRACKS;
        }
        const u8 type = rMotionList::read(track, &Track::mJointType);
        if (type != 2 && type != joint->mType) {
            joint->mType = type;
            joint->mTrans = KxVector3{joint->mOffset.x, joint->mOffset.y, joint->mOffset.z, 0.0f};
        }
        if (joint->mType != 0) {
            mMotionCalcFlag |= CALC_JOINT_TYPES;
            linkJointType(layer, *joint);
        }
        work.mFlags |= weightBits(work.mRotation, Motion::WORK_ROTATION) |
                       weightBits(work.mTranslation, Motion::WORK_TRANSLATION) |
                       weightBits(work.mScale, Motion::WORK_SCALE);
    }
    layer.mFrameMax = f32(rMotionList::read(motion, &rMotionList::Motion::mFrameNum) - 1u);
    layer.takeMotionRecords(motion, mKeyFrameNum);
    const s32 loopFrame = rMotionList::read(motion, &rMotionList::Motion::mLoopFrame);
    layer.mLoopFrame = loopFrame < 0 ? 0.0f : f32(loopFrame);
    if (loopFrame < 0) layer.mAttr |= Motion::ATTR_NO_LOOP;
    const u32 flags = rMotionList::read(motion, &rMotionList::Motion::mFlags);
    if ((flags & rMotionList::FLAG_FULL_EVALUATION) != 0) layer.mAttr |= Motion::ATTR_FULL_EVALUATION;
    if ((flags & rMotionList::FLAG_PLAIN_EVALUATION) != 0) layer.mAttr |= Motion::ATTR_PLAIN_EVALUATION;
    bindRootReferences(layer);
}

void uModel::linkJointType(Motion& layer, Joint& joint) {
    const TypeLink link = linkOf(joint.mType);
    const bool links = link.neighbours[0] != 0 || linksAlone(joint.mType);
    if (!links) return;
    giveFullWeights(layer.mpJointWork[&joint - mJoint]);
    for (u32 n = 0; n < 3; ++n) {
        if (link.neighbours[n] == 0) continue;
        // Neighbours by number, wrapping at 256; a number without a joint is skipped.
        Joint* neighbour = findJoint((joint.mNo + n + 1) & 0xFF);
        if (neighbour == nullptr) continue;
        if (neighbour->mType != link.neighbours[n]) {
            neighbour->mType = link.neighbours[n];
            neighbour->mTrans = KxVector3{neighbour->mOffset.x, neighbour->mOffset.y, neighbour->mOffset.z, 0.0f};
        }
        giveFullWeights(layer.mpJointWork[neighbour - mJoint]);
    }
}

// ---- Evaluation ----

namespace {

// The rotation and translation a layer gives a joint, the bind pose (or the
// identity) filling the channels it has no track for.
struct Sample {
    KxQuaternion rotation;
    KxVector3 translation;
};

Sample sampleChannels(Work& work, f32 frame, bool bindFill, const KxQuaternion& bindRotation,
                      const KxVector3& bindOffset) {
    Sample s;
    if (work.mRotation.getTrack() != nullptr) {
        s.rotation = quatOf(work.mRotation.sample(frame));
    } else {
        s.rotation = bindFill ? bindRotation : kIdentity;
    }
    if (work.mTranslation.getTrack() != nullptr) {
        s.translation = vectorOf(work.mTranslation.sample(frame));
    } else {
        s.translation = bindFill ? KxVector3{bindOffset.x, bindOffset.y, bindOffset.z, 0.0f} : kZero;
    }
    return s;
}

// Blends one layer's rotation and translation into the joint.
void blendInto(uModel::Joint& joint, const Sample& s, bool replace, bool additive, f32 wR, f32 wT) {
    if (replace) {
        joint.mQuat = s.rotation;
        joint.mTrans = s.translation;
    } else if (additive) {
        joint.mQuat = multiply(partOfIdentity(s.rotation, wR), joint.mQuat);
        joint.mTrans = joint.mTrans + s.translation * wT;
    } else {
        joint.mQuat = blendShorter(joint.mQuat, s.rotation, wR);
        joint.mTrans = lerp(joint.mTrans, s.translation, wT);
    }
}

bool processes(const uModel::Motion& layer, const Work& work, bool first) {
    return (first && (layer.mAttr & uModel::Motion::ATTR_OVERRIDE) == 0) ||
           (work.mFlags & (uModel::Motion::WORK_CHANNELS | uModel::Motion::WORK_LINKED)) != 0;
}

}  // namespace

void uModel::evaluatePose() {
    const bool identityReset = isIdentityPoseReset();
    bool first = true;
    for (u32 i = 0; i < mBlendNum; ++i) {
        Motion& layer = mMotion[i];
        if (!layer.hasMotion() || layer.mpJointWork == nullptr) continue;
        const bool additive = (layer.mAttr & Motion::ATTR_ADDITIVE) != 0;
        const bool replace = first || (layer.mAttr & Motion::ATTR_OVERRIDE) != 0;
        const bool bindFill = !additive && !identityReset;
        for (u32 k = 0; k < mJointNum; ++k) {
            Joint& joint = mJoint[k];
            Work& work = layer.mpJointWork[k];
            if ((joint.mAttr & Joint::ATTR_NOT_ANIMATED) != 0 || !processes(layer, work, first)) continue;
            const bool needsBind = bindFill && (work.mRotation.getTrack() == nullptr);
            const Sample s = sampleChannels(work, layer.mEvalFrame, bindFill,
                                            needsBind ? bindRotationOf(k) : kIdentity, joint.mOffset);
            if (replace) joint.mScale = KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
            blendInto(joint, s, replace, additive, layer.mBlend * work.mRotation.getWeight(),
                      layer.mBlend * work.mTranslation.getWeight());
        }
        first = false;
    }
}

void uModel::evaluatePoseFull() {
    mHasAdjustJoint = false;
    // This update's sampled local pose of every joint, for the reference points.
    Sample table[JOINT_TABLE_SIZE];
    std::memset(static_cast<void*>(table), 0, sizeof(table));
    const KxQuaternion unitQuat = mQuat;
    const KxVector3 unitPos = mPos;
    KxVector3 reference = unitPos;
    const bool identityReset = isIdentityPoseReset();
    bool first = true;
    for (u32 i = 0; i < mBlendNum; ++i) {
        Motion& layer = mMotion[i];
        if (!layer.hasMotion() || layer.mpJointWork == nullptr) continue;
        const bool additive = (layer.mAttr & Motion::ATTR_ADDITIVE) != 0;
        const bool replace = first || (layer.mAttr & Motion::ATTR_OVERRIDE) != 0;
        const bool bindFill = !additive && !identityReset;
        for (u32 k = 0; k < mJointNum; ++k) {
            Joint& joint = mJoint[k];
            if ((joint.mAttr & Joint::ATTR_NOT_ANIMATED) != 0) continue;
            // A mirrored layer plays the symmetric joint's channels.
            const bool mirror = layer.isMirrored() && joint.mSymmetry < mJointNum;
            const u32 source = mirror ? joint.mSymmetry : k;
            Work& work = layer.mpJointWork[source];
            if (!processes(layer, work, first)) continue;
            Sample s = sampleChannels(work, layer.mEvalFrame, bindFill,
                                      bindFill && work.mRotation.getTrack() == nullptr ? bindRotationOf(source)
                                                                                       : kIdentity,
                                      mJoint[source].mOffset);
            if (mirror) mirrorJointPose(&joint, s.rotation, s.translation);

            const KxVector3 scale = work.mScale.getTrack() != nullptr ? vectorOf(work.mScale.sample(layer.mEvalFrame))
                                                                       : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
            const f32 wS = layer.mBlend * work.mScale.getWeight();
            const KxVector3 one{1.0f, 1.0f, 1.0f, 0.0f};
            if (replace) {
                joint.mScale = scale;
            } else if (additive) {
                joint.mScale = componentProduct(one + (scale - one) * wS, joint.mScale);
            } else {
                joint.mScale = lerp(joint.mScale, scale, wS);
            }
            table[k] = s;

            const f32 wT = layer.mBlend * work.mTranslation.getWeight();
            if (joint.mType != 0) {
                mHasAdjustJoint = true;
                if (isReferenceType(joint.mType)) {
                    // The parent's world position from this update's sampled poses.
                    KxVector3 point = kZero;
                    u32 steps = 0;
                    for (u32 a = joint.mParent; a < mJointNum && steps <= mJointNum; a = mJoint[a].mParent, ++steps) {
                        point = rotate(table[a].rotation, point) + table[a].translation;
                    }
                    reference = rotate(unitQuat, point) + unitPos;
                } else if (joint.mType == TYPE_AIM) {
                    const KxVector3 d = rotate(unitQuat, s.translation) + unitPos - reference;
                    const f32 length = d.length();
                    s.translation = length >= MIN_LENGTH ? d * (1.0f / length) : d;
                    joint.mLength = replace ? length : (1.0f - wT) * joint.mLength + wT * length;
                }
            }
            blendInto(joint, s, replace, additive, layer.mBlend * work.mRotation.getWeight(), wT);
            if (joint.mType == TYPE_AIM) joint.mTrans = joint.mTrans.normalized();
        }
        first = false;
    }
}

void uModel::mirrorJointPose(const Joint* joint, KxQuaternion& rotation, KxVector3& translation) const {
    const u32 self = mpJointMap[joint->mNo];
    const u32 symmetric = joint->mSymmetry;
    const u32 symmetricParent = symmetric < mJointNum ? mJoint[symmetric].mParent : NO_JOINT;
    KxMatrix44 reflect = KxMatrix44::identity();
    reflect.m[0][0] = -1.0f;
    // B(X) is a rotation: its inverse is its transpose. A missing joint gives the identity.
    const KxMatrix44 local = transposed3(inverseBindRotation(self)) * reflect * inverseBindRotation(symmetric) *
                             localOf(rotation, translation) * transposed3(inverseBindRotation(symmetricParent)) *
                             reflect * inverseBindRotation(joint->mParent);
    rotation = Joint::quaternionOf(local);
    translation = KxVector3{local.m[3][0], local.m[3][1], local.m[3][2], 0.0f};
}

// ---- Cross-fades ----

void uModel::applyBlendSources() {
    bool fading = false;
    for (u32 i = 0; i < mBlendNum && !fading; ++i) fading = (mMotion[i].mState & Motion::STATE_CROSS_FADE) != 0;
    if (!fading) {
        mPersistentCalcFlag = 0;
        return;
    }
    if (mpJointBlendSources == nullptr) return;
    for (u32 k = 0; k < mJointNum; ++k) {
        const JointBlendSource& source = mpJointBlendSources[k];
        Joint& joint = mJoint[k];
        if (source.mOwner < 0 || source.mOwner >= s32(LAYER_NUM)) continue;
        if ((joint.mAttr & (Joint::ATTR_NOT_ANIMATED | Joint::ATTR_NO_CROSS_FADE)) != 0) continue;
        const f32 w = mMotion[source.mOwner].mInterWeight;
        if (w == 0.0f) continue;
        joint.mQuat = blendShorter(joint.mQuat, source.mQuat, w);
        joint.mTrans = lerp(joint.mTrans, source.mTrans, w);
        joint.mScale = lerp(joint.mScale, source.mScale, w);
    }
}
