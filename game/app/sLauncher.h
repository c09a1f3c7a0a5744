#pragma once
// Least form of the launcher: it holds the episode set (0 none, 1 the VX
// set, 2 the QK set, 3 the collection level) and tells the main system
// whenever the value changes.
#include "app/unit/cSystem.h"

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

private:
    static sLauncher* mpInstance;
    s32 mEpisodeSet = EPISODE_NONE;
};
