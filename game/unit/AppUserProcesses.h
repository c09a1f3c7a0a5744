#pragma once
// The user-process containers of the two episode sets' characters: the
// processes their state machines call by name.
class cAISvUserProcess;

namespace nQK {
void registerUserProcesses(cAISvUserProcess& service);
}
namespace nVX {
void registerUserProcesses(cAISvUserProcess& service);
}
