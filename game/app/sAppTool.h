#pragma once
// The game's tool system, created in the engine tool system's place, and its
// touch-port variant; neither adds behaviour of its own.
#include "app/unit/sToolBase.h"

class sAppTool : public sTool {
    KX_DECLARE_CLASS(sAppTool)

public:
    sAppTool() = default;
    explicit sAppTool(u32 bufferBytes) : mBufferBytes(bufferBytes) {}
    void update() override;
    virtual void beginFrame();

    u32 mBufferBytes = 0;
};

class sAppToolIOS : public sAppTool {
    KX_DECLARE_CLASS(sAppToolIOS)

public:
    // Created through its class record; the new instance is also the touch
    // port's tool system.
    static sAppToolIOS* create();
    ~sAppToolIOS() override;
    static sAppToolIOS* getTouchInstance() { return mpTouchInstance; }

private:
    static sAppToolIOS* mpTouchInstance;
};
