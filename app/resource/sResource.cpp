// The resource manager's table, type table, paths and requests.
#include "app/resource/sResource.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main/sMain.h"
#include "core/io/KxFileInfo.h"
#include "core/io/KxFileSystem.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "core/system/KxErrorReporter.h"
#include "platform/fs/FileOps.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"

KX_DEFINE_CLASS(sResource, cSystem, 0);
KX_DEFINE_CLASS_NAMED(sResource::TypeInfo, "sResource::TypeInfo", KxObject, 0);
KX_DEFINE_CLASS_NAMED(sResource::RemoteInfo, "sResource::RemoteInfo", KxObject, 0);

sResource* sResource::mpInstance = nullptr;

namespace {

constexpr const char* kResourceFolder = "resource";
constexpr const char* kNativeFolder = "nativeDX11x64";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `path` starts with `root` (ignoring case) followed by a separator;
// the rest after that separator goes to `rest`.
bool splitUnderRoot(const char* path, const char* root, const char** rest) {
    const size_t length = std::strlen(root);
    if (length == 0 || strncasecmp(path, root, length) != 0 || !isSeparator(path[length])) return false;
    *rest = path + length + 1;
    return true;
}

}  // namespace

// ---- Keys and paths ----

u64 sResource::makeKey(const KxDTI* record, const char* path) {
    char text[cResource::PATH_SIZE];
    u32 length = 0;
    if (path != nullptr) {
        const char* from = path[0] == '\\' ? path + 1 : path;
        for (; *from != '\0' && length < cResource::PATH_SIZE - 1; ++from) {
            if (*from == '\\' && length > 0 && text[length - 1] == '\\') continue;
            text[length++] = *from;
        }
    }
    text[length] = '\0';
    const u64 id = record != nullptr ? record->getId() : 0;
    return (id << 32) | kxCrc32(text, 0xFFFFFFFF);
}

bool sResource::isSafePath(const char* path) {
    if (path == nullptr || std::strlen(path) >= cResource::PATH_SIZE) return false;
    const char* rest = path[0] == '\\' ? path + 1 : path;
    if (isSeparator(rest[0]) || std::strchr(rest, ':') != nullptr) return false;
    for (const char* part = rest; *part != '\0';) {
        const char* end = part;
        while (*end != '\0' && !isSeparator(*end)) ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.') return false;
        part = *end != '\0' ? end + 1 : end;
    }
    return true;
}

u32 sResource::qualityFromOptions(u32 options) {
    if ((options & OPTION_QUALITY_4) != 0) return 4;
    if ((options & OPTION_QUALITY_3) != 0) return 3;
    if ((options & OPTION_QUALITY_1) != 0) return 1;
    if ((options & OPTION_QUALITY_0) != 0) return 0;
    return cResource::DEFAULT_QUALITY;
}

u32 sResource::decompressThreadCountFor(u32 logical) {
    if (logical <= 1) return 1;
    return logical - 1 < MAX_DECOMPRESS_THREADS ? logical - 1 : MAX_DECOMPRESS_THREADS;
}

const char* sResource::rootFor(u32 attr) const {
    return (attr & cResource::ATTR_NATIVE) != 0 ? mNativePath.text() : mResourcePath.text();
}

const sResource::TypeInfo* sResource::findType(const KxDTI* record) const {
    for (u32 i = 0; i < mTypeCount; ++i) {
        if (mTypes[i].mpDTI == record) return &mTypes[i];
    }
    return nullptr;
}

void sResource::makeTypePath(KxString& out, KxDTI* record, const char* name) const {
    if (record == nullptr || record->isAbstract()) return;
    const TypeInfo* type = findType(record);
    if (type == nullptr) return;
    out.format("%s\\%s.%s", rootFor(type->mAttr), name, type->mExt != nullptr ? type->mExt : "");
}

bool sResource::composeFilePath(KxString& out, const cResource* resource) const {
    const char* extension = const_cast<cResource*>(resource)->getExtension();
    out.format("%s\\%s.%s", rootFor(resource->getAttr()), resource->getPath(), extension != nullptr ? extension : "");
    return true;
}

void sResource::makeFilePath(KxString& out, const cResource* resource) const {
    if (resource == nullptr) {
        out = "";
        return;
    }
    composeFilePath(out, resource);
}

// ---- The key table ----

cResource** sResource::findSlotLocked(u64 key, const cResource* match) {
    for (u32 shift = 0; shift <= OVERFLOW_SHIFTS; ++shift) {
        cResource** bucket = &mTable[((key >> shift) & (BUCKET_COUNT - 1)) * BUCKET_SLOTS];
        for (u32 i = 0; i < BUCKET_SLOTS; ++i) {
            cResource* held = bucket[i];
            if (match != nullptr ? held == match : (held != nullptr && held->getId() == key)) return &bucket[i];
        }
    }
    return nullptr;
}

cResource* sResource::lookupLocked(u64 key) {
    cResource** slot = findSlotLocked(key, nullptr);
    if (slot == nullptr) return nullptr;
    cResource* found = *slot;
    if (found->isDead()) {
        *slot = nullptr;  // its holders keep it until they release it
        return nullptr;
    }
    found->changeRefCount(1);
    return found;
}

bool sResource::enterLocked(cResource* resource) {
    const u64 key = resource->getId();
    for (u32 shift = 0; shift <= OVERFLOW_SHIFTS; ++shift) {
        cResource** bucket = &mTable[((key >> shift) & (BUCKET_COUNT - 1)) * BUCKET_SLOTS];
        for (u32 i = 0; i < BUCKET_SLOTS; ++i) {
            if (bucket[i] == nullptr) {
                bucket[i] = resource;
                return true;
            }
        }
    }
    return false;  // works for its holder all the same
}

void sResource::removeLocked(const cResource* resource) {
    cResource** slot = findSlotLocked(resource->getId(), resource);
    if (slot != nullptr) *slot = nullptr;
}

cResource* sResource::enterOrShare(cResource* fresh) {
    lock();
    cResource* existing = lookupLocked(fresh->getId());
    if (existing == nullptr) enterLocked(fresh);
    unlock();
    if (existing == nullptr) return fresh;
    destroy(fresh);
    return existing;
}

void sResource::destroy(cResource* resource) { kxDelete(resource, KX_DELETE_FREE); }

bool sResource::isResourceClass(const KxDTI* record) {
    if (record == nullptr || record->isAbstract()) return false;
    for (const KxDTI* r = record; r != nullptr; r = r->getParent()) {
        if (r == &cResource::DTI || r->getName() == cResource::DTI.getName()) return true;
    }
    return false;
}

KxDTI* sResource::resourceClassById(u32 id) {
    for (KxDTI* record = KxDTI::findById(id); record != nullptr; record = record->getIdLink()) {
        if (record->getId() == id && isResourceClass(record)) return record;
    }
    return nullptr;
}

cResource* sResource::newResource(KxDTI* record, const char* path, u64 key, u32 quality) {
    // Only resource classes are made: no other constructor runs for a request.
    if (!isResourceClass(record)) return nullptr;
    KxObject* object = record->newInstance();
    if (object == nullptr) return nullptr;
    if (!object->isKindOf(&cResource::DTI)) {
        kxDelete(object, KX_DELETE_FREE);
        return nullptr;
    }
    cResource* resource = static_cast<cResource*>(object);
    resource->setPath(path);
    resource->mID = key;
    resource->setQuality(quality);
    return resource;
}

// ---- Requests ----

cResource* sResource::findResource(u64 key) {
    lock();
    cResource* found = lookupLocked(key);
    unlock();
    return found;
}

void sResource::addRef(cResource* resource) {
    if (resource == nullptr) return;
    lock();
    // A count that is not positive is a programming error.
    assert(resource->getRefCount() > 0);
    resource->changeRefCount(1);
    unlock();
}

void sResource::hold(cResource*& held, cResource* next) {
    if (next == held) return;
    addRef(next);
    cResource* old = held;
    held = next;
    release(old);
}

void sResource::release(cResource* resource) {
    if (resource == nullptr) return;
    lock();
    const bool last = resource->changeRefCount(-1) == 0;
    if (last) removeLocked(resource);
    unlock();
    if (last) destroy(resource);
}

sResource::Found sResource::createEntryFound(KxDTI* record, const char* path, u32 size, u32 quality) {
    if (!isSafePath(path)) return {nullptr, false};
    const u64 key = makeKey(record, path);
    if (cResource* found = findResource(key)) return {found, false};
    cResource* fresh = newResource(record, path, key, quality);
    if (fresh == nullptr) return {nullptr, false};
    fresh->mAttr |= cResource::ATTR_NO_FILE;
    fresh->mSize = size;
    cResource* result = enterOrShare(fresh);
    return {result, result == fresh};
}

cResource* sResource::createEntry(KxDTI* record, const char* path, u32 size, u32 quality) {
    return createEntryFound(record, path, size, quality).mpResource;
}

cResource* sResource::getResource(KxDTI* record, const char* path, u32 options) {
    if (record == nullptr || !isSafePath(path)) return nullptr;
    const u64 key = makeKey(record, path);
    if (cResource* found = findResource(key)) return found;
    if ((options & OPTION_FIND_ONLY) != 0) return nullptr;
    if (mForceHDDCache) options |= OPTION_CACHE;
    if ((options & OPTION_CREATE_ONLY) != 0) return createEntry(record, path, 0, cResource::DEFAULT_QUALITY);
    if (mForceBackGround) options |= OPTION_BACKGROUND;
    if ((options & OPTION_SYNC) != 0) return loadNow(record, path, key, options);
    if ((options & OPTION_ASYNC) != 0) return requestLoad(record, path, key, options);
    return nullptr;
}

cResource* sResource::loadFromStream(KxStream& stream, KxDTI* record, const char* path, u32 quality) {
    if (record == nullptr || !isSafePath(path)) return nullptr;
    const u64 key = makeKey(record, path);
    if (cResource* found = findResource(key)) return found;
    cResource* fresh = newResource(record, path, key, quality & 0x7);
    if (fresh == nullptr) return nullptr;
    fresh->mAttr |= cResource::ATTR_NO_FILE;
    fresh->mSize = stream.getSize();
    cResource* result = enterOrShare(fresh);
    if (result != fresh) return result;
    if (fresh->mSize == 0 || !fresh->load(stream) || !fresh->postLoad()) {
        release(fresh);
        return nullptr;
    }
    fresh->setState(cResource::STATE_LOADED);
    writeLoadStamp(fresh);
    return fresh;
}

cResource* sResource::getResourceFromFile(const char* fullPath, KxDTI* base, u32 options) {
    if (fullPath == nullptr) return nullptr;
    const char* relative = nullptr;
    bool native = false;
    KxString copied;
    if (splitUnderRoot(fullPath, mResourcePath.text(), &relative)) {
        native = false;
    } else if (splitUnderRoot(fullPath, mNativePath.text(), &relative)) {
        native = true;
    } else {
        // Outside both roots: serve a copy in "temp" under the resource folder.
        const char* name = fullPath;
        for (const char* c = fullPath; *c != '\0'; ++c) {
            if (isSeparator(*c)) name = c + 1;
        }
        KxString folder;
        folder.format("%s\\temp", mResourcePath.text());
        kxCreateDirectory(folder.text());
        copied.format("%s\\temp\\%s", mResourcePath.text(), name);
        if (*name == '\0' || !kxCopyFile(fullPath, copied.text())) return nullptr;
        relative = copied.text() + mResourcePath.length() + 1;
    }
    const char* dot = std::strchr(relative, '.');
    if (*relative == '\0' || dot == nullptr || dot[1] == '\0') return nullptr;
    const std::string path(relative, dot);
    const char* extension = dot + 1;
    const KxDTI* baseRecord = base != nullptr ? base : &cResource::DTI;
    for (u32 i = 0; i < mTypeCount; ++i) {
        const TypeInfo& type = mTypes[i];
        const bool typeNative = (type.mAttr & cResource::ATTR_NATIVE) != 0;
        if (typeNative != native || type.mExt == nullptr || type.mExt[0] == '\0') continue;
        if (strcasecmp(type.mExt, extension) != 0) continue;
        bool derived = false;
        for (const KxDTI* r = type.mpDTI; r != nullptr && !derived; r = r->getParent()) derived = r == baseRecord;
        if (derived) return getResource(type.mpDTI, path.c_str(), options);
    }
    return nullptr;
}

void sResource::idle() {}

// ---- The type table ----

void sResource::addType(KxDTI* record) {
    if (mTypeCount >= TYPE_CAPACITY) kxFatalError("sResource: resource type table full (%u classes)", TYPE_CAPACITY);
    TypeInfo& type = mTypes[mTypeCount++];
    type.mpDTI = record;
    for (KxDTI* maker = record; maker != nullptr; maker = maker->getParent()) {
        KxObject* object = maker->newInstance();
        if (object == nullptr) continue;
        if (object->isKindOf(&cResource::DTI)) {
            cResource* instance = static_cast<cResource*>(object);
            type.mAttr = instance->getAttr();
            type.mExt = instance->getExtension();
        }
        kxDelete(object, KX_DELETE_FREE);
        break;
    }
}

void sResource::buildTypeTable() {
    // Depth first, pre-order, each child list in its own order.
    KxDTI* stack[256];
    u32 depth = 0;
    KxDTI* next = cResource::DTI.getFirstChild();
    while (next != nullptr || depth > 0) {
        if (next == nullptr) {
            next = stack[--depth]->getNextSibling();
            continue;
        }
        if (!next->isAbstract()) addType(next);
        if (next->getFirstChild() != nullptr && depth < 256) {
            stack[depth++] = next;
            next = next->getFirstChild();
        } else {
            next = next->getNextSibling();
        }
    }
}

// ---- Construction ----

sResource::sResource(u32 ringSize) {
    mpInstance = this;
    mThreaded = true;
    std::snprintf(mSemaphoreName, sizeof(mSemaphoreName), "%s 0X%08lx", "LoadSemaphore",
                  static_cast<unsigned long>(nOs::processId()));
    mpLoadSemaphore = nOs::Semaphore::create(0, QUEUE_CAPACITY, mSemaphoreName);
    mRingSize = ringSize < 4 * STREAM_BLOCK ? 4 * STREAM_BLOCK : ringSize / STREAM_BLOCK * STREAM_BLOCK;
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator != nullptr) {
        mpRing = static_cast<u8*>(allocator->allocTagged(mRingSize, 2048, DTI.getId()));
        mpEntries = static_cast<StreamEntry*>(
            allocator->allocTagged(sizeof(StreamEntry) * STREAM_CAPACITY, 16, DTI.getId()));
    }
    const sMain* main = sMain::getInstance();
    const u32 logical = main != nullptr ? main->getCpuLogicalProcessorNum() : nOs::processorCount();
    mForceBackGround = logical <= 1;
    mResourceFolder = kResourceFolder;
    mDecompressThreadCount = decompressThreadCountFor(logical);
    mNativeFolder = kNativeFolder;

    std::string current;
    nFs::getCurrentDirectory(current);
    while (current.size() > 1 && isSeparator(current.back())) current.pop_back();
    mRootDirectory = current.c_str();
    mResourcePath.format("%s\\%s", mRootDirectory.text(), mResourceFolder.text());
    mNativePath.format("%s\\%s", mRootDirectory.text(), mNativeFolder.text());
    kxSetCurrentDirectory(mResourcePath.text());

    registerPropertyType();
    buildTypeTable();
    startThreads();
}

sResource::~sResource() {
    stop();
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    if (allocator != nullptr) {
        if (mpRing != nullptr) allocator->free(mpRing);
        if (mpEntries != nullptr) allocator->free(mpEntries);
    }
    if (mpLoadSemaphore != nullptr) mpLoadSemaphore->close();
    unregisterPropertyType();
    if (mpInstance == this) mpInstance = nullptr;
}

namespace {

constexpr u32 kArchiveWalkDepth = 512;       // pending folders at most
constexpr u32 kArchivesPerFolder = 1024;     // archives taken from one folder
constexpr const char* kArchiveSuffix = "arc.xml";

// The archive's path for a file named "<stem>.arc.xml" (suffix in any case)
// in `folder` (relative to the resource folder, "" for itself), or an empty
// text for any other name.
std::string archivePathOf(const std::string& folder, const char* name) {
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr || !kxEqualsNoCase(dot + 1, kArchiveSuffix)) return {};
    std::string stem(name, static_cast<size_t>(dot - name));
    return folder.empty() ? stem : folder + "\\" + stem;
}

}  // namespace

void sResource::buildArchives() {
    mBuildComplete = false;
    KxDTI* archiveClass = mpArchiveClass != nullptr ? mpArchiveClass : cResource::DTI.findByName("rArchive");
    std::vector<std::string> pending{std::string()};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> archives;
        const std::string pattern =
            std::string(mResourcePath.text()) + (folder.empty() ? "" : "\\" + folder) + "\\*";
        KxFile::FileInfo info;
        for (bool found = info.find(pattern.c_str()); found; found = info.find(nullptr)) {
            const char* name = info.mName.text();
            if (name[0] == '.') continue;
            if ((info.mAttr & KX_FILE_ATTR_DIRECTORY) != 0) {
                if (pending.size() < kArchiveWalkDepth) pending.push_back(folder.empty() ? name : folder + "\\" + name);
                continue;
            }
            std::string path = archivePathOf(folder, name);
            if (!path.empty() && archives.size() < kArchivesPerFolder) archives.push_back(std::move(path));
        }
        for (const std::string& path : archives) {
            if (archiveClass == nullptr) break;
            if (cResource* archive = getResource(archiveClass, path.c_str(), OPTION_SYNC)) release(archive);
        }
    }
    mBuildComplete = true;
}

// ---- Properties ----

void sResource::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAutoUpdate", KX_PROP_TYPE_BOOL, &mAutoUpdate));
    list.add(KxProperty::field(this, "mOptimizeEnable", KX_PROP_TYPE_BOOL, &mOptimizeEnable));
    list.add(KxProperty::field(this, "mForceHDDCache", KX_PROP_TYPE_BOOL, &mForceHDDCache));
    list.add(KxProperty::field(this, "mForceBackGround", KX_PROP_TYPE_BOOL, &mForceBackGround));
    list.add(KxProperty::event<&sResource::buildArchives>(this, "Build Archive", 0));
    list.add(KxProperty::field(this, "mBuildComplete", KX_PROP_TYPE_BOOL, &mBuildComplete));
    list.add(KxProperty::field(this, "mRootDirectory", KX_PROP_TYPE_STRING, &mRootDirectory));
    list.add(KxProperty::field(this, "mResourceFolder", KX_PROP_TYPE_STRING, &mResourceFolder));
    list.add(KxProperty::field(this, "mNativeFolder", KX_PROP_TYPE_STRING, &mNativeFolder));
    list.add(KxProperty::field(this, "mResourcePath", KX_PROP_TYPE_STRING, &mResourcePath));
    list.add(KxProperty::field(this, "mNativePath", KX_PROP_TYPE_STRING, &mNativePath));
    list.add(KxProperty::field(this, "mRemoteConvert", KX_PROP_TYPE_BOOL, &mRemoteConvert));
    list.add(KxProperty::fieldArray(this, "mTypeInfo", KX_PROP_TYPE_CLASS, mTypes, mTypeCount, KX_PROP_TRANSIENT));
}

void sResource::TypeInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mAttr", KX_PROP_TYPE_U32, &mAttr));
    list.add(KxProperty::field(this, "mExt", KX_PROP_TYPE_CSTRING, &mExt, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&TypeInfo::getName>(this, "mName", KX_PROP_TYPE_CSTRING, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&TypeInfo::getSuper>(this, "mSuper", KX_PROP_TYPE_CSTRING, KX_PROP_READONLY));
    list.add(KxProperty::accessor<&TypeInfo::getClassSize>(this, "mSize", KX_PROP_TYPE_U32, KX_PROP_READONLY));
}

const char* sResource::TypeInfo::getName() const { return mpDTI != nullptr ? mpDTI->getName() : ""; }
const char* sResource::TypeInfo::getSuper() const {
    return mpDTI != nullptr && mpDTI->getParent() != nullptr ? mpDTI->getParent()->getName() : "";
}
u32 sResource::TypeInfo::getClassSize() const { return mpDTI != nullptr ? mpDTI->getSize() : 0; }

sResource::RemoteInfo::RemoteInfo() { mFileNameLength = store(mFileName, "remote.xml"); }

u32 sResource::RemoteInfo::store(char* out, const char* text) {
    const int written = std::snprintf(out, TEXT_SIZE, "%s", text != nullptr ? text : "");
    return written < 0 ? 0 : (written < static_cast<int>(TEXT_SIZE) ? written : TEXT_SIZE - 1);
}

void sResource::RemoteInfo::setPCName(const char* name) { mPCNameLength = store(mPCName, name); }
void sResource::RemoteInfo::setFolderName(const char* name) { mFolderNameLength = store(mFolderName, name); }

void sResource::RemoteInfo::buildPropertyList(KxPropertyList& list) {
    KxObject::buildPropertyList(list);
    list.add(KxProperty::field(this, "mEnable", KX_PROP_TYPE_BOOL, &mEnable));
    list.add(KxProperty::accessor<&RemoteInfo::getPCNameText, &RemoteInfo::setPCNameText>(this, "mPCName",
                                                                                          KX_PROP_TYPE_CSTRING));
    list.add(KxProperty::accessor<&RemoteInfo::getFolderNameText, &RemoteInfo::setFolderNameText>(
        this, "mFolderName", KX_PROP_TYPE_CSTRING));
}
