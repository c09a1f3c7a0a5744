// Loads fuzzer bytes as an icon table (seeded with the table that
// kx_gui_text_fixture writes); a loaded table is copied into the GUI system,
// every name is found again there with its first value, and what it saves
// loads again.
#include <cstdint>
#include <cstring>

#include "core/object/KxObject.h"
#include "gui/font/rGUIIconInfo.h"
#include "GUITextFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    sGUI* gui = fuzzGUI();
    rGUIIconInfo* icons = kxNew<rGUIIconInfo>();
    if (loadFuzzBytes(*icons, data, size)) {
        gui->setIconInfo(icons);
        const sGUI::NamedValue* copy = gui->getIconTable();
        // Every name answers the value of its first entry in the copy too.
        const rGUIIconInfo::Entry* table = icons->getTable();
        for (u32 i = 0; copy != nullptr && i < icons->getEntryCount(); ++i) {
            u32 first = 0;
            while (std::strcmp(table[first].mpName, table[i].mpName) != 0) ++first;
            if (gui->findNamedValue(copy, table[i].mpName) != table[first].mValue) __builtin_trap();
        }
        gui->setIconInfo(nullptr);
        const std::vector<uint8_t> saved = saveFuzzResource(*icons);
        rGUIIconInfo* again = kxNew<rGUIIconInfo>();
        if (!loadFuzzBytes(*again, saved.data(), saved.size()) || saveFuzzResource(*again) != saved) __builtin_trap();
        kxDelete(again);
    }
    icons->releaseData();
    kxDelete(icons);
    return 0;
}
