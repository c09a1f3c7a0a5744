#pragma once
// The full-body IK fixtures: the FBIK skeleton (its 25 numbered joints, no
// mesh), a human figure of skinned boxes on the same bones with joint
// numbers of its own, and the parameter file that maps the figure's joints
// onto the nodes. The figure stands about 165 units tall facing +Z, its
// right side toward -X: root and pelvis at (0, 95, 0), shoulders at
// (-+20, 140, 0), thighs at (-+10, 90, 0).
#include <array>
#include <cstdint>

#include "model_fixture/FbikParamWriter.h"
#include "model_fixture/ModelWriter.h"

namespace nModelFixture {

// One bone of the figure: the node it stands for (255: none), its FBIK
// joint number, its parent's index in the table (255: root) and its
// bind position.
struct FbikBone {
    uint8_t node;
    uint8_t fbikNo;
    uint8_t parent;
    std::array<float, 3> at;
};
inline constexpr uint32_t FBIK_BONE_COUNT = 25;
const std::array<FbikBone, FBIK_BONE_COUNT>& fbikBones();
// The figure's own number of the bone at table index i.
inline uint8_t fbikFigureJointNo(uint32_t i) { return uint8_t(100 + i); }

// Joints numbered as FBIK joints, at the bones' bind positions; no mesh.
Model fbikSkeleton();
// The figure's joints (numbered fbikFigureJointNo) with a box on each bone
// but the chest frame; one skinned primitive, material "human".
Model fbikHumanFigure();
// Entry i maps node i onto its FBIK joint and the figure's joint, the hands
// and feet turned (rotate flag) and each foot's effector 10 units up.
FbikParamSpec fbikHumanParam();

}  // namespace nModelFixture
