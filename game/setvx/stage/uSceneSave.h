#pragma once
// The members of nVX::uScene that keep its block of the game save
// (game/setvx/stage/uSceneSave.cpp), declared inside the class body.

#define KX_VX_SCENE_SAVE()                                                     \
    /* The block's size and its room for character entries. */                \
    static constexpr u32 SAVE_BLOCK_BYTES = 4300;                              \
    static constexpr u32 SAVE_ENTRIES = 16;                                    \
    /* The place value that means "no place". */                              \
    static constexpr s32 NO_PLACE = 32;                                        \
    bool isCourtPlace() const { return mPlaceNo == 1 || mPlaceNo == 7; }       \
    /* Writes the block's listed bytes; the others keep what they held. */   \
    void storeToSave(u8* block) const;                                         \
    /* Enters the block's place and starts the restore at step 0. */         \
    void restorePlaceFromSave(const u8* block);                                \
    /* One restore step; true to be called again next frame. */               \
    bool restoreFromSave(const u8* block);                                     \
    u32 getRestoreStep() const { return mRestoreFlags[1]; }                    \
    /* Byte 1 the restore step, byte 2 the entries already put, byte 3 the  \
       demo-seen byte. */                                                      \
    u8 mRestoreFlags[4] = {};                                                  \
    /* The entry the settling step has reached. */                            \
    u8 mRestoreSettled = 0;                                                    \
    /* The restore's steps 1, 3, 5 and 6. */                                  \
    void restoreCameras(const u8* block);                                      \
    void restoreLayoutObjects(const u8* block, const uAppLayout& layout);      \
    bool waitForRestoredLoads(const u8* block);                                \
    void putRestoredEntry(const u8* block, s32 n);                             \
    bool settleRestoredCharacters(const u8* block);
