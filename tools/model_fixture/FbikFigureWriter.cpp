#include "model_fixture/FbikFigureWriter.h"

#include <algorithm>

namespace nModelFixture {

namespace {

constexpr uint8_t NONE = 255;

// Parent first; the chest frame (FBIK 2, no node of its own here) sits on
// the top spine joint and carries collars, neck and head.
constexpr std::array<FbikBone, FBIK_BONE_COUNT> BONES = {{
    {0, 0, NONE, {0, 95, 0}},      // 0 root
    {23, 3, 0, {0, 95, 0}},        // 1 pelvis
    {22, 1, 0, {0, 100, 0}},       // 2 spine base
    {17, 60, 2, {0, 106, 0}},      // 3 spine 0
    {18, 61, 3, {0, 112, 0}},      // 4
    {19, 62, 4, {0, 118, 0}},      // 5
    {20, 63, 5, {0, 124, 0}},      // 6
    {21, 64, 6, {0, 130, 0}},      // 7 spine 4
    {NONE, 2, 7, {0, 140, 0}},     // 8 chest frame
    {15, 10, 8, {-6, 140, 0}},     // 9 right collar
    {1, 11, 9, {-20, 140, 0}},     // 10 right shoulder
    {2, 12, 10, {-45, 140, 0}},    // 11 elbow
    {3, 13, 11, {-70, 140, 0}},    // 12 hand
    {16, 20, 8, {6, 140, 0}},      // 13 left collar
    {4, 21, 13, {20, 140, 0}},     // 14
    {5, 22, 14, {45, 140, 0}},     // 15
    {6, 23, 15, {70, 140, 0}},     // 16
    {14, 50, 8, {0, 146, 0}},      // 17 neck
    {13, 51, 17, {0, 155, 0}},     // 18 head
    {7, 30, 1, {-10, 90, 0}},      // 19 right thigh
    {8, 31, 19, {-10, 50, 0}},     // 20 knee
    {9, 32, 20, {-10, 10, 0}},     // 21 foot
    {10, 40, 1, {10, 90, 0}},      // 22 left thigh
    {11, 41, 22, {10, 50, 0}},     // 23
    {12, 42, 23, {10, 10, 0}},     // 24
}};

Model bonesModel(bool ownNumbers) {
    Model model;
    for (uint32_t i = 0; i < FBIK_BONE_COUNT; ++i) {
        const FbikBone& bone = BONES[i];
        Joint joint;
        joint.no = ownNumbers ? fbikFigureJointNo(i) : bone.fbikNo;
        joint.parent = bone.parent;
        joint.offset = bone.at;
        if (bone.parent != NONE) {
            for (int k = 0; k < 3; ++k) joint.offset[size_t(k)] -= BONES[bone.parent].at[size_t(k)];
        }
        joint.local = translation(joint.offset[0], joint.offset[1], joint.offset[2]);
        joint.inverse = translation(-bone.at[0], -bone.at[1], -bone.at[2]);
        model.joints.push_back(joint);
    }
    model.sphere = {0, 85, 0, 100};
    model.boxMin = {-80, 0, -20};
    model.boxMax = {80, 170, 20};
    return model;
}

}  // namespace

const std::array<FbikBone, FBIK_BONE_COUNT>& fbikBones() { return BONES; }

Model fbikSkeleton() { return bonesModel(false); }

Model fbikHumanFigure() {
    Model model = bonesModel(true);
    constexpr float kHalf = 4.0f;
    for (uint32_t i = 1; i < FBIK_BONE_COUNT; ++i) {
        const FbikBone& bone = BONES[i];
        if (bone.node == NONE) continue;
        // A box from the parent's bind position to the bone's, on the parent.
        const std::array<float, 3>& a = BONES[bone.parent].at;
        std::array<float, 3> low{}, high{};
        for (size_t k = 0; k < 3; ++k) {
            low[k] = std::min(a[k], bone.at[k]) - kHalf;
            high[k] = std::max(a[k], bone.at[k]) + kHalf;
        }
        appendSkinnedBox(model, bone.parent, low, high);
    }
    model.materials = {"human"};
    Primitive p;
    p.format = formatHandle(kFormatSkin4);
    p.stride = kStrideSkin4;
    p.flags = 1 | 16;
    p.indexCount = uint32_t(model.indices.size());
    model.primitives = {p};
    Bound bound;
    bound.sphere = model.sphere;
    bound.min = model.boxMin;
    bound.max = model.boxMax;
    model.bounds = {bound};
    return model;
}

FbikParamSpec fbikHumanParam() {
    FbikParamSpec spec;
    for (uint32_t i = 0; i < FBIK_BONE_COUNT; ++i) {
        const FbikBone& bone = BONES[i];
        if (bone.node == NONE) continue;
        FbikParamEntry& entry = spec.entries[bone.node];
        entry.fbikJointNo = bone.fbikNo;
        entry.jointNo = fbikFigureJointNo(i);
        const bool end = bone.node == 3 || bone.node == 6 || bone.node == 9 || bone.node == 12;
        entry.rotate = end;
        if (bone.node == 9 || bone.node == 12) entry.effOffset = {0, 10, 0};
    }
    return spec;
}

}  // namespace nModelFixture
