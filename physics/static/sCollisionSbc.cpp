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

KX_DEFINE_CLASS(sCollision::Sbc, KxObject, 0);

namespace nSbcResource {

void hold(rCollision* resource) {
    sResource* manager = sResource::getInstance();
    if (resource != nullptr && manager != nullptr) manager->addRef(resource);
}

void drop(rCollision* resource) {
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

// The box under the current pose, grown by the previous one while moving.
KxAABB sbcSweptBox(const KxAABB& box, const nCollision::cScrCollisionMoveMatrix& move) {
    if (!move.isSet()) return box;
    const KxAABB now = nSbcBox::transformed(box, move.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_CURRENT));
    if (move.isStill()) return now;
    return cDynamicBVHCollision::unite(
        now, nSbcBox::transformed(box, move.getMatrix(nCollision::cScrCollisionMoveMatrix::SLOT_PREVIOUS)));
}

}  // namespace

void sCollision::Sbc::Leaf::file(cDynamicBVHCollision& tree, s32 set, const KxAABB& box, void* payload) {
    if (mpNode != nullptr && mpTree == &tree) {
        tree.update(box, mpNode, 2);
        mSet = set;
        return;
    }
    remove();
    mpNode = tree.insert(box, payload);
    if (mpNode == nullptr) return;
    mpTree = &tree;
    mSet = set;
}

void sCollision::Sbc::Leaf::remove() {
    if (mpNode != nullptr && mpTree != nullptr) mpTree->remove(mpNode);
    mpNode = nullptr;
    mpTree = nullptr;
    mSet = SET_NONE;
}

bool sCollision::Sbc::PartList::create(u32 count) {
    mpParts.reset();
    mCount = 0;
    if (count == 0) return true;
    mpParts.reset(new (std::nothrow) Parts[count]);
    if (mpParts == nullptr) return false;
    mCount = count;
    return true;
}

sCollision::Sbc::~Sbc() { unregist(); }

void sCollision::Sbc::unregist() {
    mLeaf.remove();
    for (Parts& part : mParts) part.mLeaf.remove();
    if (mHoldsResource) nSbcResource::drop(mpCollision);
    mHoldsResource = false;
    mpCollision = nullptr;
}

bool sCollision::Sbc::readPartBox(u32 part, KxAABB& box) const {
    if (mpCollision == nullptr || part >= mParts.size() || part >= mpCollision->getNodeNum()) return false;
    box = mParts[part].mBox;
    return true;
}

KxAABB sCollision::Sbc::getWorldBox() const { return sbcSweptBox(mBox, mMove); }

KxAABB sCollision::Sbc::getPartWorldBox(u32 part) const {
    if (part >= mParts.size()) return mBox;
    return sbcSweptBox(mParts[part].mBox, mParts[part].mMove);
}

u32 sCollision::Sbc::getTreeGroup() const {
    const u32 index = mFilter.getScrGroupIndex();
    return index < nCollision::cScrCommonFilter::GROUP_COUNT ? index : 0;
}
