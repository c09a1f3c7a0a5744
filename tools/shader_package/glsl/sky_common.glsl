// The sky block (slot 3101, 44 words, std140 rows): Rayleigh and Mie
// coefficients with their heights, the earth radius, the sun, the night
// factor, the grid size, the phase terms and the cloud slab. Lengths are
// metres; the optical-depth maps hold kilometres so 16-bit floats keep them.
layout(std140, binding = SKY_BLOCK_BINDING) uniform SkyBlock {
    vec4 uRayleigh;       // 4 pi bR, atmosphere height
    vec4 uRayleighPhase;  // 0.75 bR, Rayleigh scale height
    vec4 uMie;            // 4 pi bM, Mie height
    vec4 uMiePhase;       // bM (1 - g^2), Mie scale height
    vec4 uRayleighSun;    // 4 pi bR k, earth radius
    vec4 uMieSun;         // 4 pi bM k, depth-map width
    vec4 uSunColour;      // sun colour, starry-sky intensity
    vec4 uSunDirection;   // sun direction, night factor
    vec4 uGrid;           // divX, divY, 1 + g^2, -2g
    vec4 uCloudPhase;     // 1 + gc^2, -2gc, cloud top, cloud bottom
    vec4 uCloud;          // 4 pi bC, bC (1 - gc^2), 4 pi bC k, height offset
};
const float kSkyPi = 3.14159265;
const float kSkyBlocked = 10000.0;  // km: the planet is in the way

// A grid coordinate (x, y in -1..1) as a direction: azimuth x pi, elevation
// y pi / 2, so the grid covers the whole sphere without a seam in view.
vec3 skyDirection(vec2 grid) {
    const float a = grid.x * kSkyPi, e = grid.y * kSkyPi * 0.5;
    return vec3(cos(e) * sin(a), sin(e), cos(e) * cos(a));
}
// The grid vertex a texel of the scatter and cloud maps stands for: texel
// (c, r) of the divX x divY maps (uGrid.xy) holds grid vertex (c, r), so the
// dome's vertex stage reads its own texel and nothing in between.
vec2 skyTexelGrid(vec2 coord) {
    const vec2 t = coord * uGrid.xy - 0.5;
    return vec2(t.x * 2.0 / max(uGrid.x - 1.0, 1.0) - 1.0, 1.0 - t.y * 2.0 / max(uGrid.y - 1.0, 1.0));
}
// A direction back to the maps' coordinates (0..1 both ways, row 0 at the zenith).
vec2 skyMapCoord(vec3 d) {
    const float a = atan(d.x, d.z) / kSkyPi, e = asin(clamp(d.y, -1.0, 1.0)) / (kSkyPi * 0.5);
    return vec2(a * 0.5 + 0.5, 0.5 - e * 0.5);
}
// Where a ray from radius r at cosine mu leaves the air (or -1 into the planet).
float skyExit(float r, float mu, float top) {
    const float b = r * mu, c = r * r - top * top;
    return -b + sqrt(max(b * b - c, 0.0));
}
bool skyHitsPlanet(float r, float mu, float radius) {
    const float b = r * mu, c = r * r - radius * radius;
    return mu < 0.0 && b * b - c >= 0.0;
}
