#pragma once
// cParticleGeneratorClothPolygon: every particle is a small cloth, M
// strands of N points hanging side by side from an anchor line that moves
// with the particle, swaying under two forces and the effect wind, drawn as
// a lit quad mesh. The polygon family's record, start and pattern lookup;
// the cloth's own: the strand state in the kind data, its set-up and step
// per particle, and the mesh draw.
#include "fx/particle/ParticleClothMesh.h"
#include "fx/particle/cParticleStrandState.h"
#include "fx/particle/generators/cParticleGeneratorPolygon.h"

// The kind block's cloth fields (the polygon family's up to 673).
enum : u32 {
    CLOTH_KIND_STRANDS = 674,
    CLOTH_KIND_POINTS = 675,
    CLOTH_KIND_BOW = 676,
    CLOTH_KIND_FLUTTER = 680,
    CLOTH_KIND_ARCH_COUNT = 681,
    CLOTH_KIND_DAMPING = 684,
    CLOTH_KIND_ARCH_WIDTH = 720,
    CLOTH_KIND_ROTATION_CURVE = 728,
    CLOTH_KIND_SIZE_CURVE = 732,
    CLOTH_KIND_SIZE = 736,
    CLOTH_KIND_SIZE_RATE = 744,
    CLOTH_KIND_STRAND_PARAMS = 752,
    CLOTH_KIND_END = 896,
};

// The draw types of the cloth.
enum : u32 {
    CLOTH_DRAW_MESH = 18,
    CLOTH_DRAW_MESH_FADED = 42,
};

class cParticleGeneratorClothPolygon : public cParticleGeneratorPolygon {
    KX_DECLARE_CLASS(cParticleGeneratorClothPolygon)

public:
    // Kind data of one particle: two draw buffers of N points a strand,
    // then the strand state with its M strand blocks, rounded to 16.
    static u32 kindDataBytes(u32 m, u32 n) {
        return (32 * m * n + cParticleStrandTable::clothBytes(m, n) + 15) & ~15u;
    }
    // The draw's scratch: M x N points and vertex normals, two face normals a cell.
    static u32 scratchBytes(u32 m, u32 n) { return (64 * m - 32) * n; }

    bool bindListEntry(uEffect* owner, u32 index, u16 generatorNo) override;
    bool setupKindData() override;
    void start() override;
    void translate(const KxVector3& v) override;
    void draw(cDraw& draw) override;
    bool initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) override;
    bool updateParticles() override;

    void drawCloth(cDraw& draw, s32 viewFactor, u8* scratch);
    void drawClothFaded(cDraw& draw, s32 viewFactor, u8* scratch);
    // World positions of the particle's M x N points at the draw blend,
    // strand after strand, into `scratch`.
    void buildClothPoints(const cClothRecord& p, u8* scratch, const KxMatrix44& matrix) const;

    cParticleStrandState& strandState(cClothRecord& p) const {
        return *reinterpret_cast<cParticleStrandState*>(kindData(p) + p.clothStateOffset());
    }
    // Strand i's draw buffer b (0 or 1): N positions relative to its anchor.
    KxVector3* drawBuffer(const cClothRecord& p, u32 strand, u32 buffer) const {
        return reinterpret_cast<KxVector3*>(kindData(p)) + (2 * strand + buffer) * p.clothPoints();
    }

private:
    u8* kindData(const cClothRecord& p) const {
        return const_cast<u8*>(reinterpret_cast<const u8*>(&p)) + mNodeBytes;
    }
    u32 stateBytes() const;
    bool stepCloth(cClothRecord& p);
    cParticleClothFrame edgeFrame(const KxMatrix44& m, f32 width, f32 archWidth) const;
    void refreshStrandCurveTimes(cClothRecord& p, cParticleStrandState& state) const;
    void copyIntoDrawBuffer(cClothRecord& p, u32 buffer);
    void drawMesh(cDraw& draw, s32 viewFactor, u8* scratch, bool faded);
};
