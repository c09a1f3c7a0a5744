#pragma once
// KxDtiArray: the data of a class-list browser, a set of search options and
// an owning list of entries that each name one class record. The classes
// carry data and properties only; the tool that lists classes fills them
// (kxFillDtiArray, registry/KxClassSearch.h), and object files may hold them.
#include "core/container/KxArray.h"
#include "core/object/KxObject.h"
#include "platform/types.h"

class KxDtiArray : public KxObject {
    KX_DECLARE_CLASS(KxDtiArray)

public:
    // Which records the list takes and how a tool shows them. The property
    // labels are the tool's own texts.
    class DtiSearchParam : public KxObject {
        KX_DECLARE_CLASS(DtiSearchParam)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        bool mNestSpaces = true;        // indent each name by its depth below the start
        bool mSortNames = false;        // list in byte order of the names, not in tree order
        s32 mNestDepth = -1;            // levels below the start that are searched; -1 all
        bool mIncludeAbstract = false;  // list abstract classes as well
        bool mIncludeHidden = false;    // list hidden classes as well
    };

    // One listed record. Deleting an entry leaves the record alone.
    class DtiSave : public KxObject {
        KX_DECLARE_CLASS(DtiSave)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        // The record's name; the empty text when the entry names none.
        const char* getName() const;

        const KxDTI* mpDti = nullptr;
        u32 mDepth = 0;  // levels below the record the search started at
    };

    KxDtiArray();
    // Deletes every entry, whatever the list's auto-delete flag says.
    ~KxDtiArray() override;
    KxDtiArray(const KxDtiArray&) = delete;
    KxDtiArray& operator=(const KxDtiArray&) = delete;

    void buildPropertyList(KxPropertyList& list) override;

    // The entry at `index`; null past the end, for a null entry and for an
    // element of another class (a file may put any object in the list).
    DtiSave* getEntry(u32 index) const;

    DtiSearchParam mDtiSearchParam;
    KxArray DtiArray;  // of DtiSave entries, owned by the list
};
