#version 450
// A grass blade's vertex. The packed vertex holds the blade root inside its
// cluster's box (0 to 1 on each axis) and the corner number: as three
// floats and a float (layout 90, whose four floats reach the stage as one
// run), or with PACKED as four unsigned 16-bit numbers, the root in
// 65535ths (layout 91). The root reaches the world
// through the cluster block (805: scale, then offset with the field's):
//   root = box x scale + offset.
// The corner picks the blade's shape from the setting: with CHAIN (chain
// blades, 8 corners, two blade forms) row (corner mod 16) of the blade
// tables (801: positions with the wind weight in w, normals, tangents,
// texture coordinates, 16 rows each); otherwise (billboard quads) corner
// (corner mod 4) of the quad block (802: rows 1-4, w the wind weight) and
// the quad's own texture corner.
// Every shape offset p is scaled by the fade of block 799 row 1 at the
// root's distance d from the camera, clamp(A + B d, 0, 1), so blades shrink
// away towards the fade end. The wind: the cluster's wind field (804: four
// previous, then four current vectors at the box's corners, -x-z, +x-z,
// -x+z, +x+z) interpolated over the box and between the two by the
// setting's blend (803 w), W; and the sway s = sin(phase + frequency x
// (root.x + root.z)) of the wind block (803: amplification, frequency,
// phase, blend). A corner of weight w moves by
//   w x W x (1 + 0.5 s) x amplification / 100.
// Marks (795: row 0 y the point marks, z all marks; rows 1-8 strengths,
// 9-16 shape bases, 17-24 shape extents) press the blade: for each mark the
// root's horizontal distance r to the mark's segment (a point has a zero
// extent) with radius R = base.w + extent.w x t gives the press
// mark x clamp(1 - r / R, 0, 1); the strongest press P flattens the blade,
// its height and its wind both times (1 - P).
// With POINTS (the point map) the vertex is the root itself.
//! resource CB377 cbuffer 0
//! resource CB799 cbuffer 1
//! resource CB805 cbuffer 2
//! if !POINTS resource CB803 cbuffer 3
//! if CHAIN,!POINTS resource CB801 cbuffer 4
//! if !CHAIN,!POINTS resource CB802 cbuffer 4
//! if !POINTS resource CB804 cbuffer 5
//! if !POINTS resource CB795 cbuffer 6
//! if PACKED input 0 0xF uint
//! if !PACKED input 0 0xF
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;   // xyz: camera position
    vec4 uDirection;
};
layout(std140, binding = 1) uniform GrassBlock {
    vec4 uGrass[8];   // row 1: fade scale A, fade slope B, begin, end
};
layout(std140, binding = 2) uniform ClusterBlock {
    vec4 uScale;
    vec4 uOffset;
};
#ifndef POINTS
layout(std140, binding = 3) uniform WindBlock {
    vec4 uWind;       // amplification, frequency, phase, blend
};
#ifdef CHAIN
layout(std140, binding = 4) uniform BladeBlock {
    vec4 uTables[64];
};
#else
layout(std140, binding = 4) uniform QuadBlock {
    vec4 uQuad[5];
};
#endif
layout(std140, binding = 5) uniform ClusterWindBlock {
    vec4 uSamples[8];
};
layout(std140, binding = 6) uniform MarkBlock {
    vec4 uMarkHeader;
    vec4 uMarks[24];
};
#endif
#ifdef PACKED
layout(location = 0) in uvec4 aPacked;
#else
layout(location = 0) in vec4 aRootCorner;
#endif
layout(location = 0) out vec2 vCoord;
layout(location = 1) out float vShade;
out gl_PerVertex { vec4 gl_Position; float gl_PointSize; };

#ifndef POINTS
vec3 fieldWind(vec2 at) {
    const vec3 before = mix(mix(uSamples[0].xyz, uSamples[1].xyz, at.x), mix(uSamples[2].xyz, uSamples[3].xyz, at.x), at.y);
    const vec3 now = mix(mix(uSamples[4].xyz, uSamples[5].xyz, at.x), mix(uSamples[6].xyz, uSamples[7].xyz, at.x), at.y);
    return mix(before, now, uWind.w);
}

float markPress(vec3 root) {
    float press = 0.0;
    const int count = min(int(uMarkHeader.z), 8);
    for (int i = 0; i < count; ++i) {
        const vec4 base = uMarks[8 + i];
        const vec4 extent = uMarks[16 + i];
        const float along = dot(extent.xz, extent.xz);
        const float t = along > 0.0 ? clamp(dot(root.xz - base.xz, extent.xz) / along, 0.0, 1.0) : 0.0;
        const float radius = base.w + extent.w * t;
        const float r = distance(root.xz, base.xz + extent.xz * t);
        if (radius > 0.0) press = max(press, uMarks[i].x * clamp(1.0 - r / radius, 0.0, 1.0));
    }
    return clamp(press, 0.0, 1.0);
}
#endif

void main() {
#ifdef PACKED
    const vec3 box = vec3(aPacked.xyz) / 65535.0;
    const uint corner = aPacked.w;
#else
    const vec3 box = aRootCorner.xyz;
    const uint corner = uint(max(aRootCorner.w, 0.0));
#endif
    const vec3 root = box * uScale.xyz + uOffset.xyz;
#ifdef POINTS
    gl_Position = vec4(root, 1.0) * uViewProjection;
    gl_PointSize = 1.0;
    vCoord = box.xz;
    vShade = 1.0;
#else
#ifdef CHAIN
    const vec4 shape = uTables[corner % 16u];
    vCoord = uTables[48u + corner % 16u].xy;
#else
    const vec4 shape = uQuad[1u + corner % 4u];
    vCoord = vec2(float(corner & 1u), (corner & 2u) != 0u ? 0.0 : 1.0);
#endif
    const float fade = clamp(uGrass[1].x + uGrass[1].y * distance(root, uPosition.xyz), 0.0, 1.0);
    const float press = markPress(root);
    vec3 offset = shape.xyz * fade;
    offset.y *= 1.0 - press;
    const float sway = sin(uWind.z + uWind.y * (root.x + root.z));
    const vec3 wind = shape.w * fieldWind(box.xz) * (1.0 + 0.5 * sway) * uWind.x * 0.01 * (1.0 - press);
    gl_Position = vec4(root + offset + wind, 1.0) * uViewProjection;
    gl_PointSize = 1.0;
    vShade = fract(sin(dot(box.xz, vec2(12.9898, 78.233))) * 43758.5453);
#endif
}
