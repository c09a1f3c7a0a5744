#include "model/units/uFacial.h"

#include <cmath>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/units/HeldResource.h"
#include "model/resource/rFacialAnimation.h"

KX_DEFINE_CLASS(uFacial, cUnit, 0);

namespace {

KxAllocator* facialAllocator() { return kxAllocatorOf(&uFacial::DTI); }

template <class T>
T* facialAllocArray(u32 count) {
    KxAllocator* allocator = facialAllocator();
    return count != 0 && allocator != nullptr ? static_cast<T*>(allocator->alloc(u64(count) * sizeof(T), 16)) : nullptr;
}

template <class T>
void facialFreeArray(T*& block) {
    if (KxAllocator* allocator = facialAllocator(); allocator != nullptr && block != nullptr) allocator->free(block);
    block = nullptr;
}

KxQuaternion quat(const f32* v) { return {v[0], v[1], v[2], v[3]}; }
KxVector3 vector(const f32* v) { return {v[0], v[1], v[2], 0.0f}; }

bool holdsValuePerPattern(const uFacial::PatternRecord& record) {
    return record.mUsage == uFacial::USAGE_ROTATION ? record.mKind == uFacial::KIND_PER_PATTERN_ROTATION
                                                    : record.mKind == uFacial::KIND_PER_PATTERN_VECTOR;
}

}  // namespace

uFacial::uFacial() { setDrawMode(DRAW_MODE); }

uFacial::~uFacial() {
    freeBuffers();
    exchangeHeldResource(mpPattern, nullptr);
    cResource* animation = mpAnimation;
    exchangeHeldResource(animation, nullptr);
    mpAnimation = nullptr;
}

void uFacial::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uFacial;
    KxProperty custom;
    list.add(KxProperty::accessor<&T::getModelValue, &T::setModelObject>(this, "mpModel", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::initCustom<&T::getPattern, &T::setPattern>(custom, this, "mpPattern", "resource", 0));
    list.add(KxProperty::initCustom<&T::getAnimationValue, &T::setAnimation>(custom, this, "mpAnimation", "resource", 0));
    list.add(KxProperty::accessor<&T::getEyeJointNumRight>(this, "mEyeJointNumRight", KX_PROP_TYPE_S32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getEyeJointNumLeft>(this, "mEyeJointNumLeft", KX_PROP_TYPE_S32, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getFrame, &T::setFrame>(this, "mFrame", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mLoop", KX_PROP_TYPE_BOOL, &mLoop));
    list.add(KxProperty::field(this, "mPause", KX_PROP_TYPE_BOOL, &mPause));
}

const char* uFacial::getName() {
    if (mpAnimation == nullptr) return cUnit::getName();
    const char* path = mpAnimation->getPath();
    const char* slash = std::strrchr(path, '\\');
    return slash != nullptr ? slash + 1 : path;
}

KxObject* uFacial::getModelValue() const { return mModel.get(); }
cResource* uFacial::getAnimationValue() const { return mpAnimation; }

void uFacial::setModelObject(KxObject* object) {
    mModel.set(kxCast<uModel>(object));
}

uModel* uFacial::getModel() const { return static_cast<uModel*>(mModel.get()); }

void uFacial::setPattern(cResource* pattern) {
    if (pattern == mpPattern) return;
    const auto* source = dynamic_cast<const uFacialPatternSource*>(pattern);
    exchangeHeldResource(mpPattern, source != nullptr ? pattern : nullptr);
    mpPatternSource = source;
    rebuild();
}

void uFacial::setAnimation(cResource* animation) {
    if (animation == mpAnimation) return;
    rFacialAnimation* next =
        kxCast<rFacialAnimation>(animation);
    cResource* held = mpAnimation;
    exchangeHeldResource(held, next);
    mpAnimation = next;
    rebuild();
}

void uFacial::setFrame(f32 frame) {
    mFrame = frame;
    if (mpAnimation == nullptr) return;
    for (u32 i = 0; i < mKeyCursorNum; ++i) mpKeyCursors[i] = mpAnimation->findKey(i, frame, 0);
}

s32 uFacial::getEyeJointNumRight() const { return mpAnimation != nullptr ? mpAnimation->getEyeJointNumRight() : -1; }
s32 uFacial::getEyeJointNumLeft() const { return mpAnimation != nullptr ? mpAnimation->getEyeJointNumLeft() : 0; }

void uFacial::freeBuffers() {
    facialFreeArray(mpBasePose);
    facialFreeArray(mpKeyCursors);
    mBasePoseNum = 0;
    mKeyCursorNum = 0;
}

void uFacial::rebuild() {
    if (mpPatternSource == nullptr || mpAnimation == nullptr) {
        freeBuffers();
        return;
    }
    const u32 records = mpPatternSource->getPatternRecordNum();
    if (records != mBasePoseNum || mpBasePose == nullptr) {
        facialFreeArray(mpBasePose);
        mpBasePose = facialAllocArray<BasePose>(records);
        mBasePoseNum = mpBasePose != nullptr ? records : 0;
        for (u32 j = 0; j < mBasePoseNum; ++j) mpBasePose[j] = BasePose{};
    }
    facialFreeArray(mpKeyCursors);
    const u32 tracks = mpAnimation->getTrackNum();
    mpKeyCursors = facialAllocArray<s32>(tracks);
    mKeyCursorNum = mpKeyCursors != nullptr ? tracks : 0;
    setFrame(mFrame);
}

const f32* uFacial::element(u32 record, u32 index) const {
    if (index >= mpPatternSource->getPatternElementNum(record)) return nullptr;
    const PatternRecord* r = mpPatternSource->getPatternRecord(record);
    const u32 width = r->mUsage == USAGE_ROTATION ? 4 : 3;
    return reinterpret_cast<const f32*>(static_cast<uintptr_t>(r->mData)) + u64(index) * width;
}

void uFacial::move() {
    uModel* model = getModel();
    if (model == nullptr) return;
    if (!model->isAlive()) {
        mModel.set(nullptr);
        return;
    }
    if (mpPatternSource == nullptr || mpAnimation == nullptr) return;
    applyPatterns(*model);
    driveEyes(*model);
    model->updateWorldMatrix();
    advanceFrame();
}

void uFacial::advanceFrame() {
    if (!mPause) {
        mFrame += mSpeed * mDeltaTime;
        const f32 whole = std::trunc(mFrame);
        for (u32 i = 0; i < mKeyCursorNum; ++i) {
            const KxFCurveKeyData* next = mpAnimation->getKey(i, mpKeyCursors[i] + 1);
            if (next != nullptr && whole > static_cast<f32>(next->frame)) {
                mpKeyCursors[i] = mpAnimation->findKey(i, mFrame, mpKeyCursors[i] + 1);
            }
        }
    }
    const f32 frames = static_cast<f32>(mpAnimation->getFrameCount());
    if (mFrame >= frames) {
        if (mLoop) {
            mFrame -= frames;
            for (u32 i = 0; i < mKeyCursorNum; ++i) mpKeyCursors[i] = 0;
        } else {
            mFrame = frames - 1.0f;
        }
    }
}

void uFacial::applyPatterns(uModel& model) {
    if (mpAnimation == nullptr || mpPatternSource == nullptr || mpAnimation->getTrackNum() <= 3) return;
    const bool hasMotion = model.getMotionList(0) != nullptr;
    const u32 records = mBasePoseNum < mpPatternSource->getPatternRecordNum() ? mBasePoseNum
                                                                              : mpPatternSource->getPatternRecordNum();
    for (u32 j = 0; j < records; ++j) {
        const PatternRecord& record = *mpPatternSource->getPatternRecord(j);
        uModel::Joint* joint = model.findJoint(record.mJointNo);
        const f32* v = element(j, 0);
        if (joint == nullptr || v == nullptr) continue;
        BasePose& base = mpBasePose[j];
        if (record.mUsage == USAGE_ROTATION) {
            KxQuaternion q = quat(v);
            if (!hasMotion) {
                const f32 dot = q.x * joint->mQuat.x + q.y * joint->mQuat.y + q.z * joint->mQuat.z + q.w * joint->mQuat.w;
                const f32 sign = dot < 0.0f ? -1.0f : 1.0f;
                const f32 length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
                const f32 scale = length > 0.0f ? sign / length : sign;
                q = {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
                joint->mQuat = q;
            }
            base.mRotation = q;
        } else if (record.mUsage == USAGE_TRANSLATION) {
            joint->mTrans = base.mTrans = vector(v);
        } else if (record.mUsage == USAGE_SCALE) {
            base.mScale = vector(v);
            if (!hasMotion) joint->mScale = base.mScale;
        }
    }
    for (u32 i = 4; i < mpAnimation->getTrackNum() && i < mKeyCursorNum; ++i) {
        const f32 w = mpAnimation->evaluate(i, mFrame, mpKeyCursors[i]);
        if (!(std::fabs(w) >= WEIGHT_EPSILON)) continue;
        const u32 pattern = i - 3;
        for (u32 j = 0; j < records; ++j) {
            const PatternRecord& record = *mpPatternSource->getPatternRecord(j);
            uModel::Joint* joint = model.findJoint(record.mJointNo);
            if (joint == nullptr || joint->mParent == uModel::NO_JOINT) continue;
            const f32* e = element(j, holdsValuePerPattern(record) ? pattern : 0);
            if (e == nullptr) continue;
            const BasePose& base = mpBasePose[j];
            if (record.mUsage == USAGE_ROTATION) {
                joint->mQuat.x += (e[0] - base.mRotation.x) * w;
                joint->mQuat.y += (e[1] - base.mRotation.y) * w;
                joint->mQuat.z += (e[2] - base.mRotation.z) * w;
                joint->mQuat.w += (e[3] - base.mRotation.w) * w;
            } else if (record.mUsage == USAGE_TRANSLATION || record.mUsage == USAGE_SCALE) {
                KxVector3& target = record.mUsage == USAGE_TRANSLATION ? joint->mTrans : joint->mScale;
                const KxVector3& from = record.mUsage == USAGE_TRANSLATION ? base.mTrans : base.mScale;
                target.x += (e[0] - from.x) * w;
                target.y += (e[1] - from.y) * w;
                target.z += (e[2] - from.z) * w;
            }
        }
    }
}

void uFacial::resetJointFromPattern(uModel& model, s32 jointNo) {
    uModel::Joint* joint = model.findJoint(u32(jointNo) & 0xFF);
    if (joint == nullptr || mpPatternSource == nullptr) return;
    for (u32 j = 0; j < mpPatternSource->getPatternRecordNum(); ++j) {
        const PatternRecord& record = *mpPatternSource->getPatternRecord(j);
        const f32* v = element(j, 0);
        if (record.mJointNo != (u32(jointNo) & 0xFF) || v == nullptr) continue;
        if (record.mUsage == USAGE_ROTATION) joint->mQuat = quat(v);
        if (record.mUsage == USAGE_TRANSLATION) joint->mTrans = vector(v);
        if (record.mUsage == USAGE_SCALE) joint->mScale = vector(v);
    }
}

void uFacial::driveEyes(uModel& model) {
    // An animation without all four eye tracks leaves the eyes alone.
    if (mpAnimation == nullptr || mpAnimation->isEyeFixed() != 0 ||
        mKeyCursorNum < rFacialAnimation::EYE_TRACK_NUM) {
        return;
    }
    driveEye(model, mpAnimation->getEyeJointNumRight(), 0, 1);
    driveEye(model, mpAnimation->getEyeJointNumLeft(), 2, 3);
}

// The eye angles apply after the joint's own rotation, in the parent's frame.
void uFacial::driveEye(uModel& model, s32 jointNo, u32 trackX, u32 trackY) {
    uModel::Joint* joint = model.findJoint(u32(jointNo) & 0xFF);
    if (joint == nullptr) return;
    resetJointFromPattern(model, jointNo);
    const f32 ax = mpAnimation->evaluate(trackX, mFrame, mpKeyCursors[trackX]);
    const f32 ay = mpAnimation->evaluate(trackY, mFrame, mpKeyCursors[trackY]);
    KxMatrix44 local;
    joint->getLocalMatrix(&local);
    joint->mQuat = uModel::Joint::quaternionOf(local * KxMatrix44::rotationX(ax) * KxMatrix44::rotationY(ay));
}
