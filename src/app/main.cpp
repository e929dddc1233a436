// Kavo Puzzle on the desktop, or in a browser (the WebAssembly build).
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/FolderLock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/RightToLeft.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebApp.h"
#else
#include "engine/sdl/SdlApp.h"
#endif
#include "platform/Sdk.h"
#include "platform/ServiceEvents.h"
#include "presentation/ArabicShaper.h"
#include "presentation/SaveNotice.h"
#include "state/LevelCatalogue.h"
#include "state/StaticData.h"

namespace {

// The exit code of a run that ended with progress it could not write.
[[maybe_unused]] constexpr int kExitUnsaved = 3;
// The exit code of a start refused because the data folder is in use or is no folder.
[[maybe_unused]] constexpr int kExitFolderTaken = 4;

}  // namespace

int main(int argc, char** argv) {
  using namespace engine;
  // A driver that stops reading our answers ends its session; it must not kill the game
  // before it has saved.
  std::signal(SIGPIPE, SIG_IGN);
  const app::CommandLine cl = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (cl.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "kavo-puzzle: %s\n", cl.error.c_str());
    return 2;
  }
  if (cl.version) {
    std::printf("kavo-puzzle %s\n", Application::version.c_str());
    return 0;
  }
  // A player's console shows what went wrong; tests and the driver see the whole log.
  if (!cl.headless && !cl.automation) LogSink::SetEchoLevel(LogLevel::Warning);
  if (!cl.assets.empty()) Assets::SetRoot(cl.assets);
  if (!cl.dataDir.empty()) Application::SetPersistentDataPath(cl.dataDir);
  const std::string data = Application::PersistentDataPath();
  // Two copies on one folder would each write their whole store over the other's wins.
  std::string why;
  switch (FolderLock::Take(data, why)) {
    case FolderLock::Result::Taken: break;
    case FolderLock::Result::HeldByAnother:
      std::fprintf(stderr, "kavo-puzzle: %s; a second copy needs a folder of its own (--data-dir DIR)\n", why.c_str());
      return kExitFolderTaken;
    case FolderLock::Result::NotAFolder:
      std::fprintf(stderr, "kavo-puzzle: %s; move it away or name another folder with --data-dir DIR\n", why.c_str());
      return kExitFolderTaken;
    case FolderLock::Result::Failed: Debug::LogWarning(why + "; running without the lock"); break;
  }
  LogSink::SetFile(data + "/kavo-puzzle.log");
  PlayerPrefs::Open(data + "/prefs.json");
  platform::ServiceEvents::Open(data + "/services.jsonl");
  platform::Sdk::UseStandIns(platform::StandInKnobs::Load(cl.services.empty() ? Assets::Path("config/services.json") : cl.services));
  if (!cl.language.empty()) Application::OverrideSystemLanguage(cl.language);
#ifndef __EMSCRIPTEN__
  // The kit's windows reach the shaper through the engine; the game's screens use it directly.
  // A browser shapes and orders right-to-left text itself.
  RightToLeft::Install(&kavo::ArabicShaper::Shape);
#endif
  if (cl.seed) Random::InitState(*cl.seed);
  if (cl.level) {
    kavo::StaticData::chartNumber = cl.level->first;
    kavo::StaticData::_chosen_level = kavo::StaticData::LevelOf({cl.level->first}, cl.level->second - 1).value;
  }
  Screen::SetSize(cl.width, cl.height);
  if (cl.safeArea) {
    const Rect r = *cl.safeArea;  // given with the origin at the top-left
    Screen::SetSafeArea({r.x, static_cast<float>(cl.height) - r.y - r.height, r.width, r.height});
  }

#ifdef __EMSCRIPTEN__
  web::WebOptions options;
  options.automation = cl.automation;
  options.fixedDt = cl.fixedDt;
  static web::WebApp webApp;
  if (!webApp.Init(options)) return 1;
#else
  sdl::AppOptions options;
  options.width = cl.width;
  options.height = cl.height;
  options.headless = cl.headless;
  options.fullscreen = cl.fullscreen;
  options.automation = cl.automation;
  options.fixedDt = cl.fixedDt;
  sdl::SdlApp sdlApp;
  if (!sdlApp.Init(options)) return 1;
#endif

  app::RegisterScenes();
  kavo::SaveNotice::Create();
  const std::string first = cl.scene.empty() ? app::kStartScene : cl.scene;
  // A screen opened straight away comes without the main menu's first opening: it fills the
  // catalogue itself, after the progress load that decides which level sets it holds.
  if (first != app::kStartScene) kavo::LevelCatalogue::LoadProgressAndBuild();
  if (!Runtime::Get().LoadNow(first)) {
    std::fprintf(stderr, "kavo-puzzle: no scene named %s\n", first.c_str());
    return 2;
  }
#ifdef __EMSCRIPTEN__
  // The browser runs the frames from here on; the page saves when it goes away.
  webApp.Run();
  return 0;
#else
  const int code = sdlApp.Run();
  // The last chance to keep the player's progress; a quit that loses it must not look clean.
  const bool saved = PlayerPrefs::Save();
  if (!saved) {
    Debug::LogError("Quitting with changes that could not be saved (" + std::to_string(PlayerPrefs::FailedSaves()) +
                    " failed attempts): " + PlayerPrefs::LastSaveError());
  }
  sdlApp.Shutdown();
  return code != 0 ? code : saved ? 0 : kExitUnsaved;
#endif
}
