#pragma once
// rMetaSet: an object set, the resource that lists objects to create by
// class, each with an id, a group, a move line and an automatic-creation
// switch. createObjects makes the automatically created ones, hands back
// one place per record (null for the others) and adds the units among them
// to the unit manager on their records' move lines.
//
// Least form: the records are built in memory (addRecord); the "mst" file
// loader, the records' initial values and the creation by id and by group
// are still to come.
#include <vector>

#include "app/resource/cResource.h"

class KxArray;

class rMetaSet : public cResource {
    KX_DECLARE_CLASS(rMetaSet)

public:
    static constexpr u32 ATTR_META_SET = 0x12;

    struct Record {
        bool mAutoCreation = true;
        u32 mID = 0xFFFFFFFF;
        u32 mGroup = 0xFFFFFFFF;
        u32 mDTI = 0xFFFFFFFF;  // class id
        u32 mMoveLine = 0;
    };

    rMetaSet();
    const char* getExtension() override { return "mst"; }

    // Appends to `out` (passed empty) one place per record in order: a new
    // object of the record's class when it is created automatically and the
    // class exists, else null; then files the units on their move lines.
    virtual void createObjects(KxArray& out);

    void addRecord(const Record& record) { mRecords.push_back(record); }
    u32 getRecordNum() const { return u32(mRecords.size()); }

protected:
    // A new instance of the class of that id; null when there is none.
    static KxObject* newObjectOf(u32 classId);
    // Files a unit on `line`; other objects are left alone.
    static void addToUnits(KxObject* object, u32 line);

private:
    std::vector<Record> mRecords;
};
