#include "fx/effect/EffectListBlocks.h"

namespace {

// A curve offset of `width` bytes at `at`: absent, or a curve whose keys fit.
bool curveFits(const cEffectBlock& block, u32 at, u32 keySize, u32 width = 2) {
    const u32 offset = width == 2 ? block.u16At(at) : block.u32At(at);
    return offset == 0 || block.curveAt(offset, keySize) != nullptr;
}

// A 16-bit path offset at `at`: absent, or a path ending inside the body.
bool pathOffsetFits(const cEffectBlock& block, u32 at) {
    const u16 offset = block.u16At(at);
    return offset == 0 || block.textEnds(offset);
}

// A 16-bit block offset at `at`: absent, or a block of `extent` bytes.
bool subFits(const cEffectBlock& block, u32 at, u32 extent) {
    const u16 offset = block.u16At(at);
    return offset == 0 || block.holds(offset, extent);
}

bool childRecordFits(const cEffectBlock& collision, u32 at) {
    const cEffectBlock record = collision.sub(at);
    if (collision.u16At(at) == 0) return true;
    return record.holds(0, nEffectChild::EXTENT) && record.textEnds(nEffectChild::PATH);
}

}  // namespace

bool effectTypeHasDrawBlock(u32 type) { return type <= 26 && type != 7 && type != 10 && type != 11 && type != 24; }

bool effectTypeHasTextures(u32 type) {
    switch (type) {
        case 0: case 1: case 2: case 3: case 6: case 12: case 13: case 15: case 16: case 17: case 18: case 19:
        case 20: case 21: case 23: case 26:
            return true;
        default:
            return false;
    }
}

u32 effectTypeBlockExtent(u32 type) {
    using namespace nEffectType;
    if (type == 6) return KIND_FIELDS + 4;
    if (effectTypeHasTextures(type)) return TEXTURED_EXTENT;
    switch (type) {
        case 5: return MODEL_ANIMATION + 2;
        case 7: return FLARE_TEXTURE + PATH_FIELD;
        case 8: return MASS_TEXTURE + PATH_FIELD;
        case 9: return FILTER_TEXTURE + PATH_FIELD;
        case 24: return GRASS_WIND_PATH + PATH_FIELD;
        case 25: return NODE_ANGLE + 8;
        default: return effectTypeHasDrawBlock(type) ? DRAW_EXTENT : 4;
    }
}

u32 effectMotionBlockExtent(u32 kind) {
    switch (kind) {
        case 1: case 2: return 76;
        case 3: return 268;
        case 4: return 272;
        case 5: return 116;
        case 6: return 124;
        case 8: return 188;
        default: return 16;
    }
}

u32 effectAuxBlockExtent(u32 fadeMode) {
    switch (fadeMode) {
        case 1: case 2: return 16;
        case 5: case 6: return 20;
        case 3: case 4: return 8;
        case 7: case 8: return 40;
        default: return 4;
    }
}

bool effectCommonBlockFits(const cEffectBlock& common) {
    using namespace nEffectCommon;
    return common.holds(0, EXTENT) && curveFits(common, RATE_CURVE, cEffectCurve::INT_KEY) &&
           curveFits(common, SHAPE_CURVE, cEffectCurve::VECTOR_KEY) && pathOffsetFits(common, STRIP_PATH) &&
           pathOffsetFits(common, VIBRATION_PATH) && pathOffsetFits(common, SOUND_PATH) &&
           subFits(common, BOUNDS_BLOCK, BOUNDS_EXTENT);
}

bool effectTypeBlockFits(const cEffectBlock& block, u32 type) {
    using namespace nEffectType;
    if (!block.holds(0, effectTypeBlockExtent(type))) return false;
    if (effectTypeHasDrawBlock(type)) {
        if (!curveFits(block, FACTOR_CURVE, cEffectCurve::FLOAT_KEY) ||
            !curveFits(block, GROWTH_CURVE, cEffectCurve::FLOAT_KEY) ||
            !curveFits(block, PATTERN_CURVE, cEffectCurve::FLOAT_KEY) ||
            !subFits(block, FADE_PARAMS, FADE_PARAMS_EXTENT) || !subFits(block, DRAW_CONSTANTS, DRAW_CONSTANTS_EXTENT))
            return false;
        const cEffectBlock constants = block.sub(DRAW_CONSTANTS);
        if (constants) {
            const u32 curve = constants.u32At(DRAW_CONSTANTS_CURVE);
            if (curve != 0 && block.curveAt(curve, cEffectCurve::FLOAT_KEY) == nullptr) return false;
        }
    }
    if (effectTypeHasTextures(type)) {
        for (u32 path : TEXTURE_PATHS)
            if (!block.textEnds(path)) return false;
        return block.textEnds(ANIMATION_PATH);
    }
    switch (type) {
        case 5: return block.textEnds(MODEL_PATH) && pathOffsetFits(block, MODEL_ANIMATION);
        case 7: return block.textEnds(FLARE_ANIMATION) && block.textEnds(FLARE_TEXTURE);
        case 8: case 25: return block.textEnds(MASS_ANIMATION) && block.textEnds(MASS_TEXTURE);
        case 9: return block.textEnds(FILTER_TEXTURE);
        case 24: return block.textEnds(GRASS_WIND_PATH);
        default: return true;
    }
}

bool effectAuxBlockFits(const cEffectBlock& aux, u32 fadeMode) {
    if (!aux.holds(0, effectAuxBlockExtent(fadeMode))) return false;
    switch (fadeMode) {
        case 1: case 2: case 5: case 6: {
            const u32 offset = aux.u32At(nEffectAux::HOLD_WORD) & 0xFFFE;
            return offset == 0 || aux.curveAt(offset, cEffectCurve::INT_KEY) != nullptr;
        }
        case 3: case 4: return curveFits(aux, nEffectAux::FADE_CURVE, cEffectCurve::FLOAT_KEY, 4);
        default: return true;
    }
}

bool effectMotionBlockFits(const cEffectBlock& motion, u32 kind) {
    using namespace nEffectMotion;
    if (!motion.holds(0, effectMotionBlockExtent(kind))) return false;
    if (kind <= 6 || kind == 8) {
        if (kind != 7 && kind != 0 && !curveFits(motion, DIRECTION_CURVE, cEffectCurve::VECTOR_KEY)) return false;
        if ((kind <= 4 || kind == 6 || kind == 8) && kind != 0 &&
            !curveFits(motion, SPEED_CURVE, cEffectCurve::FLOAT_KEY))
            return false;
        if ((kind == 1 || kind == 2 || kind == 8) && !curveFits(motion, FALL_CURVE, cEffectCurve::FLOAT_KEY))
            return false;
        if (kind >= 3 && kind <= 6 && !curveFits(motion, COUNTDOWN_CURVE, cEffectCurve::INT_KEY)) return false;
    }
    if (kind == 5 && motion.curve32(SHAPE_CURVE, cEffectCurve::VECTOR_KEY) == nullptr) return false;
    if (kind == 3 && !motion.textEnds(STRIP_PATH)) return false;
    if (kind > 8 || motion.u16At(COLLISION) == 0) return true;
    const cEffectBlock collision = motion.sub(COLLISION);
    return collision.holds(0, nEffectCollision::EXTENT) && childRecordFits(collision, nEffectCollision::BOUNCE_CHILD) &&
           childRecordFits(collision, nEffectCollision::FINAL_CHILD);
}

bool effectListExtraBlockFits(const cEffectBlock& extra) {
    using namespace nEffectListExtra;
    if (!extra.holds(0, EXTENT) || !subFits(extra, BOUNDARY, BOUNDARY_EXTENT)) return false;
    if (extra.u16At(CHILD) == 0) return true;
    const cEffectBlock child = extra.sub(CHILD);
    return child.holds(0, nEffectChild::LIST_EXTENT) && child.textEnds(nEffectChild::PATH);
}

const char* cEffectBlock::text(u64 at) const { return textEnds(at) ? reinterpret_cast<const char*>(data() + at) : ""; }

bool cEffectBlock::textEnds(u64 at) const {
    if (!holds(at, 1)) return false;
    const u8* start = data() + at;
    return std::memchr(start, 0, getAvailable() - at) != nullptr;
}
