#include "app/resource/sDLC.h"

#include <algorithm>
#include <cstring>

#include "app/resource/sResource.h"
#include "core/io/KxFileHooks.h"
#include "core/io/KxStream.h"
#include "core/object/KxDefineClass.h"

KX_DEFINE_CLASS(sDLC, cSystem, 0);

sDLC* sDLC::mpInstance = nullptr;

namespace {

constexpr u32 kPackageShift = 24;
constexpr u32 kInstanceShift = 16;
constexpr u32 kEntryMask = 0xFFFF;

u32 packageIndexOf(u32 handle) { return handle >> kPackageShift; }
u32 entryIndexOf(u32 handle) { return handle & kEntryMask; }
u32 makeHandle(u32 package, u32 instance, u32 entry) {
    return package << kPackageShift | instance << kInstanceShift | entry;
}

// The file layer's calls, passed on to the instance that installed them.
bool hookExists(const char* path) { return sDLC::getInstance()->exists(path); }
u32 hookOpen(const char* path) { return sDLC::getInstance()->open(path); }
u32 hookGetSize(u32 handle) { return sDLC::getInstance()->getSize(handle); }
u32 hookRead(u32 handle, void* buffer, u32 count) { return sDLC::getInstance()->read(handle, buffer, count); }
u32 hookSeek(u32 handle, s32 value, u32 mode) { return sDLC::getInstance()->seek(handle, value, mode); }
void hookClose(u32 handle) { sDLC::getInstance()->close(handle); }
u32 hookReadAsync(u32 handle, void* buffer, u32 count) {
    return sDLC::getInstance()->readAsync(handle, buffer, count);
}
u32 hookWait(u32 handle) { return sDLC::getInstance()->wait(handle); }

}  // namespace

sDLC::Package::~Package() {
    if (mpStream != nullptr) kxDelete(mpStream);
}

u32 sDLC::Package::getEntrySize(u32 entry) const {
    if (entry >= mEntries.size()) return 0;
    const u32 end = entry + 1 < mEntries.size() ? mEntries[entry + 1].mOffset : mEndOffset;
    return end - mEntries[entry].mOffset;
}

sDLC::sDLC() {
    mThreaded = true;
    mOpenFiles.reserve(OPEN_FILE_GROWTH);
    if (const sResource* resources = sResource::getInstance()) {
        mPrefixLength = u32(std::strlen(resources->getRootDirectory())) + 1;
    }
    mpInstance = this;
    kxFileAddOnHooks = KxFileHooks{&hookExists, &hookOpen,  &hookGetSize,   &hookRead,
                                   &hookSeek,   &hookClose, &hookReadAsync, &hookWait};
}

sDLC::~sDLC() {
    kxFileAddOnHooks = KxFileHooks{};
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    mOpenFiles.clear();
    mPackages.clear();
    if (mpInstance == this) mpInstance = nullptr;
}

bool sDLC::addPackage(std::unique_ptr<Package> package) {
    if (package == nullptr || package->mpStream == nullptr || package->mEntries.size() > ENTRY_MAX) return false;
    // Sizes are differences of neighbouring offsets, so they must ascend.
    u32 previous = 0;
    for (const Entry& entry : package->mEntries) {
        if (entry.mOffset < previous) return false;
        previous = entry.mOffset;
    }
    if (package->mEndOffset < previous) return false;
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    if (mPackages.size() >= PACKAGE_MAX) return false;
    mPackages.push_back(std::move(package));
    return true;
}

bool sDLC::find(const char* path, u32& package, u32& entry) const {
    if (path == nullptr || std::strlen(path) < mPrefixLength) return false;
    const char* name = path + mPrefixLength;
    for (u32 p = 0; p < mPackages.size(); ++p) {
        const std::vector<Entry>& entries = mPackages[p]->mEntries;
        for (u32 e = 0; e < entries.size(); ++e) {
            if (entries[e].mName == name) {
                package = p;
                entry = e;
                return true;
            }
        }
    }
    return false;
}

bool sDLC::exists(const char* path) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    u32 package = 0;
    u32 entry = 0;
    return find(path, package, entry);
}

u32 sDLC::freeInstance(u32 package, u32 entry) const {
    for (u32 instance = 0; instance < INSTANCE_MAX; ++instance) {
        const u32 handle = makeHandle(package, instance, entry);
        const bool used = std::any_of(mOpenFiles.begin(), mOpenFiles.end(),
                                      [handle](const std::unique_ptr<OpenFile>& file) { return file->mHandle == handle; });
        if (!used) return instance;
    }
    return INSTANCE_MAX;
}

u32 sDLC::open(const char* path) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    if (mOpenFiles.size() == mOpenFiles.capacity()) mOpenFiles.reserve(mOpenFiles.size() + OPEN_FILE_GROWTH);
    auto file = std::make_unique<OpenFile>();
    u32 package = 0;
    u32 entry = 0;
    if (find(path, package, entry)) {
        const u32 instance = freeInstance(package, entry);
        if (instance < INSTANCE_MAX) file->mHandle = makeHandle(package, instance, entry);
    }
    const u32 handle = file->mHandle;
    mOpenFiles.push_back(std::move(file));
    return handle;
}

sDLC::OpenFile* sDLC::findOpenFile(u32 handle) {
    if (handle == NO_HANDLE) return nullptr;
    for (const std::unique_ptr<OpenFile>& file : mOpenFiles) {
        if (file->mHandle == handle) return file.get();
    }
    return nullptr;
}

const sDLC::Package* sDLC::packageOf(u32 handle) const {
    const u32 package = packageIndexOf(handle);
    if (handle == NO_HANDLE || package >= mPackages.size()) return nullptr;
    return entryIndexOf(handle) < mPackages[package]->mEntries.size() ? mPackages[package].get() : nullptr;
}

u32 sDLC::getSize(u32 handle) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    const Package* package = packageOf(handle);
    return package != nullptr ? package->getEntrySize(entryIndexOf(handle)) : 0;
}

u32 sDLC::readEntry(u32 handle, void* buffer, u32 count, bool async) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    OpenFile* file = findOpenFile(handle);
    const Package* package = packageOf(handle);
    if (file == nullptr || package == nullptr || buffer == nullptr) return 0;
    const u32 entry = entryIndexOf(handle);
    const u32 size = package->getEntrySize(entry);
    // Never into the following entry's bytes.
    const u32 wanted = std::min(count, size - std::min(file->mPosition, size));
    if (wanted == 0) return 0;
    package->mpStream->seek(s32(package->mEntries[entry].mOffset + file->mPosition), KxStream::FROM_START);
    const u32 done = async ? package->mpStream->readAsync(buffer, wanted) : package->mpStream->read(buffer, wanted);
    file->mPosition = std::min(file->mPosition + std::min(done, wanted), size);
    return done;
}

u32 sDLC::read(u32 handle, void* buffer, u32 count) { return readEntry(handle, buffer, count, false); }

u32 sDLC::readAsync(u32 handle, void* buffer, u32 count) { return readEntry(handle, buffer, count, true); }

u32 sDLC::wait(u32 handle) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    if (const Package* package = packageOf(handle)) package->mpStream->waitAsync();
    return 0;
}

u32 sDLC::seek(u32 handle, s32 value, u32 mode) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    OpenFile* file = findOpenFile(handle);
    const Package* package = packageOf(handle);
    if (file == nullptr || package == nullptr) return 0;
    const s64 size = package->getEntrySize(entryIndexOf(handle));
    s64 position = file->mPosition;
    switch (mode) {
    case 1:
        position = value;
        break;
    case 2:
        position += value;
        break;
    case 3:
        position = value >= size ? 0 : size - value;
        break;
    default:
        break;
    }
    file->mPosition = u32(std::clamp<s64>(position, 0, size));
    return file->mPosition;
}

void sDLC::close(u32 handle) {
    std::lock_guard<std::recursive_mutex> guard(mPackageLock);
    auto found = std::find_if(mOpenFiles.begin(), mOpenFiles.end(),
                              [handle](const std::unique_ptr<OpenFile>& file) { return file->mHandle == handle; });
    if (found != mOpenFiles.end()) mOpenFiles.erase(found);
}
