#include <gtest/gtest.h>

#include <cstring>

#include "fx/particle/generators/BillboardVertices.h"

TEST(BillboardVerticesTest, CornerTexelsFollowTheFlips) {
    struct Case {
        u32 flags;
        u16 u[4];
        u16 v[4];
    };
    const Case cases[] = {
        {0, {64, 96, 64, 96}, {0, 0, 16, 16}},
        {kBillboardFlipU, {95, 63, 95, 63}, {0, 0, 16, 16}},
        {kBillboardFlipV, {64, 96, 64, 96}, {15, 15, 65535, 65535}},  // 16-bit edges: y0 - 1 wraps
        {kBillboardSwap, {95, 96, 64, 65}, {0, 16, 0, 16}},
        {kBillboardFlipU | kBillboardSwap, {62, 63, 95, 96}, {0, 16, 0, 16}},
    };
    for (const Case& c : cases) {
        const cBillboardCornerTexels t = billboardCornerTexels(64, 0, 32, 16, c.flags);
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(t.mU[i], c.u[i]) << "flags " << c.flags << " vertex " << i;
            EXPECT_EQ(t.mV[i], c.v[i]) << "flags " << c.flags << " vertex " << i;
        }
    }
}

TEST(BillboardVerticesTest, CornerBytesAboutTheCentreOrThePivot) {
    struct Case {
        bool pivot;
        s32 px, py;
        s8 x[4];
        s8 y[4];
    };
    const Case cases[] = {
        {false, 0, 0, {-4, 4, -4, 4}, {2, 2, -2, -2}},
        {true, 0, 0, {0, 8, 0, 8}, {0, 0, -4, -4}},
        {true, 5, 5, {-2, 6, -2, 6}, {2, 2, -2, -2}},
    };
    cBillboardVertex common{};
    common.mColor = 0x11223344u;
    const cBillboardCornerTexels texels = billboardCornerTexels(64, 0, 32, 16, 0);
    for (const Case& c : cases) {
        cBillboardVertex quad[4];
        billboardFillQuad(quad, common, texels, billboardCornerOffsets(32, 16, c.pivot, c.px, c.py));
        for (u32 i = 0; i < 4; ++i) {
            EXPECT_EQ(quad[i].mCornerX, c.x[i]) << c.px << " vertex " << i;
            EXPECT_EQ(quad[i].mCornerY, c.y[i]) << c.px << " vertex " << i;
            EXPECT_EQ(quad[i].mU, texels.mU[i]);
            EXPECT_EQ(quad[i].mColor, 0x11223344u);
        }
    }
    // An offset past the byte keeps its low bits: 2048 / 8 = 256 -> 0, and
    // 1032 / 8 = 129 -> -127.
    cBillboardVertex quad[4];
    billboardFillQuad(quad, common, texels, billboardCornerOffsets(2048, 1032, false, 0, 0));
    EXPECT_EQ(quad[1].mCornerX, 0);
    EXPECT_EQ(quad[0].mCornerY, -127);
}

TEST(BillboardVerticesTest, SizeBillboardCornersFromTheRawOrScaledSize) {
    struct Case {
        bool pivot;
        f32 sw, sh, rw, rh;
        cBillboardCornerOffsets expected;
    };
    const Case cases[] = {
        {false, 0.0f, 0.0f, 31.0f, 9.0f, {-15, 15, 4, -4}},
        {true, 10.0f, 3.0f, 31.0f, 9.0f, {-10, 21, 3, -6}},
        {true, 10.7f, 3.9f, 31.2f, 9.5f, {-10, 20, 3, -5}},  // truncated toward zero
    };
    for (const Case& c : cases) {
        const cBillboardCornerOffsets o = sizeBillboardCornerOffsets(c.sw, c.sh, c.rw, c.rh, c.pivot);
        EXPECT_EQ(o.mLeft, c.expected.mLeft) << c.sw;
        EXPECT_EQ(o.mRight, c.expected.mRight) << c.sw;
        EXPECT_EQ(o.mTop, c.expected.mTop) << c.sw;
        EXPECT_EQ(o.mBottom, c.expected.mBottom) << c.sw;
    }
    cSizeBillboardVertex quad[4];
    billboardFillQuad(quad, cSizeBillboardVertex{}, billboardCornerTexels(0, 0, 8, 8, 0), {-300, 40000, 3, -6});
    EXPECT_EQ(quad[0].mCornerX, -300);
    EXPECT_EQ(quad[3].mCornerX, s16(40000 - 65536));
    EXPECT_EQ(quad[3].mCornerY, -6);
}

TEST(BillboardVerticesTest, FixedPointPackings) {
    const f32 pi = 3.14159265f;
    EXPECT_EQ(billboardPackSize(1.5f), 384);
    EXPECT_EQ(billboardPackSize(0.0039f), 0);
    EXPECT_EQ(billboardPackRotation12(pi), 2048);
    EXPECT_EQ(billboardPackRotation12(-pi / 2), 3072);
    EXPECT_EQ(u16(billboardPackRotation16(-pi / 2)), 64512);
    EXPECT_EQ(billboardPackRotation16(pi), 2048);
    EXPECT_EQ(billboardPackVertexValue(15.9375f), 255);
    EXPECT_EQ(billboardPackVertexValue(0.05f), 0);
    EXPECT_EQ(billboardPackPattern(0), -128);
    EXPECT_EQ(billboardPackPattern(255), 127);
    EXPECT_EQ(billboardPackKindValue(0), 32768);
    EXPECT_EQ(billboardPackKindValue(-32768), 0);
    EXPECT_EQ(billboardPackSize(1e30f), 0);  // out of range: no undefined conversion
}

TEST(BillboardVerticesTest, ColourBlendAndViewFactor) {
    struct Case {
        u32 p, c;
        s32 k, view;
        u32 expected;
    };
    const Case cases[] = {
        {0xFF000000u, 0xFF000000u, 128, 256, 0xFF000000u},
        {0xFF000000u, 0xFF000000u, 128, 128, 0x7F000000u},  // 255 -> 127
        {0x01000000u, 0x01000000u, 0, 128, 0x00000000u},    // alpha 1 -> 0: not drawn
        {0x80000010u, 0x00000090u, 128, 256, 0x40000050u},  // halfway, falling alpha rounds down
        {0x00000001u, 0x00000000u, 128, 256, 0x00000000u},  // 1 + (-1 * 128 >> 8) = 0
        {0x00000000u, 0x000000FFu, 256, 256, 0x000000FFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(billboardBlendColor(c.p, c.c, c.k, c.view), c.expected) << std::hex << c.p << " " << c.c;
    }
    EXPECT_EQ(billboardBlendFixed(256, 512, 64), 320);
}

TEST(BillboardVerticesTest, LevelOfDetailAndDrawType) {
    struct LodCase {
        u32 level;
        bool drawn[8];
    };
    const LodCase lods[] = {
        {0, {1, 1, 1, 1, 1, 1, 1, 1}},
        {1, {1, 0, 1, 0, 1, 0, 1, 0}},
        {2, {1, 1, 0, 0, 1, 1, 0, 0}},
        {3, {1, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const LodCase& c : lods) {
        for (u32 slot = 0; slot < 8; ++slot) EXPECT_EQ(billboardSlotDrawn(slot, c.level), c.drawn[slot]) << c.level;
    }
    struct TypeCase {
        bool fade;
        u32 word24;
        u32 type;
    };
    const TypeCase types[] = {{false, 0x10, 23}, {true, 0x10, 47}, {true, 0, 25}, {false, 0, 0}, {false, 0x300, 0}};
    for (const TypeCase& c : types) EXPECT_EQ(billboardDrawType(c.fade, c.word24), c.type) << c.word24;
}

TEST(BillboardVerticesTest, StateWordsOfAQuad) {
    const u32 drawFlags = billboardDrawFlags(0x03, 1u << 8 | 1u << 12);
    EXPECT_EQ(drawFlags, 0x03u << 5 | kBillboardFlipU | kBillboardSwap);
    EXPECT_EQ(billboardDrawFlags(0xFF, 1u << 9), 0xFFu << 5 | kBillboardFlipV);
    struct Case {
        u32 drawFlags, generatorFlags, record;
        bool billboardLayout;
        u64 expected;
    };
    const Case cases[] = {
        // Class 4, record 5 in bits 16-25; the old class and record bits go.
        {drawFlags | 0x1Fu | 0x3FF0000u, 0, 5, true, u64(drawFlags | 5u << 16 | 4u) | u64(1u << 22) << 32},
        // The owner light makes class 20; record indices keep 10 bits.
        {drawFlags, 1u << 27, 0x405, true, u64(drawFlags | 5u << 16 | 20u) | u64(1u << 27 | 1u << 22) << 32},
        // The size layout clears bit 22.
        {drawFlags, 1u << 22 | 1u << 5, 1, false, u64(drawFlags | 1u << 16 | 4u) | u64(1u << 5) << 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(billboardQuadStateWord(c.drawFlags, c.generatorFlags, c.record, c.billboardLayout), c.expected)
            << std::hex << c.generatorFlags;
    }
    EXPECT_FALSE(billboardNeedsParams(u64(1u << 22) << 32));
    EXPECT_TRUE(billboardNeedsParams(u64(1u << 5) << 32));
    EXPECT_TRUE(billboardNeedsParams(u64(1u << 31) << 32));
}

namespace {

// Little-endian field writers for the expected vertex bytes.
void billboardTestPut(u8* at, u64 value, u32 bytes) {
    for (u32 i = 0; i < bytes; ++i) at[i] = u8(value >> (8 * i));
}

}  // namespace

TEST(BillboardVerticesTest, QuadBytesOfAGivenParticle) {
    cBillboardQuadInput in{};
    in.mPosition = {1.0f, -2.0f, 0.5f, 0.0f};
    in.mColor = 0x80FF4020u;
    in.mKindValue = 7;
    in.mFactor = 0x0180;
    in.mSize = 2.25f;
    in.mRotation = 3.14159265f;
    in.mVertexValue = 1.5f;
    in.mPattern = 3;
    in.mRect[0] = 64;
    in.mRect[1] = 0;
    in.mRect[2] = 32;
    in.mRect[3] = 16;
    in.mDrawFlags = 0;
    cBillboardVertex quad[4];
    billboardBuildQuad(quad, in, false, 0, 0);
    const u16 u[4] = {64, 96, 64, 96}, v[4] = {0, 0, 16, 16};
    const s8 cx[4] = {-4, 4, -4, 4}, cy[4] = {2, 2, -2, -2};
    for (u32 i = 0; i < 4; ++i) {
        u8 expected[32];
        const f32 pos[3] = {1.0f, -2.0f, 0.5f};
        std::memcpy(expected, pos, 12);
        billboardTestPut(expected + 12, 0x80FF4020u, 4);
        billboardTestPut(expected + 16, u[i], 2);
        billboardTestPut(expected + 18, v[i], 2);
        billboardTestPut(expected + 20, 7 + 32768, 2);
        billboardTestPut(expected + 22, 0x0180, 2);
        billboardTestPut(expected + 24, 576, 2);   // 2.25 x 256
        billboardTestPut(expected + 26, 2048, 2);  // half a turn
        expected[28] = u8(cx[i]);
        expected[29] = u8(cy[i]);
        expected[30] = 24;          // 1.5 x 16
        expected[31] = u8(3 - 128);
        u8 got[32];
        std::memcpy(got, &quad[i], 32);
        EXPECT_EQ(std::memcmp(got, expected, 32), 0) << "vertex " << i;
    }
    cSizeBillboardVertex sized[4];
    in.mRotation = -3.14159265f / 2;
    sizeBillboardBuildQuad(sized, in, 10.0f, 3.0f, 31.0f, 9.0f, true);
    EXPECT_EQ(u16(sized[0].mRotation), 64512);
    EXPECT_EQ(sized[0].mCornerX, -10);
    EXPECT_EQ(sized[3].mCornerX, 21);
    EXPECT_EQ(sized[0].mCornerY, 3);
    EXPECT_EQ(sized[3].mCornerY, -6);
    EXPECT_EQ(sized[2].mPattern, 3 - 128);
    EXPECT_EQ(sized[1].mU, 96);
}

TEST(BillboardVerticesTest, VertexLayoutsAreTheDrawnBytes) {
    cBillboardVertex v{};
    v.mU = 0x0102;
    v.mSize = 384;
    v.mCornerX = -4;
    v.mPattern = -128;
    u8 bytes[32];
    std::memcpy(bytes, &v, 32);
    EXPECT_EQ(bytes[16], 0x02);
    EXPECT_EQ(bytes[17], 0x01);
    EXPECT_EQ(bytes[24] | bytes[25] << 8, 384);
    EXPECT_EQ(bytes[28], 0xFC);
    EXPECT_EQ(bytes[31], 0x80);
    cGpuBillboardRecord r{};
    r.mMarker = cGpuBillboardRecord::MARKER;
    std::memcpy(bytes, &r, 32);
    EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | u32(bytes[27]) << 24, 0x80018001u);
}
