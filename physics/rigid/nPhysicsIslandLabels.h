#pragma once
// A small union-find of group labels for one step's island build: touching
// pairs and joints are linked, then islands are numbered from the groups.
// Lives on the builder's stack; the label array belongs to the caller.
#include "platform/types.h"

namespace nPhysics {

struct IslandLabels {
    static constexpr u32 NO_LABEL = 0xFFFFFFFF;
    static constexpr u32 LABEL_NUM = 256;
    // Once labels 0-254 are handed out, every further new group shares this one.
    static constexpr u32 SHARED_LABEL = 255;

    u32* mpLabel = nullptr;
    u32 mGroupNum = 0;
    u32 mNextLabel = 0;
    u32 mLinkNum = 0;
    u32 mExtraNum = 0;
    u32 mLeader[LABEL_NUM] = {};
    u32 mNext[LABEL_NUM] = {};

    // `labels` holds linkNum + extraNum entries; all start without label.
    void init(u32* labels, u32 linkNum, u32 extraNum);
    // Nodes a and b into one group. b at or above mLinkNum is ignored; a node
    // at or above mLinkNum (a static partner) never keeps a label.
    void link(u32 a, u32 b);
    // The leading label of a labelled node's group.
    u32 groupOf(u32 node) const { return mLeader[mpLabel[node]]; }

private:
    void startGroup(u32 a, u32 b);
    void mergeGroups(u32 la, u32 lb);
    bool chainHolds(u32 head, u32 label) const;
    void clearExtraLabels();
};

}  // namespace nPhysics
