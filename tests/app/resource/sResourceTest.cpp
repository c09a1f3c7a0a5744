#include "app/resource/sResource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "app/resource/ResourceTestClasses.h"
#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "core/io/KxFileInfo.h"
#include "core/property/KxPropertyList.h"
#include "core/property/KxPropertyTypeHandler.h"

TEST_F(ResourceManagerTest, RootsAndCurrentDirectory) {
    EXPECT_EQ(std::string(mpManager->getRootDirectory()), mRoot);
    EXPECT_EQ(std::string(mpManager->getResourcePath()), mRoot + "\\resource");
    EXPECT_EQ(std::string(mpManager->getNativePath()), mRoot + "\\nativeDX11x64");
    EXPECT_EQ(std::string(kxGetCurrentDirectory()), mRoot + "\\resource");
    EXPECT_EQ(sResource::getInstance(), mpManager);
    char name[64];
    std::snprintf(name, sizeof(name), "LoadSemaphore 0X%08x", static_cast<unsigned>(::getpid()));
    EXPECT_STREQ(mpManager->getSemaphoreName(), name);
}

TEST_F(ResourceManagerTest, TypeTableListsEachCreatableClassOnceParentsFirst) {
    std::set<const KxDTI*> seen;
    int blob = -1;
    int source = -1;
    for (u32 i = 0; i < mpManager->getTypeCount(); ++i) {
        const sResource::TypeInfo& type = mpManager->getTypeInfo(i);
        EXPECT_TRUE(seen.insert(type.mpDTI).second) << type.mpDTI->getName();
        EXPECT_FALSE(type.mpDTI->isAbstract());
        if (type.mpDTI == &rTestBlob::DTI) blob = static_cast<int>(i);
        if (type.mpDTI == &rTestSource::DTI) source = static_cast<int>(i);
    }
    ASSERT_GE(blob, 0);
    ASSERT_GT(source, blob);
    EXPECT_STREQ(mpManager->getTypeInfo(blob).mExt, "tst");
    EXPECT_EQ(mpManager->getTypeInfo(blob).mAttr, cResource::ATTR_NATIVE | cResource::ATTR_CAN_CREATE_EMPTY);
    EXPECT_EQ(mpManager->getTypeInfo(source).mAttr, 0u);
    EXPECT_EQ(seen.count(&cResource::DTI), 0u);
}

TEST_F(ResourceManagerTest, TheTypeTableIsTheLastPropertyWithTheTypeCountAsLength) {
    KxPropertyList list;
    mpManager->buildPropertyList(list);
    KxProperty* types = list.findByName("mTypeInfo");
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->mCount, mpManager->getTypeCount());
    EXPECT_EQ(types->getType(), KX_PROP_TYPE_CLASS);
    EXPECT_EQ(list.findByName("mRemoteConvert")->mNext, types);
}

TEST_F(ResourceManagerTest, FileTimeIsCreationForNativeResourcesAndLastWriteOtherwise) {
    writeResource("t\\dated.tst", "x");
    const std::string path = mRoot + "\\nativeDX11x64\\t\\dated.tst";
    // A last-write time far from the creation time, so the two cannot be confused.
    std::filesystem::last_write_time(nativeHost("t/dated.tst"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400));
    KxFile::FileInfo info;
    ASSERT_TRUE(info.find(path.c_str()));
    ASSERT_NE(info.mCreation, info.mLastWrite);

    rTestBlob* native = kxNew<rTestBlob>();
    rTestSource* plain = kxNew<rTestSource>();
    s64 time = -1;
    native->getFileTime(&time, path.c_str());
    EXPECT_EQ(time, info.mCreation);
    plain->getFileTime(&time, path.c_str());
    EXPECT_EQ(time, info.mLastWrite);
    plain->getFileTime(&time, (mRoot + "\\nativeDX11x64\\t\\missing.tst").c_str());
    EXPECT_EQ(time, 0);
    kxDelete(native);
    kxDelete(plain);
}

TEST_F(ResourceManagerTest, BuildArchiveRequestsEveryArcXmlOnceAndReleasesIt) {
    // Archive descriptions, with the archives' data beside them (the test
    // class stands in for the archive class: extension "txs").
    for (const char* name : {"top.arc.xml", "top.txs", "a\\one.ARC.XML", "a\\one.txs", "a\\b\\deep.arc.xml",
                             "a\\b\\deep.txs", "a\\note.txt", "a\\two.arc.xml.bak", ".hidden\\skip.arc.xml",
                             ".hidden\\skip.txs", "a\\.dot.arc.xml"}) {
        writeResource(name, "data", false);
    }
    mpManager->setArchiveClass(&rTestSource::DTI);
    resourceCounts().mLoads = 0;
    resourceCounts().mDestroyed = 0;
    mpManager->mBuildComplete = false;

    KxPropertyList list;
    mpManager->buildPropertyList(list);
    list.findByName("Build Archive")->fireEvent();

    EXPECT_TRUE(mpManager->mBuildComplete);
    // top, a\one and a\b\deep: loaded, released at once, nothing left behind.
    EXPECT_EQ(resourceCounts().mLoads.load(), 3u);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 3u);
    EXPECT_EQ(mpManager->findResource(sResource::makeKey(&rTestSource::DTI, "a\\one")), nullptr);
}

TEST_F(ResourceManagerTest, SynchronousRequestsShareOneObjectAndStampLoads) {
    writeResource("a\\one.tst", "first");
    writeResource("a/two.tst", "second");
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "a\\missing", sResource::OPTION_SYNC), nullptr);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 1u);  // a failed load never enters the table
    cResource* one = mpManager->getResource(&rTestBlob::DTI, "a\\one", sResource::OPTION_SYNC);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->getTag(), 2u);  // the failed load took no stamp
    EXPECT_EQ(one->getState(), cResource::STATE_LOADED);
    EXPECT_EQ(one->getSize(), 5u);
    EXPECT_EQ(static_cast<rTestBlob*>(one)->mData, "first");
    cResource* again = mpManager->getResource(&rTestBlob::DTI, "\\a\\one", sResource::OPTION_SYNC);
    EXPECT_EQ(again, one);
    EXPECT_EQ(one->getRefCount(), 2);
    cResource* two = mpManager->getResource(&rTestBlob::DTI, "a\\two", sResource::OPTION_SYNC);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getTag(), 3u);
    EXPECT_EQ(resourceCounts().mPostLoads.load(), 2u);

    mpManager->release(one);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 1u);
    mpManager->release(again);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 2u);
    EXPECT_EQ(mpManager->findResource(sResource::makeKey(&rTestBlob::DTI, "a\\one")), nullptr);
    mpManager->release(two);
}

TEST_F(ResourceManagerTest, FindOnlyCreateOnlyAndQualityOptions) {
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "q\\none", sResource::OPTION_FIND_ONLY), nullptr);
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "q\\none", 0), nullptr);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 0u);  // nothing was made

    cResource* made = mpManager->getResource(&rTestBlob::DTI, "q\\made", sResource::OPTION_CREATE_ONLY | 0x8000);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getSize(), 0u);
    EXPECT_EQ(made->getQuality(), 2u);
    EXPECT_EQ(made->getState(), 0u);
    EXPECT_NE(made->getAttr() & cResource::ATTR_NO_FILE, 0u);
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "q\\made", sResource::OPTION_CREATE_ONLY), made);
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "q\\made", sResource::OPTION_FIND_ONLY), made);
    EXPECT_EQ(made->getRefCount(), 3);
    for (int i = 0; i < 3; ++i) mpManager->release(made);

    struct Case {
        u32 options;
        u32 quality;
    };
    const Case cases[] = {{0x1000, 0}, {0x2000, 1}, {0x4000, 3}, {0x8000, 4}, {0x6000, 3}, {0x9000, 4}, {0, 2}};
    for (const Case& c : cases) {
        const std::string path = "q\\quality" + std::to_string(c.options);
        writeResource(path + ".tst", "data");
        cResource* resource = mpManager->getResource(&rTestBlob::DTI, path.c_str(), sResource::OPTION_SYNC | c.options);
        ASSERT_NE(resource, nullptr) << c.options;
        EXPECT_EQ(resource->getQuality(), c.quality) << c.options;
        mpManager->release(resource);
    }
}

TEST_F(ResourceManagerTest, FiveKeysOfOneBucketAreFoundAndReleased) {
    std::vector<std::string> paths;
    const u64 wanted = sResource::makeKey(&rTestBlob::DTI, "b\\0") & 0x7FF;
    for (int i = 0; paths.size() < 5 && i < 1000000; ++i) {
        const std::string path = "b\\" + std::to_string(i);
        if ((sResource::makeKey(&rTestBlob::DTI, path.c_str()) & 0x7FF) == wanted) paths.push_back(path);
    }
    ASSERT_EQ(paths.size(), 5u);
    std::vector<cResource*> made;
    for (const std::string& path : paths) {
        made.push_back(mpManager->getResource(&rTestBlob::DTI, path.c_str(), sResource::OPTION_CREATE_ONLY));
        ASSERT_NE(made.back(), nullptr);
    }
    // Release from the first so that the overflowed fifth is removed from
    // its own slot, not from a freed one of the home bucket.
    for (size_t i = 0; i < made.size(); ++i) {
        const u64 key = sResource::makeKey(&rTestBlob::DTI, paths[i].c_str());
        cResource* found = mpManager->findResource(key);
        EXPECT_EQ(found, made[i]) << paths[i];
        mpManager->release(found);
        mpManager->release(made[i]);
        EXPECT_EQ(mpManager->findResource(key), nullptr) << paths[i];
        EXPECT_EQ(resourceCounts().mDestroyed.load(), i + 1);
    }
    // The freed home slots take a new resource of the bucket again.
    cResource* again = mpManager->getResource(&rTestBlob::DTI, paths[4].c_str(), sResource::OPTION_CREATE_ONLY);
    EXPECT_EQ(mpManager->findResource(again->getId()), again);
    mpManager->release(again);
    mpManager->release(again);
}

TEST_F(ResourceManagerTest, FailedResourceIsReplacedAndStaysValidForItsHolder) {
    cResource* failed = mpManager->getResource(&rTestBlob::DTI, "f\\late", sResource::OPTION_ASYNC);
    ASSERT_NE(failed, nullptr);
    ASSERT_TRUE(waitForState(failed, cResource::STATE_FAILED));
    EXPECT_EQ(failed->getTag(), 0u);
    writeResource("f\\late.tst", "now here");
    cResource* loaded = mpManager->getResource(&rTestBlob::DTI, "f\\late", sResource::OPTION_SYNC);
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded, failed);
    EXPECT_EQ(failed->getMarker(), cResource::MARKER);
    EXPECT_STREQ(failed->getPath(), "f\\late");
    mpManager->release(failed);  // leaves the new one in the table
    EXPECT_EQ(mpManager->findResource(loaded->getId()), loaded);
    mpManager->release(loaded);
    mpManager->release(loaded);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 2u);
}

TEST_F(ResourceManagerTest, CreateEmptyOnlyWithOption40AndLoadFromStream) {
    EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, "e\\new\\thing", sResource::OPTION_SYNC), nullptr);
    EXPECT_FALSE(std::filesystem::exists(nativeHost("e/new")));
    cResource* empty = mpManager->getResource(&rTestBlob::DTI, "e\\new\\thing", 0x41);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getState(), cResource::STATE_LOADED);
    EXPECT_EQ(resourceCounts().mEmpty.load(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(nativeHost("e/new")));
    mpManager->release(empty);
    // Without attribute 0x04 a missing file stays a failure.
    EXPECT_EQ(mpManager->getResource(&rTestSource::DTI, "e\\src", 0x41), nullptr);
}

TEST_F(ResourceManagerTest, UnsafeOrLongPathsGetNullAndCreateNoFolder) {
    const std::string longPath(128, 'l');
    const char* paths[] = {"..\\escape\\x", "a\\..\\..\\x", "a/../x", "C:\\x", "a:b", "\\\\x", "\\/x", "/x", "..",
                           longPath.c_str()};
    for (const char* path : paths) {
        for (u32 options : {0x41u, 0x02u, 0x200u}) {
            EXPECT_EQ(mpManager->getResource(&rTestBlob::DTI, path, options), nullptr) << path << " " << options;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.host("escape")));
    EXPECT_FALSE(std::filesystem::exists(mDir.host("nativeDX11x64/a")));
    // 127 characters are accepted, and ".." inside a name is harmless.
    const std::string longest(127, 'l');
    for (const char* path : {longest.c_str(), "a..b\\c", "\\x"}) {
        cResource* made = mpManager->getResource(&rTestBlob::DTI, path, sResource::OPTION_CREATE_ONLY);
        ASSERT_NE(made, nullptr) << path;
        mpManager->release(made);
    }
}

TEST_F(ResourceManagerTest, FullPathsChooseTheClassByRootAndExtension) {
    writeResource("d\\blob.tst", "native data");
    writeResource("d\\blob.TST", "native data");
    writeResource("d\\src.txs", "source data", false);
    const std::string native = mRoot + "\\nativeDX11x64\\d\\blob.TST";
    cResource* blob = mpManager->getResourceFromFile(native.c_str(), nullptr, sResource::OPTION_SYNC);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->getDTI(), &rTestBlob::DTI);
    EXPECT_STREQ(blob->getPath(), "d\\blob");
    mpManager->release(blob);
    // Native classes are not looked for under the resource root.
    writeResource("d\\blob.TST", "native data", false);
    const std::string wrongRoot = mRoot + "\\resource\\d\\blob.TST";
    EXPECT_EQ(mpManager->getResourceFromFile(wrongRoot.c_str(), nullptr, sResource::OPTION_SYNC), nullptr);
    const std::string source = mRoot + "\\resource\\d\\src.txs";
    cResource* src = mpManager->getResourceFromFile(source.c_str(), &rTestBlob::DTI, sResource::OPTION_SYNC);
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(src->getDTI(), &rTestSource::DTI);
    mpManager->release(src);
    // A base class the file's class does not derive from finds nothing.
    EXPECT_EQ(mpManager->getResourceFromFile(native.c_str(), &rTestSource::DTI, sResource::OPTION_SYNC), nullptr);
    // No name, no extension.
    const std::string noExtension = mRoot + "\\nativeDX11x64\\d\\blob";
    EXPECT_EQ(mpManager->getResourceFromFile(noExtension.c_str(), nullptr, sResource::OPTION_SYNC), nullptr);
}

TEST_F(ResourceManagerTest, FilesOutsideTheRootsAreServedFromTemp) {
    writeHostFile(mDir.host("outside.txs"), "copied");
    const std::string outside = mRoot + "\\outside.txs";
    cResource* copied = mpManager->getResourceFromFile(outside.c_str(), nullptr, sResource::OPTION_SYNC);
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->getPath(), "temp\\outside");
    EXPECT_EQ(static_cast<rTestBlob*>(copied)->mData, "copied");
    EXPECT_TRUE(std::filesystem::exists(mDir.host("resource/temp/outside.txs")));
    mpManager->release(copied);
    // A folder whose name only begins with a root's name is outside it: the
    // copy in temp is not native, so the native class is not chosen.
    std::filesystem::create_directories(mDir.host("nativeDX11x64X"));
    writeHostFile(mDir.host("nativeDX11x64X/fake.tst"), "x");
    const std::string lookalike = mRoot + "\\nativeDX11x64X\\fake.tst";
    EXPECT_EQ(mpManager->getResourceFromFile(lookalike.c_str(), nullptr, sResource::OPTION_SYNC), nullptr);
    const std::string missing = mRoot + "\\absent.txs";
    EXPECT_EQ(mpManager->getResourceFromFile(missing.c_str(), nullptr, sResource::OPTION_SYNC), nullptr);
}

TEST_F(ResourceManagerTest, FilePathsFollowTheClassRoot) {
    KxString text("unchanged");
    mpManager->makeTypePath(text, &cResource::DTI, "x");  // abstract
    EXPECT_STREQ(text.text(), "unchanged");
    mpManager->makeTypePath(text, &rTestBlob::DTI, "sa\\p\\area");
    EXPECT_EQ(std::string(text.text()), mRoot + "\\nativeDX11x64\\sa\\p\\area.tst");
    mpManager->makeTypePath(text, &rTestSource::DTI, "s");
    EXPECT_EQ(std::string(text.text()), mRoot + "\\resource\\s.txs");
    mpManager->makeFilePath(text, nullptr);
    EXPECT_STREQ(text.text(), "");
}

TEST(ResourceThreadsTest, DecompressionThreadsFollowTheProcessorCount) {
    struct Case {
        u32 logical;
        u32 threads;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{4, 3}, Case{8, 3}}) {
        EXPECT_EQ(sResource::decompressThreadCountFor(c.logical), c.threads) << c.logical;
    }
    for (u32 logical : {1u, 4u}) {
        ScratchDir dir;
        cCurrentDirectoryScope scope;
        ASSERT_TRUE(kxSetCurrentDirectory(enginePathOf(dir.path()).c_str()));
        FakeMachine machine(logical);
        TestedMainPtr main = makeTestedMain();
        sResource* manager = kxNew<sResource>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->mForceBackGround, logical == 1);
        EXPECT_EQ(manager->getDecompressThreadCount(), logical == 1 ? 1u : 3u);
        kxDelete(manager);
    }
}

TEST_F(ResourceManagerTest, ResourcePropertyTypeWritesClassAndPathAndRequestsOnRead) {
    KxPropertyTypeHandler* handler = kxFindCustomPropertyType("resource");
    ASSERT_NE(handler, nullptr);
    writeResource("p\\held.tst", "held");
    cResource* field = nullptr;
    KxProperty descriptor;
    KxProperty::initCustomField(descriptor, nullptr, "mpHeld", "resource", &field, 0, 0);
    KxPropertyTextPair pairs[KX_PROPERTY_TEXT_PAIR_CAPACITY];
    ASSERT_EQ(handler->toText(descriptor, pairs), 2u);
    EXPECT_STREQ(pairs[0].mpKey, "rtype");
    EXPECT_STREQ(pairs[0].mpValue, "null");
    EXPECT_STREQ(pairs[1].mpValue, "");

    const KxPropertyTextPair read[] = {{"rtype", "rTestBlob"}, {"path", "p\\held"}};
    handler->fromText(descriptor, read, 2);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(static_cast<rTestBlob*>(field)->mData, "held");
    ASSERT_EQ(handler->toText(descriptor, pairs), 2u);
    EXPECT_STREQ(pairs[0].mpValue, "rTestBlob");
    EXPECT_STREQ(pairs[1].mpValue, "p\\held");
    // An unknown class stores null and drops the reference the field held.
    const KxPropertyTextPair unknown[] = {{"rtype", "rNoSuchClass"}, {"path", "p\\held"}};
    handler->fromText(descriptor, unknown, 2);
    EXPECT_EQ(field, nullptr);
    EXPECT_EQ(resourceCounts().mDestroyed.load(), 1u);
    // The binary reader hands the values over in order, without their keys.
    const KxPropertyTextPair unnamed[] = {{"", "rTestBlob"}, {"", "p\\held"}};
    handler->fromText(descriptor, unnamed, 2);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(static_cast<rTestBlob*>(field)->mData, "held");
    const KxPropertyTextPair none[] = {{"", "null"}, {"", ""}};
    handler->fromText(descriptor, none, 2);
    EXPECT_EQ(field, nullptr);
}
