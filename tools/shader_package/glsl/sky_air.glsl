// The sky's air that the sky fog lends (included by the package builder):
// over a ray `view` from the camera (scene units, centimetres; the sky's
// heights are in metres), block 553 at the sky fog's seven rows (`fog`: row
// 0 the sun's light at the ground, rows 2 and 3 the extinction E and 1 / E,
// rows 4 and 5 the Rayleigh and Mie terms, row 6 xy the Mie phase's
// 1 + g^2 and -2g) and the direction towards the sun `sun` (the sky block's
// row 7) give, per channel, the share of what lies at the ray's end that
// the air lets through, T = exp(-E s) for s metres, and the light the air
// brings where it takes the rest, for the cosine c of the ray's angle to
// the sun:
//   light = sun light x (R (1 + c^2) + M / (1 + g^2 - 2g c)^1.5) / E
// so that the pixel seen through the air is colour x T + light x (1 - T).
void skyAirAlong(const vec3 view, const vec4 fog[7], const vec3 sun, out vec3 through, out vec3 light) {
    const float distance = length(view);
    const float c = distance > 0.0 ? dot(view / distance, sun) : 1.0;
    through = exp(-fog[2].xyz * (distance * 0.01));
    const float m = max(fog[6].x + fog[6].y * c, 1e-4);
    light = fog[0].xyz * (fog[4].xyz * (1.0 + c * c) + fog[5].xyz / (m * sqrt(m))) * fog[3].xyz;
}
