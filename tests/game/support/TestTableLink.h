#pragma once
// The main system's link with a table set of the test's own, filed while it
// lives (the GUIs reach the current set's tables through it).
#include "game/app/cAppMainLink.h"

class TestTableLink final : public cAppMainLink {
public:
    explicit TestTableLink(sAppTable* tables) : mpTables(tables) { cAppMainLink::file(this); }
    ~TestTableLink() { cAppMainLink::withdraw(this); }
    sAppTable* getAppTable() const override { return mpTables; }
    sScenario* getScenario() const override { return nullptr; }
    sAchievement* getAchievement() const override { return nullptr; }
    f32 getFastForwardSpeed() const override { return FAST_FORWARD_SPEED; }
    void switchEpisodeSet() override {}

private:
    sAppTable* mpTables;
};
