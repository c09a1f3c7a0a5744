#version 450
// The light a shaft adds to a pixel (docs/render.md, the light shaft):
// the view ray from the camera C to the surface S that the scene's
// readable depth (slot 851) holds at the pixel is cut to the part
// [t0, t1] inside the shaft's six planes (block 2813 rows 8-13, normals
// outward, inside where n.x + w <= 0; the camera's distances are rows 14
// and 15). N points X_k = C + (t0 + (k + 0.5) (t1 - t0) / N) (S - C) sample
// it; at each, h = (X_k, 1) x M (rows 0-3) gives the cookie texel (slot
// 2814, the nearest texel at h.xy / h.w) and the decay
// g = clamp(a h.w + b, 0, 1) (row 6: h.w is the depth along the
// projector's axis). The pixel gains
//   colour.rgb colour.a (t1 - t0) |S - C| / span x (1 / N) sum cookie_k.rgb g_k
// with the colour of row 7 and span the frustum's diagonal (row 6 z);
// alpha stays. N is the sample-count option's value, 16 at its default.
//! resource CB377 cbuffer 0
//! resource CB2813 cbuffer 1
//! resource Param2814 texture 0
//! resource Param851 texture 1
//! resource SamplerLinear600 sampler 0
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
layout(std140, row_major, binding = 15) uniform ShaftBlock {
    mat4 uCookieMatrix;
    vec4 uProjectorPosition;
    vec4 uProjectorAxis;
    vec4 uDecay;   // a, b, span
    vec4 uColour;
    vec4 uPlanes[6];
    vec4 uCameraDistances[2];
};
layout(binding = 16) uniform sampler2D uCookie;
layout(binding = 17) uniform sampler2D uSceneDepth;
layout(location = 0) out vec4 oColour;

// The sample count from the option's value, one name per bit.
#ifndef PLANES_1
#define PLANES_1 0
#endif
#ifndef PLANES_2
#define PLANES_2 0
#endif
#ifndef PLANES_4
#define PLANES_4 0
#endif
#ifndef PLANES_8
#define PLANES_8 0
#endif
#ifndef PLANES_16
#define PLANES_16 0
#endif
#ifndef PLANES_32
#define PLANES_32 0
#endif
#define SHAFT_PLANES (PLANES_1 + 2 * PLANES_2 + 4 * PLANES_4 + 8 * PLANES_8 + 16 * PLANES_16 + 32 * PLANES_32)
const int kSamples = SHAFT_PLANES > 0 ? SHAFT_PLANES : 16;

float cameraDistance(int plane) { return plane < 3 ? uCameraDistances[0][plane] : uCameraDistances[1][plane - 3]; }

void main() {
    const ivec2 pixel = ivec2(gl_FragCoord.xy);
    const vec2 size = vec2(textureSize(uSceneDepth, 0));
    const float depth = texelFetch(uSceneDepth, pixel, 0).r;
    const vec2 ndc = vec2(gl_FragCoord.x / size.x * 2.0 - 1.0, 1.0 - gl_FragCoord.y / size.y * 2.0);
    const vec4 world = vec4(ndc, depth, 1.0) * uInverseViewProjection;
    const vec3 surface = world.xyz / world.w;
    const vec3 camera = uPosition.xyz;
    float t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 6; ++i) {
        const float d0 = cameraDistance(i);
        const float d1 = dot(uPlanes[i].xyz, surface) + uPlanes[i].w;
        if (d0 > 0.0 && d1 > 0.0) t1 = -1.0;
        else if (d0 > 0.0) t0 = max(t0, d0 / (d0 - d1));
        else if (d1 > 0.0) t1 = min(t1, d0 / (d0 - d1));
    }
    oColour = vec4(0.0);
    if (t1 <= t0) return;
    const ivec2 texels = textureSize(uCookie, 0);
    vec3 sum = vec3(0.0);
    for (int k = 0; k < kSamples; ++k) {
        const vec3 x = mix(camera, surface, t0 + (float(k) + 0.5) * (t1 - t0) / float(kSamples));
        const vec4 h = vec4(x, 1.0) * uCookieMatrix;
        const ivec2 texel = clamp(ivec2(floor(h.xy / h.w * vec2(texels))), ivec2(0), texels - 1);
        const float decay = clamp(uDecay.x * h.w + uDecay.y, 0.0, 1.0);
        sum += texelFetch(uCookie, texel, 0).rgb * decay;
    }
    const float inside = (t1 - t0) * distance(camera, surface) / max(uDecay.z, 1e-6);
    oColour = vec4(uColour.rgb * uColour.a * inside * sum / float(kSamples), 0.0);
}
