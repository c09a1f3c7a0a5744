#version 450
// The lit floor (technique 3152) over the mirror's vertex (layout 54, its
// vertex work 2477): a checker of the block's two colours (3154: colour A,
// colour B, then the square's side s and the reflectivity k) in squares of
// side s over the world x and z, A where floor(x / s) + floor(z / s) is
// even, shaded by the ambient mask (3150: "AmbientMask", its red) and lit
// by the planar reflection map (3151) at the pixel, both read at the
// pixel's centre over their own sizes:
//   colour = base x mask.r + k x reflection.rgb, alpha 1.
//! resource CB3154 cbuffer 0
//! resource Param3150 texture 0
//! resource Param3151 texture 1
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(std140, binding = 14) uniform FloorBlock {
    vec4 uColourA;
    vec4 uColourB;
    vec4 uTerms;  // x: the square's side, y: the reflectivity
};
layout(binding = 16) uniform sampler2D uMask;
layout(binding = 17) uniform sampler2D uReflection;
layout(location = 0) in vec3 vWorld;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const vec2 square = floor(vWorld.xz / uTerms.x);
    const vec3 base = mod(square.x + square.y, 2.0) < 0.5 ? uColourA.rgb : uColourB.rgb;
    const float shade = texture(uMask, gl_FragCoord.xy / vec2(textureSize(uMask, 0))).r;
    const vec4 mirror = texture(uReflection, gl_FragCoord.xy / vec2(textureSize(uReflection, 0)));
    oColour = vec4(base * shade + mirror.rgb * uTerms.y, 1.0) + vec4(vCoord, 0.0, 0.0) * 0.0;
}
