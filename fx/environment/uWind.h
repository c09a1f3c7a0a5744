#pragma once
// uWind: a horizontal grid of wind vectors over an area of the world,
// advanced in fixed steps and sampled by the grass through getWind. The grid
// holds a damped 2D wave; four embedded generators (planes or spheres in the
// field's local space) inject gusts whose strength follows a logistic map,
// and each adds a steady bias over the whole field.
//
// A grid exists only after init. Until then, when the cell counts are 0 or
// larger than MAX_CELLS, or when the pitch or the sample scale is 0 or not
// finite, getWind answers the zero vector; counts that cannot be allocated
// leave the previous grid (and counts) in place.
#include "app/unit/cUnit.h"
#include "core/math/KxVector.h"

class uWind : public cUnit {
    KX_DECLARE_CLASS(uWind)

public:
    static constexpr u32 GENERATOR_NUM = 4;
    // 1,024 x 1,024 cells: a bound no scene comes near, so that a broken
    // count cannot take the heap.
    static constexpr u64 MAX_CELLS = 1024u * 1024u;
    static constexpr f32 BOX_HALF_HEIGHT = 100000.0f;

    class WindGenerator : public KxObject {
        KX_DECLARE_CLASS(uWind::WindGenerator)

    public:
        enum Type : u32 { TYPE_PLANE = 0, TYPE_SPHERE = 1 };

        void buildPropertyList(KxPropertyList& list) override;

        // The world plane and sphere from the local shapes and the owner's
        // base position; nothing before the owner's init.
        void updateWorldShape();
        void setLocalPlaneNormal(const KxVector3& normal);
        void setLocalPlaneDist(f32 distance);
        void setLocalSpherePos(const KxVector3& centre);
        void setLocalSphereR(f32 radius);
        const KxVector3& getLocalPlaneNormal() const { return mLocalPlaneNormal; }
        f32 getLocalPlaneDist() const { return mLocalPlaneDist; }
        const KxVector3& getLocalSpherePos() const { return mLocalSpherePos; }
        f32 getLocalSphereR() const { return mLocalSphereR; }
        // Normal (x, y, z) and D; centre and radius.
        const KxVector4& getWorldPlane() const { return mWorldPlane; }
        const KxVector4& getWorldSphere() const { return mWorldSphere; }
        f32 getCurrentForce() const { return mCurrentForce; }
        u32 getStepCounter() const { return mStepCounter; }
        // One generator step: true when it fires (the logistic map advances
        // and the force is renewed).
        bool advance();
        // The direction the generator pushes a cell centre in: the plane's
        // normal, or the unit vector from the sphere's centre.
        KxVector3 directionAt(const KxVector3& centre) const;

        uWind* mpOwner = nullptr;
        bool mBeFlag = false;
        u32 mGeneratorType = TYPE_PLANE;
        f32 mMaxForce = 1.0f;
        f32 mForceRandomRatio = 0.5f;
        f32 mForceBiasRatio = 0.0f;
        f32 mLogisticCoef = 3.9f;
        u32 mLogisticTime = 16;
        f32 mLogisticVal = 0.01f;

    private:
        KxVector3 mLocalPlaneNormal{0.0f, 0.0f, 1.0f, 0.0f};
        f32 mLocalPlaneDist = 0.0f;
        KxVector3 mLocalSpherePos{};
        f32 mLocalSphereR = 50.0f;
        f32 mCurrentForce = 0.0f;
        u32 mStepCounter = 0;
        KxVector4 mWorldPlane{};
        KxVector4 mWorldSphere{};
    };

    uWind();
    ~uWind() override;
    void buildPropertyList(KxPropertyList& list) override;

    // Allocates and zeroes the grids, binds the generators, places them and
    // the box. Counts that give no valid grid keep the previous one.
    void init() override;
    // Accumulates the frame delta and runs the steps that are due.
    void move() override;
    void draw(cDraw&) override {}
    // The box and the generators keep their places until the next set of
    // the base position or pitch, or the next init.
    void addPosition(const KxVector3& offset, const KxVector3& second) override;

    // One simulation step's gusts into the current grid, then the step.
    virtual void applyForces();
    virtual void stepField();

    // The wind at a world point; zero outside the box or without a grid.
    KxVector4 getWind(const KxVector3& point) const;
    // The steady wind of the enabled generators at a cell; zero for an index
    // outside the grid.
    KxVector3 getGeneratorBias(s64 index) const;

    void setBasePos(const KxVector3& position);
    void setGridPitch(f32 pitch);
    void setIteratorX(u32 count);
    void setIteratorZ(u32 count);
    const KxVector3& getBasePos() const { return mBasePos; }
    f32 getGridPitch() const { return mGridPitch; }
    u32 getIteratorX() const { return mIteratorX; }
    u32 getIteratorZ() const { return mIteratorZ; }
    const KxVector3& getBoxMin() const { return mBoxMin; }
    const KxVector3& getBoxMax() const { return mBoxMax; }
    // The centre of a cell of the grid.
    KxVector3 getCellCentre(u32 column, u32 row) const;
    // True while a grid of the current counts exists.
    bool hasGrid() const { return mpPrevious != nullptr; }
    // The grid getWind reads (null without one).
    const KxVector4* getPreviousGrid() const { return mpPrevious; }
    u32 getCellNum() const { return mIteratorX * mIteratorZ; }

    WindGenerator mWindGenerator[GENERATOR_NUM];
    f32 mDumpingCoef = 0.98f;
    bool mRecoveriable = false;
    f32 mUpdateInterval = 2.0f;
    f32 mBaseScale = 1.0f;

protected:
    // Valid counts for a grid: both non-zero, at most MAX_CELLS together.
    static bool isValidGrid(u32 x, u32 z);
    // A zeroed block of `bytes` from the class allocator; null on failure.
    static void* allocGrid(u64 bytes);
    static void freeGrid(void*& block);
    void bindGenerators();
    void updateBounds();
    void updateGeneratorShapes();
    // The generator pass into `grid` (four floats a cell).
    void addGusts(KxVector4* grid);
    // A refused init returns to the counts of the grid in place (or keeps
    // the counts asked for when there is none); false then.
    bool acceptCounts();
    void restoreGridCounts();
    // Counts, time and generator bindings once new grids are in place.
    void adoptGrid();

    KxVector4* mpPrevious = nullptr;
    KxVector4* mpCurrent = nullptr;
    KxVector4* mpNext = nullptr;
    // The counts of the grids in place (0 without).
    u32 mGridX = 0;
    u32 mGridZ = 0;

private:
    void releaseGrids();
    // The cell index of a sample point, or -1 outside the box.
    s64 cellIndexOf(const KxVector3& point) const;

    KxVector4* mpGrid[3] = {};
    u32 mIteratorX = 40;
    u32 mIteratorZ = 40;
    f32 mGridPitch = 10.0f;
    f32 mTimeAccumulator = 0.0f;
    KxVector3 mBasePos{};
    KxVector3 mBoxMin{};
    KxVector3 mBoxMax{};
};
