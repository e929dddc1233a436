/*
 * Works out the board screen's sizes in world units and canvas units, then places cells from them.
 * ComputeBoardLayout goes from the bottom up: the advert band is taken off first, menus and panel
 * are sized from the height left, and the board cell gets what remains. The order matters, as each
 * step reads earlier fields. The position functions need a filled layout and measure from the
 * screen's centre, with y upwards.
 */
#include "level/BoardLayout.h"

#include <algorithm>
#include <cmath>

namespace kavo::level {

BoardLayout ComputeBoardLayout(const LayoutInput& in) {
  BoardLayout l;
  // At least one pixel each way, as both are divided by.
  const float w = static_cast<float>(std::max(in.screenWidthPx, 1));
  const float hpx = static_cast<float>(std::max(in.screenHeightPx, 1));
  l.canvasWidth = in.canvasWidth;
  l.canvasHeight = in.canvasWidth * hpx / w;

  // The camera shows the same world height on every device.
  l.screenHeight = 2.0f * 5.0f * kGoldNumb;
  l.screenWidth = l.screenHeight * (w / hpx);
  // The unsafe margins, clamped so that a bad report cannot leave no board at all.
  l.safeTop = std::clamp(in.safeTopPx, 0.0f, 0.25f * hpx) / hpx * l.screenHeight;
  l.safeBottom = std::clamp(in.safeBottomPx, 0.0f, 0.25f * hpx) / hpx * l.screenHeight;
  l.safeTopCanvas = l.safeTop / l.screenHeight * l.canvasHeight;
  l.safeBottomCanvas = l.safeBottom / l.screenHeight * l.canvasHeight;
  // A bottom margin lies under the advert band: the band and all above it move up.
  l.adHeight = (in.bannerLoaded ? kBannerCanvasHeight / l.canvasHeight * l.screenHeight : in.authoredAdHeight) +
               l.safeBottom;
  const float u = l.screenHeight - l.adHeight;
  l.usableHeight = u;
  l.bottomMenuHeight = 0.075f * u + 0.35f * l.screenWidth / u;
  l.topMenuHeight = 0.05f * u;

  l.heightPanelAlv = 7;
  l.panelShare = 0.2f;
  // A 450 x 975 screen has a ratio of 2.17, so 11 blocks get eight rows and 10 keep seven.
  if (l.screenHeight / l.screenWidth > 1.8f && in.blocksNumber > 10) {
    l.heightPanelAlv = 8;
    l.panelShare = 0.23f;
  }
  l.panelHeight = l.screenWidth / u + l.panelShare * u;
  l.ratioAlv = in.ratioAlv;

  l.alvSizeWidthTerm = l.screenWidth / (kGoldNumb * 10.0f);
  l.alvSizeHeightTerm =
      (l.screenHeight - l.safeTop - l.topMenuHeight - l.panelHeight - l.bottomMenuHeight - l.adHeight) / 7.0f /
      l.ratioAlv;
  // The smaller term fits both ways. If the height term wins, the grid fills its free height
  // exactly.
  l.alvSize = std::min(l.alvSizeWidthTerm, l.alvSizeHeightTerm);
  l.gridHeight = l.ratioAlv * l.alvSize * 7.0f;
  l.gridWidth = kGoldNumb * l.alvSize * 10.0f;

  // The extra half row makes room for odd columns, which sit half a cell lower.
  l.alvPanelSize = l.panelHeight / (static_cast<float>(l.heightPanelAlv) + 0.5f) / l.ratioAlv;
  l.widthPanelAlv = static_cast<int>(std::floor(l.screenWidth / (l.alvPanelSize * kGoldNumb) - 1.0f));
  // Half a column plus half the leftover width: the centre of the first column when the columns
  // are centred.
  l.marginWidthPanel = l.alvPanelSize * kGoldNumb * 0.5f +
                       (l.screenWidth - l.alvPanelSize * static_cast<float>(l.widthPanelAlv) * kGoldNumb) * 0.5f;
  l.ratioAlvGridVSPanel = l.alvSize / l.alvPanelSize;
  l.panelPosition = l.adHeight + l.bottomMenuHeight + l.panelHeight * 0.5f - l.screenHeight * 0.5f;

  l.bottomMenuCanvas = l.bottomMenuHeight / l.screenHeight * l.canvasHeight;
  l.topMenuCanvas = l.topMenuHeight / l.screenHeight * l.canvasHeight;
  const MenuLayout m =
      ComputeMenuLayout(l.bottomMenuCanvas, l.canvasWidth, l.canvasHeight, in.bannerLoaded, l.safeBottomCanvas);
  l.bottomMenuCanvasCapped = m.bottomCapped;
  l.bottomMenuAnchorY = m.anchorY;
  l.popUpScale = m.popUpScale;
  l.tutorialScale = m.tutorialScale;
  l.heightMask = m.heightMask;
  return l;
}

MenuLayout ComputeMenuLayout(float bottom, float canvasWidth, float canvasHeight, bool bannerLoaded,
                             float bottomInset) {
  MenuLayout m;
  const float banner = bannerLoaded ? kBannerCanvasHeight : 0.0f;
  // A bottom of 79.7 on a 400 x 866.7 canvas with a banner loses 23.9, and the remaining 55.8 is
  // capped at 53.
  m.bottomCapped = std::min(bottom - 12.0f * (canvasHeight - banner) / canvasWidth, 53.0f);
  m.anchorY = banner + bottomInset + m.bottomCapped * 0.5f + 0.01125f * canvasHeight;
  m.popUpScale = std::min(canvasHeight / 400.0f * 0.56f, 1.0f);
  m.tutorialScale = bannerLoaded ? std::min(canvasHeight / 400.0f * 0.6f, 1.02f) : m.popUpScale;
  // What is left above the menu, less one margin below it and one above, each 1.125% of the canvas
  // height.
  m.heightMask = canvasHeight - banner - bottomInset - m.bottomCapped - 2.0f * 0.01125f * canvasHeight;
  return m;
}

Point2 BoardCellPosition(const BoardLayout& l, float gridWidthLag, float gridHeightLag, int x, int y) {
  const float s = l.alvSize;
  // Half the spare height goes above the grid, which centres it between the top menu and the
  // panel.
  const float top = l.safeTop + l.topMenuHeight +
                    (l.screenHeight - l.safeTop - l.topMenuHeight - l.panelHeight - l.bottomMenuHeight -
                     l.gridHeight - l.adHeight) * 0.5f;
  const float odd = (x & 1) ? 0.5f : 0.0f;
  // Column 0 lies one column step inside the grid's left edge and column 8 nine steps, which
  // centres columns 0 to 8 in a grid ten steps wide.
  return {(l.screenWidth - l.gridWidth) * 0.5f + s * kGoldNumb - l.screenWidth * 0.5f +
              (gridWidthLag + static_cast<float>(x)) * s * kGoldNumb,
          l.screenHeight * 0.5f - top - s * l.ratioAlv * 0.75f -
              l.ratioAlv * s * (odd + static_cast<float>(y) + gridHeightLag)};
}

Point2 PanelPlacePosition(const BoardLayout& l, float panelLagX, float panelLagY, int x, int y) {
  const float p = l.alvPanelSize;
  const float odd = (x & 1) ? 0.5f : 0.0f;
  // Without lag, row 0 of an even column lies on the panel's top edge, and rows count downwards.
  return {l.marginWidthPanel - l.screenWidth * 0.5f + (panelLagX + static_cast<float>(x)) * p * kGoldNumb,
          l.panelPosition + l.panelHeight * 0.5f - l.ratioAlv * p * (panelLagY + odd + static_cast<float>(y))};
}

}  // namespace kavo::level
