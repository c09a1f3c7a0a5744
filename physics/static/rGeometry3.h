#pragma once
// rGeometry3 ("geo3"): joint-geometry groups, found by index or through a
// table of unique ids (entry n: the index of the group with id n).
//
// The file is an 8-byte header ("geo3", version) and one object graph whose
// root is the resource; a load releases the old groups first, and keeps the
// graph only when it is a tree of objects the read made (see
// nGeometryResourceGraph.h).
#include "app/resource/cResource.h"
#include "core/container/KxArray.h"

namespace nCollision {
class cGeometryJointGroup;
}

class rGeometry3 : public cResource {
    KX_DECLARE_CLASS(rGeometry3)

public:
    static constexpr u32 MAGIC = 0x336f6567;  // "geo3"
    static constexpr u32 VERSION = 2010111900;
    static constexpr u32 ATTR = 22;
    // An id-table entry that names no group.
    static constexpr u32 NO_GROUP = 0xFFFFFFFF;

    rGeometry3();
    ~rGeometry3() override;

    void buildPropertyList(KxPropertyList& list) override;
    const char* getExtension() override { return "geo3"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    // Deletes every group; the id table stays.
    void unload() override;

    u32 getGroupCount() const { return mGroupArray.getLength(); }
    // Null at or past the count.
    nCollision::cGeometryJointGroup* getGroup(u32 index) const;
    // Null for an id past the table or a table entry past the groups.
    nCollision::cGeometryJointGroup* getGroupById(u32 id) const;
    // Takes the group (owned) at the end.
    bool addGroup(nCollision::cGeometryJointGroup* group);

    u32 getUniqueIDTableNum() const { return mUniqueIDTableNum; }
    u32 getUniqueIDTable(u32 index) const { return index < mUniqueIDTableNum ? mpUniqueIDTable[index] : NO_GROUP; }
    void setUniqueIDTable(u32 value, u32 index);
    // A new table of `count` entries, each NO_GROUP until set; false, with
    // no table, when there is no memory.
    bool resizeUniqueIDTable(u32 count);

    KxArray mGroupArray;
    bool mFlgEnableMotionSequence = false;

private:
    void freeUniqueIDTable();
    void resizeUniqueIDTableValue(u32 count) { resizeUniqueIDTable(count); }

    u32 mUniqueIDTableNum = 0;
    u32* mpUniqueIDTable = nullptr;
};
