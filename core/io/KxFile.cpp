#include "core/io/KxFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/system/KxErrorReporter.h"
#include "core/io/KxFileSystem.h"
#include "platform/fs/FileOps.h"
#include "platform/os/Alertable.h"
#include "platform/os/LastError.h"
#include "platform/os/Thread.h"

KX_DEFINE_CLASS(KxFile, KxObject, 0);

// Shared with the completion, which may run after the file has let go of it.
struct KxFile::PendingRead {
    u32 mExpected = 0;
    u32 mBytes = 0;
    u32 mError = 0;
    bool mDone = false;
};

namespace {

nFs::OpenMode systemModeOf(u32 mode) {
    switch (mode) {
    case KxFile::MODE_SECTOR_READ: return nFs::OpenMode::ReadAsync;
    case KxFile::MODE_WRITE_NEW: return nFs::OpenMode::CreateWrite;
    case KxFile::MODE_WRITE: return nFs::OpenMode::OpenWrite;
    case KxFile::MODE_READ_WRITE_NEW: return nFs::OpenMode::CreateReadWrite;
    case KxFile::MODE_READ_WRITE: return nFs::OpenMode::OpenReadWrite;
    default: return nFs::OpenMode::Read;
    }
}

// The error of a read that delivered fewer bytes than asked for.
u32 shortReadError(u32 error) { return error != nOs::kErrorSuccess ? error : nOs::kErrorHandleEof; }

}  // namespace

KxFile::KxFile(const char* path, u32 mode) {
    if (path != nullptr) {
        open(path, mode);
    }
}

KxFile::~KxFile() { close(); }

void* KxFile::operator new(std::size_t size, u32 alignment) noexcept {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    return allocator != nullptr ? allocator->alloc(size, alignment) : nullptr;
}

bool KxFile::open(const char* path, u32 mode) {
    close();
    size_t length = path != nullptr ? strnlen(path, KX_PATH_SIZE) : KX_PATH_SIZE;
    if (length >= KX_PATH_SIZE) {
        mLastError = path != nullptr ? nOs::kErrorFilenameTooLong : nOs::kErrorInvalidParameter;
        return false;
    }
    // Add-on entries are looked up first, so that the sector check never
    // turns one into a mode whose reads would miss the hooks.
    if (kxFileAddOnHooks.isInstalled() && kxFileAddOnHooks.exists(path)) {
        return openAddOn(path, mode);
    }
    if (mode < MODE_READ || mode > MODE_READ_WRITE) {
        mLastError = nOs::kErrorInvalidParameter;
        return false;
    }
    if (mode == MODE_SECTOR_READ && sectorsTooLarge(path)) {
        mode = MODE_READ;
    }
    return openSystemFile(path, mode);
}

bool KxFile::openAddOn(const char* path, u32 mode) {
    if (mode != MODE_READ && mode != MODE_SECTOR_READ) {
        mLastError = nOs::kErrorAccessDenied;
        return false;
    }
    u32 handle = kxFileAddOnHooks.open(path);
    if (handle == KX_FILE_NO_ADDON) {
        kxFileAddOnHooks.close(handle);
        mLastError = nOs::kErrorFileNotFound;
        return false;
    }
    std::strcpy(mPath, path);
    mAddOnHandle = handle;
    mMode = mode;
    mPosition = 0;
    mSize = kxFileAddOnHooks.getSize(handle);
    mLastError = nOs::kErrorSuccess;
    return true;
}

bool KxFile::sectorsTooLarge(const char* path) {
    KxPathParts parts;
    kxSplitPath(parts, path);
    u32 bytesPerSector = 0;
    bool known = nFs::sectorSize(parts.mDirectory, bytesPerSector);
    mLastError = nOs::lastError();
    return known && bytesPerSector > SECTOR_SIZE;
}

bool KxFile::openSystemFile(const char* path, u32 mode) {
    char screened[KX_PATH_SIZE];
    kxScreenPath(screened, path);
    bool opened = mSystemFile.open(screened, systemModeOf(mode));
    mLastError = mSystemFile.lastError();
    if (!opened) {
        return false;
    }
    if (mode == MODE_SECTOR_READ) {
        mSize = mSystemFile.size();
        if (!allocateSectorBuffer()) {
            mSystemFile.close();
            mSize = 0;
            mLastError = nOs::kErrorNotEnoughMemory;
            return false;
        }
    }
    std::strcpy(mPath, screened);
    mMode = mode;
    mPosition = 0;
    return true;
}

bool KxFile::allocateSectorBuffer() {
    mpSectorAllocator = kxAllocatorSlots[KX_SLOT_TEMPORARY];
    if (mpSectorAllocator != nullptr) {
        mpSectorBuffer = static_cast<u8*>(mpSectorAllocator->alloc(SECTOR_SIZE, 16));
    }
    return mpSectorBuffer != nullptr;
}

void KxFile::freeSectorBuffer() {
    if (mpSectorBuffer != nullptr) {
        mpSectorAllocator->free(mpSectorBuffer);
    }
    mpSectorBuffer = nullptr;
    mpSectorAllocator = nullptr;
}

void KxFile::close() {
    // A completion runs only on the issuing thread; elsewhere the system
    // file's close still waits until the bytes are in place.
    if (isBusy() && mPendingThread == nOs::threadId()) {
        waitAsync();
    }
    mpPending.reset();
    if (isAddOn()) {
        if (kxFileAddOnHooks.isInstalled()) {
            kxFileAddOnHooks.close(mAddOnHandle);
        }
        mAddOnHandle = KX_FILE_NO_ADDON;
    }
    if (mSystemFile.isOpen()) {
        mSystemFile.close();
        mLastError = mSystemFile.lastError();
    }
    mMode = MODE_CLOSED;
    mSize = 0;
    mPosition = 0;
    mPath[0] = '\0';
    freeSectorBuffer();
}

u32 KxFile::clampToEnd(u32 count) const { return mPosition >= mSize ? 0 : std::min(count, mSize - mPosition); }

u32 KxFile::read(void* buffer, u32 count) {
    if (isAddOn()) {
        return readAddOn(buffer, count, false);
    }
    if (mMode != MODE_SECTOR_READ) {
        u32 done = mSystemFile.read(buffer, count);
        mLastError = mSystemFile.lastError();
        return done;
    }
    waitAsync();
    return readSectors(static_cast<u8*>(buffer), clampToEnd(count), false);
}

u32 KxFile::readAsync(void* buffer, u32 count) {
    if (mMode != MODE_SECTOR_READ) {
        return read(buffer, count);
    }
    if (isAddOn()) {
        return readAddOn(buffer, count, true);
    }
    waitAsync();
    return readSectors(static_cast<u8*>(buffer), clampToEnd(count), true);
}

u32 KxFile::readAddOn(void* buffer, u32 count, bool async) {
    if (!kxFileAddOnHooks.isInstalled()) {
        return 0;
    }
    u32 clamped = clampToEnd(count);
    if (async) {
        kxFileAddOnHooks.wait(mAddOnHandle);
        u32 result = kxFileAddOnHooks.readAsync(mAddOnHandle, buffer, clamped);
        mPosition += clamped;
        return result;
    }
    u32 done = kxFileAddOnHooks.read(mAddOnHandle, buffer, clamped);
    mPosition += done;
    return done;
}

// The head (the rest of the sector at the position), then the whole sectors
// after it, then the tail (the start of the sector after those). The count
// is what arrived, up to the first shortfall; the position moves by it.
u32 KxFile::readSectors(u8* out, u32 count, bool async) {
    if (count == 0) {
        return 0;
    }
    const u32 start = mPosition;
    const u32 from = start % SECTOR_SIZE;
    const u32 head = from != 0 ? std::min(count, SECTOR_SIZE - from) : 0;
    const u32 tail = head == count ? 0 : (start + count) % SECTOR_SIZE;
    const u32 middle = count - head - tail;
    u32 delivered = head != 0 ? copyFromSector(out, start - from, from, head) : 0;
    if (delivered == head && middle + tail != 0) {
        delivered += async ? readRestAsync(out + head, start + head, middle, tail)
                           : readRest(out + head, start + head, middle, tail);
    }
    mPosition += delivered;
    return delivered;
}

u32 KxFile::readRest(u8* out, u32 offset, u32 middle, u32 tail) {
    u32 got = readMiddle(out, offset, middle);
    if (got < middle || tail == 0) {
        return got;
    }
    return got + copyFromSector(out + middle, offset + middle, 0, tail);
}

// The tail is read first, so that the background read of the middle is the
// file's last request and goes on while the caller works.
u32 KxFile::readRestAsync(u8* out, u32 offset, u32 middle, u32 tail) {
    if (tail != 0 && copyFromSector(out + middle, offset + middle, 0, tail) < tail) {
        return 0;
    }
    if (middle != 0) {
        mpPending = issueRead(offset, out, middle);
        if (!mpPending) {
            return 0;
        }
        mPendingThread = nOs::threadId();
    }
    return middle + tail;
}

// Whole sectors go straight into a 4-byte aligned destination, else one by
// one through the sector buffer.
u32 KxFile::readMiddle(u8* out, u32 offset, u32 count) {
    if (count == 0) {
        return 0;
    }
    if (reinterpret_cast<std::uintptr_t>(out) % 4 == 0) {
        u32 error = nOs::kErrorSuccess;
        u32 got = readNow(offset, out, count, error);
        mLastError = got < count ? shortReadError(error) : nOs::kErrorSuccess;
        return got;
    }
    u32 done = 0;
    while (done < count) {
        u32 got = copyFromSector(out + done, offset + done, 0, SECTOR_SIZE);
        done += got;
        if (got < SECTOR_SIZE) {
            break;
        }
    }
    return done;
}

// Reads the sector at `sector` into the sector buffer and copies `count`
// bytes of it from `from`; the bytes copied.
u32 KxFile::copyFromSector(u8* out, u32 sector, u32 from, u32 count) {
    u32 error = nOs::kErrorSuccess;
    u32 got = readNow(sector, mpSectorBuffer, SECTOR_SIZE, error);
    u32 usable = got > from ? std::min(got - from, count) : 0;
    std::memcpy(out, mpSectorBuffer + from, usable);
    mLastError = usable < count ? shortReadError(error) : nOs::kErrorSuccess;
    return usable;
}

std::shared_ptr<KxFile::PendingRead> KxFile::issueRead(u32 offset, void* destination, u32 count) {
    auto request = std::make_shared<PendingRead>();
    request->mExpected = count;
    bool issued = mSystemFile.readAt(offset, destination, count, [request](u32 error, u32 bytes) {
        request->mError = error;
        request->mBytes = bytes;
        request->mDone = true;
    });
    mLastError = mSystemFile.lastError();
    return issued ? request : nullptr;
}

u32 KxFile::readNow(u32 offset, void* destination, u32 count, u32& error) {
    std::shared_ptr<PendingRead> request = issueRead(offset, destination, count);
    if (!request) {
        error = mLastError;
        return 0;
    }
    while (!request->mDone) {
        nOs::sleepAlertable(nOs::kInfinite);
    }
    error = request->mError;
    return request->mBytes;
}

bool KxFile::finishAsync() {
    if (!mpPending) {
        return true;
    }
    bool complete = mpPending->mBytes >= mpPending->mExpected;
    mLastError = complete ? nOs::kErrorSuccess : shortReadError(mpPending->mError);
    mpPending.reset();
    return complete;
}

bool KxFile::waitAsync() {
    if (mMode != MODE_SECTOR_READ) {
        return true;
    }
    if (isAddOn()) {
        if (kxFileAddOnHooks.isInstalled()) {
            kxFileAddOnHooks.wait(mAddOnHandle);
        }
        return true;
    }
    while (isBusy()) {
        nOs::sleepAlertable(nOs::kInfinite);
    }
    return finishAsync();
}

bool KxFile::isBusy() const { return mpPending != nullptr && !mpPending->mDone; }

u32 KxFile::write(const void* buffer, u32 count) {
    if (isAddOn()) {
        return 0;
    }
    u32 written = mSystemFile.write(buffer, count);
    mLastError = mSystemFile.lastError();
    if (written < count || mLastError != nOs::kErrorSuccess) {
        kxFatalError("Failed open file. %s %d\n", mPath, static_cast<int>(mLastError));
    }
    return written;
}

u32 KxFile::seek(s32 offset, u32 whence) {
    if (isAddOn()) {
        if (kxFileAddOnHooks.isInstalled()) {
            mPosition = kxFileAddOnHooks.seek(mAddOnHandle, offset, whence);
        }
        return mPosition;
    }
    if (mMode == MODE_SECTOR_READ) {
        return seekOwnPosition(offset, whence);
    }
    nFs::SeekFrom origin = nFs::SeekFrom::Begin;
    switch (whence) {
    case FROM_START: origin = nFs::SeekFrom::Begin; break;
    case FROM_CURRENT: origin = nFs::SeekFrom::Current; break;
    case FROM_END: origin = nFs::SeekFrom::End; break;
    default: return 0;
    }
    u32 position = mSystemFile.seek(offset, origin);
    mLastError = mSystemFile.lastError();
    return position;
}

u32 KxFile::seekOwnPosition(s32 offset, u32 whence) {
    const s64 size = mSize;
    switch (whence) {
    case FROM_START: mPosition = static_cast<u32>(offset); break;
    case FROM_CURRENT: mPosition = static_cast<u32>(std::clamp<s64>(s64{mPosition} + offset, 0, size)); break;
    case FROM_END: mPosition = static_cast<u32>(std::clamp<s64>(size - offset, 0, size)); break;
    default: return 0;
    }
    return mPosition;
}

u32 KxFile::tell() {
    if (mMode == MODE_SECTOR_READ || isAddOn()) {
        return mPosition;
    }
    return seek(0, FROM_CURRENT);
}

u32 KxFile::getSize() {
    if (mMode == MODE_SECTOR_READ) {
        return mSize;
    }
    if (isAddOn()) {
        return kxFileAddOnHooks.isInstalled() ? kxFileAddOnHooks.getSize(mAddOnHandle) : mSize;
    }
    u32 size = mSystemFile.size();
    mLastError = mSystemFile.lastError();
    return size;
}

void KxFile::setSize(u32 size) {
    if (isAddOn()) {
        return;
    }
    u32 position = tell();
    seek(static_cast<s32>(size), FROM_START);
    bool cut = mSystemFile.setEnd();
    u32 error = mSystemFile.lastError();
    seek(static_cast<s32>(position), FROM_START);
    if (!cut) {
        mLastError = error;
    }
}

bool KxFile::canRead() const { return isReadMode(mMode); }

bool KxFile::canWrite() const { return isWriteMode(mMode); }

bool KxFile::isAsync() const { return isAsyncMode(mMode); }

bool KxFile::isReadMode(u32 mode) const {
    return mode == MODE_READ || mode == MODE_SECTOR_READ || mode == MODE_READ_WRITE_NEW || mode == MODE_READ_WRITE;
}

bool KxFile::isWriteMode(u32 mode) const { return mode >= MODE_WRITE_NEW && mode <= MODE_READ_WRITE; }

bool KxFile::isAsyncMode(u32 mode) const { return mode == MODE_SECTOR_READ; }
