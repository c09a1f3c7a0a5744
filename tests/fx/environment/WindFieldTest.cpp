// The wind fields without the GPU: the step clock, the generators' timing
// and reach, the damped wave, the lookup with its bias and its limits, the
// refused grids and divisors, and the shallow water at rest and pushed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/math/KxRandom.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/uShallowWind.h"

namespace {

// Counts the steps the move runs and exposes the grids the step reads.
template <class Base>
struct ProbeWind : Base {
    void stepField() override {
        ++mSteps;
        Base::stepField();
    }
    KxVector4* current() { return this->mpCurrent; }
    KxVector4* previous() { return this->mpPrevious; }
    u32 mSteps = 0;
};
using TestWind = ProbeWind<uWind>;
using TestShallowWind = ProbeWind<uShallowWind>;

void disableGenerators(uWind& wind) {
    for (uWind::WindGenerator& generator : wind.mWindGenerator) generator.mBeFlag = false;
}

// Generator 3 alone, firing on every step.
uWind::WindGenerator& soleGenerator(uWind& wind) {
    disableGenerators(wind);
    uWind::WindGenerator& generator = wind.mWindGenerator[3];
    generator.mBeFlag = true;
    generator.mLogisticTime = 0;
    return generator;
}

bool isZero(const KxVector4& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f; }

TEST(WindFieldTest, StepsRunOnTheFramesTheIntervalGives) {
    struct Case {
        bool recoverable;
        std::vector<u32> frames;
    };
    const Case cases[] = {{false, {3, 6, 9}}, {true, {3, 5, 7, 9}}};
    for (const Case& c : cases) {
        TestWind wind;
        wind.init();
        wind.mRecoveriable = c.recoverable;
        std::vector<u32> frames;
        for (u32 frame = 1; frame <= 9; ++frame) {
            const u32 before = wind.mSteps;
            wind.move();
            if (wind.mSteps != before) frames.push_back(frame);
        }
        EXPECT_EQ(frames, c.frames) << "recoverable " << c.recoverable;
    }
    // Catching up: a long frame runs every step it covers only when recoverable.
    for (const bool recoverable : {false, true}) {
        TestWind wind;
        wind.init();
        wind.mRecoveriable = recoverable;
        wind.mDeltaTime = 7.0f;
        wind.move();
        EXPECT_EQ(wind.mSteps, recoverable ? 3u : 1u);
    }
}

TEST(WindFieldTest, GeneratorsFireEveryLogisticTimePlusOneSteps) {
    for (const u32 time : {0u, 2u, 40u}) {
        uWind::WindGenerator generator;
        generator.mLogisticTime = time;
        std::vector<u32> fired;
        for (u32 step = 1; step <= 2 * (time + 1); ++step) {
            if (generator.advance()) fired.push_back(step);
        }
        EXPECT_EQ(fired, (std::vector<u32>{time + 1, 2 * (time + 1)})) << time;
    }
    uWind::WindGenerator generator;
    generator.mLogisticTime = 0;
    generator.mMaxForce = 3.0f;
    generator.advance();
    EXPECT_FLOAT_EQ(generator.mLogisticVal, 3.9f * 0.01f * 0.99f);
    EXPECT_FLOAT_EQ(generator.getCurrentForce(), 3.0f * 3.9f * 0.01f * 0.99f);
}

TEST(WindFieldTest, FreshFieldAnswersTheBiasAndMapsTheUpperFaceToTheLastCell) {
    uWind wind;
    EXPECT_TRUE(isZero(wind.getWind({0.0f, 0.0f, 0.0f, 0.0f}))) << "before init";
    wind.init();
    // Generator 2's bias, 0.1 x 2.0, from (180, -10, 0) towards cell (20, 20).
    const KxVector4 fresh = wind.getWind({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(fresh.x, -0.19959f, 1e-5f);
    EXPECT_NEAR(fresh.y, 0.011405f, 1e-6f);
    EXPECT_NEAR(fresh.z, 0.0057027f, 1e-6f);
    EXPECT_EQ(fresh.w, 0.0f);
    for (const KxVector3 outside : {KxVector3{200.5f, 0, 0, 0}, KxVector3{0, 100001.0f, 0, 0},
                                    KxVector3{0, 0, -200.5f, 0}}) {
        EXPECT_TRUE(isZero(wind.getWind(outside))) << outside.x << " " << outside.y << " " << outside.z;
    }
    // The sample scale divides the point first.
    wind.mBaseScale = 2.0f;
    EXPECT_FLOAT_EQ(wind.getWind({0.0f, 0.0f, 0.0f, 0.0f}).x, fresh.x);
    EXPECT_TRUE(isZero(wind.getWind({0.0f, 0.0f, 401.0f, 0.0f})));
    wind.mBaseScale = 1.0f;

    // Mark the grid's cells so the lookup shows which it read.
    TestWind marked;
    marked.init();
    disableGenerators(marked);
    for (u32 i = 0; i < marked.getCellNum(); ++i) marked.previous()[i].x = f32(i);
    const u32 last = marked.getIteratorX() - 1;
    EXPECT_EQ(marked.getWind({200.0f, 0.0f, -200.0f, 0.0f}).x, f32(last)) << "upper x face: last column";
    EXPECT_EQ(marked.getWind({200.0f, 0.0f, 200.0f, 0.0f}).x, f32(marked.getCellNum() - 1)) << "upper corner";
    EXPECT_EQ(marked.getWind({-200.0f, 0.0f, -200.0f, 0.0f}).x, 0.0f);
    EXPECT_EQ(marked.getWind({-185.0f, 0.0f, -175.0f, 0.0f}).x, f32(2 * 40 + 1));
}

TEST(WindFieldTest, RefusedGridsAndDivisorsAnswerZeroOrKeepTheGrid) {
    uWind wind;
    wind.init();
    const KxVector3 centre{0.0f, 0.0f, 0.0f, 0.0f};
    const KxVector4 expected = wind.getWind(centre);
    const KxVector4* grid = wind.getPreviousGrid();
    // One count at a time, so that each refusal faces the 40 x 40 grid.
    for (const u32 bad : {0u, 26215u, 0x10000u, 0xFFFFFFFFu}) {
        for (const bool alongX : {true, false}) {
            alongX ? wind.setIteratorX(bad) : wind.setIteratorZ(bad);
            EXPECT_EQ(wind.getPreviousGrid(), grid) << bad << " along x " << alongX;
            EXPECT_EQ(wind.getIteratorX(), 40u) << bad;
            EXPECT_EQ(wind.getIteratorZ(), 40u) << bad;
            EXPECT_FLOAT_EQ(wind.getWind(centre).x, expected.x) << bad;
        }
    }
    wind.setIteratorX(1024);
    wind.setIteratorZ(1024);
    EXPECT_EQ(wind.getCellNum(), 1024u * 1024u) << "the bound itself is a grid";
    wind.setIteratorX(40);
    wind.setIteratorZ(40);

    const f32 inf = INFINITY, nan = NAN;
    for (const f32 bad : {0.0f, inf, -inf, nan}) {
        wind.setGridPitch(bad);
        EXPECT_TRUE(isZero(wind.getWind(centre))) << "pitch " << bad;
        wind.setGridPitch(10.0f);
        wind.mBaseScale = bad;
        EXPECT_TRUE(isZero(wind.getWind(centre))) << "scale " << bad;
        wind.mBaseScale = 1.0f;
    }
    uWind tiny;
    tiny.setIteratorX(1);
    tiny.setIteratorZ(1);
    tiny.setGridPitch(1e-30f);
    EXPECT_TRUE(isZero(tiny.getWind({1e-29f, 0.0f, 0.0f, 0.0f})));
    EXPECT_FALSE(std::isnan(tiny.getWind({0.0f, 0.0f, 0.0f, 0.0f}).x));
    EXPECT_TRUE(isZero(uWind().getWind(centre))) << "no grid at all";
    EXPECT_TRUE(wind.getGeneratorBias(-1).length() == 0.0f && wind.getGeneratorBias(1600).length() == 0.0f);
}

TEST(WindFieldTest, GustsReachTheCellsNearTheirShapeWithSharedRandomSpread) {
    struct Case {
        const char* what;
        u32 type;
        KxVector3 shape;
        f32 size;
    };
    // A plane through column 20's centres (x = 5), and generator 2's sphere.
    const Case cases[] = {
        {"plane", uWind::WindGenerator::TYPE_PLANE, {1.0f, 0.0f, 0.0f, 0.0f}, -5.0f},
        {"sphere", uWind::WindGenerator::TYPE_SPHERE, {180.0f, -10.0f, 0.0f, 0.0f}, 30.0f},
    };
    for (const Case& c : cases) {
        TestWind wind;
        wind.init();
        uWind::WindGenerator& generator = soleGenerator(wind);
        generator.mGeneratorType = c.type;
        if (c.type == uWind::WindGenerator::TYPE_PLANE) {
            generator.setLocalPlaneNormal(c.shape);
            generator.setLocalPlaneDist(c.size);
        } else {
            generator.setLocalSpherePos(c.shape);
            generator.setLocalSphereR(c.size);
        }
        KxRandom random = kxGlobalRandom.snapshot();
        wind.applyForces();
        const f32 force = generator.getCurrentForce();
        u32 hits = 0;
        for (u32 row = 0; row < 40; ++row) {
            for (u32 column = 0; column < 40; ++column) {
                const KxVector3 centre = wind.getCellCentre(column, row);
                const KxVector3 d = centre - c.shape;
                const bool near = c.type == uWind::WindGenerator::TYPE_PLANE ? std::fabs(centre.x - 5.0f) <= 1.0f
                                                                              : d.dot(d) <= 31.0f * 31.0f;
                const KxVector4& cell = wind.current()[row * 40 + column];
                if (!near) {
                    EXPECT_TRUE(isZero(cell)) << c.what << " " << column << "," << row;
                    continue;
                }
                ++hits;
                const f32 u = KxRandom::toUnit(random.next());
                const f32 t = force * (1.0f + 0.5f * (1.0f - 2.0f * u));
                const KxVector3 dir = c.type == uWind::WindGenerator::TYPE_PLANE ? c.shape : d.normalized();
                EXPECT_FLOAT_EQ(cell.x, dir.x * t) << c.what << " " << column << "," << row;
                EXPECT_FLOAT_EQ(cell.y, dir.y * t) << c.what;
                EXPECT_FLOAT_EQ(cell.z, dir.z * t) << c.what;
            }
        }
        EXPECT_GT(hits, 0u) << c.what;
        EXPECT_EQ(kxGlobalRandom.snapshot(), random) << c.what << ": one number a gusted cell, in cell order";
    }
    // A zero normal is kept: every cell passes, draws a number, gains nothing.
    TestWind wind;
    wind.init();
    uWind::WindGenerator& flat = soleGenerator(wind);
    flat.setLocalPlaneNormal({0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(flat.getLocalPlaneNormal().length(), 0.0f);
    EXPECT_EQ(flat.getWorldPlane().w, 0.0f);
    KxRandom random = kxGlobalRandom.snapshot();
    wind.applyForces();
    for (u32 i = 0; i < wind.getCellNum(); ++i) {
        random.next();
        ASSERT_TRUE(isZero(wind.current()[i])) << i;
    }
    EXPECT_EQ(kxGlobalRandom.snapshot(), random);
    EXPECT_TRUE(isZero(wind.getWind({0.0f, 0.0f, 0.0f, 0.0f})));
}

TEST(WindFieldTest, DampedWaveSpreadsToTheNeighboursAndRotatesTheGrids) {
    TestWind wind;
    wind.init();
    disableGenerators(wind);
    KxVector4* current = wind.current();
    current[0].x = 1.0f;
    wind.previous()[0].x = 3.0f;
    wind.previous()[1].x = 4.0f;  // stands in for cell 1's missing lower neighbour
    wind.previous()[41].y = 2.0f;
    wind.stepField();
    EXPECT_EQ(wind.getPreviousGrid(), current) << "the previous grid is the one the gusts went into";
    const KxVector4* next = wind.current();
    EXPECT_FLOAT_EQ(next[0].x, 0.0f) << "a corner: two borrowed copies of itself cancel";
    EXPECT_FLOAT_EQ(next[1].x, ((1.0f + 4.0f) * 0.5f - 4.0f) * 0.98f);
    EXPECT_FLOAT_EQ(next[40].x, 0.5f * 0.98f);
    EXPECT_FLOAT_EQ(next[41].y, -2.0f * 0.98f);
    EXPECT_FLOAT_EQ(next[2].x, 0.0f);
    // Re-initialising drops the whole state.
    wind.setIteratorX(20);
    EXPECT_EQ(wind.getCellNum(), 20u * 40u);
    for (u32 i = 0; i < wind.getCellNum(); ++i) ASSERT_TRUE(isZero(wind.getPreviousGrid()[i]));
}

TEST(ShallowWindTest, WithoutGeneratorsTheWaterStaysAtRest) {
    TestShallowWind wind;
    wind.init();
    disableGenerators(wind);
    EXPECT_EQ(wind.getBaseLevel(), 50.0f);
    for (u32 frame = 0; frame < 30; ++frame) wind.move();
    EXPECT_EQ(wind.mSteps, 10u);
    for (u32 i = 0; i < wind.getCellNum(); ++i) {
        ASSERT_EQ(wind.getHeightGrid()[i], 50.0f) << i;
        ASSERT_TRUE(isZero(wind.getPreviousGrid()[i])) << i;
    }
    EXPECT_TRUE(isZero(wind.getWind({37.0f, 0.0f, -120.0f, 0.0f})));
}

TEST(ShallowWindTest, RaisedWaterFlowsOutwardAndTheBordersHoldTheBaseLevel) {
    TestShallowWind wind;
    wind.init();
    disableGenerators(wind);
    // An upward push on the cells around (5, 0, 5), the centre of cell (20, 20).
    uWind::WindGenerator& push = wind.mWindGenerator[2];
    push.mBeFlag = true;
    push.mLogisticTime = 0;
    push.mForceRandomRatio = 0.0f;
    push.mMaxForce = 1000.0f;
    push.setLocalSpherePos({5.0f, -12.0f, 5.0f, 0.0f});
    push.setLocalSphereR(12.0f);
    for (u32 step = 0; step < 6; ++step) {
        wind.applyForces();
        wind.stepField();
    }
    const f32* h = wind.getHeightGrid();
    EXPECT_GT(h[20 * 40 + 20], 50.0f);
    for (u32 column = 0; column < 40; ++column) ASSERT_EQ(h[1 * 40 + column], 50.0f) << column;
    for (u32 row = 0; row < 40; ++row) ASSERT_EQ(h[row * 40 + 38], 50.0f) << row;
    // Gravity is negative: the wind blows from the bump towards lower water.
    EXPECT_GT(wind.getWind({15.0f, 0.0f, 5.0f, 0.0f}).x, 0.0f);
    EXPECT_LT(wind.getWind({5.0f, 0.0f, 5.0f, 0.0f}).x, 0.0f);
    EXPECT_GT(wind.getWind({5.0f, 0.0f, 15.0f, 0.0f}).z, 0.0f);
    EXPECT_LT(wind.getWind({5.0f, 0.0f, 5.0f, 0.0f}).z, 0.0f);
    for (u32 i = 0; i < wind.getCellNum(); ++i) {
        ASSERT_EQ(wind.getPreviousGrid()[i].y, 0.0f);
        ASSERT_TRUE(std::isfinite(wind.getPreviousGrid()[i].x)) << i;
    }
    // New counts rebuild the water at rest.
    wind.setIteratorZ(30);
    for (u32 i = 0; i < wind.getCellNum(); ++i) ASSERT_EQ(wind.getHeightGrid()[i], 50.0f);
}

TEST(ShallowWindTest, AdvectionAtTheLastColumnAndRowStaysInsideTheGrid) {
    // Drift far past the grid on a 3 x 3 field: the interior cell samples
    // the last column and row, weight 1, never the cell past them.
    struct Case {
        f32 driftX, driftZ;
        u32 source;
    };
    const Case cases[] = {{-1000.0f, 0.0f, 5}, {0.0f, -1000.0f, 7}, {-1000.0f, -1000.0f, 8}, {1000.0f, 1000.0f, 0}};
    for (const Case& c : cases) {
        TestShallowWind wind;
        wind.setIteratorX(3);
        wind.setIteratorZ(3);
        wind.mDriftX = c.driftX;
        wind.mDriftZ = c.driftZ;
        f32* h = const_cast<f32*>(wind.getHeightGrid());
        for (u32 i = 0; i < 9; ++i) h[i] = f32(10 * i);
        wind.advect();
        EXPECT_FLOAT_EQ(h[4], f32(10 * c.source)) << c.driftX << " " << c.driftZ;
    }
    // Two columns have no interior: the water cannot move.
    TestShallowWind narrow;
    narrow.setIteratorX(2);
    disableGenerators(narrow);
    narrow.applyForces();
    narrow.stepField();
    for (u32 i = 0; i < narrow.getCellNum(); ++i) ASSERT_EQ(narrow.getHeightGrid()[i], 50.0f);
    EXPECT_TRUE(isZero(narrow.getWind({0.0f, 0.0f, 0.0f, 0.0f})));
}

TEST(WindFieldTest, PropertiesReachTheSettersAndTheGenerators) {
    uWind wind;
    wind.init();
    KxPropertyList list;
    wind.buildPropertyList(list);
    for (const char* name : {"mRecoveriable", "mGridPitch", "mIteratorX", "mIteratorZ", "mBasePos", "mBaseScale",
                             "mDeltaTime", "mDumpingCoef", "mUpdateInterval", "mWindGenerator"}) {
        EXPECT_NE(list.findByName(name), nullptr) << name;
    }
    list.findByName("mIteratorX")->setU32(12);
    EXPECT_EQ(wind.getCellNum(), 12u * 40u) << "the count's setter builds the grid again";
    list.findByName("mIteratorX")->setU32(0);
    EXPECT_EQ(wind.getIteratorX(), 12u) << "and a refused count keeps it";
    list.findByName("mGridPitch")->setF32(2.0f);
    EXPECT_FLOAT_EQ(wind.getBoxMax().x, 12.0f);
    EXPECT_EQ(list.findByName("mWindGenerator")->mCount, 4u);
    KxPropertyList generator;
    wind.mWindGenerator[1].buildPropertyList(generator);
    for (const char* name : {"mBeFlag", "mGeneratorType", "mMaxForce", "mForceRandomRatio", "mForceBiasRatio",
                             "mLogisticCoef", "mLogisticTime", "mLogisticVal", "mLocalPlane.normal",
                             "mLocalPlane.dist", "mLocalSphere.pos", "mLocalSphere.r"}) {
        EXPECT_NE(generator.findByName(name), nullptr) << name;
    }
    generator.findByName("mLocalPlane.dist")->setF32(-7.0f);
    EXPECT_FLOAT_EQ(wind.mWindGenerator[1].getWorldPlane().w, -7.0f) << "the world plane follows its setter";
}

}  // namespace
