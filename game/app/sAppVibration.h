#pragma once
// sAppVibration: plays the game's vibration patterns from one vibration
// parameter resource through the vibration system. Not a system: the main
// system calls its frame slot and its clear and debug-menu slots, which do
// nothing.
#include "core/object/KxObject.h"

class rVibration;
class KxPropertyList;

class sAppVibration : public KxObject {
    KX_DECLARE_CLASS(sAppVibration)

public:
    static constexpr const char* PARAM_PATH = "app_system\\vibration_param\\default";

    // The first instance becomes the singleton and fetches the resource.
    sAppVibration();
    ~sAppVibration() override;
    static sAppVibration* getInstance() { return mpInstance; }
    // Fetches the resource again.
    virtual void reload();
    virtual void clearState();
    virtual void step();
    virtual void buildDebugMenu(KxPropertyList& list);

    // Stops every running vibration and starts the pattern; nothing while
    // disabled or without the resource.
    void request(s32 pattern);
    // The requests taken while enabled, and the last one's pattern.
    s32 getLastPattern() const { return mLastPattern; }
    u32 getRequestCount() const { return mRequestCount; }
    rVibration* getParam() const { return mpParam; }

    u8 mEnable = 1;

private:
    void releaseParam();
    static sAppVibration* mpInstance;
    rVibration* mpParam = nullptr;
    s32 mLastPattern = -1;
    u32 mRequestCount = 0;
};
