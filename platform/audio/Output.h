#pragma once
// Where the audio engine's mix goes, and the device list that tests can set.
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace nAudio {

enum class Output {
    Sdl,   // the SDL audio device of the desktop
    Dummy, // SDL's "dummy" driver: the mix is computed and dropped
    Wav,   // the dummy driver, the mix written to a WAV file
    Step,  // the dummy driver returns silence; a test renders quanta itself
};

// Device roles that mark the default device.
inline constexpr u32 kRoleDefaultGame = 8;
inline constexpr u32 kRoleGlobalDefault = 15;

struct DeviceInfo {
    std::string id;
    u32 role = 0;
    u32 channels = 2;
};

// Chosen before an engine is created; later engines use the new choice.
void setOutput(Output output, const std::string& wavPath = {});
Output output();
const std::string& wavPath();

// A test's device list replaces the library's for every engine: the count,
// details and the mastering voice's device channels come from it. Empty
// restores the library's own list.
void setDeviceList(const std::vector<DeviceInfo>& devices);
bool deviceListOverridden();
std::vector<DeviceInfo> deviceList();

// The critical-error listeners of live engines. The window thread's event
// pump reports a removed output device here; tests call it directly.
void raiseCriticalError(u32 error);

// Frees what the audio library's SDL back end keeps for the calling thread;
// a thread not made by SDL that created engines calls it before it ends.
void releaseThreadState();

} // namespace nAudio
