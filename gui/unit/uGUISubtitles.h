#pragma once
// uGUISubtitles: a GUI unit that shows subtitles from a message set loaded
// for the layout's language: each of its 22 entries, when its language
// mask has the current language, puts the message of its label into the
// layout's message instance (MessageInstanceId) and shows or hides it.
#include "core/object/KxObject.h"
#include "gui/unit/uGUI.h"

class rGUIMessage;
class cGUIInstMessage;

class uGUISubtitles : public uGUI {
    KX_DECLARE_CLASS(uGUISubtitles)

public:
    static constexpr u32 ENTRY_NUM = 22;
    static constexpr u32 PATH_SIZE = 128;
    static constexpr u32 LABEL_SIZE = 64;

    class Subtitles : public KxObject {
        KX_DECLARE_CLASS(uGUISubtitles::Subtitles)

    public:
        void buildPropertyList(KxPropertyList& list) override;
        const char* getIndexName() const { return mIndexName; }
        void setIndexName(const char* text);
        bool getVisible() const { return mVisible != 0; }
        void setVisible(bool on);
        // The entry applies to the owner's current language.
        bool applies() const;

        u32 mLanguage = 0;
        u32 mUnused = 0xFFFFFFFFu;
        u8 mVisible = 1;
        char mIndexName[LABEL_SIZE] = {};
        uGUISubtitles* mpOwner = nullptr;
    };

    uGUISubtitles();
    ~uGUISubtitles() override;

    void buildPropertyList(KxPropertyList& list) override;
    void releaseResource() override;

    const char* getMessageResourcePath() const { return mMessageResourcePath; }
    void setMessageResourcePath(const char* path);
    u32 getMessageInstanceId() const { return u32(mMessageInstanceId); }
    void setMessageInstanceId(u32 id) { mMessageInstanceId = s32(id); }
    rGUIMessage* getMessageResource() const { return mpMessages; }
    Subtitles& getEntry(u32 index) { return mSubtitles[index < ENTRY_NUM ? index : 0]; }
    // The instance that shows the texts when it is a message instance.
    cGUIInstMessage* findMessageInstance();
    // The current language number of the layout's language slot.
    u32 getCurrentLanguage() const;

private:
    void releaseMessages();

    rGUIMessage* mpMessages = nullptr;
    s32 mMessageInstanceId = -1;
    Subtitles mSubtitles[ENTRY_NUM];
    char mMessageResourcePath[PATH_SIZE] = {};
};
