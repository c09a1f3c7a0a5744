#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gpu/Context.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/GpuFixture.h"
#include "platform/os/LastError.h"

namespace nGpu {
namespace {

constexpr u32 kRgba8 = 28;
constexpr u32 kRgba8Srgb = 29;
constexpr u32 kBgra8 = 87;
constexpr u32 kBc1 = 71;
constexpr u32 kD24S8 = 45;

using GpuDeviceTest = GpuFixture;

TEST_F(GpuDeviceTest, RefusesWhatDirect3DRefuses) {
    struct BufferCase { u32 size; u32 bind; u32 usage; };
    const BufferCase buffers[] = {
        {0, kBindVertexBuffer, kUsageDefault},      // size 0
        {40, kBindConstantBuffer, kUsageDefault},   // not a multiple of 16
        {65552, kBindConstantBuffer, kUsageDefault},  // above 65,536
        {64, kBindVertexBuffer, kUsageStaging},     // staging with bind flags
    };
    for (const BufferCase& c : buffers) {
        BufferDesc desc;
        desc.mByteWidth = c.size;
        desc.mBindFlags = c.bind;
        desc.mUsage = c.usage;
        Buffer* buffer = reinterpret_cast<Buffer*>(1);
        EXPECT_EQ(mpDevice->createBuffer(&desc, nullptr, &buffer), kInvalidArg) << c.size;
        EXPECT_EQ(buffer, nullptr);
    }
    BufferDesc fine;
    fine.mByteWidth = 65536;
    fine.mBindFlags = kBindConstantBuffer;
    Buffer* constant = nullptr;
    EXPECT_EQ(mpDevice->createBuffer(&fine, nullptr, &constant), kOk);
    constant->release();

    struct TextureCase { u32 width, height, mips, format, samples, bind; const char* why; };
    const TextureCase textures[] = {
        {0, 16, 1, kRgba8, 1, 0, "width 0"},
        {16, 0, 1, kRgba8, 1, 0, "height 0"},
        {16385, 16, 1, kRgba8, 1, 0, "16,385 wide"},
        {16, 16, 1, 0, 1, 0, "UNKNOWN"},
        {16, 16, 1, 48, 1, 0, "a format the layer lacks"},
        {640, 360, 11, kRgba8, 1, 0, "11 levels of a 10-level chain"},
        {18, 16, 1, kBc1, 1, 0, "BC width not a multiple of 4"},
        {16, 6, 1, kBc1, 1, 0, "BC height not a multiple of 4"},
        {64, 64, 1, kRgba8, 2, kBindRenderTarget, "2 samples (GL would give 4)"},
        {64, 64, 1, kRgba8, 8, kBindRenderTarget, "8 samples"},
        {64, 64, 2, kRgba8, 4, kBindRenderTarget, "multisampled with levels"},
        {64, 64, 1, kRgba8, 1, kBindDepthStencil, "depth binding on a colour format"},
        {64, 64, 1, kBc1, 1, kBindRenderTarget, "render target on BC"},
    };
    for (const TextureCase& c : textures) {
        Texture2DDesc desc;
        desc.mWidth = c.width;
        desc.mHeight = c.height;
        desc.mMipLevels = c.mips;
        desc.mFormat = c.format;
        desc.mSampleDesc.mCount = c.samples;
        desc.mBindFlags = c.bind;
        Texture2D* texture = nullptr;
        EXPECT_EQ(mpDevice->createTexture2D(&desc, nullptr, &texture), kInvalidArg) << c.why;
        EXPECT_EQ(texture, nullptr) << c.why;
    }
    Texture3DDesc deep;
    deep.mWidth = 4;
    deep.mHeight = 4;
    deep.mDepth = 0;
    deep.mFormat = kRgba8;
    Texture3D* volume = nullptr;
    EXPECT_EQ(mpDevice->createTexture3D(&deep, nullptr, &volume), kInvalidArg);
    EXPECT_GE(mpDevice->callLog().count("CreateTexture2D E_INVALIDARG"), 13u);

    // Initial data whose pitch is below a row, or that is missing, is never read.
    const std::vector<u8> rows(16 * 16 * 4);
    const SubresourceData shortPitch[] = {{rows.data(), 60, 0}, {nullptr, 64, 0}};
    for (const SubresourceData& initial : shortPitch) {
        Texture2DDesc desc;
        desc.mWidth = desc.mHeight = 16;
        desc.mFormat = kRgba8;
        Texture2D* texture = nullptr;
        EXPECT_EQ(mpDevice->createTexture2D(&desc, &initial, &texture), kInvalidArg) << initial.mSysMemPitch;
        EXPECT_EQ(texture, nullptr);
    }

    // The full chains that are accepted: 10 levels at 640x360, 0 asks for it, and 4 samples.
    Texture2D* chain = texture2D(640, 360, kRgba8, kUsageDefault, 0, nullptr, 10);
    ASSERT_NE(chain, nullptr);
    chain->release();
    Texture2D* full = texture2D(640, 360, kRgba8, kUsageDefault, 0, nullptr, 0);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->mipLevels(), 10u);
    full->release();
    Texture2DDesc ms;
    ms.mWidth = ms.mHeight = 64;
    ms.mFormat = kRgba8;
    ms.mSampleDesc.mCount = 4;
    ms.mBindFlags = kBindRenderTarget;
    Texture2D* multisampled = nullptr;
    EXPECT_EQ(mpDevice->createTexture2D(&ms, nullptr, &multisampled), kOk);
    multisampled->release();
}

TEST_F(GpuDeviceTest, QualityLevelsFollowTheSampleList) {
    u32 levels = 9;
    const std::pair<u32, u32> expected[] = {{1, 1}, {2, 0}, {4, 1}, {8, 0}, {0, 0}};
    for (const auto& [count, answer] : expected) {
        EXPECT_EQ(mpDevice->checkMultisampleQualityLevels(kRgba8, count, &levels), kOk);
        EXPECT_EQ(levels, answer) << count;
    }
    EXPECT_EQ(mpDevice->checkMultisampleQualityLevels(0, 1, &levels), kOk);
    EXPECT_EQ(levels, 0u);

    Config injected;
    injected.mQualityLevels = 8;
    Device* other = nullptr;
    ASSERT_EQ(Device::create(injected, &other, nullptr), kOk);
    EXPECT_EQ(other->checkMultisampleQualityLevels(kRgba8, 4, &levels), kOk);
    EXPECT_EQ(levels, 8u);
    EXPECT_EQ(other->checkMultisampleQualityLevels(kRgba8, 1, &levels), kOk);
    EXPECT_EQ(levels, 1u);
    other->release();
}

TEST_F(GpuDeviceTest, MapsFollowUsage) {
    struct Case { u32 usage; bool buffer; u32 type; Result expected; };
    const Case cases[] = {
        {kUsageDefault, true, kMapWriteDiscard, kInvalidArg},
        {kUsageDefault, false, kMapRead, kInvalidArg},
        {kUsageDynamic, true, kMapWriteDiscard, kOk},
        {kUsageDynamic, true, kMapWriteNoOverwrite, kOk},
        {kUsageDynamic, true, kMapRead, kInvalidArg},
        {kUsageDynamic, false, kMapWriteDiscard, kOk},
        {kUsageDynamic, false, kMapWriteNoOverwrite, kInvalidArg},
        {kUsageStaging, true, kMapRead, kOk},
        {kUsageStaging, false, kMapWrite, kOk},
        {kUsageStaging, false, kMapReadWrite, kOk},
        {kUsageStaging, false, kMapWriteDiscard, kInvalidArg},
    };
    for (const Case& c : cases) {
        Resource* resource = nullptr;
        if (c.buffer) {
            BufferDesc desc;
            desc.mByteWidth = 64;
            desc.mUsage = c.usage;
            desc.mBindFlags = c.usage == kUsageStaging ? 0u : u32(kBindVertexBuffer);
            desc.mCpuAccessFlags = c.usage == kUsageStaging ? (kCpuRead | kCpuWrite) : c.usage == kUsageDynamic ? u32(kCpuWrite) : 0u;
            Buffer* buffer = nullptr;
            ASSERT_EQ(mpDevice->createBuffer(&desc, nullptr, &buffer), kOk);
            resource = buffer;
        } else {
            resource = texture2D(8, 8, kRgba8, c.usage, c.usage == kUsageStaging ? 0u : u32(kBindShaderResource));
        }
        MappedSubresource mapped;
        EXPECT_EQ(mpContext->map(resource, 0, c.type, 0, &mapped), c.expected)
            << "usage " << c.usage << " buffer " << c.buffer << " type " << c.type;
        EXPECT_EQ(mapped.mpData != nullptr, c.expected == kOk);
        if (c.expected == kOk) mpContext->unmap(resource, 0);
        resource->release();
    }
}

TEST_F(GpuDeviceTest, ClearsReadBackAsDirect3DStoresThem) {
    const f32 colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const f32 grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    struct Case { u32 format; const f32* colour; u8 expected[4]; };
    const Case cases[] = {
        {kRgba8, colour, {64, 128, 191, 255}},
        {kRgba8Srgb, grey, {188, 188, 188, 128}},  // colour encoded, alpha linear
        {kBgra8, colour, {191, 128, 64, 255}},     // bytes in BGRA order
    };
    for (const Case& c : cases) {
        Texture2D* target = texture2D(8, 4, c.format, kUsageDefault, kBindRenderTarget);
        RenderTargetView* view = nullptr;
        ASSERT_EQ(mpDevice->createRenderTargetView(target, nullptr, &view), kOk);
        mpContext->clearRenderTargetView(view, c.colour);
        const std::vector<u8> bytes = readBack(target);
        ASSERT_EQ(bytes.size(), 8u * 4 * 4);
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], c.expected[i % 4]) << c.format << " byte " << i;
        view->release();
        target->release();
    }
}

TEST_F(GpuDeviceTest, Bc1BlocksRoundTripByteIdentical) {
    std::vector<u8> blocks(16 * 8);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = u8(i * 37 + 11);
    SubresourceData initial{blocks.data(), 4 * 8, 0};
    Texture2D* texture = texture2D(16, 16, kBc1, kUsageDefault, kBindShaderResource, &initial);
    EXPECT_EQ(readBack(texture), blocks);

    // A block written over the second block of the second block row.
    std::vector<u8> one(8, 0xA5);
    const Box box{4, 4, 0, 8, 8, 1};
    EXPECT_EQ(mpContext->updateSubresource(texture, 0, &box, one.data(), 8, 0), kOk);
    std::copy(one.begin(), one.end(), blocks.begin() + (4 + 1) * 8);
    EXPECT_EQ(readBack(texture), blocks);
    const Box unaligned{2, 0, 0, 6, 4, 1};
    EXPECT_EQ(mpContext->updateSubresource(texture, 0, &unaligned, one.data(), 8, 0), kInvalidArg);
    texture->release();
}

TEST_F(GpuDeviceTest, UpdatesAndCopiesMoveTheRightTexels) {
    Texture2D* texture = texture2D(4, 4, kRgba8, kUsageDefault, kBindShaderResource);
    EXPECT_EQ(readBack(texture), std::vector<u8>(64, 0)) << "created without data: zero-filled";

    // A 2x2 box at (1, 2) from rows 12 bytes apart: only 8 bytes of each row are read.
    const u8 source[] = {1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE, 9, 10, 11, 12, 13, 14, 15, 16};
    const Box box{1, 2, 0, 3, 4, 1};
    EXPECT_EQ(mpContext->updateSubresource(texture, 0, &box, source, 12, 0), kOk);
    std::vector<u8> expected(64, 0);
    std::memcpy(&expected[(2 * 4 + 1) * 4], source, 8);
    std::memcpy(&expected[(3 * 4 + 1) * 4], source + 12, 8);
    EXPECT_EQ(readBack(texture), expected);

    struct Bad { Box box; u32 pitch; u32 sub; };
    const Bad bad[] = {
        {{3, 0, 0, 5, 1, 1}, 8, 0},   // past the right edge
        {{0, 3, 0, 1, 5, 1}, 8, 0},   // past the bottom
        {{0, 0, 0, 2, 2, 1}, 4, 0},   // pitch below a row of the box
        {{0, 0, 0, 1, 1, 1}, 4, 1},   // no such subresource
    };
    for (const Bad& b : bad) EXPECT_EQ(mpContext->updateSubresource(texture, b.sub, &b.box, source, b.pitch, 0), kInvalidArg);

    // Region copy into an sRGB texture (one family) and a refused BGRA one.
    Texture2D* srgb = texture2D(4, 4, kRgba8Srgb, kUsageDefault, kBindShaderResource);
    const Box corner{1, 2, 0, 3, 4, 1};
    EXPECT_EQ(mpContext->copySubresourceRegion(srgb, 0, 0, 0, 0, texture, 0, &corner), kOk);
    std::vector<u8> moved(64, 0);
    std::memcpy(&moved[0], source, 8);
    std::memcpy(&moved[16], source + 12, 8);
    EXPECT_EQ(readBack(srgb), moved);
    EXPECT_EQ(mpContext->copySubresourceRegion(srgb, 0, 3, 3, 0, texture, 0, &corner), kInvalidArg);
    Texture2D* bgra = texture2D(4, 4, kBgra8, kUsageDefault, kBindShaderResource);
    EXPECT_EQ(mpContext->copyResource(bgra, texture), kInvalidArg);
    bgra->release();
    srgb->release();
    texture->release();
}

TEST_F(GpuDeviceTest, SubresourcesOfArraysAndVolumesStayApart) {
    // Subresource = level + slice x levels: fill each with its own index.
    struct Case { Dimension dimension; u32 width, height, depth, slices, mips; };
    const Case cases[] = {
        {Dimension::Texture2D, 8, 4, 1, 3, 2},
        {Dimension::Texture1D, 8, 1, 1, 2, 3},
        {Dimension::Texture3D, 4, 4, 4, 1, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<u8>> data;
        std::vector<SubresourceData> initial;
        for (u32 sub = 0; sub < c.slices * c.mips; ++sub) {
            const u32 mip = sub % c.mips;
            const u32 w = mipSize(c.width, mip), h = mipSize(c.height, mip), d = mipSize(c.depth, mip);
            data.emplace_back(size_t(w) * h * d * 4, u8(sub + 1));
            initial.push_back({data.back().data(), w * 4, w * h * 4});
        }
        Resource* gpu = nullptr;
        Resource* staging = nullptr;
        for (u32 usage : {kUsageDefault, kUsageStaging}) {
            const u32 bind = usage == kUsageStaging ? 0u : u32(kBindShaderResource);
            const u32 cpu = usage == kUsageStaging ? u32(kCpuRead) : 0u;
            Resource* made = nullptr;
            if (c.dimension == Dimension::Texture2D) {
                Texture2DDesc desc{c.width, c.height, c.mips, c.slices, kRgba8, {1, 0}, usage, bind, cpu, 0};
                Texture2D* texture = nullptr;
                EXPECT_EQ(mpDevice->createTexture2D(&desc, usage == kUsageDefault ? initial.data() : nullptr, &texture), kOk);
                made = texture;
            } else if (c.dimension == Dimension::Texture1D) {
                Texture1DDesc desc{c.width, c.mips, c.slices, kRgba8, usage, bind, cpu, 0};
                Texture1D* texture = nullptr;
                EXPECT_EQ(mpDevice->createTexture1D(&desc, usage == kUsageDefault ? initial.data() : nullptr, &texture), kOk);
                made = texture;
            } else {
                Texture3DDesc desc{c.width, c.height, c.depth, c.mips, kRgba8, usage, bind, cpu, 0};
                Texture3D* texture = nullptr;
                EXPECT_EQ(mpDevice->createTexture3D(&desc, usage == kUsageDefault ? initial.data() : nullptr, &texture), kOk);
                made = texture;
            }
            ASSERT_NE(made, nullptr);
            (usage == kUsageDefault ? gpu : staging) = made;
        }
        ASSERT_EQ(mpContext->copyResource(staging, gpu), kOk);
        for (u32 sub = 0; sub < c.slices * c.mips; ++sub) {
            const u32 mip = sub % c.mips;
            MappedSubresource mapped;
            ASSERT_EQ(mpContext->map(staging, sub, kMapRead, 0, &mapped), kOk);
            const u8* bytes = static_cast<const u8*>(mapped.mpData);
            const u32 w = mipSize(c.width, mip), h = mipSize(c.height, mip), d = mipSize(c.depth, mip);
            for (u32 z = 0; z < d; ++z) {
                for (u32 y = 0; y < h; ++y) {
                    for (u32 x = 0; x < w * 4; ++x) {
                        ASSERT_EQ(bytes[z * mapped.mDepthPitch + y * mapped.mRowPitch + x], sub + 1)
                            << int(c.dimension) << " sub " << sub << " at " << x << "," << y << "," << z;
                    }
                }
            }
            mpContext->unmap(staging, sub);
        }
        staging->release();
        gpu->release();
    }
}

TEST_F(GpuDeviceTest, BuffersKeepDataAndStableHostStorage) {
    std::vector<u8> data(48);
    for (size_t i = 0; i < data.size(); ++i) data[i] = u8(i + 1);
    BufferDesc desc;
    desc.mByteWidth = 48;
    desc.mBindFlags = kBindVertexBuffer;
    SubresourceData initial{data.data(), 0, 0};
    Buffer* gpu = nullptr;
    ASSERT_EQ(mpDevice->createBuffer(&desc, &initial, &gpu), kOk);
    data.assign(data.size(), 0);  // the layer copied it at the call

    BufferDesc stagingDesc = desc;
    stagingDesc.mUsage = kUsageStaging;
    stagingDesc.mBindFlags = 0;
    stagingDesc.mCpuAccessFlags = kCpuRead | kCpuWrite;
    Buffer* staging = nullptr;
    ASSERT_EQ(mpDevice->createBuffer(&stagingDesc, nullptr, &staging), kOk);
    ASSERT_EQ(mpContext->copyResource(staging, gpu), kOk);
    MappedSubresource first;
    ASSERT_EQ(mpContext->map(staging, 0, kMapRead, 0, &first), kOk);
    EXPECT_EQ(static_cast<const u8*>(first.mpData)[0], 1);
    EXPECT_EQ(static_cast<const u8*>(first.mpData)[47], 48);
    mpContext->unmap(staging, 0);

    // A dynamic buffer: discard-written, then copied; its address never moves
    // and keeps what was written after the unmap.
    BufferDesc dynamicDesc = desc;
    dynamicDesc.mUsage = kUsageDynamic;
    dynamicDesc.mCpuAccessFlags = kCpuWrite;
    Buffer* dynamic = nullptr;
    ASSERT_EQ(mpDevice->createBuffer(&dynamicDesc, nullptr, &dynamic), kOk);
    MappedSubresource write;
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &write), kOk);
    std::memset(write.mpData, 0x5A, 48);
    mpContext->unmap(dynamic, 0);
    EXPECT_EQ(static_cast<const u8*>(write.mpData)[10], 0x5A);
    MappedSubresource again;
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &again), kOk);
    EXPECT_EQ(again.mpData, write.mpData);
    std::memset(again.mpData, 0x11, 48);  // after the first upload's snapshot
    mpContext->unmap(dynamic, 0);
    ASSERT_EQ(mpContext->copyResource(staging, dynamic), kOk);
    MappedSubresource second;
    ASSERT_EQ(mpContext->map(staging, 0, kMapRead, 0, &second), kOk);
    EXPECT_EQ(second.mpData, first.mpData);
    EXPECT_EQ(static_cast<const u8*>(second.mpData)[47], 0x11);
    mpContext->unmap(staging, 0);
    // Only the bytes said to be written reach the device; none, nothing.
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &again), kOk);
    std::memset(again.mpData, 0x22, 48);
    mpContext->unmapWritten(dynamic, 16);
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &again), kOk);
    mpContext->unmapWritten(dynamic, 0);
    ASSERT_EQ(mpContext->copyResource(staging, dynamic), kOk);
    ASSERT_EQ(mpContext->map(staging, 0, kMapRead, 0, &second), kOk);
    EXPECT_EQ(static_cast<const u8*>(second.mpData)[15], 0x22);
    EXPECT_EQ(static_cast<const u8*>(second.mpData)[16], 0x11) << "not written: the device keeps the last upload";
    mpContext->unmap(staging, 0);
    // Ranges: each reaches the device, one past the end is cut there.
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &again), kOk);
    std::memset(again.mpData, 0x33, 48);
    const u32 ranges[2][2] = {{20, 4}, {44, 100}};
    mpContext->unmapWrittenRanges(dynamic, ranges, 2);
    ASSERT_EQ(mpContext->copyResource(staging, dynamic), kOk);
    ASSERT_EQ(mpContext->map(staging, 0, kMapRead, 0, &second), kOk);
    const u8* bytes = static_cast<const u8*>(second.mpData);
    EXPECT_EQ(bytes[19], 0x11);
    EXPECT_EQ(bytes[20], 0x33);
    EXPECT_EQ(bytes[23], 0x33);
    EXPECT_EQ(bytes[24], 0x11);
    EXPECT_EQ(bytes[47], 0x33);
    mpContext->unmap(staging, 0);
    // The ranges go up from the buffer's own storage, so its next map waits
    // for them: what is written after that map is not what they uploaded,
    // even with the device kept busy by a large upload queued before.
    std::vector<u8> large(64u << 20, 0x01);
    BufferDesc largeDesc = desc;
    largeDesc.mByteWidth = u32(large.size());
    const SubresourceData largeData{large.data(), 0, 0};
    Buffer* busy = nullptr;
    ASSERT_EQ(mpDevice->createBuffer(&largeDesc, &largeData, &busy), kOk);
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &again), kOk);
    std::memset(again.mpData, 0x44, 48);
    const u32 head[1][2] = {{0, 8}};
    mpContext->unmapWrittenRanges(dynamic, head, 1);
    ASSERT_EQ(mpContext->map(dynamic, 0, kMapWriteDiscard, 0, &again), kOk);
    std::memset(again.mpData, 0x55, 48);
    mpContext->unmapWritten(dynamic, 0);
    ASSERT_EQ(mpContext->copyResource(staging, dynamic), kOk);
    ASSERT_EQ(mpContext->map(staging, 0, kMapRead, 0, &second), kOk);
    EXPECT_EQ(bytes[0], 0x44);
    EXPECT_EQ(bytes[7], 0x44);
    EXPECT_EQ(bytes[8], 0x22);
    mpContext->unmap(staging, 0);
    busy->release();
    dynamic->release();
    staging->release();
    gpu->release();  // released with work queued: deletion goes behind it
}

TEST_F(GpuDeviceTest, DepthClearsAndViewsHoldTheirResource) {
    Texture2D* depth = texture2D(8, 8, kD24S8, kUsageDefault, kBindDepthStencil);
    DepthStencilView* view = nullptr;
    ASSERT_EQ(mpDevice->createDepthStencilView(depth, nullptr, &view), kOk);
    RenderTargetView* wrong = nullptr;
    EXPECT_EQ(mpDevice->createRenderTargetView(depth, nullptr, &wrong), kInvalidArg);
    depth->release();  // the view keeps it alive
    mpContext->clearDepthStencilView(view, kClearDepth | kClearStencil, 0.25f, 7);
    mpContext->flush();
    Resource* held = view->getResource();
    EXPECT_EQ(held->refCount(), 2u);
    held->release();
    view->release();
}

TEST(GpuDeviceCreationTest, InjectedFailures) {
    struct Case { Config config; Result expected; u32 lastError; };
    Config missing;
    missing.mDriverMissing = true;
    Config failing;
    failing.mCreateFailure = kFail;
    failing.mCreateLastError = 1234;
    Config old;
    old.mFeatureLevel = 0xa100;
    const Case cases[] = {
        {missing, kUnsupported, u32(kUnsupported)},
        {failing, kFail, 1234},
        {old, kUnsupported, u32(kUnsupported)},
    };
    EXPECT_FALSE(isDriverAvailable(missing));
    for (const Case& c : cases) {
        Device* device = reinterpret_cast<Device*>(1);
        EXPECT_EQ(Device::create(c.config, &device, nullptr), c.expected);
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(nOs::lastError(), c.lastError);
    }

    Config oom;
    oom.mOutOfMemoryAt = 2;
    oom.mSynchronous = true;
    Device* device = nullptr;
    ASSERT_EQ(Device::create(oom, &device, nullptr), kOk);
    BufferDesc desc;
    desc.mByteWidth = 16;
    desc.mBindFlags = kBindVertexBuffer;
    Buffer* buffers[3] = {};
    EXPECT_EQ(device->createBuffer(&desc, nullptr, &buffers[0]), kOk);
    EXPECT_EQ(device->createBuffer(&desc, nullptr, &buffers[1]), kOutOfMemory);
    EXPECT_EQ(device->createBuffer(&desc, nullptr, &buffers[2]), kOk);
    EXPECT_EQ(buffers[1], nullptr);
    buffers[0]->release();
    buffers[2]->release();
    EXPECT_NE(device->renderer().find("llvmpipe"), std::string::npos) << device->renderer();
    // llvmpipe has every format natively, BC7 included.
    EXPECT_EQ(device->callLog().count("Format "), 0u);
    device->release();
}


TEST_F(GpuDeviceTest, MultisampledArraysStartZeroAndResolvePerSlice) {
    Texture2DDesc desc;
    desc.mWidth = 8;
    desc.mHeight = 8;
    desc.mArraySize = 2;
    desc.mFormat = kRgba8;
    desc.mSampleDesc.mCount = 4;
    desc.mBindFlags = kBindRenderTarget;
    Texture2D* multisampled = nullptr;
    ASSERT_EQ(mpDevice->createTexture2D(&desc, nullptr, &multisampled), kOk);
    RenderTargetViewDesc viewDesc;
    viewDesc.mViewDimension = 7;  // 2D MS array
    viewDesc.mTexture2DMSArray = {1, 1};
    RenderTargetView* view = nullptr;
    ASSERT_EQ(mpDevice->createRenderTargetView(multisampled, &viewDesc, &view), kOk);
    const f32 colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    mpContext->clearRenderTargetView(view, colour);

    Texture2D* resolved = texture2D(8, 8, kRgba8);
    ASSERT_EQ(mpContext->resolveSubresource(resolved, 0, multisampled, 0, kRgba8), kOk);
    EXPECT_EQ(readBack(resolved), std::vector<u8>(8 * 8 * 4, 0)) << "created without data: zeros";
    ASSERT_EQ(mpContext->resolveSubresource(resolved, 0, multisampled, 1, kRgba8), kOk);
    const std::vector<u8> pixels = readBack(resolved);
    EXPECT_EQ(std::vector<u8>(pixels.end() - 4, pixels.end()), (std::vector<u8>{64, 128, 191, 255}));
    EXPECT_EQ(mpContext->resolveSubresource(resolved, 0, resolved, 0, kRgba8), kInvalidArg) << "single-sample source";
    view->release();
    resolved->release();
    multisampled->release();
}

}  // namespace
}  // namespace nGpu
