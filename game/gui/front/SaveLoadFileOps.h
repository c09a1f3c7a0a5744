#pragma once
// The save and load screen's way to the save-data GUI (GUI 19) and the
// saving mark (GUI 67): one file operation at a time, filed and then polled
// until the save-data GUI is idle again. Without the save-data GUI an
// operation fails at once, so the screen returns to its list.
#include "platform/types.h"

namespace nSaveLoadFileOps {

// Slot `slot` into the save data's load copy, with the progress message.
void loadGame(s32 slot);
// The system file (for slot `slot`, 99 the system file alone); `again`
// announces that damaged data was replaced.
void saveSystem(s32 slot, bool silent, bool again, u8 optionA, u8 optionB);
void saveGame(s32 slot, bool silent, bool again, u8 optionA, u8 optionB);
// Whether the save-data GUI is there to take operations.
bool isAvailable();
bool isIdle();
// Of the last operation, once idle.
bool failed();
// The last operation ended by deleting a damaged file: write again.
bool replaced();

void showSavingMark();
void hideSavingMarkSoon();

}  // namespace nSaveLoadFileOps
