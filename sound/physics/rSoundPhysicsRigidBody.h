#pragma once
// Rigid-body sound physics ("sprr"): which SE request sounds at the first
// contact, at the end of a contact, while sliding, while rolling and on an
// impact, chosen by the other body's material and the event's strength.
#include "sound/physics/SoundPhysicsRequest.h"

class rSoundPhysicsRigidBody : public cResource {
    KX_DECLARE_CLASS(rSoundPhysicsRigidBody)

public:
    enum Kind : u32 { FIRST, FINISH, SLIDE, ROLL, IMPACT, KINDS };
    static constexpr u32 MATERIALS = 64;
    static constexpr u32 ANY_MATERIAL = 64; // the table entry of material -1
    static constexpr u32 TABLE_SIZE = 65;

    // The entries: a material (-1 any), a threshold where the kind has one,
    // and the request.
    class cSoundFirstRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundFirstRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        s8 mTargetMaterialNo = 0;
    };
    class cSoundFinishRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundFinishRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        s8 mTargetMaterialNo = 0;
    };
    class cSoundSlideRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundSlideRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        s8 mTargetMaterialNo = 0;
        f32 mSpeed = 0.0f;
    };
    class cSoundRollRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundRollRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        // The rolling speed is kept in radians and shown in turns.
        f32 getRevolution() const { return mRevolution * 0.15915494f; }
        void setRevolution(f32 turns) { mRevolution = turns * 6.2831855f; }
        s8 mTargetMaterialNo = 0;
        f32 mRevolution = 0.0f;
    };
    class cSoundPhysicsRequestData : public cSoundPhysicsEntry {
        KX_DECLARE_CLASS(cSoundPhysicsRequestData)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        s8 mTargetMaterialNo = 0;
        f32 mForce = 0.0f;
    };

    rSoundPhysicsRigidBody();
    ~rSoundPhysicsRigidBody() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "sprr"; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override;

    // The first index of a material's entries (-1 none); ANY_MATERIAL for material -1.
    s32 getTableEntry(u32 kind, u32 index) const {
        return kind < KINDS && index < TABLE_SIZE ? mTable[kind][index] : -1;
    }
    const KxArray& getEntries(u32 kind) const { return mEntries[kind]; }
    KxArray& entries(u32 kind) { return mEntries[kind]; }

    bool mIsUsingMaterialNo[KINDS];
    bool mEnableRequestDuringContact[KINDS];
    s8 mMaterialNoConvTbl[MATERIALS];

private:
    void resetContents();
    void buildTables();

    KxArray mEntries[KINDS]; // owning
    s32 mTable[KINDS][TABLE_SIZE];
};
