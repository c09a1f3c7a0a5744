#pragma once
// Least forms of the investigation GUIs that the saved game only carries:
// the evidence thumbnail (GUI 7) and the talk partner (GUI 46). Each keeps
// its record in the game block whole; what they show comes later.
#include "game/gui/story/StoryRecordGUIs.h"

KX_RECORD_GUI(uThumbnailGUI, 100)
KX_RECORD_GUI(uTalkCharGUI, 32)
