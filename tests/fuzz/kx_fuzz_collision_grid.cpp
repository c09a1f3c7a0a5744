// Reads fuzzer bytes as a stored grid, both into its own arrays and into a
// caller's buffer of fixed size: nothing is read outside the input or written
// outside the buffer, and a grid that loads answers every query kind with
// elements its cells list. A grid that loads is written, read again and
// written once more, and both forms must be equal.
#include <cstdlib>
#include <cstring>

#include "fuzz/CollisionBlockFuzzSupport.h"
#include "physics/collision/cGridCollision.h"

namespace {

struct GridFuzzVisit {
    const cGridCollision* grid;
};

s32 gridFuzzCell(void* context, u32 column, u32 row, u32 element, void*, const cGridCollision::QueryStamp*) {
    const cGridCollision* grid = static_cast<GridFuzzVisit*>(context)->grid;
    if (column >= grid->getColumnNum() || row >= grid->getRowNum()) abort();
    if (grid->getElementType() == cGridCollision::ELEMENT_NONE && element != cGridCollision::NO_ELEMENT) abort();
    return s32(element & 1);
}

void queryGrid(cGridCollision& grid, uint8_t pick) {
    const FuzzQueryShapes shapes(grid.getBound(), pick);
    GridFuzzVisit visit{&grid};
    // A box may cover every cell; a grid without elements may have a billion
    // of them, which is slow but not wrong, so boxes go to smaller grids only.
    const bool boxes = u64{grid.getColumnNum()} * grid.getRowNum() <= (1u << 16);
    for (int i = boxes ? 0 : 1; i < 4; ++i) {
        grid.traverse(shapes.get(i), &visit, &gridFuzzCell, nullptr, pick % 41, (pick & 1) != 0);
    }
    if (grid.getStampDepth(pick % 41) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const uint8_t pick = size != 0 ? data[size - 1] : 0;
    cGridCollision* grid = cGridCollision::create();
    bool loaded = false;
    {
        FuzzBlockInput input(data, size);
        loaded = grid->read(input.bounded);
    }
    if (loaded) {
        queryGrid(*grid, pick);
        const std::vector<uint8_t> first = fuzzWrittenBytes([&](KxBinaryWriter& w) { grid->write(w, false); });
        cGridCollision* again = cGridCollision::create();
        FuzzBlockInput input(first.data(), first.size());
        if (!again->read(input.bounded)) abort();
        const std::vector<uint8_t> second = fuzzWrittenBytes([&](KxBinaryWriter& w) { again->write(w, false); });
        if (first != second) abort();
        kxDelete(again);
    } else if (grid->getColumnNum() != 0 || grid->getRowNum() != 0) {
        abort();
    }
    // The same bytes into a small caller's buffer.
    alignas(16) static uint8_t placed[4096];
    nCollision::cPlacementBuffer buffer{placed, 0, sizeof(placed)};
    {
        FuzzBlockInput input(data, size);
        if (grid->read(input.bounded, &buffer)) queryGrid(*grid, pick);
    }
    if (buffer.mOffset > sizeof(placed)) abort();
    kxDelete(grid);
    return 0;
}
