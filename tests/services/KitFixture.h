#pragma once
// A fresh process for each case with its own data folder and preferences file, and helpers to
// put a service hub in the world with test settings and run frames on the fixed step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/Runtime.h"
#include "platform/Sdk.h"
#include "platform/ServiceEvents.h"
#include "services/VorneFirebaseRemoteConfig.h"
#include "services/VorneSdk.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    dir_ = (std::filesystem::temp_directory_path() /
            ("kavo-kit-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine::ProcessState::ResetAll();
    engine::Application::SetPersistentDataPath(dir_);
    engine::PlayerPrefs::Open(dir_ + "/prefs.json");
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    engine::Application::SetPersistentDataPath("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static vorne::VorneSdkData TestData() {
    vorne::VorneSdkData d;
    d.ANDROID_AMAZON_APP_ID = "bid-app";
    d.ADJUST_TOKEN = "token";
    d.ANDROID_BANNER_AD_UNIT_ID = "banner-id";
    d.ANDROID_MREC_AD_UNIT_ID = "mrec-id";
    d.ANDROID_INTERSTITIAL_AD_UNIT_ID = "inter-id";
    d.ANDROID_REWARDED_AD_UNIT_ID = "rewarded-id";
    d.INITIALYZE_MANUALLY = true;
    return d;
  }
  static vorne::VorneSdkRemoteConfigDefault Table(float capping = 30, float firstDelay = 60) {
    vorne::VorneSdkRemoteConfigDefault t;
    t._configData.BoolParameters = {{{"show_banner"}, true},
                                    {{"banner_first_session"}, false},
                                    {{"show_interstitial"}, true},
                                    {{"interstitial_first_session"}, false}};
    t._configData.FloatParameters = {{{"ad_delay_first_session"}, firstDelay, false}, {{"capping"}, capping, false}};
    t._configData.StringParameters = {{{"force_update_info"}, ""}};
    t._configData.IntParameters = {{{"max_hints"}, 3}};
    return t;
  }

  // The hub object as the start-up scene authors it, awake.
  vorne::VorneSdk* BuildHub(vorne::VorneSdkData data = TestData(), std::vector<vorne::VorneSdkRemoteConfigDefault> tables = {Table()}) {
    engine::GameObject* obj = engine::GameObject::Create("VorneSdk");
    auto* hub = obj->AddComponent<vorne::VorneSdk>();
    hub->vorneSdkData = std::move(data);
    hub->vorneSdkRemoteConfigDefault = std::move(tables);
    engine::GameObject::Create("VorneFirebaseRemoteConfig", obj)->AddComponent<vorne::VorneFirebaseRemoteConfig>();
    return hub;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Runtime::Get().Frame(1.f / 60.f);
  }
  // Frames until the hub is initialised; false when it never is within `limit` frames.
  static bool RunUntilInitialized(int limit = 120) {
    for (int i = 0; i < limit; ++i) {
      if (vorne::VorneSdk::IsInitialized()) return true;
      Frames(1);
    }
    return vorne::VorneSdk::IsInitialized();
  }
  void WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  // The SDK calls of this run as "sdk.call", in order.
  static std::vector<std::string> CallNames() {
    std::vector<std::string> out;
    for (const auto& e : platform::ServiceEvents::All())
      out.push_back(e["sdk"].get<std::string>() + "." + e["call"].get<std::string>());
    return out;
  }
  // Lines written since `capture` began that contain `fragment`, in order.
  static std::vector<std::string> LinesWith(const engine::LogCapture& capture, const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& l : capture.Lines())
      if (l.message.find(fragment) != std::string::npos) out.push_back(l.message);
    return out;
  }

  std::string dir_;
};
