// The scene's winds at a world point, from block 545 (bound at
// SCENE_WIND_BINDING): row 0 the counts (directional, directional + point,
// all; the point winds before the line winds), row 1 + i wind i's
// amplification, frequency and phase, row 9 + i its direction, or its
// centre (the line's tail) and radius (the tail's), row 17 + i the line's
// segment and its head's radius less its tail's.
// The local winds' vectors are the grass winds' values: a point wind's,
// with d = p - c (c its centre), r = |d| and R its radius, d / r times
//   k = clamp(1 - r / R, 0, 1) a (sin(r frequency + phase) + 1)
// (none within 2^-23 of the centre); a line wind's the same from the
// nearest point of its segment from the tail t along e, at m =
// clamp((p - t).e / e.e, 0, 1), with R = the tail's radius + m (the head's
// - the tail's), and d k when r is within 2^-23.
layout(std140, binding = SCENE_WIND_BINDING) uniform WindBlock {
    vec4 uWinds[25];
};

int directionalWinds() { return min(int(uWinds[0].x), 8); }
int directionalAndPointWinds() { return min(int(uWinds[0].y), 8); }
int sceneWinds() { return min(int(uWinds[0].z), 8); }

vec3 localWind(int i, vec3 p, bool line) {
    const vec4 wind = uWinds[1 + i];
    const vec4 base = uWinds[9 + i];
    vec3 d = p - base.xyz;
    float radius = base.w;
    if (line) {
        const vec4 extent = uWinds[17 + i];
        const float length2 = dot(extent.xyz, extent.xyz);
        const float m = length2 > 0.0 ? clamp(dot(d, extent.xyz) / length2, 0.0, 1.0) : 0.0;
        d -= extent.xyz * m;
        radius += extent.w * m;
    }
    const float r = length(d);
    const float fall = radius > 0.0 ? clamp(1.0 - r / radius, 0.0, 1.0) : 0.0;
    const float k = fall * wind.x * (sin(r * wind.y + wind.z) + 1.0);
    if (r < 1.1920929e-7) return line ? d * k : vec3(0.0);
    return d * (k / r);
}

// The sum of every wind's value at p, a directional wind's being its
// travelling wave: direction x a (sin(direction.p frequency + phase) + 1).
vec3 windAt(vec3 p) {
    const int directional = directionalWinds();
    const int points = directionalAndPointWinds();
    vec3 sum = vec3(0.0);
    for (int i = 0; i < sceneWinds(); ++i) {
        if (i >= directional) {
            sum += localWind(i, p, i >= points);
            continue;
        }
        const vec4 wind = uWinds[1 + i];
        const vec3 direction = uWinds[9 + i].xyz;
        sum += direction * (wind.x * (sin(dot(direction, p) * wind.y + wind.z) + 1.0));
    }
    return sum;
}
