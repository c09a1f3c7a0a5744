#include "fx/filter/uMultiFilter.h"

#include <cmath>

#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS_NO_CREATE(uMultiFilter, uFilter, KxDTI::ABSTRACT | KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiBlurFilter, uMultiFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiColorCorrectFilter, uMultiFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiGodRaysFilter, uMultiFilter, KxDTI::HIDDEN);
KX_DEFINE_CLASS(uMultiBloomFilter, uMultiFilter, KxDTI::HIDDEN);

namespace {

constexpr f32 kMultiEpsilon = 1.1920929e-7f;

KxVector3 multiOf(const KxVector4& v) { return KxVector3{v.x, v.y, v.z, 0.0f}; }

f32 multiDistance(const KxVector3& a, const KxVector3& b) {
    const KxVector3 d = a - b;
    return std::sqrt(d.dot(d));
}

// One weighed candidate of a draw.
struct MultiCandidate {
    u32 mSlot;
    f32 mWeight;
    u32 mDepth;
    const cMultiFilterEntryHead* mpHead;
};

// Whether a goes before b: order keys descending, then depth ascending,
// weight descending and the source words descending.
bool multiPrecedes(const MultiCandidate& a, const MultiCandidate& b) {
    const cMultiFilterEntryHead& x = *a.mpHead;
    const cMultiFilterEntryHead& y = *b.mpHead;
    if (x.mOrderKey0 != y.mOrderKey0) return x.mOrderKey0 > y.mOrderKey0;
    if (x.mOrderKey1 != y.mOrderKey1) return x.mOrderKey1 > y.mOrderKey1;
    if (a.mDepth != b.mDepth) return a.mDepth < b.mDepth;
    if (a.mWeight != b.mWeight) return a.mWeight > b.mWeight;
    for (u32 i = 0; i < 3; ++i) {
        if (x.mSourceId[i] != y.mSourceId[i]) return x.mSourceId[i] > y.mSourceId[i];
    }
    return false;
}

}  // namespace

// ---- uMultiFilter ----

uMultiFilter::uMultiFilter() {
    setDrawMode(1);
    mPass = 5;
    mPriority = 1;
    mScreenLayer = 0;
}

void uMultiFilter::buildPropertyList(KxPropertyList& list) {
    uFilter::buildPropertyList(list);
    constexpr u32 flags = 0x30000;
    list.add(KxProperty::field(this, "mDrawNum", KX_PROP_TYPE_U32, &mDrawNum, flags));
    list.add(KxProperty::field(this, "mDrawMax", KX_PROP_TYPE_U32, &mDrawMax, flags));
    list.add(KxProperty::field(this, "mEntry", KX_PROP_TYPE_U32, &mEntry, flags));
}

void uMultiFilter::setDrawNum(u32 n) {
    if (n == mDrawNum) return;
    releaseEntries();
    mDrawNum = allocateEntries(n);
    mEntry = 0;
}

void uMultiFilter::freeEntryArray(const KxDTI& record, void* block) {
    if (KxAllocator* allocator = kxAllocatorOf(&record)) allocator->free(block);
}

void uMultiFilter::move() {
    if (!mStarted) {
        mStarted = true;
        return;
    }
    if (mEntry == 0) {
        requestDelete();
    } else {
        mEntry = 0;
    }
}

f32 uMultiFilter::viewWeight(const cDraw& draw, const cMultiFilterEntryHead& head) const {
    if ((getDrawView() & head.mViewMask & 0x3FFu) == 0) return 0.0f;
    const u32 v = draw.getViewportNumber();
    return head.mViewWeight[v < cMultiFilterEntryHead::VIEW_NUM ? v : 0];
}

f32 uMultiFilter::fadedWeight(const cDraw& draw, const KxVector3& point, f32 a, const Fades& fades) {
    const f32 d = multiDistance(multiOf(draw.getCameraPosition()), point);
    if (d > fades.mEnd) return 0.0f;
    if (d > fades.mStart) a = fades.mEnd > fades.mStart ? a * (fades.mEnd - d) / (fades.mEnd - fades.mStart) : 0.0f;
    if (fades.mAngle) {
        const f32* world = draw.getInverseViewMatrix();
        const KxVector3 u{world[12] - point.x, world[13] - point.y, world[14] - point.z, 0.0f};
        a *= calcAngleAttenuation(fades.mAngleFloor, fades.mAngleStart, fades.mAngleEnd, fades.mBothSides,
                                  fades.mUseMin, fades.mLightDir, u);
    }
    if (fades.mEdge) a *= draw.calcScreenEdgeAttenuation(fades.mEdgeFloor, fades.mEdgeFadeWidth, point);
    return a;
}

u32 uMultiFilter::depthOf(const KxVector4& plane, const KxVector3& point) {
    const f32 t = std::fabs(point.x * plane.x + point.y * plane.y + point.z * plane.z + plane.w);
    return t < 4294967040.0f ? u32(t) : 0xFFFFFF00u;
}

void uMultiFilter::draw(cDraw& draw) {
    if (mpEntries == nullptr || mEntry == 0) return;
    const f32* m = draw.getViewMatrix();
    const KxVector4 plane{-m[2], -m[6], -m[10], -m[14]};
    MultiCandidate list[DRAW_MAX_LIMIT];
    u32 count = 0;
    for (u32 i = 0; i < mEntry; ++i) {
        const cMultiFilterEntryHead* head = getEntry(i);
        if (head == nullptr) continue;
        const f32 w = calcEntryWeight(draw, *head);
        if (!(w > 0.0f)) continue;
        const MultiCandidate candidate{i, w, calcEntryDepth(plane, i), head};
        // After every candidate that does not come later; a fifth place is no place.
        u32 at = 0;
        while (at < count && !multiPrecedes(candidate, list[at])) ++at;
        if (at >= DRAW_MAX_LIMIT) continue;
        for (u32 j = (count < DRAW_MAX_LIMIT ? count : DRAW_MAX_LIMIT - 1); j > at; --j) list[j] = list[j - 1];
        list[at] = candidate;
        if (count < DRAW_MAX_LIMIT) ++count;
    }
    // The best is drawn last, each with its own strength for the viewport.
    for (u32 n = mDrawMax; n-- > 0;) {
        if (n >= count) continue;
        const u32 v = draw.getViewportNumber();
        drawEntry(draw, list[n].mSlot, list[n].mpHead->mViewWeight[v < cMultiFilterEntryHead::VIEW_NUM ? v : 0]);
    }
}

// ---- The kinds ----

namespace {

// Bloom and colour-correction blocks name their fades alike: the distance
// fade applies whatever their enable says.
template <class Block>
f32 multiGradeWeight(const cDraw& draw, const Block& b, f32 a) {
    const uMultiFilter::Fades fades{b.mStartZ,        b.mEndZ,     b.mAngleAttenuationEnable, b.mAngleFloor,
                                    b.mAngleStart,    b.mAngleEnd, b.mAngleBothSides,         b.mAngleUseMin,
                                    b.mLightDir,      b.mEdgeAttenuationEnable,               b.mEdgeFloor,
                                    b.mEdgeFadeWidth};
    return uMultiFilter::fadedWeight(draw, b.mPos, a, fades);
}

}  // namespace

f32 uMultiBloomFilter::blockWeight(const cDraw& draw, const cBloomParam& b, f32 a) {
    return multiGradeWeight(draw, b, a);
}

void uMultiBloomFilter::drawBlock(cDraw& draw, const uFilter& owner, cBloomParam& block, f32 strength) {
    if (draw.getScene() != nullptr) uBloomFilter::drawBloom(draw, owner, block, strength);
}

f32 uMultiColorCorrectFilter::blockWeight(const cDraw& draw, const cColorCorrectParam& b, f32 a) {
    return multiGradeWeight(draw, b, a);
}

void uMultiColorCorrectFilter::drawBlock(cDraw& draw, const uFilter& owner, cColorCorrectParam& block, f32 strength) {
    if (draw.getScene() != nullptr) uColorCorrectFilter::drawCorrection(draw, owner, block, strength);
}

void uMultiColorCorrectFilter::update() {
    for (u32 i = 0; i < mEntry; ++i) {
        if (cColorCorrectParam* block = getBlock(i)) block->updateColorMatrix();
    }
}

f32 uMultiGodRaysFilter::blockWeight(const cDraw& draw, const cGodRaysParam& b, f32 a) {
    const KxVector3 camera = multiOf(draw.getCameraPosition());
    KxVector3 point;
    if (b.has(cGodRaysParam::FLAG_USE_POINT)) {
        point = b.mPoint;
        const Fades fades{b.mStartZ,
                          b.mEndZ,
                          b.has(cGodRaysParam::FLAG_ANGLE),
                          b.mAngleFloor,
                          b.mAngleStart,
                          b.mAngleEnd,
                          b.has(cGodRaysParam::FLAG_ANGLE_BOTH_SIDES),
                          b.has(cGodRaysParam::FLAG_ANGLE_USE_MIN),
                          b.mLightDir,
                          b.has(cGodRaysParam::FLAG_EDGE),
                          b.mEdgeFloor,
                          b.mEdgeFadeWidth};
        a = fadedWeight(draw, point, a, fades);
    } else {
        const f32 l = b.mDirectionLength;
        point = KxVector3{camera.x - b.mDirection.x * l, camera.y - b.mDirection.y * l, camera.z - b.mDirection.z * l,
                          0.0f};
    }
    const u32 mode = b.getMode();
    if ((mode == 1 || mode == 2) && multiDistance(point, camera) < kMultiEpsilon) return 0.0f;
    return a;
}

f32 uMultiBlurFilter::blockWeight(const cDraw& draw, const cRadialBlurParam& b, f32 a) {
    if (b.mMode == 0 || b.mMode == 3) {
        const f32 dx = std::fabs(0.5f - b.mCenter.x), dy = std::fabs(0.5f - b.mCenter.y);
        if (dx > b.mEndW || dy > b.mEndH) return 0.0f;
        if (dy > b.mStartH) a = b.mEndH > b.mStartH ? a * (b.mEndH - dy) / (b.mEndH - b.mStartH) : 0.0f;
        if (dx > b.mStartW) a = b.mEndW > b.mStartW ? a * (b.mEndW - dx) / (b.mEndW - b.mStartW) : 0.0f;
        return a;
    }
    if (b.mMode >= cRadialBlurParam::MODE_NUM) return 0.0f;
    const Fades fades{b.mStartZ,
                      b.mEndZ,
                      b.mUseAngleAttenuation,
                      b.mAngleAttenuationFloor,
                      b.mAngleAttenuationStart,
                      b.mAngleAttenuationEnd,
                      b.mAngleAttenuationTwoSided,
                      b.mAngleAttenuationUseMin,
                      b.mAngleAttenuationDir,
                      (b.mFlags & cRadialBlurParam::FLAG_SCREEN_EDGE) != 0,
                      b.mScreenEdgeFloor,
                      b.mScreenEdgeFadeWidth};
    return fadedWeight(draw, b.mWPos, a, fades);
}

void uMultiBlurFilter::drawBlock(cDraw& draw, const uFilter& owner, cRadialBlurParam& block, f32 strength) {
    if (draw.getScene() != nullptr) uRadialBlurFilter::drawPass(draw, owner, block, strength);
}

bool uMultiBlurFilter::addEntry(const Entry& entry, cResource* texture) {
    Entry* slot = submit(entry);
    if (slot == nullptr) return false;
    slot->mBlock.setMaskTexture(texture);
    return true;
}
