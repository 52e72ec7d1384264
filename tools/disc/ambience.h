// The movies' sound: an ambience for streets and rooms (wind, a drone on the
// scene's root note and a distant thud every two seconds), a tune for the
// title cards (an arpeggio phrase over a bass, repeated), and the door
// movies' sound (the panels' whirr while they move, a clang when they meet
// and when they part). Stereo scenes hear the right channel a few
// milliseconds after the left.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/disc/scene.h"

namespace disc {

std::vector<int16_t> AmbientSound(const Scene& scene, int sampleFrames);
std::vector<int16_t> TuneSound(const Scene& scene, int sampleFrames);
std::vector<int16_t> DoorSound(const Scene& scene, int sampleFrames);

}  // namespace disc
