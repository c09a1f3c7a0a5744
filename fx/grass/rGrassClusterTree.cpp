// A grass field's clusters and the box tree over them.
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "core/io/KxStream.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "fx/grass/rGrass.h"
#include "render/device/cDraw.h"

KX_DEFINE_CLASS_NAMED(rGrass::cCluster, "rGrass::cCluster", KxObject, 0);

namespace {

// Tree objects are plain objects of the global allocator; kxDelete frees
// them there.
template <class T>
T* makeGrassTreeObject() {
    void* block = kxGlobalAlloc(sizeof(T));
    return block != nullptr ? ::new (block) T() : nullptr;
}

f32 grassAxisValue(const KxVector3& v, u32 index) { return index == 0 ? v.x : index == 1 ? v.y : v.z; }

}  // namespace

// ---- Clusters ----

rGrass::cCluster::cCluster() {
    for (auto& block : mWindSamples) {
        for (u32 i = 0; i < 4; ++i) block[i] = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void rGrass::cCluster::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mVertexCount", KX_PROP_TYPE_U32, &mVertexCount, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mIndexCount", KX_PROP_TYPE_U32, &mIndexCount, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mVertexBase", KX_PROP_TYPE_S32, &mVertexBase, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mDequantizationCoordScale", KX_PROP_TYPE_VECTOR4, &mDequantizationCoordScale,
                               KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mDequantizationCoordOffset", KX_PROP_TYPE_VECTOR4, &mDequantizationCoordOffset,
                               KX_PROP_READONLY));
}

bool rGrass::cCluster::load(nGrassFile::Reader& reader) {
    return reader.take(mVertexBase) && reader.take(mVertexCount) && reader.take(mIndexCount) &&
           reader.take(&mDequantizationCoordScale, 16) && reader.take(&mDequantizationCoordOffset, 16);
}

bool rGrass::cCluster::save(KxStream& stream) const {
    return nGrassFile::put(stream, mVertexBase) && nGrassFile::put(stream, mVertexCount) && nGrassFile::put(stream, mIndexCount) &&
           nGrassFile::put(stream, mDequantizationCoordScale) && nGrassFile::put(stream, mDequantizationCoordOffset);
}

KxVector3 rGrass::cCluster::boxMin() const {
    return {mDequantizationCoordOffset.x, mDequantizationCoordOffset.y, mDequantizationCoordOffset.z, 0.0f};
}

KxVector3 rGrass::cCluster::boxMax() const {
    const KxVector4& o = mDequantizationCoordOffset;
    const KxVector4& s = mDequantizationCoordScale;
    return {o.x + s.x, o.y + s.y, o.z + s.z, 0.0f};
}

void rGrass::cCluster::drawBatches(cDraw& draw, u32 count, u32 batch, u32 first, u32 advance) const {
    if (batch == 0) return;
    s32 base = s32(first) + mVertexBase;
    for (u32 i = 0; i < count / batch; ++i) {
        draw.drawIndices(batch, 0, base);
        base += s32(advance);
    }
    if (count % batch != 0) draw.drawIndices(count % batch, 0, base);
}

// ---- Volumes and nodes ----

rGrass::cClusterVolume::~cClusterVolume() {
    if (mpData == nullptr) return;
    if (mOwnership == DATA_DELETED) {
        kxDelete(mpData);
    } else if (mOwnership == DATA_FREED) {
        mpData->~cCluster();
        kxGlobalFree(mpData);
    }
}

void rGrass::cClusterVolume::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAABB", KX_PROP_TYPE_AABB, mAABB));
    list.add(KxProperty::field(this, "mpData", KX_PROP_TYPE_CLASSREF, &mpData));
}

rGrass::cClusterVolume* rGrass::cClusterVolume::make(cCluster* data, const KxVector3& min, const KxVector3& max,
                                                     u8 ownership) {
    cClusterVolume* volume = makeGrassTreeObject<cClusterVolume>();
    if (volume == nullptr) return nullptr;
    volume->mpData = data;
    volume->mAABB[0] = min;
    volume->mAABB[1] = max;
    volume->mOwnership = ownership;
    return volume;
}

rGrass::cClusterNode* rGrass::cClusterNode::make() { return makeGrassTreeObject<cClusterNode>(); }

// ---- The tree ----

rGrass::cClusterTree::cClusterTree() { mLeaves.setAutoDelete(true); }

rGrass::cClusterTree::~cClusterTree() { clear(); }

bool rGrass::cClusterTree::addLeaf(cClusterVolume* leaf) {
    if (mLeaves.getLength() == mLeaves.getCapacity() && !mLeaves.reserve(mLeaves.getCapacity() + 32)) return false;
    return mLeaves.push(leaf);
}

void rGrass::cClusterTree::deleteNodes(cClusterNode* root) {
    // An explicit stack: a lopsided tree of many clusters is deep.
    std::vector<cClusterNode*> stack;
    if (root != nullptr) stack.push_back(root);
    while (!stack.empty()) {
        cClusterNode* node = stack.back();
        stack.pop_back();
        if (node->mpLeft != nullptr) stack.push_back(node->mpLeft);
        if (node->mpRight != nullptr) stack.push_back(node->mpRight);
        kxDelete(node->mpVolume);
        kxDelete(node);
    }
}

void rGrass::cClusterTree::clear() {
    deleteNodes(mpRoot);
    mpRoot = nullptr;
    mFlat.clear();
    mLeafCount = 0;
    mLeaves.deleteAll(true);
}

u32 rGrass::cClusterTree::nextAxis(u32 axis, u32 excluded) {
    u32 next = (axis + 1) % 3;
    if (next == excluded) next = (next + 1) % 3;
    return next;
}

u32 rGrass::cClusterTree::split(cClusterVolume** leaves, u32 n, u32 index) {
    auto key = [index](const cClusterVolume* leaf) {
        return grassAxisValue(leaf->mAABB[0], index) + grassAxisValue(leaf->mAABB[1], index);
    };
    f32 lo = 1e9f, hi = -1e9f;
    for (u32 i = 0; i < n; ++i) {
        lo = std::fmin(lo, key(leaves[i]));
        hi = std::fmax(hi, key(leaves[i]));
    }
    f32 c = (lo + hi) * 0.5f;
    f32 d = (hi - lo) * 0.5f;
    u32 m = 0;
    for (int pass = 0; pass < 16; ++pass) {
        m = 0;
        for (u32 i = 0; i < n; ++i) m += key(leaves[i]) < c;
        c += n - m < m ? -d : d;
        d *= 0.5f;
    }
    u32 j = m;
    for (u32 i = 0; i < m; ++i) {
        if (key(leaves[i]) < c) continue;
        while (j < n && !(key(leaves[j]) < c)) ++j;
        if (j == n) break;
        cClusterVolume* held = leaves[i];
        leaves[i] = leaves[j];
        leaves[j++] = held;
    }
    return m == 0 || m == n ? (n + 1) / 2 : m;
}

u32 rGrass::cClusterTree::splitX(cClusterVolume** leaves, u32 n) { return split(leaves, n, 0); }
u32 rGrass::cClusterTree::splitY(cClusterVolume** leaves, u32 n) { return split(leaves, n, 1); }
u32 rGrass::cClusterTree::splitZ(cClusterVolume** leaves, u32 n) { return split(leaves, n, 2); }

bool rGrass::cClusterTree::build(u32 excludedAxis) {
    deleteNodes(mpRoot);
    mpRoot = nullptr;
    mFlat.clear();
    mLeafCount = 0;
    const u32 total = mLeaves.getLength();
    if (total == 0) return true;
    cClusterVolume** leaves = reinterpret_cast<cClusterVolume**>(mLeaves.data());
    struct Task {
        cClusterNode* node;
        u32 begin, end, axis;
    };
    mpRoot = cClusterNode::make();
    if (mpRoot == nullptr) return false;
    std::vector<Task> tasks{{mpRoot, 0, total, AXIS_X}};
    bool ok = true;
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        const u32 n = task.end - task.begin;
        cClusterVolume** range = leaves + task.begin;
        if (n == 1) {
            task.node->mpVolume = range[0];
            range[0] = nullptr;
            continue;
        }
        u32 m = (n + 1) / 2;
        if (n > 2) {
            m = task.axis == AXIS_X ? splitX(range, n) : task.axis == AXIS_Z ? splitZ(range, n) : splitY(range, n);
        }
        KxVector3 min{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f}, max{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f};
        for (u32 i = 0; i < n; ++i) {
            const KxVector3* box = range[i]->mAABB;
            min = {std::fmin(min.x, box[0].x), std::fmin(min.y, box[0].y), std::fmin(min.z, box[0].z), 0.0f};
            max = {std::fmax(max.x, box[1].x), std::fmax(max.y, box[1].y), std::fmax(max.z, box[1].z), 0.0f};
        }
        task.node->mpVolume = cClusterVolume::make(nullptr, min, max, cClusterVolume::DATA_NOT_OWNED);
        task.node->mpLeft = cClusterNode::make();
        task.node->mpRight = cClusterNode::make();
        if (task.node->mpVolume == nullptr || task.node->mpLeft == nullptr || task.node->mpRight == nullptr) {
            ok = false;
            break;
        }
        const u32 axis = nextAxis(task.axis, excludedAxis);
        tasks.push_back({task.node->mpRight, task.begin + m, task.end, axis});
        tasks.push_back({task.node->mpLeft, task.begin, task.begin + m, axis});
    }
    // Nodes took their leaves out of the array; what is left (only when
    // memory ran out) goes with it.
    mLeaves.deleteAll(true);
    if (!ok) {
        deleteNodes(mpRoot);
        mpRoot = nullptr;
        return false;
    }
    mLeafCount = total;
    flatten();
    return true;
}

void rGrass::cClusterTree::flatten() {
    mFlat.clear();
    // A null node closes the subtree of the entry `closes`, after both
    // children have been written.
    struct Step {
        const cClusterNode* node;
        u32 closes;
    };
    std::vector<Step> steps;
    if (mpRoot != nullptr) steps.push_back({mpRoot, 0});
    while (!steps.empty()) {
        const Step step = steps.back();
        steps.pop_back();
        if (step.node == nullptr) {
            mFlat[step.closes].mSkip = u32(mFlat.size());
            continue;
        }
        const cClusterVolume* volume = step.node->mpVolume;
        if (volume == nullptr) continue;
        const u32 index = u32(mFlat.size());
        mFlat.push_back({volume->mAABB[0], volume->mAABB[1], volume, volume->mpData, 0});
        steps.push_back({nullptr, index});
        if (step.node->mpRight != nullptr) steps.push_back({step.node->mpRight, 0});
        if (step.node->mpLeft != nullptr) steps.push_back({step.node->mpLeft, 0});
    }
}
