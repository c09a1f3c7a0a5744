#pragma once
// A unit of the tests: the six walls of a cube room of half size mHalf
// around mCentre, each of its own colour and facing inwards, drawn through
// the primitive renderer in the environment maps' pass (draw-mode bit 4).
// Each wall is a grid of strips, fine enough that curved projections (the
// paraboloid halves) stay close to the walls' straight edges. They draw at
// the main pass's scene-target index, so that a map rendering through its
// own lit scene puts them in that scene's main target (and its depth
// prepass) rather than in the prepass alone.
#include <cstring>

#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"
#include "core/object/KxDefineClass.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"
#include "render/primitive/sPrimitive.h"

class uTestRoomWalls : public cUnit {
    KX_DECLARE_CLASS(uTestRoomWalls)

public:
    static constexpr u32 kGrid = 4;
    // Bytes R, G, B, A of the walls +X, -X, +Y, -Y, +Z, -Z.
    static constexpr u32 kColours[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00};

    static constexpr u32 kMainPassIndex = 12;

    uTestRoomWalls() { setDrawMode(16); }
    void draw(cDraw& draw) override {
        sPrimitive* primitives = sPrimitive::getInstance();
        if (primitives == nullptr) return;
        cPrim* prim = primitives->beginPrimitive(draw, kMainPassIndex, this);
        if (prim == nullptr) return;
        for (u32 wall = 0; wall < 6; ++wall) drawWall(*prim, wall);
    }

    KxVector3 mCentre{};
    f32 mHalf = 10.0f;

private:
    struct Vertex {
        f32 x, y, z;
        u32 colour;
        f32 u, v;
        f32 second[2];
    };
    void drawWall(cPrim& prim, u32 wall) {
        const u32 axis = wall / 2;
        const f32 side = (wall & 1) != 0 ? -1.0f : 1.0f;
        const u32 a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (u32 row = 0; row < kGrid; ++row) {
            Vertex strip[2 * (kGrid + 1)];
            for (u32 column = 0; column <= kGrid; ++column) {
                for (u32 k = 0; k < 2; ++k) {
                    f32 p[3];
                    p[axis] = side * mHalf;
                    p[a] = mHalf * (2.0f * f32(column) / kGrid - 1.0f);
                    p[b] = mHalf * (2.0f * f32(row + k) / kGrid - 1.0f);
                    strip[2 * column + k] = Vertex{mCentre.x + p[0], mCentre.y + p[1], mCentre.z + p[2],
                                                   kColours[wall], 0.0f, 0.0f, {}};
                }
            }
            u8* vertices = primitiveBufferAlloc(*prim.mpBuffer, sizeof(strip));
            if (vertices == nullptr) return;
            std::memcpy(vertices, strip, sizeof(strip));
            prim.mpBuffer->commit();
            const KxVector3 at{strip[kGrid].x, strip[kGrid].y, strip[kGrid].z, 0.0f};
            const u64 state = primitiveStateWord(prim, 3, 0, 0);
            primitiveAddTag(prim, state, primitiveSortKey(prim, primitiveDepthKey(prim, at)), vertices,
                            2 * (kGrid + 1), 0);
        }
    }
};
