// Shared by the skinned vertex works of the palette path: the vertex's
// joints' skin matrices fetched by integer texel from the scene's joint
// palette (slot 879: 768 x 64 texels, three per matrix, each a transposed
// row), at texel x = (first block x 8 + joint) x 3 + r and y = the run's
// row, both rounded back from block 556 (1/256, first block x 8 / 256,
// row / 64). Joint indices are clamped to the model's joint count (word 4
// of the morph block), so a stray index never reaches another model's
// matrices. The weights class: WEIGHTS1 or WEIGHTS2 (one or two joints of
// the 36-byte format), four by default, WEIGHTS8 (the 44-byte format: two
// four-byte index elements, then two weight elements); weights are
// normalised by their sum.
layout(std140, binding = 1) uniform PaletteBlock {
    vec4 uPlace;  // 1/256, first block x 8 / 256, row / 64
};
layout(std140, binding = 2) uniform MorphBlock {
    vec4 uMorph;
    vec4 uJoints;  // x: the model's joint count
};
layout(binding = 0) uniform sampler2D uPalette;
#ifdef WEIGHTS8
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in uvec4 aJointsHigh;
layout(location = 6) in vec4 aWeights;
layout(location = 7) in vec4 aWeightsHigh;
#else
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
#endif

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

// The vertex's position, normal and tangent skinned by its weighted joints.
Skinned skinVertex(vec3 position, vec3 n, vec3 t) {
    const vec4 p = vec4(position, 1.0);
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
    return s;
}
