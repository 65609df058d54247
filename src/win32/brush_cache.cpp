// SPDX-License-Identifier: MIT
#include "win32/brush_cache.h"

namespace forms::win32 {

HBRUSH BrushCache::brushOf(Rgb colour) {
  const COLORREF ref = colorRef(colour);
  for (const auto& [c, brush] : brushes_) {
    if (c == ref) return brush.get();
  }
  OwnedBrush brush(CreateSolidBrush(ref));
  // A failure is not stored, so the next request for this colour tries again.
  if (!brush) return nullptr;
  // The cache keeps ownership; callers must not delete the handle.
  return brushes_.emplace_back(ref, std::move(brush)).second.get();
}

}  // namespace forms::win32
