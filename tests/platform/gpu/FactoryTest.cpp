#include <gtest/gtest.h>

#include <string>

#include "platform/gpu/Context.h"
#include "platform/gpu/Factory.h"
#include "platform/os/LastError.h"

namespace nGpu {
namespace {

TEST(GpuFactoryTest, AdapterDescribesTheRendererWithConfiguredFigures) {
    Config config;
    config.mVendorId = 0x10DE;
    config.mDedicatedVideoMemory = 512u << 20;
    Factory* factory = nullptr;
    ASSERT_EQ(Factory::create(config, &factory), kOk);
    Adapter* adapter = nullptr;
    ASSERT_EQ(factory->enumAdapters(0, &adapter), kOk);
    Adapter* none = nullptr;
    EXPECT_EQ(factory->enumAdapters(1, &none), kNotFound);
    AdapterDesc desc;
    ASSERT_EQ(adapter->getDesc(&desc), kOk);
    std::string name;
    for (u16 unit : desc.mDescription) {
        if (unit == 0) break;
        name += char(unit);
    }
    EXPECT_NE(name.find("llvmpipe"), std::string::npos) << name;
    EXPECT_EQ(desc.mDescription[127], 0);
    EXPECT_EQ(desc.mVendorId, 0x10DEu);
    EXPECT_EQ(desc.mDedicatedVideoMemory, 512u << 20);
    adapter->release();
    factory->release();
}

TEST(GpuFactoryTest, HeadlessOutputListsModesCountFirst) {
    Config config;
    config.mHeadlessModes = {{1280, 720}, {640, 480}};
    Factory* factory = nullptr;
    ASSERT_EQ(Factory::create(config, &factory), kOk);
    Adapter* adapter = nullptr;
    ASSERT_EQ(factory->enumAdapters(0, &adapter), kOk);
    Output* output = nullptr;
    ASSERT_EQ(adapter->enumOutputs(0, &output), kOk);
    Output* second = nullptr;
    EXPECT_EQ(adapter->enumOutputs(1, &second), kNotFound);

    u32 count = 0;
    ASSERT_EQ(output->getDisplayModeList(28, 0, &count, nullptr), kOk);
    ASSERT_EQ(count, 4u);
    ModeDesc modes[4];
    ASSERT_EQ(output->getDisplayModeList(28, 0, &count, modes), kOk);
    EXPECT_EQ(modes[0].mWidth, 640u);
    EXPECT_EQ(modes[0].mRefreshRate.mNumerator, 60000u);  // 59.94 before 60
    EXPECT_EQ(modes[1].mRefreshRate.mNumerator, 60u);
    EXPECT_EQ(modes[3].mHeight, 720u);
    EXPECT_EQ(modes[3].mFormat, 28u);
    u32 short_ = 3;
    EXPECT_EQ(output->getDisplayModeList(28, 0, &short_, modes), kMoreData);
    EXPECT_EQ(short_, 3u);
    u32 other = 9;
    EXPECT_EQ(output->getDisplayModeList(87, 0, &other, nullptr), kOk);
    EXPECT_EQ(other, 0u);

    GammaCapabilities caps;
    ASSERT_EQ(output->getGammaControlCapabilities(&caps), kOk);
    EXPECT_EQ(caps.mNumGammaControlPoints, 1025u);
    EXPECT_FLOAT_EQ(caps.mControlPointPositions[0], 0.0f);
    EXPECT_FLOAT_EQ(caps.mControlPointPositions[1024], 1.0f);
    GammaControl ramp;
    ramp.mGammaCurve[512].mRed = 0.25f;
    EXPECT_EQ(output->setGammaControl(&ramp), kOk);
    EXPECT_FLOAT_EQ(output->gammaControl().mGammaCurve[512].mRed, 0.25f);
    output->release();
    adapter->release();
    factory->release();
}

TEST(GpuFactoryTest, CreateDeviceAndSwapChainAnswersOrFails) {
    SwapChainDesc desc;
    desc.mBufferDesc.mWidth = 32;
    desc.mBufferDesc.mHeight = 16;
    desc.mBufferDesc.mFormat = 28;
    SwapChain* chain = nullptr;
    Device* device = nullptr;
    Context* context = nullptr;
    u32 level = 0;
    ASSERT_EQ(createDeviceAndSwapChain(nullptr, Config{}, &desc, &chain, &device, &level, &context), kOk);
    EXPECT_EQ(level, kFeatureLevel11_0);
    Output* output = nullptr;
    ASSERT_EQ(chain->getContainingOutput(&output), kOk);
    u32 count = 0;
    EXPECT_EQ(output->getDisplayModeList(28, 0, &count, nullptr), kOk);
    EXPECT_EQ(count, 16u) << "the standard list at 60/1 and 60000/1001";
    output->release();
    chain->release();
    context->release();
    device->release();

    Config failing;
    failing.mCreateFailure = static_cast<Result>(0x887A0004u);
    failing.mCreateLastError = 87;
    EXPECT_EQ(createDeviceAndSwapChain(nullptr, failing, &desc, &chain, &device, &level, &context), failing.mCreateFailure);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(nOs::lastError(), 87u);
}

}  // namespace
}  // namespace nGpu
