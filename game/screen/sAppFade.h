#pragma once
// sAppFade: the fade system. It owns one unit of each fader and the screen
// frame for the whole run, answers whether any fade still runs, fades the
// master out and every fader back in, and copies the fader states into and
// out of the 480-byte fade block of a game save.
#include "app/unit/cSystem.h"
#include "app/unit/cUnitRef.h"
#include "game/screen/TintFaders.h"
#include "game/screen/uFader.h"
#include "game/screen/uScreenFrame.h"

class sAppFade : public cSystem {
    KX_DECLARE_CLASS(sAppFade)

public:
    static constexpr u32 BLOCK_BYTES = 480;
    static constexpr u32 SLOT_BYTES = 96;
    enum BlockSlot : u32 { SLOT_MODEL = 0, SLOT_BACKGROUND = 1, SLOT_EVENT = 2, SLOT_DISPLAY = 3, SLOT_BOKEH = 4 };

    sAppFade();
    // Asks each fader and the frame to be deleted.
    ~sAppFade() override;
    static sAppFade* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;

    // Creates each missing unit but the bokeh fader, and leaves the bokeh
    // fader's creation as the pending step.
    void createFaders();
    // Runs the pending step once, if there is one.
    void runPendingStep();
    void createBokehFader();
    // Any fader but the screen frame moves.
    bool isFading() const;
    // The master to opaque black over `frames`.
    void fadeOutMaster(f32 frames);
    // Every fader back to clear, neutral or white over `frames`.
    void fadeInAll(f32 frames);
    void storeState(u8* block) const;
    void loadState(const u8* block);

    uMasterFader* getMasterFader() const { return static_cast<uMasterFader*>(mpMasterFader.get()); }
    uDispFader* getDispFader() const { return static_cast<uDispFader*>(mpDispFader.get()); }
    uScrnFader* getModelFader() const { return static_cast<uScrnFader*>(mpModelFader.get()); }
    uScreenFrame* getScreenFrame() const { return static_cast<uScreenFrame*>(mpScreenFrame.get()); }
    uBgFader* getBgFader() const { return static_cast<uBgFader*>(mpBgFader.get()); }
    uBgFader* getEvFader() const { return static_cast<uBgFader*>(mpEvFader.get()); }
    uBokehFader* getBokehFader() const { return static_cast<uBokehFader*>(mpBokehFader.get()); }

private:
    using Step = void (*)(sAppFade&);
    static sAppFade* mpInstance;
    cUnitRef mpMasterFader;
    cUnitRef mpDispFader;
    cUnitRef mpModelFader;
    cUnitRef mpScreenFrame;
    cUnitRef mpBgFader;
    cUnitRef mpEvFader;
    cUnitRef mpBokehFader;
    Step mpPendingStep = nullptr;
};
