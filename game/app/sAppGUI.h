#pragma once
// sAppGUI: the game's GUI system in place of sGUI. It keeps the registry of
// the game's GUI units by GUI id (0-77): opening creates the id's class
// through its class record and files it on its GUI move line with its group
// mask, closing asks the unit to delete itself, and the accessors hand out
// the unit of an id. Ids without a GUI, and ids whose class is not built
// yet, open nothing. It also keeps the text, voice and third language and
// the stored language, loads the game's fonts, the common messages and the
// episode messages through three-state loaders (sAppGUIFonts.cpp), and
// keeps the button-guide requests of their owners (sAppGUIButtonGuide.cpp).
#include <vector>

#include "app/unit/cUnitRef.h"
#include "core/math/KxVector.h"
#include "game/gui/framework/cButtonGuideRequest.h"
#include "game/gui/framework/cTouchCtrl.h"
#include "gui/system/sGUI.h"

class cGUIMessageAnalyzer;
class cUnit;
class uGUI;
class uTutorialButtonIconGUI;
class uButtonGuideGUI;
struct cTutorialButtonIconList;
struct cScriptParam;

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

    // Font slots.
    enum FontSlot : u32 {
        FONT_MAIN = 0,
        FONT_SIGNATURE = 1,
        FONT_02 = 2,
        FONT_03 = 3,
        FONT_PAIR = 4,
        FONT_STORY = 5,
        FONT_TOPIC_TAG = 6,
        FONT_CONCLUSION_TAG = 7,
        FONT_RUBY = 8,
        FONT_ICON_TABLE = 9,
        FONT_ICON = 10,
        FONT_SLOT_NUM = 11
    };
    // The loaders' states.
    enum LoadState : s32 { LOAD_REQUEST = 1, LOAD_WAIT = 2, LOAD_DONE = 3 };
    static constexpr u32 EPISODE_MESSAGE_NUM = 10;
    static constexpr u32 EPISODE_MESSAGES_PER_SET = 5;

    sAppGUI() = default;
    explicit sAppGUI(const Settings& settings) : sGUI(settings) {}
    ~sAppGUI() override;
    // The GUI system when it is the game's one.
    static sAppGUI* getInstance() {
        sGUI* gui = sGUI::getInstance();
        return gui != nullptr && gui->isKindOf(&DTI) ? static_cast<sAppGUI*>(gui) : nullptr;
    }

    void buildPropertyList(KxPropertyList& list) override;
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
    // The two-entry request list: an entry is active from its filing until
    // the requested GUI has taken it (least form: only the flags).
    static constexpr u32 GUI_REQUEST_NUM = 2;
    bool isRequestActive(u32 entry) const { return entry < GUI_REQUEST_NUM && mGUIRequestActive[entry]; }
    void setRequestActive(u32 entry, bool active) {
        if (entry < GUI_REQUEST_NUM) mGUIRequestActive[entry] = active;
    }
    cUnit* peekBackLogGUICtrl() const { return mRefs[REF_BACKLOG_CTRL].get(); }
    cUnit* peekLoadingIconGUI() const { return mRefs[REF_LOADING_ICON].get(); }
    // Puts a loading indicator made elsewhere into its reference.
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

    // ---- Fonts and messages (sAppGUIFonts.cpp) ----
    // One step of the font loader; true once every font is loaded (a font
    // that cannot be had counts as loaded).
    bool updateFontLoad();
    // Hands the loaded fonts, the ruby settings of the text language, the
    // icon font and table to the GUI system and loads the font filter.
    void activateFonts();
    // Loads and applies the fonts of the text language at once.
    void loadFonts();
    // Releases the language's fonts and loads those of `language`.
    void reloadFontsForLanguage(u32 language);
    // Switches the ruby spacing option on.
    void prepareTextOptions();
    bool loadCommonMessages();
    void releaseCommonMessages();
    // The common messages with a reference for the caller, or null.
    cResource* getCommonMessage();
    bool updateEpisodeMessageLoad();
    void releaseEpisodeMessages();
    // Entry `index` (0-4) of the current set's episode messages with a
    // reference for the caller, or null.
    cResource* getEpisodeMessage(u32 index);
    void applySignatureFont();
    cResource* getFont(u32 slot) const { return slot < FONT_SLOT_NUM ? mpFonts[slot] : nullptr; }
    s32 getFontLoadState() const { return mFontLoadState; }
    s32 getCommonMessageState() const { return mCommonMessageState; }
    s32 getEpisodeMessageState() const { return mEpisodeMessageState; }
    f32 mMessageWindowWidth = 218.0f;
    bool mPresetGate = false;
    // Set while the game-over command runs its menu steps; auto-play neither
    // starts nor stops then.
    bool mGameOver = false;

    // ---- The page-end slot ----
    // The GUI that hears of the script players' page ends, with its mode; a
    // page end is told to it only while that mode is 1 (least form: the
    // slot counts the page ends told).
    void setPageEndGUI(cUnit* unit, s32 mode) {
        mPageEndGUI.set(unit);
        mPageEndMode = mode;
    }
    void notifyPageEnd() {
        if (mPageEndGUI.get() != nullptr && mPageEndMode == 1) ++mPageEndsTold;
    }
    cUnitRef mPageEndGUI;
    s32 mPageEndMode = 0;
    u32 mPageEndsTold = 0;

    // ---- Button guide (sAppGUIButtonGuide.cpp) ----
    // Every operation but filing does nothing (false, -1) while the bar
    // (GUI id 72) is not open.
    // Files or replaces the request of `owner` (nothing for a null owner).
    void setButtonGuide(cUnit* owner, const cButtonGuideRequest& request);
    // Withdraws the owner's request when it is the one shown.
    void removeButtonGuide(cUnit* owner);
    // Hides the bar and withdraws every request.
    void clearButtonGuides();
    // The per-frame choice: the last request of the highest priority among
    // live owners goes to the bar when it changed; a timed request that ran
    // out is withdrawn; then the pointer is tracked.
    void updateButtonGuide();
    // Pointer presses on the bar's buttons.
    void trackButtonGuidePointer();
    // The action of the bar button clicked this frame, or -1.
    s32 takeClickedButtonAction();
    virtual s32 takeButtonGuideButton() { return takeClickedButtonAction(); }
    bool isPointerOnButtonGuide() const;
    // Makes the pointer count as on the bar whatever the hit test says (for
    // callers that drive the pointer themselves).
    bool mPointerOnGuide = false;
    bool isPointerOnButtonAction(s32 action) const;
    // The owner's stored request has `action` while the bar is shown.
    bool hasButtonGuideAction(cUnit* owner, s32 action) const;
    bool isGuideButtonShown(cUnit* owner, s32 button) const { return hasButtonGuideAction(owner, button); }
    // Lays the bar out again when it is open.
    void refreshButtonGuide();
    const cButtonGuideRequest& getShownButtonGuide() const { return mShownGuide; }
    u32 getButtonGuideCount() const { return u32(mGuides.size()); }
    // The request `owner` has filed, or null.
    const cButtonGuideRequest* findButtonGuide(const cUnit* owner) const;

    // ---- Message tags (sAppGUIScript.cpp, sAppGUIPreset.cpp) ----
    // Records and dialog nodes come from allocator slot 22, aligned to 32,
    // tagged by kind; they belong to the text that holds them.
    static constexpr u32 NODE_SLOT = 22;
    static constexpr u32 NODE_ALIGNMENT = 32;
    static constexpr u32 NODE_TAG_SCRIPT = 70000001;
    static constexpr u32 NODE_TAG_BACKLOG = 70000002;
    // A tag the analyser does not know, decided by the class of the text's
    // owner: a script player's record, a preset script's code run at once,
    // a back-log record or a system dialog's tag node. Others are dropped.
    void onMessageTag(void* analyzer, u32 code, const char* argument, bool closing, void* owner) override;
    // Builds the record of a tag and appends it as a command node (for
    // opcode 517 of the QK set with its first word typed after it); false
    // when no memory or tag was left.
    bool addScriptCodeNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument);
    // The decimal number after a tag name's first character (0 for none).
    static s32 readTagNumber(u32 code);
    // The record of tag `code` with `argument` (null: none).
    static void parseTagArguments(u32 code, const char* argument, cScriptParam& param);
    // Runs a state-setting code of a preset script of the current set.
    void runPresetScriptCode(u32 code, const char* argument);
    // Appends a record for the codes the back log keeps; false when none.
    bool addBackLogCodeNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument);
    // Appends a system dialog's tag node, after the text that "SCE", "NUM",
    // "NSCE" and "CHAP" insert.
    bool addSysMsgTagNode(cGUIMessageAnalyzer& analyzer, u32 code, const char* argument);
    // Parses `text` with `owner` as its owner, so that the owner's tags take
    // effect (a preset script's codes run), and drops the parsed text.
    // The command nodes the text's tags made go to `onNode`, in text order,
    // as typing at speed 0 would hand them over. True when the text holds a
    // stay wait, which an owned text, never typed, has no one to release.
    using OwnedNodeFn = void (*)(uGUI* owner, const void* payload);
    bool runOwnedText(uGUI* owner, const char* text, OwnedNodeFn onNode = nullptr);
    // Returns the data of an application node to allocator slot 22.
    void freeNodeData(void* data);
    void releaseTagPayload(void* payload) override { freeNodeData(payload); }
    // A block of slot 22 for a node's data, or null.
    static void* allocateNodeData(u32 size, u32 tag);

    // ---- Tutorial icons (GUI 73; nothing while it is closed) ----
    // Kind 1 adds the list's first icon to the row, kind 2 makes the list
    // the placed icons; the icon kinds are written back into the list.
    void setTutorialButtonIcons(cTutorialButtonIconList& list, s32 kind);
    void setTutorialIconMode(s32 mode);
    void clearTutorialIconRow();
    void clearTutorialPlacedIcons();
    void hideTutorialIconRow();
    void refreshTutorialIconRow();
    // Redraws whichever list the tutorial icons show (after the keys changed).
    void refreshTutorialIcons();
    void setTutorialIconPosition(s32 index, const KxVector2& position);

private:
    // Runs `text` through the analyser at its position, one level deep: a
    // text inserted while another is being inserted is dropped.
    void insertText(cGUIMessageAnalyzer& analyzer, const char* text);
    uTutorialButtonIconGUI* openTutorialIcons() const;
    // The tutorial icons while list `kind` is the one they show, else null.
    uTutorialButtonIconGUI* tutorialIconsShowing(s32 kind) const;
    bool mInserting = false;
    bool mGUIRequestActive[GUI_REQUEST_NUM] = {};
    struct GuideEntry {
        cUnitRef mOwner;
        cButtonGuideRequest mRequest;
    };
    void requestFonts();
    void requestEpisodeMessages();
    // Gets `path` of `record` with load-now into `held` (releasing what it
    // held); the reference of the get is the one kept.
    void requestInto(cResource*& held, KxDTI* record, const char* path);
    void releaseSlot(cResource*& held);
    void requestSignatureFont();
    void dropDeadGuides();
    // The shown copy is withdrawn: nothing is shown until the next choice.
    void hideGuide();
    // The bar when it is open.
    uButtonGuideGUI* peekGuideBar() const;
    // Removes entry `index`, keeping the storage exactly as long as the list.
    void eraseGuide(size_t index);
    void resetGuidePointer();

    // Creates `className` into reference `ref` and files it; nothing when the
    // class is not built (or is no unit).
    void createInto(const char* className, u32 ref, u32 line, u64 mask);
    // Keeps `unit` in reference `ref` once the unit manager takes it on
    // `line`; deletes it otherwise.
    void fileUnit(cUnit* unit, u32 ref, u32 line, u64 mask);
    void closeRef(u32 ref);

    cUnitRef mRefs[REF_NUM];
    cResource* mpFonts[FONT_SLOT_NUM] = {};
    s32 mFontLoadState = LOAD_REQUEST;
    s32 mCommonMessageState = LOAD_REQUEST;
    s32 mEpisodeMessageState = LOAD_REQUEST;
    cResource* mpCommonMessage = nullptr;
    cResource* mpEpisodeMessages[EPISODE_MESSAGE_NUM] = {};
    std::vector<GuideEntry> mGuides;
    cButtonGuideRequest mShownGuide;
    // The pointer queries follow its held state too.
    mutable cTouchCtrl mGuideTouch;
    s32 mGuidePressedIndex = -1;
    s32 mGuidePressedAction = -1;
    u32 mStoredLanguage = 0;
    bool mLanguageChanged = false;
    bool mLanguageFlags[LANGUAGE_FLAG_NUM] = {};
};

// Withdraws the owner's button-guide request on the GUI system.
void appGuiRemoveButtonGuide(cUnit* owner);

