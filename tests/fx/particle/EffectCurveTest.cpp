// Effect curves of every form over keys written by the effect fixture
// writer, the envelope, the colour helpers and the shared random tables.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/effectRandomTables.h"

namespace {

using namespace nEffectFixture;

// A curve's bytes, kept alive for the evaluators.
struct Curve {
    Curve(u32 header, const std::vector<CurveKey>& keys, u32 keySize) : mBytes(curveBlock(header, keys).bytes()) {
        mpCurve = cEffectCurve::at(mBytes.data(), mBytes.size(), keySize);
    }
    std::vector<uint8_t> mBytes;
    const cEffectCurve* mpCurve;
};

Curve floats(u32 header, std::vector<std::pair<u32, f32>> keys) {
    std::vector<CurveKey> out;
    for (auto [time, value] : keys) out.push_back(floatKey(time, value, 0.0f));
    return Curve(header, out, cEffectCurve::FLOAT_KEY);
}

f32 at(const Curve& curve, u32 time, f32 x = 0.0f) { return particleEvalCurve(curve.mpCurve, time, x); }

constexpr u32 kSmooth = curveInterpolation(1);
constexpr u32 kCubic = curveInterpolation(2);
constexpr u32 kStep = curveInterpolation(3);

TEST(EffectCurveTest, TheKeySearchPicksKeysByTimeAndLoop) {
    const Curve one = floats(0, {{10, 3.0f}});
    for (u32 time : {0u, 10u, 500u}) EXPECT_EQ(at(one, time), 3.0f) << "fewer than two keys";

    const Curve open = floats(0, {{10, 1.0f}, {20, 3.0f}, {40, 5.0f}});
    struct Case {
        u32 time;
        f32 value;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{10, 1.0f}, Case{15, 2.0f}, Case{20, 3.0f}, Case{30, 4.0f},
                          Case{40, 5.0f}, Case{90, 5.0f}})
        EXPECT_EQ(at(open, c.time), c.value) << c.time;

    // With a loop the last key only marks the period (30 frames from 10).
    const Curve loop = floats(kCurveLoop, {{10, 1.0f}, {20, 3.0f}, {40, 5.0f}});
    for (const Case& c : {Case{40, 1.0f}, Case{10, 1.0f}, Case{50, 3.0f}, Case{80, 3.0f}, Case{35, 1.5f}, Case{5, 1.5f}})
        EXPECT_EQ(at(loop, c.time), c.value) << c.time;
    for (u32 header : {kCurveLoop, kCurveLoop | kSmooth}) {
        const Curve two = floats(header, {{0, 7.0f}, {10, 9.0f}});
        for (u32 time : {0u, 3u, 10u, 17u}) EXPECT_EQ(at(two, time), 7.0f) << "a looping pair, time " << time;
    }

    // The ended state comes with the last key.
    const std::vector<CurveKey> keys = {vectorKey(0, {1, 0, 2, 0, 3, 0}), vectorKey(10, {4, 0, 5, 0, 6, 0})};
    const Curve vector(0, keys, cEffectCurve::VECTOR_KEY);
    const f32 weights[3] = {0, 0, 0};
    u32 state = 0;
    KxVector4 value;
    particleEvalVectorCurve(&value, vector.mpCurve, 12, weights, &state);
    EXPECT_EQ(state, EFFECT_KEY_ENDED);
    EXPECT_EQ(value.x, 4.0f);
    particleEvalVectorCurve(&value, vector.mpCurve, 5, weights, &state);
    EXPECT_EQ(state, EFFECT_KEY_BETWEEN);
    EXPECT_EQ(value.z, 4.5f);
    EXPECT_EQ(value.w, 0.0f);
}

TEST(EffectCurveTest, InterpolationTypesBetweenKeys) {
    const Curve step = floats(kStep, {{0, 1.0f}, {10, 2.0f}, {20, 4.0f}});
    EXPECT_EQ(at(step, 9), 1.0f);
    EXPECT_EQ(at(step, 10), 2.0f);
    EXPECT_EQ(at(step, 19), 2.0f);

    // Types 4-7 give the neutral value between keys, the key's own on a key and outside.
    for (u32 type = 4; type < 8; ++type) {
        SCOPED_TRACE(type);
        const Curve none = floats(curveInterpolation(type), {{0, 1.0f}, {10, 2.0f}});
        EXPECT_EQ(at(none, 5), 0.0f);
        EXPECT_EQ(at(none, 10), 2.0f);
        EXPECT_EQ(at(none, 0), 1.0f);
        const Curve vector(curveInterpolation(type), {vectorKey(0, {1, 0, 1, 0, 1, 0}), vectorKey(10, {2, 0, 2, 0, 2, 0})},
                           cEffectCurve::VECTOR_KEY);
        const f32 weights[3] = {};
        KxVector4 value{9, 9, 9, 9};
        particleEvalVectorCurve(&value, vector.mpCurve, 5, weights);
        EXPECT_EQ(value.x + value.y + value.z + value.w, 0.0f);
        const Curve color(curveInterpolation(type), {colorKey(0, 0x10203040, 0), colorKey(10, 0, 0)}, cEffectCurve::COLOR_KEY);
        u8 bytes[4];
        particleEvalColorCurve(bytes, color.mpCurve, 5, 0);
        EXPECT_EQ(std::vector<u8>(bytes, bytes + 4), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0x00}));
    }

    // The cubic through keys on y = (t / 10)^2 is exact on every segment.
    const Curve cubic = floats(kCubic, {{0, 0.0f}, {10, 1.0f}, {20, 4.0f}, {30, 9.0f}});
    EXPECT_NEAR(at(cubic, 5), 0.25f, 1e-5f);
    EXPECT_NEAR(at(cubic, 15), 2.25f, 1e-5f);
    EXPECT_NEAR(at(cubic, 25), 6.25f, 1e-5f);
    // The smooth type follows the Hermite form, and is linear on a last
    // segment without a third key.
    const Curve smooth = floats(kSmooth, {{0, 0.0f}, {10, 1.0f}, {20, 3.0f}});
    EXPECT_FLOAT_EQ(at(smooth, 5), effectHermite(0.0f, 1.0f, 1.0f, 2.0f, 0.5f));
    EXPECT_FLOAT_EQ(at(smooth, 15), 2.0f);

    // Keys hold a base and a range weighted per particle.
    const Curve ranged(0, {floatKey(0, 1.0f, 2.0f), floatKey(10, 1.0f, 4.0f)}, cEffectCurve::FLOAT_KEY);
    EXPECT_FLOAT_EQ(at(ranged, 5, 0.5f), 2.5f);
}

TEST(EffectCurveTest, ColoursAnglesAndIntegers) {
    const Curve color(0, {colorKey(0, 0x00FF0010, 0xFF00FF90), colorKey(10, 0x00000000, 0x00000000)},
                      cEffectCurve::COLOR_KEY);
    u8 bytes[4];
    particleEvalColorCurve(bytes, color.mpCurve, 0, 256);
    EXPECT_EQ(std::vector<u8>(bytes, bytes + 4), (std::vector<u8>{0x90, 0xFF, 0x00, 0xFF})) << "weight 256: colour B";
    particleEvalColorCurve(bytes, color.mpCurve, 0, 0);
    EXPECT_EQ(std::vector<u8>(bytes, bytes + 4), (std::vector<u8>{0x10, 0x00, 0xFF, 0x00})) << "weight 0: colour A";
    particleEvalColorCurve(bytes, color.mpCurve, 0, 128);
    EXPECT_EQ(std::vector<u8>(bytes, bytes + 4), (std::vector<u8>{0x50, 0x7F, 0x7F, 0x7F})) << "byte blends round down";
    const Curve single(kCurveSingleColor, {colorKey(0, 0x01020304, 0xFFFFFFFF), colorKey(10, 0, 0)},
                       cEffectCurve::COLOR_KEY);
    particleEvalColorCurve(bytes, single.mpCurve, 0, 256);
    EXPECT_EQ(std::vector<u8>(bytes, bytes + 4), (std::vector<u8>{4, 3, 2, 1})) << "a single colour ignores the weight";
    // Between keys the bytes blend by the 0..255 factor.
    particleEvalColorCurve(bytes, color.mpCurve, 5, 0);
    EXPECT_EQ(std::vector<u8>(bytes, bytes + 4), (std::vector<u8>{0x08, 0x00, 0x7F, 0x00}));

    const Curve angle(0, {angleKey(0, {1024, -2048, 0}, {0, 0, 0xFFFFFFFF}), angleKey(10, {0, 0, 0}, {0, 0, 0})},
                      cEffectCurve::ANGLE_KEY);
    const u32 randoms[3] = {77, 77, 4096};
    KxVector4 radians;
    particleEvalAngleCurve(&radians, angle.mpCurve, 0, randoms);
    EXPECT_FLOAT_EQ(radians.x, 3.14159265f / 2) << "base 1024 is a quarter turn";
    EXPECT_FLOAT_EQ(radians.y, -3.14159265f);
    EXPECT_FLOAT_EQ(radians.z, 2 * 3.14159265f) << "a full range takes the draw unreduced";

    const Curve integer(0, {intKey(0, 0, 0), intKey(10, 3, 0)}, cEffectCurve::INT_KEY);
    EXPECT_EQ(particleEvalIntCurve(integer.mpCurve, 5, 0), 1) << "1.5 truncates";
    const Curve drawn(0, {intKey(0, 10, 4)}, cEffectCurve::INT_KEY);
    EXPECT_EQ(particleEvalIntCurve(drawn.mpCurve, 0, 13), 13) << "10 + 13 mod 5";
    EXPECT_EQ(effectDrawInteger(5, 0xFFFFFFFF, 0xFFFFFFF0), 5u + 0xFFFFFFF0u);
}

TEST(EffectCurveTest, KeyArraysThatBreakTheirLimitsStayInside) {
    // Equal first and last times on a loop leave no period: key 0.
    const std::vector<uint8_t> flat = curveBlock(kCurveLoop, {floatKey(5, 1.0f, 0), floatKey(5, 2.0f, 0)}).bytes();
    EXPECT_EQ(particleEvalCurveKeys(2, flat.data() + 4, true, 0, 9, 0.0f), 1.0f);
    EXPECT_EQ(cEffectCurve::at(flat.data(), flat.size(), cEffectCurve::FLOAT_KEY), nullptr) << "times must rise";
    EXPECT_EQ(cEffectCurve::at(flat.data(), flat.size() - 1, cEffectCurve::FLOAT_KEY), nullptr);
    // A cubic with too few keys falls back to linear.
    const std::vector<uint8_t> three = curveBlock(kCubic, {floatKey(0, 0, 0), floatKey(10, 1, 0), floatKey(20, 4, 0)}).bytes();
    EXPECT_FLOAT_EQ(particleEvalCurveKeys(3, three.data() + 4, false, 2, 15, 0.0f), 2.5f);
    // A curve without keys answers the neutral value.
    const std::vector<uint8_t> none = curveBlock(0, {}).bytes();
    EXPECT_EQ(particleEvalCurve(cEffectCurve::at(none.data(), none.size(), 12), 3, 0.0f), 0.0f);

    // The 0..255 factor of a long segment is computed in 64 bits.
    const std::vector<uint8_t> wide = curveBlock(0, {floatKey(0, 0, 0), floatKey(0x80000000u, 1, 0)}).bytes();
    const cEffectKeyPos256 half = effectCurveFindKey256(wide.data() + 4, 2, 12, false, 0x40000000u);
    EXPECT_EQ(half.mState, EFFECT_KEY_BETWEEN);
    EXPECT_EQ(half.mFactor, 128u);
}

TEST(EffectCurveTest, TheEnvelope) {
    cEffectEnvelope open{{0.0f, 0.25f, 0.75f}, 0, {0.0f, 1.0f, 1.0f, 0.0f}};
    EXPECT_FLOAT_EQ(effectEnvelopeValue(open, 0.125f), 0.5625f);
    EXPECT_EQ(effectEnvelopeValue(open, -1.0f), 0.0f);
    EXPECT_EQ(effectEnvelopeValue(open, std::nanf("")), 0.0f);
    open.mY[3] = 0.25f;
    EXPECT_EQ(effectEnvelopeValue(open, 1.0f), 0.25f);
    cEffectEnvelope closed{{0.1f, 0.4f, 0.7f}, 1, {0.5f, 1.0f, 0.0f, 0.9f}};
    EXPECT_EQ(effectEnvelopeValue(closed, 1.5f), 0.5f);
    // Values far outside 0..1 and coincident times stay clamped.
    for (const cEffectEnvelope& e : {cEffectEnvelope{{0.0f, 0.3f, 0.6f}, 0, {0.0f, 5.0f, -4.0f, 1.0f}},
                                     cEffectEnvelope{{0.2f, 0.2f, 0.9f}, 1, {1.0f, -3.0f, 2.0f, 0.0f}}}) {
        for (int i = 0; i <= 100; ++i) {
            const f32 value = effectEnvelopeValue(e, i / 100.0f);
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << i;
        }
    }
    const u8 bytes[32] = {};
    EXPECT_EQ(effectEnvelopeAt(bytes).mClosed, 0u);
}

TEST(EffectCurveTest, ColourConversions) {
    const f32 rgba[4] = {-3.0f, 12.9f, 255.5f, 1e9f};
    u8 out[4];
    effectColorFromFloat4(out, rgba);
    EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{0, 12, 255, 255}));
    const u8 key[12] = {0, 0, 0, 0, 200, 0, 10, 255, 100, 255, 10, 0};
    effectColorKeyBlend(out, key, 64);
    EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{175, 63, 10, 191}));
}

TEST(EffectRandomTablesTest, FixedDistinctValuesInTheirRanges) {
    const cEffectRandomTables& t = effectRandomTables;
    EXPECT_EQ(t.mInteger[0], 0xE935AE79u);
    EXPECT_EQ(t.mInteger[1], 0x5766EB6Du);
    EXPECT_EQ(t.mInteger[2], 0x610CAC54u);
    EXPECT_EQ(t.mInteger[3], 0xF482BA5Du);
    EXPECT_EQ(t.mFloat[0], 0.120002f);
    EXPECT_EQ(t.mFloat[1], 0.98657f);
    EXPECT_EQ(t.mFloat[2], 0.722385f);
    EXPECT_EQ(t.mFloat[3], 0.167307f);
    EXPECT_EQ(std::set<u32>(t.mInteger, t.mInteger + 4096).size(), 4096u);
    u32 highBits = 0;
    f32 smallest = 1.0f, largest = 0.0f;
    double sum = 0;
    for (u32 i = 0; i < 4096; ++i) {
        highBits |= 1u << (t.mInteger[i] >> 27);
        const f32 v = t.mFloat[i];
        EXPECT_NEAR(std::round(v * 1e6) / 1e6, v, 1e-7) << "six decimals, entry " << i;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
        sum += v;
    }
    EXPECT_EQ(highBits, 0xFFFFFFFFu) << "spread over the whole range";
    EXPECT_EQ(smallest, 0.000114f);
    EXPECT_EQ(largest, 0.999874f);
    EXPECT_NEAR(sum / 4096, 0.5, 0.02);

    // A draw advances the counter first; the counter wraps at 4096 entries.
    u32 counter = 4095;
    EXPECT_EQ(effectRandomInteger(counter), 0xE935AE79u);
    EXPECT_EQ(effectRandomFloat(counter), 0.98657f);
    EXPECT_EQ(counter, 4097u);
}

}  // namespace
