#include "platform/win/Clipboard.h"

#include <chrono>
#include <cstring>

namespace nWin {

Clipboard& Clipboard::process() {
    static Clipboard clipboard;
    return clipboard;
}

bool Clipboard::open(u32 timeoutMs) {
    std::unique_lock lock(mMutex);
    const std::thread::id caller = std::this_thread::get_id();
    const bool free = mClosed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return mOwner == std::thread::id() || mOwner == caller;
    });
    if (!free) return false;
    mOwner = caller;
    return true;
}

void Clipboard::close() {
    std::lock_guard lock(mMutex);
    if (!isOwnedByCaller()) return;
    mOwner = std::thread::id();
    mRetired.clear();
    mClosed.notify_all();
}

bool Clipboard::isOpenHere() const {
    std::lock_guard lock(mMutex);
    return isOwnedByCaller();
}

bool Clipboard::empty() {
    std::lock_guard lock(mMutex);
    if (!isOwnedByCaller()) return false;
    for (auto& [format, text] : mTexts) retire(std::move(text));
    mTexts.clear();
    return true;
}

bool Clipboard::set(u32 format, const void* bytes, u32 length) {
    if (format == 0 || (!bytes && length != 0)) return false;
    auto text = std::make_unique<std::vector<char>>(std::size_t(length) + 1, '\0');
    if (length != 0) std::memcpy(text->data(), bytes, length);

    std::lock_guard lock(mMutex);
    if (!isOwnedByCaller()) return false;
    Text& slot = mTexts[format];
    retire(std::move(slot));
    slot = std::move(text);
    return true;
}

const char* Clipboard::get(u32 format, u32* length) {
    if (length) *length = 0;
    std::lock_guard lock(mMutex);
    if (!isOwnedByCaller()) return nullptr;
    const auto found = mTexts.find(format);
    if (found == mTexts.end()) return nullptr;
    if (length) *length = u32(found->second->size() - 1);
    return found->second->data();
}

bool Clipboard::isOwnedByCaller() const { return mOwner == std::this_thread::get_id(); }

void Clipboard::retire(Text text) {
    if (text) mRetired.push_back(std::move(text));
}

}  // namespace nWin
