#include "fx/environment/uWind.h"

#include <cmath>
#include <cstring>

#include "core/math/KxRandom.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "geometry/pair/KxLinearHits.h"
#include "geometry/shape/KxShapeValues.h"

KX_DEFINE_CLASS(uWind, cUnit, 0);
KX_DEFINE_CLASS_NAMED(uWind::WindGenerator, "uWind::WindGenerator", KxObject, 0);

namespace {

// The radius of the sphere each cell centre is tested with.
constexpr f32 kCellSphereRadius = 1.0f;
// Cells whose centre lies within this distance of a plane take its gust.
constexpr f32 kPlaneReach = 1.0f;

bool isUsableDivisor(f32 value) { return value != 0.0f && std::isfinite(value); }

// The force of one gust at one cell: the generator's force spread by a
// number of the engine's shared generator.
f32 gustForce(const uWind::WindGenerator& generator) {
    const f32 u = KxRandom::toUnit(kxGlobalRandom.next());
    return generator.getCurrentForce() * (1.0f + generator.mForceRandomRatio * (1.0f - 2.0f * u));
}

}  // namespace

// ---- The generator ----

void uWind::WindGenerator::buildPropertyList(KxPropertyList& list) {
    using T = WindGenerator;
    list.add(KxProperty::field(this, "mBeFlag", KX_PROP_TYPE_BOOL, &mBeFlag));
    list.add(KxProperty::field(this, "mGeneratorType", KX_PROP_TYPE_U32, &mGeneratorType));
    list.add(KxProperty::field(this, "mMaxForce", KX_PROP_TYPE_F32, &mMaxForce));
    list.add(KxProperty::field(this, "mForceRandomRatio", KX_PROP_TYPE_F32, &mForceRandomRatio));
    list.add(KxProperty::field(this, "mForceBiasRatio", KX_PROP_TYPE_F32, &mForceBiasRatio));
    list.add(KxProperty::field(this, "mLogisticCoef", KX_PROP_TYPE_F32, &mLogisticCoef, KX_PROP_READONLY));
    list.add(KxProperty::field(this, "mLogisticTime", KX_PROP_TYPE_U32, &mLogisticTime));
    list.add(KxProperty::field(this, "mLogisticVal", KX_PROP_TYPE_F32, &mLogisticVal, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&T::getLocalPlaneNormal, &T::setLocalPlaneNormal>(this, "mLocalPlane.normal",
                                                                                     KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::accessor<&T::getLocalPlaneDist, &T::setLocalPlaneDist>(this, "mLocalPlane.dist",
                                                                                 KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getLocalSpherePos, &T::setLocalSpherePos>(this, "mLocalSphere.pos",
                                                                                 KX_PROP_TYPE_VECTOR3));
    list.add(
        KxProperty::accessor<&T::getLocalSphereR, &T::setLocalSphereR>(this, "mLocalSphere.r", KX_PROP_TYPE_F32));
}

void uWind::WindGenerator::updateWorldShape() {
    if (mpOwner == nullptr) return;
    const KxVector3& n = mLocalPlaneNormal;
    const KxVector3& base = mpOwner->getBasePos();
    const f32 d = mLocalPlaneDist;
    const f32 distance = (d * n.x - base.x) * n.x + (d * n.y - base.y) * n.y + (d * n.z - base.z) * n.z;
    mWorldPlane = {n.x, n.y, n.z, distance};
    const KxVector3 centre = mLocalSpherePos + base;
    mWorldSphere = {centre.x, centre.y, centre.z, mLocalSphereR};
}

void uWind::WindGenerator::setLocalPlaneNormal(const KxVector3& normal) {
    mLocalPlaneNormal = normal.normalized();
    updateWorldShape();
}

void uWind::WindGenerator::setLocalPlaneDist(f32 distance) {
    mLocalPlaneDist = distance;
    updateWorldShape();
}

void uWind::WindGenerator::setLocalSpherePos(const KxVector3& centre) {
    mLocalSpherePos = {centre.x, centre.y, centre.z, 0.0f};
    updateWorldShape();
}

void uWind::WindGenerator::setLocalSphereR(f32 radius) {
    mLocalSphereR = radius;
    updateWorldShape();
}

bool uWind::WindGenerator::advance() {
    if (++mStepCounter <= mLogisticTime) return false;
    mStepCounter = 0;
    mLogisticVal = mLogisticCoef * mLogisticVal * (1.0f - mLogisticVal);
    mCurrentForce = mLogisticVal * mMaxForce;
    return true;
}

KxVector3 uWind::WindGenerator::directionAt(const KxVector3& centre) const {
    if (mGeneratorType == TYPE_PLANE) return {mWorldPlane.x, mWorldPlane.y, mWorldPlane.z, 0.0f};
    if (mGeneratorType != TYPE_SPHERE) return {};
    return (centre - KxVector3{mWorldSphere.x, mWorldSphere.y, mWorldSphere.z, 0.0f}).normalized();
}

// ---- The field ----

uWind::uWind() {
    setDrawMode(1);
    struct Setting {
        bool on;
        u32 type;
        f32 force, bias;
        u32 time;
    };
    const Setting settings[GENERATOR_NUM] = {
        {true, WindGenerator::TYPE_PLANE, 3.0f, 0.0f, 40},
        {true, WindGenerator::TYPE_PLANE, 15.0f, 0.0f, 16},
        {true, WindGenerator::TYPE_SPHERE, 2.0f, 0.1f, 2},
        {false, WindGenerator::TYPE_PLANE, 1.0f, 0.0f, 16},
    };
    for (u32 i = 0; i < GENERATOR_NUM; ++i) {
        WindGenerator& generator = mWindGenerator[i];
        generator.mBeFlag = settings[i].on;
        generator.mGeneratorType = settings[i].type;
        generator.mMaxForce = settings[i].force;
        generator.mForceBiasRatio = settings[i].bias;
        generator.mLogisticTime = settings[i].time;
    }
    mWindGenerator[0].setLocalPlaneNormal({0.4f, 0.2f, 0.9f, 0.0f});
    mWindGenerator[0].setLocalPlaneDist(200.0f);
    mWindGenerator[1].setLocalPlaneNormal({-1.0f, 0.4f, 1.0f, 0.0f});
    mWindGenerator[1].setLocalPlaneDist(150.0f);
    mWindGenerator[2].setLocalSpherePos({180.0f, -10.0f, 0.0f, 0.0f});
    mWindGenerator[2].setLocalSphereR(30.0f);
}

uWind::~uWind() { releaseGrids(); }

void uWind::buildPropertyList(KxPropertyList& list) {
    // The unit's own list already carries "mDeltaTime", read-only: the
    // field the move pass writes and the step clock reads.
    cUnit::buildPropertyList(list);
    using T = uWind;
    list.add(KxProperty::field(this, "mRecoveriable", KX_PROP_TYPE_BOOL, &mRecoveriable));
    list.add(KxProperty::accessor<&T::getGridPitch, &T::setGridPitch>(this, "mGridPitch", KX_PROP_TYPE_F32));
    list.add(KxProperty::accessor<&T::getIteratorX, &T::setIteratorX>(this, "mIteratorX", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getIteratorZ, &T::setIteratorZ>(this, "mIteratorZ", KX_PROP_TYPE_U32));
    list.add(KxProperty::accessor<&T::getBasePos, &T::setBasePos>(this, "mBasePos", KX_PROP_TYPE_VECTOR3));
    list.add(KxProperty::field(this, "mBaseScale", KX_PROP_TYPE_F32, &mBaseScale));
    list.add(KxProperty::field(this, "mDumpingCoef", KX_PROP_TYPE_F32, &mDumpingCoef));
    list.add(KxProperty::field(this, "mUpdateInterval", KX_PROP_TYPE_F32, &mUpdateInterval));
    list.add(KxProperty::fieldArray(this, "mWindGenerator", KX_PROP_TYPE_CLASS, mWindGenerator, GENERATOR_NUM));
}

bool uWind::isValidGrid(u32 x, u32 z) { return x != 0 && z != 0 && u64(x) * u64(z) <= MAX_CELLS; }

void* uWind::allocGrid(u64 bytes) {
    KxAllocator* allocator = kxAllocatorOf(&uWind::DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(bytes, 16, uWind::DTI.getId()) : nullptr;
    if (block != nullptr) std::memset(block, 0, bytes);
    return block;
}

void uWind::freeGrid(void*& block) {
    if (block == nullptr) return;
    if (KxAllocator* allocator = kxAllocatorOf(&uWind::DTI)) allocator->free(block);
    block = nullptr;
}

void uWind::releaseGrids() {
    for (KxVector4*& grid : mpGrid) {
        void* block = grid;
        freeGrid(block);
        grid = nullptr;
    }
    mpPrevious = mpCurrent = mpNext = nullptr;
}

bool uWind::acceptCounts() {
    if (isValidGrid(mIteratorX, mIteratorZ)) return true;
    restoreGridCounts();
    return false;
}

void uWind::adoptGrid() {
    mGridX = mIteratorX;
    mGridZ = mIteratorZ;
    mTimeAccumulator = 0.0f;
    bindGenerators();
}

void uWind::init() {
    if (!acceptCounts()) return;
    const u64 bytes = u64(mIteratorX) * mIteratorZ * sizeof(KxVector4);
    KxVector4* fresh[3] = {};
    for (KxVector4*& grid : fresh) grid = static_cast<KxVector4*>(allocGrid(bytes));
    if (fresh[0] == nullptr || fresh[1] == nullptr || fresh[2] == nullptr) {
        for (KxVector4* grid : fresh) {
            void* block = grid;
            freeGrid(block);
        }
        restoreGridCounts();
        return;
    }
    releaseGrids();
    for (u32 i = 0; i < 3; ++i) mpGrid[i] = fresh[i];
    mpPrevious = mpGrid[0];
    mpCurrent = mpGrid[1];
    mpNext = mpGrid[2];
    adoptGrid();
}

void uWind::restoreGridCounts() {
    if (mGridX == 0) return;
    mIteratorX = mGridX;
    mIteratorZ = mGridZ;
}

void uWind::bindGenerators() {
    for (WindGenerator& generator : mWindGenerator) generator.mpOwner = this;
    updateGeneratorShapes();
    updateBounds();
}

void uWind::updateBounds() {
    const f32 halfX = f32(mIteratorX) * mGridPitch * 0.5f;
    const f32 halfZ = f32(mIteratorZ) * mGridPitch * 0.5f;
    mBoxMin = {mBasePos.x - halfX, mBasePos.y - BOX_HALF_HEIGHT, mBasePos.z - halfZ, 0.0f};
    mBoxMax = {mBasePos.x + halfX, mBasePos.y + BOX_HALF_HEIGHT, mBasePos.z + halfZ, 0.0f};
}

void uWind::updateGeneratorShapes() {
    for (WindGenerator& generator : mWindGenerator) generator.updateWorldShape();
}

void uWind::setBasePos(const KxVector3& position) {
    mBasePos = {position.x, position.y, position.z, 0.0f};
    updateBounds();
    updateGeneratorShapes();
}

void uWind::setGridPitch(f32 pitch) {
    mGridPitch = pitch;
    updateBounds();
}

void uWind::setIteratorX(u32 count) {
    mIteratorX = count;
    init();
}

void uWind::setIteratorZ(u32 count) {
    mIteratorZ = count;
    init();
}

void uWind::addPosition(const KxVector3& offset, const KxVector3&) {
    mBasePos = {mBasePos.x + offset.x, mBasePos.y + offset.y, mBasePos.z + offset.z, 0.0f};
}

KxVector3 uWind::getCellCentre(u32 column, u32 row) const {
    const f32 half = mGridPitch * 0.5f;
    return {mBoxMin.x + half + f32(column) * mGridPitch, mBasePos.y, mBoxMin.z + half + f32(row) * mGridPitch, 0.0f};
}

void uWind::move() {
    mTimeAccumulator += mDeltaTime;
    while (mTimeAccumulator > mUpdateInterval) {
        mTimeAccumulator = mRecoveriable ? mTimeAccumulator - mUpdateInterval : 0.0f;
        applyForces();
        stepField();
    }
}

void uWind::addGusts(KxVector4* grid) {
    for (WindGenerator& generator : mWindGenerator) {
        if (!generator.mBeFlag || !generator.advance()) continue;
        const u32 type = generator.mGeneratorType;
        if (type != WindGenerator::TYPE_PLANE && type != WindGenerator::TYPE_SPHERE) continue;
        const KxVector4& plane = generator.getWorldPlane();
        const KxVector4& sphere = generator.getWorldSphere();
        const KxSphere shape{{sphere.x, sphere.y, sphere.z}, sphere.w};
        for (u32 row = 0; row < mIteratorZ; ++row) {
            for (u32 column = 0; column < mIteratorX; ++column) {
                const KxVector3 centre = getCellCentre(column, row);
                const bool hit = type == WindGenerator::TYPE_PLANE
                                     ? std::fabs(plane.x * centre.x + plane.y * centre.y + plane.z * centre.z +
                                                 plane.w) <= kPlaneReach
                                     : KxCollision::isHitSphereSphere({kxToFloat3(centre), kCellSphereRadius}, shape);
                if (!hit) continue;
                const KxVector3 push = generator.directionAt(centre) * gustForce(generator);
                KxVector4& cell = grid[u64(row) * mIteratorX + column];
                cell.x += push.x;
                cell.y += push.y;
                cell.z += push.z;
            }
        }
    }
}

void uWind::applyForces() {
    if (mpCurrent == nullptr) return;
    addGusts(mpCurrent);
}

void uWind::stepField() {
    if (mpCurrent == nullptr) return;
    const u32 w = mIteratorX, h = mIteratorZ;
    const KxVector4* c = mpCurrent;
    const KxVector4* p = mpPrevious;
    for (u32 row = 0; row < h; ++row) {
        for (u32 column = 0; column < w; ++column) {
            const u64 i = u64(row) * w + column;
            const KxVector4& self = p[i];
            const KxVector4& left = column > 0 ? c[i - 1] : self;
            const KxVector4& right = column + 1 < w ? c[i + 1] : self;
            const KxVector4& below = row > 0 ? c[i - w] : self;
            const KxVector4& above = row + 1 < h ? c[i + w] : self;
            mpNext[i] = {((left.x + right.x + below.x + above.x) * 0.5f - self.x) * mDumpingCoef,
                         ((left.y + right.y + below.y + above.y) * 0.5f - self.y) * mDumpingCoef,
                         ((left.z + right.z + below.z + above.z) * 0.5f - self.z) * mDumpingCoef, 0.0f};
        }
    }
    KxVector4* oldPrevious = mpPrevious;
    mpPrevious = mpCurrent;
    mpCurrent = mpNext;
    mpNext = oldPrevious;
}

s64 uWind::cellIndexOf(const KxVector3& point) const {
    if (mpPrevious == nullptr || !isUsableDivisor(mGridPitch) || !isUsableDivisor(mBaseScale)) return -1;
    const KxVector3 q{point.x / mBaseScale, point.y / mBaseScale, point.z / mBaseScale, 0.0f};
    if (!(q.x >= mBoxMin.x && q.x <= mBoxMax.x && q.y >= mBoxMin.y && q.y <= mBoxMax.y && q.z >= mBoxMin.z &&
          q.z <= mBoxMax.z)) {
        return -1;
    }
    // Limited in floats first: a point on the upper face maps to the last
    // cell, and no quotient reaches an integer conversion out of range.
    const f32 column = std::fmin(std::trunc((q.x - mBoxMin.x) / mGridPitch), f32(mIteratorX - 1));
    const f32 row = std::fmin(std::trunc((q.z - mBoxMin.z) / mGridPitch), f32(mIteratorZ - 1));
    if (!(column >= 0.0f && row >= 0.0f)) return -1;
    return s64(row) * mIteratorX + s64(column);
}

KxVector4 uWind::getWind(const KxVector3& point) const {
    const s64 index = cellIndexOf(point);
    if (index < 0) return {};
    const KxVector4& cell = mpPrevious[index];
    const KxVector3 bias = getGeneratorBias(index);
    return {cell.x + bias.x, cell.y + bias.y, cell.z + bias.z, 0.0f};
}

KxVector3 uWind::getGeneratorBias(s64 index) const {
    if (mpPrevious == nullptr || index < 0 || u64(index) >= u64(mIteratorX) * mIteratorZ) return {};
    const KxVector3 centre = getCellCentre(u32(u64(index) % mIteratorX), u32(u64(index) / mIteratorX));
    KxVector3 bias{};
    for (const WindGenerator& generator : mWindGenerator) {
        if (!generator.mBeFlag) continue;
        bias = bias + generator.directionAt(centre) * (generator.mMaxForce * generator.mForceBiasRatio);
    }
    return bias;
}
