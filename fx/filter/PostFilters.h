#pragma once
// The post-process filters the game drives, in one include.
#include "fx/filter/uBloomFilter.h"
#include "fx/filter/uBokehFilter.h"
#include "fx/filter/uColorCorrectFilter.h"
#include "fx/filter/uFilter.h"
#include "fx/filter/uImagePlaneFilter.h"
#include "fx/filter/uRadialBlurFilter.h"
#include "fx/filter/uTVNoiseFilter.h"
