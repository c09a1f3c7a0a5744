// Feeds arbitrary bytes to the shapes' binary readers. The first byte picks
// the type code; the rest is the value, read unchecked (short input reads as
// 0). Every operation of the shape then runs on what was read, and the pair
// routines run on the first 24 floats, trapping when a code or count leaves
// its range or a true answer carries a non-finite field.
#include <cstring>
#include <string>

#include "core/io/KxBinaryReader.h"
#include "core/support/TestStreams.h"
#include "geometry/support/ShapeExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (KxGeometry* shape = KxGeometry::createByType(data[0] % 24)) {
        TestSourceStream source(bytes);
        KxBinaryReader reader(&source, 32);
        shape->read(reader);
        KxMatrix44 matrix = KxMatrix44::identity();
        std::memcpy(&matrix.m[3][0], bytes.data(), bytes.size() < 12 ? bytes.size() : 12);
        nShapeExercise::exerciseShape(*shape, matrix);
        delete shape;
    }
    f32 values[24] = {};
    std::memcpy(values, bytes.data(), bytes.size() < sizeof(values) ? bytes.size() : sizeof(values));
    if (!nShapeExercise::exercisePairRoutines(values)) {
        __builtin_trap();
    }
    return 0;
}
