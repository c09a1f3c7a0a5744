// The segment query over a static body against a brute-force loop of the
// same one-sided triangle test over every triangle, in the same run, on the
// fixture writer's terrain of 100,000 triangles registered as one body.
// - BM_CollisionSegmentQuery: 1,000 random segments of length 100 through
//   `querySegment`; both must report the same hits.
// Counter "ratio": query time per segment / loop time per segment (below 0.02).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "bench/BenchHeaps.h"
#include "bench/KxBenchPairs.h"
#include "core/io/KxMemoryStream.h"
#include "model_fixture/CollisionWriter.h"
#include "physics/collision/cBVHCollision.h"
#include "physics/collision/rCollision.h"
#include "physics/collision/sCollision.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/collision/sCollisionQueryInfo.h"

namespace nSegmentQueryBench {

using namespace KxBenchPairs;

constexpr u32 kSegmentBenchSegments = 1000;
constexpr f32 kSegmentBenchLength = 100.0f;
// The loop takes long enough per segment that a sample of them times it.
constexpr u32 kSegmentBenchLoopSegments = 50;

struct SegmentBenchTriangle {
    KxVector3 v[3];
    KxVector3 n;
};

struct SegmentBenchScene {
    sCollision* mpCollision = nullptr;
    rCollision* mpMesh = nullptr;
    std::vector<SegmentBenchTriangle> mTriangles;
    std::vector<KxLineSegment> mSegments;
};

KxVector3 segmentBenchVertex(const rCollision& mesh, const rCollision::cPart& part, u16 index) {
    const rCollision::cVertex& c = *mesh.getVertex(part.mFirstVertex + index);
    return v3(c.x, c.y, c.z);
}

void segmentBenchCollectTriangles(SegmentBenchScene& s) {
    const rCollision& mesh = *s.mpMesh;
    for (u32 p = 0; p < mesh.getPartNum(); ++p) {
        const rCollision::cPart& part = *mesh.getPart(p);
        const u32 end = p + 1 < mesh.getPartNum() ? mesh.getPart(p + 1)->mFirstTriangle : mesh.getTriangleNum();
        for (u32 t = part.mFirstTriangle; t < end; ++t) {
            const rCollision::cTriangle& record = *mesh.getTriangle(t);
            SegmentBenchTriangle triangle;
            for (u32 k = 0; k < 3; ++k) triangle.v[k] = segmentBenchVertex(mesh, part, record.mVertex[k]);
            triangle.n = v3(record.mNormal[0], record.mNormal[1], record.mNormal[2]);
            s.mTriangles.push_back(triangle);
        }
    }
}

const SegmentBenchScene& segmentBenchScene() {
    static const SegmentBenchScene made = [] {
        SegmentBenchScene s;
        std::vector<uint8_t> bytes = nModelFixture::sbcFile(nModelFixture::sbcTerrain());
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        s.mpMesh = rCollision::create();
        if (!s.mpMesh->load(stream)) return s;
        s.mpCollision = sCollision::create();
        s.mpCollision->registSbc(s.mpMesh, -1, 0, true, false);
        segmentBenchCollectTriangles(s);
        Random random;
        const KxAABB& all = s.mpMesh->getAABB();
        for (u32 i = 0; i < kSegmentBenchSegments; ++i) {
            const KxVector3 from = v3(random.in(all.minpos.x, all.maxpos.x), random.in(5, 40),
                                      random.in(all.minpos.z, all.maxpos.z));
            const KxVector3 dir = v3(random.in(-1, 1), random.in(-1, -0.2f), random.in(-1, 1)).normalized();
            s.mSegments.push_back({from, from + dir * kSegmentBenchLength});
        }
        return s;
    }();
    return made;
}

// The query's one-sided triangle test over every triangle: the nearest rate
// (later of equals), or -1.
f32 segmentBenchLoop(const SegmentBenchScene& s, const KxLineSegment& segment) {
    const KxVector3 d = segment.p1 - segment.p0;
    f32 best = FLT_MAX;
    for (const SegmentBenchTriangle& t : s.mTriangles) {
        const f32 g = t.n.dot(d);
        if (g > 0.0f || std::fabs(g) < 1e-4f) continue;
        const f32 rate = (t.n.dot(t.v[0]) - t.n.dot(segment.p0)) / g;
        if (rate < 0.0f || rate > 1.0f || rate > best) continue;
        const KxVector3 p = segment.p0 + d * rate;
        bool inside = true;
        for (u32 k = 0; k < 3 && inside; ++k) {
            const KxVector3& a = t.v[k];
            const KxVector3& b = t.v[(k + 1) % 3];
            inside = (a - p).cross(b - a).dot(t.n) >= -0.1f;
        }
        if (inside) best = rate;
    }
    return best == FLT_MAX ? -1.0f : best;
}

f32 segmentBenchQuery(const SegmentBenchScene& s, const KxLineSegment& segment, const sCollision::Param& param) {
    sCollision::TriangleInfo hit;
    return s.mpCollision->querySegment(segment, false, &hit, param) != 0 ? hit.mHitRate : -1.0f;
}

template <class Query>
f64 segmentBenchNanoseconds(Query query, u32 count) {
    f32 sum = 0.0f;
    const f64 start = threadNanoseconds();
    for (u32 i = 0; i < count; ++i) sum += query(i);
    benchmark::DoNotOptimize(sum);
    return (threadNanoseconds() - start) / count;
}

void BM_CollisionSegmentQuery(benchmark::State& state) {
    kxBenchSetUpHeaps();
    cBVHCollision::createQueryWork();
    const SegmentBenchScene& s = segmentBenchScene();
    if (s.mpCollision == nullptr || s.mTriangles.size() != 100000) {
        state.SkipWithError("the terrain did not load with 100,000 triangles");
        return;
    }
    const sCollision::Param param;
    u32 mismatches = 0;
    u32 hits = 0;
    for (u32 i = 0; i < kSegmentBenchSegments; ++i) {
        const f32 byQuery = segmentBenchQuery(s, s.mSegments[i], param);
        const f32 byLoop = segmentBenchLoop(s, s.mSegments[i]);
        mismatches += std::fabs(byQuery - byLoop) > 1e-5f ? 1 : 0;
        hits += byQuery >= 0.0f ? 1 : 0;
    }
    if (mismatches != 0) {
        state.SkipWithError("the query and the loop disagree on a segment");
    } else {
        u32 i = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(segmentBenchQuery(s, s.mSegments[i], param));
            i = (i + 1) % kSegmentBenchSegments;
        }
        f64 engine = 1e30, base = 1e30;
        for (int round = 0; round < 3; ++round) {
            engine = std::min(engine, segmentBenchNanoseconds(
                                          [&](u32 q) { return segmentBenchQuery(s, s.mSegments[q], param); },
                                          kSegmentBenchSegments));
            base = std::min(base, segmentBenchNanoseconds([&](u32 q) { return segmentBenchLoop(s, s.mSegments[q]); },
                                                          kSegmentBenchLoopSegments));
        }
        state.SetItemsProcessed(static_cast<s64>(state.iterations()));
        state.counters["hits"] = hits;
        state.counters["query_ns"] = engine;
        state.counters["loop_ns"] = base;
        state.counters["ratio"] = engine / base;
    }
    cBVHCollision::destroyQueryWork();
}
BENCHMARK(BM_CollisionSegmentQuery);

}  // namespace nSegmentQueryBench
