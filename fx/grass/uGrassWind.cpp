#include "fx/grass/uGrassWind.h"

#include <algorithm>
#include <cmath>

#include "app/main/sMain.h"
#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uEnvMapCommon.h"
#include "fx/environment/uWind.h"

KX_DEFINE_CLASS_NO_CREATE(uGrassWind, uGrassEffect, KxDTI::ABSTRACT);
KX_DEFINE_CLASS_NAMED(uGrassWind::cSwingParameters, "uGrassWind::cSwingParameters", KxObject, 0);
KX_DEFINE_CLASS(uGrassWindDirection, uGrassWind, 0);
KX_DEFINE_CLASS(uGrassWindPoint, uGrassWind, 0);
KX_DEFINE_CLASS(uGrassWindLine, uGrassWind, 0);
KX_DEFINE_CLASS(uGrassWindGlobal, uGrassWind, 0);

namespace {

constexpr f32 kSwingRows[3][3] = {{1.1743f, 1.4711f, 1.6447f}, {1.4711f, 1.6447f, 1.1743f}, {1.6447f, 1.1743f, 1.4711f}};

f32 wrapPhase(f32 phase) {
    const f32 wrapped = std::fmod(phase, uGrassWind::TWO_PI);
    return wrapped < 0.0f ? wrapped + uGrassWind::TWO_PI : wrapped;
}

// Not a number (a zero radius at its own centre) counts as 0.
f32 clamp01(f32 value) { return !(value > 0.0f) ? 0.0f : value < 1.0f ? value : 1.0f; }

KxVector3 sub(const KxVector3& a, const KxVector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f}; }
KxVector3 add(const KxVector3& a, const KxVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
KxVector3 scale(const KxVector3& a, f32 s) { return {a.x * s, a.y * s, a.z * s, 0.0f}; }
KxVector4 asVector4(const KxVector3& a) { return {a.x, a.y, a.z, 0.0f}; }

// The fall-off and wave of point and line winds at distance `r` inside `radius`.
f32 localStrength(const uGrassWind& wind, f32 r, f32 radius) {
    return clamp01(1.0f - r / radius) * wind.mAmplification *
           (std::sin(r * wind.mFrequency + wind.mElapsedPhase) + 1.0f);
}

f32 mainFps() {
    const sMain* main = sMain::getInstance();
    return main != nullptr && main->mFps > 0.0f ? main->mFps : 60.0f;
}

}  // namespace

// ---- Swing parameters ----

uGrassWind::cSwingParameters::cSwingParameters() { setMatrixRows(1.0f); }

void uGrassWind::cSwingParameters::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    const auto f32Field = [&](const char* name, f32* field, u32 flags = 0) {
        list.add(KxProperty::field(this, name, KX_PROP_TYPE_F32, field, flags));
    };
    list.add(KxProperty::field(this, "mUseInterpolateSpeed", KX_PROP_TYPE_BOOL, &mUseInterpolateSpeed));
    f32Field("mInterpolateSpeed", &mInterpolateSpeed);
    list.add(KxProperty::field(this, "mUseLogistic", KX_PROP_TYPE_BOOL, &mUseLogistic));
    f32Field("mUpdateInterval", &mUpdateInterval);
    f32Field("mBias", &mBias);
    f32Field("mModelAmp", &mModelAmp);
    f32Field("mModelPhaseCoeff", &mModelPhaseCoeff);
    f32Field("mBasePhaseSpeed", &mBasePhaseSpeed);
    f32Field("mNoiseRate", &mNoiseRate);
    f32Field("mPhaseSpeed", &mPhaseSpeed, KX_PROP_READONLY);
    f32Field("mCurrentPhaseSpeed", &mCurrentPhaseSpeed, KX_PROP_READONLY);
    f32Field("mBasePhaseSpeed2", &mBasePhaseSpeed2);
    f32Field("mNoiseRate2", &mNoiseRate2);
    f32Field("mPhaseSpeed2", &mPhaseSpeed2, KX_PROP_READONLY);
    f32Field("mCurrentPhaseSpeed2", &mCurrentPhaseSpeed2, KX_PROP_READONLY);
}

void uGrassWind::cSwingParameters::setMatrixRows(f32 frequency) {
    for (u32 r = 0; r < 3; ++r) {
        mMatrix[r] = {frequency * kSwingRows[r][0], frequency * kSwingRows[r][1], frequency * kSwingRows[r][2], 0.0f};
    }
    mMatrix[3] = {mSwingPhase[0], mSwingPhase[1], mSwingPhase[2], 0.0f};
}

void uGrassWind::cSwingParameters::step(f32 frequency, f32 phaseSpeed) {
    const sMain* main = sMain::getInstance();
    advance((main != nullptr ? main->mDeltaTime : 1.0f) / mainFps(), frequency, phaseSpeed);
}

void uGrassWind::cSwingParameters::advance(f32 seconds, f32 frequency, f32 phaseSpeed) {
    mIntervalTimer += seconds;
    const bool interpolate = mUseInterpolateSpeed && seconds <= MAX_INTERPOLATED_STEP;
    updateTargets();
    if (interpolate) {
        // Towards the target without a clamp: a speed may pass its target.
        const f32 k = seconds * mInterpolateSpeed;
        mCurrentPhaseSpeed += mPhaseSpeed > mCurrentPhaseSpeed ? 0.6f * k : -0.05f * k;
        mCurrentPhaseSpeed2 += mPhaseSpeed2 > mCurrentPhaseSpeed2 ? 0.6f * k : -0.05f * k;
    } else {
        mCurrentPhaseSpeed = mPhaseSpeed;
        mCurrentPhaseSpeed2 = mPhaseSpeed2;
    }
    const f32 u = seconds * phaseSpeed * mModelPhaseCoeff;
    mSwingPhase[0] = std::fmod(mSwingPhase[0] + mCurrentPhaseSpeed * u, TWO_PI);
    mSwingPhase[1] = std::fmod(mSwingPhase[1] + mCurrentPhaseSpeed2 * u, TWO_PI);
    mSwingPhase[2] = std::fmod(mSwingPhase[2] + (mPhaseSpeed + mPhaseSpeed2) * u * 0.5f, TWO_PI);
    setMatrixRows(frequency);
}

void uGrassWind::cSwingParameters::updateTargets() {
    if (!(mIntervalTimer > mUpdateInterval)) return;
    f32 first = 0.0f, second = 0.0f;
    if (mUseLogistic) {
        mLogisticState = mLogisticRate * mLogisticState * (1.0f - mLogisticState);
        mLogisticState2 = mLogisticRate2 * mLogisticState2 * (1.0f - mLogisticState2);
        first = mLogisticState;
        second = mLogisticState2;
    } else {
        first = KxRandom::toUnit(kxGlobalRandom.next());
        second = KxRandom::toUnit(kxGlobalRandom.next());
    }
    mPhaseSpeed = clamp01((2.0f * first - 1.0f) * mNoiseRate + mBasePhaseSpeed);
    mPhaseSpeed2 = clamp01((2.0f * second - 1.0f) * mNoiseRate2 + mBasePhaseSpeed2);
    // Once, however many intervals have passed.
    mIntervalTimer -= mUpdateInterval;
}

KxVector4 uGrassWind::cSwingParameters::evaluate(const KxVector3& p, f32 phaseOffset) const {
    const KxVector4* m = mMatrix;
    const KxVector4 v{p.x * m[0].x + p.y * m[1].x + p.z * m[2].x + m[3].x,
                      p.x * m[0].y + p.y * m[1].y + p.z * m[2].y + m[3].y,
                      p.x * m[0].z + p.y * m[1].z + p.z * m[2].z + m[3].z,
                      p.x * m[0].w + p.y * m[1].w + p.z * m[2].w + m[3].w};
    const f32 x = std::cos(std::fmod(phaseOffset + v.x, TWO_PI)) * mModelAmp - mBias;
    return {x, std::sin(x) * mModelAmp, std::cos(v.z) * mModelAmp, v.w};
}

// ---- The wind base ----

uGrassWind::uGrassWind() {
    if (sScene* scene = sScene::getInstance()) scene->registerUnit(this);
}

uGrassWind::~uGrassWind() {
    if (sScene* scene = sScene::getInstance()) scene->unregisterUnit(this);
}

void uGrassWind::buildPropertyList(KxPropertyList& list) {
    uGrassEffect::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAmplification", KX_PROP_TYPE_F32, &mAmplification));
    list.add(KxProperty::field(this, "mFrequency", KX_PROP_TYPE_F32, &mFrequency));
    list.add(KxProperty::field(this, "mPhase", KX_PROP_TYPE_F32, &mPhase));
    list.add(KxProperty::field(this, "mElapsedPhase", KX_PROP_TYPE_F32, &mElapsedPhase));
    list.add(KxProperty::field(this, "mWindGroup", KX_PROP_TYPE_U32, &mWindGroup));
}

void uGrassWind::getSceneOrder(s32& kind, s32& order) {
    kind = s32(mKind == TYPE_DIRECTION ? sScene::KIND_DIRECTIONAL_WIND : sScene::KIND_WIND);
    order = s32(255 - (getPriority() & 0xFF));
}

bool uGrassWind::getBoundingSphere(f32 sphere[4]) {
    sScene::Box box;
    if (mKind == TYPE_DIRECTION || !getBoundingBox(box)) return false;
    const KxVector3 centre{(box.minpos.x + box.maxpos.x) * 0.5f, (box.minpos.y + box.maxpos.y) * 0.5f,
                           (box.minpos.z + box.maxpos.z) * 0.5f, 0.0f};
    const KxVector3 half{box.maxpos.x - centre.x, box.maxpos.y - centre.y, box.maxpos.z - centre.z, 0.0f};
    sphere[0] = centre.x;
    sphere[1] = centre.y;
    sphere[2] = centre.z;
    sphere[3] = half.length();
    return true;
}

KxVector3 uGrassWind::getWindAt(const KxVector3& position) const {
    const KxVector4 wind = getWind(position);
    return {wind.x, wind.y, wind.z, 0.0f};
}

void uGrassWind::advancePhase(f32 radians) { mElapsedPhase = wrapPhase(mElapsedPhase + radians); }

f32 uGrassWind::frameSeconds() const { return mDeltaTime / mainFps(); }

void uGrassWind::moveSwinging(cSwingParameters& swing) {
    swing.step(mFrequency, mPhase);
    advancePhase(frameSeconds() * mPhase * swing.mCurrentPhaseSpeed);
    updateParams();
}

// ---- Direction ----

uGrassWindDirection::uGrassWindDirection() { mKind = TYPE_DIRECTION; }

void uGrassWindDirection::buildPropertyList(KxPropertyList& list) {
    uGrassWind::buildPropertyList(list);
    list.add(KxProperty::field(this, "mDirection", KX_PROP_TYPE_FLOAT3, &mDirection));
    list.add(KxProperty::field(this, "mParam", KX_PROP_TYPE_CLASS, &mParam));
}

void uGrassWindDirection::move() { moveSwinging(mParam); }

void uGrassWindDirection::addPosition(const KxVector3& offset, const KxVector3&) {
    const f32 along = mDirection.x * offset.x + mDirection.y * offset.y + mDirection.z * offset.z;
    advancePhase(-along * mFrequency);
}

bool uGrassWindDirection::getBoundingBox(sScene::Box& box) const {
    box = {{-10000.0f, -10000.0f, -10000.0f, 0.0f}, {10000.0f, 10000.0f, 10000.0f, 0.0f}};
    return true;
}

KxVector4 uGrassWindDirection::getSwing(const KxVector3& position, f32 phaseOffset) const {
    return mParam.evaluate(position, phaseOffset);
}

KxVector4 uGrassWindDirection::getWind(const KxVector3& p) const {
    const f32 along = mDirection.x * p.x + mDirection.y * p.y + mDirection.z * p.z;
    const f32 k = mAmplification * (std::sin(along * mFrequency + mElapsedPhase) + 1.0f);
    return {mDirection.x * k, mDirection.y * k, mDirection.z * k, 0.0f};
}

// ---- Local winds ----

uGrassWindLocal::~uGrassWindLocal() {
    if (sScene* scene = sScene::getInstance()) scene->removeFromBvh(&mBvh);
}

bool uGrassWindLocal::getBoundingBox(sScene::Box& box) const {
    box = {{mBoxMin.x, mBoxMin.y, mBoxMin.z, 0.0f}, {mBoxMax.x, mBoxMax.y, mBoxMax.z, 0.0f}};
    return true;
}

KxVector3 uGrassWindLocal::placePoint(const KxVector3& point, s32 joint) {
    cUnit* parent = mpParent.get();
    if (parent == nullptr) return point;
    if (!parent->isAlive()) {
        mpParent.set(nullptr);
        requestDelete();
        return point;
    }
    KxVector4 placed;
    if (!nEnvMap::placeByParent(mpParent, u32(joint), point, placed)) return point;
    return {placed.x, placed.y, placed.z, 0.0f};
}

void uGrassWindLocal::extendBox(const KxVector3& centre, f32 radius, bool first) {
    const KxVector3 low{centre.x - radius, centre.y - radius, centre.z - radius, 0.0f};
    const KxVector3 high{centre.x + radius, centre.y + radius, centre.z + radius, 0.0f};
    if (first) {
        mBoxMin = low;
        mBoxMax = high;
        return;
    }
    mBoxMin = {std::min(mBoxMin.x, low.x), std::min(mBoxMin.y, low.y), std::min(mBoxMin.z, low.z), 0.0f};
    mBoxMax = {std::max(mBoxMax.x, high.x), std::max(mBoxMax.y, high.y), std::max(mBoxMax.z, high.z), 0.0f};
}

// ---- Point ----

uGrassWindPoint::uGrassWindPoint() { mKind = TYPE_POINT; }

void uGrassWindPoint::buildPropertyList(KxPropertyList& list) {
    uGrassWind::buildPropertyList(list);
    list.add(KxProperty::field(this, "mPoint", KX_PROP_TYPE_VECTOR3, &mPoint));
    list.add(KxProperty::field(this, "mAttenuation", KX_PROP_TYPE_F32, &mAttenuation));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mParentNo", KX_PROP_TYPE_S32, &mParentNo));
    list.add(KxProperty::field(this, "mParam", KX_PROP_TYPE_CLASS, &mParam));
}

void uGrassWindPoint::move() { moveSwinging(mParam); }

void uGrassWindPoint::update() {
    mCentre = placePoint(mPoint, mParentNo);
    extendBox(mCentre, mAttenuation, true);
}

void uGrassWindPoint::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() == nullptr) mPoint = add(mPoint, offset);
}

KxVector4 uGrassWindPoint::getWindDirection(const KxVector3& position) const {
    const KxVector3 d = sub(position, mCentre);
    const f32 r = d.length();
    return r >= MIN_DISTANCE ? asVector4(scale(d, 1.0f / r)) : KxVector4{};
}

KxVector4 uGrassWindPoint::getSwing(const KxVector3& position, f32 phaseOffset) const {
    const KxVector4 swing = mParam.evaluate(position, phaseOffset);
    const f32 k = 1.0f - clamp01(sub(position, mCentre).length() / mAttenuation);
    return {swing.x * k, swing.y * k, swing.z * k, swing.w * k};
}

KxVector4 uGrassWindPoint::getWind(const KxVector3& position) const {
    const KxVector3 d = sub(position, mCentre);
    const f32 r = d.length();
    if (!(r >= MIN_DISTANCE)) return {};
    return asVector4(scale(d, localStrength(*this, r, mAttenuation) / r));
}

// ---- Line ----

uGrassWindLine::uGrassWindLine() { mKind = TYPE_LINE; }

void uGrassWindLine::buildPropertyList(KxPropertyList& list) {
    uGrassWind::buildPropertyList(list);
    list.add(KxProperty::field(this, "mHeadPoint", KX_PROP_TYPE_VECTOR3, &mHeadPoint));
    list.add(KxProperty::field(this, "mHeadAttenuation", KX_PROP_TYPE_F32, &mHeadAttenuation));
    list.add(KxProperty::field(this, "mTailPoint", KX_PROP_TYPE_VECTOR3, &mTailPoint));
    list.add(KxProperty::field(this, "mTailAttenuation", KX_PROP_TYPE_F32, &mTailAttenuation));
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, mpParent.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mHeadParentNo", KX_PROP_TYPE_S32, &mHeadParentNo));
    list.add(KxProperty::field(this, "mTailParentNo", KX_PROP_TYPE_S32, &mTailParentNo));
}

void uGrassWindLine::move() {
    advancePhase(mPhase * frameSeconds());
    updateParams();
}

void uGrassWindLine::update() {
    mTail = placePoint(mTailPoint, mTailParentNo);
    const KxVector3 head = placePoint(mHeadPoint, mHeadParentNo);
    mSegment = sub(head, mTail);
    extendBox(mTail, mTailAttenuation, true);
    extendBox(head, mHeadAttenuation, false);
}

void uGrassWindLine::addPosition(const KxVector3& offset, const KxVector3&) {
    if (mpParent.get() != nullptr) return;
    mHeadPoint = add(mHeadPoint, offset);
    mTailPoint = add(mTailPoint, offset);
}

KxVector4 uGrassWindLine::getWind(const KxVector3& position) const {
    f32 m = sub(position, mTail).dot(mSegment) / mSegment.dot(mSegment);
    // A segment of no length gives no number: the tail is the nearest point.
    m = std::isnan(m) ? 0.0f : clamp01(m);
    const KxVector3 d = sub(position, add(mTail, scale(mSegment, m)));
    const f32 r = d.length();
    const f32 radius = mTailAttenuation + (mHeadAttenuation - mTailAttenuation) * m;
    const f32 k = localStrength(*this, r, radius);
    return asVector4(r >= MIN_DISTANCE ? scale(d, k / r) : scale(d, k));
}

// ---- Global ----

void uGrassWindGlobal::buildPropertyList(KxPropertyList& list) {
    uGrassWind::buildPropertyList(list);
    list.add(KxProperty::field(this, "mpWind", KX_PROP_TYPE_CLASSREF, mpWind.targetSlot(), KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mStiffness", KX_PROP_TYPE_F32, &mStiffness));
    list.add(KxProperty::field(this, "mDamper", KX_PROP_TYPE_F32, &mDamper));
    list.add(KxProperty::field(this, "mPhaseCoefficient", KX_PROP_TYPE_F32, &mPhaseCoefficient));
    list.add(KxProperty::field(this, "mPhaseAttenuation", KX_PROP_TYPE_F32, &mPhaseAttenuation));
}

void uGrassWindGlobal::move() {
    if (mpWind.get() != nullptr && !mpWind.get()->isAlive()) mpWind.set(nullptr);
}

KxVector4 uGrassWindGlobal::getWindDirection(const KxVector3& position) const {
    const KxVector4 wind = getWind(position);
    const KxVector3 v{wind.x, wind.y, wind.z, 0.0f};
    const f32 r = v.length();
    return r >= MIN_DISTANCE ? asVector4(scale(v, 1.0f / r)) : KxVector4{};
}

KxVector4 uGrassWindGlobal::getWind(const KxVector3& position) const {
    const uWind* wind = dynamic_cast<const uWind*>(mpWind.get());
    if (wind == nullptr) return {};
    const KxVector4 v = wind->getWind(position);
    return {v.x, v.y, v.z, 0.0f};
}
