// Loads fuzzer bytes as a stored save file through the save layer's load work
// over a storage in memory. The first byte picks the path: the bytes as they
// are stored, deciphered (0) or plain (1), or (2) plain behind a header whose
// payload length and digest are made sound, so the record parser is reached.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/KxCipherContext.h"
#include "game/save/sSavedataEx.h"
#include "game/support/MemorySaveStorage.h"

namespace {

struct Harness {
    MemorySaveStorage mStorage;
    sSavedataEx* mpSave = kxNew<sSavedataEx>();
    u8 mByte = 0;
    u16 mHalf = 0;
    u32 mWord = 0;
    u64 mWide = 0;
    u8 mRun[200] = {};
    u8 mBlock[16472] = {};

    Harness() {
        mpSave->setStorage(&mStorage);
        mpSave->setKey("fuzz key");
        mpSave->setFileName("gear_sys.dat");
        mpSave->setDataId(sSavedataEx::DATA_ID);
        mpSave->addVariable(&mByte, 1, 1, "byte");
        mpSave->addVariable(&mHalf, 2, 3, "half");
        mpSave->addVariable(&mWord, 4, 4, "word");
        mpSave->addVariable(&mWide, 8, 9, "wide");
        mpSave->addBytes(mRun, sizeof mRun, "run");
        mpSave->addBytes(mBlock, sizeof mBlock, "gear_sys.dat");
    }
};

void makeHeaderSound(std::vector<u8>& file) {
    if (file.size() < 64) file.resize(64, 0);
    const u32 version = 1, id = sSavedataEx::DATA_ID, payload = u32(file.size() - 64);
    std::memcpy(file.data(), &version, 4);
    std::memcpy(file.data() + 4, &id, 4);
    std::memcpy(file.data() + 32, &payload, 4);
    KxCipherContext context;
    kxCipherDigest(&context, file.data() + 64, s32(payload), file.data() + 12);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static Harness harness;
    std::vector<u8> file(data + 1, data + size);
    const u8 path = data[0] % 3;
    if (path == 2) makeHeaderSound(file);
    harness.mpSave->setCipher(path == 0 ? 1 : 0);
    harness.mStorage.put("gear_sys.dat", std::move(file));
    harness.mpSave->runCommand(sSavedata::COMMAND_LOAD);
    return 0;
}
