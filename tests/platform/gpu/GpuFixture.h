#pragma once
// A device and its immediate context for the GPU layer's tests: every GL
// error fails the test; textures are made and read back through staging.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"

namespace nGpu {

class GpuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Device::create(deviceConfig(), &mpDevice, nullptr), kOk);
        mpDevice->getImmediateContext(&mpContext);
    }
    virtual Config deviceConfig() const { return Config{}; }
    void TearDown() override {
        if (mpContext != nullptr) mpContext->release();
        if (mpDevice != nullptr) {
            for (const std::string& entry : mpDevice->callLog().entries()) {
                if (entry.rfind("GLError", 0) == 0) ADD_FAILURE() << entry;
            }
            mpDevice->release();
        }
    }

    Texture2D* texture2D(u32 width, u32 height, u32 format, u32 usage = kUsageDefault, u32 bind = 0,
                         const SubresourceData* initial = nullptr, u32 mips = 1) {
        Texture2DDesc desc;
        desc.mWidth = width;
        desc.mHeight = height;
        desc.mMipLevels = mips;
        desc.mFormat = format;
        desc.mUsage = usage;
        desc.mBindFlags = bind;
        desc.mCpuAccessFlags = usage == kUsageStaging ? (kCpuRead | kCpuWrite) : usage == kUsageDynamic ? u32(kCpuWrite) : 0u;
        Texture2D* made = nullptr;
        EXPECT_EQ(mpDevice->createTexture2D(&desc, initial, &made), kOk);
        return made;
    }

    // Copies a 2D texture's level 0 through a staging texture; answers its rows packed.
    std::vector<u8> readBack(Texture2D* texture) {
        const Texture2DDesc& desc = texture->getDesc();
        Texture2D* staging = texture2D(desc.mWidth, desc.mHeight, desc.mFormat, kUsageStaging, 0, nullptr, desc.mMipLevels);
        EXPECT_EQ(mpContext->copyResource(staging, texture), kOk);
        MappedSubresource mapped;
        EXPECT_EQ(mpContext->map(staging, 0, kMapRead, 0, &mapped), kOk);
        const FormatInfo& format = *findFormat(desc.mFormat);
        const u32 row = rowBytes(format, desc.mWidth);
        std::vector<u8> bytes;
        for (u32 y = 0; y < rowCount(format, desc.mHeight); ++y) {
            const u8* from = static_cast<const u8*>(mapped.mpData) + size_t(y) * mapped.mRowPitch;
            bytes.insert(bytes.end(), from, from + row);
        }
        mpContext->unmap(staging, 0);
        staging->release();
        return bytes;
    }

    Device* mpDevice = nullptr;
    Context* mpContext = nullptr;
};

}  // namespace nGpu
