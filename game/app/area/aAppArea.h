#pragma once
// aAppArea: the base of the game's areas. Its loading step waits for the
// area's shader archive, shows the loading indicator when the area uses it,
// and waits for the archives the area requests; its start step dismisses
// the indicator and, unless the area keeps it, stops all sound; leaving
// releases the shader archive, deletes the area's units (but those of group
// bit 16) and releases archive request lists 3 to 6. Every game area stands
// on aGame unless it names another parent.
#include "app/area/cArea.h"

class aAppArea : public cArea {
    KX_DECLARE_CLASS(aAppArea)

public:
    // The area stack's slots, under the game's names.
    bool prepare() final { return loadStep(); }
    void start() final { enter(); }
    void finish() final { leave(); }
    KxDTI* getParentAreaDTI() final { return getParentArea(); }

    // True once the area may start; called every frame until then.
    virtual bool loadStep();
    virtual void enter();
    virtual void leave();
    virtual KxDTI* getParentArea();
    // Queues the area's own archives; true when it queued any.
    virtual bool requestAreaArchives() { return false; }
    // Whether the start step stops all sound.
    virtual bool resetsSound() { return true; }
    virtual bool usesLoadingIcon() { return false; }

    s32 getLoadStep() const { return mLoadStep; }

protected:
    // A game loaded from the save and load screen blocks the shared back
    // button: the screen it would go back to is gone.
    static void blockBackButton();

    s32 mLoadStep = 0;
};
