#include "sampledata/EffectSamples.h"

#include "effect_fixture/EffectFixture.h"
#include "model_fixture/CollisionWriter.h"
#include "model_fixture/ModelWriter.h"

namespace nSampleData {

namespace {

constexpr uint32_t kParticleKindsScenePass = 0x1;
constexpr uint32_t kPrimTexturedRingKind = 1;
constexpr uint32_t kPrimSphereKind = 2;
constexpr uint32_t kPrimTexturedSphereKind = 3;
constexpr uint32_t kPrimSheetKind = 4;

// An entry of every group and material, emitting endlessly, fade mode 1.
nEffectFixture::Entry particleKindEntry(uint8_t type, uint8_t variant, nEffectFixture::Block kind, float speed) {
    nEffectFixture::Entry entry;
    entry.type = type;
    entry.aux = 0x12;
    entry.motion = uint8_t(1 | variant);
    entry.common = nEffectFixture::commonBlock(32, 1);
    entry.common->u32(0, 0xFFFFFFFF).u32(4, 0xFFFFFFFF).u16(80, 600).f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    entry.typeBlock = std::move(kind);
    entry.auxBlock = nEffectFixture::Block(32).u16(0, 4).u16(4, 20).u16(8, 8);
    entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24).f32(40, speed);
    return entry;
}

nEffectFixture::BillboardKind particleKind(uint32_t colorA, uint32_t colorB, float size) {
    nEffectFixture::BillboardKind kind;
    // No random colour pick or angle: the program check computes the
    // picture from the data alone.
    kind.colorA = colorA, kind.colorB = colorB, kind.colorMode = 0, kind.growth = size;
    // Byte 0 is both the kind's flags (bit 0: the fade) and the draw-mode
    // byte the effect takes on: bit 0 draws in the scene's colour pass.
    kind.flags = kParticleKindsScenePass;
    kind.rotation = {0.4f, 0.0f, 0.05f, 0.0f};
    kind.texture = kParticleKindsList;
    kind.animation = kParticleKindsList;
    return kind;
}

// Violet flat quads facing the camera in orbit (motion kind 8) about the
// emitter: radius ORBIT_RADIUS in the plane tilted ORBIT_TILT radians about
// x, ORBIT_STEP radians a frame, undamped, so that a second's particles lie
// on an ellipse seen from the front.
nEffectFixture::Entry orbitingPolygonEntry() {
    nEffectFixture::PolygonKind quad;
    quad.common = particleKind(0xFFFF40C0u, 0xFFFF40C0u, 1.0f);
    // Plane axis 5: the quad faces -z, towards the viewer looking down +z.
    quad.mode = 5 | 6u << 8;
    quad.width = {0.5f, 0.0f};
    quad.height = {0.5f, 0.0f};
    nEffectFixture::Entry entry = particleKindEntry(2, 0, nEffectFixture::polygonKindBlock(quad), 0.0f);
    entry.motion = 8;
    entry.motionBlock->f32(80, kParticleKindsOrbitTilt).f32(144, kParticleKindsOrbitRadius);
    entry.motionBlock->f32(176, kParticleKindsOrbitStep);
    // Spin, radius and angle dampings of 1: nothing slows.
    entry.motionBlock->f32(128, 1.0f).f32(132, 1.0f).f32(136, 1.0f).f32(160, 1.0f).f32(184, 1.0f);
    return entry;
}

}  // namespace

std::vector<uint8_t> particleKindsList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    list.entries.push_back(
        particleKindEntry(0, 0, nEffectFixture::billboardKindBlock(particleKind(0xFF2020FFu, 0xFF20FFFFu, 0.5f)), 0.08f));
    list.entries.push_back(
        particleKindEntry(0, 0x10, nEffectFixture::billboardKindBlock(particleKind(0xFF20FF20u, 0xFF80FF80u, 0.3f)), 0.03f));
    nEffectFixture::StripBillboardKind strip;
    strip.common = particleKind(0xFFFF4020u, 0xFFFF4020u, 0.25f);
    strip.points = 8, strip.gradientMode = 1, strip.colorA2 = strip.colorB2 = 0xFFFFFFFFu, strip.subSprites = 1;
    list.entries.push_back(particleKindEntry(19, 0, nEffectFixture::stripBillboardKindBlock(strip), 0.05f));
    nEffectFixture::SizeBillboardKind wide;
    wide.common = particleKind(0xFFFFFF20u, 0xFFFFC020u, 1.0f);
    wide.width = {2.0f, 0.5f, 0.0f, 0.0f};
    // Size billboard corners are whole world units: at least 2 units high.
    wide.height = {2.0f, 0.0f, 0.0f, 0.0f};
    list.entries.push_back(particleKindEntry(20, 0, nEffectFixture::sizeBillboardKindBlock(wide), 0.02f));
    list.entries.push_back(orbitingPolygonEntry());
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> polygonKindsList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    // Plane axis 2 (the quad's normal +Y), no alignment to the motion.
    nEffectFixture::PolygonKind ring;
    ring.common = particleKind(0xFF2080FFu, 0xFF40C0FFu, 1.0f);
    ring.mode = 2 | 6u << 8;
    ring.rotationSpeed = {0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f};
    ring.width = {1.0f, 0.5f};
    ring.height = {1.0f, 0.5f};
    list.entries.push_back(particleKindEntry(2, 0, nEffectFixture::polygonKindBlock(ring), 0.02f));
    nEffectFixture::PolygonKind panel;
    panel.common = particleKind(0xFFFF20FFu, 0xFFFF80FFu, 1.0f);
    panel.mode = 4 | 6u << 8;
    panel.width = {0.5f, 0.0f};
    panel.height = {0.5f, 0.0f};
    panel.axis = {2.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    list.entries.push_back(particleKindEntry(23, 0, nEffectFixture::polygonKindBlock(panel), 0.05f));
    // Pale green flags of 4 strands x 6 points hanging from their edge and
    // blown along x by the push.
    nEffectFixture::ClothKind flag;
    flag.common = particleKind(0xFF80FF80u, 0xFF80FF80u, 1.0f);
    flag.mode = 4 | 6u << 8;
    flag.strands = 4, flag.points = 6;
    flag.size = {0.5f, 0.0f};
    flag.strand.flags = 1u << 4 | 4u << 16;
    flag.strand.keep = {0.8f, 0.0f};
    flag.strand.push = {0.3f, 0.0f};
    list.entries.push_back(particleKindEntry(17, 0, nEffectFixture::clothKindBlock(flag), 0.05f));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> polylineKindsList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    // A white trail behind every rising particle: its last 8 positions.
    nEffectFixture::PolylineKind trail;
    trail.common = particleKind(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
    trail.pathType = 0;
    trail.points = 8;
    trail.width = {kPolylineTrailWidth, 0.0f};
    list.entries.push_back(particleKindEntry(1, 0, nEffectFixture::polylineKindBlock(trail), 0.08f));
    // A yellow rope from every particle straight back to the emitter (path
    // type 5, chain mode 3: the anchor is the emitter's own point).
    nEffectFixture::PolylineKind rope;
    rope.common = particleKind(0xFF20E0FFu, 0xFF20E0FFu, 1.0f);
    rope.pathType = 5;
    rope.points = 6;
    rope.modes = 3u << 8;
    rope.width = {kPolylineRopeWidth, 0.0f};
    list.entries.push_back(particleKindEntry(12, 0, nEffectFixture::polylineKindBlock(rope), 0.05f));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

namespace {

// The untextured meshes name no texture or pattern image.
nEffectFixture::BillboardKind primModelKind(uint32_t color) {
    nEffectFixture::BillboardKind kind = particleKind(color, color, 1.0f);
    kind.texture.clear();
    kind.animation.clear();
    return kind;
}

}  // namespace

std::vector<uint8_t> primModelKindsList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    // Mesh axis Z, no alignment to the motion: every mesh faces the viewer.
    constexpr uint32_t kFacing = 2u << 4 | 6u << 12;
    nEffectFixture::PrimModelKind ring;
    ring.common = primModelKind(0xFFFFC080u);
    ring.flags = kFacing;
    ring.segments = 32, ring.lastSegment = 31;
    ring.shape[0] = {kPrimModelRingRadius, 0.0f};
    ring.shape[1] = {kPrimModelRingRadius + kPrimModelRingWidth, 0.0f};
    ring.shapeSpeed[0] = ring.shapeSpeed[1] = {kPrimModelRingGrowth, 0.0f};
    list.entries.push_back(particleKindEntry(6, 0, nEffectFixture::primModelKindBlock(ring), 0.0f));
    nEffectFixture::PrimModelKind disc;
    disc.common = primModelKind(0xFF2080FFu);
    disc.flags = kFacing;
    disc.segments = 24, disc.lastSegment = 23;
    disc.shape[1] = {0.2f, 0.0f};
    list.entries.push_back(particleKindEntry(6, 0, nEffectFixture::primModelKindBlock(disc), 0.0f));
    // Axis mode 1: across x, between y -1.9 and -1.5.
    nEffectFixture::PrimModelKind sheet;
    sheet.common = primModelKind(0xFF40FF40u);
    sheet.flags = kPrimSheetKind | 1u << 4 | 6u << 12;
    sheet.segments = 4, sheet.lastSegment = 3, sheet.bands = 2, sheet.lastBand = 1;
    sheet.shape[0] = sheet.shape[1] = {3.0f, 0.0f};
    sheet.shape[2] = {-1.9f, 0.0f}, sheet.shape[3] = {-1.5f, 0.0f};
    list.entries.push_back(particleKindEntry(6, 0, nEffectFixture::primModelKindBlock(sheet), 0.0f));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> lineKindsList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    // Rain: white texture lines through each rising particle's last 8
    // positions (type 3), fading to clear along their length (ramp mode 1).
    nEffectFixture::StripLineKind rain;
    rain.common = particleKind(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
    rain.points = 8, rain.rampMode = 1, rain.colorA2 = rain.colorB2 = 0x00FFFFFFu;
    list.entries.push_back(particleKindEntry(3, 0, nEffectFixture::texlineKindBlock(rain), 0.08f));
    // Threads: cyan texture lines from each particle straight back to the
    // emitter (type 13, path type 5, strip kind 3), spline-smoothed.
    nEffectFixture::StripLineKind thread;
    thread.common = particleKind(0xFFFFE040u, 0xFFFFE040u, 1.0f);
    thread.pathType = 5, thread.points = 4, thread.stripKind = 3, thread.segments = 2;
    list.entries.push_back(particleKindEntry(13, 0, nEffectFixture::texlineKindBlock(thread), 0.05f));
    // Spark tails: orange lines of the last 6 positions (type 4) turning red
    // at their middle and back (ramp mode 2, peak 3).
    nEffectFixture::StripLineKind spark;
    spark.common = primModelKind(0xFF2080FFu);
    spark.points = 6, spark.rampMode = 2, spark.peak = 3, spark.colorA2 = spark.colorB2 = 0xFF2020FFu;
    list.entries.push_back(particleKindEntry(4, 0, nEffectFixture::lineKindBlock(spark), 0.06f));
    // Tethers: green lines from each particle straight back to the emitter (type 14).
    nEffectFixture::StripLineKind tether;
    tether.common = primModelKind(0xFF40FF40u);
    tether.pathType = 5, tether.points = 5, tether.stripKind = 3;
    list.entries.push_back(particleKindEntry(14, 0, nEffectFixture::lineKindBlock(tether), 0.03f));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> primModelSpheresList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    // One still particle an entry: the meshes stand where the Part's
    // shapes put them about the emitter.
    const auto one = [](nEffectFixture::PrimModelKind kind) {
        nEffectFixture::Entry entry = particleKindEntry(6, 0, nEffectFixture::primModelKindBlock(kind), 0.0f);
        entry.common->u16(12, 1);
        return entry;
    };
    // A blue planet ramped to white at its south pole, pole axis y, above.
    nEffectFixture::PrimModelKind planet;
    planet.common = primModelKind(0xFFFFA040u);
    planet.colorA2 = planet.colorB2 = 0xFFFFFFFFu;
    planet.flags = kPrimSphereKind | 1u << 4 | 6u << 12 | 1u << 16;
    planet.segments = 12, planet.lastSegment = 11, planet.bands = 6, planet.lastBand = 5;
    planet.shape[0] = planet.shape[2] = {kPrimModelSphereRadius, 0.0f};
    planet.shape[3] = {kPrimModelSphereOffset, 0.0f};
    list.entries.push_back(one(planet));
    // A rune ring facing the viewer: the particle kinds' pattern four times round.
    nEffectFixture::PrimModelKind runes;
    runes.common = particleKind(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
    runes.flags = kPrimTexturedRingKind | 2u << 4 | 6u << 12;
    runes.segments = 24, runes.lastSegment = 23, runes.segmentRepeat = 5;
    runes.shape[0] = {kPrimModelRuneRadius, 0.0f};
    runes.shape[1] = {kPrimModelRuneRadius + 0.2f, 0.0f};
    list.entries.push_back(one(runes));
    // An energy ball in the ring's middle: the pattern projected along the view.
    nEffectFixture::PrimModelKind ball;
    ball.common = particleKind(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
    ball.flags = kPrimTexturedSphereKind | 2u << 4 | 6u << 12;
    ball.projection = 1;
    ball.segments = 12, ball.lastSegment = 11, ball.bands = 6, ball.lastBand = 5;
    ball.shape[0] = ball.shape[2] = {0.35f, 0.0f};
    list.entries.push_back(one(ball));
    // A tiled bubble below, pole axis y: the pattern twice round and down.
    nEffectFixture::PrimModelKind bubble;
    bubble.common = particleKind(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
    bubble.flags = kPrimTexturedSphereKind | 1u << 4 | 6u << 12;
    bubble.segments = 12, bubble.lastSegment = 11, bubble.segmentRepeat = 5;
    bubble.bands = 6, bubble.lastBand = 5, bubble.bandRepeat = 5;
    bubble.shape[0] = bubble.shape[2] = {kPrimModelSphereRadius, 0.0f};
    bubble.shape[3] = {-kPrimModelSphereOffset, 0.0f};
    list.entries.push_back(one(bubble));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> adhesionKindsList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    nEffectFixture::AdhesionKind decal;
    decal.polygon.common = particleKind(0xFFFFFFFFu, 0xFFFFFFFFu, 1.0f);
    decal.polygon.mode = 2 | 6u << 8;
    decal.polygon.width = {0.75f, 0.25f};
    decal.polygon.height = {0.75f, 0.25f};
    decal.depth = 4.0f;
    list.entries.push_back(particleKindEntry(18, 0, nEffectFixture::adhesionKindBlock(decal), 0.0f));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> adhesionGroundCollision() {
    nModelFixture::SbcMesh mesh;
    mesh.parts.resize(1);
    // Wound so that (p1 - p0) x (p2 - p0) points up.
    mesh.parts[0].triangles.push_back({{-8, 0, -8, -8, 0, 8, 8, 0, -8}, 0});
    mesh.parts[0].triangles.push_back({{8, 0, -8, -8, 0, 8, 8, 0, 8}, 0});
    return nModelFixture::sbcFile(mesh);
}

namespace {

// A tumbling flip-book box of colour `color`, in unit mode with `units`.
nEffectFixture::Block modelKind(uint32_t color, bool units) {
    nEffectFixture::ModelKind kind;
    kind.model = kModelKindsList;
    kind.unitMode = units;
    kind.modelFlags = 1u << 0 | 1u << 1;  // animated, looping
    kind.partRate = kModelKindsPartRate;
    kind.size = {kModelKindsSize, 0.0f, kModelKindsSize, 0.0f, kModelKindsSize, 0.0f};
    kind.angularSpeed = {0.05f, 0.02f, 0.03f, 0.02f, 0.0f, 0.01f};
    nEffectFixture::Block block = nEffectFixture::modelKindBlock(kind);
    // Drawn in the scene's colour pass, of one colour, at a growth of 1 (the
    // particle's scale of its box sizes).
    return block.u8(0, uint8_t(kParticleKindsScenePass)).f32(40, 1.0f).u32(72, color).u32(76, color);
}

}  // namespace

std::vector<uint8_t> modelKindsList() {
    nEffectFixture::List list;
    list.baseFps = 60.0f;
    list.joints.push_back(nEffectFixture::jointBlock());
    list.entries.push_back(particleKindEntry(5, 0, modelKind(0xFF80C0FFu, false), 0.05f));
    nEffectFixture::Entry units = particleKindEntry(5, 0, modelKind(0xFFFFC080u, true), 0.05f);
    units.motionBlock->f32(40, -0.05f);
    list.entries.push_back(units);
    return nEffectFixture::writeList(list);
}

std::vector<uint8_t> modelKindsModel() { return nModelFixture::writeModel(nModelFixture::flipBook()); }

std::vector<uint8_t> modelKindsToonModel() { return nModelFixture::writeModel(nModelFixture::flipBook("toon")); }

std::vector<uint8_t> trailFlareList() {
    nEffectFixture::List list;
    list.baseFps = 30.0f;
    // Trails of 12 samples, one every other frame, half a unit wide.
    nEffectFixture::TrailKind trail;
    trail.common = particleKind(0xFF2080FFu, 0xFF2080FFu, 1.0f);
    trail.history = 12, trail.interval = 2;
    trail.width = {0.25f, 0.0f};
    trail.texScale = {0.5f, 0.0f};
    nEffectFixture::Entry trails = particleKindEntry(26, 0, nEffectFixture::trailKindBlock(trail), 0.0f);
    trails.typeBlock->u8(0, kParticleKindsScenePass);
    // In orbit about the emitter as the particle kinds' quads are.
    trails.motion = 8;
    trails.motionBlock->f32(80, kParticleKindsOrbitTilt).f32(144, kParticleKindsOrbitRadius);
    trails.motionBlock->f32(176, kParticleKindsOrbitStep);
    trails.motionBlock->f32(128, 1.0f).f32(132, 1.0f).f32(136, 1.0f).f32(160, 1.0f).f32(184, 1.0f);
    // The hold word keeps the trails recording through their fade.
    trails.auxBlock->u32(12, 1);
    list.entries.push_back(std::move(trails));
    // One light: the +x axis turned 45 degrees towards +y, at unit distance.
    nEffectFixture::LensFlareKind flare;
    flare.axisType = 0;
    flare.offset = {0.0f, 0.0f, 0.0f, 0.0f, 0.7853982f, 0.0f};
    flare.textureWord = 1;  // blended by alpha
    flare.fadeMargin = 64;
    flare.texture = kParticleKindsList;
    flare.animation = kParticleKindsList;
    nEffectFixture::LensFlareElement light;
    light.pivot = {16, 16}, light.scale = kTrailFlareScales[0];  // the centre of a 32-texel cell
    light.position = kTrailFlarePlaces[0];
    nEffectFixture::LensFlareElement beyond = light;
    beyond.color = kTrailFlareColours[1], beyond.frame = 1, beyond.scale = kTrailFlareScales[1];
    beyond.position = kTrailFlarePlaces[1], beyond.rotation = 0.5f;
    nEffectFixture::LensFlareElement centre = light;
    centre.color = kTrailFlareColours[2], centre.scale = kTrailFlareScales[2], centre.position = kTrailFlarePlaces[2];
    nEffectFixture::LensFlareElement mirrored = light;
    mirrored.color = kTrailFlareColours[3], mirrored.scale = kTrailFlareScales[3], mirrored.position = kTrailFlarePlaces[3];
    flare.elements = {light, beyond, centre, mirrored};
    nEffectFixture::Entry lights = particleKindEntry(7, 0, nEffectFixture::lensFlareKindBlock(flare), 0.0f);
    lights.typeBlock->u8(0, kParticleKindsScenePass);
    // A single light that stays: one cycle of one frame, no fade mode.
    lights.aux = 0;
    lights.auxBlock = nEffectFixture::Block(48);
    lights.common = nEffectFixture::commonBlock(4, 1);
    lights.common->u32(0, 1).u32(4, 1).u32(8, 1u << 2).u16(76, 1).u16(80, 1);
    lights.common->f32(136, 1.0f).f32(144, 1.0f).f32(152, 1.0f);
    list.entries.push_back(std::move(lights));
    list.joints.push_back(nEffectFixture::jointBlock());
    return nEffectFixture::writeList(list);
}

}  // namespace nSampleData
