// The 2D emitter's pool (taking, freeing, reuse order, small capacities),
// the record layout by kind and block types, and the routines spawn, step
// and drawing share: colours (random draws read through the shared tables
// with the emitter's counter), fades, strip point placement, orientation,
// boxes, distinct runs and pattern frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/io/KxMemoryStream.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/EffectModelServices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/particle/effectRandomTables.h"
#include "render/material/DrawMaterialStd.h"

namespace {

constexpr f32 kPi = 3.14159265f;

class Effect2DPool : public ::testing::Test {
protected:
    cEffect2DEmitter& pool(u32 capacity, u32 recordSize = 256) {
        mStorage.assign(size_t(cEffect2DEmitter::poolBytes(capacity, recordSize)) + 16, 0);
        mEmitter = cEffect2DEmitter();
        mEmitter.initPool(nullptr, capacity, recordSize, mStorage.data());
        return mEmitter;
    }
    // Slots of a list from its head.
    static std::vector<u32> slots(const cEffect2DParticle* p) {
        std::vector<u32> out;
        for (; p != nullptr; p = p->mpNext) out.push_back(p->mSlot);
        return out;
    }
    alignas(16) cEffect2DEmitter mEmitter;
    std::vector<u8> mStorage;
};

TEST_F(Effect2DPool, TakesFromTheFreeHeadAndReusesTheOldestFreedFirst) {
    cEffect2DEmitter& e = pool(4);
    EXPECT_EQ(slots(e.mpFreeHead), (std::vector<u32>{0, 1, 2, 3}));
    EXPECT_EQ(e.mKind, 5u);
    EXPECT_EQ(e.mEntryNo, 0xFFFFu);
    cEffect2DParticle* taken[3] = {e.takeParticle(), e.takeParticle(), e.takeParticle()};
    EXPECT_EQ(taken[0]->mFlags & 0x70000, cEffect2DParticle::LIVE | cEffect2DParticle::PREVIOUS_SLOT);
    EXPECT_EQ(e.freeParticle(taken[1]), taken[2]);
    EXPECT_EQ(taken[1]->mFlags & cEffect2DParticle::LIVE, 0u);
    EXPECT_EQ(slots(e.mpLiveHead), (std::vector<u32>{0, 2}));
    EXPECT_EQ(e.takeParticle()->mSlot, 3u);
    EXPECT_EQ(e.takeParticle()->mSlot, 1u);
    EXPECT_EQ(e.takeParticle(), nullptr) << "every record is taken";
    EXPECT_EQ(e.mpFreeTail, nullptr);

    // Head and tail frees keep the links; the live list is walked by the returns.
    EXPECT_EQ(e.freeParticle(e.mpLiveHead)->mSlot, 2u);
    EXPECT_EQ(e.mpLiveHead->mpPrev, nullptr);
    EXPECT_EQ(e.freeParticle(e.mpLiveTail), nullptr);
    EXPECT_EQ(e.mpLiveTail->mSlot, 3u);
    EXPECT_EQ(slots(e.mpLiveHead), (std::vector<u32>{2, 3}));
    e.freeAllParticles();
    EXPECT_EQ(e.mpLiveHead, nullptr);
    EXPECT_EQ(e.mpLiveTail, nullptr);
    EXPECT_EQ(slots(e.mpFreeHead), (std::vector<u32>{0, 1, 2, 3})) << "free before, then the live in live order";
}

TEST_F(Effect2DPool, CapacitiesZeroAndOne) {
    EXPECT_EQ(pool(0).takeParticle(), nullptr);
    cEffect2DEmitter& one = pool(1);
    cEffect2DParticle* p = one.takeParticle();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->mpPrev, nullptr);
    EXPECT_EQ(p->mpNext, nullptr);
    EXPECT_EQ(one.takeParticle(), nullptr);
    EXPECT_EQ(one.freeParticle(p), nullptr) << "the only live record";
    EXPECT_EQ(one.mpLiveHead, nullptr);
    EXPECT_EQ(one.mpLiveTail, nullptr);
    EXPECT_EQ(one.takeParticle(), p);
}

TEST(Effect2DRoutines, WrapCoordinate) {
    const struct {
        f32 x;
        s32 n;
        f32 wrapped;
    } cases[] = {{5.5f, 4, 1.5f}, {4.5f, 4, 4.5f}, {-1.5f, 4, 2.5f}, {-0.5f, 4, -0.5f},
                 {9.25f, 4, 1.25f}, {7.0f, 0, 7.0f}, {3e9f, 4, 3e9f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(wrapCoordinate(c.x, c.n), c.wrapped) << c.x << " in " << c.n;
}

TEST(Effect2DRoutines, RecordBlocksBySizeAndPlace) {
    const u32 base = effect2DBaseRecordBytes(3);
    EXPECT_EQ(base % 16, 0u);
    const struct {
        u32 stripWord, fade, motion, kindBlock, fadeBlock, motionBlock;
    } cases[] = {
        {5u << 8, 0, 9, 128, 0, 0},   {1 | 5u << 8, 0, 9, 112, 0, 0}, {2 | 5u << 8, 0, 9, 96, 0, 0},
        {5u << 8, 7, 9, 128, 48, 0},  {5u << 8, 0, 1, 128, 0, 64},    {1, 3, 0, 0, 16, 16},
        {2 | 5u << 8, 9, 3, 96, 0, 16},
    };
    for (const auto& c : cases) {
        const cEffect2DRecordLayout layout = effect2DRecordLayout(3, c.stripWord, false, c.fade, c.motion);
        EXPECT_EQ(layout.mSize, base + c.kindBlock + c.fadeBlock + c.motionBlock) << std::hex << c.stripWord;
        EXPECT_EQ(layout.mKindAt, c.kindBlock != 0 ? base : 0);
        EXPECT_EQ(layout.mFadeAt, c.fadeBlock != 0 ? base + c.kindBlock : 0);
        EXPECT_EQ(layout.mMotionAt, c.motionBlock != 0 ? base + c.kindBlock + c.fadeBlock : 0);
    }
    EXPECT_EQ(effect2DRecordLayout(4, 0, true, 0, 9).mSize, effect2DBaseRecordBytes(4) + 32);
    EXPECT_EQ(effect2DBaseRecordBytes(5), 0u);
}

u32 blend(u32 a, u32 b, const f32 (&r)[4]) {
    u32 out = 0;
    for (u32 k = 0; k < 4; ++k) {
        const s32 x = s32(a >> 8 * k & 0xFF), y = s32(b >> 8 * k & 0xFF);
        out |= u32((x + ((y - x) * s32(r[k] * 256.0f) >> 8)) & 0xFF) << 8 * k;
    }
    return out;
}

TEST_F(Effect2DPool, SpawnColoursDrawAsTheModeAsks) {
    cEffect2DEmitter& e = pool(1);
    const u32 a = 0x20406080, b = 0xE0C0A010;
    e.mColorA[0] = a, e.mColorA[1] = b;
    const u32 seed = 4093;  // the draws wrap past the table's end
    const auto table = [](u32 c) { return effectRandomTables.mFloat[c & 0xFFF]; };

    e.mColorMode = 0x10, e.mRandom = seed;
    EXPECT_EQ(e.pickColor0(), a);
    EXPECT_EQ(e.mRandom, seed) << "no draw without interpolation or a pick";

    e.mColorMode = 0x01;
    EXPECT_EQ(e.pickColor0(), blend(a, b, {table(seed + 1), table(seed + 1), table(seed + 1), table(seed + 1)}));
    EXPECT_EQ(e.mRandom, seed + 1);

    e.mColorMode = 0x11, e.mRandom = seed;
    // Alpha takes the first draw, then bytes 2, 1 and 0.
    EXPECT_EQ(e.pickColor0(), blend(a, b, {table(seed + 4), table(seed + 3), table(seed + 2), table(seed + 1)}));
    EXPECT_EQ(e.mRandom, seed + 4);

    e.mColorMode = 0x20, e.mRandom = seed;
    const bool pickA = (effectRandomTables.mInteger[(seed + 1) & 0xFFF] & 1) != 0;
    e.mColorB[0] = 0x11, e.mColorB[1] = 0x22;
    EXPECT_EQ(e.pickColor1(), pickA ? 0x11u : 0x22u);
    EXPECT_EQ(e.mRandom, seed + 1);

    const struct {
        u8 type;
        u32 faded;
    } fades[] = {{1, 0x40FF8040}, {2, 0x807F4020}, {7, 0x40FF8040}, {8, 0x807F4020}, {0, 0x80FF8040}, {9, 0x80FF8040}};
    for (const auto& f : fades) {
        e.mFadeType = f.type;
        EXPECT_EQ(e.fadeColorByType(0x80FF8040, 0.5f), f.faded) << "type " << int(f.type);
    }
    // Factors from data outside 0..1 scale no byte past its 8 bits.
    e.mFadeType = 2;
    EXPECT_EQ(e.fadeColorByType(0x80FF8040, 3.0f), 0x80FF8040u);
    EXPECT_EQ(e.fadeColorByType(0x80FF8040, -1.0f), 0x80000000u);
    EXPECT_EQ(e.fadeColorByType(0x80FF8040, std::nanf("")), 0x80000000u);
}

// A strip particle of n points with its kind block right after the base
// record and a motion block after it holding the direction.
struct StripRecord {
    explicit StripRecord(cEffect2DEmitter& e, u32 n, u32 mode) {
        const cEffect2DRecordLayout layout = effect2DRecordLayout(3, mode | n << 8, false, 0, 0);
        bytes.assign(layout.mSize, 0);
        e.mKindAt = u16(layout.mKindAt), e.mMotionAt = u16(layout.mMotionAt);
        p().mPointNum = u8(n);
        p().mScale = 2.0f;
        p().mFlags = cEffect2DParticle::PREVIOUS_SLOT;  // current slot 0
    }
    cEffect2DStrip& p() { return *reinterpret_cast<cEffect2DStrip*>(bytes.data()); }
    void setDirection(cEffect2DEmitter& e, KxVector2 d) {
        std::memcpy(bytes.data() + e.mMotionAt, &d, sizeof d);
        p().mFlags |= cEffect2DParticle::HAS_DIRECTION;
    }
    alignas(16) std::vector<u8> bytes;
};

void expectPoints(const KxVector2* got, const std::vector<KxVector2>& want, const char* what) {
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4f) << what << " point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4f) << what << " point " << i;
    }
}

TEST_F(Effect2DPool, StripPointsArePlacedAlongTheOrientedAxis) {
    cEffect2DEmitter& e = pool(1);
    StripRecord line(e, 5, 2);
    e.stripValues(line.p())[0] = 10.0f;  // length; scale 2 spreads it over 20
    e.placeLinePoints(line.p(), false);
    expectPoints(e.points(line.p(), 0), {{0, 0}, {5, 0}, {10, 0}, {15, 0}, {20, 0}}, "line");
    EXPECT_EQ(e.points(line.p(), 1)[4].x, 0.0f) << "the previous keys stay";
    // A direction turns the axis; the angle turns it further.
    line.setDirection(e, {0.0f, -3.0f});
    e.placeLinePoints(line.p(), true);
    expectPoints(e.points(line.p(), 1), {{0, 0}, {0, -5}, {0, -10}, {0, -15}, {0, -20}}, "line down");
    e.stripValues(line.p())[2] = kPi / 2;
    line.setDirection(e, {-1.0f, 0.0f});  // opposite the axis
    e.placeLinePoints(line.p(), false);
    expectPoints(e.points(line.p(), 0), {{0, 0}, {0, -5}}, "line turned back, then a quarter");

    StripRecord spread(e, 3, 1);
    f32* v = e.stripValues(spread.p());
    v[0] = 1.0f, v[2] = 3.0f, v[4] = kPi / 2;  // spread x, spread y, angle
    const KxVector2 source[3] = {{1, 0}, {0, 1}, {1, 1}};
    e.placeSpreadPoints(spread.p(), source, true);
    expectPoints(e.points(spread.p(), 1), {{0, 2}, {-6, 0}, {-6, 2}}, "spread");
}

TEST(Effect2DRoutines, OrientationPointsTheAxisAlongTheDirection) {
    for (KxVector2 d : {KxVector2{0, 1}, KxVector2{1, 1}, KxVector2{-1, 0}, KxVector2{-1, 0.001f}, KxVector2{0.2f, -3}}) {
        const KxMatrix44 m = effect2DOrientation(0.0f, d, 0x8);
        const f32 len = std::sqrt(d.x * d.x + d.y * d.y);
        EXPECT_NEAR(m.m[0][0], d.x / len, 1e-3f) << d.x << "," << d.y;
        EXPECT_NEAR(m.m[0][1], d.y / len, 1e-3f) << d.x << "," << d.y;
        EXPECT_NEAR(m.m[0][0] * m.m[1][0] + m.m[0][1] * m.m[1][1], 0.0f, 1e-3f) << "rows stay orthogonal";
    }
    const KxMatrix44 plain = effect2DOrientation(kPi / 2, {1, 0}, 0);
    EXPECT_NEAR(plain.m[0][1], 1.0f, 1e-6f) << "without the flag only the angle counts";

    const KxMatrix44 model = effect2DModelMatrix({0, 0, 0, 0}, {2, 3, 4, 0}, {5, 6, 7, 0}, 0);
    EXPECT_EQ(model.m[0][0], 2.0f);
    EXPECT_EQ(model.m[1][1], 3.0f);
    EXPECT_EQ(model.m[2][2], 4.0f);
    EXPECT_EQ(model.m[3][1], 6.0f);
    EXPECT_EQ(model.m[3][3], 1.0f);
}

TEST(Effect2DRoutines, BoxesAndDistinctRuns) {
    const KxVector2 points[3] = {{2, 3}, {4, -1}, {3, 5}};
    const cEffect2DBox box = effect2DPointsBox(points, 3, {10, 20});
    EXPECT_EQ(box.mMinX, 10.0f) << "the origin counts";
    EXPECT_EQ(box.mMinY, 19.0f);
    EXPECT_EQ(box.mMaxX, 14.0f);
    EXPECT_EQ(box.mMaxY, 25.0f);
    const cEffect2DBox strip = effect2DStripBox(points, 3, {0, 0}, 1.0f, 2.5f);
    EXPECT_EQ(strip.mMinX, -2.5f);
    EXPECT_EQ(strip.mMaxY, 7.5f);
    const cEffect2DBox sprite = effect2DSpriteBox({2, 1}, {8, 4}, {0.5f, 2.0f}, 1024);  // a quarter turn
    EXPECT_NEAR(sprite.mMinX, -6.0f, 1e-5f);
    EXPECT_NEAR(sprite.mMaxX, 2.0f, 1e-5f);
    EXPECT_NEAR(sprite.mMinY, -1.0f, 1e-5f);
    EXPECT_NEAR(sprite.mMaxY, 3.0f, 1e-5f);

    const struct {
        std::vector<KxVector2> points;
        u32 first, last;
        bool usable;
    } runs[] = {
        {{{0, 0}, {1, 0}, {1, 0.1f}}, 0, 1, true},            // the last two coincide: two points
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0, 3, true},       // all distinct: every point, none past
        {{{0, 0}, {0.1f, 0}, {1, 0}, {2, 0}}, 1, 3, true},    // the first two coincide
        {{{0, 0}, {0, 0.2f}, {0.1f, 0.1f}}, 0, 0, false},     // all coincide
        {{{5, 5}}, 0, 0, false},
    };
    for (const auto& r : runs) {
        const cEffect2DRun run = findDistinctRun(r.points.data(), u32(r.points.size()));
        EXPECT_EQ(run.usable(), r.usable) << r.points.size();
        if (r.usable) {
            EXPECT_EQ(run.mFirst, r.first);
            EXPECT_EQ(run.mLast, r.last);
        }
    }
}

TEST(Effect2DRoutines, PatternFramesFollowTheStateAndStayInTheTable) {
    std::vector<uint8_t> file = nEffectFixture::gridAnim2x2();  // pattern 0: four frames
    KxMemoryStream stream;
    stream.attach(file.data(), u32(file.size()), KxMemoryStream::READABLE);
    rEffectAnim anim;
    ASSERT_TRUE(anim.load(stream));
    ASSERT_EQ(anim.getFrameNum(0), 4u);
    const auto frameOf = [&](u32 state, u32 last, f32 previous, f32 current, f32 t) -> s32 {
        rEffectAnim::Frame frame;
        if (!effectAnimFrame(state, last, &anim, previous, current, t, frame)) return -1;
        for (u32 i = 0; i < 4; ++i) {
            rEffectAnim::Frame want;
            anim.getFrame(0, i, want);
            if (want.mX == frame.mX && want.mY == frame.mY) return s32(i);
        }
        return -2;
    };
    const struct {
        const char* what;
        u32 state;
        f32 previous, current, t;
        s32 frame;
    } cases[] = {
        {"between keys", 0x1, 1.0f, 2.0f, 0.25f, 1},
        {"rounded up at one half", 0x1, 1.0f, 2.0f, 0.5f, 2},
        {"past the last frame holds", 0x1, 3.0f, 4.0f, 0.75f, 3},
        {"past the last frame loops", 0x3, 3.0f, 4.0f, 0.75f, 0},
        {"no advance takes the nearer key", 0x1, 3.0f, 0.0f, 0.75f, 0},
        {"no advance, earlier half", 0x1, 3.0f, 0.0f, 0.25f, 3},
        {"no hold: interpolated anyway", 0x8001, 2.0f, 0.0f, 0.5f, 1},
        {"backwards falls", 0x5, 2.0f, 1.0f, 0.5f, 2},
        {"not animated: the previous time", 0x0, 2.7f, 0.0f, 0.9f, 2},
        {"paused by bit 13", 0x2001, 1.2f, 3.0f, 0.9f, 1},
        {"a pattern past the table", 0x70001, 1.0f, 2.0f, 0.5f, -1},
        {"a time past the frames", 0x0, 1e9f, 0.0f, 0.0f, 3},
    };
    for (const auto& c : cases) EXPECT_EQ(frameOf(c.state, 3, c.previous, c.current, c.t), c.frame) << c.what;
    EXPECT_EQ(frameOf(0x1, 200, 9.0f, 10.0f, 1.0f), 3) << "a last index past the table is bounded by it";
}

TEST(Effect2DRoutines, PatternStepMovesWrapsStopsOrEnds) {
    // Four frames (last index 3). A stop holds the frame just short of the
    // count, where every look-up shows the last frame.
    constexpr f32 kHeldLast = 3.99999f;
    const struct {
        const char* what;
        u32 state;
        f32 speed, frame;
        bool lives;
        f32 after;
    } cases[] = {
        {"forwards", 0x1, 0.5f, 1.0f, true, 1.5f},
        {"forwards wraps when looping", 0x3, 1.5f, 3.0f, true, 0.5f},
        {"a speed above the count wraps inside", 0x3, 9.0f, 0.0f, true, 1.0f},
        {"the end stops on the last frame", 0x1, 2.0f, 3.0f, true, kHeldLast},
        {"the end ends the particle with bit 3", 0x9, 2.0f, 3.0f, false, kHeldLast},
        {"backwards", 0x5, 0.5f, 2.0f, true, 1.5f},
        {"backwards wraps when looping", 0x7, 1.5f, 1.0f, true, 3.5f},
        {"backwards stops on frame 0", 0x5, 2.0f, 1.0f, true, 0.0f},
        {"backwards ends with bit 3", 0xD, 2.0f, 1.0f, false, 0.0f},
        {"not animated stays", 0x8, 2.0f, 3.0f, true, 3.0f},
    };
    for (const auto& c : cases) {
        f32 frame = c.frame;
        EXPECT_EQ(particleAdvancePattern(c.state, 3, c.speed, frame), c.lives) << c.what;
        EXPECT_NEAR(frame, c.after, 1e-4f) << c.what;
        EXPECT_LT(frame, 4.0f) << c.what;
    }
    f32 frame = 0.0f;
    EXPECT_TRUE(particleAdvancePattern(0x3, 0, 0.75f, frame)) << "a single frame loops in place";
    EXPECT_LT(frame, 1.0f);
}

// The model particles read their model through the services the game sets;
// fakes stand in for the model here.
class Effect2DModelServices : public ::testing::Test {
protected:
    void TearDown() override {
        uEffect::sModelServices = cEffectModelServices{};
        for (KxObject* object : mObjects) kxDelete(object);
    }
    static std::vector<KxObject*>& materials() {
        static std::vector<KxObject*> list;
        return list;
    }
    void useMaterials(std::vector<KxObject*> list) {
        materials() = std::move(list);
        uEffect::sModelServices.materialCount = [](const cResource*) { return u32(materials().size()); };
        uEffect::sModelServices.material = [](cResource*, u32 slot) { return materials()[slot]; };
    }
    template <class T>
    T* make() {
        T* object = kxNew<T>();
        mObjects.push_back(object);
        return object;
    }
    std::vector<KxObject*> mObjects;
    int mMarker = 0;
    cResource* model() { return reinterpret_cast<cResource*>(&mMarker); }  // seen only by the fakes
};

TEST_F(Effect2DModelServices, EveryMaterialMustBeOneEffectsAccept) {
    sEffect* effects = make<sEffect>();
    EXPECT_TRUE(effect2DModelMaterialsUsable(model(), *effects)) << "no services: no materials";
    KxObject* standard = make<nDraw::MaterialStd>();
    useMaterials({standard, standard});
    EXPECT_TRUE(effect2DModelMaterialsUsable(model(), *effects));
    useMaterials({standard, effects});
    EXPECT_FALSE(effect2DModelMaterialsUsable(model(), *effects)) << "a class effects refuse";
    useMaterials({nullptr});
    EXPECT_FALSE(effect2DModelMaterialsUsable(model(), *effects)) << "an unbound material";
}

TEST_F(Effect2DModelServices, FrameIndexesComeFromTheModel) {
    EXPECT_EQ(effect2DModelFrameIndex(model(), 3.0f), 0) << "no service";
    uEffect::sModelServices.findFrameIndex = [](const cResource*, u32 frame) { return frame * 10 + 1; };
    const struct {
        f32 frame;
        s32 index;
    } cases[] = {{2.7f, 21}, {0.0f, 1}, {4095.5f, 40951}, {4096.0f, 0}, {-1.0f, 0}, {std::nanf(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(effect2DModelFrameIndex(model(), c.frame), c.index) << c.frame;
    EXPECT_EQ(effect2DModelFrameIndex(nullptr, 2.0f), 0) << "no model";
}

}  // namespace
