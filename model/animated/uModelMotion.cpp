#include "model/animated/uModelMotion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/MotionMath.h"
#include "model/animated/uModel.h"

KX_DEFINE_CLASS_NAMED(uModelMotion, "uModel::Motion", KxObject, 0);

namespace {

using namespace nMotionMath;
using Page = rMotionList::SequencePage;
using Span = rMotionList::SequenceSpan;
using KeyTrack = rMotionList::KeyFrameTrack;
using Key = rMotionList::KeyFrameKey;

// A position less than this below (forward) or above (backward) a whole
// frame counts as that frame.
constexpr f32 SNAP = 0.0005f;
// Wraps of one advance that carry the root references one by one; the rest
// of a huge step is reduced arithmetically.
constexpr s64 MAX_CARRIED_WRAPS = 64;
// Whole frames are clamped to +-2^40, far past any frame count.
constexpr f64 FRAME_LIMIT = 1099511627776.0;

// The property flags of the layer's descriptors (bits 16-31 of the type word).
constexpr u32 flagsOf(u32 upper) { return upper << 16; }
constexpr u32 READONLY = flagsOf(0x01);
constexpr u32 READONLY_TRANSIENT = flagsOf(0x03);
constexpr u32 HEX = flagsOf(0x800);

s32 keyNumOf(const KeyTrack* track) { return std::max(rMotionList::read(track, &KeyTrack::mKeyNum), 0); }
f32 keyFrameOf(const Key* key) { return f32(rMotionList::read(key, &Key::mWord) >> 8 & 0xFFFF); }
u32 keyBitsOf(const Key* key) { return rMotionList::read(key, &Key::mValue); }

f32 asFloat(u32 bits) {
    f32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}
u32 bitsOf(f32 value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The value of segment (a, b) at t as the key's interpolation code says; an
// integer channel adds the interpolated part truncated toward zero.
u32 segmentValue(u32 kind, const Key* a, const Key* b, f32 t) {
    const u32 code = rMotionList::read(a, &Key::mWord) & 0xFF;
    const bool integer = kind == 0;
    if (kind > 1) return 0;
    const u32 first = keyBitsOf(a);
    const f32 va = integer ? f32(s32(first)) : asFloat(first);
    const f32 vb = integer ? f32(s32(keyBitsOf(b))) : asFloat(keyBitsOf(b));
    f32 added;
    if (code == 0) {
        return first;
    } else if (code == 1) {
        added = (vb - va) * t;
    } else if (code == 2) {
        const f32 m0 = rMotionList::read(a, &Key::mTangentOut);
        const f32 m1 = rMotionList::read(a, &Key::mTangentIn);
        added = (m0 + (3.0f * (vb - va) - 2.0f * m0 - m1 + (2.0f * (va - vb) + m0 + m1) * t) * t) * t;
    } else {
        return 0;
    }
    if (!integer) return bitsOf(va + added);
    if (!(added == added)) return first;
    const f32 truncated = std::clamp(added, -2147483648.0f, 2147483520.0f);
    return u32(s32(first) + s32(truncated));
}

}  // namespace

uModelMotion::~uModelMotion() { freeJointWork(); }

s64 uModelMotion::wholeFrame(f64 frame) {
    if (!(frame == frame)) return 0;
    return s64(std::clamp(frame, -FRAME_LIMIT, FRAME_LIMIT));
}

void uModelMotion::freeJointWork() {
    // The array comes from the model's allocator (the model setter makes it).
    if (mpJointWork != nullptr) kxAllocatorOf(&uModel::DTI)->free(mpJointWork);
    mpJointWork = nullptr;
}

// ---- Properties ----

bool uModelMotion::hasKeyFrame(u32 channel) const {
    return channel < mKeyFrameNum && mpKeyFrameTracks != nullptr && keyNumOf(mpKeyFrameTracks + channel) != 0;
}

u32 uModelMotion::getKeyFrameValue(u32 channel) const {
    return channel < mKeyFrameNum && mpKeyFrameWork != nullptr ? mpKeyFrameWork[channel].mValue : 0;
}

u32 uModelMotion::getPrevKeyFrameValue(u32 channel) const {
    return channel < mKeyFrameNum && mpKeyFrameWork != nullptr ? mpKeyFrameWork[channel].mPrevious : 0;
}

u16 uModelMotion::getKeyFrameId(u32 channel) const {
    if (channel >= mKeyFrameNum || mpKeyFrameTracks == nullptr) return 0;
    return u16(rMotionList::read(mpKeyFrameTracks + channel, &KeyTrack::mKind) >> 8);
}

void uModelMotion::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    using T = uModelMotion;
    list.add(KxProperty::accessor<&T::getMotionNoValue, &T::setMotionNoValue>(this, "mMotionNo", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getMotionNoValue, &T::setMotionNoValue>(this, "mMotionNoHex", KX_PROP_TYPE_U32,
                                                                              flagsOf(0x02)));
    list.add(KxProperty::accessor<&T::getFrameValue, &T::setFrameValue>(this, "mFrame", KX_PROP_TYPE_F32));
    list.add(KxProperty::field(this, "mFrameMax", KX_PROP_TYPE_F32, &mFrameMax, READONLY));
    list.add(KxProperty::field(this, "mSpeed", KX_PROP_TYPE_F32, &mSpeed));
    list.add(KxProperty::field(this, "mBlend", KX_PROP_TYPE_F32, &mBlend));
    list.add(KxProperty::field(this, "mInterCount", KX_PROP_TYPE_F32, &mInterCount, READONLY));
    list.add(KxProperty::field(this, "mInterFrame", KX_PROP_TYPE_F32, &mInterFrame));
    list.add(KxProperty::field(this, "mLoopFrame", KX_PROP_TYPE_F32, &mLoopFrame));
    list.add(KxProperty::field(this, "mState", KX_PROP_TYPE_U16, &mState, READONLY_TRANSIENT));
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U32, &mAttr, HEX));
    list.add(KxProperty::field(this, "mInterCurve", KX_PROP_TYPE_EASECURVE, &mInterCurve));
    list.add(KxProperty::fieldArray(this, "mSequence", KX_PROP_TYPE_U32, mSequence, SEQUENCE_PAGES, HEX));
    list.add(KxProperty::fieldArray(this, "mPrevSequence", KX_PROP_TYPE_U32, mPrevSequence, SEQUENCE_PAGES, HEX));
    list.add(KxProperty::accessor<&T::getKeyFrameNum>(this, "KeyFrameNum", KX_PROP_TYPE_U32, READONLY_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::hasKeyFrame, nullptr, &T::getKeyFrameNum, &T::resizeNothing>(
        this, "HasKeyFrame", KX_PROP_TYPE_BOOL, READONLY_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::getKeyFrameValue, nullptr, &T::getKeyFrameNum, &T::resizeNothing>(
        this, "KeyFrame", KX_PROP_TYPE_U32, READONLY_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::getPrevKeyFrameValue, nullptr, &T::getKeyFrameNum, &T::resizeNothing>(
        this, "PrevKeyFrame", KX_PROP_TYPE_U32, READONLY_TRANSIENT));
    list.add(KxProperty::arrayAccessor<&T::getKeyFrameId, nullptr, &T::getKeyFrameNum, &T::resizeNothing>(
        this, "KeyFrameWork", KX_PROP_TYPE_U16, READONLY_TRANSIENT));
    list.add(KxProperty::field(this, "mPrevTrans", KX_PROP_TYPE_VECTOR3, &mPrevTrans, READONLY));
    list.add(KxProperty::field(this, "mPrevQuat", KX_PROP_TYPE_QUATERNION, &mPrevQuat, READONLY));
    list.add(KxProperty::field(this, "mBaseTrans", KX_PROP_TYPE_VECTOR3, &mBaseTrans, READONLY));
    list.add(KxProperty::field(this, "mBaseQuat", KX_PROP_TYPE_QUATERNION, &mBaseQuat, READONLY));
}

// ---- Motion changes and bound records ----

u16 uModelMotion::setMotionNo(u32 motionNo) {
    mMotionNo = u16(motionNo);
    mState |= STATE_REBIND;
    mInterCount = mInterFrame;
    if (mInterFrame != 0.0f) mState |= STATE_CROSS_FADE;
    return mState;
}

void uModelMotion::clearBinding(u32 jointNum) {
    mRootTrans = kZero;
    mRootQuat = kIdentity;
    mRootTransCursor = KxTrackCursor{};
    mRootQuatCursor = KxTrackCursor{};
    mPrevQuat = mBaseQuat = kIdentity;
    mPrevTrans = mBaseTrans = kZero;
    takeMotionRecords(nullptr, 0);
    if (mpJointWork != nullptr) {
        for (u32 j = 0; j < jointNum; ++j) mpJointWork[j] = JointWork{};
    }
}

void uModelMotion::takeMotionRecords(const rMotionList::Motion* motion, u32 channels) {
    for (u32 page = 0; page < SEQUENCE_PAGES; ++page) {
        mpSequencePage[page] = motion != nullptr ? rMotionList::getSequencePage(motion, page) : nullptr;
    }
    mpKeyFrameTracks = motion != nullptr ? rMotionList::getKeyFrameTrack(motion, 0) : nullptr;
    mKeyFrameNum = mpKeyFrameTracks != nullptr ? std::min(rMotionList::getKeyFrameTrackNum(motion), channels) : 0;
}

void uModelMotion::restartKeyFrames(u32 channels) {
    if (mpKeyFrameWork == nullptr) return;
    for (u32 i = 0; i < channels; ++i) {
        mpKeyFrameWork[i].mPrevious = mpKeyFrameWork[i].mValue;
        mpKeyFrameWork[i].mValue = 0;
        mpKeyFrameWork[i].mKey = 0;
    }
}

// ---- Sequence bits and key-frame channels ----

u32 uModelMotion::getSequenceBits(u32 page, s64 from, s64 to) const {
    const Page* record = page < SEQUENCE_PAGES ? mpSequencePage[page] : nullptr;
    if (record == nullptr) return 0;
    // The loader has checked the spans against the image; a negative count is none.
    const s32 count = rMotionList::read(record, &Page::mSpanNum);
    const Span* spans = rMotionList::address<Span>(record, &Page::mSpans);
    u32 bits = 0;
    s64 end = 0;
    for (s32 i = 0; spans != nullptr && i < count; ++i) {
        end += rMotionList::read(spans + i, &Span::mLength);
        if (from < end) bits |= rMotionList::read(spans + i, &Span::mBits);
        if (to < end) break;
    }
    return bits;
}

void uModelMotion::evaluateKeyFrames(f32 frame) {
    if (mpKeyFrameWork == nullptr) return;
    for (u32 i = 0; i < mKeyFrameNum; ++i) mpKeyFrameWork[i].mValue = keyFrameValue(i, frame);
}

u32 uModelMotion::keyFrameValue(u32 channel, f32 x) {
    const KeyTrack* track = mpKeyFrameTracks + channel;
    const u32 count = u32(keyNumOf(track));
    const Key* keys = rMotionList::address<Key>(track, &KeyTrack::mKeys);
    if (count == 0 || keys == nullptr) return 0;
    if (count == 1) return keyBitsOf(keys);
    KeyFrameWork& work = mpKeyFrameWork[channel];
    // A key index left by another motion may lie past this one's keys.
    u32 j = work.mKey < count ? work.mKey : 0;
    if (x >= keyFrameOf(keys + j)) {
        if (j == count - 1) return keyBitsOf(keys + j);
    } else {
        if (j == 0) return keyBitsOf(keys);
        j = 0;
        if (x < keyFrameOf(keys)) {
            work.mKey = 0;
            return keyBitsOf(keys);
        }
    }
    while (keyFrameOf(keys + j + 1) < x) {
        if (++j == count - 1) {
            work.mKey = j;
            return keyBitsOf(keys + j);
        }
    }
    work.mKey = j;
    const f32 width = keyFrameOf(keys + j + 1) - keyFrameOf(keys + j);
    // A segment of two keys on one frame holds the first key's value.
    if (!(width > 0.0f)) return keyBitsOf(keys + j);
    const u32 kind = rMotionList::read(track, &KeyTrack::mKind) & 0xFF;
    return segmentValue(kind, keys + j, keys + j + 1, (x - keyFrameOf(keys + j)) / width);
}

// ---- The advance ----

bool uModelMotion::advance(f32 delta) {
    bool fadeEnded = false;
    stepCrossFade(delta, fadeEnded);
    if (!hasMotion()) {
        mState |= STATE_AT_END_NEXT | STATE_ENDED;
        return fadeEnded;
    }
    f32 step = delta * mSpeed;
    // A step that is not finite does not advance; nor does a position that is not.
    if (!std::isfinite(step)) step = 0.0f;
    if (!std::isfinite(mPosition)) mPosition = 0.0f;
    updateOverrun(step);
    const u16 before = mState;
    mPrevState = before;
    mFrame = mPosition;
    const bool paused = (mAttr & ATTR_PAUSED) != 0;
    if (!paused) mPosition += step;
    const s64 lastWhole = wholeFrame(mFrameMax);
    s64 reached = 0;
    const bool forward = step >= 0.0f;
    const bool wrapped = forward ? advanceForward(step, lastWhole, reached) : advanceBackward(step, reached);
    if (mFrameMax == 1.0f) mState |= STATE_AT_END_NEXT;
    if (!paused) {
        collectSequence(wholeFrame(mFrame), reached, forward, wrapped, lastWhole);
        if (mpKeyFrameWork != nullptr) {
            for (u32 i = 0; i < mKeyFrameNum; ++i) mpKeyFrameWork[i].mPrevious = mpKeyFrameWork[i].mValue;
        }
        evaluateKeyFrames(mPosition);
    }
    mLastStep = step;
    return fadeEnded;
}

void uModelMotion::stepCrossFade(f32 delta, bool& ended) {
    if ((mState & STATE_CROSS_FADE) == 0 || (mInterCount == 0.0f && mInterWeight == 0.0f)) return;
    mInterCount -= delta;
    if (mInterCount > 0.0f) {
        mInterWeight = mInterFrame != 0.0f ? mInterCurve.evaluate(mInterCount / mInterFrame) : 0.0f;
        return;
    }
    mInterCount = 0.0f;
    mInterWeight = 0.0f;
    mState &= u16(~STATE_CROSS_FADE);
    ended = true;
}

void uModelMotion::updateOverrun(f32 step) {
    f32 over;
    if ((mState & STATE_ENDED) != 0 && (mPrevState & STATE_AT_END_NEXT) == 0) {
        over = mFrame + mLastStep + step - mFrameMax;
    } else if ((mState & STATE_AT_END_NEXT) == 0) {
        mOverrun = 0.0f;
        return;
    } else {
        over = mPosition + step - mFrameMax;
        if (over < 0.0f) over = mPosition + mLastStep - mFrameMax;
    }
    mOverrun = over >= 0.0f ? over : 0.0f;
}

bool uModelMotion::advanceForward(f32 step, s64 lastWhole, s64& reached) {
    const u16 before = mPrevState;
    reached = wholeFrame(f64(mPosition) + SNAP);
    const bool endNext = wholeFrame(f64(mPosition) + step + SNAP) >= lastWhole;
    if (reached != wholeFrame(mPosition)) mPosition = f32(reached);
    const u16 kept = u16((before & 0xFF02) | (endNext ? STATE_AT_END_NEXT : 0));
    const u16 atEnd = u16((kept & ~STATE_AT_END_NEXT) | STATE_ENDED);
    if ((mAttr & ATTR_NO_LOOP) != 0) {
        if (reached >= lastWhole) {
            mPosition = mFrameMax;
            mState = atEnd;
        } else {
            mState = kept;
        }
        return false;
    }
    mState = kept;
    if (lastWhole < 1 || reached < lastWhole) return false;
    mState = atEnd;
    const f32 span = mFrameMax - mLoopFrame;
    if (!(span > 0.0f)) {
        mPosition = mFrameMax;
        return true;
    }
    // The number of wraps, counted rather than stepped: a tiny span or a
    // huge step must not hold the update.
    const f64 wraps = std::floor((f64(mPosition) + SNAP - f64(lastWhole)) / span) + 1.0;
    if (wraps <= f64(MAX_CARRIED_WRAPS)) {
        while (wholeFrame(f64(mPosition) + SNAP) >= lastWhole) {
            mPosition -= span;
            carryLoopForward();
        }
    } else {
        for (s64 i = 0; i < MAX_CARRIED_WRAPS; ++i) carryLoopForward();
        f64 position = f64(lastWhole) - span + std::fmod(f64(mPosition) - f64(lastWhole), f64(span));
        for (int fix = 0; fix < 3 && wholeFrame(position + SNAP) >= lastWhole; ++fix) position -= span;
        mPosition = f32(position);
    }
    reached = wholeFrame(f64(mPosition) + SNAP);
    return true;
}

bool uModelMotion::advanceBackward(f32 step, s64& reached) {
    const u16 before = mPrevState;
    reached = wholeFrame(f64(mPosition) - SNAP);
    if (reached != wholeFrame(mPosition)) mPosition = f32(wholeFrame(mPosition));
    const u16 kept = u16((before & 0xFF02) | (mPosition + step < 0.0f ? STATE_AT_END_NEXT : 0));
    if ((mAttr & ATTR_NO_LOOP) != 0) {
        if (mPosition >= 0.0f) {
            mState = kept;
        } else {
            mPosition = 0.0f;
            mState = kept | STATE_ENDED;
        }
        return false;
    }
    mState = kept;
    if (!(mFrameMax > 0.0f) || mPosition >= 0.0f) return false;
    mState = kept | STATE_ENDED;
    const f32 span = mFrameMax - mLoopFrame;
    if (!(span > 0.0f)) {
        mPosition = 0.0f;
    } else if (std::ceil(-f64(mPosition) / span) <= f64(MAX_CARRIED_WRAPS)) {
        while (mPosition < 0.0f) {
            mPosition += span;
            carryLoopBackward();
        }
    } else {
        for (s64 i = 0; i < MAX_CARRIED_WRAPS; ++i) carryLoopBackward();
        const f64 rest = std::fmod(f64(mPosition), f64(span));
        mPosition = std::max(f32(rest < 0.0 ? rest + span : rest), 0.0f);
    }
    reached = wholeFrame(f64(mPosition) + SNAP);
    return false;
}

void uModelMotion::collectSequence(s64 before, s64 reached, bool forward, bool wrapped, s64 lastWhole) {
    const s64 last = lastWhole - 1;
    struct Range {
        s64 from, to;
    } ranges[2];
    u32 rangeNum = 0;
    auto add = [&](s64 from, s64 to) { ranges[rangeNum++] = Range{std::min(from, last), std::min(to, last)}; };
    if (forward && wrapped) {
        if (before < lastWhole) add(before + 1, last);
        add(wholeFrame(mLoopFrame), reached);
    } else if (forward) {
        const s64 upTo = std::min(reached, lastWhole);
        const s64 start = before >= lastWhole ? lastWhole : before < reached ? before + 1 : before;
        add(start, upTo);
        if ((mState & STATE_AT_END_NEXT) != 0 && (mAttr & ATTR_NO_SEQUENCE_AHEAD) == 0) add(upTo, last);
    } else {
        add(reached, before);
    }
    for (u32 page = 0; page < SEQUENCE_PAGES; ++page) {
        mPrevSequence[page] = mSequence[page];
        u32 bits = 0;
        for (u32 r = 0; r < rangeNum; ++r) bits |= getSequenceBits(page, ranges[r].from, ranges[r].to);
        mSequence[page] = bits;
    }
}

// ---- Loop carry of the root references ----

void uModelMotion::carryLoopForward() {
    const KxQuaternion back = inverse(mBaseQuat);
    mPrevTrans = rotate(back, mPrevTrans - mBaseTrans);
    mPrevQuat = multiply(back, mPrevQuat);
}

void uModelMotion::carryLoopBackward() {
    mPrevTrans = rotate(mBaseQuat, mPrevTrans) + mBaseTrans;
    mPrevQuat = multiply(mBaseQuat, mPrevQuat);
}
