// A screen texture's surfaces as the soft body's collision passes meet
// them. Each texel holds a normal and the height h of the surface seen
// there along the camera's depth axis, in fractions of the depth D = |axis|
// from the far face (h 0 records nothing: the clear value). A point x maps
// through the camera's matrix P (a row vector, clip = (x, 1) P) to its
// texel (clip y +1 is row 0) and its own height e = 1 - z - 1 / D, as the
// surfaces were drawn (near plane 1 in front of the eye). Outside the
// camera's box, with D 0 (no camera) or a w of 0 it stays; otherwise, when
// g = (h - e) D + lift > 0, it rises by g along the axis:
//   out = x + axis / D x g
vec3 aboveSurface(vec3 x, mat4 camera, vec3 axis, sampler2D surfaces, float lift) {
    const float depth = length(axis);
    const vec4 clip = vec4(x, 1.0) * camera;
    if (!(depth > 0.0) || !(clip.w != 0.0)) return x;
    const vec3 ndc = clip.xyz / clip.w;
    if (any(greaterThan(abs(ndc.xy), vec2(1.0))) || ndc.z < 0.0 || ndc.z > 1.0) return x;
    const ivec2 size = textureSize(surfaces, 0);
    const ivec2 texel = clamp(ivec2(vec2(ndc.x * 0.5 + 0.5, 0.5 - ndc.y * 0.5) * vec2(size)), ivec2(0), size - 1);
    const float surface = texelFetch(surfaces, texel, 0).w;
    if (!(surface > 0.0)) return x;
    const float gap = (surface - (1.0 - ndc.z - 1.0 / depth)) * depth + lift;
    return gap > 0.0 ? x + axis * (gap / depth) : x;
}
