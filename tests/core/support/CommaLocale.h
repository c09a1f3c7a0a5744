#pragma once
// Switches LC_NUMERIC to a locale whose decimal separator is a comma for the
// lifetime of the object, building one with localedef under the test scratch
// directory when the system has none. isActive() is false when neither works.
#include <string>

class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool isActive() const { return mActive; }

private:
    bool tryLocale(const char* name);
    std::string mOld;
    bool mActive = false;
    // LOCPATH as it was before the built locale's folder was set: the
    // processes later tests start (death tests among them) inherit it.
    bool mSetLocPath = false;
    bool mHadLocPath = false;
    std::string mOldLocPath;
};
