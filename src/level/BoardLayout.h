#pragma once

namespace kavo::level {

inline constexpr float kGoldNumb = 0.76326f;
inline constexpr float kCanvasWidth = 400.0f;
inline constexpr float kBannerCanvasHeight = 70.0f;

struct LayoutInput {
  int screenWidthPx = 450;
  int screenHeightPx = 975;
  bool bannerLoaded = true;
  float ratioAlv = 0.866f;   // height / width of the cell sprite
  int blocksNumber = 0;      // main blocks of the level (decides 7 or 8 panel rows)
  float canvasWidth = kCanvasWidth;
  float authoredAdHeight = 0.0f;  // the advert band when no banner room is reserved
  // The screen's unsafe margins (a notch above, a home indicator below), in pixels: the board
  // and its menus keep out of them. Zero on a screen without cut-outs.
  float safeTopPx = 0.0f;
  float safeBottomPx = 0.0f;
};

// Every figure of the board screen's layout. World units unless named canvas.
struct BoardLayout {
  float screenHeight = 0;
  float screenWidth = 0;
  float adHeight = 0;
  float usableHeight = 0;  // U
  float bottomMenuHeight = 0;
  float topMenuHeight = 0;
  float panelShare = 0;  // h
  float panelHeight = 0;
  float panelPosition = 0;
  float ratioAlv = 0;
  float alvSizeWidthTerm = 0;
  float alvSizeHeightTerm = 0;
  float alvSize = 0;
  float gridWidth = 0;
  float gridHeight = 0;
  float alvPanelSize = 0;
  int widthPanelAlv = 0;
  int heightPanelAlv = 0;
  float marginWidthPanel = 0;
  float ratioAlvGridVSPanel = 0;
  float safeTop = 0;     // the unsafe margins in world units
  float safeBottom = 0;

  // The interface layer, in canvas units.
  float canvasWidth = 0;
  float canvasHeight = 0;
  float bottomMenuCanvas = 0;     // bottom, before it is capped
  float bottomMenuCanvasCapped = 0;  // bottom', at most 53
  float topMenuCanvas = 0;
  float bottomMenuAnchorY = 0;
  float popUpScale = 0;
  float tutorialScale = 0;
  float heightMask = 0;  // _height_mask
  float safeTopCanvas = 0;  // the unsafe margins in canvas units
  float safeBottomCanvas = 0;
};

BoardLayout ComputeBoardLayout(const LayoutInput& in);

// The board screen's menus on the canvas, from the bottom menu height in canvas units.
struct MenuLayout {
  float bottomCapped = 0;   // bottom', at most 53
  float anchorY = 0;        // the bottom menu's anchored y
  float popUpScale = 0;
  float tutorialScale = 0;
  float heightMask = 0;     // _height_mask
};
// `bottomInset` (canvas units) lifts the menu above an unsafe bottom margin.
MenuLayout ComputeMenuLayout(float bottom, float canvasWidth, float canvasHeight, bool bannerLoaded,
                             float bottomInset = 0.0f);

struct Point2 {
  float x = 0;
  float y = 0;
};

// World position of board cell (x, y) with the level's centring lags.
Point2 BoardCellPosition(const BoardLayout& l, float gridWidthLag, float gridHeightLag, int x, int y);

// World position of panel place (x, y) with the arrangement's centring lags.
Point2 PanelPlacePosition(const BoardLayout& l, float panelLagX, float panelLagY, int x, int y);

}  // namespace kavo::level
