#pragma once
// Answering the system dialog from a test: frames until its question takes
// answers (in its answer routine, past the input hold, the buttons at rest),
// and after a press the frames it plays its answer out in.
#include <string>

#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/InMemoryResources.h"
#include "gui/message/rGUIMessage.h"
#include "gui_text/GuiTextFixture.h"
#include "sampledata/SampleData.h"

namespace nDialogTest {

// The sample data's system messages of `language` as the file the dialog
// reads (load before the dialog is made), so that its questions ask what the
// game's texts ask.
inline bool loadSystemMessages(InMemoryResources& resources, sResource& manager, const std::string& language = "jpn") {
    nGuiTextFixture::MessageSet set;
    set.name = "system_jpn";
    for (const auto& [number, text] : nSampleData::systemMessages(language)) {
        if (set.messages.size() <= number) set.messages.resize(number + 1);
        set.messages[number] = text;
    }
    char path[260];
    sAppResource::substituteLanguage(path, uSysMsgGUI::MESSAGES, sAppResource::LANGUAGE_TEXT);
    return resources.load(manager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)) != nullptr;
}

// The same as both the system file and the demo-skip file of the skip
// questions (its messages 0-2 are the system file's).
inline bool loadSystemAndDemoSkipMessages(InMemoryResources& resources, sResource& manager, const std::string& language = "jpn") {
    if (!loadSystemMessages(resources, manager, language)) return false;
    nGuiTextFixture::MessageSet set;
    set.name = "text_window_jpn";
    for (const auto& [number, text] : nSampleData::systemMessages(language)) {
        if (number > 2) continue;
        if (set.messages.size() <= number) set.messages.resize(number + 1);
        set.messages[number] = text;
    }
    char path[260];
    sAppResource::substituteLanguage(path, uSysMsgGUI::DEMO_SKIP_MESSAGES, sAppResource::LANGUAGE_TEXT);
    return resources.load(manager, &rGUIMessage::DTI, path, nGuiTextFixture::writeGmd(set)) != nullptr;
}

inline bool takesAnswers(const uSysMsgGUI& dialog) {
    // Step 1 of the answer routine: step 0 presents the answers and starts
    // the hold anew (the timer still holds the last question's until then).
    const u32 step = (dialog.mRno >> 8) & 0xFFu;
    if (dialog.getRoutine() != uSysMsgGUI::ANSWER || step != 1 || dialog.getInputDelay() < uSysMsgGUI::INPUT_DELAY)
        return false;
    for (s32 position = 0; position < uSysMsgGUI::POS_NUM; ++position)
        if (!dialog.buttonAt(position).isResting()) return false;
    return true;
}

inline bool playsItsAnswerOut(const uSysMsgGUI& dialog) {
    const u32 routine = dialog.getRoutine();
    return routine == uSysMsgGUI::ANSWERED || routine == uSysMsgGUI::CLOSING || routine == uSysMsgGUI::END ||
           routine == uSysMsgGUI::CLOSING_ON_REQUEST;
}

// Gives the loaded messages back; the dialog lets go of its own hold on them.
inline void releaseMessages(InMemoryResources& resources, sResource& manager, uSysMsgGUI* dialog) {
    resources.releaseAll(manager);
    if (dialog != nullptr) dialog->reloadLanguage();
}

// `frame()` runs a frame without input, `press()` the frame of the press.
template <class Frame, class Press>
void answer(const uSysMsgGUI* dialog, Frame&& frame, Press&& press, u32 limit = 60) {
    for (u32 f = 0; f < limit && dialog != nullptr && !takesAnswers(*dialog); ++f) frame();
    press();
    for (u32 f = 0; f < limit && dialog != nullptr && playsItsAnswerOut(*dialog); ++f) frame();
}

// Frames until the dialog's window stands open (it opens through its
// sequences); false when it does not within `limit`.
template <class Frame>
bool untilOpen(const uSysMsgGUI* dialog, Frame&& frame, u32 limit = 60) {
    for (u32 f = 0; f < limit && dialog != nullptr && !dialog->isBusy(); ++f) frame();
    return dialog != nullptr && dialog->isBusy();
}

}  // namespace nDialogTest
