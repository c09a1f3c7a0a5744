#pragma once
// sResource: the resource manager. It owns every resource in one key table,
// maps resource classes to their file extensions, and loads resources at
// once, on its loader thread, or streamed out of archives through one to
// three decompression threads.
//
// Locks: the manager's lock (cSystem's, always taken: the table, reference
// counts and the loader queue) and the streaming lock (the streaming block).
// No thread holds both, and neither is held during a load, an inflate, a file
// read or a sleep.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "app/resource/cResource.h"
#include "app/unit/cSystem.h"
#include "core/io/KxStream.h"
#include "core/text/KxString.h"

namespace nOs {
class Event;
class Semaphore;
class Thread;
}  // namespace nOs

class sResource : public cSystem {
    KX_DECLARE_CLASS(sResource)

public:
    // Options of getResource.
    static constexpr u32 OPTION_SYNC = 0x01;
    static constexpr u32 OPTION_ASYNC = 0x02;
    static constexpr u32 OPTION_CACHE = 0x04;
    static constexpr u32 OPTION_BACKGROUND = 0x20;
    static constexpr u32 OPTION_CREATE_PATH = 0x40;
    static constexpr u32 OPTION_FIND_ONLY = 0x80;
    static constexpr u32 OPTION_MARK_800 = 0x100;
    static constexpr u32 OPTION_CREATE_ONLY = 0x200;
    static constexpr u32 OPTION_QUALITY_0 = 0x1000;
    static constexpr u32 OPTION_QUALITY_1 = 0x2000;
    static constexpr u32 OPTION_QUALITY_3 = 0x4000;
    static constexpr u32 OPTION_QUALITY_4 = 0x8000;

    static constexpr u32 BUCKET_COUNT = 2048;
    static constexpr u32 BUCKET_SLOTS = 4;
    static constexpr u32 OVERFLOW_SHIFTS = 16;
    static constexpr u32 TYPE_CAPACITY = 1024;
    static constexpr u32 QUEUE_CAPACITY = 1024;
    static constexpr u32 STREAM_CAPACITY = 4096;
    static constexpr u32 MAX_DECOMPRESS_THREADS = 3;
    static constexpr u32 DEFAULT_RING_SIZE = 1024 * 1024;
    static constexpr u32 STREAM_BLOCK = 128 * 1024;

    // One entry of the type table.
    class TypeInfo : public KxObject {
        KX_DECLARE_CLASS(TypeInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        u32 mAttr = 0;
        const char* mExt = nullptr;
        KxDTI* mpDTI = nullptr;

    private:
        const char* getName() const;
        const char* getSuper() const;
        u32 getClassSize() const;
    };

    // Settings for remote conversion, kept for tools.
    class RemoteInfo : public KxObject {
        KX_DECLARE_CLASS(RemoteInfo)

    public:
        static constexpr u32 TEXT_SIZE = 64;
        RemoteInfo();
        void buildPropertyList(KxPropertyList& list) override;
        void setPCName(const char* name);
        void setFolderName(const char* name);
        const char* getPCName() const { return mPCName; }
        const char* getFolderName() const { return mFolderName; }

        bool mEnable = false;

    private:
        static u32 store(char* out, const char* text);
        const char* getPCNameText() const { return mPCName; }
        const char* getFolderNameText() const { return mFolderName; }
        void setPCNameText(const char* const& name) { setPCName(name); }
        void setFolderNameText(const char* const& name) { setFolderName(name); }

        char mFileName[TEXT_SIZE] = {};
        u32 mFileNameLength = 0;
        char mPCName[TEXT_SIZE] = {};
        u32 mPCNameLength = 0;
        char mFolderName[TEXT_SIZE] = {};
        u32 mFolderNameLength = 0;
    };

    // One archive entry being streamed.
    struct StreamEntry {
        static constexpr u32 FLAG_DONE = 0x1;
        static constexpr u32 FLAG_UNPACKED = 0x2;
        static constexpr u32 FLAG_SHARED = 0x4;  // made before: never unpacked here
        static constexpr u32 THREAD_SHIFT = 3;

        cResource* mpResource;
        u32 mOffset;
        u32 mUnpackedSize;
        u32 mPackedSize;
        u32 mConsumed;
        u32 mFlags;
    };

    // The unpacked bytes of one streamed entry, inflated out of the ring as
    // the loader thread reads the archive into it.
    class DecompressStream : public KxStream {
        KX_DECLARE_CLASS(DecompressStream)

    public:
        DecompressStream(sResource* owner, StreamEntry* entry);
        ~DecompressStream() override;
        bool isValid() const override { return mInflateReady; }
        bool canRead() const override { return mInflateReady; }
        u32 tell() const override { return mDelivered; }
        u32 getSize() const override { return mSize; }
        // The bytes produced, never more: 0 on a zlib error, on stop or quit,
        // or when the data would lie beyond the archive's end.
        u32 read(void* pBuffer, u32 size) override;

    private:
        enum class Chunk : u8 { ready, exhausted, failed };
        Chunk nextChunk();

        sResource* mpOwner;
        StreamEntry* mpEntry;
        u32 mDelivered = 0;
        u32 mSize;
        u32 mChunkLength = 0;
        bool mInflateReady = false;
        bool mEnded = false;
        void* mpInflate = nullptr;  // z_stream
    };

    explicit sResource(u32 ringSize = DEFAULT_RING_SIZE);
    ~sResource() override;

    static sResource* getInstance() { return mpInstance; }

    // Class id in the high word; in the low word the CRC of the path after one
    // leading backslash, with runs of backslashes taken as one. Case is kept.
    static u64 makeKey(const KxDTI* record, const char* path);
    // The decompression threads of a machine with `logical` processors.
    static u32 decompressThreadCountFor(u32 logical);
    // Whether a requested path may be joined to a root: shorter than 128
    // characters, no ':', no ".." component, no second leading separator.
    static bool isSafePath(const char* path);
    // The quality a request's option bits give a new resource.
    static u32 qualityFromOptions(u32 options);
    // Whether the record makes resources: a class under cResource that is
    // not abstract. Checked before anything is made from a data file's id.
    static bool isResourceClass(const KxDTI* record);
    // The resource class with this id, or null.
    static KxDTI* resourceClassById(u32 id);

    // The manager's own step; nothing to do.
    virtual void idle();
    virtual cResource* findResource(u64 key);
    virtual cResource* loadFromStream(KxStream& stream, KxDTI* record, const char* path, u32 quality);
    virtual cResource* getResource(KxDTI* record, const char* path, u32 options);
    virtual cResource* getResourceFromFile(const char* fullPath, KxDTI* base, u32 options);
    virtual void release(cResource* resource);

    void addRef(cResource* resource);
    // Makes `held` name `next` with a reference of its own: one reference is
    // added to `next` and the one `held` had is released.
    void hold(cResource*& held, cResource* next);
    cResource* createEntry(KxDTI* record, const char* path, u32 size, u32 quality);
    void makeTypePath(KxString& out, KxDTI* record, const char* name) const;
    void makeFilePath(KxString& out, const cResource* resource) const;
    void buildArchives();

    cResource* loadNow(KxDTI* record, const char* path, u64 key, u32 options);
    cResource* requestLoad(KxDTI* record, const char* path, u64 key, u32 options);

    // Streaming of one archive, on the loader thread, in this order.
    void beginStream(KxStream* stream);
    cResource* addStreamEntry(const char* path, KxDTI* record, u32 offset, u32 packedSize, u32 unpackedSize,
                              u32 quality);
    bool streamArchive(cResource* archive);

    // Stops every thread; queued requests end failed.
    void stop();
    // Waits until every queued load has been served, or `timeoutMs` passed;
    // true when none is left. A run stepped by whole frames waits here at
    // each frame, so its loads end in the same frame on any machine.
    bool waitForQueuedLoads(u32 timeoutMs);

    void buildPropertyList(KxPropertyList& list) override;

    const char* getRootDirectory() const { return mRootDirectory.text(); }
    const char* getResourcePath() const { return mResourcePath.text(); }
    const char* getNativePath() const { return mNativePath.text(); }
    u32 getDecompressThreadCount() const { return mDecompressThreadCount; }
    const char* getSemaphoreName() const { return mSemaphoreName; }
    u32 getTypeCount() const { return mTypeCount; }
    const TypeInfo& getTypeInfo(u32 index) const { return mTypes[index]; }
    // The class "Build Archive" requests its archives as: "rArchive" unless set.
    void setArchiveClass(KxDTI* record) { mpArchiveClass = record; }
    bool isQuitting() const { return mQuit.load(); }

    bool mOptimizeEnable = true;
    bool mBuildComplete = false;
    KxDTI* mpArchiveClass = nullptr;
    bool mForceHDDCache = false;
    bool mForceBackGround = false;
    bool mAutoUpdate = true;
    bool mRemoteConvert = true;

private:
    struct Found {
        cResource* mpResource;
        bool mCreated;
    };

    // Under the manager's lock.
    cResource* lookupLocked(u64 key);
    bool enterLocked(cResource* resource);
    void removeLocked(const cResource* resource);
    cResource** findSlotLocked(u64 key, const cResource* match);

    // Enters a fresh resource unless a live one with its key appeared; the
    // loser is destroyed and the winner gets the reference.
    cResource* enterOrShare(cResource* fresh);
    Found createEntryFound(KxDTI* record, const char* path, u32 size, u32 quality);
    cResource* newResource(KxDTI* record, const char* path, u64 key, u32 quality);
    static void destroy(cResource* resource);
    const TypeInfo* findType(const KxDTI* record) const;
    const char* rootFor(u32 attr) const;
    bool composeFilePath(KxString& out, const cResource* resource) const;
    // Loads from the stream and post-loads; sets the outcome and stamp.
    void loadFromOpenStream(cResource* resource, KxStream& stream);
    // False when the file cannot be opened; otherwise the load's outcome is
    // in the resource's state.
    bool loadFromFile(cResource* resource, const char* filePath, u32 mode);
    void writeLoadStamp(cResource* resource);

    void buildTypeTable();
    void addType(KxDTI* record);
    void startThreads();

    static u32 loaderThreadRoutine(void* argument);
    static u32 decompressThreadRoutine(void* argument);
    void loaderThread();
    void serveQueued(cResource* resource);
    void decompressThread(u32 index);
    StreamEntry* takeStreamEntry(u32 index);
    void unpackEntry(StreamEntry& entry);
    void failUnfinishedEntries();
    void waitForFinishedEntry(bool forRoom);

    class PropertyType;
    void registerPropertyType();
    void unregisterPropertyType();

    static sResource* mpInstance;
    PropertyType* mpPropertyType = nullptr;

    TypeInfo mTypes[TYPE_CAPACITY];
    u32 mTypeCount = 0;
    KxString mRootDirectory;
    KxString mResourcePath;
    KxString mNativePath;
    KxString mResourceFolder;
    KxString mNativeFolder;
    cResource* mTable[BUCKET_COUNT * BUCKET_SLOTS] = {};
    std::atomic<bool> mQuit{false};
    std::atomic<s32> mLoadStamp{1};

    nOs::Thread* mpLoaderThread = nullptr;
    nOs::Semaphore* mpLoadSemaphore = nullptr;
    char mSemaphoreName[48] = {};
    cResource* mQueue[QUEUE_CAPACITY] = {};
    u32 mQueueCount = 0;
    // Queued loads not yet served, the one on the loader thread included.
    std::atomic<u32> mLoadsInFlight{0};
    u32 mDecompressThreadCount = 1;
    nOs::Thread* mpDecompressThreads[MAX_DECOMPRESS_THREADS] = {};
    nOs::Event* mpStartEvents[MAX_DECOMPRESS_THREADS] = {};
    nOs::Event* mpDoneEvents[MAX_DECOMPRESS_THREADS] = {};
    struct ThreadArgument {
        sResource* mpOwner;
        u32 mIndex;
    };
    ThreadArgument mThreadArguments[MAX_DECOMPRESS_THREADS] = {};

    // The streaming block, under mStreamLock; mStreamAdvanced is signalled
    // when the read position moves or streaming stops.
    std::mutex mStreamLock;
    std::condition_variable mStreamAdvanced;
    // Signalled to the loader thread when an entry it waits for is unpacked;
    // mUnpackedCount counts those signals, mStreamUnpacked the stream's
    // entries done.
    std::condition_variable mEntryFinished;
    u32 mUnpackedCount = 0;
    u32 mStreamUnpacked = 0;
    bool mWaitingForRoom = false;
    KxStream* mpStream = nullptr;
    u8* mpRing = nullptr;
    u32 mRingSize = 0;
    u32 mStreamSize = 0;  // bytes from the first entry's data to the stream's end
    u32 mReclaimPos = 0;
    u32 mReadPos = 0;
    u32 mEntryCount = 0;
    u32 mNextEntry = 0;
    u32 mFinishedEntries = 0;
    std::atomic<u32> mStopFlag{0};
    StreamEntry* mpEntries = nullptr;  // STREAM_CAPACITY entries
};
