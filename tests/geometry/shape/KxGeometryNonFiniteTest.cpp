// Values read through a shape's reader are stored unchecked, so any float may
// reach the operations: not-a-number, infinities and the largest floats must
// give answers (false ones allowed), never a sanitizer report, an index out
// of range or a true answer with a non-finite field.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "core/io/KxBinaryReader.h"
#include "core/support/TestStreams.h"
#include "geometry/support/ShapeExercise.h"

namespace {

std::vector<std::vector<f32>> patterns() {
    std::vector<std::vector<f32>> out;
    for (f32 special : {NAN, INFINITY, -INFINITY, FLT_MAX, -FLT_MAX, 1e-40f}) {
        out.push_back(std::vector<f32>(24, special));
        std::vector<f32> mixed(24);
        for (size_t i = 0; i < mixed.size(); ++i) {
            mixed[i] = i % 3 == 0 ? special : static_cast<f32>(i);
        }
        out.push_back(mixed);
    }
    return out;
}

TEST(KxGeometryNonFinite, EveryShapeOperationTakesAnyStoredValue) {
    KxMatrix44 nanMatrix = KxMatrix44::identity();
    nanMatrix.m[0][0] = NAN;
    KxMatrix44 hugeMatrix = KxMatrix44::identity();
    hugeMatrix.m[1][1] = FLT_MAX;
    const KxMatrix44 matrices[] = {KxMatrix44::identity(), nanMatrix, hugeMatrix, KxMatrix44{}};
    for (u32 code = 0; code <= 21; ++code) {
        for (const std::vector<f32>& floats : patterns()) {
            KxGeometry* shape = KxGeometry::createByType(code);
            if (shape == nullptr) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "code " << code << " first " << floats[0] << " second " << floats[1]);
            const std::string bytes(reinterpret_cast<const char*>(floats.data()), floats.size() * 4);
            TestSourceStream source(bytes);
            KxBinaryReader reader(&source, 64);
            shape->read(reader);
            for (const KxMatrix44& m : matrices) {
                nShapeExercise::exerciseShape(*shape, m);
            }
            delete shape;
        }
    }
}

TEST(KxGeometryNonFinite, PairRoutinesKeepTheirContracts) {
    for (const std::vector<f32>& floats : patterns()) {
        f32 values[24];
        std::copy(floats.begin(), floats.end(), values);
        EXPECT_TRUE(nShapeExercise::exercisePairRoutines(values)) << floats[0];
    }
    // And on ordinary values with degenerate shapes among them.
    f32 ordinary[24] = {};
    ordinary[3] = 1;
    ordinary[10] = 1;
    ordinary[16] = 1;
    ordinary[19] = ordinary[20] = ordinary[21] = 1;
    EXPECT_TRUE(nShapeExercise::exercisePairRoutines(ordinary));
}

}  // namespace
