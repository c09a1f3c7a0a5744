#include "core/system/KxNetTableSink.h"

#include <gtest/gtest.h>

#include "core/support/RecordingAllocator.h"

namespace {

const char* const kNames[] = {"ACH_FIRST", "ACH_SECOND", "ACH_THIRD"};
const u32 kValues[] = {10, 20, 30};

class KxNetTableSinkTest : public ::testing::Test {
protected:
    cRecordingAllocator mGlobal;
    cSlotOverride mGlobalSlot{KX_SLOT_GLOBAL, &mGlobal};
};

// Points kxNetPlatform at a platform object of the test's own.
class cPlatformScope {
public:
    cPlatformScope() : mpSaved(kxNetPlatform) { kxNetPlatform = &mPlatform; }
    ~cPlatformScope() { kxNetPlatform = mpSaved; }
    cPlatformScope(const cPlatformScope&) = delete;
    cPlatformScope& operator=(const cPlatformScope&) = delete;

    KxNetPlatform mPlatform;

private:
    KxNetPlatform* mpSaved;
};

TEST_F(KxNetTableSinkTest, CreatedFromTheGlobalSlotWithCountZero) {
    KxNetTableSink* sink = KxNetTableSink::create();
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(mGlobal.mAllocs, 1u);
    EXPECT_EQ(mGlobal.mpLastBlock, static_cast<void*>(sink));
    EXPECT_EQ(sink->getRefCount(), 0u);
    EXPECT_EQ(sink->getDTI(), &KxObject::DTI);
    kxDelete(sink, KX_DELETE_FREE);
    EXPECT_EQ(mGlobal.mLastFreed, mGlobal.mpLastBlock);

    mGlobal.mRefuse = true;
    EXPECT_EQ(KxNetTableSink::create(), nullptr);
}

TEST_F(KxNetTableSinkTest, QueryAnswersBaseAndSinkNumbersOnly) {
    KxNetTableSink* sink = KxNetTableSink::create();
    ASSERT_NE(sink, nullptr);
    for (u32 number : {KxNetInterface::BASE_ID, KxNetTableSink::INTERFACE_ID}) {
        KxNetInterface* face = nullptr;
        u32 before = sink->getRefCount();
        EXPECT_TRUE(sink->query(number, &face));
        EXPECT_EQ(face, static_cast<KxNetInterface*>(sink));
        EXPECT_EQ(sink->getRefCount(), before + 1);
    }
    KxNetInterface* face = sink;
    EXPECT_FALSE(sink->query(1, &face));
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(sink->getRefCount(), 2u);
    EXPECT_EQ(sink->release(), 1u);
    EXPECT_EQ(sink->release(), 0u);
}

// The achievements system's use: two queries, the table, two releases.
TEST_F(KxNetTableSinkTest, SecondReleaseOfTwoQueriesDeletesTheSink) {
    cPlatformScope platform;
    KxNetTableSink* sink = KxNetTableSink::create();
    ASSERT_NE(sink, nullptr);
    KxNetInterface* first = nullptr;
    KxNetInterface* second = nullptr;
    ASSERT_TRUE(sink->query(KxNetTableSink::INTERFACE_ID, &first));
    ASSERT_TRUE(first->query(KxNetTableSink::INTERFACE_ID, &second));
    EXPECT_EQ(sink->getRefCount(), 2u);

    KxNetNameTable table{3, kNames};
    KxNetTableSink::fromInterface(second)->setNameTable(table);

    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(mGlobal.mFrees, 0u);
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(mGlobal.mFrees, 1u);
    EXPECT_EQ(mGlobal.mLastFreed, mGlobal.mpLastBlock);

    const char* name = nullptr;
    EXPECT_TRUE(platform.mPlatform.getName(2, name));
    EXPECT_STREQ(name, "ACH_THIRD");
}

TEST_F(KxNetTableSinkTest, TablesPassThroughByPointer) {
    cPlatformScope platform;
    KxNetTableSink* sink = KxNetTableSink::create();
    ASSERT_NE(sink, nullptr);
    const char* names[] = {"one", "two"};
    sink->setNameTable({2, names});
    sink->setNameValueTable({3, kNames, kValues});
    kxDelete(sink, KX_DELETE_FREE);

    // The platform object reads the caller's tables, not copies.
    names[1] = "changed";
    const char* name = nullptr;
    EXPECT_TRUE(platform.mPlatform.getName(1, name));
    EXPECT_STREQ(name, "changed");
    EXPECT_FALSE(platform.mPlatform.getName(2, name));

    EXPECT_TRUE(platform.mPlatform.getValueName(0, name));
    EXPECT_STREQ(name, "ACH_FIRST");
    EXPECT_FALSE(platform.mPlatform.getValueName(3, name));
    EXPECT_EQ(platform.mPlatform.getValue(2), 30u);
    EXPECT_EQ(platform.mPlatform.getValue(3), 0u);

    platform.mPlatform.setNameValueTable({3, kNames, nullptr});
    EXPECT_EQ(platform.mPlatform.getValue(0), 0u);
}

TEST_F(KxNetTableSinkTest, TableCallsDoNothingWithoutPlatformObject) {
    KxNetPlatform* saved = kxNetPlatform;
    kxNetPlatform = nullptr;
    KxNetTableSink* sink = KxNetTableSink::create();
    ASSERT_NE(sink, nullptr);
    sink->setNameTable({3, kNames});
    sink->setNameValueTable({3, kNames, kValues});
    kxDelete(sink, KX_DELETE_FREE);
    kxNetPlatform = saved;
}

}  // namespace
