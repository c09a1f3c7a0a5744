#pragma once
// rEffectStrip ("efs"): the shape resource of effects: parts of vertices
// (position, normal, up to four joint influences) with optional triangles,
// on which particles are emitted or along which they travel. A 32-byte header
// (magic "EFS\0", version 0x20080912, body size, a reserved word, the part,
// joint, vertex and index counts) and the body: the part table, then per part
// the vertex and triangle counts, 32-byte vertices and 8-byte triangles.
// The whole body is checked at load, so the evaluation routines, whose
// callers take part, vertex and triangle numbers from the body's own counts,
// check nothing again.
#include "app/resource/cResource.h"
#include "core/math/KxMatrix44.h"
#include "fx/effect/cEffectStripModel.h"

class rEffectStrip : public cResource {
    KX_DECLARE_CLASS(rEffectStrip)

public:
    static constexpr u32 MAGIC = 0x00534645;
    static constexpr u32 VERSION = 0x20080912;
    static constexpr u32 HEADER_BYTES = 32;
    static constexpr u32 VERTEX_BYTES = 32;
    static constexpr u32 TRIANGLE_BYTES = 8;
    static constexpr u32 ATTR = 22;
    static constexpr u32 PROPERTY_ATTR = 3;

    rEffectStrip();
    ~rEffectStrip() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "efs"; }
    bool postLoad() override { return true; }
    // False for an empty or short stream, a wrong magic or version, a body
    // size of 0 or past the stream's end, a malformed body (part table, part
    // offsets and counts, triangle indices), or no memory; the previous body
    // stays unless the new one could not be allocated.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    u32 getPartVertexNum(u32 part) const;
    u32 getPartTriangleNum(u32 part) const;

    // Evaluation. Plain routines scale the vertices by `scale`. Model-aware
    // routines take the model (or null), the effect's attachment joint and,
    // when they return normals, an offset; they answer whether a model was
    // given. Positions-only routines ignore offsets.
    void vertexPoint(KxVector4* pos, KxVector4* normal, u32 part, u32 index, const KxVector4& scale) const;
    bool vertexPoint(KxVector4* pos, KxVector4* normal, u32 part, u32 index, const KxVector4& scale,
                     const cEffectStripModel* model, u32 joint, const KxVector4& offset) const;
    bool vertexPoint(KxVector4* pos, u32 part, u32 index, const KxVector4& scale, const cEffectStripModel* model,
                     u32 joint) const;
    // P0 + (P1 - P0) t.
    void linearPoint(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, f32 t,
                     const KxVector4& scale) const;
    bool linearPoint(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, f32 t, const KxVector4& scale,
                     const cEffectStripModel* model, u32 joint, const KxVector4& offset) const;
    bool linearPoint(KxVector4* pos, u32 part, const u32* indices, f32 t, const KxVector4& scale,
                     const cEffectStripModel* model, u32 joint) const;
    // The Hermite from P0 to P1 with tangents P1 - P0 and P2 - P1.
    void hermitePoint(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, f32 t,
                      const KxVector4& scale) const;
    bool hermitePoint(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, f32 t, const KxVector4& scale,
                      const cEffectStripModel* model, u32 joint, const KxVector4& offset) const;
    bool hermitePoint(KxVector4* pos, u32 part, const u32* indices, f32 t, const KxVector4& scale,
                      const cEffectStripModel* model, u32 joint) const;
    // The cubic through P0..P3 at parameters 0..3, at segment + t.
    void cubicPoint(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, u32 segment, f32 t,
                    const KxVector4& scale) const;
    bool cubicPoint(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, u32 segment, f32 t,
                    const KxVector4& scale, const cEffectStripModel* model, u32 joint, const KxVector4& offset) const;
    bool cubicPoint(KxVector4* pos, u32 part, const u32* indices, u32 segment, f32 t, const KxVector4& scale,
                    const cEffectStripModel* model, u32 joint) const;
    // w0 P0 + w1 P1 + w2 P2 of the triangle's vertices.
    void trianglePoint(KxVector4* pos, KxVector4* normal, u32 part, u32 triangle, const f32* weights,
                       const KxVector4& scale) const;
    bool trianglePoint(KxVector4* pos, KxVector4* normal, u32 part, u32 triangle, const f32* weights,
                       const KxVector4& scale, const cEffectStripModel* model, u32 joint,
                       const KxVector4& offset) const;
    // Every vertex position of the part, in vertex order.
    bool gatherPart(KxVector4* pos, u32 part, const KxVector4& scale, const cEffectStripModel* model,
                    u32 joint) const;
    // One vertex's blended skin matrix, its x, y and z columns scaled.
    KxMatrix44 skinMatrix(u32 part, u32 index, const KxVector4& scale, const cEffectStripModel& model) const;

    u8* mpData = nullptr;
    u32 mParamBuffSize = 0;
    u32 mPartsNum = 0;
    u32 mJointNum = 0;
    u32 mTotalVertexNum = 0;
    u32 mTotalIndexNum = 0;

private:
    enum class Mode { PLAIN, MODEL_NORMAL, MODEL_POSITION };
    static bool bodyFits(const u8* body, u32 size, u32 parts);
    u32 partOffset(u32 part) const;
    const u8* vertexAt(u32 part, u32 index) const;
    // Vertex `index` transformed as the mode says; the normal when asked.
    void transform(KxVector4& pos, KxVector4* normal, u32 part, u32 index, const KxVector4& scale, Mode mode,
                   const cEffectStripModel* model, u32 joint, const KxVector4& offset) const;
    // `count` vertices gathered, positions and (when asked) normals.
    void gatherVertices(KxVector4* pos, KxVector4* normal, u32 part, const u32* indices, u32 count,
                        const KxVector4& scale, Mode mode, const cEffectStripModel* model, u32 joint,
                        const KxVector4& offset) const;
    void freeData();
};
