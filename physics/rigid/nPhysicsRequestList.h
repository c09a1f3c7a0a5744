#pragma once
// Intrusive queues of physics objects. Every queued object carries one link
// node; a list threads its objects through one of the node's links, so an
// object can sit in its live list and one request list at once.
#include <atomic>

#include "platform/types.h"

class KxObject;

namespace nPhysics {

class LinkNode {
public:
    // The live list (the only one that links backwards too), then one link
    // per request kind.
    enum Link : u32 { LIVE = 0, ACTIVATE = 1, PARK = 2, REMOVE = 3, LINK_COUNT = 4 };
    // Objects other than bodies are deleted through the activate link, which
    // they never use otherwise.
    static constexpr Link DELETE = ACTIVATE;

    explicit LinkNode(KxObject* owner = nullptr) : mpOwner(owner) {}
    virtual ~LinkNode() = default;
    LinkNode(const LinkNode&) = delete;
    LinkNode& operator=(const LinkNode&) = delete;

    KxObject* owner() const { return mpOwner; }
    LinkNode* next(Link link) const { return mpNext[link]; }
    // In any list, live or request.
    bool queued() const { return mQueued.load(std::memory_order_acquire) != 0; }

private:
    friend class RequestList;
    KxObject* mpOwner;
    LinkNode* mpNext[LINK_COUNT] = {};
    LinkNode* mpPrevious = nullptr;
    // The lists the node is in, one bit per link: a second append is refused.
    // Job threads queue the same node on their own lists at once, so the bit
    // is claimed atomically.
    std::atomic<u32> mQueued{0};
};

class RequestList {
public:
    explicit RequestList(LinkNode::Link link = LinkNode::LIVE) : mLink(link) {}
    RequestList(const RequestList&) = delete;
    RequestList& operator=(const RequestList&) = delete;

    void setLink(LinkNode::Link link) { mLink = link; }
    // At the tail; false when the node already sits in a list of this link.
    bool append(LinkNode& node);
    // Out of a live list, wherever it sits.
    void unlink(LinkNode& node);
    // Empties the list and answers its first node; walk the rest with
    // next(link) before queuing any of them again.
    LinkNode* takeAll();
    void clear();

    LinkNode* head() const { return mpHead; }
    u32 count() const { return mCount; }
    bool contains(const LinkNode& node) const {
        return (node.mQueued.load(std::memory_order_acquire) & (1u << mLink)) != 0;
    }

    // Calls visit(node) for every node after taking them all, so `visit`
    // may queue a node again, even in this list.
    template <class Visit>
    void drain(Visit visit) {
        const LinkNode::Link link = mLink;
        LinkNode* node = takeAll();
        while (node != nullptr) {
            LinkNode* following = node->mpNext[link];
            node->mpNext[link] = nullptr;
            node->mQueued.fetch_and(~(1u << link), std::memory_order_acq_rel);
            visit(*node);
            node = following;
        }
    }

private:
    LinkNode::Link mLink;
    LinkNode* mpHead = nullptr;
    LinkNode* mpTail = nullptr;
    u32 mCount = 0;
};

}  // namespace nPhysics
