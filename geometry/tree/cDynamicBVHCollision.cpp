#include "geometry/tree/cDynamicBVHCollision.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/serial/KxObjectSerializer.h"

KX_DEFINE_CLASS(cDynamicBVHCollision::Node, nCollision::cAllocaterIntermediate, 0);
// The record names the root as parent, whatever base the class is built on.
KX_DEFINE_CLASS(cDynamicBVHCollision, KxObject, 0);

namespace {

// A tree's links and reserve counts are its own bookkeeping: read from a
// file they would free nodes twice or walk a reserve that is not there, so no
// document makes a tree or a node.
[[maybe_unused]] const bool gTreesRefused =
    kxRefuseSerializedClass(&cDynamicBVHCollision::DTI) && kxRefuseSerializedClass(&cDynamicBVHCollision::Node::DTI);

KxAABB emptyBox() {
    return {{FLT_MAX, FLT_MAX, FLT_MAX, 0.0f}, {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f}};
}

KxAABB withZeroW(const KxAABB& box) {
    return {kxClearW(box.minpos), kxClearW(box.maxpos)};
}

// Twice the centre, summed over the axes' distances: the insertion cost.
f32 centreDistance(const KxAABB& a, const KxAABB& b) {
    return std::fabs((a.minpos.x + a.maxpos.x) - (b.minpos.x + b.maxpos.x)) +
           std::fabs((a.minpos.y + a.maxpos.y) - (b.minpos.y + b.maxpos.y)) +
           std::fabs((a.minpos.z + a.maxpos.z) - (b.minpos.z + b.maxpos.z));
}

// The reserve block keeps its node count ahead of the first node, as an
// array allocation does.
constexpr u64 RESERVE_HEADER = 16;
static_assert(alignof(cDynamicBVHCollision::Node) <= RESERVE_HEADER);

}  // namespace

cDynamicBVHCollision::Node::Node() : mAABB(emptyBox()) {}

cDynamicBVHCollision::Node::~Node() {
    if (mpChild[0] != nullptr && mpChild[1] != nullptr) {
        delete mpChild[0];
        delete mpChild[1];
    }
}

void cDynamicBVHCollision::Node::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpParent", KX_PROP_TYPE_CLASSREF, &mpParent, KX_PROP_REFERENCE));
    list.add(KxProperty::fieldArray(this, "mpChild", KX_PROP_TYPE_CLASSREF, mpChild, 2, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mAABB", KX_PROP_TYPE_AABB, &mAABB));
}

void cDynamicBVHCollision::Node::initBranch(Node* parent, Node* child0, Node* child1) {
    mpParent = parent;
    mpChild[0] = child0;
    mpChild[1] = child1;
    mAABB = unite(child0->mAABB, child1->mAABB);
}

cDynamicBVHCollision::cDynamicBVHCollision() = default;

cDynamicBVHCollision::~cDynamicBVHCollision() {
    dismantle();
    releaseReserve();
    mNoUseNodeArray.setAutoDelete(true);
    mNoUseNodeArray.deleteAll(true);
}

void cDynamicBVHCollision::buildPropertyList(KxPropertyList& list) {
    list.add(KxProperty::field(this, "mpRoot", KX_PROP_TYPE_CLASSREF, &mpRoot, KX_PROP_REFERENCE));
    list.add(KxProperty::field(this, "mLeafNum", KX_PROP_TYPE_U32, &mLeafNum));
    list.add(KxProperty::field(this, "mUpdateBackNum", KX_PROP_TYPE_S32, &mUpdateBackNum));
    list.add(KxProperty::field(this, "mNoUseNodeArray", KX_PROP_TYPE_CLASS, &mNoUseNodeArray));
    list.add(KxProperty::field(this, "mReservedNodeNoUseNum", KX_PROP_TYPE_U32, &mReservedNodeNoUseNum));
    list.add(KxProperty::field(this, "mReservedNodeNoUseMax", KX_PROP_TYPE_U32, &mReservedNodeNoUseMax));
}

bool cDynamicBVHCollision::contains(const KxAABB& outer, const KxAABB& inner) {
    return outer.minpos.x <= inner.minpos.x && outer.minpos.y <= inner.minpos.y && outer.minpos.z <= inner.minpos.z &&
           outer.maxpos.x >= inner.maxpos.x && outer.maxpos.y >= inner.maxpos.y && outer.maxpos.z >= inner.maxpos.z;
}

bool cDynamicBVHCollision::overlaps(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x <= b.maxpos.x && b.minpos.x <= a.maxpos.x && a.minpos.y <= b.maxpos.y &&
           b.minpos.y <= a.maxpos.y && a.minpos.z <= b.maxpos.z && b.minpos.z <= a.maxpos.z;
}

bool cDynamicBVHCollision::sameBox(const KxAABB& a, const KxAABB& b) {
    return a.minpos.x == b.minpos.x && a.minpos.y == b.minpos.y && a.minpos.z == b.minpos.z &&
           a.maxpos.x == b.maxpos.x && a.maxpos.y == b.maxpos.y && a.maxpos.z == b.maxpos.z;
}

KxAABB cDynamicBVHCollision::unite(const KxAABB& a, const KxAABB& b) {
    return {{std::fmin(a.minpos.x, b.minpos.x), std::fmin(a.minpos.y, b.minpos.y), std::fmin(a.minpos.z, b.minpos.z),
             0.0f},
            {std::fmax(a.maxpos.x, b.maxpos.x), std::fmax(a.maxpos.y, b.maxpos.y), std::fmax(a.maxpos.z, b.maxpos.z),
             0.0f}};
}

bool cDynamicBVHCollision::isReserved(const Node* node) const {
    return mpReservedNode != nullptr && node >= mpReservedNode && node <= mpReservedNode + (mReservedNodeNoUseMax - 1);
}

cDynamicBVHCollision::Node* cDynamicBVHCollision::allocNode() {
    if (mReservedNodeNoUseNum != 0) return mpReservedNodeNoUse[--mReservedNodeNoUseNum];
    const u32 spare = mNoUseNodeArray.getLength();
    if (spare != 0) {
        Node* node = static_cast<Node*>(mNoUseNodeArray.get(spare - 1));
        mNoUseNodeArray.resize(spare - 1);
        return node;
    }
    return kxNew<Node>();
}

void cDynamicBVHCollision::freeNode(Node* node) {
    if (node == nullptr) return;
    node->mpParent = nullptr;
    node->mpChild[0] = nullptr;
    node->mpChild[1] = nullptr;
    if (isReserved(node)) {
        mpReservedNodeNoUse[mReservedNodeNoUseNum++] = node;
    } else if (!mNoUseNodeArray.push(node)) {
        delete node;  // no room to keep it spare
    }
}

void cDynamicBVHCollision::freeSubTree(Node* node) {
    if (node == nullptr) return;
    if (!node->isLeaf()) {
        freeSubTree(node->mpChild[0]);
        freeSubTree(node->mpChild[1]);
    }
    freeNode(node);
}

void cDynamicBVHCollision::deleteTree(Node* node) {
    if (node == nullptr) return;
    Node* children[2] = {node->mpChild[0], node->mpChild[1]};
    const bool inner = children[1] != nullptr;
    node->mpParent = nullptr;
    node->mpChild[0] = nullptr;
    node->mpChild[1] = nullptr;
    if (inner) {
        deleteTree(children[0]);
        deleteTree(children[1]);
    }
    if (isReserved(node)) {
        mpReservedNodeNoUse[mReservedNodeNoUseNum++] = node;
    } else {
        delete node;
    }
}

void cDynamicBVHCollision::dismantle() {
    if (allReservedFree()) {
        delete mpRoot;
    } else {
        deleteTree(mpRoot);
    }
    mpRoot = nullptr;
    mLeafNum = 0;
}

void cDynamicBVHCollision::releaseReserve() {
    if (mpReservedNode != nullptr) {
        for (u32 i = 0; i < mReservedNodeNoUseMax; ++i) kxDelete(&mpReservedNode[i], 0);
        kxAllocatorOf(&Node::DTI)->free(reinterpret_cast<u8*>(mpReservedNode) - RESERVE_HEADER);
        mpReservedNode = nullptr;
    }
    if (mpReservedNodeNoUse != nullptr) {
        kxAllocatorOf(&DTI)->free(mpReservedNodeNoUse);
        mpReservedNodeNoUse = nullptr;
    }
    mReservedNodeNoUseNum = 0;
    mReservedNodeNoUseMax = 0;
}

bool cDynamicBVHCollision::reserveNode(u32 count) {
    if (!allReservedFree()) return false;
    releaseReserve();
    if (count == 0) return true;
    void* block = kxAllocatorOf(&Node::DTI)->alloc(RESERVE_HEADER + u64(count) * sizeof(Node), 16);
    Node** freeList = static_cast<Node**>(kxAllocatorOf(&DTI)->alloc(u64(count) * sizeof(Node*), 16));
    if (block == nullptr || freeList == nullptr) {
        if (block != nullptr) kxAllocatorOf(&Node::DTI)->free(block);
        if (freeList != nullptr) kxAllocatorOf(&DTI)->free(freeList);
        return false;
    }
    *static_cast<u64*>(block) = count;
    mpReservedNode = reinterpret_cast<Node*>(static_cast<u8*>(block) + RESERVE_HEADER);
    mpReservedNodeNoUse = freeList;
    for (u32 i = 0; i < count; ++i) {
        ::new (&mpReservedNode[i]) Node();
        mpReservedNodeNoUse[i] = &mpReservedNode[i];
    }
    mReservedNodeNoUseNum = count;
    mReservedNodeNoUseMax = count;
    return true;
}

cDynamicBVHCollision::Node* cDynamicBVHCollision::insert(const KxAABB& box, void* payload) {
    Node* leaf = allocNode();
    if (leaf == nullptr) return nullptr;
    // A tree with a root needs an inner node as well: both are taken before
    // anything is linked, so a failure leaves the tree as it was.
    Node* branch = nullptr;
    if (mpRoot != nullptr && (branch = allocNode()) == nullptr) {
        freeNode(leaf);
        return nullptr;
    }
    leaf->mAABB = withZeroW(box);
    leaf->mpParent = nullptr;
    leaf->mpChild[0] = static_cast<Node*>(payload);
    leaf->mpChild[1] = nullptr;
    insertLeaf(mpRoot, leaf, branch);
    return leaf;
}

void cDynamicBVHCollision::refitFrom(Node* node) {
    for (; node != nullptr; node = node->mpParent) {
        const KxAABB united = unite(node->mpChild[0]->mAABB, node->mpChild[1]->mAABB);
        if (sameBox(united, node->mAABB)) return;
        node->mAABB = united;
    }
}

void cDynamicBVHCollision::insertLeaf(Node* start, Node* leaf, Node* branch) {
    ++mLeafNum;
    if (mpRoot == nullptr) {
        mpRoot = leaf;
        leaf->mpParent = nullptr;
        return;
    }
    Node* sibling = start != nullptr ? start : mpRoot;
    u32 slot = 0;
    while (!sibling->isLeaf()) {
        const f32 cost0 = centreDistance(leaf->mAABB, sibling->mpChild[0]->mAABB);
        const f32 cost1 = centreDistance(leaf->mAABB, sibling->mpChild[1]->mAABB);
        slot = cost1 < cost0 ? 1u : 0u;
        sibling = sibling->mpChild[slot];
    }
    Node* parent = sibling->mpParent;
    branch->initBranch(parent, sibling, leaf);
    sibling->mpParent = branch;
    leaf->mpParent = branch;
    if (parent == nullptr) {
        mpRoot = branch;
        return;
    }
    // The sibling hangs below the start node at the last slot taken, or is
    // the start node itself, in whichever slot of its parent it sits.
    if (sibling == start) slot = parent->mpChild[0] == sibling ? 0u : 1u;
    parent->mpChild[slot] = branch;
    refitFrom(parent);
}

cDynamicBVHCollision::Node* cDynamicBVHCollision::removeLeaf(Node* leaf, bool free, bool keepBranch) {
    if (leaf == nullptr || mpRoot == nullptr) return nullptr;
    --mLeafNum;
    if (leaf == mpRoot) {
        mpRoot = nullptr;
        if (free) freeNode(leaf);
        return nullptr;
    }
    Node* parent = leaf->mpParent;
    Node* sibling = parent->mpChild[0] == leaf ? parent->mpChild[1] : parent->mpChild[0];
    Node* grand = parent->mpParent;
    if (grand == nullptr) {
        mpRoot = sibling;
        sibling->mpParent = nullptr;
    } else {
        grand->mpChild[grand->mpChild[0] == parent ? 0 : 1] = sibling;
        sibling->mpParent = grand;
    }
    if (keepBranch) {
        parent->mpParent = nullptr;
        parent->mpChild[0] = parent->mpChild[1] = nullptr;
    } else {
        freeNode(parent);
        parent = nullptr;
    }
    if (grand != nullptr) refitFrom(grand);
    leaf->mpParent = nullptr;
    if (free) freeNode(leaf);
    return parent;
}

void cDynamicBVHCollision::remove(Node* leaf) { removeLeaf(leaf, true, false); }

void cDynamicBVHCollision::reinsert(Node* leaf, Node* start) {
    // The parent that the removal unlinks is the node the insertion needs.
    Node* branch = removeLeaf(leaf, false, true);
    insertLeaf(start != nullptr && start != branch ? start : mpRoot, leaf, branch);
}

void cDynamicBVHCollision::update(const KxAABB& box, Node* leaf, s32 mode) {
    if (leaf == nullptr) return;
    const KxAABB next = withZeroW(box);
    if (sameBox(next, leaf->mAABB)) return;
    leaf->mAABB = next;
    if (mode == 0) {
        refitFrom(leaf->mpParent);
    } else if (mode == 1) {
        Node* holder = leaf->mpParent;
        while (holder != nullptr && !contains(holder->mAABB, unite(holder->mpChild[0]->mAABB, holder->mpChild[1]->mAABB))) {
            holder = holder->mpParent;
        }
        if (holder == leaf->mpParent) return;
        reinsert(leaf, holder);
    } else if (mode == 2) {
        reinsert(leaf, nullptr);
    }
}

void cDynamicBVHCollision::freeAllNode() {
    freeSubTree(mpRoot);
    mpRoot = nullptr;
    mLeafNum = 0;
}

void cDynamicBVHCollision::clear() {
    dismantle();
    deleteNoUseNode();
}

void cDynamicBVHCollision::deleteNoUseNode() { mNoUseNodeArray.deleteAll(true); }

void cDynamicBVHCollision::translate(const KxVector3& offset) {
    if (mpRoot == nullptr) return;
    const KxVector3 shift = kxClearW(offset);
    // Walk with the parent links: no stack is needed.
    Node* node = mpRoot;
    while (node != nullptr) {
        node->mAABB.minpos = node->mAABB.minpos + shift;
        node->mAABB.maxpos = node->mAABB.maxpos + shift;
        if (!node->isLeaf()) {
            node = node->mpChild[0];
            continue;
        }
        // Up to the first ancestor whose child 1 is still to be done.
        while (node->mpParent != nullptr && node->mpParent->mpChild[1] == node) node = node->mpParent;
        node = node->mpParent != nullptr ? node->mpParent->mpChild[1] : nullptr;
    }
}
