#pragma once
// The game's render system: the render system with the game's arguments and
// the table of the display modes the game offers (landscape 16:9, 1366x768
// and portrait 9:16 resolutions), so that a resolution can be named by text
// and chosen by position.
#include "render/device/sRender.h"

class sAppRender : public sRender {
    KX_DECLARE_CLASS(sAppRender)

public:
    static constexpr u32 DISPLAY_MODE_MAX = 512;
    static constexpr u32 DISPLAY_MODE_NAME_SIZE = 32;

    struct DisplayModeEntry {
        char mName[DISPLAY_MODE_NAME_SIZE];
        s32 mId;
    };
    // The render device's construction arguments, kept by the stand-in.
    struct DeviceParam {
        u32 mFlags;
        u32 mCommandBytes;
        u32 mUnusedBytes;
        u32 mVertexRingBytes;
        u32 mIndexRingBytes;
        u32 mHdrFormat;
        u32 mAntiAliasMode;
        u32 mSceneAttributes;
    };

    // The shell's stand-in, without a device.
    sAppRender() { buildDisplayModes(); }
    // The stand-in that keeps the arguments the device will be started with.
    explicit sAppRender(const DeviceParam& param) : mDeviceParam(param) { buildDisplayModes(); }
    sAppRender(u32 flags, u32 commandBytes, u32 unusedBytes, u32 vertexRingBytes, u32 indexRingBytes, u32 hdrFormat,
               u32 antiAliasMode, u32 sceneAttributes)
        : sRender(flags, commandBytes, unusedBytes, vertexRingBytes, indexRingBytes, hdrFormat, antiAliasMode,
                  sceneAttributes),
          mDeviceParam{flags,    commandBytes,  unusedBytes,    vertexRingBytes,
                       indexRingBytes, hdrFormat, antiAliasMode, sceneAttributes} {
        buildDisplayModes();
    }
    // The class record's instance, with the same arguments as sRender's.
    static KxObject* create(const KxDTI& record) { return createWithDefaults<sAppRender>(record); }
    // Null while the render system is a plain sRender (tools and tests).
    static sAppRender* getInstance() {
        sRender* render = sRender::getInstance();
        return render != nullptr && render->isKindOf(&DTI) ? static_cast<sAppRender*>(render) : nullptr;
    }

    // Records the frame.
    void update() override { drawFrame(); }

    // Rebuilds the table from the render device's distinct resolutions.
    void buildDisplayModes();
    u32 getDisplayModeNum() const { return mDisplayModeNum; }
    // The entry's name; null past the table.
    const char* getDisplayModeName(s32 position) const;
    s32 getDisplayModeId(s32 position) const;
    s32 getDefaultPosition() const { return mDefaultPosition; }
    s32 getCurrent() const { return mCurrent; }
    // Current := the entry's id, and the device switches to it; positions
    // outside the table do nothing.
    void setDisplayMode(s32 position);
    const DeviceParam& getDeviceParam() const { return mDeviceParam; }

private:
    DeviceParam mDeviceParam = {};
    DisplayModeEntry mDisplayModes[DISPLAY_MODE_MAX] = {};
    u32 mDisplayModeNum = 0;
    s32 mDefaultPosition = 0;
    s32 mCurrent = 0;
};
