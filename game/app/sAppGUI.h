#pragma once
// sAppGUI: the game's GUI system in place of sGUI. It keeps the registry of
// the game's GUI units by GUI id (0-77): opening creates the id's class
// through its class record and files it on its GUI move line with its group
// mask, closing asks the unit to delete itself, and the accessors hand out
// the unit of an id. Ids without a GUI, and ids whose class is not built
// yet, open nothing. It also keeps the text, voice and third language and
// the stored language. Fonts, messages and the button guide come later.
#include "app/unit/cUnitRef.h"
#include "gui/system/sGUI.h"

class cUnit;

class sAppGUI : public sGUI {
    KX_DECLARE_CLASS(sAppGUI)

public:
    static constexpr u32 LANGUAGE_FLAG_NUM = 4;
    static constexpr u32 GUI_ID_NUM = 78;
    static constexpr u32 REF_NUM = 62;
    // References without a GUI id: the loading indicator and the back-log
    // controller that comes with id 2.
    static constexpr u32 REF_LOADING_ICON = 20;
    static constexpr u32 REF_BACKLOG_CTRL = 60;
    // Language indices below this are language codes.
    static constexpr u32 LANGUAGE_CODE_NUM = 22;

    // One row of the id table; a null class marks an id without a GUI.
    struct GUIEntry {
        const char* className;
        u8 ref;
        u8 line;
        u64 mask;
        bool keptByClose;
    };
    // The row of an id, or null for an id outside 0-77 or without a GUI.
    static const GUIEntry* findEntry(u32 id);

    sAppGUI() = default;
    explicit sAppGUI(const Settings& settings) : sGUI(settings) {}
    // The GUI system when it is the game's one.
    static sAppGUI* getInstance() {
        sGUI* gui = sGUI::getInstance();
        return gui != nullptr && gui->isKindOf(&DTI) ? static_cast<sAppGUI*>(gui) : nullptr;
    }

    void update() override;
    // The main system's frame steps: the buffer sets' rotation and lock, their
    // unlock, and the dynamic-font upload (no dynamic font is queued yet).
    void beginFrame();
    void endFrame();
    void releaseFinished();
    // The main system's language step at set-up: the language flags follow
    // the application's language, and the languages are set from it.
    void applyLanguage();
    bool getLanguageFlag(u32 index) const { return mLanguageFlags[index]; }

    // ---- Registry ----
    void open(u32 id);
    // Asks the id's GUI to delete itself and empties the reference; the
    // system dialog, the medal screen, the save icon and the three mobile
    // screens stay until they delete themselves.
    void close(u32 id);
    void closeAll();
    bool isOpen(u32 id) const;
    // The id's GUI, opened first when absent (null when it cannot be made).
    cUnit* getGUI(u32 id);
    // The id's GUI or null, never opening.
    cUnit* peekGUI(u32 id) const;
    // Puts a GUI made elsewhere into the id's reference, unfiled.
    void setGUI(u32 id, cUnit* unit);
    // The loading indicator (filed again every time), then ids 20, 54, 76, 67.
    void openSystemGUIs();
    void openCourtRecordGUI() { open(34); }
    cUnit* peekBackLogGUICtrl() const { return mRefs[REF_BACKLOG_CTRL].get(); }
    cUnit* peekLoadingIconGUI() const { return mRefs[REF_LOADING_ICON].get(); }
    // Puts a loading indicator made elsewhere in place, unfiled.
    void setLoadingIconGUI(cUnit* unit) { mRefs[REF_LOADING_ICON].set(unit); }

#define KX_APP_GUI_GET(Name, id) \
    cUnit* get##Name() { return getGUI(id); }
#define KX_APP_GUI_PEEK(Name, id) \
    cUnit* peek##Name() const { return peekGUI(id); }
#include "game/app/AppGUIAccessors.inc"
#undef KX_APP_GUI_GET
#undef KX_APP_GUI_PEEK

    // ---- Languages ----
    // The three languages and the stored one: 1 when the application has a
    // language value, else 0.
    void initLanguage();
    // Below 22 the three languages become `language`; `store` keeps it as the
    // stored language whatever its value.
    using sGUI::setLanguage;
    void setLanguage(u32 language, bool store);
    // The three languages become the stored one when it is below 22.
    void applyStoredLanguage();
    void setVoiceLanguage(u32 language);
    // Between text languages 0 and 1 only: switches the text language, opens
    // the button-guide bar and marks the change.
    void toggleTextLanguage();
    u32 getStoredLanguage() const { return mStoredLanguage; }
    bool isLanguageChanged() const { return mLanguageChanged; }
    void clearLanguageChanged() { mLanguageChanged = false; }

    // ---- Loaders (sAppGUILoaders.cpp) ----
    // Least forms: each loader steps through request, wait and done; no
    // font or message is requested yet, so each is done on its third call.
    enum LoaderState : s32 { LOADER_REQUEST = 1, LOADER_WAIT = 2, LOADER_DONE = 3 };
    bool updateFontLoad();
    bool loadCommonMessages();
    void releaseCommonMessages();
    bool updateEpisodeMessageLoad();
    void releaseEpisodeMessages();
    // Hand the loaded fonts to the GUI system (none are loaded yet).
    void activateFonts();
    void applySignatureFont();
    // Switches on option bit 1 of the ruby-space word.
    void prepareTextOptions();
    s32 getLoaderState(u32 loader) const { return loader < LOADER_NUM ? mLoaderState[loader] : 0; }
    enum Loader : u32 { LOADER_FONTS = 0, LOADER_COMMON_MESSAGES = 1, LOADER_EPISODE_MESSAGES = 2, LOADER_NUM = 3 };

private:
    bool stepLoader(u32 loader);

    // Creates `className` into reference `ref` and files it; nothing when the
    // class is not built (or is no unit).
    void createInto(const char* className, u32 ref, u32 line, u64 mask);
    void closeRef(u32 ref);

    cUnitRef mRefs[REF_NUM];
    u32 mStoredLanguage = 0;
    bool mLanguageChanged = false;
    bool mLanguageFlags[LANGUAGE_FLAG_NUM] = {};
    s32 mLoaderState[LOADER_NUM] = {LOADER_REQUEST, LOADER_REQUEST, LOADER_REQUEST};
};
