#include "physics/static/sCollisionSbc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "app/resource/sResource.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/rCollision.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/nSbcResourceRef.h"
#include "physics/static/sCollisionSbcArrayBP.h"

KX_DEFINE_CLASS(sCollision::Sbc, KxObject, 0);
KX_DEFINE_CLASS(sCollision::Sbc::Parts, KxObject, 0);

namespace nSbcResource {

void hold(cResource* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
}

void drop(cResource* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->release(resource);
}

}  // namespace nSbcResource

namespace nSbcBox {

KxAABB empty() {
    return {{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f}};
}

void grow(KxAABB& box, const KxVector3& point, f32 margin) {
    box.minpos = {std::fmin(box.minpos.x, point.x - margin), std::fmin(box.minpos.y, point.y - margin),
                  std::fmin(box.minpos.z, point.z - margin), 0.0f};
    box.maxpos = {std::fmax(box.maxpos.x, point.x + margin), std::fmax(box.maxpos.y, point.y + margin),
                  std::fmax(box.maxpos.z, point.z + margin), 0.0f};
}

KxAABB transformed(const KxAABB& box, const KxMatrix44& matrix) {
    const f32 centre[3] = {(box.minpos.x + box.maxpos.x) * 0.5f, (box.minpos.y + box.maxpos.y) * 0.5f,
                           (box.minpos.z + box.maxpos.z) * 0.5f};
    const f32 half[3] = {(box.maxpos.x - box.minpos.x) * 0.5f, (box.maxpos.y - box.minpos.y) * 0.5f,
                         (box.maxpos.z - box.minpos.z) * 0.5f};
    f32 low[3];
    f32 high[3];
    for (u32 c = 0; c < 3; ++c) {
        f32 middle = matrix.m[3][c];
        f32 extent = 0.0f;
        for (u32 r = 0; r < 3; ++r) {
            middle += centre[r] * matrix.m[r][c];
            extent += half[r] * std::fabs(matrix.m[r][c]);
        }
        low[c] = middle - extent;
        high[c] = middle + extent;
    }
    return {{low[0], low[1], low[2], 0.0f}, {high[0], high[1], high[2], 0.0f}};
}

}  // namespace nSbcBox

namespace {

// The box under the current matrix, with the previous one's corners while
// the matrix moved; the box itself without a matrix.
KxAABB sbcPlacedBox(const KxAABB& box, const nCollision::cScrCollisionMoveMatrix& move) {
    if (!move.isSet()) return box;
    const KxAABB now = nSbcBox::transformed(box, move.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT));
    if (move.isStill()) return now;
    return cDynamicBVHCollision::unite(
        now, nSbcBox::transformed(box, move.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_PREVIOUS)));
}

// The margin of a part's world box on every side.
constexpr f32 kSbcPartBoxMargin = 1.0f;

// The counted block of a body's parts: the count in front of the elements.
struct SbcPartsBlock {
    u64 mCount;
    u64 mPad;
};

}  // namespace

// ---- Parts ----

sCollision::Sbc::Parts* sCollision::Sbc::Parts::create() { return kxNew<Parts>(); }

bool sCollision::Sbc::Parts::getLocalAABB(KxAABB& box) const {
    if (mpSbc == nullptr || mpSbc->mpResource == nullptr) return false;
    const rCollision::cPart* record = mpSbc->mpResource->getPart(mIndex);
    if (record == nullptr) return false;
    box = record->getAABB();
    return true;
}

bool sCollision::Sbc::Parts::getWorldAABB(KxAABB& box) const {
    KxAABB local;
    if (!getLocalAABB(local)) return false;
    if (!mMoveMatrix.isSet()) {
        box = local;
        return true;
    }
    box = sbcPlacedBox(local, mMoveMatrix);
    box.minpos = {box.minpos.x - kSbcPartBoxMargin, box.minpos.y - kSbcPartBoxMargin, box.minpos.z - kSbcPartBoxMargin, 0.0f};
    box.maxpos = {box.maxpos.x + kSbcPartBoxMargin, box.maxpos.y + kSbcPartBoxMargin, box.maxpos.z + kSbcPartBoxMargin, 0.0f};
    return true;
}

s32 sCollision::Sbc::Parts::getId() const {
    if (mpSbc == nullptr || mpSbc->mpResource == nullptr) return -1;
    const rCollision::cPart* record = mpSbc->mpResource->getPart(mIndex);
    return record != nullptr ? record->getId() : -1;
}

// ---- Bodies ----

sCollision::Sbc* sCollision::Sbc::create() { return kxNew<Sbc>(); }

sCollision::Sbc::~Sbc() { setResource(nullptr); }

void sCollision::Sbc::setResource(rCollision* resource) {
    rCollision* old = mpResource;
    mpResource = resource;
    nSbcResource::hold(resource);
    nSbcResource::drop(old);
    mTriangleEnable.clear();
    mDisabledTriangleNum = 0;
    if (resource != nullptr) {
        setPartsNum(resource->getPartNum());
        return;
    }
    destroyParts();
    if (mpArray != nullptr) mpArray->removeSbcLeaf(*this);
    mMoveMatrix.update(nullptr, false, false);
}

void sCollision::Sbc::setTriangleEnable(u32 triangle, bool on) {
    if (mpResource == nullptr || triangle >= mpResource->getTriangleNum()) return;
    if (mTriangleEnable.empty()) {
        if (on) return;
        mTriangleEnable.assign(mpResource->getTriangleNum(), 1);
    }
    u8& value = mTriangleEnable[triangle];
    if ((value != 0) == on) return;
    value = on ? 1 : 0;
    if (on) {
        --mDisabledTriangleNum;
    } else {
        ++mDisabledTriangleNum;
    }
}

bool sCollision::Sbc::isTriangleEnabled(u32 triangle) const {
    if (mpResource == nullptr || triangle >= mpResource->getTriangleNum()) return false;
    return mTriangleEnable.empty() || mTriangleEnable[triangle] != 0;
}

void sCollision::Sbc::destroyParts() {
    if (mpParts == nullptr) return;
    for (u32 i = 0; i < mPartsNum; ++i) {
        if (mpArray != nullptr) mpArray->resetPart(mpParts[i]);
    }
    for (u32 i = 0; i < mPartsNum; ++i) mpParts[i].~Parts();
    void* block = reinterpret_cast<SbcPartsBlock*>(mpParts) - 1;
    kxAllocatorOf(&Parts::DTI)->free(block);
    mpParts = nullptr;
    mPartsNum = 0;
    mOwnLeafPartsNum = 0;
}

void sCollision::Sbc::setPartsNum(u32 count) {
    if (count != mPartsNum || (count > 0 && mpParts == nullptr)) {
        destroyParts();
        KxAllocator* heap = count > 0 ? kxAllocatorOf(&Parts::DTI) : nullptr;
        void* block = heap != nullptr ? heap->alloc(sizeof(SbcPartsBlock) + u64(count) * sizeof(Parts), 16) : nullptr;
        if (block == nullptr) return;
        static_cast<SbcPartsBlock*>(block)->mCount = count;
        mpParts = reinterpret_cast<Parts*>(static_cast<SbcPartsBlock*>(block) + 1);
        for (u32 i = 0; i < count; ++i) ::new (static_cast<void*>(mpParts + i)) Parts();
        mPartsNum = count;
    }
    for (u32 i = 0; i < mPartsNum; ++i) {
        Parts& part = mpParts[i];
        if (mpArray != nullptr) mpArray->resetPart(part);
        part.mpLeaf = nullptr;
        part.mLeafKind = LEAF_NONE;
        part.mFlgActive = 1;
        part.mpSbc = this;
        part.mIndex = i;
        if (mFlgAutoPartsMatrix != 0 && mpArray != nullptr) mpArray->movePart(part, KxMatrix44::identity(), true);
    }
}

void sCollision::Sbc::setGroupMask(u32 mask) {
    const u32 old = mFilter.getScrGroupIndex();
    mFilter.setScrGroup(mask);
    if (mpArray != nullptr) mpArray->moveGroup(*this, old, mFilter.getScrGroupIndex());
}

KxAABB sCollision::Sbc::getLocalAABB() const {
    if (mpResource == nullptr) return {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    return mpResource->getAABB();
}

bool sCollision::Sbc::getWorldAABB(KxAABB& box) const {
    box = sbcPlacedBox(getLocalAABB(), mMoveMatrix);
    return mMoveMatrix.isSet();
}

u32 sCollision::Sbc::getTreeGroup() const {
    const u32 index = mFilter.getScrGroupIndex();
    return index < nCollision::cScrCommonFilter::GROUP_COUNT ? index : 0;
}
