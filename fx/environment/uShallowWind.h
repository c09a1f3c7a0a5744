#pragma once
// uShallowWind: a wind field whose grid is a shallow-water simulation on a
// staggered grid. The generators push the water surface up, the slope of
// the surface drives horizontal velocities (x on a cell's left face, z on
// its lower face) and those velocities are the wind. Only interior cells
// move; a field narrower than three cells either way stays at rest.
#include "fx/environment/uWind.h"

class uShallowWind : public uWind {
    KX_DECLARE_CLASS(uShallowWind)

public:
    static constexpr f32 START_HEIGHT = 50.0f;
    static constexpr f32 MAX_HEIGHT = 10000.0f;

    uShallowWind() = default;
    ~uShallowWind() override;

    // The wind and force grids and the water grids, at rest at height 50.
    void init() override;
    // The force grid decays and takes the gusts; its y raises the water.
    void applyForces() override;
    // Advection, the height and velocity updates, the held borders and the
    // wind of the wet cells.
    void stepField() override;
    // Semi-Lagrangian advection of the height and both velocities over the
    // interior, bilinear in the grids as they stand after the pass before.
    void advect();

    const f32* getHeightGrid() const { return mpPlanes[PLANE_HEIGHT]; }
    const f32* getSurfaceGrid() const { return mpPlanes[PLANE_SURFACE]; }
    const f32* getXVelocityGrid() const { return mpPlanes[PLANE_U]; }
    const f32* getZVelocityGrid() const { return mpPlanes[PLANE_V]; }
    const KxVector4* getForceGrid() const { return mpCurrent; }
    f32 getBaseLevel() const { return mBaseLevel; }

    f32 mTimeStep = 0.016f;
    f32 mGravity = -9.8f;
    f32 mGridScale = 1.0f;
    f32 mDriftX = 0.0f;
    f32 mDriftZ = 0.0f;

private:
    // The water grids, one float a cell: surface, ground (0 everywhere),
    // column height, the two velocities and three advection scratches.
    enum Plane : u32 {
        PLANE_SURFACE,
        PLANE_BOTTOM,
        PLANE_HEIGHT,
        PLANE_U,
        PLANE_V,
        PLANE_NEW_H,
        PLANE_NEW_V,
        PLANE_NEW_U,
        PLANE_NUM
    };

    void releaseBuffers();
    // The grid sampled at (x, y) in cells, clamped to the grid; never reads
    // past the last row or column.
    f32 sample(const f32* grid, f32 x, f32 y) const;
    // Each interior cell of `scratch` from `sampleAt(column, row, index)`,
    // then the interior copied back into `grid`.
    template <class At>
    void advectPlane(f32* grid, f32* scratch, const At& sampleAt);
    bool hasInterior() const { return getIteratorX() >= 3 && getIteratorZ() >= 3; }

    f32* mpPlanes[PLANE_NUM] = {};
    f32 mBaseLevel = 0.0f;
};
