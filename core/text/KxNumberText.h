#pragma once
// Numbers as text, the same under any locale of the process: formatting never
// follows LC_NUMERIC, and parsing reads the point as the decimal separator.
#include "platform/types.h"

// Room for any double in fixed notation with up to 20 decimals.
struct KxNumberText {
    char mText[352];
    const char* c_str() const { return mText; }
};

KxNumberText kxFormatUnsigned(u64 value);
KxNumberText kxFormatSigned(s64 value);
// Fixed notation with the given number of decimals (0-20), as "%.*f" in the "C" locale.
KxNumberText kxFormatFixed(f64 value, s32 decimals);

// The integer at the start of text, as atoi reads it: leading white space, an
// optional sign, decimal digits; 0 when there is none. Saturates at the s64 range.
s64 kxParseInteger(const char* text);
// An unsigned 64-bit decimal, as strtoull reads it (a leading minus negates modulo 2^64).
u64 kxParseUnsigned64(const char* text);
// "on" and "true" give true, "off" and "false" false (any case); any other
// text is read as kxParseInteger does, true when not 0.
bool kxParseBool(const char* text);
// The floating-point number at the start of text, as atof reads it in the "C" locale.
f64 kxParseReal(const char* text);
