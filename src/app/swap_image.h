// The run's swappable state as one image of bytes: the book's block and what
// the run changes of the book, the viewer core's state and every command
// module's. What the launcher moves out while a program runs and puts back
// afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/run.h"
#include "launch/launcher.h"

namespace app {

std::vector<uint8_t> SaveImage(const Run& run);
// Puts the state of an image back. false, with nothing changed, when the
// image is not one of this run (another block, cut short, too long).
bool RestoreImage(Run& run, std::span<const uint8_t> image);
// The two as the launcher asks for them.
launch::StateImage StateImageOf(Run& run);

}  // namespace app
