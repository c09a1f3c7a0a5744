#pragma once
// uMsgInput: the message-input unit of the story (made by the scenario
// manager's setup on the script line). Least form: the unit alone; its
// input handling comes with the message windows.
#include "game/unit/uAppUnit.h"

class uMsgInput : public uAppUnit {
    KX_DECLARE_CLASS(uMsgInput)
};
