#pragma once
// The link pass of a chain whose links all point to earlier nodes, over
// lanes of plain arrays (one per component). Every node of a pass reads the
// positions and velocities the previous pass left, so the nodes of a pass
// are independent: each loop runs over all lanes, several at a time, and the
// moves come after every force. Lanes hold the chain's nodes in order,
// padded to a multiple of LANE_GROUP; fixed nodes and padding are lanes that
// do not move.
#include "platform/types.h"

namespace nChain {

class LinkSweep {
public:
    static constexpr u32 MAX_LINKS = 4;
    static constexpr u32 LANE_GROUP = 4;

    // The lanes of one component.
    enum Lane : u32 {
        POS_X, POS_Y, POS_Z,
        VEL_X, VEL_Y, VEL_Z,
        FORCE_X, FORCE_Y, FORCE_Z,
        EXFORCE_X, EXFORCE_Y, EXFORCE_Z,
        ACCEL,  // sub-step time over mass
        WEIGHT,  // the gravity force, negative
        SPRING,
        SUM_X, SUM_Y, SUM_Z,  // the force summed over a pass's links
        NEXT_X, NEXT_Y, NEXT_Z,  // the positions a one-link pass writes
        NODE_LANES
    };
    // The lanes of one link slot beside its linked nodes: the rest length,
    // the loose tolerance (0 unless loose), the bend factor and the offset
    // the bend aims at, the relative damping.
    enum LinkLane : u32 { LENGTH, TOLERANCE, BEND, OFFSET_X, OFFSET_Y, OFFSET_Z, DAMPING, LINK_LANES };

    // Bytes of a block for chains of up to `nodes` nodes.
    static u64 bytesFor(u32 nodes);
    // Uses `block` (bytesFor(capacity) bytes, 16-byte aligned).
    void bind(void* block, u32 capacity);

    // Starts a chain of `nodes` nodes with `links` link slots: every lane
    // still, every slot linking a node to itself with zero terms.
    void begin(u32 nodes, u32 links);
    u32 laneNum() const { return mLanes; }
    f32* lane(Lane which) { return mpData + which * mCapacity; }
    f32* linkLane(u32 slot, LinkLane which) { return mpData + (NODE_LANES + slot * LINK_LANES + which) * mCapacity; }
    u32* linkNodes(u32 slot) { return mpLinks + slot * mCapacity; }
    void setMoving(u32 node) { mpMoving[node] = ~0u; }
    bool isMoving(u32 node) const { return mpMoving[node] != 0; }
    // Which optional terms some slot carries.
    bool mLoose = false;
    bool mBend = false;
    bool mDamping = false;

    // `count` passes of forces then moves over the sub-step time h.
    void run(u32 count, f32 h);

private:
    template <bool Loose, bool Bend, bool Damping>
    void runPasses(u32 count, f32 h);
    template <bool Loose, bool Bend, bool Damping>
    void addLinkForces(u32 slot);
    // Chains of one link a node without bend or damping: each pass is one
    // loop that reads one set of position lanes and writes the other.
    template <bool Loose>
    void runOneLinkPasses(u32 count, f32 h);

    f32* mpData = nullptr;
    u32* mpLinks = nullptr;
    u32* mpMoving = nullptr;
    u32 mCapacity = 0;
    u32 mLanes = 0;
    u32 mLinks = 0;
};

}  // namespace nChain
