#version 450
// The mirage's composite (technique 2986, pass 0): the scene colour copy
// (1018) read at the quad's point moved by an offset. With the noise
// (NOISE: switch 2687 at 2688) the volume noise (1020) read at
// (u, v, 0) x scale + this frame's offset (block 817: offset x, y, z, scale,
// bias) moves the point by (n.rg - 0.5) x bias. With the refraction map
// (REFRACTION: 2685 at 2686 and 2683 at 2684) the map (1019, cleared to
// white where nothing refracts) moves it further by (r.rg - 0.5) x the
// refraction constant (block 818: constant, heat height). Without either
// the copy is drawn back unchanged.
//! resource Param1018 texture 0
//! resource SamplerLinear600 sampler 0
//! pair 0 0 0
//! if NOISE resource CB817 cbuffer 0
//! if NOISE resource Param1020 texture 1
//! if NOISE pair 1 0 1
//! if REFRACTION,NOISE resource CB818 cbuffer 1
//! if REFRACTION,!NOISE resource CB818 cbuffer 0
//! if REFRACTION,NOISE resource Param1019 texture 2
//! if REFRACTION,NOISE pair 2 0 2
//! if REFRACTION,!NOISE resource Param1019 texture 1
//! if REFRACTION,!NOISE pair 1 0 1
//! output SV_Target 0
layout(binding = 16) uniform sampler2D uCopy;
#ifdef NOISE
layout(std140, binding = 14) uniform NoiseBlock {
    vec4 uOffsetScale;  // x, y, z, scale
    vec4 uBias;         // x: bias
};
layout(binding = 17) uniform sampler3D uNoise;
#endif
#ifdef REFRACTION
// Its block and map take the registers after the noise's.
#ifdef NOISE
#define REFRACTION_BLOCK 15
#define REFRACTION_UNIT 18
#else
#define REFRACTION_BLOCK 14
#define REFRACTION_UNIT 17
#endif
layout(std140, binding = REFRACTION_BLOCK) uniform RefractionBlock {
    vec4 uRefraction;  // x: constant, y: heat height
};
layout(binding = REFRACTION_UNIT) uniform sampler2D uRefractionMap;
#endif
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    vec2 offset = vec2(0.0);
#ifdef NOISE
    vec3 place = vec3(vCoord, 0.0) * uOffsetScale.w + uOffsetScale.xyz;
    offset = (texture(uNoise, place).rg - 0.5) * uBias.x;
#endif
#ifdef REFRACTION
    offset += (texture(uRefractionMap, vCoord).rg - 0.5) * uRefraction.x;
#endif
    oColour = texture(uCopy, vCoord + offset);
}
