// The resource manager's loads: at once, queued for the loader thread, and
// streamed out of an archive through the decompression threads.
#include "app/resource/sResource.h"

#include <chrono>
#include <cstring>

#include "core/io/KxFile.h"
#include "core/io/KxFileStream.h"
#include "core/io/KxFileSystem.h"
#include "platform/os/Sync.h"
#include "platform/os/Thread.h"

namespace {

constexpr u32 kLoaderProcessor = 3;
constexpr u32 kReadPauseMargin = 256 * 1024;

}  // namespace

void sResource::writeLoadStamp(cResource* resource) {
    resource->setTag(static_cast<u32>(mLoadStamp.fetch_add(1) + 1));
}

void sResource::loadFromOpenStream(cResource* resource, KxStream& stream) {
    resource->mSize = stream.getSize();
    if (resource->mSize != 0 && resource->load(stream) && resource->postLoad()) {
        resource->setState(cResource::STATE_LOADED);
        writeLoadStamp(resource);
    } else {
        // A load that cancelled its resource (an archive that cannot be read)
        // keeps the mark beside the failure.
        resource->setState(cResource::STATE_FAILED | (resource->getState() & cResource::STATE_CANCELLED));
    }
}

bool sResource::loadFromFile(cResource* resource, const char* filePath, u32 mode) {
    KxFile file;
    if (!file.open(filePath, mode)) return false;
    KxFileStream stream(&file);
    if (stream.canRead()) {
        loadFromOpenStream(resource, stream);
    } else {
        resource->setState(cResource::STATE_FAILED);
    }
    file.close();
    return true;
}

cResource* sResource::loadNow(KxDTI* record, const char* path, u64 key, u32 options) {
    cResource* resource = newResource(record, path, key, qualityFromOptions(options));
    if (resource == nullptr) return nullptr;
    if ((options & OPTION_MARK_800) != 0) resource->mAttr |= cResource::ATTR_MARK_800;
    KxString filePath;
    composeFilePath(filePath, resource);
    if ((options & OPTION_CREATE_PATH) != 0) kxCreateDirectories(filePath.text());
    if (!loadFromFile(resource, filePath.text(), KxFile::MODE_READ)) {
        if ((resource->getAttr() & cResource::ATTR_CAN_CREATE_EMPTY) != 0 && (options & OPTION_CREATE_PATH) != 0) {
            resource->createEmpty();
            resource->setState(cResource::STATE_LOADED);
            writeLoadStamp(resource);
        } else {
            resource->setState(cResource::STATE_FAILED);
        }
    }
    if (!resource->isLoaded()) {
        destroy(resource);
        return nullptr;
    }
    return enterOrShare(resource);
}

cResource* sResource::requestLoad(KxDTI* record, const char* path, u64 key, u32 options) {
    cResource* fresh = newResource(record, path, key, qualityFromOptions(options));
    if (fresh == nullptr) return nullptr;
    if ((options & OPTION_CACHE) != 0) fresh->mAttr |= cResource::ATTR_CACHE;
    if ((options & OPTION_BACKGROUND) != 0) fresh->mAttr |= cResource::ATTR_BACKGROUND;
    if ((options & OPTION_MARK_800) != 0) fresh->mAttr |= cResource::ATTR_MARK_800;
    lock();
    cResource* existing = lookupLocked(key);
    bool queued = false;
    if (existing == nullptr) {
        enterLocked(fresh);
        // A full queue (or no loader) leaves the request failed for its holder.
        if (mQueueCount < QUEUE_CAPACITY && mpLoaderThread != nullptr && !mQuit.load()) {
            mQueue[mQueueCount++] = fresh;
            mLoadsInFlight.fetch_add(1);
            fresh->changeRefCount(1);
            queued = true;
        } else {
            fresh->setState(cResource::STATE_FAILED);
        }
    }
    unlock();
    if (existing != nullptr) {
        destroy(fresh);
        return existing;
    }
    if (queued) mpLoadSemaphore->release(1);
    return fresh;
}

// ---- The loader thread ----

void sResource::startThreads() {
    mQueueCount = 0;
    if (mpLoadSemaphore == nullptr) return;
    mpLoaderThread = nOs::Thread::create(0, &sResource::loaderThreadRoutine, this);
    if (mpLoaderThread == nullptr) return;
    mpLoaderThread->setName("LoaderThread");
    mpLoaderThread->setIdealProcessor(kLoaderProcessor % nOs::processorCount());
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        mThreadArguments[i] = {this, i};
        mpDecompressThreads[i] = nOs::Thread::create(0, &sResource::decompressThreadRoutine, &mThreadArguments[i]);
    }
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        mpStartEvents[i] = nOs::Event::create(false, false);
        mpDoneEvents[i] = nOs::Event::create(false, false);
    }
    mpLoaderThread->resume();
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        if (mpDecompressThreads[i] != nullptr) mpDecompressThreads[i]->resume();
    }
}

u32 sResource::loaderThreadRoutine(void* argument) {
    static_cast<sResource*>(argument)->loaderThread();
    return 0;
}

void sResource::loaderThread() {
    for (;;) {
        const bool quitting = mQuit.load();
        lock();
        const bool empty = mQueueCount == 0;
        unlock();
        if (quitting && empty) return;
        // Once quitting the queue drains without waiting for its count.
        mpLoadSemaphore->wait(quitting ? 0 : nOs::kInfinite);
        lock();
        cResource* taken = nullptr;
        if (mQueueCount > 0) {
            taken = mQueue[0];
            std::memmove(&mQueue[0], &mQueue[1], (mQueueCount - 1) * sizeof(mQueue[0]));
            --mQueueCount;
        }
        unlock();
        if (taken == nullptr) {
            nOs::sleep(1);
            continue;
        }
        serveQueued(taken);
    }
}

void sResource::serveQueued(cResource* resource) {
    const u32 state = resource->getState();
    if ((state & cResource::STATE_LOADED) == 0) {
        if ((state & cResource::STATE_CANCELLED) != 0) {
            resource->setState(cResource::STATE_FAILED);
        } else {
            KxString filePath;
            composeFilePath(filePath, resource);
            if (!loadFromFile(resource, filePath.text(), KxFile::MODE_SECTOR_READ)) {
                resource->setState(cResource::STATE_FAILED);
            }
        }
    }
    release(resource);  // the queue's reference
    mLoadsInFlight.fetch_sub(1);
}

bool sResource::waitForQueuedLoads(u32 timeoutMs) {
    for (u32 waited = 0; mLoadsInFlight.load() != 0; ++waited) {
        if (waited >= timeoutMs || mpLoaderThread == nullptr || mQuit.load()) return false;
        nOs::sleep(1);
    }
    return true;
}

void sResource::stop() {
    if (mpLoaderThread == nullptr) return;
    mQuit.store(true);
    lock();
    for (cResource* resource : mTable) {
        if (resource != nullptr) resource->addState(cResource::STATE_CANCELLED);
    }
    unlock();
    mpLoadSemaphore->release(1);
    {
        std::lock_guard<std::mutex> guard(mStreamLock);
        mStreamAdvanced.notify_all();
    }
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        if (mpStartEvents[i] != nullptr) mpStartEvents[i]->set();
    }
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        if (mpDecompressThreads[i] != nullptr) {
            mpDecompressThreads[i]->wait(nOs::kInfinite);
            mpDecompressThreads[i]->close();
            mpDecompressThreads[i] = nullptr;
        }
    }
    while (mpLoaderThread->exitCode() == nOs::kStillActive) nOs::sleep(1);
    mpLoaderThread->close();
    mpLoaderThread = nullptr;
    // An archive streaming on the loader thread waits on the done events up
    // to its end, so they close after it.
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        if (mpStartEvents[i] != nullptr) mpStartEvents[i]->close();
        if (mpDoneEvents[i] != nullptr) mpDoneEvents[i]->close();
        mpStartEvents[i] = mpDoneEvents[i] = nullptr;
    }
}

// ---- Archive streaming ----

void sResource::beginStream(KxStream* stream) {
    std::lock_guard<std::mutex> guard(mStreamLock);
    mpStream = stream;
    mReclaimPos = mReadPos = 0;
    mEntryCount = mNextEntry = mFinishedEntries = 0;
    mStopFlag = 0;
    mStreamSize = 0;
    mStreamUnpacked = 0;
    if (mpEntries != nullptr) std::memset(mpEntries, 0, sizeof(StreamEntry) * STREAM_CAPACITY);
}

cResource* sResource::addStreamEntry(const char* path, KxDTI* record, u32 offset, u32 packedSize, u32 unpackedSize,
                                     u32 quality) {
    if (mpEntries == nullptr || mEntryCount >= STREAM_CAPACITY) return nullptr;
    const Found found = createEntryFound(record, path, unpackedSize, quality);
    std::lock_guard<std::mutex> guard(mStreamLock);
    StreamEntry& entry = mpEntries[mEntryCount++];
    entry = StreamEntry{found.mpResource, offset, unpackedSize, packedSize, 0,
                        found.mCreated ? 0u : StreamEntry::FLAG_SHARED};
    return found.mpResource;
}

bool sResource::streamArchive(cResource* archive) {
    if (mpStream == nullptr || mpRing == nullptr || mpStartEvents[0] == nullptr) return false;
    const u32 start = mpStream->tell();
    const u32 total = mpStream->getSize();
    {
        std::lock_guard<std::mutex> guard(mStreamLock);
        mStreamSize = total > start ? total - start : 0;
    }
    for (u32 i = 0; i < mDecompressThreadCount; ++i) {
        mpDoneEvents[i]->reset();
        mpStartEvents[i]->set();
    }
    bool result = true;
    auto readBlock = [&](u32 position, bool now) -> u32 {
        const u32 left = mStreamSize > position ? mStreamSize - position : 0;
        const u32 amount = left < STREAM_BLOCK ? left : STREAM_BLOCK;
        if (amount == 0) return 0;
        if (now) {
            mpStream->read(mpRing + position % mRingSize, amount);
        } else {
            mpStream->readAsync(mpRing + position % mRingSize, amount);
        }
        return amount;
    };
    // Nothing can be unpacked before the first block: it is read at once.
    u32 lastRead = readBlock(0, true);
    for (;;) {
        mpStream->waitAsync();
        u32 reclaim = 0;
        u32 readPos = 0;
        bool finished = false;
        {
            std::lock_guard<std::mutex> guard(mStreamLock);
            mReadPos += lastRead;
            // Quitting stops the stream as a cancelled archive does.
            const bool cancelled = archive != nullptr && (archive->getState() & cResource::STATE_CANCELLED) != 0;
            mStopFlag = cancelled || mQuit.load() ? 1 : 0;
            for (u32 i = mFinishedEntries; i < mEntryCount; ++i) {
                const StreamEntry& entry = mpEntries[i];
                mReclaimPos = entry.mOffset + entry.mConsumed;
                if ((entry.mFlags & StreamEntry::FLAG_DONE) == 0) break;
                ++mFinishedEntries;
                if (entry.mpResource != nullptr && (entry.mpResource->getState() & cResource::STATE_FAILED) != 0) {
                    result = false;
                }
            }
            if (mStopFlag != 0 && mFinishedEntries >= mNextEntry) result = false;
            finished = mFinishedEntries >= mEntryCount;
            reclaim = mReclaimPos;
            readPos = mReadPos;
            mStreamAdvanced.notify_all();
        }
        if (!result || finished) break;
        const u32 unconsumed = readPos > reclaim ? readPos - reclaim : 0;
        if (readPos >= mStreamSize || unconsumed >= mRingSize - kReadPauseMargin) {
            waitForFinishedEntry(readPos < mStreamSize);
            lastRead = 0;
            continue;
        }
        if (reclaim >= readPos + STREAM_BLOCK) {
            const u32 skip = (reclaim - readPos) / STREAM_BLOCK * STREAM_BLOCK;
            mpStream->seek(static_cast<s32>(skip), KxStream::FROM_CURRENT);
            std::lock_guard<std::mutex> guard(mStreamLock);
            mReadPos += skip;
            readPos = mReadPos;
        }
        lastRead = readBlock(readPos, false);
    }
    {
        // Threads still waiting for data learn that none will come.
        std::lock_guard<std::mutex> guard(mStreamLock);
        if (!result) mStopFlag = 1;
        mStreamAdvanced.notify_all();
    }
    for (u32 i = 0; i < mDecompressThreadCount; ++i) mpDoneEvents[i]->wait(nOs::kInfinite);
    if (mQuit.load()) result = false;
    for (u32 i = 0; i < mEntryCount; ++i) {
        StreamEntry& entry = mpEntries[i];
        cResource* resource = entry.mpResource;
        if (resource == nullptr || (entry.mFlags & StreamEntry::FLAG_UNPACKED) == 0) continue;
        if (result && !resource->isDead() && resource->postLoad()) {
            resource->setState(cResource::STATE_LOADED);
        } else if (result) {
            resource->setState(cResource::STATE_FAILED);
            result = false;
        }
    }
    if (!result) failUnfinishedEntries();
    return result;
}

// Nothing to read: until an entry that matters is unpacked (at most a
// millisecond, so that cancelling and quitting are seen). With the ring full
// every entry frees room; otherwise only a failed or the last one matters.
void sResource::waitForFinishedEntry(bool forRoom) {
    std::unique_lock<std::mutex> guard(mStreamLock);
    const u32 seen = mUnpackedCount;
    mWaitingForRoom = forRoom;
    mEntryFinished.wait_for(guard, std::chrono::milliseconds(1), [&] { return mUnpackedCount != seen; });
    mWaitingForRoom = false;
}

// Entries this stream made that will not load now would keep their holders
// waiting: they end failed.
void sResource::failUnfinishedEntries() {
    for (u32 i = 0; i < mEntryCount; ++i) {
        const StreamEntry& entry = mpEntries[i];
        if (entry.mpResource == nullptr || (entry.mFlags & StreamEntry::FLAG_SHARED) != 0) continue;
        if (!entry.mpResource->isLoaded()) entry.mpResource->setState(cResource::STATE_FAILED);
    }
}

// ---- The decompression threads ----

u32 sResource::decompressThreadRoutine(void* argument) {
    const ThreadArgument& thread = *static_cast<ThreadArgument*>(argument);
    thread.mpOwner->decompressThread(thread.mIndex);
    return 0;
}

void sResource::decompressThread(u32 index) {
    for (;;) {
        mpStartEvents[index]->wait(nOs::kInfinite);
        if (mQuit.load()) {
            // A streaming archive waiting for this thread goes on.
            mpDoneEvents[index]->set();
            return;
        }
        while (StreamEntry* entry = takeStreamEntry(index)) unpackEntry(*entry);
        mpDoneEvents[index]->set();
    }
}

sResource::StreamEntry* sResource::takeStreamEntry(u32 index) {
    std::unique_lock<std::mutex> guard(mStreamLock);
    for (;;) {
        if (mStopFlag != 0 || mQuit.load() || mNextEntry >= mEntryCount) return nullptr;
        StreamEntry& entry = mpEntries[mNextEntry];
        const bool skipped = (entry.mFlags & StreamEntry::FLAG_SHARED) != 0 || entry.mpResource == nullptr ||
                             entry.mpResource->isLoaded();
        // An entry whose data lies past the archive's end, or that has none,
        // waits for nothing: its read fails or ends at once.
        const bool unreachable = static_cast<u64>(entry.mOffset) + entry.mPackedSize > mStreamSize ||
                                 entry.mPackedSize == 0 || mReadPos >= mStreamSize;
        if (skipped || unreachable || entry.mOffset < mReadPos) {
            ++mNextEntry;
            entry.mFlags |= index << StreamEntry::THREAD_SHIFT;
            return &entry;
        }
        mStreamAdvanced.wait(guard);
    }
}

void sResource::unpackEntry(StreamEntry& entry) {
    bool unpacked = false;
    cResource* resource = entry.mpResource;
    const bool skipped =
        (entry.mFlags & StreamEntry::FLAG_SHARED) != 0 || resource == nullptr || resource->isLoaded();
    if (!skipped) {
        DecompressStream stream(this, &entry);
        if (stream.isValid() && resource->load(stream)) {
            writeLoadStamp(resource);
            unpacked = true;
        } else {
            resource->setState(cResource::STATE_FAILED);
        }
    }
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(mStreamLock);
        entry.mConsumed = entry.mPackedSize;
        entry.mFlags |= StreamEntry::FLAG_DONE | (unpacked ? StreamEntry::FLAG_UNPACKED : 0);
        ++mStreamUnpacked;
        // The loader thread is woken only when it has something to do.
        wake = mWaitingForRoom || (!skipped && !unpacked) || mStreamUnpacked >= mEntryCount;
        if (wake) ++mUnpackedCount;
    }
    if (wake) mEntryFinished.notify_one();
}
