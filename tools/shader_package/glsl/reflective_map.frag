#version 450
// The materials' reflective-map pass (technique 3184, pass mask 0x4000):
// a surface as the light sees it, into the reflective shadow map's two
// byte targets. L is the way towards the light: the map camera looks
// along -L, so L is minus the view block's direction (slot 377, the map
// camera's), the light direction block 615 carries too. With the
// material's base colour c (block 546: red, green, blue in words 0-2), times
// with TEXTURE (base-map slot 2517 bound to 2518) the base texture (slot
// 902) at the vertex's coordinate, the unit normal n and the map depth z
// (0 at the map camera, 1 at its far plane) split into 16 bits,
// d = round(z x 65535):
//   target 0: rgb = c x max(dot(n, L), 0)   (what the surface reflects of
//             a light of colour 1; the gather multiplies by the light's)
//             a   = floor(d / 256) / 255
//   target 1: rgb = n / 2 + 1 / 2
//             a   = (d mod 256) / 255
// The map is cleared to 0, so texels without a surface reflect nothing.
//! resource CB546 cbuffer 0
//! resource CB377 cbuffer 1
//! if TEXTURE resource Param902 texture 0
//! if TEXTURE resource SamplerLinear600 sampler 0
//! if TEXTURE pair 0 0 0
//! output SV_Target 0
//! output SV_Target 1
layout(std140, binding = 14) uniform MaterialBlock {
    vec4 uSettings[11];
};
layout(std140, row_major, binding = 15) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
};
#ifdef TEXTURE
layout(binding = 16) uniform sampler2D uBaseMap;
#endif
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec2 vCoord;
layout(location = 0) out vec4 oFlux;
layout(location = 1) out vec4 oNormal;
void main() {
    const vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0, 0.0, 1.0);
    vec3 colour = uSettings[0].rgb;
#ifdef TEXTURE
    colour *= texture(uBaseMap, vCoord).rgb;
#else
    colour += vec3(vCoord, 0.0) * 0.0;
#endif
    const vec3 towardsLight = -uDirection.xyz;
    const float d = floor(clamp(gl_FragCoord.z, 0.0, 1.0) * 65535.0 + 0.5);
    const float high = floor(d / 256.0);
    oFlux = vec4(colour * max(dot(n, towardsLight), 0.0), high / 255.0);
    oNormal = vec4(n * 0.5 + 0.5, (d - high * 256.0) / 255.0);
}
