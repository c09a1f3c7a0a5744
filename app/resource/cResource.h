#pragma once
// cResource: the base of every loadable datum. A resource is keyed by its
// class and path (sResource::makeKey), owned by the resource manager's table,
// shared by reference count and read from a stream by its own class.
#include <atomic>

#include "core/object/KxObject.h"
#include "platform/types.h"

class KxStream;
class KxPropertyList;
class sResource;

class cResource : public KxObject {
    KX_DECLARE_CLASS(cResource)

public:
    static constexpr u32 MARKER = 0x5253;
    static constexpr u32 PATH_SIZE = 128;  // mPath with its terminating NUL

    // mState bits.
    static constexpr u32 STATE_LOADED = 0x01;
    static constexpr u32 STATE_FAILED = 0x10;
    static constexpr u32 STATE_CANCELLED = 0x40;

    // mAttr bits: class bits set by constructors, marks set by the manager.
    static constexpr u32 ATTR_CLASS_02 = 0x02;
    static constexpr u32 ATTR_CAN_CREATE_EMPTY = 0x04;
    static constexpr u32 ATTR_CLASS_08 = 0x08;
    static constexpr u32 ATTR_NATIVE = 0x10;
    static constexpr u32 ATTR_CACHE = 0x40;
    static constexpr u32 ATTR_NO_FILE = 0x80;
    static constexpr u32 ATTR_BACKGROUND = 0x200;
    static constexpr u32 ATTR_MARK_800 = 0x800;
    static constexpr u32 ATTR_TEXTURE = 0x1000;

    static constexpr u32 DEFAULT_QUALITY = 2;

    cResource();
    ~cResource() override;
    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // The file's creation time for native resources, else its last-write
    // time; 0 when there is no such file.
    virtual void getFileTime(s64* out, const char* path);
    // The class's file extension without the dot; the base has none.
    virtual const char* getExtension();
    virtual bool saveAlternate(KxStream& stream);
    // Stands in for a missing file (attribute 0x04 with option 0x40).
    virtual bool createEmpty();
    // Runs after a successful load; false marks the resource failed.
    virtual bool postLoad();
    // Reads the resource from the stream's current position.
    virtual bool load(KxStream& stream);
    virtual bool save(KxStream& stream);
    virtual bool convertWrite(KxStream& stream, u32 value);
    virtual bool convertWrite(KxStream& stream, u32 kind, u32 value);
    // Frees the loaded data so that the resource can load again.
    virtual void unload();

    u32 getMarker() const { return mMarker; }
    const char* getPath() const { return mPath; }
    s32 getRefCount() const { return std::atomic_ref(const_cast<s32&>(mRefCount)).load(); }
    u32 getAttr() const { return mAttr; }
    u32 getSize() const { return mSize; }
    u64 getId() const { return mID; }

    // The three parts of the state word.
    u32 getState() const { return mStateWord.load() & 0xFF; }
    u32 getQuality() const { return (mStateWord.load() >> 8) & 0x7; }
    u32 getTag() const { return mStateWord.load() >> 11; }
    void setState(u32 state);
    void setQuality(u32 quality);
    void setTag(u32 tag);
    void addState(u32 bits);

    bool isLoaded() const { return (getState() & STATE_LOADED) != 0; }
    // Failed or cancelled: the manager's lookups pass over it.
    bool isDead() const { return (getState() & (STATE_FAILED | STATE_CANCELLED)) != 0; }

protected:
    u32 mMarker = MARKER;
    char mPath[PATH_SIZE] = {};
    // Changed under the manager's lock (changeRefCount) and read from any
    // thread, so both are atomic; a plain field for its property.
    s32 mRefCount = 1;
    u32 mAttr = 0;
    // Bits 0-7 state, 8-10 quality, 11-31 load stamp; polled across threads.
    std::atomic<u32> mStateWord{DEFAULT_QUALITY << 8};
    u32 mSize = 0;
    u64 mID = 0;

private:
    friend class sResource;
    // The count after adding `delta`.
    s32 changeRefCount(s32 delta) { return std::atomic_ref(mRefCount).fetch_add(delta) + delta; }
    // Copies at most PATH_SIZE - 1 bytes and terminates.
    void setPath(const char* path);
    void updateStateWord(u32 keepMask, u32 bits);

    const char* getPathText() const { return mPath; }
    u32 getTagValue() const { return getTag(); }
    void setTagValue(const u32& tag) { setTag(tag); }
    u32 getStateValue() const { return getState(); }
    void setStateValue(const u32& state) { setState(state); }
    u32 getQualityValue() const { return getQuality(); }
    void setQualityValue(const u32& quality) { setQuality(quality); }
};
