/*
 * Turns a point size into a negative GDI font height, multiplying in long long so the product
 * cannot overflow before it is clamped.
 */
#include "wizard/windows/core/dialog_fonts.h"

#include <algorithm>
#include <climits>

namespace dellwyn {

int DialogFontHeight(int pointSize, int pixelsPerInchY) {
  const long long height = -(static_cast<long long>(pointSize) * pixelsPerInchY / 72);
  return static_cast<int>(std::clamp<long long>(height, INT_MIN, INT_MAX));
}

}  // namespace dellwyn
