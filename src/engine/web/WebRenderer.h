#pragma once
// Paints the object tree on the page's 2D canvas: the world through the main camera, then
// every canvas in tree order, as the desktop renderer orders them. Art is the SVG file decoded
// by the browser at the size it is drawn; text is laid out and drawn by the canvas with the
// game's fonts, so the browser shapes Arabic and orders right-to-left text itself.
//
// Each draw goes to the page as one call with its pixel placement; the page keeps decoded and
// tinted art between frames.
#include <cstdint>
#include <vector>

#include "engine/DrawOrder.h"
#include "engine/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace engine::web {

class WebRenderer {
 public:
  // Paints the whole frame.
  void Draw();
  int draws() const { return draws_; }

 private:
  void DrawWorld();
  void DrawCanvasNode(GameObject* g, float groupAlpha, const Affine2D* parentWorld, const Rect* parentRect);
  void DrawImage(const Image& img, float alpha, const Affine2D& m, Rect r);
  void DrawText(const Text& text, float alpha, const Affine2D& m, const Rect& r);
  Vector2 CanvasToPixel(Vector2 c) const;
  float scale_ = 1;
  float height_ = 0;
  int draws_ = 0;
  std::vector<WorldSprite> worldSprites_;
  WorldSpriteScratch worldVisits_;
};

}  // namespace engine::web
