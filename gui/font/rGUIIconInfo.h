#pragma once
// rGUIIconInfo: the icon table ("gii"): the names that message text can show
// inline as icons, each with the character code of its glyph in the GUI
// system's icon font. The GUI system keeps its own copy of the table.
#include "app/resource/cResource.h"
#include "gui/system/sGUI.h"

class KxAllocator;

class rGUIIconInfo : public cResource {
    KX_DECLARE_CLASS(rGUIIconInfo)

public:
    static constexpr u32 MAGIC = 0x00494947;  // "GII\0"
    static constexpr u32 VERSION = 0x00010000;

    // A name and its value; the table ends with a null name and value 0.
    using Entry = sGUI::NamedValue;
    static_assert(sizeof(Entry) == 16);

    rGUIIconInfo();
    ~rGUIIconInfo() override;

    const char* getExtension() override { return "gii"; }
    bool postLoad() override { return true; }
    bool load(KxStream& stream) override;
    bool save(KxStream& stream) override;
    void unload() override { releaseData(); }
    virtual void releaseData();

    // Copies the entries and their names into blocks of `allocator`; an
    // unloaded or empty table gives just the terminator and no names.
    bool copyTable(Entry** outTable, char** outNames, KxAllocator* allocator) const;

    u32 getVersion() const { return mVersion; }
    const Entry* getTable() const { return mpTable; }
    // Entries before the terminator.
    u32 getEntryCount() const;

private:
    void* allocData(u64 size);
    void freeData(void* block);

    u32 mVersion = VERSION;
    Entry* mpTable = nullptr;
    char* mpNames = nullptr;
};
