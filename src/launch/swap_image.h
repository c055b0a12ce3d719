// The viewer's swappable state as one image of bytes: the book's block and
// every module's state. What the launcher moves out while a program runs
// and puts back afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "viewer/viewer.h"

namespace launch {

std::vector<uint8_t> SaveImage(const viewer::Viewer& v);
// Puts the state of an image back. false, with nothing changed, when the
// image is not one of this viewer (another block, cut short, too long).
bool RestoreImage(viewer::Viewer& v, std::span<const uint8_t> image);

}  // namespace launch
