// Loads fuzzer bytes as a height-field resource: a field that loads hands
// each patch to the callback once per query, its triangles and cell lookups
// stay inside its arrays, and what it saves loads again and saves the same.
#include <cstdlib>
#include <vector>

#include "fuzz/CollisionBlockFuzzSupport.h"
#include "physics/collision/rCollisionHeightField.h"

namespace {

struct HeightFuzzVisit {
    rCollisionHeightField* field;
    std::vector<u8> seen;
};

s32 heightFuzzPatch(void* context, u32 column, u32 row, u32 patch, u32, const cGridCollision::QueryStamp*) {
    HeightFuzzVisit* visit = static_cast<HeightFuzzVisit*>(context);
    if (patch >= visit->field->getPatchNum() || visit->seen[patch] != 0) abort();
    visit->seen[patch] = 1;
    KxVector3 triangle[3];
    visit->field->getTriangle(triangle, patch, 1);
    visit->field->getCellAttribute(column, row, 0);
    visit->field->getCellEntry(column, row, 1);
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rCollisionHeightField* field = rCollisionHeightField::create();
    KxMemoryStream stream;
    stream.attach(const_cast<uint8_t*>(data), static_cast<u32>(size), KxMemoryStream::READABLE);
    if (field->load(stream)) {
        const FuzzQueryShapes shapes(field->getGrid()->getBound(), size != 0 ? data[size - 1] : 0);
        for (int i = 0; i < 4; ++i) {
            HeightFuzzVisit visit{field, std::vector<u8>(field->getPatchNum(), 0)};
            field->traverse(shapes.get(i), &visit, &heightFuzzPatch, 0, 3);
        }
        field->getCellIndex(field->getGrid()->getColumnNum(), 0);
        const std::vector<uint8_t> saved = fuzzWrittenBytes([&](KxBinaryWriter& w) { field->write(w); });
        rCollisionHeightField* again = rCollisionHeightField::create();
        FuzzBlockInput input(saved);
        if (!again->read(input.bounded)) abort();
        if (fuzzWrittenBytes([&](KxBinaryWriter& w) { again->write(w); }) != saved) abort();
        kxDelete(again);
    } else if (field->getGrid() != nullptr || field->getPatchNum() != 0 || field->getHeightNum() != 0) {
        abort();
    }
    kxDelete(field);
    return 0;
}
