#pragma once
// cGUIObjOpeningDemoMessage: shows one message of an episode's opening-demo
// message file, chosen by scenario (1-4) and message number; it is hidden
// while the subtitle option is 1. In the collection level no file exists.
#include "gui/object/cGUIObjMessage.h"

class cGUIObjOpeningDemoMessage : public cGUIObjMessage {
    KX_DECLARE_CLASS(cGUIObjOpeningDemoMessage)

public:
    static constexpr u32 NO_MESSAGE = 0xFFFFFFFFu;

    cGUIObjOpeningDemoMessage();
    void buildPropertyList(KxPropertyList& list) override;
    void draw(nGUI::Draw& draw) override;

    u32 getScenarioId() const { return mScenarioId; }
    // Sets 1 and 2 take scenarios 1-4 only.
    void setScenarioId(u32 id);
    u32 getMessageId() const { return mMessageId; }
    void setMessageId(u32 id);

private:
    // The text becomes message mMessageId of the file, or none when it is
    // empty; nothing changes without the file or past its messages.
    void showMessage();

    u32 mScenarioId = 0;
    u32 mMessageId = NO_MESSAGE;
};
