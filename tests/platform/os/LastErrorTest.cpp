#include "platform/os/LastError.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(LastError, IsKeptPerThread) {
    nOs::setLastError(nOs::kErrorAccessDenied);
    u32 seenByOther = 1;
    std::thread other([&] {
        seenByOther = nOs::lastError();
        nOs::setLastError(nOs::kErrorFileExists);
    });
    other.join();
    EXPECT_EQ(seenByOther, nOs::kErrorSuccess);
    EXPECT_EQ(nOs::lastError(), nOs::kErrorAccessDenied);
}

TEST(LastError, KeepsTheWindowsNumbers) {
    EXPECT_EQ(nOs::kErrorFileNotFound, 2u);
    EXPECT_EQ(nOs::kErrorPathNotFound, 3u);
    EXPECT_EQ(nOs::kErrorAccessDenied, 5u);
    EXPECT_EQ(nOs::kErrorFileExists, 80u);
    EXPECT_EQ(nOs::kErrorAlreadyExists, 183u);
    EXPECT_EQ(nOs::kErrorWaitTimeout, 258u);
    EXPECT_EQ(nOs::kErrorIoPending, 997u);
}

}  // namespace
