#version 450
// The mirage's composite (technique 2986, pass 0): the scene colour copy
// (1018) read at the pixel's point u moved by w x o, w the effect's weight
// and o its offset; where w is 0 the copy is drawn back unchanged.
//
// The scene point behind the pixel comes from the scene depth (851) at u
// and the clip position c of the quad: h = (c, depth, 1) x the inverse
// projection gives the view distance d = -h.z / h.w, and (c, depth, 1) x
// the inverse view-projection the world point, its height y the altitude.
// With the range block 816 (near N, far F, the lower bound A0 and
// threshold A1, the upper threshold A2 and bound A3):
//   w = [N <= d <= F] x rise(y, A0, A1) x (1 - rise(y, A2, A3))
//   rise(x, a, b) = clamp((x - a) / (b - a), 0, 1) for b > a, else [x >= a]
// so the haze is full between the thresholds, fades to nothing at the
// bounds and stops outside the distance range.
// With the depth blend (DEPTH_BLEND: switch 2689 at 2690, block 819: the
// blend distance D) w is further multiplied by clamp((d - N) / D, 0, 1)
// (1 when D <= 0): the haze fades in behind the near distance.
// With the heat model (HEAT: switch 2692 at 2692) w is multiplied by
// [h < depth], h the heat model's window depth unpacked from the heat
// depth (1017) at u as mirage_mask.frag packs it: the haze shows only
// where the heat model lies in front of the scene.
//
// o is the sum of: with the noise (NOISE: switch 2687 at 2688) the volume
// noise (1020) read at (u, 0) x scale + this frame's offset (block 817:
// offset x, y, z, scale, bias), (n.rg - 0.5) x bias; with the refraction
// map (REFRACTION: 2685 at 2686 and 2683 at 2684) the map (1019, cleared to
// white where nothing refracts) at u, (r.rg - 0.5) x the refraction
// constant (block 818: constant, heat height). The heat height is handed
// over but not read here. The copy, depth, map and mask are read clamped to
// their edges, so that the haze never brings in the far side of the frame;
// the noise tiles.
//! resource CB377 cbuffer 0
//! resource CB816 cbuffer 1
//! resource CB817 cbuffer 2
//! resource CB818 cbuffer 3
//! resource CB819 cbuffer 4
//! resource Param1018 texture 0
//! resource Param851 texture 1
//! resource Param1020 texture 2
//! resource Param1019 texture 3
//! resource Param1017 texture 4
//! resource SamplerGui392 sampler 0
//! resource SamplerLinear600 sampler 1
//! pair 0 0 0
//! pair 1 0 1
//! pair 2 1 2
//! pair 3 0 3
//! pair 4 0 4
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthTerms;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, binding = 15) uniform RangeBlock {
    vec4 uRange[2];  // near, far, lower bound, lower threshold; upper threshold, upper bound
};
layout(std140, binding = 16) uniform NoiseBlock {
    vec4 uOffsetScale;  // x, y, z, scale
    vec4 uBias;         // x: bias
};
layout(std140, binding = 17) uniform RefractionBlock {
    vec4 uRefraction;  // x: constant, y: heat height
};
layout(std140, binding = 18) uniform DepthBlendBlock {
    vec4 uDepthBlend;  // x: blend distance
};
layout(binding = 16) uniform sampler2D uCopy;
layout(binding = 17) uniform sampler2D uDepth;
layout(binding = 18) uniform sampler3D uNoise;
layout(binding = 19) uniform sampler2D uRefractionMap;
layout(binding = 20) uniform sampler2D uMask;
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec2 vClip;
layout(location = 0) out vec4 oColour;

float rise(float x, float a, float b) { return b > a ? clamp((x - a) / (b - a), 0.0, 1.0) : (x >= a ? 1.0 : 0.0); }

float weight() {
    const vec4 ndc = vec4(vClip, texture(uDepth, vCoord).r, 1.0);
    const vec4 view = ndc * uInverseProjection;
    const float d = -view.z / view.w;
    const vec4 world = ndc * uInverseViewProjection;
    const float y = world.y / world.w;
    float w = d >= uRange[0].x && d <= uRange[0].y ? 1.0 : 0.0;
    w *= rise(y, uRange[0].z, uRange[0].w) * (1.0 - rise(y, uRange[1].x, uRange[1].y));
#ifdef DEPTH_BLEND
    if (uDepthBlend.x > 0.0) w *= clamp((d - uRange[0].x) / uDepthBlend.x, 0.0, 1.0);
#endif
#ifdef HEAT
    const vec4 e = texture(uMask, vCoord);
    const float h = dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    w *= h < ndc.z ? 1.0 : 0.0;
#endif
    return w;
}

void main() {
    vec2 offset = vec2(0.0);
#ifdef NOISE
    const vec3 place = vec3(vCoord, 0.0) * uOffsetScale.w + uOffsetScale.xyz;
    offset = (texture(uNoise, place).rg - 0.5) * uBias.x;
#endif
#ifdef REFRACTION
    offset += (texture(uRefractionMap, vCoord).rg - 0.5) * uRefraction.x;
#endif
    oColour = texture(uCopy, vCoord + weight() * offset);
}
