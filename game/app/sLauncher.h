#pragma once
// The launcher: it holds the episode set (0 none, 1 the VX set, 2 the QK
// set, 3 the collection level) that every game part asks before it picks a
// table, a flag range, a bank or a save block. A set request frees the BGM
// slots playing in the live set, switches the main system's scenario manager
// and table set, registers the set's character commands and clears the BGM
// request slots; the launcher also maps asset paths into the live set's
// folder and keeps three bytes of launcher-screen state.
#include "app/unit/cSystem.h"
#include "core/text/KxString.h"

class sLauncher : public cSystem {
    KX_DECLARE_CLASS(sLauncher)

public:
    enum EpisodeSet : s32 { EPISODE_NONE = 0, EPISODE_VX = 1, EPISODE_QK = 2, EPISODE_COLLECTION = 3 };
    // Mapped paths are cut to this size less one.
    static constexpr u32 PATH_SIZE = 260;

    // The first launcher becomes the singleton and puts the platform's
    // notifications in the top-left corner; later ones do neither.
    sLauncher();
    ~sLauncher() override;
    static sLauncher* create();
    static sLauncher* getInstance() { return mpInstance; }

    void update() override;
    void clear() override;
    s32 getEpisodeSet() const { return mEpisodeSet; }
    // The live launcher's set; EPISODE_NONE without a launcher.
    static s32 currentEpisodeSet() { return mpInstance != nullptr ? mpInstance->mEpisodeSet : EPISODE_NONE; }
    // Sets the value outright and has the main system switch its systems;
    // tests stand in for the in-game areas with it.
    void changeEpisodeSet(s32 episodeSet);
    // Asks for a set: values of 4 or more (and negative ones) are ignored;
    // while a set is live it stays. Then the live set's playing BGM slots
    // are freed, the main system switches, the set's character commands are
    // registered and the BGM request slots cleared.
    void setEpisodeSet(s32 episodeSet);
    // Leaves the live set (nothing at 0): the value becomes 0, the main
    // system drops the table set and the BGM request slots are cleared; the
    // playing BGM stays.
    void resetEpisodeSet();
    void leaveEpisodeSet() { resetEpisodeSet(); }
    // The path under which the live set keeps the asset: `path` itself, or
    // the text of `out` with the set's folder put in after the resource root
    // and the "archive\" and "movie\" prefixes that begin the path.
    const char* mapAssetPath(KxString& out, const char* path) const;

    u8 mLoadFromLauncher = 0;
    u8 mOpenMenuDirectly = 0;
    u8 mLastMenuItem = 0;

private:
    static sLauncher* mpInstance;
    s32 mEpisodeSet = EPISODE_NONE;
};
