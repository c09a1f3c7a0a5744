// The environment maps' paraboloid halves: a point at v in the view of the
// half's camera lands at (v.x, v.y) / (|v| + v.z) of the half in front of
// the camera, with depth a + b / |v| from the depth terms (a, b): the
// perspective law along every ray. The clip position is multiplied through
// by w = |v|, so the division gives the mapping. Points far behind the half
// are clipped; surfaces crossing its rim still cover it.
vec4 paraboloidClip(vec3 v, vec2 terms) {
    const float l = max(length(v), 1e-6);
    vec4 clip = vec4(v.xy * (l / (l + v.z)), l * terms.x + terms.y, l);
    if (v.z < -0.5 * l) clip.z = -2.0 * l;
    return clip;
}
