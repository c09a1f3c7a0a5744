#include "platform/audio/Output.h"

#include <SDL2/SDL.h>

#include <mutex>

#include "platform/audio/Engine.h"

namespace nAudio {

namespace {

struct OutputState {
    std::mutex lock;
    Output output = Output::Sdl;
    std::string wavPath;
    bool overridden = false;
    std::vector<DeviceInfo> devices;
};

// Never destroyed: sound threads may read it while the process exits.
OutputState& state() {
    static OutputState* const s = new OutputState;
    return *s;
}

} // namespace

void setOutput(Output out, const std::string& path) {
    std::lock_guard guard(state().lock);
    state().output = out;
    state().wavPath = path;
}

Output output() {
    std::lock_guard guard(state().lock);
    return state().output;
}

const std::string& wavPath() {
    std::lock_guard guard(state().lock);
    return state().wavPath;
}

void setDeviceList(const std::vector<DeviceInfo>& devices) {
    std::lock_guard guard(state().lock);
    state().overridden = !devices.empty();
    state().devices = devices;
}

bool deviceListOverridden() {
    std::lock_guard guard(state().lock);
    return state().overridden;
}

std::vector<DeviceInfo> deviceList() {
    std::lock_guard guard(state().lock);
    return state().devices;
}

void raiseCriticalError(u32 error) { Engine::raiseCriticalErrorOnAll(error); }

void releaseThreadState() { SDL_TLSCleanup(); }

} // namespace nAudio
