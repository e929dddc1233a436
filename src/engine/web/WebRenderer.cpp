/*
 * Turns the scene into a flat run of paint calls, where a later call covers an earlier one. Draw
 * first sets the scale and pixel height that the other methods read, then sends the world sprites
 * and walks each canvas tree from its root. The walk passes group alpha, matrix and rectangle down
 * as arguments, so siblings cannot disturb one another. Each picture or text has its four corners
 * mapped to pixels and reduced to one corner and two edges, which carries rotation and scale to
 * the page without a separate matrix.
 */
#include "engine/web/WebRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The page's painter (page/kavo.js). A placement is the pixel corner where the drawn
// rectangle's top-left lands and its two edges: width along (ux, uy), height along (vx, vy).
EM_JS(void, kavo_paint_begin, (int w, int h, float r, float g, float b), { Module.kavoPaint.begin(w, h, r, g, b); });
EM_JS(void, kavo_paint_clip, (float x, float y, float w, float h), { Module.kavoPaint.clip(x, y, w, h); });
EM_JS(void, kavo_paint_unclip, (), { Module.kavoPaint.unclip(); });
// UTF8ToString copies the name into a JavaScript string before the painter runs, so the caller's
// c_str() buffer has to live only for this call.
EM_JS(void, kavo_paint_art,
      (const char* sprite, float ox, float oy, float ux, float uy, float vx, float vy, float r, float g, float b,
       float a, int fill, float amount, int origin, int clockwise, int flipX, int flipY),
      {
        Module.kavoPaint.art(UTF8ToString(sprite), ox, oy, ux, uy, vx, vy, r, g, b, a, fill, amount, origin,
                             clockwise, flipX, flipY);
      });
EM_JS(void, kavo_paint_text,
      (const char* text, const char* font, float size, float ox, float oy, float ux, float uy, float vx, float vy,
       float r, float g, float b, float a, int anchor, int wrap, float lineSpacing, int rich),
      {
        Module.kavoPaint.text(UTF8ToString(text), UTF8ToString(font), size, ox, oy, ux, uy, vx, vy, r, g, b, a,
                              anchor, wrap, lineSpacing, rich);
      });

namespace engine::web {
namespace {

struct Placement {
  Vector2 origin, u, v;  // top-left corner, width edge, height edge, in pixels
};

// Corners lower-left, upper-left, upper-right, lower-right.
Placement PlacementOf(const Vector2 px[4]) { return {px[1], px[2] - px[1], px[0] - px[1]}; }

}  // namespace

// Canvas y grows upwards and pixel y downwards, hence the subtraction: at scale 2 on a screen 800
// pixels high, canvas (10, 30) becomes pixel (20, 740).
Vector2 WebRenderer::CanvasToPixel(Vector2 c) const { return {c.x * scale_, height_ - c.y * scale_}; }

void WebRenderer::Draw() {
  draws_ = 0;
  scale_ = Canvas::ScaleFactor();
  height_ = static_cast<float>(Screen::height);
  const Camera* cam = Camera::main();
  // Without a main camera the frame still gets a background and its canvases; only the world is
  // left out.
  const Color bg = cam ? cam->backgroundColor : Color::Hex(0x1b2a3a);
  kavo_paint_begin(Screen::width, Screen::height, bg.r, bg.g, bg.b);
  DrawWorld();
  // A root has no parent matrix or rectangle, so its own local matrix serves as its world matrix.
  for (auto& [order, root] : CanvasRootsInOrder()) DrawCanvasNode(root, 1.f, nullptr, nullptr);
}

void WebRenderer::DrawWorld() {
  Camera* cam = Camera::main();
  if (!cam) return;
  std::vector<WorldSprite>& entries = worldSprites_;
  CollectWorldSprites(entries, worldVisits_);
  const Vector3 eye = cam->transform()->position();
  const float k = cam->pixelsPerUnit();
  const float W = static_cast<float>(Screen::width), H = height_;
  for (const WorldSprite& e : entries) {
    const Vector2 size = e.sr->size();
    // The sprite is centred on its object's origin. The corners must keep the order PlacementOf
    // expects, or the art would land mirrored or turned.
    const Vector2 c[4] = {e.world.Apply({-size.x / 2, -size.y / 2}), e.world.Apply({-size.x / 2, size.y / 2}),
                          e.world.Apply({size.x / 2, size.y / 2}), e.world.Apply({size.x / 2, -size.y / 2})};
    Vector2 px[4];
    // The camera's position lands on the middle of the screen. With a 400 x 800 screen and 100
    // pixels per unit, a point one unit right of and one above the camera lands on pixel (300,
    // 300).
    for (int i = 0; i < 4; ++i) px[i] = {(c[i].x - eye.x) * k + W * 0.5f, H - ((c[i].y - eye.y) * k + H * 0.5f)};
    const Placement p = PlacementOf(px);
    const Color col = e.sr->color;
    kavo_paint_art(e.sr->sprite.c_str(), p.origin.x, p.origin.y, p.u.x, p.u.y, p.v.x, p.v.y, col.r, col.g, col.b, col.a,
                   0, 1, 0, 1, e.sr->flipX, e.sr->flipY);
    ++draws_;
  }
}

void WebRenderer::DrawCanvasNode(GameObject* g, float groupAlpha, const Affine2D* parentWorld, const Rect* parentRect) {
  if (!g->activeSelf() || g->destroyed()) return;
  // Nested groups multiply: 0.5 inside 0.5 gives 0.25, while a group that ignores its parents
  // starts again from its own 0.5.
  if (auto* cg = FirstOf<CanvasGroup>(g); cg && cg->enabled) groupAlpha = cg->ignoreParentGroups ? cg->alpha : groupAlpha * cg->alpha;
  if (groupAlpha <= 0.001f) return;
  const RectTransform* rt = g->rectTransform();
  const Affine2D local = g->transform()->LocalMatrixWithin(rt ? parentRect : nullptr);
  // The parent's matrix stands on the left, so a point goes through the local matrix first.
  const Affine2D world = parentWorld ? *parentWorld * local : local;
  const Rect rect = rt ? rt->RectWithin(parentRect) : Rect{};
  if (rt) {
    // The image goes before the text, so a label on the same object stays readable over its
    // background.
    if (auto* img = FirstOf<Image>(g); img && img->enabled) DrawImage(*img, groupAlpha, world, rect);
    if (auto* txt = FirstOf<Text>(g); txt && txt->enabled) DrawText(*txt, groupAlpha, world, rect);
  }
  bool clipped = false;
  if (rt && g->HasCategory(ComponentCategory::RectMask)) {
    // The clip is an upright box around all four mapped corners, so a rotated mask clips to its
    // bounding box. The extreme starting values let the first corner set every side.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vector2 p : {Vector2{rect.xMin(), rect.yMin()}, Vector2{rect.xMin(), rect.yMax()}, Vector2{rect.xMax(), rect.yMax()},
                      Vector2{rect.xMax(), rect.yMin()}}) {
      const Vector2 q = CanvasToPixel(world.Apply(p));
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    // Set after the element's own image and text, so the mask cuts only its children.
    kavo_paint_clip(x0, y0, x1 - x0, y1 - y0);
    clipped = true;
  }
  for (int i = 0; i < g->childCount(); ++i) DrawCanvasNode(g->GetChild(i), groupAlpha, &world, rt ? &rect : nullptr);
  // Pairs with the clip above; a return added between the two would leave the clip on for whatever
  // is drawn next.
  if (clipped) kavo_paint_unclip();
}

void WebRenderer::DrawImage(const Image& img, float alpha, const Affine2D& m, Rect r) {
  Color col = img.color * img.tint;
  col.a *= alpha;
  // Judged on the image's own alpha, so an invisible image loses its shadows and outlines too.
  if (col.a <= 0.001f) return;
  r = img.PictureRect(r);
  // Codes for the page: 0 whole, 1 horizontal, 2 vertical, 3 radial.
  const int fill = img.type != Image::Type::Filled ? 0 : img.fillMethod == Image::FillMethod::Horizontal ? 1
                   : img.fillMethod == Image::FillMethod::Vertical                                       ? 2
                                                                                                         : 3;
  const float amount = std::clamp(img.fillAmount, 0.f, 1.f);
  if (fill != 0 && amount <= 0) return;
  auto paint = [&](Color c, Vector2 offset) {
    // The offset is added before the matrix, so effect distances scale and turn with the element.
    auto toPx = [&](Vector2 local) { return CanvasToPixel(m.Apply(local + offset)); };
    const Vector2 px[4] = {toPx({r.xMin(), r.yMin()}), toPx({r.xMin(), r.yMax()}), toPx({r.xMax(), r.yMax()}),
                           toPx({r.xMax(), r.yMin()})};
    const Placement p = PlacementOf(px);
    kavo_paint_art(img.sprite.c_str(), p.origin.x, p.origin.y, p.u.x, p.u.y, p.v.x, p.v.y, c.r, c.g, c.b, c.a, fill,
                   amount, img.fillOrigin, img.fillClockwise, 0, 0);
    ++draws_;
  };
  // Effects under the art, as on the desktop: shadows, then the four outline copies.
  for (auto* sh : img.gameObject()->GetComponents<Shadow>()) {
    if (!sh->enabled) continue;
    Color c = sh->effectColor;
    // With effect alpha 0.5, image alpha 0.4 and group alpha 0.5, the shadow gets 0.1 when it
    // follows the graphic and 0.25 when it does not.
    c.a *= sh->useGraphicAlpha ? col.a : alpha;
    paint(c, sh->effectDistance);
  }
  for (auto* ol : img.gameObject()->GetComponents<Outline>()) {
    if (!ol->enabled) continue;
    Color c = ol->effectColor;
    c.a *= ol->useGraphicAlpha ? col.a : alpha;
    const Vector2 d = ol->effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}}) paint(c, o);
  }
  paint(col, {});
}

void WebRenderer::DrawText(const Text& text, float alpha, const Affine2D& m, const Rect& r) {
  if (text.text.empty()) return;
  Color col = text.color * text.tint;
  const float a = col.a * alpha;
  if (a <= 0.001f) return;
  const int anchor = static_cast<int>(text.alignment);
  const int wrap = text.horizontalOverflow == HorizontalWrapMode::Wrap;
  auto paint = [&](const std::string& s, Color c, Vector2 offset, bool rich) {
    auto toPx = [&](Vector2 local) { return CanvasToPixel(m.Apply(local + offset)); };
    const Vector2 px[4] = {toPx({r.xMin(), r.yMin()}), toPx({r.xMin(), r.yMax()}), toPx({r.xMax(), r.yMax()}),
                           toPx({r.xMax(), r.yMin()})};
    const Placement p = PlacementOf(px);
    // The letters grow with the object's scale, as its rectangle does.
    const float ky = r.height > 0 ? std::hypot(p.v.x, p.v.y) / (r.height * scale_) : 1.f;
    // The left edge's pixel length over its unscaled length gives the object's vertical scale. A
    // rectangle 20 high at canvas scale 2 with an 80 pixel edge gives 2, so font size 14 is drawn
    // at 56.
    kavo_paint_text(s.c_str(), text.font.c_str(), static_cast<float>(text.fontSize) * scale_ * ky, p.origin.x, p.origin.y,
                    p.u.x, p.u.y, p.v.x, p.v.y, c.r, c.g, c.b, c.a, anchor, wrap, text.lineSpacing, rich);
    ++draws_;
  };
  // Effects are painted from the text without its colour tags, so each copy keeps the effect's
  // single colour.
  const std::string plain = text.supportRichText ? Text::StripRichText(text.text) : text.text;
  for (auto* sh : text.gameObject()->GetComponents<Shadow>()) {
    if (!sh->enabled) continue;
    Color c = sh->effectColor;
    c.a *= sh->useGraphicAlpha ? a : alpha;
    paint(plain, c, sh->effectDistance, false);
  }
  for (auto* ol : text.gameObject()->GetComponents<Outline>()) {
    if (!ol->enabled) continue;
    Color c = ol->effectColor;
    c.a *= ol->useGraphicAlpha ? a : alpha;
    const Vector2 d = ol->effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}}) paint(plain, c, o, false);
  }
  col.a = a;
  paint(text.text, col, {}, text.supportRichText);
}

}  // namespace engine::web
