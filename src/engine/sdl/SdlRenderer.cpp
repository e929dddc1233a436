#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/SpriteRenderer.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SvgCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine::sdl {
namespace {

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

int PixelLength(Vector2 a, Vector2 b) {
  return std::max(1, static_cast<int>(std::lround(Vector2::Distance(a, b))));
}

// A point on the border of rect r seen from its centre at angle a (radians, 0 = right, ccw).
Vector2 BorderPoint(const Rect& r, float a) {
  const Vector2 c = r.center();
  const float dx = std::cos(a), dy = std::sin(a);
  const float hx = r.width / 2, hy = r.height / 2;
  const float tx = std::fabs(dx) > 1e-6f ? hx / std::fabs(dx) : 1e30f;
  const float ty = std::fabs(dy) > 1e-6f ? hy / std::fabs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

void HAlignOf(TextAnchor a, HAlign& h, float& fx, float& fy) {
  const int i = static_cast<int>(a);
  const int col = i % 3, row = i / 3;
  h = col == 0 ? HAlign::Left : col == 1 ? HAlign::Center : HAlign::Right;
  fx = col * 0.5f;
  fy = 1.f - row * 0.5f;  // upper rows hang from the top
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontLibrary& fonts, SvgCache& svgs)
    : renderer_(renderer), fonts_(fonts), svgs_(svgs) {}

Vector2 SdlRenderer::CanvasToPixel(Vector2 c) const { return {c.x * scale_, height_ - c.y * scale_}; }

void SdlRenderer::Quad(SDL_Texture* tex, const Vector2 px[4], const Vector2 uv[4], SDL_Color color) {
  // Upright rectangles are by far the most common; blits are much cheaper than geometry.
  const bool upright = px[0].x == px[1].x && px[1].y == px[2].y && px[2].x == px[3].x && px[3].y == px[0].y &&
                       px[0].x < px[3].x && px[1].y < px[0].y;
  if (upright) {
    const SDL_FRect dst{px[1].x, px[1].y, px[2].x - px[1].x, px[0].y - px[1].y};
    if (!tex) {
      SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
      SDL_RenderFillRectF(renderer_, &dst);
      ++drawCalls_;
      return;
    }
    if (uv[1].x <= uv[2].x && uv[1].y <= uv[0].y) {
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      const SDL_Rect src{static_cast<int>(std::lround(uv[1].x * tw)), static_cast<int>(std::lround(uv[1].y * th)),
                         std::max(1, static_cast<int>(std::lround((uv[2].x - uv[1].x) * tw))),
                         std::max(1, static_cast<int>(std::lround((uv[0].y - uv[1].y) * th)))};
      SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
      SDL_SetTextureAlphaMod(tex, color.a);
      SDL_RenderCopyF(renderer_, tex, &src, &dst);
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
      ++drawCalls_;
      return;
    }
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{px[i].x, px[i].y}, color, {uv[i].x, uv[i].y}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
  ++drawCalls_;
}

void SdlRenderer::Fan(SDL_Texture* tex, const std::vector<Vector2>& px, const std::vector<Vector2>& uv, SDL_Color color) {
  if (px.size() < 3) return;
  std::vector<SDL_Vertex> v(px.size());
  for (std::size_t i = 0; i < px.size(); ++i) v[i] = {{px[i].x, px[i].y}, color, {uv[i].x, uv[i].y}};
  std::vector<int> idx;
  for (std::size_t i = 1; i + 1 < px.size(); ++i) idx.insert(idx.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
  ++drawCalls_;
}

void SdlRenderer::PushClip(const SDL_Rect& r) {
  SDL_Rect c = r;
  if (!clips_.empty()) SDL_IntersectRect(&clips_.back(), &r, &c);
  clips_.push_back(c);
  SDL_RenderSetClipRect(renderer_, &c);
}

void SdlRenderer::PopClip() {
  clips_.pop_back();
  SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

void SdlRenderer::Draw() {
  drawCalls_ = 0;
  scale_ = Canvas::ScaleFactor();
  height_ = static_cast<float>(Screen::height);
  const Camera* cam = Camera::main();
  const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color::Hex(0x1b2a3a));
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  DrawWorld();
  std::vector<std::pair<int, GameObject*>> canvases;
  for (const auto& r : Runtime::Get().roots())
    if (auto* c = r->GetComponent<Canvas>(); c && c->enabled && r->activeSelf() && !r->destroyed())
      canvases.push_back({c->sortingOrder, r.get()});
  std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, root] : canvases) DrawCanvasNode(root, 1.f, false);
  fonts_.Trim();
  svgs_.Trim();
}

void SdlRenderer::DrawWorld() {
  Camera* cam = Camera::main();
  if (!cam) return;
  struct Item {
    const SpriteRenderer* sr;
    float z;
  };
  std::vector<Item> items;
  std::vector<GameObject*> stack;
  for (auto it = Runtime::Get().roots().rbegin(); it != Runtime::Get().roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeSelf() || g->destroyed() || g->GetComponent<Canvas>()) continue;
    if (auto* sr = g->GetComponent<SpriteRenderer>(); sr && sr->enabled && !sr->sprite.empty())
      items.push_back({sr, g->transform()->position().z});
    for (int i = g->childCount() - 1; i >= 0; --i) stack.push_back(g->GetChild(i));
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.sr->sortingOrder != b.sr->sortingOrder) return a.sr->sortingOrder < b.sr->sortingOrder;
    return a.z > b.z;
  });
  const float H = height_;
  for (const Item& it : items) {
    Vector2 c[4], px[4];
    it.sr->GetWorldCorners(c);
    for (int i = 0; i < 4; ++i) {
      const Vector3 s = cam->WorldToScreenPoint({c[i].x, c[i].y, 0});
      px[i] = {s.x, H - s.y};
    }
    const int w = PixelLength(px[0], px[3]), h = PixelLength(px[0], px[1]);
    SDL_Texture* tex = svgs_.Get(it.sr->sprite, w, h);
    if (!tex) continue;
    Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    if (it.sr->flipX) std::swap(uv[0], uv[3]), std::swap(uv[1], uv[2]);
    if (it.sr->flipY) std::swap(uv[0], uv[1]), std::swap(uv[2], uv[3]);
    Quad(tex, px, uv, ToSdl(it.sr->color));
  }
}

void SdlRenderer::DrawCanvasNode(GameObject* g, float groupAlpha, bool) {
  if (!g->activeSelf() || g->destroyed()) return;
  if (auto* cg = g->GetComponent<CanvasGroup>()) groupAlpha = cg->ignoreParentGroups ? cg->alpha : groupAlpha * cg->alpha;
  if (groupAlpha <= 0.001f) return;
  if (auto* img = g->GetComponent<Image>(); img && img->enabled) DrawImage(*img, groupAlpha);
  if (auto* txt = g->GetComponent<Text>(); txt && txt->enabled) DrawText(*txt, groupAlpha);
  bool clipped = false;
  if (g->GetComponent<RectMask>() && g->rectTransform()) {
    Vector2 c[4];
    g->rectTransform()->GetWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto p : c) {
      const Vector2 q = CanvasToPixel(p);
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    PushClip({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
              static_cast<int>(std::ceil(x1 - x0)), static_cast<int>(std::ceil(y1 - y0))});
    clipped = true;
  }
  for (int i = 0; i < g->childCount(); ++i) DrawCanvasNode(g->GetChild(i), groupAlpha, false);
  if (clipped) PopClip();
}

void SdlRenderer::DrawImage(const Image& img, float alpha) {
  const RectTransform* rt = img.rectTransform();
  if (!rt) return;
  Color col = img.color * img.tint;
  col.a *= alpha;
  if (col.a <= 0.001f) return;
  Rect r = rt->rect();
  if (img.preserveAspect && !img.sprite.empty()) {
    const SpriteInfo& s = Sprites::Get(img.sprite);
    if (s.width > 0 && s.height > 0 && r.width > 0 && r.height > 0) {
      const float aspect = s.width / s.height;
      if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) / 2;
        r.width = w;
      } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) / 2;
        r.height = h;
      }
    }
  }
  const Affine2D m = rt->WorldMatrix();
  auto toPx = [&](Vector2 local) { return CanvasToPixel(m.Apply(local)); };
  const Vector2 full[4] = {toPx({r.xMin(), r.yMin()}), toPx({r.xMin(), r.yMax()}), toPx({r.xMax(), r.yMax()}), toPx({r.xMax(), r.yMin()})};
  SDL_Texture* tex = nullptr;
  if (!img.sprite.empty()) {
    tex = svgs_.Get(img.sprite, PixelLength(full[0], full[3]), PixelLength(full[0], full[1]));
    if (!tex) return;
  }
  auto draw = [&](SDL_Color c, Vector2 offset) {
    auto at = [&](Vector2 local) { return toPx(local + offset); };
    const float fill = std::clamp(img.fillAmount, 0.f, 1.f);
    if (img.type == Image::Type::Filled && img.fillMethod != Image::FillMethod::Radial360) {
      Rect s = r;
      float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v measured from the bottom
      if (img.fillMethod == Image::FillMethod::Horizontal) {
        if (img.fillOrigin == 1) { s.x = r.xMax() - r.width * fill; u0 = 1 - fill; }
        else u1 = fill;
        s.width = r.width * fill;
      } else {
        if (img.fillOrigin == 1) { s.y = r.yMax() - r.height * fill; v0 = 1 - fill; }
        else v1 = fill;
        s.height = r.height * fill;
      }
      if (fill <= 0) return;
      const Vector2 px[4] = {at({s.xMin(), s.yMin()}), at({s.xMin(), s.yMax()}), at({s.xMax(), s.yMax()}), at({s.xMax(), s.yMin()})};
      const Vector2 uv[4] = {{u0, 1 - v0}, {u0, 1 - v1}, {u1, 1 - v1}, {u1, 1 - v0}};
      Quad(tex, px, uv, c);
      return;
    }
    if (img.type == Image::Type::Filled && fill < 1) {
      if (fill <= 0) return;
      const float pi = 3.14159265f;
      const float starts[4] = {-pi / 2, 0, pi / 2, pi};
      const float start = starts[std::clamp(img.fillOrigin, 0, 3)];
      const float sweep = fill * 2 * pi * (img.fillClockwise ? -1.f : 1.f);
      // The border is straight between corners, so the corners crossed are the only extra points.
      std::vector<float> angles{start};
      const float cornerAngles[4] = {std::atan2(r.height, r.width), std::atan2(r.height, -r.width),
                                     std::atan2(-r.height, -r.width), std::atan2(-r.height, r.width)};
      std::vector<float> inside;
      for (float ca : cornerAngles) {
        for (int k = -2; k <= 2; ++k) {
          const float a = ca + k * 2 * pi;
          const float rel = (a - start) / sweep;
          if (rel > 0 && rel < 1) inside.push_back(a);
        }
      }
      std::sort(inside.begin(), inside.end(), [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
      angles.insert(angles.end(), inside.begin(), inside.end());
      angles.push_back(start + sweep);
      std::vector<Vector2> px{at(r.center())}, uv{{0.5f, 0.5f}};
      for (float a : angles) {
        const Vector2 p = BorderPoint(r, a);
        px.push_back(at(p));
        uv.push_back({(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height});
      }
      Fan(tex, px, uv, c);
      return;
    }
    const Vector2 px[4] = {at({r.xMin(), r.yMin()}), at({r.xMin(), r.yMax()}), at({r.xMax(), r.yMax()}), at({r.xMax(), r.yMin()})};
    const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    Quad(tex, px, uv, c);
  };
  for (auto* sh : img.gameObject()->GetComponents<Shadow>()) {
    if (!sh->enabled) continue;
    Color ec = sh->effectColor;
    if (sh->useGraphicAlpha) ec.a *= col.a;
    draw(ToSdl(ec), sh->effectDistance);
  }
  for (auto* ol : img.gameObject()->GetComponents<Outline>()) {
    if (!ol->enabled) continue;
    Color ec = ol->effectColor;
    if (ol->useGraphicAlpha) ec.a *= col.a;
    const Vector2 d = ol->effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}}) draw(ToSdl(ec), o);
  }
  draw(ToSdl(col), {});
}

void SdlRenderer::DrawText(const Text& text, float alpha) {
  const RectTransform* rt = text.rectTransform();
  if (!rt || text.text.empty()) return;
  Color col = text.color * text.tint;
  const float a = col.a * alpha;
  if (a <= 0.001f) return;
  const Rect r = rt->rect();
  HAlign h;
  float fx, fy;
  HAlignOf(text.alignment, h, fx, fy);
  TextRequest req;
  req.font = text.font;
  req.pixelSize = static_cast<float>(text.fontSize) * scale_;
  req.richText = text.supportRichText;
  req.wrapWidth = text.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1, static_cast<int>(std::floor(r.width * scale_))) : 0;
  req.align = h;
  req.lineSpacing = text.lineSpacing;
  const Affine2D m = rt->WorldMatrix();
  auto place = [&](const TextRequest& rq, Color c, Vector2 offset) {
    RenderedText out = fonts_.Render(rq);
    if (!out.texture) return;
    // Tall accents may stick out above the line box; they must not push the text down.
    const float w = static_cast<float>(out.width) / scale_, hh = static_cast<float>(out.height) / scale_;
    const float box = static_cast<float>(out.height - out.overflowTop) / scale_;
    const float x = r.x + (r.width - w) * fx + offset.x;
    const float y = r.y + (r.height - box) * fy + offset.y;  // bottom of the block
    const Vector2 px[4] = {CanvasToPixel(m.Apply({x, y})), CanvasToPixel(m.Apply({x, y + hh})),
                           CanvasToPixel(m.Apply({x + w, y + hh})), CanvasToPixel(m.Apply({x + w, y}))};
    const Vector2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // The colour is baked into the texture; the alpha comes from the vertices so fades reuse it.
    Quad(out.texture, px, uv, SDL_Color{255, 255, 255, ToByte(c.a)});
  };
  auto effect = [&](Color ec, bool useAlpha, Vector2 off) {
    TextRequest rq = req;
    rq.utf8 = Text::StripRichText(text.text);
    rq.richText = false;
    rq.color = SDL_Color{ToByte(ec.r), ToByte(ec.g), ToByte(ec.b), 255};
    Color c = ec;
    c.a = useAlpha ? ec.a * a : ec.a * alpha;
    place(rq, c, off);
  };
  for (auto* sh : text.gameObject()->GetComponents<Shadow>())
    if (sh->enabled) effect(sh->effectColor, sh->useGraphicAlpha, sh->effectDistance);
  for (auto* ol : text.gameObject()->GetComponents<Outline>()) {
    if (!ol->enabled) continue;
    const Vector2 d = ol->effectDistance;
    for (Vector2 o : {Vector2{d.x, d.y}, Vector2{-d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, -d.y}})
      effect(ol->effectColor, ol->useGraphicAlpha, o);
  }
  req.utf8 = text.text;
  req.color = SDL_Color{ToByte(col.r), ToByte(col.g), ToByte(col.b), 255};
  Color c = col;
  c.a = a;
  place(req, c, {});
}

}  // namespace engine::sdl
