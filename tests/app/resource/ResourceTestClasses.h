#pragma once
// Resource classes of the resource tests and a manager set up in a scratch
// start directory (the manager moves the current directory; the scope puts
// it back).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "app/resource/sResource.h"
#include "core/support/FileTestSupport.h"

// Counts of the test classes, reset by each fixture.
struct ResourceCounts {
    std::atomic<u32> mLoads{0};
    std::atomic<u32> mPostLoads{0};
    std::atomic<u32> mCreated{0};
    std::atomic<u32> mDestroyed{0};
    std::atomic<u32> mEmpty{0};
    // While set, loads wait (the loader thread stays busy).
    std::atomic<bool> mHoldLoads{false};
    std::atomic<u32> mLoadsWaiting{0};
};
ResourceCounts& resourceCounts();

// Native (under "nativeDX11x64"), extension "tst", can be created empty. Its
// load reads the stream's whole size and fails on a short read or on data
// beginning with "bad".
class rTestBlob : public cResource {
    KX_DECLARE_CLASS(rTestBlob)

public:
    rTestBlob();
    ~rTestBlob() override;
    const char* getExtension() override { return "tst"; }
    bool load(KxStream& stream) override;
    bool postLoad() override;
    bool createEmpty() override;

    std::string mData;
};

// Under the "resource" root, extension "txs".
class rTestSource : public rTestBlob {
    KX_DECLARE_CLASS(rTestSource)

public:
    rTestSource() { mAttr = 0; }
    const char* getExtension() override { return "txs"; }
};

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file under the native (or resource) root; folders are made.
    void writeResource(const std::string& relative, const std::string& content, bool native = true);
    std::string nativeHost(const std::string& relative) const { return mDir.host("nativeDX11x64/" + relative); }
    // Waits (bounded) until the resource's state has one of the bits.
    static bool waitForState(const cResource* resource, u32 bits);

    ScratchDir mDir;
    std::unique_ptr<cCurrentDirectoryScope> mScope;
    std::string mRoot;  // engine form of the scratch start directory
    sResource* mpManager = nullptr;
};
