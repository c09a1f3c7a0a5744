#pragma once
// rSoundSource: the resource that holds one sound's data, its format, length,
// loop points and markers, either whole in memory or in a file that is read
// on demand. rSoundSourcePC is the platform's source base; the MS-ADPCM and
// Ogg Vorbis sources derive from it.
#include <string>

#include "app/resource/cResource.h"
#include "platform/os/CriticalSection.h"
#include "platform/types.h"

class KxFile;
class KxFileStream;

class rSoundSource : public cResource {
    KX_DECLARE_CLASS(rSoundSource)

public:
    static constexpr u32 FORMAT_MSADPCM = 2;
    static constexpr u32 FORMAT_OGG_VORBIS = 3;
    static constexpr u16 NO_MARKER = 0xFFFF;
    static constexpr u32 MARKER_ID_LINEAR = 127; // found only by search, never indexed

    struct Marker {
        u32 mId;       // only the low byte counts
        u32 mPosition; // sample frame
    };
    struct Period {
        u32 mFirst;
        u32 mSecond;
    };
    struct Timestamp {
        u16 mYear = 0;
        u8 mMonth = 0, mDay = 0, mHour = 0, mMinute = 0, mSecond = 0;
    };

    rSoundSource();
    ~rSoundSource() override;

    // The resource class of that id when it is a sound-source class, else null.
    static KxDTI* sourceClassById(u32 id);

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return ""; }
    bool load(KxStream& stream) override;
    void unload() override;

    virtual void getDataStart(u32* out) { *out = 0; }
    virtual bool loadToMemory();
    virtual void seekToData();
    virtual u32 seekToLoop();
    virtual u32 getChannels() const { return mChannels; }
    virtual u32 getDataOffset() const { return 0; }
    virtual void onVoiceStart(void* voice) { (void)voice; }
    virtual void getData(const u8** data, u32* samples) const;
    virtual void onVoiceRelease(void* voice) { (void)voice; }
    virtual u32 getSamples() const { return mSamples; }
    virtual u32 bytesForSamples(u32 n) const;
    virtual bool isQuality(u32 n) const { (void)n; return false; }
    // Reads the header of the opened source; the load's result.
    virtual bool parseHeader() { return false; }

    // Nested opens; the first reopens a file-backed source's file.
    bool open();
    bool close();
    // Reads at *position (the read position when null) and advances it; 0
    // when the source is not open.
    u32 read(void* buffer, u32 bytes, u32* position = nullptr);

    u16 findMarkerIndex(u32 id) const;
    u16 findMarkerAt(u32 sample) const;
    u32 getMarkerPosition(u32 index) const;
    s32 getMarkerPositionById(u32 id) const;

    bool isLooping() const { return mLoopStart != mLoopEnd; }
    bool isOpen() const { return mOpenCount > 0; }
    bool isInMemory() const { return mpMemory != nullptr; }
    u32 getFileSize() const { return mFileSize; }
    u32 getLoopStart() const { return mLoopStart; }
    u32 getLoopEnd() const { return mLoopEnd; }
    u32 getDataSize() const { return mDataSize; }
    u32 getMarkerNum() const { return mMarkerNum; }
    u32 getPeriodNum() const { return mPeriodNum; }
    const Period* getPeriods() const { return mpPeriods; }
    const Marker* getMarkers() const { return mpMarkers; }
    u16 getMarkerIndexSize() const { return mMarkerIndexSize; }
    u32 getReadPosition() const { return mReadPosition; }
    void setReadPosition(u32 position) { mReadPosition = position; }
    u32 getVersion() const { return mVersion; }
    const Timestamp& getTimestamp() const { return mTimestamp; }
    nOs::CriticalSection& getLock() { return mLock; }

    u32 mChannels = 0;
    u32 mBitPerSample = 0;
    u32 mBitRate = 0;
    u32 mSampleRate = 0;
    f32 mDuration = 0.0f;
    u32 mFormat = 0;
    u32 mSamples = 0;
    u32 mMarkerNum = 0;

protected:
    // Blocks from the sound source's allocator.
    static void* allocate(u64 size);
    static void release(void* block);
    // `count` zeroed markers (null marker table for 0); false when memory fails.
    bool allocateMarkers(u32 count);
    bool allocatePeriods(u32 count);
    void freeTables();
    // The marker index over the markers with ids below 127.
    bool buildMarkerIndex();
    // A position clamped to the file's last byte.
    u32 clampToFile(u32 position) const;

    u32 mFileSize = 0;
    u32 mLoopStart = 0;
    u32 mLoopEnd = 0;
    u32 mDataSize = 0;
    u32 mPeriodNum = 0;
    Period* mpPeriods = nullptr;
    u32 mFilePosition = 0;
    u8* mpMemory = nullptr;
    u32 mMemorySize = 0;
    u32 mReadPosition = 0;
    KxFile* mpFile = nullptr;
    KxFileStream* mpFileStream = nullptr;
    std::string mFilePath; // the file reopened by each first open
    u32 mOpenCount = 0;
    bool mOwnsMemory = false;
    Timestamp mTimestamp;
    u32 mVersion = 0;
    Marker* mpMarkers = nullptr;
    u16* mpMarkerIndex = nullptr;
    u16 mMarkerIndexSize = 0;
    nOs::CriticalSection mLock;

private:
    void dropData();
    void dropFile();
    u32 readFromFile(void* buffer, u32 bytes, u32 position);
};

class rSoundSourcePC : public rSoundSource {
    KX_DECLARE_CLASS(rSoundSourcePC)

public:
    const char* getExtension() override { return ""; }
};
