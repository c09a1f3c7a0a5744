#include "game/save/cSaveStorage.h"

#include "platform/online/Storage.h"

namespace {

class PlatformStorage final : public cSaveStorage {
public:
    bool isAvailable() override { return nOnline::files() != nullptr; }
    bool exists(const char* name) override { return with([&](auto* f) { return f->exists(name); }); }
    s32 size(const char* name) override { return with([&](auto* f) { return f->size(name); }); }
    s32 read(const char* name, void* buffer, u32 capacity) override {
        return with([&](auto* f) { return f->read(name, buffer, capacity); });
    }
    bool write(const char* name, const void* data, u32 size) override {
        return with([&](auto* f) { return f->write(name, data, size); });
    }
    bool remove(const char* name) override { return with([&](auto* f) { return f->remove(name); }); }
    bool cloudForApp() override { return with([&](auto* f) { return f->cloudForApp(); }); }

private:
    // The storage can go between two calls (a shutdown): each call looks again.
    template <class Call>
    static auto with(Call call) -> decltype(call(nOnline::files())) {
        nOnline::CloudFiles* files = nOnline::files();
        return files != nullptr ? call(files) : decltype(call(files)){};
    }
};

}  // namespace

cSaveStorage* cSaveStorage::platform() {
    static PlatformStorage instance;
    return &instance;
}
