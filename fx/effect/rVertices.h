#pragma once
// rVertices ("vts"): a list of 16-byte vertices (x, y, z, w) made by tools;
// a simple effect places one particle at each. A 16-byte header (magic
// "VTS\0", version 0x20080811, body size, vertex count) and the vertices.
#include "app/resource/cResource.h"

class rVertices : public cResource {
    KX_DECLARE_CLASS(rVertices)

public:
    static constexpr u32 MAGIC = 0x00535456;
    static constexpr u32 VERSION = 0x20080811;
    static constexpr u32 HEADER_BYTES = 16;
    static constexpr u32 VERTEX_BYTES = 16;
    static constexpr u32 ATTR = 22;
    static constexpr u32 PROPERTY_ATTR = 0x83;
    static constexpr u32 OBJECT_SIZE = 192;

    rVertices();
    ~rVertices() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "vts"; }
    bool postLoad() override { return true; }
    // False for an empty or short stream, a wrong magic or version, a body
    // size of 0 or past the stream's end, a vertex count above the body's
    // vertices, or no memory; the previous vertices stay unless the new body
    // could not be allocated.
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    u32 getResourceSize() const { return mDataSize + OBJECT_SIZE; }
    u32 getVertexNum() const { return mVertexNum; }
    // Vertex n's four floats; null outside.
    const f32* getVertex(u32 n) const { return n < mVertexNum ? mpData + n * 4 : nullptr; }

    f32* mpData = nullptr;
    u32 mDataSize = 0;
    u32 mVertexNum = 0;

private:
    void freeData();
};
