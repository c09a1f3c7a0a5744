#pragma once
// How much the network layer logs: the `LogLevel` property of the network
// system reads and writes it. 3 from load on.
#include "platform/types.h"

inline constinit s32 kxNetLogLevel = 3;
