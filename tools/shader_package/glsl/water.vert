#version 450
// The water grid's vertex (passes 0-2 of the water program). The unit's
// world matrix arrives as the three transposed rows of block 381; the four
// waves of block 749 (rows: cos and sin of each direction, the same turned
// by 90 degrees, heights, phases, wave numbers k = 2 pi / scale) lift the
// point by
//   y += sum_i h_i sin(k_i (cos_i x + sin_i z) + phase_i)
// and tilt the normal by that sum's slope along x and z. The view block
// (slot 377) takes the point to clip space; the clip position goes on so
// the pixel work finds its place in the viewport. With FOAM (pass 4) the
// point lands instead where block 754's box mapping (row 5: -cx / hx,
// -cz / hz, 1 / hx, 1 / hz) puts it on the foam map, and the wave lift goes
// on to the foam step.
//! resource CB377 cbuffer 0
//! resource CB381 cbuffer 1
//! resource CB749 cbuffer 2
//! if FOAM resource CB754 cbuffer 3
//! input 0 0x7
//! input 1 0x3
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(std140, binding = 1) uniform WorldBlock { vec4 uWorld[3]; };
layout(std140, binding = 2) uniform WaveBlock {
    vec4 uCos;
    vec4 uSin;
    vec4 uCos90;
    vec4 uSin90;
    vec4 uHeight;
    vec4 uPhase;
    vec4 uNumber;
    vec4 uGrid;
};
#ifdef FOAM
layout(std140, binding = 3) uniform FoamBlock { vec4 uFoam[6]; };
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCoord;
layout(location = 0) out vec3 vWorld;
layout(location = 1) out vec3 vNormal;
layout(location = 2) out vec4 vClip;
layout(location = 3) out vec2 vCoord;
layout(location = 4) out float vLift;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(uWorld[0], p), dot(uWorld[1], p), dot(uWorld[2], p));
    float slopeX = 0.0, slopeZ = 0.0, lift = 0.0;
    for (int i = 0; i < 4; ++i) {
        const float arg = uNumber[i] * (uCos[i] * world.x + uSin[i] * world.z) + uPhase[i];
        lift += uHeight[i] * sin(arg);
        const float slope = uHeight[i] * uNumber[i] * cos(arg);
        slopeX += slope * uCos[i];
        slopeZ += slope * uSin[i];
    }
    world.y += lift;
    vWorld = world;
    vNormal = normalize(vec3(-slopeX, 1.0, -slopeZ));
    vCoord = aCoord;
    vLift = lift;
#ifdef FOAM
    const vec4 box = uFoam[5];
    vClip = vec4(world.x * box.z + box.x, world.z * box.w + box.y, 0.0, 1.0) + uViewProjection[0] * 0.0;
#else
    vClip = vec4(world, 1.0) * uViewProjection;
#endif
    gl_Position = vClip;
}
