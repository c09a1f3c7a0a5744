#include "core/io/KxCipherSettings.h"

const KxCipherSettings kxCipherSettingsDefault = {
    "tenotena plumeq<+_+>",
    {
        {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F},
        {0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5},
    },
    "Qr58tW=pz-2hN#xL",
};

KxCipherSettings& kxCipherSettings()
{
    static KxCipherSettings settings = kxCipherSettingsDefault;
    return settings;
}
