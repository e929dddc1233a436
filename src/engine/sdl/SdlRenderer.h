#pragma once
// Draws the object tree: the world through the main camera (sorting order, then depth), then
// every canvas in tree order, with colour, alpha, group alpha, scale and rotation.
#include <SDL.h>

#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace engine::sdl {

class FontLibrary;
class SvgCache;

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts, SvgCache& svgs);
  // Clears and draws one frame (no present).
  void Draw();
  int drawCalls() const { return drawCalls_; }

 private:
  void DrawWorld();
  void DrawCanvasNode(GameObject* g, float groupAlpha, bool groupsIgnored);
  void DrawImage(const Image& img, float alpha);
  void DrawText(const Text& text, float alpha);
  // A textured (or plain, when texture is null) quad given by its four pixel corners
  // lower-left, upper-left, upper-right, lower-right and the matching texture coordinates.
  void Quad(SDL_Texture* tex, const Vector2 px[4], const Vector2 uv[4], SDL_Color color);
  void Fan(SDL_Texture* tex, const std::vector<Vector2>& px, const std::vector<Vector2>& uv, SDL_Color color);
  Vector2 CanvasToPixel(Vector2 c) const;
  void PushClip(const SDL_Rect& r);
  void PopClip();

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  SvgCache& svgs_;
  std::vector<SDL_Rect> clips_;
  int drawCalls_ = 0;
  float scale_ = 1;   // pixels per canvas unit
  float height_ = 0;  // screen pixels
};

}  // namespace engine::sdl
