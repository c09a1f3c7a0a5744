#version 450
// The texture blend: mix(A, B, f) = A (1 - f) + B f, f the first word of
// block 790, A and B the sources read at the level given by the first word
// of block 384: the 2D textures of slots 1010 and 1011 at the quad's
// coordinates, or (CUBE) the cubes of slots 1012 and 1013 along the corner
// directions.
//! resource CB790 cbuffer 0
//! resource CB384 cbuffer 1
//! if !CUBE resource Param1010 texture 0
//! if !CUBE resource Param1011 texture 1
//! if CUBE resource Param1012 texture 0
//! if CUBE resource Param1013 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(std140, binding = 14) uniform BlendBlock { vec4 uFactor; };
layout(std140, binding = 15) uniform LevelBlock { vec4 uLevel; };
#ifdef CUBE
layout(binding = 16) uniform samplerCube uSourceA;
layout(binding = 17) uniform samplerCube uSourceB;
#else
layout(binding = 16) uniform sampler2D uSourceA;
layout(binding = 17) uniform sampler2D uSourceB;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 1) in vec3 vDirection;
layout(location = 0) out vec4 oColour;
void main() {
#ifdef CUBE
    vec4 a = textureLod(uSourceA, vDirection, uLevel.x);
    vec4 b = textureLod(uSourceB, vDirection, uLevel.x);
#else
    vec4 a = textureLod(uSourceA, vCoord, uLevel.x);
    vec4 b = textureLod(uSourceB, vCoord, uLevel.x);
#endif
    oColour = mix(a, b, uFactor.x);
}
