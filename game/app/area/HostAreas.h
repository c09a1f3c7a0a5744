#pragma once
// The host areas, which stand under every screen and are never screens
// themselves: they load, keep and release what the screens above them
// share, and stay stacked while the screens change.
// - aGame: the root of every chain; the resident units, the system
//   archives and fonts for the whole run.
// - aVaskInGame: the collection-wide host; common archives, messages and
//   the common SE bank (again in a new language after a language change).
// - aLauncherInGame, aQKInGame, aVXInGame: the hosts of the launcher
//   screens (episode set 3), of a QK game (2) and of a VX game (1); each
//   selects its set while it loads and leaves it when it is left.
#include "game/app/area/aAppArea.h"

class aGame : public cArea {
    KX_DECLARE_CLASS(aGame)

public:
    bool prepare() override;
    void start() override;
    void finish() override;

private:
    bool mLanguageDone = false;
};

class aVaskInGame : public aAppArea {
    KX_DECLARE_CLASS(aVaskInGame)

public:
    bool loadStep() override;
    void enter() override;
    void leave() override;
    bool usesLoadingIcon() override { return true; }

private:
    bool mLanguageDone = false;
};

class aLauncherInGame : public aAppArea {
    KX_DECLARE_CLASS(aLauncherInGame)

public:
    bool loadStep() override;
    void enter() override;
    void leave() override;
    KxDTI* getParentArea() override { return &aVaskInGame::DTI; }
};

class aQKInGame : public aAppArea {
    KX_DECLARE_CLASS(aQKInGame)

public:
    bool loadStep() override;
    void enter() override;
    void leave() override;
    KxDTI* getParentArea() override { return &aVaskInGame::DTI; }
    bool usesLoadingIcon() override { return true; }
};

class aVXInGame : public aAppArea {
    KX_DECLARE_CLASS(aVXInGame)

public:
    bool loadStep() override;
    void enter() override;
    void leave() override;
    KxDTI* getParentArea() override { return &aVaskInGame::DTI; }
    bool usesLoadingIcon() override { return true; }
};
