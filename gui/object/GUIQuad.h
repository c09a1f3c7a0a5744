#pragma once
// What the quad-drawing layout objects share: the GUI vertex, writing one
// quad in strip order (with the mirrored corner order of Reverse), the quad
// and ray hit tests of one rectangle, and drawing a written range of the GUI
// system's buffers.
#include "gui/object/cGUIObj2D.h"
#include "gui/system/sGUI.h"

namespace nGUI {

// The GUI vertex: position, colour bytes R, G, B, A, texture coordinates in texels.
struct QuadVertex {
    f32 x, y, z;
    u32 colour;
    f32 u, v;
};
static_assert(sizeof(QuadVertex) == 24);

inline constexpr u32 QUAD_BYTES = 4 * sizeof(QuadVertex);
// The draw layer's triangle-strip code.
inline constexpr u32 TOPOLOGY_STRIP = 4;

// Texture coordinates of a quad: left u, top v, right u, bottom v.
struct TexRect {
    f32 mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
};

// Writes four vertices at `out`. Corner colours top-left, top-right, bottom-left, bottom-right. The strip
// order is top-left, top-right, bottom-left, bottom-right; reversed it is
// top-right, top-left, bottom-right, bottom-left, each corner keeping its
// colour and coordinates.
void writeQuad(QuadVertex* out, const cGUIObj2D::Rect& rect, const u32 (&colours)[4], const TexRect* uv,
               bool reverse);

// `rect` grown about its centre by `scale`: (size x scale - size) / 2 a side.
cGUIObj2D::Rect scaledRect(const cGUIObj2D::Rect& rect, f32 scale);
// The 2D quad test: the point against the four edges of `rect` under `world`.
bool hitQuad(const KxMatrix44& world, const cGUIObj2D::Rect& rect, const KxVector3& point);
// The 3D test: where `ray` meets the object's plane z = 0, in local
// coordinates; false without a ray or for a ray along the plane.
bool rayPlanePoint(const KxMatrix44& world, const Ray* ray, KxVector3& local);
// A local point inside `rect` (bounds sorted, borders included).
bool insideRect(const cGUIObj2D::Rect& rect, const KxVector3& local);

// Whether `range` still has to be written for the buffer set in use, and
// marking it written.
bool isStale(const sGUI& gui, const sGUI::Range& range);
void markWritten(const sGUI& gui, sGUI::Range& range);
// The bytes of `range` in the locked buffer of the set in use, or null.
void* lockedVertices(const sGUI& gui, const sGUI::Range& range);
void* lockedIndices(const sGUI& gui, const sGUI::Range& range);

// Records a draw of a written range: a strip of `vertices`, or with
// `indices` an indexed strip from the index range.
void drawRange(Draw& draw, const sGUI& gui, const sGUI::Range& vertices, u32 vertexCount,
               const sGUI::Range* indices, u32 indexCount);

}  // namespace nGUI
