#include "fx/environment/uShallowWind.h"

#include <algorithm>
#include <cmath>

#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(uShallowWind, uWind, 0);

namespace {

// A coordinate in cells limited to [0, last]; not a number counts as 0.
f32 clampCell(f32 value, f32 last) {
    if (!(value >= 0.0f)) return 0.0f;
    return value > last ? last : value;
}

}  // namespace

uShallowWind::~uShallowWind() { releaseBuffers(); }

void uShallowWind::releaseBuffers() {
    void* output = mpPrevious;
    void* force = mpCurrent;
    freeGrid(output);
    freeGrid(force);
    mpPrevious = mpCurrent = mpNext = nullptr;
    for (f32*& plane : mpPlanes) {
        void* block = plane;
        freeGrid(block);
        plane = nullptr;
    }
}

void uShallowWind::init() {
    if (!acceptCounts()) return;
    const u64 cells = u64(getIteratorX()) * getIteratorZ();
    KxVector4* output = static_cast<KxVector4*>(allocGrid(cells * sizeof(KxVector4)));
    KxVector4* force = static_cast<KxVector4*>(allocGrid(cells * sizeof(KxVector4)));
    f32* planes[PLANE_NUM] = {};
    bool complete = output != nullptr && force != nullptr;
    for (f32*& plane : planes) {
        plane = static_cast<f32*>(allocGrid(cells * sizeof(f32)));
        complete = complete && plane != nullptr;
    }
    if (!complete) {
        void* blocks[2] = {output, force};
        for (void*& block : blocks) freeGrid(block);
        for (f32* plane : planes) {
            void* block = plane;
            freeGrid(block);
        }
        restoreGridCounts();
        return;
    }
    releaseBuffers();
    mpPrevious = output;
    mpCurrent = force;
    for (u32 p = 0; p < PLANE_NUM; ++p) mpPlanes[p] = planes[p];
    for (u64 i = 0; i < cells; ++i) {
        mpPlanes[PLANE_HEIGHT][i] = START_HEIGHT;
        mpPlanes[PLANE_SURFACE][i] = mpPlanes[PLANE_HEIGHT][i] + mpPlanes[PLANE_BOTTOM][i];
    }
    mBaseLevel = mpPlanes[PLANE_SURFACE][0];
    adoptGrid();
}

void uShallowWind::applyForces() {
    if (mpCurrent == nullptr) return;
    const u32 w = getIteratorX(), h = getIteratorZ();
    for (u64 i = 0; i < u64(w) * h; ++i) {
        KxVector4& cell = mpCurrent[i];
        cell.x *= mDumpingCoef;
        cell.y *= mDumpingCoef;
        cell.z *= mDumpingCoef;
    }
    addGusts(mpCurrent);
    f32* height = mpPlanes[PLANE_HEIGHT];
    for (u32 row = 1; row + 1 < h; ++row) {
        for (u32 column = 1; column + 1 < w; ++column) {
            const u64 i = u64(row) * w + column;
            height[i] = std::fmax(std::fmin(height[i] + mpCurrent[i].y, MAX_HEIGHT), 0.0f);
        }
    }
}

f32 uShallowWind::sample(const f32* grid, f32 x, f32 y) const {
    const u32 w = getIteratorX(), h = getIteratorZ();
    x = clampCell(x, f32(w - 1));
    y = clampCell(y, f32(h - 1));
    // On the last column or row the far neighbour has weight 0: step back
    // one cell and take the near one with weight 1 instead of reading it.
    const u32 ix = std::min(u32(x), w - 2), iy = std::min(u32(y), h - 2);
    const f32 fx = x - f32(ix), fy = y - f32(iy);
    const u64 j = u64(iy) * w + ix;
    return (grid[j] * (1.0f - fx) + grid[j + 1] * fx) * (1.0f - fy) +
           (grid[j + w] * (1.0f - fx) + grid[j + w + 1] * fx) * fy;
}

template <class At>
void uShallowWind::advectPlane(f32* grid, f32* scratch, const At& sampleAt) {
    const u32 w = getIteratorX(), h = getIteratorZ();
    for (u32 row = 1; row + 1 < h; ++row) {
        for (u32 column = 1; column + 1 < w; ++column) {
            const u64 i = u64(row) * w + column;
            scratch[i] = sampleAt(f32(column), f32(row), i);
        }
    }
    for (u32 row = 1; row + 1 < h; ++row) {
        for (u32 column = 1; column + 1 < w; ++column) grid[u64(row) * w + column] = scratch[u64(row) * w + column];
    }
}

void uShallowWind::advect() {
    if (mpPrevious == nullptr || !hasInterior()) return;
    const u64 w = getIteratorX();
    const f32 t = mTimeStep * mGridScale;
    f32* h = mpPlanes[PLANE_HEIGHT];
    f32* u = mpPlanes[PLANE_U];
    f32* v = mpPlanes[PLANE_V];
    advectPlane(h, mpPlanes[PLANE_NEW_H], [&](f32 c, f32 r, u64 i) {
        const f32 x = c - ((u[i + 1] + u[i]) * 0.5f + mDriftX) * t;
        const f32 y = r - ((v[i + w] + v[i]) * 0.5f + mDriftZ) * t;
        return sample(h, x, y);
    });
    advectPlane(v, mpPlanes[PLANE_NEW_V], [&](f32 c, f32 r, u64 i) {
        const f32 x = c - ((u[i - w] + u[i] + u[i + 1] + u[i - w + 1]) * 0.25f + mDriftX) * t;
        const f32 y = r - (v[i] + mDriftZ) * t;
        return sample(v, x, y);
    });
    advectPlane(u, mpPlanes[PLANE_NEW_U], [&](f32 c, f32 r, u64 i) {
        const f32 x = c - (u[i] + mDriftX) * t;
        const f32 y = r - ((v[i + w] + v[i] + v[i - 1] + v[i + w - 1]) * 0.25f + mDriftZ) * t;
        return sample(u, x, y);
    });
}

void uShallowWind::stepField() {
    if (mpPrevious == nullptr || !hasInterior()) return;
    advect();
    const u32 w = getIteratorX(), rows = getIteratorZ();
    const f32 dt = mTimeStep, k = mGridScale, g = mGravity;
    f32* s = mpPlanes[PLANE_SURFACE];
    const f32* b = mpPlanes[PLANE_BOTTOM];
    f32* h = mpPlanes[PLANE_HEIGHT];
    f32* u = mpPlanes[PLANE_U];
    f32* v = mpPlanes[PLANE_V];
    const auto at = [w](u32 column, u32 row) { return u64(row) * w + column; };
    for (u32 row = 1; row + 1 < rows; ++row) {
        for (u32 column = 1; column + 1 < w; ++column) {
            const u64 i = at(column, row);
            h[i] -= (u[i + 1] - u[i] + v[i + w] - v[i]) * (h[i] * 0.5f * k) * dt;
        }
    }
    for (u64 i = 0; i < u64(w) * rows; ++i) s[i] = b[i] + h[i];
    for (u32 row = 2; row + 1 < rows; ++row) {
        for (u32 column = 1; column + 1 < w; ++column) {
            const u64 i = at(column, row);
            v[i] += (s[i] - s[i - w]) * g * dt * k;
        }
    }
    for (u32 row = 1; row + 1 < rows; ++row) {
        for (u32 column = 2; column + 1 < w; ++column) {
            const u64 i = at(column, row);
            u[i] += (s[i] - s[i - 1]) * g * dt * k;
        }
    }
    for (u32 row = 0; row < rows; ++row) {
        for (const u32 column : {1u, w - 2}) h[at(column, row)] = mBaseLevel - b[at(column, row)];
    }
    for (u32 column = 0; column < w; ++column) {
        for (const u32 row : {1u, rows - 2}) h[at(column, row)] = mBaseLevel - b[at(column, row)];
    }
    for (u32 row = 1; row + 1 < rows; ++row) {
        for (u32 column = 1; column + 1 < w; ++column) {
            const u64 i = at(column, row);
            const bool wet = h[i] > b[i];
            mpPrevious[i].x = wet ? u[i] : 0.0f;
            mpPrevious[i].z = wet ? v[i] : 0.0f;
        }
    }
}
