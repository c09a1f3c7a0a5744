#include "physics/fbik/rFullbodyIKParam.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/io/KxMemoryStream.h"
#include "model_fixture/FbikParamWriter.h"

namespace {

bool loads(rFullbodyIKParam& param, std::vector<uint8_t> bytes) {
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    return param.load(stream);
}

nModelFixture::FbikParamSpec distinctSpec() {
    nModelFixture::FbikParamSpec spec;
    spec.iteration = 7;
    for (size_t i = 0; i < 6; ++i) spec.rates[i] = 1.0f + float(i);
    spec.lookAtRates = {7.0f, 8.0f, 9.0f};
    spec.waistHeightLimit = 10.0f;
    for (size_t i = 0; i < 24; ++i) {
        spec.entries[i] = {int32_t(i + 100), int32_t(i), {float(i), -float(i), 0.5f}, i % 3 == 0};
    }
    for (size_t i = 0; i < 10; ++i) spec.collarBlends[i] = 20.0f + float(i);
    for (size_t i = 0; i < 6; ++i) spec.spineRates[i] = 40.0f + float(i);
    return spec;
}

}  // namespace

TEST(rFullbodyIKParamTest, ReadsEveryFieldFromItsPlace) {
    auto* param = kxNew<rFullbodyIKParam>();
    ASSERT_TRUE(loads(*param, nModelFixture::writeFbikParam(distinctSpec())));
    EXPECT_EQ(param->mIteration, 7u);
    const f32 rates[] = {param->mUpperBodyRotRate,    param->mUpperBodyTransRate, param->mUpperBodySyncRate,
                         param->mLowerBodyRotRate,    param->mLowerBodyTransRate, param->mLowerBodySyncRate,
                         param->mHeadLookAtRate,      param->mUpperBodyLookAtRate, param->mLowerBodyLookAtRate,
                         param->mWaistHeightLimit};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(rates[i], 1.0f + f32(i)) << i;
    for (u32 i = 0; i < rFullbodyIKParam::ENTRY_COUNT; ++i) {
        const rFullbodyIKParam::Entry& e = param->mEntry[i];
        EXPECT_EQ(e.mFBIKJntNo, i + 100) << i;
        EXPECT_EQ(e.mJntNo, i) << i;
        EXPECT_EQ(e.mEffOffset.x, f32(i));
        EXPECT_EQ(e.mEffOffset.y, -f32(i));
        EXPECT_EQ(e.mEffOffset.z, 0.5f);
        EXPECT_EQ(e.mEffOffset.w, 0.0f);
        EXPECT_EQ(e.mRotate, i % 3 == 0) << i;
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(param->mCollarBlend[i], 20.0f + f32(i));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(param->mSpineRotRate[i], 40.0f + f32(i));
    kxDelete(param);
}

TEST(rFullbodyIKParamTest, JointNumbersOutsideTheByteRangeNameNone) {
    nModelFixture::FbikParamSpec spec;
    const int32_t numbers[][2] = {{-1, 5}, {256, 5}, {0x7fffffff, 5}, {5, -200}, {255, 0}, {0, 255}};
    for (size_t i = 0; i < std::size(numbers); ++i) spec.entries[i] = {numbers[i][0], numbers[i][1], {}, false};
    auto* param = kxNew<rFullbodyIKParam>();
    ASSERT_TRUE(loads(*param, nModelFixture::writeFbikParam(spec)));
    const u32 expected[][2] = {{255, 5}, {255, 5}, {255, 5}, {5, 255}, {255, 0}, {0, 255}};
    for (size_t i = 0; i < std::size(numbers); ++i) {
        EXPECT_EQ(param->mEntry[i].mFBIKJntNo, expected[i][0]) << i;
        EXPECT_EQ(param->mEntry[i].mJntNo, expected[i][1]) << i;
    }
    kxDelete(param);
}

TEST(rFullbodyIKParamTest, RefusesFilesOfAnotherSizeOrKind) {
    const std::vector<uint8_t> valid = nModelFixture::writeFbikParam({});
    ASSERT_EQ(valid.size(), rFullbodyIKParam::HEADER_SIZE + rFullbodyIKParam::BODY_SIZE);
    std::vector<std::vector<uint8_t>> broken;
    broken.push_back({});
    broken.emplace_back(valid.begin(), valid.end() - 1);
    broken.push_back(valid);
    broken.back().push_back(0);
    broken.push_back(valid);
    broken.back()[0] ^= 1;  // magic
    broken.push_back(valid);
    broken.back()[4] = 2;  // version
    for (size_t i = 0; i < broken.size(); ++i) {
        auto* param = kxNew<rFullbodyIKParam>();
        EXPECT_FALSE(loads(*param, broken[i])) << i;
        kxDelete(param);
    }
}
