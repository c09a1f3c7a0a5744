#pragma once
// sCollision::cSbcSkinMesh: the skin-mesh table, skinned static bodies in
// one box tree whose skinning the table drives every frame; and
// sCollision::cSbcHeightField: the registered height fields, each with an
// enable byte and a common filter.
#include <vector>

#include "core/container/KxArray.h"
#include "geometry/tree/cDynamicBVHCollision.h"
#include "physics/collision/nCollisionSlotRequestList.h"
#include "physics/collision/nScrCommonFilter.h"
#include "physics/collision/sCollision.h"

class rCollisionHeightField;

class sCollision::cSbcSkinMesh : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcSkinMesh)

public:
    class cRegisterInfo : public KxObject {
        KX_DECLARE_CLASS(sCollision::cSbcSkinMesh::cRegisterInfo)

    public:
        u8 mActive = 0;
        // Its removal is filed; a second one would name a deleted record.
        u8 mRemoveFiled = 0;
        // Its removal was applied before its addition: the addition deletes it.
        u8 mRemoved = 0;
        uDynamicSbc* mpUnit = nullptr;
        cDynamicBVHCollision::Node* mpLeaf = nullptr;
    };

    cSbcSkinMesh();
    ~cSbcSkinMesh() override;

    // Null for a unit that is no uDynamicSbc, or without memory.
    cRegisterInfo* regist(cUnit* unit);
    void unregist(cRegisterInfo* registration);
    void update();
    void flushAdd();
    void flushRemove();
    void purgeSpare() { mTree.deleteNoUseNode(); }
    cDynamicBVHCollision& getTree() { return mTree; }
    const KxArray& getActiveArray() const { return mActiveArray; }

    u8 mEnable = 1;

private:
    void updateInline(uDynamicSbc& unit, cRegisterInfo& registration);
    void refit(uDynamicSbc& unit, cRegisterInfo& registration);

    KxArray mActiveArray;
    nCollision::cSlotRequestList mAddArray;
    nCollision::cSlotRequestList mRemoveArray;
    cDynamicBVHCollision mTree;
    std::vector<cRegisterInfo*> mToUpdate;
};

class sCollision::cSbcHeightField : public KxObject {
    KX_DECLARE_CLASS(sCollision::cSbcHeightField)

public:
    class cHeightField : public KxObject {
        KX_DECLARE_CLASS(sCollision::cSbcHeightField::cHeightField)

    public:
        cHeightField();
        // Releases the reference the entry holds.
        ~cHeightField() override;
        rCollisionHeightField* getHeightField() const { return mpHeightField; }

        u8 mEnable = 1;
        nCollision::cScrCommonFilter mFilter;
        rCollisionHeightField* mpHeightField = nullptr;
    };

    cSbcHeightField() { mHeightFieldArray.setAutoDelete(true); }

    // A new entry for the height field, taking a reference on it; null
    // without memory.
    cHeightField* add(rCollisionHeightField* heightField);
    // Deletes every entry and frees the list's buffer.
    void clear() { mHeightFieldArray.deleteAll(true); }
    cHeightField* getEntry(u32 index) const { return static_cast<cHeightField*>(mHeightFieldArray.get(index)); }
    u32 getEntryNum() const { return mHeightFieldArray.getLength(); }

private:
    KxArray mHeightFieldArray;
};

inline auto sCollision::getSbcObject(u32 index) const { return mpHeightField->getEntry(index); }
