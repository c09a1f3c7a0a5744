#pragma once
// The primitive-model tests' fixture: generated lists of one entry (a still
// particle at the origin, no fade unless asked) played on the headless
// device, the faces the draw tags, and pictures computed from face corners,
// world (x, y, 0) on pixel (32 + 16 x, 32 - 16 y).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/math/KxSinTable.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/particle/generators/PrimModelMesh.h"
#include "fx/particle/generators/cParticleGeneratorPrimModel.h"
#include "fx/support/ParticleEntryFixture.h"
#include "render/primitive/KxPrimitiveContexts.h"
#include "render/support/PrimitivePictureTest.h"

namespace nPrimModelTest {

using nEffectFixture::PrimModelKind;

constexpr u32 kSoftEdges = 1u << 19;
constexpr u32 kOwnDepth = 1u << 0;
constexpr u32 kAxisZ = 2u << 4;

// A tagged face: a quad, or a sphere's pole triangle in v[0..2].
struct Quad {
    nPrim::TagEntry tag{};
    cPrimModelVertex v[4]{};
};

// A ring on axis Z of radii r1, r2 at height 0 over the segment range.
inline PrimModelKind ring(f32 r1, f32 r2, u16 segments, u16 first, u16 last) {
    PrimModelKind kind;
    kind.flags = kAxisZ | 6u << 12;
    kind.segments = segments, kind.firstSegment = first, kind.lastSegment = last;
    kind.shape[0] = {r1, 0.0f}, kind.shape[1] = {r2, 0.0f};
    return kind;
}

class PrimModelTest : public ParticleEntryFixture<cParticleGeneratorPrimModel> {
protected:
    // One still particle of the kind, born by the first update; the draw
    // flags word at 4 and the texture as given.
    void play(const PrimModelKind& kind, u32 drawFlags = 0, bool bound = true, cResource* texture = nullptr,
              u32 badOffsetAt = 0, u32 nodeInitWord = 0) {
        nEffectFixture::Entry entry;
        entry.type = 6;
        entry.motion = 1;
        entry.common = nParticleTest::stillCommonBlock(4);
        nEffectFixture::Block block = nEffectFixture::primModelKindBlock(kind);
        block.u32(4, drawFlags);
        if (badOffsetAt != 0) block.u32(badOffsetAt, 0x7FFF0);
        entry.typeBlock = block;
        entry.auxBlock = nEffectFixture::Block(48);
        entry.motionBlock = nEffectFixture::motionBlock().u32(0, 1u << 24);
        loadEntry(entry);
        if (HasFatalFailure()) return;
        entryState().mpResource[rEffectList::SLOT_TEXTURE0] = texture;
        startUnit(bound, "offset field " + std::to_string(badOffsetAt));
        if (!bound || HasFatalFailure()) return;
        mpGenerator->mNodeInitWord |= nodeInitWord;
        bearOne();
    }

    // The quads the generator tags in one draw of the frame.
    std::vector<Quad> capture() {
        std::vector<Quad> out;
        captureTags([&](const cPrim&, const nPrim::TagEntry& tag) {
            Quad q;
            q.tag = tag;
            std::memcpy(q.v, tag.mpVertices, std::min<u32>(tag.mVertexCount, 4) * sizeof(cPrimModelVertex));
            out.push_back(q);
        });
        return out;
    }

    cPrimModelRecord& particle() {
        return *static_cast<cPrimModelRecord*>(const_cast<cParticleNodeBase*>(mpGenerator->getLiveHead()));
    }
};

// The ring point of absolute index p (0..S) at radius r, height 0, axis Z.
inline KxVector3 ringPoint(s32 k, s32 s0, s32 S, f32 r) {
    const s32 at = k == S ? 0 : k;
    const s32 idx = (at - S / 2 + s0) * 4096 / S;
    return {r * kxSinTable[u32(idx + 1024) & 4095], r * kxSinTable[u32(idx) & 4095], 0.0f, 0.0f};
}

inline void expectAt(const cPrimModelVertex& v, const KxVector3& p, const std::string& what) {
    EXPECT_NEAR(v.mPosition[0], p.x, 1e-6f) << what;
    EXPECT_NEAR(v.mPosition[1], p.y, 1e-6f) << what;
    EXPECT_NEAR(v.mPosition[2], p.z, 1e-6f) << what;
}

inline u32 alphaOf(const cPrimModelVertex& v) { return v.mColor >> 24; }

// The expected picture of triangles strips (c0 c1 c2, c1 c2 c3) of white
// vertices with their alphas blended over the background; `unsure` marks
// pixels whose centre lies within 0.05 pixels of an edge.
struct Picture {
    std::vector<f32> value = std::vector<f32>(64 * 64, 64.0f);
    std::vector<bool> unsure = std::vector<bool>(64 * 64, false);

    void triangle(const KxVector3 (&p)[3], const f32 (&alpha)[3]) {
        f32 x[3], y[3];
        for (u32 k = 0; k < 3; ++k) x[k] = 32.0f + 16.0f * p[k].x, y[k] = 32.0f - 16.0f * p[k].y;
        const f32 area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (std::fabs(area) < 1e-6f) return;
        for (u32 py = 0; py < 64; ++py) {
            for (u32 px = 0; px < 64; ++px) {
                const f32 cx = f32(px) + 0.5f, cy = f32(py) + 0.5f;
                f32 w[3];
                bool near = false;
                for (u32 k = 0; k < 3; ++k) {
                    const u32 a = (k + 1) % 3, b = (k + 2) % 3;
                    w[k] = ((x[b] - x[a]) * (cy - y[a]) - (cx - x[a]) * (y[b] - y[a])) / area;
                    const f32 edge = std::hypot(x[b] - x[a], y[b] - y[a]);
                    near = near || std::fabs(w[k] * area / edge) < 0.05f;
                }
                const bool inside = w[0] >= 0.0f && w[1] >= 0.0f && w[2] >= 0.0f;
                if (near) unsure[py * 64 + px] = true;
                if (!inside) continue;
                const f32 a = (w[0] * alpha[0] + w[1] * alpha[1] + w[2] * alpha[2]) / 255.0f;
                f32& out = value[py * 64 + px];
                out = out + (255.0f - out) * a;
            }
        }
    }
    void quad(const KxVector3 (&c)[4], const f32 (&alpha)[4]) {
        triangle({c[0], c[1], c[2]}, {alpha[0], alpha[1], alpha[2]});
        triangle({c[1], c[2], c[3]}, {alpha[1], alpha[2], alpha[3]});
    }
    void expectNear(const std::vector<u8>& picture, const std::string& what) const {
        u32 worst = 0, worstAt = 0, sure = 0;
        for (u32 i = 0; i < 64 * 64; ++i) {
            if (unsure[i]) continue;
            ++sure;
            const u32 d = u32(std::fabs(f32(picture[i * 4]) - value[i]) + 0.5f);
            if (d > worst) worst = d, worstAt = i;
        }
        EXPECT_GT(sure, 3000u) << what;
        EXPECT_LE(worst, 3u) << what << " at pixel " << worstAt % 64 << ", " << worstAt / 64 << ": "
                             << int(picture[worstAt * 4]) << " against " << value[worstAt];
    }
};

}  // namespace nPrimModelTest
