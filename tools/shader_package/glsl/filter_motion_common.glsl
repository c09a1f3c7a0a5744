// Shared by the motion-blur works: block 648 (word 0 the inverse depth
// limit, 1 the depth bias over it, 2 the limit, 3 the scale, 4-19 the
// reprojection matrix, row vectors) and the velocity map's encoding: a
// velocity v in texture coordinates (from where the point was a frame ago
// to where it is), its length kept to the limit, is stored as
// 0.5 + 0.5 clamp(v / 0.25, -1, 1) in red and green.
const float kVelocityRange = 0.25;
vec2 decodeVelocity(vec4 texel) { return (texel.rg * 2.0 - 1.0) * kVelocityRange; }
vec4 encodeVelocity(vec2 v) { return vec4(0.5 + 0.5 * clamp(v / kVelocityRange, -1.0, 1.0), 0.0, 1.0); }
