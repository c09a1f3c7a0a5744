#version 450
// The water's caustics over the scene (screen filter work 2442). The
// pixel's world point p comes from the scene depth (slot 1001) through the
// view block's inverse view-projection. With block 753 (colour, box centre
// c, 1 / range, 1 / scale, the ramps g, o and f, q, the direction d, its
// axes a and b = a x d) and h = |p.y - c.y| the distance from the water's
// plane:
//   k = caustics texture (slot 995) red at ((p - c) . a, (p - c) . b) / scale
//   amount = k clamp(h g + o, 0, 1) clamp(h f + q, 0, 1)
//            x clamp(1 - |p.xz - c.xz| / range, 0, 1) (range 0: 1)
// written as the colour with alpha = amount x colour alpha, for a blend
// that adds by alpha.
//! resource CB377 cbuffer 0
//! resource CB753 cbuffer 1
//! resource Param1001 texture 0
//! resource Param995 texture 1
//! resource SamplerGui392 sampler 0
//! pair 0 0 0
//! pair 1 0 1
//! output SV_Target 0
layout(std140, row_major, binding = 14) uniform ViewBlock {
    mat4 uViewProjection;
    vec4 uPosition;
    vec4 uDirection;
    vec4 uDepthScale;
    mat4 uView;
    mat4 uInverseView;
    mat4 uProjection;
    mat4 uInverseProjection;
    mat4 uInverseViewProjection;
};
layout(std140, binding = 15) uniform CausticsBlock { vec4 uCaustics[8]; };
layout(binding = 16) uniform sampler2D uDepth;
layout(binding = 17) uniform sampler2D uPattern;
layout(location = 0) in vec2 vCoord;
layout(location = 0) out vec4 oColour;
void main() {
    const float depth = texture(uDepth, vCoord).r;
    const vec4 ndc = vec4(vCoord.x * 2.0 - 1.0, 1.0 - vCoord.y * 2.0, depth, 1.0);
    const vec4 h4 = ndc * uInverseViewProjection;
    const vec3 p = h4.xyz / h4.w;
    const vec3 c = uCaustics[1].xyz;
    const vec3 r = p - c;
    const float h = abs(r.y);
    const vec2 at = vec2(dot(r, uCaustics[5].xyz), dot(r, uCaustics[6].xyz)) * uCaustics[2].x;
    const float k = texture(uPattern, at).r;
    const float rise = clamp(h * uCaustics[3].x + uCaustics[3].y, 0.0, 1.0);
    const float fall = clamp(h * uCaustics[3].z + uCaustics[3].w, 0.0, 1.0);
    const float reach = uCaustics[1].w > 0.0 ? clamp(1.0 - length(r.xz) * uCaustics[1].w, 0.0, 1.0) : 1.0;
    const float amount = k * rise * fall * reach;
    oColour = vec4(uCaustics[0].rgb, amount * uCaustics[0].a);
}
