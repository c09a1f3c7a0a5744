#include "app/vibration/sVibration.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/resource/ResourceTestClasses.h"
#include "app/vibration/VibrationFile.h"
#include "app/vibration/VibrationTestSupport.h"
#include "core/io/KxMemoryStream.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"

namespace {

using namespace nVibrationTest;

TEST(rVibrationTest, LoadsSavesAndUnloads) {
    const std::vector<u8> bytes = basicFile().bytes();
    Owned<rVibration> resource = make<rVibration>();
    ASSERT_TRUE(loadInto(*resource, bytes));
    EXPECT_FLOAT_EQ(resource->mBaseFps, 30.0f);
    EXPECT_EQ(resource->mListNum, 4u);
    EXPECT_EQ(resource->getPadKind(0), 1u);
    EXPECT_EQ(resource->getCameraKind(2), 1u);
    EXPECT_EQ(resource->getPadKind(9), 0u);
    rVibration::CameraBlock block;
    ASSERT_TRUE(resource->getCameraBlock(2, block));
    EXPECT_EQ(block.mDuration, 3000u);
    EXPECT_FALSE(resource->getCameraBlock(0, block));

    KxMemoryStream out;
    ASSERT_TRUE(resource->save(out));
    ASSERT_EQ(out.tell(), bytes.size());
    EXPECT_EQ(std::vector<u8>(out.getBuffer(), out.getBuffer() + bytes.size()), bytes);

    KxPropertyList list;
    resource->buildPropertyList(list);
    EXPECT_EQ(list.findByName("mResourceSize")->getU32(), (bytes.size() - 16) + sizeof(rVibration));

    resource->unload();
    EXPECT_EQ(resource->getDataSize(), 0u);
    EXPECT_EQ(resource->mListNum, 0u);
    EXPECT_FALSE(resource->save(out));
}

TEST(rVibrationTest, BadFilesFailAndLeaveTheResourceUnloaded) {
    const std::vector<u8> good = basicFile().bytes();
    struct Case {
        const char* mWhat;
        void (*mBreak)(std::vector<u8>&);
    };
    const Case cases[] = {
        {"empty", [](std::vector<u8>& b) { b.clear(); }},
        {"short header", [](std::vector<u8>& b) { b.resize(10); }},
        {"magic", [](std::vector<u8>& b) { b[0] ^= 1; }},
        {"version low bit", [](std::vector<u8>& b) { b[4] ^= 1; }},
        {"version high bit", [](std::vector<u8>& b) { b[7] ^= 0x80; }},
        {"data size past the bytes", [](std::vector<u8>& b) { VibrationFile::put32(b, 8, b.size() - 15); }},
        {"data size 0", [](std::vector<u8>& b) { VibrationFile::put32(b, 8, 0); }},
        {"entries past the data", [](std::vector<u8>& b) { VibrationFile::put16(b, 14, 40); }},
        {"pad block past the data",
         [](std::vector<u8>& b) { VibrationFile::put32(b, 16, 1u | static_cast<u32>(b.size() - 16 - 43) << 8); }},
        {"camera block past the data",
         [](std::vector<u8>& b) { VibrationFile::put32(b, 16 + 32 + 4, 1u | 0xFFFFFFu << 8); }},
    };
    for (const Case& c : cases) {
        std::vector<u8> bytes = good;
        c.mBreak(bytes);
        Owned<rVibration> resource = make<rVibration>();
        EXPECT_FALSE(loadInto(*resource, bytes)) << c.mWhat;
        EXPECT_EQ(resource->getDataSize(), 0u) << c.mWhat;
        EXPECT_EQ(resource->mListNum, 0u) << c.mWhat;
    }
    // A block that ends exactly at the data's end is fine.
    std::vector<u8> edge = good;
    VibrationFile::put32(edge, 16, 1u | static_cast<u32>(edge.size() - 16 - 44) << 8);
    Owned<rVibration> resource = make<rVibration>();
    EXPECT_TRUE(loadInto(*resource, edge));
}

// Requests and the default resource keep counted references to resources
// that the manager owns.
class sVibrationResourceTest : public ResourceManagerTest {};

TEST_F(sVibrationResourceTest, RequestsAndTheDefaultResourceHoldReferences) {
    const std::vector<u8> bytes = basicFile().bytes();
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(bytes.data()), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    cResource* loaded = mpManager->loadFromStream(stream, &rVibration::DTI, "vib\\basic", 2);
    ASSERT_NE(loaded, nullptr);
    rVibration* resource = static_cast<rVibration*>(loaded);
    const u64 key = resource->getId();
    Owned<sVibration> vibration = make<sVibration>();
    KxPropertyList list;
    vibration->buildPropertyList(list);
    list.findByName("mpVibration")->setU64(reinterpret_cast<u64>(resource));
    EXPECT_EQ(vibration->getVibration(), resource);
    const s32 id = vibration->request(1, 0, kPad0);
    EXPECT_EQ(resource->getRefCount(), 3);
    mpManager->release(resource);
    vibration->reset();  // drops the default; the request ends with it
    EXPECT_EQ(vibration->getRequest(0).mParts, 0);
    EXPECT_EQ(mpManager->findResource(key), nullptr);
    vibration->stop(id);
}

}  // namespace
