// The least chain initialisers: the point layout, zero velocities and the
// flag bit the chain setup relies on.
#include "fx/particle/cParticleChain.h"

#include <algorithm>
#include <cmath>

namespace {

// i / m pushed toward 0 (more of the first direction) for a bend below 0.5
// and toward 1 above it; linear at 0.5.
f32 chainSkewedWeight(u32 i, u32 m, f32 bend) {
    const f32 e = f32(i) / f32(m);
    const f32 b = std::clamp(std::isfinite(bend) ? bend : 0.5f, 0.001f, 0.999f);
    return std::pow(e, std::log(b) / std::log(0.5f));
}

void chainLay(cParticleChain& chain, u32 bufferFlag, f32 segment, const KxVector3& u, const KxVector3* w) {
    const u32 n = chain.getPointCount();
    KxVector3* velocities = chain.velocities();
    KxVector3* points = chain.points(bufferFlag != 0 ? 1 : 0);
    const KxVector3 a = u.normalized();
    const KxVector3 b = w != nullptr ? w->normalized() : a;
    for (u32 i = 0; i < n; ++i) {
        velocities[i] = {};
        if (i == 0) {
            points[0] = {};
            continue;
        }
        const f32 e = w != nullptr ? chainSkewedWeight(i, n - 1, chain.mBend) : 0.0f;
        const KxVector3 along = (a * (1.0f - e) + b * e).normalized();
        points[i] = points[i - 1] + along * segment;
        points[i].w = 0.0f;
    }
}

}  // namespace

void particleChainInit(cParticleChain& chain, const u8*, u32 bufferFlag, f32 segment, const KxVector3& u,
                       const KxVector3& w, const KxVector4&) {
    chainLay(chain, bufferFlag, segment, u, &w);
    chain.mFlags |= cParticleChain::TWO_DIRECTIONS;
}

void particleChainInitOneForce(cParticleChain& chain, const u8*, u32 bufferFlag, f32 segment, const KxVector3& u,
                               const KxVector4&) {
    chainLay(chain, bufferFlag, segment, u, nullptr);
}
