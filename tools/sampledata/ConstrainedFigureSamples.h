#pragma once
// The constrained sample figure, in an archive of its own: the skinned legs
// (nModelFixture::skinnedLegs(), whose boxes follow their joints, so a drawn
// unit shows the solved and simulated pose; legsFigure() carries one rigid
// cube) with their walk, an IK unit's settings for each leg (hip, knee and
// ankle, the ground check on, lengths in the legs' own scale) and the legs'
// tiny chain (nModelFixture::legsHipChains(), the chain benchmark's), whose
// simulated knees, ankles and soles replace the solved ones. No table names
// the archive; a unit requests it by its path.
#include <cstdint>
#include <string>

#include "archive/ArchiveFixture.h"

namespace nSampleData {

inline constexpr const char* kSampleFigureArchive = "archive\\sample_figure";
// The model ("rModel") and its walk ("rMotionList", one looping motion of
// 60 frames) share the path, as the characters' do.
inline constexpr const char* kSampleFigureModel = "model\\sample_figure\\legs";
// "rCnsIK" files of the left leg (joints 1-3) and the right one (5-7).
inline constexpr const char* kSampleFigureLeftLegIK = "model\\sample_figure\\leg_l";
inline constexpr const char* kSampleFigureRightLegIK = "model\\sample_figure\\leg_r";
// The "rCnsTinyChain" file: a group of four nodes from each hip.
inline constexpr const char* kSampleFigureChain = "model\\sample_figure\\legs_chain";
// What the IK settings expect of the ground: the ankle stands this high
// over its sole, and the ground is looked for this far above and below it.
inline constexpr float kSampleFigureHeel = 0.05f;
inline constexpr float kSampleFigureGroundAbove = 1.0f;
inline constexpr float kSampleFigureGroundBelow = 0.5f;

// The archive's entries; false with `error` set when a settings file cannot
// be serialised.
bool constrainedFigureArchive(nArchiveFixture::Archive& archive, std::string& error);

}  // namespace nSampleData
