#include "core/math/KxSinTable.h"

#include <cmath>

namespace {

// The angle of entry i is formed as f32(i) * 6.2831855 * (1 / 4096) in
// single precision, in that order. Its sine is the f32 nearest to the exact
// sine of that angle: the C library's sinf misses it by one unit in the last
// place for some angles, and by how much differs between libraries, while the
// double sine rounded once to f32 gives the nearest value on every platform.
std::array<f32, KX_SIN_TABLE_SIZE> buildSinTable() {
    std::array<f32, KX_SIN_TABLE_SIZE> table{};
    for (u32 i = 0; i < KX_SIN_TABLE_SIZE; ++i) {
        const f32 angle = static_cast<f32>(i) * 6.2831855f * 0.00024414062f;
        table[i] = static_cast<f32>(std::sin(static_cast<f64>(angle)));
    }
    return table;
}

}  // namespace

// Built ahead of the ordinary start-up initialisers, which may read it.
[[gnu::init_priority(101)]] const std::array<f32, KX_SIN_TABLE_SIZE> kxSinTable = buildSinTable();
