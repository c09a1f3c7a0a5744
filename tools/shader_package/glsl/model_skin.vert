#version 450
// A skinned model vertex on the palette path: the vertex's joints' skin
// matrices are fetched by integer texel from the scene's joint palette
// (slot 879: 768 x 64 texels, three per matrix, each a transposed row), at
// texel x = (first block x 8 + joint) x 3 + r and y = the run's row, both
// rounded back from block 556 (1/256, first block x 8 / 256, row / 64).
// Joint indices are clamped to the model's joint count (word 4 of the
// morph block), so a stray index never reaches another model's matrices.
// The weights class: WEIGHTS1 or WEIGHTS2 (one or two joints of the 36-byte
// format), four by default, WEIGHTS8 (the 44-byte format: two four-byte
// index elements, then two weight elements); weights are normalised by
// their sum. With ATTRIBUTES the first joint's
// texel of the 1D joint attribute texture (slot 933) goes to the pixel stage.
// Beside the model's vertices a second stream may carry the vertex's texel
// in the GPU skin update's textures (location 6, or 8 after the 44-byte
// format). With UPDATE the vertex is the GPU skin update's position pass:
// its skinned position and tangent go to the geometry stage with the clip
// position of its texel (block 2997: the textures' size). With
// TEXTURE_NORMAL (slot 1628 bound to 1635) the normal is the one the
// update wrote into the normal texture (slot 860) at the vertex's texel.
//! resource CB377 cbuffer 0
//! resource CB556 cbuffer 1
//! resource CB603 cbuffer 2
//! resource Param879 texture 0
//! pair 0 255 0
//! if ATTRIBUTES resource Param933 texture 1
//! if ATTRIBUTES pair 1 255 1
//! if UPDATE resource CB2997 cbuffer 3
//! if TEXTURE_NORMAL resource Param860 texture 2
//! if TEXTURE_NORMAL pair 2 255 2
//! input 0 0x7
//! input 1 0xF
//! input 2 0xF
//! input 3 0x3
//! input 4 0xF uint
//! if !WEIGHTS8 input 5 0xF
//! if WEIGHTS8 input 5 0xF uint
//! if WEIGHTS8 input 6 0xF
//! if WEIGHTS8 input 7 0xF
//! if UPDATE,!WEIGHTS8 input 6 0x3 uint
//! if UPDATE,WEIGHTS8 input 8 0x3 uint
//! if TEXTURE_NORMAL,!WEIGHTS8 input 6 0x3 uint
//! if TEXTURE_NORMAL,WEIGHTS8 input 8 0x3 uint
layout(std140, row_major, binding = 0) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
layout(std140, binding = 1) uniform PaletteBlock {
    vec4 uPlace;  // 1/256, first block x 8 / 256, row / 64
};
layout(std140, binding = 2) uniform MorphBlock {
    vec4 uMorph;
    vec4 uJoints;  // x: the model's joint count
};
layout(binding = 0) uniform sampler2D uPalette;
#ifdef ATTRIBUTES
layout(binding = 1) uniform sampler1D uAttributes;
#endif
#ifdef UPDATE
layout(std140, binding = 3) uniform UpdateBlock {
    vec4 uUpdateSize;  // width, height, 1 / width, 1 / height
};
#endif
#ifdef TEXTURE_NORMAL
layout(binding = 2) uniform sampler2D uNormals;
#endif
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aCoord;
#ifdef WEIGHTS8
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in uvec4 aJointsHigh;
layout(location = 6) in vec4 aWeights;
layout(location = 7) in vec4 aWeightsHigh;
#else
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
#endif
#if defined(UPDATE) || defined(TEXTURE_NORMAL)
#ifdef WEIGHTS8
layout(location = 8) in uvec2 aTexel;
#else
layout(location = 6) in uvec2 aTexel;
#endif
#endif
#ifdef UPDATE
layout(location = 0) out vec3 vPosition;
layout(location = 1) out vec3 vTangent;
#else
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vCoord;
layout(location = 2) out vec4 vAttribute;
// The clip position, where the pixel work finds its place on the screen.
layout(location = 3) out vec4 vClip;
#endif
out gl_PerVertex { vec4 gl_Position; };

// Row r of joint `joint`'s skin matrix.
vec4 paletteRow(uint joint, int r) {
    const int last = max(int(uJoints.x + 0.5) - 1, 0);
    const int j = min(int(joint), last);
    const int first = int(floor(uPlace.y * 256.0 + 0.5));
    const int row = int(floor(uPlace.z * 64.0 + 0.5));
    return texelFetch(uPalette, ivec2((first + j) * 3 + r, row), 0);
}

struct Skinned {
    vec3 position;
    vec3 normal;
    vec3 tangent;
};

void addJoint(uint joint, float weight, vec4 p, vec3 n, vec3 t, inout Skinned s) {
    if (weight <= 0.0) return;
    const vec4 r0 = paletteRow(joint, 0), r1 = paletteRow(joint, 1), r2 = paletteRow(joint, 2);
    s.position += weight * vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    s.normal += weight * vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n));
    s.tangent += weight * vec3(dot(r0.xyz, t), dot(r1.xyz, t), dot(r2.xyz, t));
}

void main() {
    const vec4 p = vec4(aPosition, 1.0);
    const vec3 n = aNormal.xyz;
    const vec3 t = aTangent.xyz;
    vec4 weights = aWeights;
#if defined(WEIGHTS1)
    weights = vec4(1.0, 0.0, 0.0, 0.0);
#elif defined(WEIGHTS2)
    weights.zw = vec2(0.0);
#endif
    float total = weights.x + weights.y + weights.z + weights.w;
#ifdef WEIGHTS8
    total += aWeightsHigh.x + aWeightsHigh.y + aWeightsHigh.z + aWeightsHigh.w;
#endif
    const float scale = total > 0.0 ? 1.0 / total : 0.0;
    Skinned s = Skinned(vec3(0.0), vec3(0.0), vec3(0.0));
    for (int i = 0; i < 4; ++i) addJoint(aJoints[i], weights[i] * scale, p, n, t, s);
#ifdef WEIGHTS8
    for (int i = 0; i < 4; ++i) addJoint(aJointsHigh[i], aWeightsHigh[i] * scale, p, n, t, s);
#endif
#ifdef UPDATE
    // The texel's centre in clip space (row 0 at the top, as the device's
    // clip convention puts it).
    const vec2 centre = (vec2(aTexel) + 0.5) * uUpdateSize.zw;
    gl_Position = vec4(centre.x * 2.0 - 1.0, 1.0 - centre.y * 2.0, 0.0, 1.0);
    vPosition = s.position;
    vTangent = s.tangent + s.normal * 0.0 + vec3(aCoord, 0.0) * 0.0;
#else
    gl_Position = vec4(s.position, 1.0) * uViewProjection;
    vClip = gl_Position;
#ifdef TEXTURE_NORMAL
    vNormal = texelFetch(uNormals, min(ivec2(aTexel), textureSize(uNormals, 0) - 1), 0).xyz + s.tangent * 0.0;
#else
    vNormal = s.normal + s.tangent * 0.0;
#endif
    vCoord = aCoord;
#ifdef ATTRIBUTES
    vAttribute = texelFetch(uAttributes, min(int(aJoints.x), 255), 0);
#else
    vAttribute = vec4(1.0);
#endif
#endif
}
