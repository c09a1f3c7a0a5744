#pragma once
// The fades the colour correction and bloom blocks share: by the camera's
// distance from the block's position, by the angle the view turns from its
// light direction, and by how far the position lies off screen.
#include <cmath>

#include "fx/filter/uFilter.h"
#include "render/device/cDraw.h"

// The strength after the distance, angle and screen-edge fades; `blend`
// is set when any of them applies.
template <class Block>
f32 filterAttenuatedStrength(const cDraw& draw, const Block& block, f32 strength, bool& blend) {
    blend = strength < 1.0f;
    if (block.mAttenuationEnable != 0) {
        const KxVector4 camera = draw.getCameraPosition();
        const f32 dx = camera.x - block.mPos.x, dy = camera.y - block.mPos.y, dz = camera.z - block.mPos.z;
        const f32 d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d > block.mEndZ) {
            strength = 0.0f;
        } else if (d > block.mStartZ) {
            strength = block.mEndZ > block.mStartZ ? strength * (block.mEndZ - d) / (block.mEndZ - block.mStartZ) : 0.0f;
        }
        blend = true;
    }
    if (block.mAngleAttenuationEnable) {
        const f32* world = draw.getInverseViewMatrix();
        const KxVector3 dir{world[12] - block.mPos.x, world[13] - block.mPos.y, world[14] - block.mPos.z, 0.0f};
        strength *= uFilter::calcAngleAttenuation(block.mAngleFloor, block.mAngleStart, block.mAngleEnd,
                                                  block.mAngleBothSides, block.mAngleUseMin, block.mLightDir, dir);
        blend = true;
    }
    if (block.mEdgeAttenuationEnable) {
        strength *= draw.calcScreenEdgeAttenuation(block.mEdgeFloor, block.mEdgeFadeWidth, block.mPos);
        blend = true;
    }
    return strength;
}
