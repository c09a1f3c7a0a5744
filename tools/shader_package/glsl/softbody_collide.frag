#version 450
// The soft body's collision with its shapes and the approximate screen
// texture (technique 19). t0 the current positions (w: mobility, 0 pinned,
// which stay), shapes in the base-joint frame: t7 spheres (centre, radius),
// t8 static-body triangles (three corners), t9 boxes (three texels, one an
// axis: the packed axis, minus the centre along it, the half size), t11
// capsules (start and length; unit axis and radius); t12 the approximate
// screen texture. Block 3005 (20 floats): the count of each set at floats
// 1, 3, 5, 9 (the fourth set, 7, has no records), float 11 the approximate
// screen switch, 16 the normal-collision switch, 17 its weight k, 18 the
// vertex size r, 19 the surface lift; t1 the target pose; block 3007
// rows 4-7 and 33 the approximate camera. In turn, for the point x:
//   sphere (c, R): |x - c| < R + r: x = c + (x - c) / |x - c| (R + r),
//     straight up (+y) from c when x is at c
//   capsule (a, L, u, R): the same about a + u clamp((x - a) . u, 0, L)
//   box: q_i = x . u_i - c_i with u_i the unpacked, normalised axis; when
//     |q_i| < h_i + r on all three axes, x moves out along the axis of the
//     least depth to q_i = sign(q_i) (h_i + r) (+ when q_i is 0)
//   triangle (a, b, c), n = unit (b - a) x (c - a): when -r < (x - a) . n < r
//     and x lies over the triangle, x += n (r - (x - a) . n)
//   approximate screen (switch on): aboveSurface(x, camera, axis, t12, lift)
//     (softbody_surface.glsl)
//   normal collision (switch on): the vertex is drawn back towards the
//     target pose t (the model's own surface) by k: x += (t - x) clamp(k, 0, 1)
//   out = (x, w)
//! resource CBSoftBodyCollision cbuffer 0
//! resource CBSoftBodyProjection cbuffer 1
//! resource Param3040 texture 0
//! resource Param3041 texture 1
//! resource Param3045 texture 7
//! resource Param3046 texture 8
//! resource Param3047 texture 9
//! resource Param3049 texture 11
//! resource Param3050 texture 12
//! pair 0 255 0
//! pair 1 255 1
//! pair 7 255 7
//! pair 8 255 8
//! pair 9 255 9
//! pair 11 255 11
//! pair 12 255 12
//! output SV_Target 0
layout(std140, binding = 14) uniform CollisionBlock {
    vec4 uCollision[5];
};
layout(std140, row_major, binding = 15) uniform ProjectionBlock {
    mat4 uImage;
    mat4 uApprox;
    vec4 uUnused[24];
    vec4 uImageAxis;
    vec4 uApproxAxis;
};
layout(binding = 16) uniform sampler2D uCurrent;
layout(binding = 17) uniform sampler2D uTarget;
layout(binding = 23) uniform sampler1D uSpheres;
layout(binding = 24) uniform sampler1D uTriangles;
layout(binding = 25) uniform sampler1D uBoxes;
layout(binding = 27) uniform sampler1D uCapsules;
layout(binding = 28) uniform sampler2D uApproxScreen;
layout(location = 0) out vec4 oPosition;
#include "softbody_surface.glsl"

vec3 outOfSphere(vec3 x, vec3 c, float radius) {
    const vec3 d = x - c;
    const float l = length(d);
    if (!(l < radius)) return x;
    return l > 0.0 ? c + d * (radius / l) : c + vec3(0.0, radius, 0.0);
}

vec3 unpackAxis(float word) {
    const float v = floor(word);
    const vec3 axis = vec3(mod(v, 256.0) / 127.5 - 1.0, mod(floor(v / 256.0), 256.0) / 127.5 - 1.0,
                           floor(v / 65536.0) / 63.5 - 1.0);
    const float l = length(axis);
    return l > 0.0 ? axis / l : axis;
}

vec3 outOfBox(vec3 x, int record, float r) {
    int least = -1;
    float leastDepth = 0.0;
    vec3 axes[3];
    float q[3];
    float limit[3];
    for (int i = 0; i < 3; ++i) {
        const vec4 t = texelFetch(uBoxes, record * 3 + i, 0);
        axes[i] = unpackAxis(t.x);
        q[i] = dot(x, axes[i]) + t.y;
        limit[i] = t.z + r;
        const float depth = limit[i] - abs(q[i]);
        if (!(depth > 0.0)) return x;
        if (least < 0 || depth < leastDepth) least = i, leastDepth = depth;
    }
    const float goal = q[least] < 0.0 ? -limit[least] : limit[least];
    return x + axes[least] * (goal - q[least]);
}

vec3 offTriangle(vec3 x, int record, float r) {
    const vec3 a = texelFetch(uTriangles, record * 3, 0).xyz;
    const vec3 b = texelFetch(uTriangles, record * 3 + 1, 0).xyz;
    const vec3 c = texelFetch(uTriangles, record * 3 + 2, 0).xyz;
    const vec3 cr = cross(b - a, c - a);
    const float area = length(cr);
    if (!(area > 0.0)) return x;
    const vec3 n = cr / area;
    const float d = dot(x - a, n);
    if (!(abs(d) < r)) return x;
    const vec3 p = x - n * d;
    if (dot(cross(b - a, p - a), n) < 0.0 || dot(cross(c - b, p - b), n) < 0.0 || dot(cross(a - c, p - c), n) < 0.0)
        return x;
    return x + n * (r - d);
}

void main() {
    const vec4 current = texelFetch(uCurrent, ivec2(gl_FragCoord.xy), 0);
    oPosition = current;
    if (!(current.w > 0.0)) return;
    const float r = uCollision[4].z;
    vec3 x = current.xyz;
    for (int i = 0; i < int(uCollision[0].y) && i < 64; ++i) {
        const vec4 s = texelFetch(uSpheres, i, 0);
        x = outOfSphere(x, s.xyz, s.w + r);
    }
    for (int i = 0; i < int(uCollision[2].y) && i < 32; ++i) {
        const vec4 start = texelFetch(uCapsules, i * 2, 0);
        const vec4 axis = texelFetch(uCapsules, i * 2 + 1, 0);
        const vec3 c = start.xyz + axis.xyz * clamp(dot(x - start.xyz, axis.xyz), 0.0, start.w);
        x = outOfSphere(x, c, axis.w + r);
    }
    for (int i = 0; i < int(uCollision[1].y) && i < 21; ++i) x = outOfBox(x, i, r);
    for (int i = 0; i < int(uCollision[0].w) && i < 21; ++i) x = offTriangle(x, i, r);
    if (uCollision[2].w > 0.0) x = aboveSurface(x, uApprox, uApproxAxis.xyz, uApproxScreen, uCollision[4].w);
    if (uCollision[4].x > 0.0) {
        const vec3 t = texelFetch(uTarget, ivec2(gl_FragCoord.xy), 0).xyz;
        x += (t - x) * clamp(uCollision[4].y, 0.0, 1.0);
    }
    oPosition = vec4(x, current.w);
}
