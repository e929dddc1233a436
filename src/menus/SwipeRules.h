#pragma once
// Where a sideways gesture leaves the pages of the two menu screens, as plain rules: a quick
// flick (under 0.15 s and more than 80 canvas units) turns one page, a slow drag settles on
// the page whose rest position the content is nearest. The screens' swipe checks time the
// gesture and move the pages; these decide.
namespace kavo::SwipeRules {

inline constexpr float kFlickSeconds = 0.15f;
inline constexpr float kFlickDistance = 80;
// Pages sit this far apart on both screens.
inline constexpr float kPageWidth = 400;

// Rest x of the pack menu's horizontal content for page 0 or 1: 200, -200.
constexpr float PackMenuRestX(int page) { return (1 - 2 * page) * 200.f; }
// Rest x of the chart's pages container for page 0 to 3: 600, 200, -200, -600.
constexpr float ChartRestX(int page) { return 600 - 400.f * page; }

// Pack menu, a flick of dx on `page`: dx < 0 on page 0 leads to page 1, dx >= 0 on page 1 to
// page 0; a short one (|dx| <= 80) or the other ways keep the page.
int PackMenuFlick(int page, float dx);
// Pack menu, a slow drag released with the content at x: past the middle (x < 0 from page 0,
// x > 0 from page 1) turns the page.
int PackMenuSettle(int page, float x);

// Chart, a flick of dx on `page` (0 to 3): left to the next page below 3, right to the
// previous above 0; a short one keeps the page.
int ChartFlick(int page, float dx);
// Chart, a slow drag released with the container at x: the page whose rest x is nearest.
int ChartSettle(float x);

}  // namespace kavo::SwipeRules
