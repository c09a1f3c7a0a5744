// A simple effect of two vertices showing a size billboard entry (routine 4)
// on the headless device with the build's shader package: the captured
// frame is compared with the picture computed from the vertices, the sizes
// and the colour of the data over the background.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rVertices.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uSimpleEffect.h"
#include "fx/support/ParticleEntryFixture.h"

namespace {

constexpr f32 kSimplePictureSize = 2.0f;  // corners at +-1 world unit
constexpr u32 kSimplePictureColour = 0xFF0000FFu;
constexpr u32 kSimplePictureBackground = 64;
const std::array<std::array<float, 4>, 2> kSimplePictureVertices = {{{-0.75f, 0.75f, 0.0f, 1.0f},
                                                                      {0.75f, -0.75f, 0.0f, 1.0f}}};

class SimpleEffectPictureTest : public EffectPictureFixture {
protected:
    void SetUp() override {
        EffectPictureFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        nEffectFixture::List fixture;
        nEffectFixture::Entry entry;
        entry.type = 20;
        entry.common = nEffectFixture::commonBlock(4, 1);
        nEffectFixture::Block type(0x300);
        // Drawn in every pass, alpha blending, one colour, factor 1.
        type.u8(0, 0xFF).u8(3, 1).u32(0x48, kSimplePictureColour).u32(0x4C, kSimplePictureColour).f32(0x20, 1.0f);
        type.f32(0x28, 1.0f).f32(0x280, kSimplePictureSize).f32(0x290, kSimplePictureSize);
        entry.typeBlock = type;
        fixture.entries.push_back(entry);
        fixture.joints.push_back(nEffectFixture::jointBlock());
        mListBytes = nEffectFixture::writeList(fixture);
        mpList = kxNew<rEffectList>();
        ASSERT_TRUE(nParticleTest::loadBytes(*mpList, mListBytes));
        const_cast<rEffectList::EntryState*>(mpList->getEntryState(0))->mBindFlags = 0;
        mVertexBytes = nEffectFixture::writeVertices({kSimplePictureVertices.begin(), kSimplePictureVertices.end()});
        mpVertices = kxNew<rVertices>();
        ASSERT_TRUE(nParticleTest::loadBytes(*mpVertices, mVertexBytes));
        mpEffect = addUnit<uSimpleEffect>();
        mpEffect->setCullingGroup(8);
        mpEffect->setEffectList(mpList);
        mpEffect->setVertices(mpVertices);
        ASSERT_EQ(mpEffect->getDrawRoutine(), uSimpleEffect::DRAW_SIZE_BILLBOARD);
        mpEffect->move();
    }
    void TearDown() override {
        mUnits.clear();
        if (mpVertices != nullptr) kxDelete(mpVertices);
        if (mpList != nullptr) kxDelete(mpList);
        EffectPictureFixture::TearDown();
    }
    // Squares of half width trunc(size) / 2 world units around each vertex.
    static std::vector<u8> expectedPicture() {
        const f32 half = 16.0f * f32(s32(std::trunc(kSimplePictureSize)) >> 1);
        std::vector<u8> picture(size_t(kSize) * kSize * 4);
        for (u32 y = 0; y < kSize; ++y) {
            for (u32 x = 0; x < kSize; ++x) {
                const f32 px = f32(x) + 0.5f, py = f32(y) + 0.5f;
                bool covered = false;
                for (const auto& v : kSimplePictureVertices) {
                    const f32 cx = 32.0f + 16.0f * v[0], cy = 32.0f - 16.0f * v[1];
                    covered = covered || (std::fabs(px - cx) < half && std::fabs(py - cy) < half);
                }
                u8* p = &picture[(size_t(y) * kSize + x) * 4];
                for (u32 c = 0; c < 3; ++c) {
                    p[c] = covered ? u8(kSimplePictureColour >> (8 * c)) : u8(kSimplePictureBackground);
                }
                p[3] = 255;
            }
        }
        return picture;
    }

    std::vector<uint8_t> mListBytes, mVertexBytes;
    rEffectList* mpList = nullptr;
    rVertices* mpVertices = nullptr;
    uSimpleEffect* mpEffect = nullptr;
};

TEST_F(SimpleEffectPictureTest, TheCapturedFrameShowsASquareAtEachVertex) {
    const std::vector<u8> picture = drawFrame();
    ASSERT_EQ(picture.size(), size_t(kSize) * kSize * 4);
    nParticleTest::keepPicture(picture, "simple_effect_frame.png");
    nParticleTest::expectPictureNear(picture, expectedPicture(), "the squares");
}

}  // namespace
