#pragma once
// sSavedataEx: the save layer as the game uses it. Each request names one file
// and one block of the caller's memory, which becomes the file's only
// variable. Poll isBusy once a frame after a request returned 0; getResult
// then holds the outcome, and after a load the block holds the file's bytes.
#include "game/save/sSavedata.h"

struct cSaveFileRequest {
    static constexpr u32 PATH_BYTES = 512;
    char mPath[PATH_BYTES];
    void* mpData;
    u32 mSize;
};

class sSavedataEx : public sSavedata {
    KX_DECLARE_CLASS(sSavedataEx)
public:
    // The data id of every file the game writes.
    static constexpr u32 DATA_ID = 100;
    // The variable's name is the file name cut to this many characters.
    static constexpr u32 VARIABLE_NAME_LENGTH = 15;

    sSavedataEx() = default;
    ~sSavedataEx() override = default;

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;

    u32 saveFile(const cSaveFileRequest& request);
    u32 loadFile(const cSaveFileRequest& request);
    u32 deleteFile(const cSaveFileRequest& request);
    // The out byte is 0 whenever the test did not run.
    u32 existsFile(const cSaveFileRequest& request, u8* pExists);
    s32 getResult() const { return getResultCode(); }
    bool isBusy() const { return isBusyFlagSet(); }
    u32 getTaskStatus() const { return mTaskStatus; }

private:
    u32 prepare(const cSaveFileRequest& request, bool withBlock);

    u32 mTaskStatus = 0;
};
