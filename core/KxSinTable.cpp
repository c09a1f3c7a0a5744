#include "core/KxSinTable.h"

#include <cmath>

namespace {

// The angle of entry i is formed as f32(i) * 6.2831855 * (1 / 4096) in
// single precision, in that order, so that every entry is reproducible.
std::array<f32, KX_SIN_TABLE_SIZE> buildSinTable() {
    std::array<f32, KX_SIN_TABLE_SIZE> table{};
    for (u32 i = 0; i < KX_SIN_TABLE_SIZE; ++i) {
        const f32 angle = static_cast<f32>(i) * 6.2831855f * 0.00024414062f;
        table[i] = std::sin(angle);
    }
    return table;
}

}  // namespace

// Built ahead of the ordinary start-up initialisers, which may read it.
[[gnu::init_priority(101)]] const std::array<f32, KX_SIN_TABLE_SIZE> kxSinTable = buildSinTable();
