#include "physics/rigid/nPhysicsRequestList.h"

namespace nPhysics {

bool RequestList::append(LinkNode& node) {
    const u32 bit = 1u << mLink;
    if ((node.mQueued.fetch_or(bit, std::memory_order_acq_rel) & bit) != 0) return false;
    node.mpNext[mLink] = nullptr;
    if (mLink == LinkNode::LIVE) node.mpPrevious = mpTail;
    if (mpTail != nullptr) {
        mpTail->mpNext[mLink] = &node;
    } else {
        mpHead = &node;
    }
    mpTail = &node;
    ++mCount;
    return true;
}

void RequestList::unlink(LinkNode& node) {
    if (mLink != LinkNode::LIVE || !contains(node)) return;
    LinkNode* next = node.mpNext[LinkNode::LIVE];
    LinkNode* previous = node.mpPrevious;
    if (previous != nullptr) {
        previous->mpNext[LinkNode::LIVE] = next;
    } else {
        mpHead = next;
    }
    if (next != nullptr) {
        next->mpPrevious = previous;
    } else {
        mpTail = previous;
    }
    node.mpNext[LinkNode::LIVE] = node.mpPrevious = nullptr;
    node.mQueued.fetch_and(~(1u << LinkNode::LIVE), std::memory_order_acq_rel);
    --mCount;
}

LinkNode* RequestList::takeAll() {
    LinkNode* head = mpHead;
    mpHead = mpTail = nullptr;
    mCount = 0;
    return head;
}

void RequestList::clear() {
    drain([](LinkNode&) {});
}

}  // namespace nPhysics
