// Tweens: their frame rule, end values, switching on and off, and failing targets.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/Curves.h"
#include "presentation/StaticMove.h"

using namespace engine;
using namespace kavo;

namespace {

// Starts tweens from inside a frame, as screen managers do.
struct Host : BehaviourOf<Host> {
  static constexpr const char* kTypeName = "TweenHost";
  std::function<void(Host*)> onUpdate;
  void Update() override {
    if (onUpdate) {
      // The callback is moved to a local and the member cleared before the call, so it runs once
      // and may itself set a new onUpdate without destroying the function being executed.
      auto f = std::move(onUpdate);
      onUpdate = nullptr;
      f(this);
    }
  }
};

class TweenTest : public EngineTest {
 protected:
  Host* host = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    host = GameObject::Create("Host")->AddComponent<Host>();
    // One frame passes before the test body, so a callback set there meets a host that has already
    // been through a frame.
    Frames(1);
  }
  void StartInFrame(std::function<Routine()> make) {
    host->onUpdate = [make](Host* h) { h->StartCoroutine(make()); };
  }
};

// Progress equals the elapsed share of the duration with this curve, so expected values can be
// worked out by hand.
const AnimationCurve kLinear = AnimationCurve::Linear(0, 0, 1, 1);

}  // namespace

TEST_F(TweenTest, FirstStepAtOnceThenOneStepAtEachFrameEnd) {
  GameObject* g = GameObject::Create("Target", nullptr, true);
  std::vector<float> steps;
  // A curve that records where it is asked, to see each step and its progress.
  host->onUpdate = [&](Host* h) {
    h->StartCoroutine(StaticMove::ChangeUIObjectScale(g, 2, kLinear, 0.05f, false));
    steps.push_back(g->transform()->localScale.x);  // the first step has already run
  };
  // The callback captures locals by reference, which is sound because it is run and dropped within
  // this frame.
  Frames(1);
  // First step writes init + path * ac(0) = 1; the end of the same frame writes 1 + dt / s.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_FLOAT_EQ(steps[0], 1);
  // With a path of 1 and a duration of 0.05 s, one frame adds 0.0167 / 0.05, giving about 1.333;
  // the second frame gives about 1.667.
  EXPECT_NEAR(g->transform()->localScale.x, 1 + (1.f / 60) / 0.05f, 1e-5);
  Frames(1);
  EXPECT_NEAR(g->transform()->localScale.x, 1 + (2.f / 60) / 0.05f, 1e-5);
  // The third frame lands on 0.05 s, where rounding could leave the sum just short, so a fourth
  // makes sure the end is passed.
  Frames(2);  // past s: the last step writes the end value exactly
  EXPECT_FLOAT_EQ(g->transform()->localScale.x, 2);
  EXPECT_FLOAT_EQ(g->transform()->localScale.z, 2);
}

TEST_F(TweenTest, OpacityFamilyAppearsFromZeroAndHidesAtTheEnd) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> add;
    std::function<float(GameObject*)> alpha;
    // The four tweens share one signature: target, appear or hide, final alpha, seconds. That lets
    // one loop hold them all to the same rules.
    std::function<Routine(GameObject*, bool, float, float)> tween;
  } cases[] = {
      {"image", [](GameObject* g) { g->AddComponent<Image>(); },
       [](GameObject* g) { return g->GetComponent<Image>()->color.a; }, StaticMove::ChangeUIObjectOpacity},
      {"group", [](GameObject* g) { g->AddComponent<CanvasGroup>(); },
       [](GameObject* g) { return g->GetComponent<CanvasGroup>()->alpha; }, StaticMove::ChangeUIAlphaOpacity},
      {"text", [](GameObject* g) { g->AddComponent<Text>(); },
       [](GameObject* g) { return g->GetComponent<Text>()->color.a; }, StaticMove::ChangeUITextOpacity},
      {"sprite", [](GameObject* g) { g->AddComponent<SpriteRenderer>(); },
       [](GameObject* g) { return g->GetComponent<SpriteRenderer>()->color.a; }, StaticMove::ChangeObjectOpacity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = GameObject::Create(c.name, nullptr, true);
    c.add(g);
    // Starting switched off proves that the tween itself turns the object on.
    g->SetActive(false);
    // Appearing: on, and starting from transparent although it was fully opaque; the first
    // step then takes its first share of the way.
    host->StartCoroutine(c.tween(g, true, 0.8f, 0.5f));
    EXPECT_TRUE(g->activeSelf());
    // Unlike the scale tweens, whose first step is at 0, this one already counts a frame: 0.8 *
    // 0.0167 / 0.5 is about 0.027.
    EXPECT_NEAR(c.alpha(g), 0.8f * (1.f / 60) / 0.5f, 1e-5);
    Frames(40);
    EXPECT_FLOAT_EQ(c.alpha(g), 0.8f);
    EXPECT_TRUE(g->activeSelf());

    // Hiding over 0.7 s: still on just before the end, off with alpha exactly a after it.
    host->StartCoroutine(c.tween(g, false, 0.1f, 0.7f));
    // The 0.7 s last 42 frames, so the checks fall after 5, 35 and 45: early, shortly before the
    // end, and past it.
    Frames(5);
    EXPECT_GT(c.alpha(g), 0.5f);
    Frames(30);
    EXPECT_TRUE(g->activeSelf());
    Frames(10);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_FLOAT_EQ(c.alpha(g), 0.1f);

    // No time at all: the end value in the first step.
    g->SetActive(true);
    // No frame follows before the checks, so both the end value and the switching off must happen
    // inside StartCoroutine.
    host->StartCoroutine(c.tween(g, false, 0.3f, 0));
    EXPECT_FLOAT_EQ(c.alpha(g), 0.3f);
    EXPECT_FALSE(g->activeSelf());
  }
}

TEST_F(TweenTest, FadeKeepsTheColourItStartedWith) {
  GameObject* g = GameObject::Create("Img", nullptr, true);
  auto* img = g->AddComponent<Image>();
  img->color = {0.2f, 0.4f, 0.6f, 1};
  // The fade lasts 12 frames, so it is still running when red is checked one frame later.
  host->StartCoroutine(StaticMove::ChangeUIObjectOpacity(g, false, 0, 0.2f));
  img->color.r = 1;  // changed by someone else meanwhile: overwritten at the next step
  Frames(1);
  EXPECT_FLOAT_EQ(img->color.r, 0.2f);
  EXPECT_FLOAT_EQ(img->color.b, 0.6f);
}

TEST_F(TweenTest, UIScaleSwitchesOffOnlyWhenAsked) {
  GameObject* off = GameObject::Create("Off", nullptr, true);
  GameObject* on = GameObject::Create("On", nullptr, true);
  // This curve dips below 0 first, and the path from 1 to 0 is -1, so the scale swells before it
  // shrinks: a curve value of -0.1 would give 1 + (-1) * (-0.1) = 1.1.
  host->StartCoroutine(StaticMove::ChangeUIObjectScale(off, 0, Curves::LeaveWithBounce(), 0.4f, true));
  host->StartCoroutine(StaticMove::ChangeUIObjectScale(on, 0, Curves::LeaveWithBounce(), 0.4f, false));
  // 30 frames are 0.5 s, enough for both 0.4 s tweens to finish.
  Frames(30);
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(on->activeSelf());
  for (GameObject* g : {off, on}) {
    EXPECT_FLOAT_EQ(g->transform()->localScale.x, 0);
    EXPECT_FLOAT_EQ(g->transform()->localScale.y, 0);
    EXPECT_FLOAT_EQ(g->transform()->localScale.z, 0);
  }
}

TEST_F(TweenTest, WorldScaleKeepsZAtZero) {
  GameObject* g = GameObject::Create("Block");
  host->StartCoroutine(StaticMove::ChangeObjectScale(g, 1.6f, Curves::GoUpper(), 0.2f));
  // Z is checked at the first step, midway and after the end, since each could write it
  // separately. The UI scale tween differs: it carries z to the target too.
  EXPECT_FLOAT_EQ(g->transform()->localScale.z, 0);
  Frames(3);
  EXPECT_FLOAT_EQ(g->transform()->localScale.z, 0);
  Frames(20);
  EXPECT_FLOAT_EQ(g->transform()->localScale.x, 1.6f);
  EXPECT_FLOAT_EQ(g->transform()->localScale.z, 0);
}

TEST_F(TweenTest, PositionOvershootsAndEndsExactlyOnTarget) {
  GameObject* ui = GameObject::Create("Body", nullptr, true);
  GameObject* world = GameObject::Create("Block");
  // The block has no parent, so its local position and the world position read below agree. Its y
  // and z targets lie lower than the start, which covers negative paths.
  world->transform()->localPosition = {1, 1, -1};
  host->StartCoroutine(StaticMove::MoveUIObjectFromAToB(ui, {100, 0}, Curves::MoveWithBounce(), 0.4f));
  host->StartCoroutine(StaticMove::MoveObjectFromAToB(world, {3, -1, -2}, Curves::MoveWithBounce(), 0.4f));
  // The first step evaluates the curve at 0: nothing has moved yet.
  EXPECT_FLOAT_EQ(ui->rectTransform()->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(world->transform()->position().x, 1);
  // The overshoot is over by the time the tween settles, so the largest x is sampled after every
  // frame; the final value alone could not show it.
  float farthest = 0;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    farthest = std::max(farthest, ui->rectTransform()->anchoredPosition.x);
  }
  EXPECT_GT(farthest, 100);
  EXPECT_FLOAT_EQ(ui->rectTransform()->anchoredPosition.x, 100);
  const Vector3 p = world->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 3);
  EXPECT_FLOAT_EQ(p.y, -1);
  EXPECT_FLOAT_EQ(p.z, -2);
}

TEST_F(TweenTest, TwoCurvesDriveTheAxesApart) {
  GameObject* ui = GameObject::Create("Body", nullptr, true);
  const AnimationCurve still = AnimationCurve::Constant(0, 1, 0);
  host->StartCoroutine(StaticMove::MoveUIObjectFromAToBWithTwoCurves(ui, {50, 80}, kLinear, still, 0.5f));
  // 15 frames are half of the 0.5 s: x is near 50 * 0.5 = 25, while the constant curve holds y at
  // 0 + 80 * 0 = 0.
  Frames(15);
  EXPECT_GT(ui->rectTransform()->anchoredPosition.x, 20);
  EXPECT_FLOAT_EQ(ui->rectTransform()->anchoredPosition.y, 0);
  Frames(30);
  EXPECT_FLOAT_EQ(ui->rectTransform()->anchoredPosition.y, 80);  // the last step writes the target
}

TEST_F(TweenTest, FailingTargetsStopOnlyTheirOwnTween) {
  GameObject* bare = GameObject::Create("Bare", nullptr, true);
  GameObject* doomed = GameObject::Create("Doomed");
  GameObject* fine = GameObject::Create("Fine");
  // The capture must exist before the tweens start, because the missing image is reported during
  // StartCoroutine, before any frame.
  LogCapture log;
  host->StartCoroutine(StaticMove::ChangeUIObjectOpacity(bare, true, 1, 0.3f));  // no image
  host->StartCoroutine(StaticMove::ChangeObjectScale(doomed, 2, kLinear, 0.3f));
  host->StartCoroutine(StaticMove::ChangeObjectScale(fine, 2, kLinear, 0.3f));
  EXPECT_TRUE(log.Contains("Bare has no Image"));
  Frames(2);
  // Two of the tween's 18 frames have run, so the target vanishes midway and a later step has to
  // notice it.
  GameObject::Destroy(doomed);
  Frames(3);
  EXPECT_TRUE(log.Contains("the target no longer exists"));
  Frames(20);
  // 25 frames have passed, more than the 18 needed, so the healthy tween must have reached its
  // target despite the two failures beside it.
  EXPECT_FLOAT_EQ(fine->transform()->localScale.x, 2);
}

TEST(Curves, StartAtZeroEndAtOneAndBounceWhereTheyShould) {
  struct Case {
    const char* name;
    const AnimationCurve& curve;
    bool overshoots;   // passes 1 before settling
    bool windsUp;      // dips below 0 first
  } cases[] = {
      {"GoUpper", Curves::GoUpper(), true, false},
      {"GoSlowlier", Curves::GoSlowlier(), false, false},
      {"MoveWithBounce", Curves::MoveWithBounce(), true, false},
      {"LeaveWithBounce", Curves::LeaveWithBounce(), false, true},
      {"MoveClassic", Curves::MoveClassic(), false, false},
      {"MoveWithDown", Curves::MoveWithDown(), true, false},
      {"PanelMoving", Curves::PanelMoving(), false, false},
      {"StarWinSmash", Curves::StarWinSmash(), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(c.curve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.curve.Evaluate(1), 1);
    // Both extremes start at 0, so lo stays 0 for a curve that never dips, and only a real dip
    // moves it.
    float lo = 0, hi = 0;
    for (int i = 0; i <= 200; ++i) {
      // 201 samples in steps of 0.005 include both ends; the curve's shape between them is what
      // the flags describe.
      const float v = c.curve.Evaluate(static_cast<float>(i) / 200);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // The comparison works both ways: a curve marked false fails if it does overshoot. The 0.001
    // margin keeps rounding from counting as a bounce.
    EXPECT_EQ(hi > 1.001f, c.overshoots);
    EXPECT_EQ(lo < -0.001f, c.windsUp);
    EXPECT_LT(hi, 1.25f);  // lively, not wild
  }
}

TEST(Curves, BounceUpIsASwellThatEndsWhereItStarted) {
  const AnimationCurve& c = Curves::BounceUp();
  EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
  // Ending at 0 keeps this curve out of the table above, which requires 1 at the end.
  EXPECT_FLOAT_EQ(c.Evaluate(1), 0);
  float hi = 0;
  for (int i = 0; i <= 200; ++i) hi = std::max(hi, c.Evaluate(static_cast<float>(i) / 200));
  // The lower bound rules out a flat curve, which would pass both end checks, and the upper one
  // keeps the swell under 6 percent of the path.
  EXPECT_GT(hi, 0.02f);
  EXPECT_LT(hi, 0.06f);
}
