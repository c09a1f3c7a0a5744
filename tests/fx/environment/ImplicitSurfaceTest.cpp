// The implicit-surface resource: the fixture writer's valid files load with
// their records and buffers (none made for an empty part), and every broken
// one is refused with nothing kept.
#include <gtest/gtest.h>

#include <cstring>

#include "core/io/KxMemoryStream.h"
#include "core/property/KxPropertyList.h"
#include "fx/environment/rImplicitSurface.h"
#include "model_fixture/ImplicitSurfaceWriter.h"
#include "render/support/RootPackageRender.h"

namespace {

class ImplicitSurfaceTest : public RootPackageRender {
protected:
    bool load(rImplicitSurface& surface, std::vector<uint8_t> bytes) {
        KxMemoryStream stream;
        stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
        return surface.load(stream);
    }
};

TEST_F(ImplicitSurfaceTest, ValidFilesLoadTheirRecordsAndBuffers) {
    struct Expect {
        const char* name;
        u32 records;
        bool buffers;
    };
    const Expect expects[] = {{"box", 1, true}, {"empty", 0, false}, {"unknown_format", 1, true}, {"two_ranges", 2, true}};
    const auto files = nModelFixture::validImplicitSurfaces();
    ASSERT_EQ(files.size(), std::size(expects));
    for (size_t i = 0; i < files.size(); ++i) {
        const Expect& e = expects[i];
        ASSERT_EQ(files[i].name, e.name);
        rImplicitSurface surface;
        ASSERT_TRUE(load(surface, files[i].bytes)) << e.name;
        EXPECT_EQ(surface.getPrimitiveInfoNum(), e.records) << e.name;
        EXPECT_EQ(surface.getVertexBuffer() != nullptr, e.buffers) << e.name;
        EXPECT_EQ(surface.getIndexBuffer() != nullptr, e.buffers) << e.name;
        for (u32 n = 0; n < e.records; ++n) {
            const rImplicitSurface::PrimitiveInfo* info = surface.getPrimitiveInfo(n);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->mVertexFormat, 0u) << e.name << ": no layout of that hash";
            EXPECT_EQ(info->mStride, 12u);
            EXPECT_EQ(info->mMin.w, 0.0f);
        }
    }
    rImplicitSurface box;
    ASSERT_TRUE(load(box, nModelFixture::implicitSurfaceFile(nModelFixture::boxSurface({-1, -2, -3}, {4, 5, 6}))));
    const rImplicitSurface::PrimitiveInfo& info = *box.getPrimitiveInfo(0);
    EXPECT_EQ(info.mMax.x, 4.0f);
    EXPECT_EQ(info.mMax.z, 6.0f);
    EXPECT_EQ(info.mMin.y, -2.0f);
    EXPECT_EQ(info.mIndexCount, 36u);
    EXPECT_EQ(box.getPrimitiveInfo(1), nullptr);
    EXPECT_STREQ(box.getExtension(), "is");
    KxPropertyList list;
    box.buildPropertyList(list);
    EXPECT_NE(list.findByName("mPrimitiveInfoNum"), nullptr);
}

TEST_F(ImplicitSurfaceTest, BrokenFilesAreRefusedKeepingNothing) {
    for (const auto& file : nModelFixture::brokenImplicitSurfaces()) {
        rImplicitSurface surface;
        EXPECT_FALSE(load(surface, file.bytes)) << file.name;
        EXPECT_EQ(surface.getPrimitiveInfoNum(), 0u) << file.name;
        EXPECT_EQ(surface.getVertexBuffer(), nullptr) << file.name;
        EXPECT_EQ(surface.getIndexBuffer(), nullptr) << file.name;
    }
    // A refused file keeps what an earlier one loaded.
    rImplicitSurface surface;
    ASSERT_TRUE(load(surface, nModelFixture::validImplicitSurfaces()[0].bytes));
    EXPECT_FALSE(load(surface, nModelFixture::brokenImplicitSurfaces()[1].bytes));
    EXPECT_EQ(surface.getPrimitiveInfoNum(), 1u);
}

}  // namespace
