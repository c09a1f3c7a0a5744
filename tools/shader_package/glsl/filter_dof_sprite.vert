#version 450
// The depth of field's sprites: one point per half-size pixel, its column
// the index ramp's value and its row the instance number. The colour is
// the mean of the frame's 2 x 2 texels (slot 849), tinted towards the
// gradate colour by the blur amount; the amount of the block's first depth
// texel (slot 851) is the larger of clamp((z - zF) x w47) x near limit and
// clamp((z - zF) x w48) x far limit (block 732: w47 = -1 / near range,
// w48 = 1 / far range). The sprite's side is max(1, amount x w46) half-size
// pixels (w46 = 6 x blur size) about the pixel's centre, and each sprite
// carries the weight 1 / side^2, so that a sprite's colour is spread over
// its area.
//! resource CB732 cbuffer 0
//! resource Param849 texture 0
//! pair 0 255 0
//! resource Param851 texture 1
//! pair 1 255 1
//! input 0 0x1
layout(std140, binding = 0) uniform FocusBlock {
    vec4 uTaps[8];
    vec4 uSizes;
    vec4 uGradateFocus;
    vec4 uRangeLimits;
    vec4 uLens;
    vec4 uFarRange;
};
layout(binding = 0) uniform sampler2D uSource;
layout(binding = 1) uniform sampler2D uDepth;
layout(location = 0) in float aValue;
layout(location = 0) out vec4 vColour;
layout(location = 1) out vec4 vPlace;
out gl_PerVertex { vec4 gl_Position; };
void main() {
    const ivec2 frame = textureSize(uSource, 0);
    const ivec2 cell = ivec2(int(aValue), gl_InstanceID);
    const ivec2 texel = min(cell * 2, frame - 1);
    const ivec2 next = min(texel + 1, frame - 1);
    const vec3 colour = (texelFetch(uSource, texel, 0).rgb + texelFetch(uSource, ivec2(next.x, texel.y), 0).rgb +
                         texelFetch(uSource, ivec2(texel.x, next.y), 0).rgb + texelFetch(uSource, next, 0).rgb) * 0.25;
    const float z = texelFetch(uDepth, texel, 0).r;
    const float zF = uGradateFocus.w;
    const float amount = max(clamp((z - zF) * uLens.w, 0.0, 1.0) * uRangeLimits.z,
                             clamp((z - zF) * uFarRange.x, 0.0, 1.0) * uRangeLimits.w);
    const float side = max(1.0, amount * uLens.z);
    const vec2 grid = vec2(frame / 2);
    const vec2 centre = vec2(cell) + 0.5;
    vColour = vec4(colour * mix(vec3(1.0), uGradateFocus.rgb, amount), 1.0 / (side * side));
    vPlace = vec4(centre.x / grid.x * 2.0 - 1.0, 1.0 - centre.y / grid.y * 2.0, 2.0 * side / grid.x, 2.0 * side / grid.y);
    gl_Position = vec4(vPlace.xy, 0.0, 1.0);
}
