#pragma once
// sAppResource: the game's resource manager. Every path the game asks for
// gets the user's language and the live episode set's folder here, and the
// archives the screens need are held on eight request lists (system, common,
// title, area, scenario, characters, places, one unused) that are requested,
// awaited and released together.
#include <vector>

#include "app/resource/sResource.h"

class sAppResource : public sResource {
    KX_DECLARE_CLASS(sAppResource)

public:
    enum List : u32 {
        LIST_SYSTEM = 0,
        LIST_COMMON = 1,
        LIST_TITLE = 2,
        LIST_AREA = 3,
        LIST_SCENARIO = 4,
        LIST_CHARACTER = 5,
        LIST_PLACE = 6,
        LIST_NUM = 8
    };
    enum Phase : u32 { PHASE_SYSTEM_0, PHASE_SYSTEM_1, PHASE_SYSTEM_GUI, PHASE_COMMON, PHASE_TITLE, PHASE_NUM };
    enum PhaseState : s32 { PHASE_REQUEST = 1, PHASE_WAIT = 2, PHASE_DONE = 3 };
    static constexpr u32 SETTING_ENABLE_ARCHIVE = 0x1;
    static constexpr u32 SETTING_ENABLE_CLEAN = 0x2;
    // Language entries of the GUI system: the text and the voice language.
    static constexpr u32 LANGUAGE_TEXT = 0;
    static constexpr u32 LANGUAGE_VOICE = 1;
    static constexpr u32 PATH_SIZE = 260;
    static constexpr u32 FLAGS_BACKGROUND = OPTION_ASYNC | OPTION_BACKGROUND;

    // A record kept for tools; nothing in the game reads it.
    class cResourceInfo : public KxObject {
        KX_DECLARE_CLASS(cResourceInfo)

    public:
        void buildPropertyList(KxPropertyList& list) override;

        KxString mPath;
        u32 mPrio = 0;
        u32 mPluginNo = 0;
    };

    sAppResource() = default;
    explicit sAppResource(u32 ringSize) : sResource(ringSize) {}
    ~sAppResource() override;
    // The resource manager when it is the game's one.
    static sAppResource* getInstance() {
        sResource* manager = sResource::getInstance();
        return manager != nullptr && manager->isKindOf(&DTI) ? static_cast<sAppResource*>(manager) : nullptr;
    }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    virtual void beginFrame();

    // Language substitution and set mapping, then the manager's get. Paths of
    // 260 characters or more give null.
    cResource* getResource(KxDTI* record, const char* path, u32 options) override;

    // Puts the archive at `path` (language entry `language`) on `list`,
    // taking it off any list that held it; false when nothing was made or
    // archives are off.
    bool requestArchive(u32 list, const char* path, bool background, u32 language = LANGUAGE_TEXT);
    void cancelArchive(const char* path);
    void releaseList(u32 list);
    void releaseAll();
    // Whether no request holds an archive still loading (failed ones count as
    // finished).
    bool isAllLoaded();
    bool isArchiveLoaded(const char* path, bool& failed);

    // Archives are requested from here on.
    void enableArchives();
    void setEnableArchive(bool enable);
    bool isArchiveEnabled() const { return (mSettings & SETTING_ENABLE_ARCHIVE) != 0; }

    // The loading phases, called once a frame until they answer true.
    bool loadSystemPhase(u32 slot);
    bool loadSystemGUIPhase();
    bool loadCommonPhase();
    bool loadTitlePhase();
    void resetSystemPhases();
    void resetCommonPhase();
    void resetTitlePhase();
    s32 getPhaseState(u32 phase) const { return phase < PHASE_NUM ? mPhaseState[phase] : 0; }

    void requestQKScenarioArchives(s32 episode);
    void requestVXScenarioArchives(s32 episode);
    bool requestQKPlaceArchive(u32 place, bool background);
    bool requestVXPlaceArchive(u32 place, bool background);
    bool requestCommonPlaceArchive(u32 place, bool background);

    u32 getListCount(u32 list) const { return list < LIST_NUM ? static_cast<u32>(mLists[list].size()) : 0; }
    // The archive of request `index` of `list` (null for a request without one).
    cResource* getListArchive(u32 list, u32 index) const;

    // The path with language entry `language` put in (into `out`, PATH_SIZE
    // bytes); the path as it is while the GUI system does not exist.
    static void substituteLanguage(char* out, const char* path, u32 language);

    // The path getResource asks the manager for: in `buffer` (PATH_SIZE
    // bytes), in `mapped` or `path` itself; null for an empty path or one of
    // PATH_SIZE characters or more.
    static const char* resolvePath(const KxDTI* record, const char* path, char* buffer, KxString& mapped);

private:
    u64 archiveKey(const char* path) const;
    // Under the lock: takes the first request with `key` off each list.
    void removeKeyLocked(u64 key);
    void requestArchives(u32 list, const char* const* paths, u32 count, bool background);
    bool runPhase(u32 phase, u32 list, void (sAppResource::*request)());
    void requestSystemArchives0();
    void requestSystemArchives1();
    void requestSystemGUIArchives();
    void requestCommonArchives();
    void requestTitleArchives();
    bool requestPlaceArchive(const KxString* archive, bool background);
    bool isEnableArchiveProperty() const { return isArchiveEnabled(); }
    void setEnableArchiveProperty(const bool& enable) { setEnableArchive(enable); }
    bool isEnableCleanProperty() const { return (mSettings & SETTING_ENABLE_CLEAN) != 0; }
    void setEnableCleanProperty(const bool& enable);

    s32 mPhaseState[PHASE_NUM] = {PHASE_REQUEST, PHASE_REQUEST, PHASE_REQUEST, PHASE_REQUEST, PHASE_REQUEST};
    u32 mSettings = 0;
    std::vector<cResource*> mLists[LIST_NUM];
};
