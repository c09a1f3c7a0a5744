#pragma once
// The launcher: it holds the episode set (0 none, 1 the VX set, 2 the QK
// set, 3 the collection level), tells the main system whenever the value
// changes, maps asset paths into the live set's folder and keeps three bytes
// of launcher-screen state. A set request frees the BGM slots playing in the
// live set, switches the main system's systems, registers the set's
// character commands and clears the BGM request slots.
#include "app/unit/cSystem.h"
#include "core/text/KxString.h"

class sLauncher : public cSystem {
    KX_DECLARE_CLASS(sLauncher)

public:
    enum EpisodeSet : s32 { EPISODE_NONE = 0, EPISODE_VX = 1, EPISODE_QK = 2, EPISODE_COLLECTION = 3 };

    sLauncher();
    ~sLauncher() override;
    static sLauncher* getInstance() { return mpInstance; }

    void update() override;
    void clear() override;
    s32 getEpisodeSet() const { return mEpisodeSet; }
    // Changes the value and has the main system switch its systems; the
    // launcher's screens call it, and tests stand in for them.
    void changeEpisodeSet(s32 episodeSet);
    // Asks for a set: values of 4 or more are ignored; while a set is live it
    // stays, and the switch runs again for it.
    void setEpisodeSet(s32 episodeSet);
    // Leaves the live set (nothing at 0): the switch and the slot clearing,
    // not the BGM release.
    void leaveEpisodeSet();
    // The path under which the live set keeps the asset: `path` itself, or
    // the text of `out` with the set's folder put in after the resource root
    // and the "archive\" and "movie\" prefixes.
    const char* mapAssetPath(KxString& out, const char* path) const;

    u8 mLoadFromLauncher = 0;
    u8 mOpenMenuDirectly = 0;
    u8 mLastMenuItem = 0;

private:
    static sLauncher* mpInstance;
    s32 mEpisodeSet = EPISODE_NONE;
};
