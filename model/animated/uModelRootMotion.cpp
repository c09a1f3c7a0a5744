// Root motion: the change of a motion's root tracks from one update to the
// next moves and turns the model unit. Each layer keeps the root values of
// its previous update, the displacement of one loop (to carry those values
// across a wrap) and the step expected over the next update; the layers'
// steps are blended in layer order and applied to the unit's placement.
#include "model/animated/MotionMath.h"
#include "model/animated/uModel.h"

using namespace nMotionMath;

namespace {

// The root values of a layer at a frame, mirrored when the layer mirrors.
struct Root {
    KxVector3 trans;
    KxQuaternion quat;
};

Root rootAt(uModel::Motion& layer, f32 frame) {
    Root root{vectorOf(layer.mRootTransCursor.sample(frame)), quatOf(layer.mRootQuatCursor.sample(frame))};
    if (layer.isRootMirrored()) root = Root{mirrored(root.trans), mirrored(root.quat)};
    return root;
}

// The change from root `from` to root `to`, in the frame of `from`'s rotation.
void stepBetween(const Root& from, const Root& to, KxVector3& trans, KxQuaternion& quat) {
    const KxQuaternion back = inverse(from.quat);
    trans = rotate(back, to.trans - from.trans);
    quat = multiply(back, to.quat);
}

constexpr u32 ABSOLUTE_BITS = uModel::Motion::ATTR_ABSOLUTE_ROOT | uModel::Motion::ATTR_ABSOLUTE_SCALED_ROOT;

}  // namespace

void uModel::bindRootReferences(Motion& layer) {
    const Root last = rootAt(layer, layer.mFrameMax);
    const Root loop = rootAt(layer, layer.mLoopFrame);
    // Both ends come mirrored from rootAt, and so does their difference.
    layer.mBaseTrans = (layer.mAttr & Motion::ATTR_NO_LOOP_TRANS) != 0 ? kZero : last.trans - loop.trans;
    layer.mBaseQuat = (layer.mAttr & Motion::ATTR_NO_LOOP_ROTATION) != 0 ? kIdentity
                                                                         : multiply(inverse(loop.quat), last.quat);
    if ((layer.mAttr & Motion::ATTR_ROOT_FROM_STEP_BEFORE) != 0) {
        const f32 before = layer.mPosition - layer.mSpeed * mDeltaTime;
        const Root root = before > 0.0f ? rootAt(layer, before) : Root{kZero, kIdentity};
        layer.mPrevTrans = root.trans;
        layer.mPrevQuat = root.quat;
    } else if ((layer.mAttr & Motion::ATTR_RESET_ROOT) != 0) {
        layer.mPrevTrans = kZero;
        layer.mPrevQuat = kIdentity;
    } else if ((layer.mAttr & Motion::ATTR_CONTINUE_STEP) != 0) {
        // The first update of this motion moves by the step the previous one would have made.
        const Root start = rootAt(layer, layer.mStartFrame);
        layer.mPrevQuat = multiply(start.quat, inverse(layer.mStepQuat));
        layer.mPrevTrans = start.trans - rotate(layer.mPrevQuat, layer.mStepTrans);
    } else {
        const Root root = rootAt(layer, layer.mPosition);
        layer.mPrevTrans = root.trans;
        layer.mPrevQuat = root.quat;
    }
}

void uModel::predictRootStep(Motion& layer, const KxVector3& rootTrans, const KxQuaternion& rootQuat) {
    const Root now{rootTrans, rootQuat};
    const bool endNext = (layer.mState & Motion::STATE_AT_END_NEXT) != 0;
    const bool ended = (layer.mState & Motion::STATE_ENDED) != 0;
    if (!endNext && !ended) {
        stepBetween(now, rootAt(layer, layer.mNextEvalFrame), layer.mStepTrans, layer.mStepQuat);
    } else if (!endNext && (layer.mPrevState & Motion::STATE_AT_END_NEXT) == 0) {
        stepBetween(rootAt(layer, layer.mFrame), rootAt(layer, layer.mFrameMax), layer.mStepTrans, layer.mStepQuat);
    } else if (endNext) {
        stepBetween(now, rootAt(layer, layer.mFrameMax), layer.mStepTrans, layer.mStepQuat);
    }
}

void uModel::updateRootMotion() {
    KxVector3 accTrans = kZero;
    KxQuaternion accQuat = kIdentity;
    bool contributed = false;
    for (u32 i = 0; i < mBlendNum; ++i) {
        Motion& layer = mMotion[i];
        if (!layer.hasMotion()) continue;
        const Root root = rootAt(layer, layer.mEvalFrame);
        layer.mRootTrans = root.trans;
        layer.mRootQuat = root.quat;
        if ((layer.mAttr & Motion::ATTR_NO_ROOT_MOTION) == 0) {
            KxVector3 d = root.trans;
            KxQuaternion dQ = root.quat;
            if ((layer.mAttr & ABSOLUTE_BITS) == 0) {
                const KxQuaternion back = inverse(layer.mPrevQuat);
                d = rotate(multiply(mQuat, back), root.trans - layer.mPrevTrans);
                dQ = multiply(back, root.quat);
            }
            const f32 wT = layer.mBlend * layer.mRootTransCursor.getWeight();
            const f32 wQ = layer.mBlend * layer.mRootQuatCursor.getWeight();
            if (!contributed) {
                accTrans = d;
                accQuat = dQ;
                contributed = true;
            } else if ((layer.mAttr & Motion::ATTR_ADDITIVE) == 0) {
                accTrans = lerp(accTrans, d, wT);
                accQuat = blendShorter(accQuat, dQ, wQ);
            } else {
                accTrans = accTrans + d * wT;
                accQuat = multiply(partOfIdentity(dQ, wQ), accQuat);
            }
        }
        predictRootStep(layer, root.trans, root.quat);
        layer.mPrevQuat = root.quat;
        layer.mPrevTrans = root.trans;
    }
    if (!contributed) {
        mDeltaQuat = kIdentity;
        mDeltaPos = kZero;
        return;
    }
    const u32 attr = mMotion[0].mAttr;
    if ((attr & ABSOLUTE_BITS) == 0) {
        // The displacement in the unit's own axes, scaled per axis, turned back.
        const KxVector3 scale{mNullTransScale.x * mScale.x, mNullTransScale.y * mScale.y,
                              mNullTransScale.z * mScale.z, 0.0f};
        const KxVector3 local = rotate(inverse(mQuat), accTrans);
        const KxVector3 displacement = rotate(mQuat, KxVector3{local.x * scale.x, local.y * scale.y, local.z * scale.z, 0.0f});
        mPos = mPos + displacement;
        mDeltaPos = displacement;
    } else {
        mPos = accTrans;
        if ((attr & Motion::ATTR_ABSOLUTE_SCALED_ROOT) != 0) {
            mPos = KxVector3{accTrans.x * mScale.x, accTrans.y * mScale.y, accTrans.z * mScale.z, 0.0f};
        }
        mDeltaPos = kZero;
    }
    if ((attr & Motion::ATTR_SET_ROTATION) == 0) {
        mQuat = normalised(multiply(mQuat, accQuat));
        mDeltaQuat = accQuat;
    } else {
        mQuat = accQuat;
        mDeltaQuat = kIdentity;
    }
}
