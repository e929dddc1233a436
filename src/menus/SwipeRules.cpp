/*
 * Turns a page number and a distance or position into the page to show, keeping no state.
 */
#include "menus/SwipeRules.h"

#include <cmath>

namespace kavo::SwipeRules {

int PackMenuFlick(int page, float dx) {
  if (std::fabs(dx) <= kFlickDistance) return page;
  if (dx < 0 && page == 0) return 1;
  if (dx >= 0 && page == 1) return 0;
  return page;
}

int PackMenuSettle(int page, float x) {
  if (page == 0 && x < 0) return 1;
  if (page == 1 && x > 0) return 0;
  return page;
}

int ChartFlick(int page, float dx) {
  if (!(std::fabs(dx) > kFlickDistance)) return page;
  if (dx < 0 && page < 3) return page + 1;
  if (page > 0 && dx >= 0) return page - 1;
  return page;
}

// The limits lie midway between the rest positions 600, 200, -200 and -600: x = 150 gives page 1,
// and exactly 400 gives page 0.
int ChartSettle(float x) {
  if (x < -400) return 3;
  if (x < 0) return 2;
  if (x < 400) return 1;
  return 0;
}

}  // namespace kavo::SwipeRules
