#include "game/save/sSavedataEx.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/support/TestedMain.h"
#include "core/property/KxPropertyList.h"
#include "game/support/MemorySaveStorage.h"
#include "tools/save_image/SaveImageWriter.h"

namespace {

constexpr const char* kKey = "test key 0123";
constexpr const char* kName = "gear_game00.dat";

struct SystemDeleter {
    void operator()(cSystem* system) const { kxDelete(system); }
};
using SavedataPtr = std::unique_ptr<sSavedataEx, SystemDeleter>;

cSaveFileRequest requestFor(const char* path, std::vector<u8>& block) {
    cSaveFileRequest request{};
    std::strncpy(request.mPath, path, sizeof request.mPath - 1);
    request.mpData = block.data();
    request.mSize = u32(block.size());
    return request;
}

std::vector<u8> pattern(std::size_t size, u8 seed) {
    std::vector<u8> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = u8(seed + i * 7);
    return bytes;
}

s32 waitForResult(const sSavedataEx& save) {
    for (int i = 0; i < 20000 && save.isBusy(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    EXPECT_FALSE(save.isBusy());
    return save.getResult();
}

class SavedataTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSave.reset(kxNew<sSavedataEx>());
        mSave->setStorage(&mStorage);
        mSave->setKey(kKey);
        mSave->setCipher(1);
    }

    s32 save(const char* path, std::vector<u8>& block) {
        EXPECT_EQ(mSave->saveFile(requestFor(path, block)), 0u);
        return waitForResult(*mSave);
    }
    s32 load(const char* path, std::vector<u8>& block) {
        const u32 code = mSave->loadFile(requestFor(path, block));
        return code != 0 ? s32(code) : waitForResult(*mSave);
    }

    MemorySaveStorage mStorage;
    SavedataPtr mSave;
};

TEST_F(SavedataTest, ImagesMatchTheWrittenLayoutAndLoadBack) {
    struct Case {
        u32 mBlock;
        u32 mImage;
    };
    for (const Case& c : {Case{16472, 16560}, Case{40880, 40976}}) {
        SCOPED_TRACE(c.mBlock);
        mSave->setCipher(0);
        std::vector<u8> block = pattern(c.mBlock, 3);
        ASSERT_EQ(save(kName, block), 0);
        const std::vector<u8> stored = mStorage.get(kName);
        ASSERT_EQ(stored.size(), c.mImage);
        u32 payload = 0, crc = 0;
        std::memcpy(&payload, stored.data() + 32, 4);
        std::memcpy(&crc, stored.data() + 72, 4);
        EXPECT_EQ(payload, c.mImage - 64);
        EXPECT_EQ(crc, 0x629AD528u);
        // The independent writer gives the same bytes.
        EXPECT_EQ(stored, nSaveImage::buildImage({{kName, block}}, nSaveImage::Damage::None));

        mSave->setCipher(1);
        ASSERT_EQ(save(kName, block), 0);
        const std::vector<u8> enciphered = mStorage.get(kName);
        EXPECT_EQ(enciphered.size(), c.mImage);
        EXPECT_EQ(enciphered, nSaveImage::storedFile(stored, kKey));
        EXPECT_EQ(std::search(enciphered.begin(), enciphered.end(), kKey, kKey + std::strlen(kKey)),
                  enciphered.end());
        std::vector<u8> back(c.mBlock, 0);
        EXPECT_EQ(load(kName, back), 0);
        EXPECT_EQ(back, block);
    }
}

TEST_F(SavedataTest, LoadResultsOfSoundAndDamagedFiles) {
    using nSaveImage::Damage;
    struct Case {
        Damage mDamage;
        s32 mCode;
        bool mBlockLoaded;
    };
    const Case cases[] = {
        {Damage::None, 0, true},          {Damage::FormatVersion, 6, false},       {Damage::DataId, 7, false},
        {Damage::Short, 4, false},        {Damage::PayloadByte, 4, false},         {Damage::OtherLength, 4, false},
        {Damage::PayloadLengthPastEnd, 4, false}, {Damage::RunLengthPastEnd, 4, false},
    };
    const std::vector<u8> content = pattern(200, 9);
    for (const char* key : {kKey, static_cast<const char*>(nullptr)}) {
        mSave->setCipher(key != nullptr ? 1 : 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "damage " << u32(c.mDamage) << (key ? " enciphered" : " plain"));
            mStorage.put(kName, nSaveImage::storedFile(nSaveImage::buildImage({{kName, content}}, c.mDamage), key));
            std::vector<u8> block(200, 0xEE);
            EXPECT_EQ(load(kName, block), c.mCode);
            EXPECT_EQ(block, c.mBlockLoaded ? content : std::vector<u8>(200, 0xEE));
        }
    }
    // A record of another name is skipped; the registered one still loads.
    mStorage.put(kName, nSaveImage::storedFile(
                            nSaveImage::buildImage({{"other name", pattern(64, 1)}, {kName, content}},
                                                   nSaveImage::Damage::None),
                            nullptr));
    std::vector<u8> block(200, 0);
    EXPECT_EQ(load(kName, block), 0);
    EXPECT_EQ(block, content);
    // Without a run of the registered name (another slot's copy, no run at
    // all) the load is damaged and the block untouched.
    for (const std::vector<nSaveImage::Run>& runs :
         {std::vector<nSaveImage::Run>{{"gear_game01.dat", content}}, std::vector<nSaveImage::Run>{}}) {
        SCOPED_TRACE(runs.size());
        mStorage.put(kName, nSaveImage::storedFile(nSaveImage::buildImage(runs, nSaveImage::Damage::None), nullptr));
        std::vector<u8> untouched(200, 0xEE);
        EXPECT_EQ(load(kName, untouched), 4);
        EXPECT_EQ(untouched, std::vector<u8>(200, 0xEE));
    }
    EXPECT_EQ(load("missing", block), 3);
    // A stored file above the cap is damaged before anything is allocated for it.
    mStorage.put(kName, std::vector<u8>(sSavedata::MAX_FILE_BYTES + 16, 0));
    EXPECT_EQ(load(kName, block), 4);
}

TEST_F(SavedataTest, WithoutACipherStreamASaveWritesNothingAndALoadFails) {
    std::vector<u8> block = pattern(100, 5);
    mSave->setFileName(kName);
    mSave->addBytes(block.data(), block.size(), kName);
    // The requests refuse an empty key; the work itself must not write either.
    mSave->setKey(nullptr);
    mSave->runCommand(sSavedata::COMMAND_SAVE);
    EXPECT_EQ(mSave->getResult(), 9);
    EXPECT_FALSE(mStorage.exists(kName));
    mStorage.put(kName, nSaveImage::buildImage({{kName, block}}, nSaveImage::Damage::None));
    mSave->runCommand(sSavedata::COMMAND_LOAD);
    EXPECT_EQ(mSave->getResult(), 9);
}

TEST_F(SavedataTest, RefusalsLeaveTheRunningRequestAlone) {
    std::vector<u8> first = pattern(1000, 1), second = pattern(1000, 2);
    mStorage.mHoldWrites = true;
    ASSERT_EQ(mSave->saveFile(requestFor(kName, first)), 0u);
    EXPECT_TRUE(mSave->isBusy());
    mSave->update();
    EXPECT_EQ(mSave->getTaskStatus(), 2u);
    EXPECT_EQ(mSave->saveFile(requestFor("other.dat", second)), 8u);
    u8 exists = 7;
    EXPECT_EQ(mSave->existsFile(requestFor(kName, first), &exists), 8u);
    EXPECT_EQ(exists, 0);
    mStorage.mHoldWrites = false;
    EXPECT_EQ(waitForResult(*mSave), 0);
    mSave->update();
    EXPECT_EQ(mSave->getTaskStatus(), 0u);
    EXPECT_FALSE(mStorage.exists("other.dat"));
    std::vector<u8> back(1000, 0);
    EXPECT_EQ(load(kName, back), 0);
    EXPECT_EQ(back, first);
    EXPECT_EQ(mSave->existsFile(requestFor(kName, first), &exists), 0u);
    EXPECT_EQ(exists, 1);

    // An all-zero key with the cipher on: refused before mBusy is touched.
    mSave->setKey(nullptr);
    EXPECT_EQ(mSave->loadFile(requestFor(kName, back)), 8u);
    EXPECT_FALSE(mSave->isBusy());
    EXPECT_EQ(mSave->deleteFile(requestFor(kName, back)), 0u);
    EXPECT_EQ(waitForResult(*mSave), 0);
    EXPECT_FALSE(mStorage.exists(kName));
    EXPECT_EQ(mSave->deleteFile(requestFor(kName, back)), 0u);
    EXPECT_EQ(waitForResult(*mSave), 3);

    KxPropertyList list;
    mSave->buildPropertyList(list);
    EXPECT_NE(list.findByName("\x83\x5E\x83\x58\x83\x4E\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58"), nullptr);
}

TEST_F(SavedataTest, RegistryOfTypedValuesIsFullAtTwoHundredAndRefusesTakenNames) {
    mSave->setCipher(0);
    mSave->setFileName("values.dat");
    u8 byte = 0xA5;
    u16 half = 0xBEEF;
    u32 word = 0xDEADBEEF;
    f32 real = 1.5f;
    u64 wide = 0x0123456789ABCDEFull;
    EXPECT_EQ(mSave->addVariable(&byte, 1, 1, "byte"), 0u);
    EXPECT_EQ(mSave->addVariable(&half, 2, 3, "half"), 0u);
    EXPECT_EQ(mSave->addVariable(&word, 4, 8, "word"), 0u);
    EXPECT_EQ(mSave->addVariable(&real, 4, 10, "real"), 0u);
    EXPECT_EQ(mSave->addVariable(&wide, 8, 11, "wide"), 0u);
    EXPECT_EQ(mSave->addVariable(&word, 4, 4, "word"), 8u);
    ASSERT_EQ(mSave->requestSave(), 0u);
    EXPECT_EQ(waitForResult(*mSave), 0);
    byte = 0, half = 0, word = 0, real = 0, wide = 0;
    ASSERT_EQ(mSave->requestLoad(), 0u);
    EXPECT_EQ(waitForResult(*mSave), 0);
    EXPECT_EQ(byte, 0xA5);
    EXPECT_EQ(half, 0xBEEF);
    EXPECT_EQ(word, 0xDEADBEEFu);
    EXPECT_EQ(real, 1.5f);
    EXPECT_EQ(wide, 0x0123456789ABCDEFull);

    std::vector<u32> values(200);
    u32 added = mSave->getVariableNum();
    for (u32 i = 0; added < 200; ++i) {
        if (mSave->addVariable(&values[added], 4, 4, ("v" + std::to_string(i)).c_str()) == 0) ++added;
    }
    EXPECT_EQ(mSave->addVariable(&values[0], 4, 4, "one more"), 8u);
}

TEST(SavedataExitTest, RequestsRunInlineWhileTheProgramCloses) {
    MemorySaveStorage storage;
    SavedataPtr save(kxNew<sSavedataEx>());
    save->setStorage(&storage);
    sMain* main = kxNew<sTestedMain>();
    main->requestExit();
    std::vector<u8> block = pattern(5000, 4);
    EXPECT_EQ(save->saveFile(requestFor(kName, block)), 0u);
    EXPECT_FALSE(save->isBusy());
    EXPECT_EQ(save->getResult(), 0);
    EXPECT_EQ(storage.get(kName).size(), 5088u);
    kxDelete(main);
}

// A stepped run's frames stand still while the storage works, so a request
// has ended when the call that posts it returns.
TEST(SavedataExitTest, ASteppedRunsRequestEndsWithinTheFrameThatPostsIt) {
    MemorySaveStorage storage;
    storage.mWriteDelayMs = 50;
    SavedataPtr save(kxNew<sSavedataEx>());
    save->setStorage(&storage);
    sMain* main = kxNew<sTestedMain>();
    main->setFixedStep(true);
    std::vector<u8> block = pattern(5000, 4);
    EXPECT_EQ(save->saveFile(requestFor(kName, block)), 0u);
    EXPECT_FALSE(save->isBusy());
    EXPECT_EQ(save->getResult(), 0);
    EXPECT_EQ(storage.get(kName).size(), 5088u);
    kxDelete(main);
}

}  // namespace

