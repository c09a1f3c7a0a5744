// Builds back-log line texts of every kind from fuzzer bytes: the first two
// bytes choose the set and the language, then come the kind, the label and
// the two values of the kind (four 16-bit words), then the script file's
// messages separated by zero bytes. The shown text must stay within its
// room and every icon index inside the icon list.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "BackLogFuzzSupport.h"
#include "game/gui/story/BackLogText.h"
#include "gui/message/rGUIMessage.h"
#include "gui/object/cGUIObjMessage.h"
#include "gui_text/GuiTextFixture.h"

namespace {

u16 wordAt(const uint8_t* data, size_t at) { return u16(data[at] | data[at + 1] << 8); }

s32 fuzzNameRow(s32, u32 row) { return s32(row % 300) - 100; }
s32 fuzzHitLine(u32 table, u32 row) { return s32(table ^ row) % 40 - 5; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static BackLogFuzzSystems systems;
    constexpr size_t kHead = 10;
    if (size < kHead || size > (1u << 16)) return 0;
    systems.useSet(data[0]);
    for (u32 slot = 0; slot < sGUI::LANGUAGE_SLOT_NUM; ++slot) systems.mpGUI->setLanguage(data[1] & 1, slot);
    uBackLogGUI::spEvidenceNameNo = &fuzzNameRow;
    uBackLogGUI::spCastNameNo = &fuzzNameRow;
    uBackLogGUI::spHitLine = &fuzzHitLine;

    nGuiTextFixture::MessageSet set;
    set.name = "backlog_fuzz";
    std::string current;
    for (size_t i = kHead; i < size; ++i) {
        if (data[i] == 0) {
            set.messages.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    set.messages.push_back(current);
    std::vector<uint8_t> bytes = nGuiTextFixture::writeGmd(set);
    rGUIMessage* messages = kxNew<rGUIMessage>();
    uBackLogGUI& log = *systems.mpLog;
    if (loadFuzzBytes(*messages, bytes.data(), bytes.size())) {
        log.mMsgCache = messages;
        cBackLogLine line = log.getRecord(data[2] % uBackLogGUI::LINE_NUM);
        line.mKind = s32(s16(wordAt(data, 2)));
        line.mLabelNo = s32(s16(wordAt(data, 4)));
        line.mParam0 = wordAt(data, 6);
        line.mParam1 = wordAt(data, 8);
        line.mPageNo = data[3] % 4;
        for (s32 kind : {line.mKind, line.mKind & 15}) {
            line.mKind = kind;
            log.buildLineText(line);
            if (line.mIconNum < 0 || line.mIconNum > s32(cBackLogLine::ICON_MAX)) std::abort();
            for (s32 k = 0; k < line.mIconNum; ++k)
                if (line.mIconNo[k] >= log.getIconList().mEntryCount) std::abort();
        }
        log.mMsgCache = nullptr;
        log.clearLineTexts();
    }
    messages->releaseData();
    kxDelete(messages);
    const_cast<cTutorialButtonIconList&>(log.getIconList()).clear();
    uBackLogGUI::spEvidenceNameNo = nullptr;
    uBackLogGUI::spCastNameNo = nullptr;
    uBackLogGUI::spHitLine = nullptr;
    return 0;
}
