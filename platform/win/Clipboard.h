#pragma once
// The process's clipboard: the last text handed over for each format code.
// Like the desktop clipboard it is opened by one thread at a time; setting,
// emptying and reading need it open, and a text read stays valid until close.
#include "platform/types.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace nWin {

class Clipboard {
public:
    // The one clipboard that every part of the program shares.
    static Clipboard& process();

    // False when another thread keeps it open longer than timeoutMs. Opening
    // it again from the thread that has it open succeeds.
    bool open(u32 timeoutMs = 0);
    // Ends this thread's use; texts returned by get are released.
    void close();
    bool isOpenHere() const;

    // Removes the text of every format. Needs the clipboard open by this thread.
    bool empty();
    // Keeps a copy of length bytes plus a terminating zero as the text of the
    // format (not 0). Needs the clipboard open by this thread.
    bool set(u32 format, const void* bytes, u32 length);
    // The format's text, zero-terminated, or null when there is none; length
    // (may be null) gets its byte count without the zero. Needs the clipboard
    // open by this thread; the text stays valid until close.
    const char* get(u32 format, u32* length);

private:
    using Text = std::unique_ptr<std::vector<char>>;

    bool isOwnedByCaller() const;
    void retire(Text text);

    mutable std::mutex mMutex;
    std::condition_variable mClosed;
    std::thread::id mOwner;
    std::map<u32, Text> mTexts;
    // Texts replaced while open, kept until close so that pointers handed out stay good.
    std::vector<Text> mRetired;
};

}  // namespace nWin
