#pragma once
// The sample effect lists: one entry of every particle generator kind built
// so far, each in a colour of its own so that a person sees which is which.
#include <cstdint>
#include <string>
#include <vector>

namespace nSampleData {

// "effect\sample\particle_kinds": an upward fountain of red-to-yellow
// billboards (type 0), a ring of light-weight green ones (type 0, variant
// 16), a blue trail of strip sprites fading from blue to white (type 19)
// and wide flat cyan size billboards (type 20), textured by the 2 x 2
// pattern grid, with violet flat quads (type 2) orbiting the emitter on a
// circle tilted towards the viewer.
inline constexpr const char* kParticleKindsList = "effect\\sample\\particle_kinds";
// The 2D screen effects the script players and the examination play, per
// episode set (nEffectFixture::screenEffect2D), with their texture and
// pattern table beside them.
struct ScreenEffect2D {
    const char* set;
    const char* path;
};
inline constexpr ScreenEffect2D kScreenEffects2D[] = {{"VX", "effect\\efc018\\efc018_000"},
                                                      {"QK", "effect\\qk_efc_018\\qk_efc018_000"}};

inline constexpr float kParticleKindsOrbitRadius = 6.0f;
inline constexpr float kParticleKindsOrbitTilt = 1.0f;
inline constexpr float kParticleKindsOrbitStep = 0.2f;
std::vector<uint8_t> particleKindsList();
// "effect\sample\polygon_kinds": flat orange rings turning on the floor
// (type 2, plane axis 2) and magenta panels stretched along x by their
// axis (type 23) and pale green cloth flags (type 17), drawing the particle
// kinds' texture and pattern grid.
inline constexpr const char* kPolygonKindsList = "effect\\sample\\polygon_kinds";
std::vector<uint8_t> polygonKindsList();
// "effect\sample\polyline_kinds": white trails behind rising particles
// (type 1, path type 0) and yellow ropes stretched from each particle
// straight back to the emitter (type 12, chain mode 3), drawing the
// particle kinds' texture and pattern grid.
inline constexpr const char* kPolylineKindsList = "effect\\sample\\polyline_kinds";
inline constexpr float kPolylineTrailWidth = 0.25f;
inline constexpr float kPolylineRopeWidth = 0.15f;
std::vector<uint8_t> polylineKindsList();
// "effect\sample\prim_model_kinds": light blue shock rings facing the
// viewer and growing from the emitter (type 6, kind 0: radii from
// kPrimModelRingRadius by kPrimModelRingGrowth a frame), a small orange
// disc on it and a green banner sheet below it (kind 4).
inline constexpr const char* kPrimModelKindsList = "effect\\sample\\prim_model_kinds";
inline constexpr float kPrimModelRingRadius = 0.4f;
inline constexpr float kPrimModelRingWidth = 0.1f;
inline constexpr float kPrimModelRingGrowth = 0.03f;
std::vector<uint8_t> primModelKindsList();
// "effect\sample\line_kinds": white rain streaks fading along their length
// (type 3, path type 0), cyan threads from every particle straight back to
// the emitter (type 13, strip kind 3), orange spark tails turning red at
// their middle (type 4) and green tethers to the emitter (type 14).
inline constexpr const char* kLineKindsList = "effect\\sample\\line_kinds";
std::vector<uint8_t> lineKindsList();
// "effect\sample\prim_model_spheres": a blue planet ramped to white at its
// south pole (kind 2, pole axis y, kPrimModelSphereOffset above the
// emitter), a ring of runes facing the viewer (kind 1, the particle kinds'
// pattern four times round), an energy ball inside it (kind 3 projected)
// and a tiled bubble below (kind 3); one still particle each.
inline constexpr const char* kPrimModelSpheresList = "effect\\sample\\prim_model_spheres";
inline constexpr float kPrimModelSphereRadius = 0.4f;
inline constexpr float kPrimModelSphereOffset = 1.0f;
inline constexpr float kPrimModelRuneRadius = 0.55f;
std::vector<uint8_t> primModelSpheresList();
// "effect\sample\adhesion_kinds": white decals (type 18) of the particle
// kinds' texture laid flat (plane axis 2) onto the surface below them, one
// decal a particle, projected through 4 units; and
// "effect\sample\adhesion_ground", the 16 x 16 ground quad at y = 0 (a
// static collision body of two triangles, facing up) to register under them.
inline constexpr const char* kAdhesionKindsList = "effect\\sample\\adhesion_kinds";
inline constexpr const char* kAdhesionGround = "effect\\sample\\adhesion_ground";
std::vector<uint8_t> adhesionKindsList();
std::vector<uint8_t> adhesionGroundCollision();

// "effect\sample\model_kinds": boxes of the flip-book model (the model
// of the same name: four boxes growing from half side 0.25 to 1, parts 0-3)
// tumbling up from the emitter and stepping through the four boxes at
// kModelKindsPartRate a frame (type 5, drawn by the generator), and the same
// boxes driven as model units (type 5 in unit mode) falling beside them.
inline constexpr const char* kModelKindsList = "effect\\sample\\model_kinds";
inline constexpr float kModelKindsPartRate = 0.1f;
inline constexpr float kModelKindsSize = 0.2f;
std::vector<uint8_t> modelKindsList();
std::vector<uint8_t> modelKindsModel();
// The same boxes with toon materials ("toon0" to "toon3", nDraw::MaterialToon
// in the material file beside it): a class the generator does not draw.
inline constexpr const char* kModelKindsToonModel = "effect\\sample\\model_kinds_toon";
std::vector<uint8_t> modelKindsToonModel();

// "effect\sample\trail_flare": orange trails (type 26) behind particles
// in orbit about the emitter as the particle kinds' quads are, their
// ribbons textured by the particle kinds' texture, and a lens flare
// (type 7) whose light stands one unit from the emitter along +x turned 45
// degrees towards +y: a white element at the light, a cyan one of the
// pattern grid's second cell beyond it, a yellow one at the screen centre
// and a magenta one past the mirrored point (kTrailFlarePlaces along the
// line, kTrailFlareScales their scales, 32-texel cells centred).
inline constexpr const char* kTrailFlareList = "effect\\sample\\trail_flare";
inline constexpr float kTrailFlarePlaces[4] = {0.0f, -3.0f, 0.5f, 2.0f};
inline constexpr float kTrailFlareScales[4] = {0.75f, 1.0f, 0.4f, 0.6f};
inline constexpr uint32_t kTrailFlareColours[4] = {0xFFFFFFFFu, 0xC0FFFF40u, 0xC040FFFFu, 0xC0FF40FFu};
std::vector<uint8_t> trailFlareList();

}  // namespace nSampleData
