#include "physics/fbik/FbikNodeTable.h"

namespace {

constexpr u8 JOINT_OF_NODE[FBIK_NODE_COUNT] = {0,  11, 12, 13, 21, 22, 23, 30, 31, 32, 40, 41, 42, 51,
                                               50, 10, 20, 60, 61, 62, 63, 64, 1,  3,  2,  70, 255};

}  // namespace

u32 fbikJointOfNode(u32 node) { return node < FBIK_NODE_TARGET_FRAME ? JOINT_OF_NODE[node] : FBIK_NO_JOINT; }

u32 fbikNodeOfJoint(u32 joint) {
    for (u32 node = 0; node < FBIK_NODE_TARGET_FRAME; ++node) {
        if (JOINT_OF_NODE[node] == joint) return node;
    }
    return FBIK_NODE_TARGET_FRAME;
}
