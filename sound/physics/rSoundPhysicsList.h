#pragma once
// The sound physics list ("splr"): a 16-byte header, a table of 65 entries
// and up to 65 paths of rigid-body descriptions, each loaded and held.
#include "app/resource/cResource.h"

class rSoundPhysicsRigidBody;

class rSoundPhysicsList : public cResource {
    KX_DECLARE_CLASS(rSoundPhysicsList)

public:
    static constexpr u32 TAG = 0x004C5053; // "SPL\0"
    static constexpr u32 VERSION = 0x77DDBE00;
    static constexpr u32 ENTRIES = 65;
    static constexpr u32 MAX_PATH_BYTES = 256; // with the terminator

    struct Header {
        u32 mTag = TAG;
        u32 mVersion = VERSION;
        u32 mReserved = 0;
        u32 mCount = 0;
    };
    static_assert(sizeof(Header) == 16);

    rSoundPhysicsList();
    ~rSoundPhysicsList() override;

    const char* getExtension() override { return "splr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    const Header& getHeader() const { return mHeader; }
    s32 getTableEntry(u32 i) const { return i < ENTRIES ? mTable[i] : -1; }
    u32 getCount() const { return mCount; }
    // The held description of path i; null when it could not be obtained.
    rSoundPhysicsRigidBody* getBody(u32 i) const { return i < mCount ? mpBody[i] : nullptr; }

private:
    // One NUL-terminated path of at most MAX_PATH_BYTES; false without its terminator.
    static bool readPath(KxStream& stream, char* path);

    Header mHeader;
    s32 mTable[ENTRIES];
    rSoundPhysicsRigidBody* mpBody[ENTRIES] = {}; // counted
    u32 mCount = 0;
};
