#pragma once
// cAppMainLink: what the game asks of the program's main system. That system
// is assembled above the game, so it files a link of its own here for as long
// as it exists; while none is filed the game runs as without a main system.
#include "platform/types.h"

class sAchievement;
class sAppTable;
class sScenario;

class cAppMainLink {
public:
    // The game speed while a page clear fast-forwards, until the main system
    // says otherwise.
    static constexpr f32 FAST_FORWARD_SPEED = 2.0f;

    // The main system's link, or null when there is no main system.
    static cAppMainLink* getInstance() { return mpInstance; }
    static void file(cAppMainLink* link) { mpInstance = link; }
    // Takes the link back only while it is the one filed: a later main system
    // keeps its own.
    static void withdraw(const cAppMainLink* link);

    // The table set of the current episode set; null until one is loaded.
    virtual sAppTable* getAppTable() const = 0;
    virtual sScenario* getScenario() const = 0;
    virtual sAchievement* getAchievement() const = 0;
    virtual f32 getFastForwardSpeed() const = 0;
    // Follows the launcher's episode set.
    virtual void switchEpisodeSet() = 0;

protected:
    // Never deleted through the link: it lives inside the main system.
    ~cAppMainLink() = default;

private:
    static cAppMainLink* mpInstance;
};
