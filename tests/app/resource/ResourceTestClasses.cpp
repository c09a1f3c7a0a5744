#include "app/resource/ResourceTestClasses.h"

#include <filesystem>
#include <vector>

#include "core/object/KxDefineClass.h"
#include "platform/os/Thread.h"

KX_DEFINE_CLASS(rTestBlob, cResource, 0);
KX_DEFINE_CLASS(rTestSource, rTestBlob, 0);

ResourceCounts& resourceCounts() {
    static ResourceCounts counts;
    return counts;
}

rTestBlob::rTestBlob() {
    mAttr = ATTR_NATIVE | ATTR_CAN_CREATE_EMPTY;
    resourceCounts().mCreated.fetch_add(1);
}

rTestBlob::~rTestBlob() { resourceCounts().mDestroyed.fetch_add(1); }

bool rTestBlob::load(KxStream& stream) {
    ResourceCounts& counts = resourceCounts();
    counts.mLoads.fetch_add(1);
    if (counts.mHoldLoads.load()) {
        counts.mLoadsWaiting.fetch_add(1);
        while (counts.mHoldLoads.load()) nOs::sleep(1);
        counts.mLoadsWaiting.fetch_sub(1);
    }
    const u32 size = stream.getSize();
    std::vector<char> bytes(size);
    // Several reads, as a class reading records would.
    u32 got = 0;
    while (got < size) {
        const u32 step = size - got < 70000 ? size - got : 70000;
        const u32 read = stream.read(bytes.data() + got, step);
        if (read == 0) break;
        got += read;
    }
    mData.assign(bytes.data(), got);
    return got == size && mData.rfind("bad", 0) != 0;
}

bool rTestBlob::postLoad() {
    resourceCounts().mPostLoads.fetch_add(1);
    return true;
}

bool rTestBlob::createEmpty() {
    resourceCounts().mEmpty.fetch_add(1);
    return true;
}

void ResourceManagerTest::SetUp() {
    ResourceCounts& counts = resourceCounts();
    counts.mLoads = 0;
    counts.mPostLoads = 0;
    counts.mDestroyed = 0;
    counts.mEmpty = 0;
    counts.mHoldLoads = false;
    mScope = std::make_unique<cCurrentDirectoryScope>();
    std::filesystem::create_directories(mDir.host("nativeDX11x64"));
    std::filesystem::create_directories(mDir.host("resource"));
    mRoot = enginePathOf(mDir.path());
    ASSERT_TRUE(kxSetCurrentDirectory(mRoot.c_str()));
    mpManager = kxNew<sResource>();
    ASSERT_NE(mpManager, nullptr);
    counts.mDestroyed = 0;  // the type table's probes
    counts.mCreated = 0;
}

void ResourceManagerTest::TearDown() {
    resourceCounts().mHoldLoads = false;
    kxDelete(mpManager);
    mScope.reset();
}

void ResourceManagerTest::writeResource(const std::string& relative, const std::string& content, bool native) {
    std::string hostRelative = relative;
    for (char& c : hostRelative) {
        if (c == '\\') c = '/';
    }
    const std::string host = mDir.host(std::string(native ? "nativeDX11x64/" : "resource/") + hostRelative);
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    writeHostFile(host, content);
}

bool ResourceManagerTest::waitForState(const cResource* resource, u32 bits) {
    for (int i = 0; i < 10000; ++i) {
        if ((resource->getState() & bits) != 0) return true;
        nOs::sleep(1);
    }
    return false;
}
