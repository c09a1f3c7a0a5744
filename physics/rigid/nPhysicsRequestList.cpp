#include "physics/rigid/nPhysicsRequestList.h"

namespace nPhysics {

bool RequestList::append(LinkNode& node) {
    const u32 bit = 1u << mLink;
    if ((node.mQueued & bit) != 0) return false;
    node.mQueued |= bit;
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
    node.mQueued &= ~(1u << LinkNode::LIVE);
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
