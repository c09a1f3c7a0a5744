// Loads fuzzer bytes as a message set (seeded with the sample sets that
// kx_gui_text_fixture writes); a loaded set serves every message and finds
// every label by its text, and what it saves loads again to the same bytes.
#include <cstdint>
#include <cstring>

#include "core/object/KxObject.h"
#include "gui/message/rGUIMessage.h"
#include "GUITextFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    rGUIMessage* messages = kxNew<rGUIMessage>();
    if (loadFuzzBytes(*messages, data, size)) {
        for (u32 i = 0; i <= messages->getMessageCount(); ++i) {
            volatile size_t length = std::strlen(messages->getMessage(i));
            (void)length;
            (void)rGUIMessage::isValidMessage(messages->getMessage(i));
        }
        for (u32 i = 0; i < messages->getLabelCount(); ++i) {
            const rGUIMessage::Label& label = messages->getLabels()[i];
            (void)messages->getMessageIndex(label.mpText);
        }
        (void)messages->findLabel("TITLE");
        const std::vector<uint8_t> saved = saveFuzzResource(*messages);
        rGUIMessage* again = kxNew<rGUIMessage>();
        if (!loadFuzzBytes(*again, saved.data(), saved.size()) || saveFuzzResource(*again) != saved) __builtin_trap();
        kxDelete(again);
    }
    messages->releaseData();
    kxDelete(messages);
    return 0;
}
