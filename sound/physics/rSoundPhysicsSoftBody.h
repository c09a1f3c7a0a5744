#pragma once
// Soft-body sound physics ("spsr"): which SE request sounds at a given id
// and distance. Entries are kept by id, each id's run from the largest
// distance down, so the first entry whose distance a measured one reaches
// is the one to play.
#include "sound/physics/SoundPhysicsRequest.h"

class rSoundPhysicsSoftBody : public cResource {
    KX_DECLARE_CLASS(rSoundPhysicsSoftBody)

public:
    static constexpr u32 IDS = 64;
    static constexpr f32 NO_DISTANCE = 100.0f;

    class cSoundPhysicsRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundPhysicsRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        u32 mId = 0;
        f32 mDistance = 0.0f;
    };

    rSoundPhysicsSoftBody();
    ~rSoundPhysicsSoftBody() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "spsr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // mIdConvTbl[id] for ids below 64, else -1.
    s32 convertId(u32 id) const;
    // The index of the id's first entry; -1 for none or an id of 64 or more.
    s32 firstIndexOf(u32 id) const;
    // The names the soft body's collision sound reads them by: the category
    // of a surface index (-1 from 64 on) and the category's first entry.
    s32 getCategory(u32 surface) const { return convertId(surface); }
    s32 getFirstEntry(u32 category) const { return firstIndexOf(category); }
    // The entry a measured distance plays for an id, or null.
    const cSoundPhysicsRequestData* choose(u32 id, f32 distance) const;
    const cSoundPhysicsRequestData* getEntry(s32 index) const {
        return kxSoundPhysicsEntry<cSoundPhysicsRequestData>(mEntries, index);
    }
    KxArray& entries() { return mEntries; }
    f32 getMinDistance() const { return mMinDistance; }

    u32 mIdConvTbl[IDS];

private:
    void resetContents();

    KxArray mEntries; // owning
    s32 mStart[IDS];
    f32 mMinDistance = NO_DISTANCE;
};
