#include "physics/static/uDynamicSbc.h"

#include <cstring>

#include "app/main/sMain.h"
#include "app/resource/sResource.h"
#include "core/memory/KxAllocator.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "model/animated/uModel.h"
#include "model/resource/rModel.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/nCollisionImage.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionSbcSkinMesh.h"
#include "physics/static/nSbcBox.h"
#include "physics/static/rDynamicSbc.h"

KX_DEFINE_CLASS(uDynamicSbc, cUnit, 0);

namespace {

KxAllocator* dynamicSbcAllocator() { return kxAllocatorOf(&uDynamicSbc::DTI); }

template <class T>
T* dynamicSbcAllocate(u64 count) {
    return count == 0 ? nullptr : static_cast<T*>(dynamicSbcAllocator()->alloc(count * sizeof(T), 16));
}

template <class T>
void dynamicSbcFree(T*& block) {
    if (block != nullptr) dynamicSbcAllocator()->free(block);
    block = nullptr;
}

// The palette matrix as the skinning reads it: columns 0-2 of a row-vector matrix.
uDynamicSbc::cSkinMatrix dynamicSbcColumns(const KxMatrix44& m) {
    uDynamicSbc::cSkinMatrix out;
    for (u32 c = 0; c < 3; ++c) {
        for (u32 r = 0; r < 4; ++r) out.m[4 * c + r] = m.m[r][c];
    }
    return out;
}

}  // namespace

uDynamicSbc::uDynamicSbc() : mBounds(nCollision::emptyBox()) {
    std::memset(mFlgPartsActive, 1, sizeof(mFlgPartsActive));
    mFilter.setScrGroupIndex(0);
}

uDynamicSbc::~uDynamicSbc() { releaseAll(); }

void uDynamicSbc::buildPropertyList(KxPropertyList& list) {
    cUnit::buildPropertyList(list);
    using T = uDynamicSbc;
    KxProperty custom;
    list.add(KxProperty::accessor<&T::getSbcTypeValue, &T::setSbcTypeValue>(this, "mSbcType", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getSbcGroupValue, &T::setSbcGroupValue>(this, "mSbcGroup", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getOwnerValue, &T::setOwnerValue>(this, "mpOwner", KX_PROP_TYPE_CLASSREF));
    list.add(KxProperty::initCustom<&T::getStaticDataValue, &T::setStaticDataValue>(custom, this, "mpStaticData",
                                                                                    "resource", 0));
    list.add(KxProperty::field(this, "mFlgMultiThread", KX_PROP_TYPE_BOOL, &mFlgMultiThread));
    list.add(KxProperty::arrayAccessor<&T::getPartActiveValue, &T::setPartActiveValue, &T::getPartActiveCount,
                                       &T::resizePartActive>(this, "mFlgPartsActive", KX_PROP_TYPE_BOOL));
}

uModel* uDynamicSbc::getOwner() const { return static_cast<uModel*>(mOwner.get()); }

KxObject* uDynamicSbc::getOwnerValue() const { return getOwner(); }

void uDynamicSbc::setOwnerValue(KxObject* owner) {
    setOwner(kxCast<uModel>(owner), nullptr);
}

cResource* uDynamicSbc::getStaticDataValue() const { return mpStaticData; }

void uDynamicSbc::setStaticDataValue(cResource* data) {
    setStaticData(kxCast<rDynamicSbc>(data));
}

void uDynamicSbc::setPartActiveValue(bool on, u32 index) {
    if (index < PART_FLAG_NUM) mFlgPartsActive[index] = on ? 1 : 0;
}

void uDynamicSbc::setOwner(uModel* owner, rDynamicSbc* data) {
    releaseAll();
    mOwner.set(owner);
    mOwnerBound = owner != nullptr;
    if (owner == nullptr) return;
    if (data != nullptr) {
        setStaticData(data);
    } else if (sResource* manager = sResource::getInstance(); manager != nullptr && owner->getModel() != nullptr) {
        cResource* fetched = manager->getResource(&rDynamicSbc::DTI, owner->getModel()->getPath(), sResource::OPTION_SYNC);
        if (fetched != nullptr && fetched->isKindOf(&rDynamicSbc::DTI)) setStaticData(static_cast<rDynamicSbc*>(fetched));
        if (fetched != nullptr) manager->release(fetched);
    }
    if (mpStaticData == nullptr) {
        mOwner.set(nullptr);
        mOwnerBound = false;
    }
}

void uDynamicSbc::setStaticData(rDynamicSbc* data) {
    unregistCollision();
    freePartTrees();
    dynamicSbcFree(mpSkinMatrices);
    sResource* manager = sResource::getInstance();
    if (mpStaticData != nullptr && manager != nullptr) manager->release(mpStaticData);
    mpStaticData = data;
    mFlgUpdated = 0;
    if (data == nullptr) return;
    if (manager != nullptr) manager->addRef(data);
    mpSkinMatrices = dynamicSbcAllocate<cSkinMatrix>(data->getBoneNum());
    // Without its palette the unit could never be skinned: a failed build.
    if (data->getBoneNum() != 0 && mpSkinMatrices == nullptr) return;
    if (getOwner() != nullptr) buildPartTrees();
}

void uDynamicSbc::releaseAll() {
    unregistCollision();
    freePartTrees();
    dynamicSbcFree(mpSkinMatrices);
    sResource* manager = sResource::getInstance();
    if (mpStaticData != nullptr && manager != nullptr) manager->release(mpStaticData);
    mpStaticData = nullptr;
    mFlgUpdated = 0;
    mBounds = nCollision::emptyBox();
}

bool uDynamicSbc::registCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision == nullptr || mpRegistration != nullptr) return false;
    mpRegistration = collision->registSkinMesh(this);
    return mpRegistration != nullptr;
}

void uDynamicSbc::unregistCollision() {
    sCollision* collision = sCollision::getInstance();
    if (collision != nullptr && mpRegistration != nullptr) {
        collision->unregistSkinMesh(mpRegistration);
        // The set may apply the removal after the unit is gone.
        static_cast<sCollision::cSbcSkinMesh::cRegisterInfo*>(mpRegistration)->mpUnit = nullptr;
    }
    mpRegistration = nullptr;
}

bool uDynamicSbc::buildPartTrees() {
    const u32 vertices = mpStaticData->getVertexNum();
    mpSkinnedPositions = dynamicSbcAllocate<KxVector4>(vertices);
    for (u32 v = 0; mpSkinnedPositions != nullptr && v < vertices; ++v) mpSkinnedPositions[v] = {0.0f, 0.0f, 0.0f, 0.0f};
    const u32 quarter = vertices / 4;
    for (u32 r = 0; r < WHOLE_RANGE; ++r) mVertexRange[r] = {r * quarter, r + 1 < WHOLE_RANGE ? (r + 1) * quarter : vertices};
    mVertexRange[WHOLE_RANGE] = {0, vertices};
    const u32 parts = mpStaticData->getPartsNum();
    mpPartsTree = dynamicSbcAllocate<cPartTree>(parts);
    bool built = (vertices == 0 || mpSkinnedPositions != nullptr) && (parts == 0 || mpPartsTree != nullptr);
    for (u32 p = 0; built && p < parts; ++p) {
        mpPartsTree[p] = cPartTree{};
        ++mPartsTreeNum;
        built = buildPartTree(p);
    }
    if (!built) {
        freePartTrees();
        return false;
    }
    mTreesBuilt = true;
    // Without a collision manager the unit is updated only by its own calls.
    registCollision();
    return true;
}

bool uDynamicSbc::buildPartTree(u32 part) {
    const rDynamicSbc::cPart& source = *mpStaticData->getPart(part);
    cPartTree& record = mpPartsTree[part];
    record.mId = source.mId;
    const u32 count = source.mCount;
    const u32 quarter = count / 4;
    record.mEntryNum = count <= SINGLE_TREE_LIMIT ? 1 : TREE_ENTRIES;
    for (u32 e = 0; e < record.mEntryNum; ++e) {
        cTreeEntry& entry = record.mEntry[e];
        const bool last = e + 1 == record.mEntryNum;
        entry = {nullptr, nullptr, part, record.mEntryNum == 1 ? 0 : e * quarter,
                 record.mEntryNum == 1 ? count : (last ? count - 3 * quarter : quarter)};
        entry.mpTree = kxNew<cBVHCollision>();
        entry.mpLeafBoxes = dynamicSbcAllocate<KxAABB>(entry.mCount);
        if (entry.mpTree == nullptr || (entry.mCount != 0 && entry.mpLeafBoxes == nullptr)) return false;
        entry.mpTree->setPrimitiveNum(entry.mCount, true, true);
    }
    return true;
}

void uDynamicSbc::freePartTrees() {
    for (u64 p = 0; p < mPartsTreeNum; ++p) {
        cPartTree& record = mpPartsTree[p];
        for (u32 e = 0; e < record.mEntryNum; ++e) {
            kxDelete(record.mEntry[e].mpTree);
            dynamicSbcFree(record.mEntry[e].mpLeafBoxes);
        }
    }
    dynamicSbcFree(mpPartsTree);
    mPartsTreeNum = 0;
    mTreesBuilt = false;
    dynamicSbcFree(mpSkinnedPositions);
    std::memset(mVertexRange, 0, sizeof(mVertexRange));
}

void uDynamicSbc::move() {
    uModel* owner = getOwner();
    if (owner == nullptr) {
        // The owner was deleted under the reference.
        if (mOwnerBound) releaseAll();
        mOwnerBound = false;
        return;
    }
    for (u32 i = 0; i < PART_FLAG_NUM; ++i) mFlgPartsActive[i] = owner->getPartsDisp(i) ? 1 : 0;
    if (owner->getBeFlag() >= BE_DELETE_REQUESTED) {
        mOwner.set(nullptr);
        mOwnerBound = false;
        releaseAll();
    }
}

void uDynamicSbc::addPosition(const KxVector3&, const KxVector3&) { update(true, true, true, true); }

void uDynamicSbc::requestDelete() {
    cUnit::requestDelete();
    // A fixed or dead unit refuses the request and keeps its meshes.
    if (getBeFlag() == BE_DELETE_REQUESTED) releaseAll();
}

bool uDynamicSbc::isQueryable() const {
    const uModel* owner = getOwner();
    return owner != nullptr && owner->getModel() != nullptr && mFlgUpdated != 0 && getMove();
}

void uDynamicSbc::update(bool skin, bool refit, bool bounds, bool runJobs) {
    update(skin, refit, bounds, runJobs, mFlgMultiThread != 0);
}

void uDynamicSbc::update(bool skin, bool refit, bool bounds, bool runJobs, bool asJobs) {
    if (getOwner() == nullptr || mpStaticData == nullptr || !mTreesBuilt) return;
    mFlgUpdated = 1;
    if (skin) queueSkin(runJobs, asJobs);
    if (refit) queueRefit(runJobs, asJobs);
    if (bounds) computeBounds();
}

void uDynamicSbc::computeSkinMatrices() {
    uModel& owner = *getOwner();
    const u32 bones = mpStaticData->getBoneNum();
    const rDynamicSbc::cBone* palette = mpStaticData->getBones();
    const KxMatrix44& fallback = owner.worldMatrix();
    for (u32 b = 0; b < bones; ++b) mpSkinMatrices[b] = dynamicSbcColumns(palette[b].mInverseBind * fallback);
    const u8* table = mpStaticData->getJointNoTable();
    for (u32 no = 0; no < rDynamicSbc::JOINT_TABLE_SIZE; ++no) {
        const uModel::Joint* joint = owner.findJoint(no);
        const u8 bone = table[no];
        if (joint == nullptr || bone == rDynamicSbc::NO_BONE || bone >= bones) continue;
        mpSkinMatrices[bone] = dynamicSbcColumns(palette[bone].mInverseBind * joint->mWorldMatrix);
    }
}

void uDynamicSbc::skinJob(void* unit, u32 range, u32) {
    auto* self = static_cast<uDynamicSbc*>(unit);
    self->skinRange(range);
    self->mJobWork.fetch_add(1, std::memory_order_acq_rel);
}

void uDynamicSbc::refitJob(void* unit, u32 argument, u32) {
    auto* self = static_cast<uDynamicSbc*>(unit);
    self->refitEntry(argument & 0xFFFF, argument >> 16);
    self->mJobWork.fetch_add(1, std::memory_order_acq_rel);
}

void uDynamicSbc::queueSkin(bool runJobs, bool asJobs) {
    countStage(STAGE_SKIN);
    computeSkinMatrices();
    sMain* main = sMain::getInstance();
    if (!asJobs || main == nullptr) {
        skinRange(WHOLE_RANGE);
        return;
    }
    for (u32 r = 0; r < WHOLE_RANGE; ++r) main->addParallelJob(&uDynamicSbc::skinJob, this, r);
    if (runJobs) main->runParallelJobs(2);
}

void uDynamicSbc::queueRefit(bool runJobs, bool asJobs) {
    countStage(STAGE_REFIT);
    sMain* main = sMain::getInstance();
    const bool jobs = asJobs && main != nullptr;
    for (u64 p = 0; p < mPartsTreeNum; ++p) {
        const cPartTree& record = mpPartsTree[p];
        if (!isPartActive(record.mId)) continue;
        for (u32 e = 0; e < record.mEntryNum; ++e) {
            // The job argument has 16 bits for the part.
            if (jobs && p <= 0xFFFF) {
                main->addParallelJob(&uDynamicSbc::refitJob, this, e << 16 | u32(p));
            } else {
                refitEntry(u32(p), e);
            }
        }
    }
    if (jobs && runJobs) main->runParallelJobs(2);
}

void uDynamicSbc::skinRange(u32 range) {
    if (mpSkinnedPositions == nullptr || mpSkinMatrices == nullptr) return;
    for (u32 v = mVertexRange[range].mStart; v < mVertexRange[range].mEnd; ++v) skinVertex(v);
}

void uDynamicSbc::skinVertex(u32 vertex) {
    const KxVector4& weights = mpStaticData->getWeights()[vertex];
    const u32 bones = mpStaticData->getBoneIndices()[vertex];
    const f32 weight[rDynamicSbc::INFLUENCES] = {weights.x, weights.y, weights.z, weights.w};
    f32 blended[12] = {};
    for (u32 slot = 0; slot < rDynamicSbc::INFLUENCES; ++slot) {
        if (!rDynamicSbc::usesInfluence(weights, slot)) break;
        // The loader refused palette bytes past the palette in used influences.
        const cSkinMatrix& m = mpSkinMatrices[bones >> (8 * slot) & 0xFF];
        for (u32 i = 0; i < 12; ++i) blended[i] += weight[slot] * m.m[i];
    }
    const KxVector4& p = mpStaticData->getPositions()[vertex];
    KxVector4& out = mpSkinnedPositions[vertex];
    out.x = blended[0] * p.x + blended[1] * p.y + blended[2] * p.z + blended[3] * p.w;
    out.y = blended[4] * p.x + blended[5] * p.y + blended[6] * p.z + blended[7] * p.w;
    out.z = blended[8] * p.x + blended[9] * p.y + blended[10] * p.z + blended[11] * p.w;
    out.w = 0.0f;
}

void uDynamicSbc::refitEntry(u32 part, u32 entry) {
    cTreeEntry& tree = mpPartsTree[part].mEntry[entry];
    const rDynamicSbc::cPart& source = *mpStaticData->getPart(part);
    const rDynamicSbc::cTriangle* triangles = mpStaticData->getTriangles();
    KxAABB running = nCollision::emptyBox();
    for (u32 i = 0; i < tree.mCount; ++i) {
        const rDynamicSbc::cTriangle& triangle = triangles[source.mpTriangles[tree.mFirst + i]];
        KxAABB box = nCollision::emptyBox();
        for (u16 corner : triangle.mVertex) {
            const KxVector4& p = mpSkinnedPositions[corner];
            nSbcBox::grow(box, {p.x, p.y, p.z, 0.0f}, LEAF_MARGIN);
        }
        tree.mpLeafBoxes[i] = box;
        nCollision::widenBox(running, box);
    }
    tree.mpTree->buildOnlineFast(running, tree.mpLeafBoxes, false);
}

const rDynamicSbc::cTriangle* uDynamicSbc::getHitTriangle(u32 part, u32 slot, u32 index) const {
    const cPartTree* record = getPartTree(part);
    if (record == nullptr || slot >= record->mEntryNum || mpSkinnedPositions == nullptr) return nullptr;
    const cTreeEntry& entry = record->mEntry[slot];
    if (index >= entry.mCount) return nullptr;
    return &mpStaticData->getTriangles()[mpStaticData->getPart(part)->mpTriangles[entry.mFirst + index]];
}

bool uDynamicSbc::getHitVertices(u32 part, u32 slot, u32 index, KxVector3 out[3]) const {
    const rDynamicSbc::cTriangle* triangle = getHitTriangle(part, slot, index);
    if (triangle == nullptr) return false;
    for (u32 i = 0; i < 3; ++i) {
        const KxVector4& p = mpSkinnedPositions[triangle->mVertex[i]];
        out[i] = {p.x, p.y, p.z, 0.0f};
    }
    return true;
}

bool uDynamicSbc::getHitAttribute(u32 part, u32 slot, u32 index, u32& attribute) const {
    const rDynamicSbc::cTriangle* triangle = getHitTriangle(part, slot, index);
    const rDynamicSbc::cAttribute* record = triangle != nullptr ? mpStaticData->getAttribute(triangle->mAttribute) : nullptr;
    if (record == nullptr) return false;
    attribute = record->mAttribute;
    return true;
}

void uDynamicSbc::computeBounds() {
    countStage(STAGE_BOUNDS);
    mBounds = nCollision::emptyBox();
    for (u64 p = 0; p < mPartsTreeNum; ++p) {
        const cPartTree& record = mpPartsTree[p];
        if (!isPartActive(record.mId)) continue;
        for (u32 e = 0; e < record.mEntryNum; ++e) {
            const cBVHCollision& tree = *record.mEntry[e].mpTree;
            // A tree not refitted yet has no root box.
            if (tree.getWork() != nullptr && tree.getWork()->mBuilt != 0) nCollision::widenBox(mBounds, tree.getBound());
        }
    }
}
