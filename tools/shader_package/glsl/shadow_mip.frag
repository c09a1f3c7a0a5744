#version 450
// A variance map's next mip level from level (block 2740, word 0) of the
// source (slot 2732): with FILTER the mean of the four texels below the
// pixel, else a plain copy.
//! resource Param2732 texture 0
//! resource SamplerShadow2727 sampler 0
//! resource CB2740 cbuffer 0
//! pair 0 0 0
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uSource;
layout(std140, binding = 14) uniform LevelBlock {
    vec4 uLevel;
};
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
#ifdef FILTER
    const vec2 texel = 0.25 / vec2(textureSize(uSource, int(uLevel.x)));
    oColour = 0.25 * (textureLod(uSource, vCoord + vec2(-texel.x, -texel.y), uLevel.x) +
                      textureLod(uSource, vCoord + vec2(texel.x, -texel.y), uLevel.x) +
                      textureLod(uSource, vCoord + vec2(-texel.x, texel.y), uLevel.x) +
                      textureLod(uSource, vCoord + vec2(texel.x, texel.y), uLevel.x));
#else
    oColour = textureLod(uSource, vCoord, uLevel.x);
#endif
}
