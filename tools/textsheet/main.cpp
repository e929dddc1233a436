// textsheet: draws every text of one language, each in its group's font and labelled with
// its slot name, through the game's own front end without a window.
//
//   textsheet LANGUAGE OUT.png [--old-order]   one language ("Chinese" and the set names)
//   textsheet --all OUTDIR                     every text set, OUTDIR/<Name>.png
//
// --old-order fills the texts as an installation without the key "new" sees them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/StaticLanguage.h"
#include "presentation/TextSets.h"

namespace {

using engine::Color;
using engine::GameObject;
using kavo::StaticLanguage;

constexpr int kPixelWidth = 1000;  // 2.5 pixels per canvas unit
constexpr float kHeader = 26;
constexpr float kRow = 11;
constexpr float kTextSize = 8;
constexpr float kNameColumn = 94;
constexpr float kMargin = 4;

// The height follows the slot count, so it is the same for every language. The rows drawn by
// BuildSheet must not outnumber kTextSlotCount, or the last ones fall below the canvas.
float CanvasHeight() { return kHeader + static_cast<float>(kavo::kTextSlotCount) * kRow + kMargin; }

// Scales canvas units to pixels by the width ratio; adding 0.5 before the cast rounds to nearest.
// With 100 slots the canvas would be 26 + 1100 + 4 = 1130 units, giving 2825 pixels.
int PixelHeight() {
  return static_cast<int>(CanvasHeight() * kPixelWidth / engine::Canvas::kReferenceWidth + 0.5f);
}

// A rectangle placed from the top-left corner of its parent, in canvas units.
GameObject* Box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
  GameObject* g = GameObject::Create(name, parent, true);
  auto* rt = g->rectTransform();
  // Both anchors and the pivot sit at the top-left corner, so sizeDelta is the plain size. Canvas
  // y grows upwards, hence the negated y below.
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->pivot = {0, 1};
  rt->anchoredPosition = {x, -y};
  rt->sizeDelta = {w, h};
  return g;
}

engine::Text* Label(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                    const std::string& text, const std::string& font, int size, Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleLeft) {
  auto* label = Box(name, parent, x, y, w, h)->AddComponent<engine::Text>();
  label->text = text;
  label->font = font;
  label->fontSize = size;
  label->color = color;
  label->alignment = alignment;
  label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  // Markup inside a text is shown literally, so the sheet displays the string as stored.
  label->supportRichText = false;
  return label;
}

// Fills the StaticLanguage globals first, since the header and rows below read the font and texts
// from them.
void BuildSheet(const std::string& language) {
  const int group = StaticLanguage::GroupOf(language);
  // With --all the names come from TextSets and are not checked in main, so a set without a group
  // falls back to group 0.
  StaticLanguage::SetGroup(group < 0 ? 0 : group);
  StaticLanguage::language = language;
  StaticLanguage::SetTexts(language);

  GameObject* canvas = engine::Canvas::Create("Sheet");
  GameObject* back = Box("Background", canvas, 0, 0, engine::Canvas::kReferenceWidth, CanvasHeight());
  back->AddComponent<engine::Image>()->color = Color::Hex(0xFFFFFF);

  const std::string header = language + "   group " + std::to_string(StaticLanguage::styleLanguage) + ", font \"" +
                             StaticLanguage::font + "\"" +
                             (engine::PlayerPrefs::HasKey("new") ? "" : ", older pack order");
  Label(canvas, "Header", kMargin, 4, 392, 18, header, "titan", 10, Color::Hex(0x202020));

  // Affects only the alignment of the text column; slot names stay on the left.
  const bool rightToLeft = language == "Arabic";
  const float textWidth = engine::Canvas::kReferenceWidth - kNameColumn - 2 * kMargin;
  int row = 0;
  for (const auto& [slot, text] : StaticLanguage::AllTexts()) {
    const float y = kHeader + static_cast<float>(row) * kRow;
    GameObject* band = Box(slot, canvas, 0, y, engine::Canvas::kReferenceWidth, kRow);
    // Bands alternate, starting with grey for row 0 and white for row 1.
    band->AddComponent<engine::Image>()->color = Color::Hex(row % 2 ? 0xFFFFFF : 0xECEFF4);
    engine::Text* label =
        Label(band, "Text", kNameColumn, 0, textWidth, kRow, text, StaticLanguage::font, static_cast<int>(kTextSize),
              Color::Hex(0x000000), rightToLeft ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft);
    // Shrunk, as a screen would, rather than cut off at the edge; the slot label says so.
    label->fontSize = StaticLanguage::SetFontSize(text, label, 1);
    std::string name = slot;
    // A text reduced from 8 to 6 gets "  (6)" after its slot name; one that kept its size gets
    // nothing.
    if (label->fontSize != static_cast<int>(kTextSize)) name += "  (" + std::to_string(label->fontSize) + ")";
    Label(band, "Slot", kMargin, 0, kNameColumn - kMargin, kRow, name, "titan", 5, Color::Hex(0x6A7080));
    ++row;
  }
}

// Draws one sheet and prints its path only once the screenshot has succeeded.
bool Render(engine::sdl::SdlApp& app, const std::string& language, const std::string& file) {
  // With --all one app draws many sheets in turn, so the runtime is reset before each build to
  // keep the previous sheet out of the next.
  engine::Runtime::Get().Shutdown();
  BuildSheet(language);
  // The new objects need one frame to be drawn before the screenshot is taken.
  app.StepFrame(1.f / 60.f);
  if (!app.Screenshot(file)) return false;
  std::printf("%s\n", file.c_str());
  return true;
}

int Usage() {
  std::fputs("usage: textsheet LANGUAGE OUT.png [--old-order]\n       textsheet --all OUTDIR\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2 || args.size() > 3) return Usage();
  const bool all = args[0] == "--all";
  const bool oldOrder = args.size() == 3 && args[2] == "--old-order";
  // A third argument is accepted only if it is --old-order, and never together with --all.
  if (args.size() == 3 && (!oldOrder || all)) return Usage();
  if (!all && StaticLanguage::GroupOf(args[0]) < 0) {
    std::fprintf(stderr, "textsheet: \"%s\" is not a language of the game\n", args[0].c_str());
    return 2;
  }

  // A throw-away store: the sheet must not read or change the player's settings.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("textsheet-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  engine::PlayerPrefs::Open((scratch / "prefs.json").string());
  // Only the presence of the key matters to the header. It has to be set before the first Render,
  // because BuildSheet fills the texts there.
  if (!oldOrder) engine::PlayerPrefs::SetInt("new", 1);
  engine::sdl::AppOptions options;
  options.width = kPixelWidth;
  // Fixed once for the whole run, which works because the height does not depend on the language.
  options.height = PixelHeight();
  options.headless = true;
  engine::sdl::SdlApp app;
  if (!app.Init(options)) return 1;

  bool ok = true;
  if (all) {
    std::error_code ec;
    std::filesystem::create_directories(args[1], ec);
    for (const auto& set : kavo::TextSets()) {
      const std::string name(set.name);
      // Render stands on the left of && so that it still runs after an earlier failure; the other
      // way round, the first failed sheet would skip all the rest.
      ok = Render(app, name, (std::filesystem::path(args[1]) / (name + ".png")).string()) && ok;
    }
  } else {
    ok = Render(app, args[0], args[1]);
  }
  app.Shutdown();
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing or changing the exit status,
  // which reports only whether the sheets were written.
  std::filesystem::remove_all(scratch, ec);
  return ok ? 0 : 1;
}
