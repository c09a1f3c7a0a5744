#pragma once
// The node table of the full-body IK: which FBIK skeleton joint each of the
// 27 nodes stands for, the order in which the set-up copies them from the
// target, and the skeleton joints a usable FBIK skeleton must contain.
#include "platform/types.h"

inline constexpr u32 FBIK_NODE_COUNT = 27;
// Nodes 0 to 23 are bound from the parameter entries; 24 to 26 are computed.
inline constexpr u32 FBIK_BOUND_NODE_COUNT = 24;
inline constexpr u32 FBIK_NO_JOINT = 255;
inline constexpr u32 FBIK_NODE_CHEST = 24;
inline constexpr u32 FBIK_NODE_LOOK_AT = 25;
inline constexpr u32 FBIK_NODE_TARGET_FRAME = 26;

// The FBIK joint number of a node; 255 for 26 and above.
u32 fbikJointOfNode(u32 node);
// The node of an FBIK joint number; 26 for a number not in the table.
u32 fbikNodeOfJoint(u32 joint);

// One copy of the set-up: the node and the node whose matrix it borrows when
// it is not bound.
struct FbikCopyStep {
    u8 mNode;
    u8 mFallback;
};
// Limbs and root from the target frame, then collars, spine base and pelvis,
// and the chain up the spine to the head, each from its predecessor.
inline constexpr FbikCopyStep FBIK_COPY_ORDER[] = {
    {0, 26},  {1, 26},  {2, 26},  {3, 26},  {4, 26},  {5, 26},  {6, 26},  {7, 26},  {8, 26},  {9, 26},  {10, 26}, {11, 26},
    {12, 26}, {15, 1},  {16, 4},  {22, 0},  {23, 0},  {17, 22}, {18, 17}, {19, 18}, {20, 19}, {21, 20}, {14, 21}, {13, 14}};

// The joints the FBIK skeleton must have: every one the set-up writes.
inline constexpr u8 FBIK_REQUIRED_JOINTS[] = {0,  1,  2,  3,  10, 11, 12, 13, 20, 21, 22, 23, 30,
                                              31, 32, 40, 41, 42, 50, 51, 60, 61, 62, 63, 64};
