#include "game/save/sSavedata.h"

#include <algorithm>
#include <cstring>

#include "app/main/sMain.h"
#include "core/io/KxBinaryReader.h"
#include "core/io/KxBinaryWriter.h"
#include "core/io/KxCipherStream.h"
#include "core/io/KxMemoryStream.h"
#include "core/math/KxCrc32.h"
#include "core/memory/KxTemporaryBlock.h"
#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"
#include "game/save/cSaveStorage.h"
#include "platform/os/Sync.h"

KX_DEFINE_CLASS(sSavedata, cSystem, 0);

sSavedata* sSavedata::mpInstance = nullptr;

namespace {

constexpr u32 kBlockBytes = 4096;
constexpr u32 kFormatVersion = 1;
constexpr u32 kRecordBytes = 16;
constexpr u32 kDigestOffset = 12;
constexpr u32 kDigestBytes = 20;
constexpr u32 kPayloadOffset = 32;

u32 loadU32(const u8* p) {
    u32 value;
    std::memcpy(&value, p, 4);
    return value;
}

void storeU32(u8* p, u32 value) { std::memcpy(p, &value, 4); }

// The width of a value of types 1 to 11 in its record; 0 for other types.
u32 valueWidth(u32 type) {
    switch (type) {
        case 1: case 2: case 6: return 1;
        case 3: case 7: return 2;
        case 4: case 8: case 10: return 4;
        case 5: case 9: case 11: return 8;
        default: return 0;
    }
}

void digestOf(const u8* pImage, u32 payload, u8* pOut) {
    KxCipherContext context;
    kxCipherDigest(&context, pImage + sSavedata::HEADER_BYTES, s32(payload), pOut);
}

constexpr u32 kSteppedStorageWaitMs = 30000;

}  // namespace

// ---- The storage thread ----

sSavedata::cStorageThread::cStorageThread() : KxThread(0x8000, 0, "Storage access thread") {
    // Unnamed: a named event would be shared by every instance in the process.
    mpEvent = nOs::Event::create(false, false);
    mpMutex = nOs::Mutex::create(false);
}

sSavedata::cStorageThread::~cStorageThread() {
    stop();
    if (mpEvent != nullptr) mpEvent->close();
    if (mpMutex != nullptr) mpMutex->close();
}

void sSavedata::cStorageThread::post(u32 command) {
    while (!isIdle()) KxThread::sleep(1);
    const sMain* main = sMain::getInstance();
    if (main != nullptr && main->isClosing() && command != COMMAND_QUIT) {
        mpMutex->wait(nOs::kInfinite);
        mpOwner->runCommand(command);
        mpMutex->release();
        return;
    }
    mCommand.store(command, std::memory_order_release);
    mpEvent->set();
    // A stepped run's frames stand still while the storage works, so its
    // commands end within the frame that posts them however busy the machine
    // is; a command that hangs holds the frame for at most thirty seconds.
    if (main != nullptr && main->isFixedStep()) {
        for (u32 waited = 0; !isIdle() && waited < kSteppedStorageWaitMs; ++waited) KxThread::sleep(1);
    }
}

void sSavedata::cStorageThread::quit() {
    while (!isIdle()) KxThread::sleep(1);
    mCommand.store(COMMAND_QUIT, std::memory_order_release);
    mpEvent->set();
    stop();
}

void sSavedata::cStorageThread::run(u64) {
    for (;;) {
        mpEvent->wait(nOs::kInfinite);
        mpMutex->wait(nOs::kInfinite);
        const u32 command = mCommand.load(std::memory_order_acquire);
        if (command == COMMAND_QUIT) {
            mpMutex->release();
            return;
        }
        if (command != COMMAND_IDLE) mpOwner->runCommand(command);
        mCommand.store(COMMAND_IDLE, std::memory_order_release);
        mpMutex->release();
    }
}

// ---- Life ----

sSavedata::sSavedata() {
    mThread.mpOwner = this;
    mpInstance = this;
    storeU32(mHeader, kFormatVersion);
    if (mThread.mpEvent == nullptr || mThread.mpMutex == nullptr) kxFatalError("The storage thread cannot be made");
    mThread.start();
}

sSavedata::~sSavedata() {
    while (isBusyFlagSet()) KxThread::sleep(1);
    mThread.quit();
    if (mpInstance == this) mpInstance = nullptr;
}

// ---- Registry and settings ----

u32 sSavedata::addVariable(void* pData, u64 size, u32 type, const char* name) {
    if (isBusyFlagSet() || mVariableNum >= MAX_VARIABLES || name == nullptr) return 8;
    if (type < 1 || type > TYPE_BYTES || (pData == nullptr && size != 0)) return 8;
    const u32 crc = kxCrc32(name, 0xFFFFFFFFu);
    Variable* end = mVariables + mVariableNum;
    Variable* at = std::lower_bound(mVariables, end, crc, [](const Variable& v, u32 c) { return v.mCrc < c; });
    if (at != end && at->mCrc == crc) return 8;
    std::move_backward(at, end, end + 1);
    *at = Variable{pData, size, type, crc};
    ++mVariableNum;
    return 0;
}

void sSavedata::setFileName(const char* name) {
    if (name == nullptr || isBusyFlagSet()) return;
    setFileNameRaw(name);
}

void sSavedata::setFileNameRaw(const char* name) {
    std::memset(mFileName, 0, sizeof mFileName);
    std::strncpy(mFileName, name, FILE_NAME_BYTES - 1);
}

void sSavedata::setKey(const char* key) {
    std::memset(mKey, 0, sizeof mKey);
    if (key != nullptr) std::strncpy(mKey, key, KEY_BYTES - 1);
}

void sSavedata::setStorage(cSaveStorage* pStorage) {
    if (!isBusyFlagSet()) mpStorage = pStorage;
}

void sSavedata::setDataId(u32 id) { storeU32(mHeader + 4, id); }

bool sSavedata::keyIsEmpty() const {
    return std::all_of(mKey, mKey + KEY_BYTES, [](char c) { return c == 0; });
}

u64 sSavedata::imageLength() const {
    u64 length = HEADER_BYTES + 8ull * mVariableNum;
    for (u32 i = 0; i < mVariableNum; ++i) {
        length += kRecordBytes + (mVariables[i].mType == TYPE_BYTES ? mVariables[i].mSize : 0);
    }
    return (length + 15) & ~u64(15);
}

cSaveStorage* sSavedata::storage() const { return mpStorage != nullptr ? mpStorage : cSaveStorage::platform(); }

// ---- Requests ----

bool sSavedata::accept() {
    mResult.store(0, std::memory_order_relaxed);
    mBusy.store(1, std::memory_order_release);
    return true;
}

void sSavedata::finish(s32 result) {
    mResult.store(result, std::memory_order_release);
    mBusy.store(0, std::memory_order_release);
}

u32 sSavedata::requestLoad() {
    if (isBusyFlagSet() || (mCipher != 0 && keyIsEmpty())) return 8;
    accept();
    mThread.post(COMMAND_LOAD);
    return 0;
}

u32 sSavedata::requestSave() {
    if (isBusyFlagSet() || (mCipher != 0 && keyIsEmpty())) return 8;
    accept();
    storeU32(mHeader + 8, 8 * mVariableNum);
    std::memset(mHeader + kDigestOffset, 0, kDigestBytes);
    storeU32(mHeader + kPayloadOffset, u32(imageLength() - HEADER_BYTES));
    mThread.post(COMMAND_SAVE);
    return 0;
}

u32 sSavedata::requestDelete() {
    if (isBusyFlagSet()) return 8;
    accept();
    mThread.post(COMMAND_DELETE);
    return 0;
}

u32 sSavedata::fileExists(u8* pExists) {
    cSaveStorage* storage = this->storage();
    if (pExists == nullptr || mFileName[0] == '\0' || !storage->isAvailable()) return 8;
    *pExists = storage->exists(mFileName) ? 1 : 0;
    return 0;
}

void sSavedata::runCommand(u32 command) {
    switch (command) {
        case COMMAND_LOAD: finish(doLoad()); break;
        case COMMAND_SAVE: finish(doSave()); break;
        case COMMAND_DELETE: finish(doDelete()); break;
        default: finish(0); break;
    }
}

// ---- The work ----

s32 sSavedata::doLoad() {
    cSaveStorage* storage = this->storage();
    if (!storage->isAvailable()) return 9;
    if (!storage->exists(mFileName)) return 3;
    const s32 size = storage->size(mFileName);
    if (size <= 0) return 3;
    if (u32(size) > MAX_FILE_BYTES) return 4;
    KxTemporaryBlock file{u64(size)};
    if (file.data() == nullptr) return 9;
    const s32 got = storage->read(mFileName, file.data(), u32(size));
    if (got <= 0) return 3;
    return decipherAndParse(reinterpret_cast<const u8*>(file.data()), u32(got));
}

s32 sSavedata::decipherAndParse(const u8* pFile, u32 size) {
    if (size < HEADER_BYTES) return 4;
    KxTemporaryBlock block(size);
    if (block.data() == nullptr) return 8;
    u8* image = reinterpret_cast<u8*>(block.data());
    std::memset(image, 0, size);
    if (mCipher != 0) {
        KxMemoryStream inner;
        inner.attach(const_cast<u8*>(pFile), size, KxMemoryStream::READABLE);
        KxCipherStream cipher(KxCipherStream::READING, &inner, mKey, kBlockBytes);
        if (!cipher.canRead()) return 9;
        cipher.read(image, size);
    } else {
        std::memcpy(image, pFile, size);
    }
    const u32 payload = loadU32(image + kPayloadOffset);
    if (payload > size - HEADER_BYTES) return 4;
    u8 digest[kDigestBytes];
    digestOf(image, payload, digest);
    if (std::memcmp(digest, image + kDigestOffset, kDigestBytes) != 0) return 4;
    return parseImage(image, HEADER_BYTES + payload);
}

const sSavedata::Variable* sSavedata::findVariable(u32 crc) const {
    const Variable* end = mVariables + mVariableNum;
    const Variable* at =
        std::lower_bound(mVariables, end, crc, [](const Variable& v, u32 c) { return v.mCrc < c; });
    return at != end && at->mCrc == crc ? at : nullptr;
}

s32 sSavedata::parseImage(const u8* pImage, u32 size) {
    KxMemoryStream stream;
    stream.attach(const_cast<u8*>(pImage), size, KxMemoryStream::READABLE);
    KxBinaryReader reader(&stream, kBlockBytes);
    u8 header[HEADER_BYTES];
    if (reader.readBytes(header, HEADER_BYTES) < HEADER_BYTES) return 4;
    if (loadU32(header) != kFormatVersion) return 6;
    if (loadU32(header + 4) != loadU32(mHeader + 4)) return 7;
    const u32 tableSize = loadU32(header + 8);
    if (tableSize > size - HEADER_BYTES) return 4;
    reader.skip(tableSize);
    // Records of names not registered are skipped, but every registered
    // variable must be read from a record of its type and size: a file that
    // lacks one (another file's copy, a shortened run) is damaged, not loaded.
    bool loaded[MAX_VARIABLES] = {};
    for (u32 i = 0; i < tableSize / 8; ++i) {
        u8 record[kRecordBytes];
        if (reader.readBytes(record, kRecordBytes) < kRecordBytes) return 4;
        const u32 type = loadU32(record + 4);
        const Variable* variable = findVariable(loadU32(record));
        const bool matches = variable != nullptr && variable->mType == type;
        if (type != TYPE_BYTES) {
            if (matches) {
                std::memcpy(variable->mpData, record + 8, valueWidth(type));
                loaded[variable - mVariables] = true;
            }
            continue;
        }
        const u32 count = loadU32(record + 8);
        if (count > size - reader.tell()) return 4;
        if (matches && variable->mSize == count) {
            reader.readBytes(variable->mpData, count);
            loaded[variable - mVariables] = true;
        } else {
            reader.skip(count);
        }
    }
    return std::all_of(loaded, loaded + mVariableNum, [](bool read) { return read; }) ? 0 : 4;
}

s32 sSavedata::buildImage(u8* pImage, u32 length) {
    KxMemoryStream stream;
    stream.attach(pImage, length, KxMemoryStream::READABLE | KxMemoryStream::WRITABLE);
    KxBinaryWriter writer(&stream, kBlockBytes, MAX_VARIABLES);
    writer.writeBytes(mHeader, HEADER_BYTES);
    for (u32 i = 0; i < mVariableNum; ++i) writer.writeReference(&mVariables[i]);
    for (u32 i = 0; i < mVariableNum; ++i) {
        const Variable& variable = mVariables[i];
        writer.defineReference(&variable);
        writer.writeU32(variable.mCrc);
        writer.writeU32(variable.mType);
        u8 value[8] = {};
        if (variable.mType == TYPE_BYTES) {
            storeU32(value, u32(variable.mSize));
            writer.writeBytes(value, 8);
            writer.writeBytes(variable.mpData, u32(variable.mSize));
        } else {
            std::memcpy(value, variable.mpData, valueWidth(variable.mType));
            writer.writeBytes(value, 8);
        }
    }
    writer.align(16);
    const bool whole = writer.flush() && writer.tell() == length && !stream.hasOverflowed();
    return whole ? 0 : 9;
}

s32 sSavedata::storeImage(const u8* pImage, u32 length) {
    cSaveStorage* storage = this->storage();
    if (storage->write(mFileName, pImage, length)) return 0;
    return storage->cloudForApp() ? 9 : 2;
}

s32 sSavedata::doSave() {
    cSaveStorage* storage = this->storage();
    if (!storage->isAvailable()) return 9;
    const u64 length = imageLength();
    if (length > MAX_FILE_BYTES) return 9;
    KxTemporaryBlock block(length);
    if (block.data() == nullptr) return 9;
    u8* image = reinterpret_cast<u8*>(block.data());
    std::memset(image, 0, length);
    if (buildImage(image, u32(length)) != 0) return 9;
    digestOf(image, u32(length) - HEADER_BYTES, image + kDigestOffset);
    if (mCipher == 0) return storeImage(image, u32(length));

    KxMemoryStream enciphered(kBlockBytes, KxMemoryStream::OWNS_BUFFER | KxMemoryStream::WRITABLE, nullptr);
    KxCipherStream cipher(KxCipherStream::WRITING, &enciphered, mKey, kBlockBytes);
    if (!cipher.canWrite()) return 9;
    if (cipher.write(image, u32(length)) != length || !cipher.flush()) return 9;
    // Closing the cipher stream closes (and frees) the inner one: store first.
    return storeImage(enciphered.getBuffer(), enciphered.tell());
}

s32 sSavedata::doDelete() {
    cSaveStorage* storage = this->storage();
    if (!storage->isAvailable()) return 9;
    return storage->remove(mFileName) ? 0 : 3;
}
