#pragma once
// sSavedata: the save layer. A registry of named variables in the caller's
// memory becomes one versioned image with a digest, optionally enciphered,
// kept as one file of the save storage; the storage thread builds or parses
// it while the game thread polls isBusy once a frame.
//
// Result codes: 0 success (or accepted and running), 2 write refused with
// cloud storage off for the application, 3 missing or unreadable, 4 damaged,
// 6 wrong format version, 7 wrong data id, 8 refused, 9 no storage, no memory
// or a failed build or write with cloud storage on.
//
// mBusy, mResult and mCommand are the hand-over between the two threads: the
// work stores mResult before it clears mBusy (release), and the game thread
// reads mResult only after it has seen mBusy clear (acquire). The registry,
// header, key and file name change only while mBusy is clear.
#include <atomic>

#include "app/unit/cSystem.h"
#include "core/system/KxThread.h"

class cSaveStorage;
namespace nOs {
class Event;
class Mutex;
}  // namespace nOs

class sSavedata : public cSystem {
    KX_DECLARE_CLASS(sSavedata)
public:
    static constexpr u32 MAX_VARIABLES = 200;
    static constexpr u32 HEADER_BYTES = 64;
    static constexpr u32 KEY_BYTES = 64;
    static constexpr u32 FILE_NAME_BYTES = 260;
    static constexpr u32 TYPE_BYTES = 12;
    // The largest image the game writes is 40,976 bytes; a stored file above
    // this is damaged before anything is allocated for it.
    static constexpr u32 MAX_FILE_BYTES = 1u << 20;

    enum Command : u32 { COMMAND_IDLE = 0, COMMAND_LOAD = 1, COMMAND_SAVE = 2, COMMAND_DELETE = 3, COMMAND_QUIT = 4 };

    struct Variable {
        void* mpData;
        u64 mSize;
        u32 mType;
        u32 mCrc;
    };

    class cStorageThread : public KxThread {
    public:
        cStorageThread();
        ~cStorageThread() override;
        // Hands a command to the thread, or runs it at once while the program shuts down.
        void post(u32 command);
        // Leaves the loop and waits for the thread's end.
        void quit();
        bool isIdle() const { return mCommand.load(std::memory_order_acquire) == COMMAND_IDLE; }

    protected:
        void run(u64 userValue) override;

    private:
        friend class sSavedata;
        sSavedata* mpOwner = nullptr;
        nOs::Event* mpEvent = nullptr;
        nOs::Mutex* mpMutex = nullptr;
        std::atomic<u32> mCommand{COMMAND_IDLE};
    };

    sSavedata();
    ~sSavedata() override;

    static sSavedata* getInstance() { return mpInstance; }

    u32 addVariable(void* pData, u64 size, u32 type, const char* name);
    u32 addBytes(void* pData, u64 size, const char* name) { return addVariable(pData, size, TYPE_BYTES, name); }
    void setFileName(const char* name);
    void setKey(const char* key);
    void setCipher(u8 cipher) { mCipher = cipher; }
    u32 requestLoad();
    u32 requestSave();
    u32 requestDelete();
    u32 fileExists(u8* pExists);

    // Null goes back to the platform's storage; set only while idle.
    void setStorage(cSaveStorage* pStorage);
    void setDataId(u32 id);

    bool isBusyFlagSet() const { return mBusy.load(std::memory_order_acquire) != 0; }
    s32 getResultCode() const { return mResult.load(std::memory_order_acquire); }
    u32 getVariableNum() const { return mVariableNum; }

    // The image length for the registered variables.
    u64 imageLength() const;
    // The work of one command on the calling thread; the storage thread's part.
    void runCommand(u32 command);

protected:
    void clearVariables() { mVariableNum = 0; }
    void setFileNameRaw(const char* name);

private:
    static sSavedata* mpInstance;

    bool keyIsEmpty() const;
    bool accept();
    void finish(s32 result);
    s32 doLoad();
    s32 doSave();
    s32 doDelete();
    s32 decipherAndParse(const u8* pFile, u32 size);
    s32 parseImage(const u8* pImage, u32 size);
    s32 buildImage(u8* pImage, u32 length);
    cSaveStorage* storage() const;
    s32 storeImage(const u8* pImage, u32 length);
    const Variable* findVariable(u32 crc) const;

    std::atomic<u32> mBusy{0};
    std::atomic<s32> mResult{0};
    u8 mHeader[HEADER_BYTES] = {};
    Variable mVariables[MAX_VARIABLES] = {};
    u32 mVariableNum = 0;
    u8 mCipher = 0;
    char mKey[KEY_BYTES] = {};
    cStorageThread mThread;
    char mFileName[FILE_NAME_BYTES] = {};
    cSaveStorage* mpStorage = nullptr;

    friend class cStorageThread;
};
