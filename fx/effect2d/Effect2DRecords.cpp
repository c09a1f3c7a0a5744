#include "fx/effect2d/Effect2DRecords.h"

#include <cstring>

#include "fx/particle/cEffectCurve.h"

namespace nE2D {

namespace {

// A curve offset of 0 names nothing; any other must reach a whole curve.
bool curveFits(const cEffectBlock& record, u64 offset, u32 keySize) {
    return offset == 0 || record.curveAt(offset, keySize) != nullptr;
}
bool curve16Fits(const cEffectBlock& record, u32 at, u32 keySize) { return curveFits(record, record.u16At(at), keySize); }
bool curve32Fits(const cEffectBlock& record, u32 at, u32 keySize) { return curveFits(record, record.u32At(at), keySize); }

// A block named by an offset inside the particle record, of `bytes` bytes.
bool blockFits(const cEffectBlock& record, u64 offset, u32 bytes) { return offset == 0 || record.holds(offset, bytes); }

bool stripBlockFits(const cEffectBlock& record, u32 stripWordAt, u32 blockAt) {
    constexpr u32 F = cEffectCurve::FLOAT_KEY;
    const u32 mode = record.u32At(stripWordAt) & 0xF;
    if (mode == 1) {
        return curve32Fits(record, blockAt + ST_SPREAD_CURVE, cEffectCurve::VECTOR2_KEY) &&
               curve32Fits(record, blockAt + ST_ANGLE_CURVE, F);
    }
    if (mode == 2) {
        return curve32Fits(record, blockAt + ST_LINE_ANGLE_CURVE, F) &&
               curve32Fits(record, blockAt + ST_LINE_LENGTH_CURVE, F);
    }
    return true;
}

bool emitterFits(const cEffectBlock& record) {
    return record.holds(0, EMITTER_BYTES) && curve32Fits(record, EM_COUNT_CURVE, cEffectCurve::INT_KEY) &&
           curve32Fits(record, EM_SHAPE_CURVE, cEffectCurve::VECTOR2_KEY);
}

bool commonFits(const cEffectBlock& record, u32 kind) {
    constexpr u32 F = cEffectCurve::FLOAT_KEY;
    if (!curve16Fits(record, PA_FACTOR_CURVE, F) || !curve16Fits(record, PA_COLOR_CURVE, cEffectCurve::COLOR_KEY) ||
        !curve16Fits(record, PA_SCALE_CURVE, F) || (kind != 3 && !curve16Fits(record, PA_FRAME_CURVE, F))) {
        return false;
    }
    const u16 pass = record.u16At(PA_PASS_BLOCK);
    return blockFits(record, pass, PASS_BLOCK_BYTES) &&
           (pass == 0 || curve32Fits(record, pass + PP_RANGE_CURVE, F));
}

bool patternPartFits(const cEffectBlock& record) {
    for (u32 path = PA_TEXTURE_PATH; path <= PA_PATTERN_PATH; path += PATH_BYTES)
        if (!pathFits(record, path)) return false;
    return true;
}

bool kindFits(const cEffectBlock& record, u32 kind) {
    constexpr u32 F = cEffectCurve::FLOAT_KEY;
    constexpr u32 C = cEffectCurve::COLOR_KEY;
    switch (kind) {
        case 0:
            return patternPartFits(record) && curve32Fits(record, K0_SIZE_CURVE, cEffectCurve::VECTOR2_KEY) &&
                   curve32Fits(record, K0_ROTATION_CURVE, F);
        case 1:
            return patternPartFits(record) && curve32Fits(record, K1_COLOR_B_CURVE, C) &&
                   curve32Fits(record, K1_SIZE_CURVE, F) && curve32Fits(record, K1_SIZE2_CURVE, F) &&
                   stripBlockFits(record, K1_STRIP, K1_STRIP_BLOCK);
        case 2:
            return patternPartFits(record) && curve32Fits(record, K2_COLOR_B_CURVE, C) &&
                   stripBlockFits(record, K2_STRIP, K2_STRIP_BLOCK);
        case 3:
            return curve32Fits(record, K3_COLOR_B_CURVE, C) && stripBlockFits(record, K3_STRIP, K3_STRIP_BLOCK);
        default: {
            const u32 scroll = record.u32At(K4_SCROLL);
            return pathFits(record, K4_MODEL_PATH) && curve32Fits(record, K4_ROTATION_CURVE, cEffectCurve::VECTOR_KEY) &&
                   curve32Fits(record, K4_SCALE_CURVE, cEffectCurve::VECTOR_KEY) &&
                   blockFits(record, scroll, SCROLL_BLOCK_BYTES) &&
                   (scroll == 0 || (curve32Fits(record, scroll + SC_U_CURVE, F) &&
                                    curve32Fits(record, scroll + SC_V_CURVE, F)));
        }
    }
}

bool particleFits(const cEffectBlock& record, u32 kind) {
    // Kinds past 4 are refused by the set-up before it reads a field.
    if (kind >= KIND_COUNT) return true;
    return record.holds(0, particleBytes(kind)) && commonFits(record, kind) && kindFits(record, kind);
}

bool fadeFits(const cEffectBlock& record, u32 type) {
    const u32 bytes = fadeBytes(type);
    if (bytes == 0) return true;
    if (!record.holds(0, bytes)) return false;
    if (type == 3 || type == 4) return curve32Fits(record, FA_CURVE, cEffectCurve::FLOAT_KEY);
    if (type <= 6) return curveFits(record, holdCurveOffset(record.u32At(FA_HOLD_WORD)), cEffectCurve::INT_KEY);
    return true;
}

bool motionFits(const cEffectBlock& record, u32 type) {
    if (motionBytes(type) == 0) return true;
    if (!record.holds(0, MOTION_BYTES)) return false;
    if (type != 1) return true;
    return curve32Fits(record, MO_ANGLE_CURVE, cEffectCurve::FLOAT_KEY) &&
           curve32Fits(record, MO_SPEED_CURVE, cEffectCurve::FLOAT_KEY) &&
           curve32Fits(record, MO_VELOCITY_CURVE, cEffectCurve::VECTOR2_KEY);
}

bool entryFits(const u8* data, u32 size, const cEffectBlock& table, u32 n) {
    for (u32 w = 0; w < 4; ++w) {
        const u32 word = table.u32At(n * ENTRY_BYTES + w * 4);
        if (!wordPresent(word)) continue;
        const cEffectBlock record(data, size, word >> 8);
        const u32 type = word & 0xFF;
        if (!record.isValid()) return false;
        const bool fits = w == WORD_EMITTER    ? emitterFits(record)
                          : w == WORD_PARTICLE ? particleFits(record, type)
                          : w == WORD_FADE     ? fadeFits(record, type)
                                               : motionFits(record, type);
        if (!fits) return false;
    }
    return true;
}

}  // namespace

u32 particleBytes(u32 kind) {
    static constexpr u32 bytes[KIND_COUNT] = {KIND0_BYTES, KIND1_BYTES, KIND2_BYTES, KIND3_BYTES, KIND4_BYTES};
    return kind < KIND_COUNT ? bytes[kind] : 0;
}

u32 fadeBytes(u32 type) {
    static constexpr u32 bytes[9] = {0, 16, 16, 8, 8, 20, 20, 40, 40};
    return type < 9 ? bytes[type] : 0;
}

u32 motionBytes(u32 type) { return type == 1 || type == 2 ? u32(MOTION_BYTES) : 0u; }

u32 stripWordAt(u32 kind) {
    switch (kind) {
        case 1: return K1_STRIP;
        case 2: return K2_STRIP;
        case 3: return K3_STRIP;
        default: return 0;
    }
}

bool pathFits(const cEffectBlock& block, u32 at) {
    if (!block.holds(at, 1)) return false;
    const u64 room = block.getAvailable() - u64(at);
    return std::memchr(block.data() + at, 0, room < PATH_BYTES ? size_t(room) : PATH_BYTES) != nullptr;
}

bool dataFits(const u8* data, u32 size, u32 entries) {
    if (u64(ENTRY_TABLE) + u64(entries) * ENTRY_BYTES > size) return false;
    // The setting sits at offset 0, which a block view cannot name; the
    // paths and the table are measured from the setting's first path.
    const cEffectBlock paths(data, size, TARGET_PATH);
    for (u32 i = 0; i < 6; ++i)
        if (!pathFits(paths, i * PATH_BYTES)) return false;
    const cEffectBlock table(data, size, ENTRY_TABLE);
    for (u32 n = 0; n < entries; ++n)
        if (!entryFits(data, size, table, n)) return false;
    return true;
}

}  // namespace nE2D
