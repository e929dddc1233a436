/*
 * Runs coroutine routines on an engine behaviour frame by frame and checks in which frame, and in
 * what order, their steps come. The routines append to the shared `events` list through Note,
 * which stamps each entry with the frame count, so one vector comparison proves both order and
 * timing. The fixture empties that list and makes a new host before a test starts its routines and
 * advances frames. Several tests also read the scheduler's count, which must fall to 0 once
 * routines have finished or been stopped.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"

using namespace engine;

namespace {

std::vector<std::string> events;

void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount)); }

struct Host : BehaviourOf<Host> {
  static constexpr const char* kTypeName = "Host";
};

Routine NextFrameTwice() {
  Note("a");
  co_await NextFrame();
  Note("b");
  co_await NextFrame();
  Note("c");
}

Routine EndOfFrameOnce() {
  co_await EndOfFrame();
  Note("eof");
}

Routine EndOfFrameTwice() {
  co_await EndOfFrame();
  Note("first");
  co_await EndOfFrame();
  Note("second");
}

Routine AfterNextFrame() {
  co_await NextFrame();
  Note("next");
}

// Starts the next-frame routine before the end-of-frame one, so the order in which they wake
// cannot simply be the order in which they were started. `done` keeps the second frame from
// starting them again.
struct StartsRoutinesInUpdate : BehaviourOf<StartsRoutinesInUpdate> {
  static constexpr const char* kTypeName = "StartsRoutinesInUpdate";
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    Note("update");
    StartCoroutine(AfterNextFrame());
    StartCoroutine(EndOfFrameOnce());
  }
};

Routine WaitSeconds(float s) {
  co_await Seconds(s);
  Note("woke");
}

Routine WaitRealtime(float s) {
  co_await SecondsRealtime(s);
  Note("real");
}

// A local of this type lives in the coroutine's frame, so its destructor shows when a suspended
// routine is destroyed, even though the body never runs on.
struct Guard {
  bool* flag;
  ~Guard() { *flag = true; }
};

Routine HoldsGuard(bool* destroyed, bool* resumed) {
  Guard g{destroyed};
  co_await Seconds(10);
  *resumed = true;
}

Routine Inner() {
  Note("inner1");
  co_await NextFrame();
  Note("inner2");
  co_await NextFrame();
  Note("inner3");
}

Routine Outer() {
  Note("outer1");
  co_await Inner();
  Note("outer2");
}

// The body is still running when it stops itself, so its frame cannot be freed on the spot. It
// runs on to the next co_await and is not resumed from there.
Routine StopsItself(Behaviour* b) {
  Note("s1");
  b->StopAllCoroutines();
  co_await NextFrame();
  Note("s2");
}

// The wait comes first so that the throw happens while a frame resumes the routine, not inside
// StartCoroutine.
Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    events.clear();
    host = GameObject::Create("Host")->AddComponent<Host>();
  }
  Host* host = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartCoroutineThenOnePerFrame) {
  host->StartCoroutine(NextFrameTwice());
  EXPECT_EQ(events, (std::vector<std::string>{"a@0"}));
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a@0", "b@1"}));
  Frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a@0", "b@1", "c@2"}));
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderOfTheSameFrameNextFrameWaitsAFrame) {
  GameObject::Create("Starter")->AddComponent<StartsRoutinesInUpdate>();
  // Calls Frame directly because the test needs a render callback, which marks where rendering
  // falls between the two kinds of wait.
  Runtime::Get().Frame(1.f / 60, [] { Note("render"); });
  Runtime::Get().Frame(1.f / 60, [] { Note("render"); });
  EXPECT_EQ(events, (std::vector<std::string>{"update@1", "render@1", "eof@1", "next@2", "render@2"}));
}

TEST_F(RoutineTest, EndOfFrameAwaitedAtTheEndOfAFrameWaitsForTheNextOne) {
  host->StartCoroutine(EndOfFrameTwice());
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"first@1", "second@2"}));
}

TEST_F(RoutineTest, SecondsFollowTheScaledGameClock) {
  host->StartCoroutine(WaitSeconds(0.5f));
  host->StartCoroutine(WaitRealtime(0.5f));
  // 0.125 is exact in binary: three frames give 0.375 and the fourth exactly 0.5, so rounding
  // cannot move the wake-up by a frame.
  Frames(3, 0.125f);
  EXPECT_TRUE(events.empty());
  Frames(1, 0.125f);  // game clock reaches 0.5
  EXPECT_EQ(events, (std::vector<std::string>{"woke@4", "real@4"}));

  events.clear();
  Time::timeScale = 0;
  host->StartCoroutine(WaitSeconds(0.25f));
  host->StartCoroutine(WaitRealtime(0.25f));
  // Real time still gains 0.125 a frame, so 0.25 is reached on the second of these, frame 6.
  Frames(4, 0.125f);
  EXPECT_EQ(events, (std::vector<std::string>{"real@6"}));  // the game clock stood still
  Time::timeScale = 1;
}

TEST_F(RoutineTest, DestroyingTheOwnerMidWaitDestroysTheRoutine) {
  bool destroyed = false, resumed = false;
  host->StartCoroutine(HoldsGuard(&destroyed, &resumed));
  Frames(2);
  GameObject::Destroy(host->gameObject());
  EXPECT_FALSE(destroyed);  // destruction happens at the end of the frame
  Frames(1);
  EXPECT_TRUE(destroyed);
  Frames(700);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesAndRefusesNewOnes) {
  bool destroyed = false, resumed = false;
  host->StartCoroutine(HoldsGuard(&destroyed, &resumed));
  host->gameObject()->SetActive(false);
  EXPECT_TRUE(destroyed);
  // Calling NextFrameTwice() runs none of its body by itself, so a refused routine leaves no "a@0"
  // behind.
  EXPECT_FALSE(host->StartCoroutine(NextFrameTwice()));
  EXPECT_TRUE(events.empty());
}

TEST_F(RoutineTest, AwaitingARoutineRunsItNestedAndContinuesWhenItEnds) {
  host->StartCoroutine(Outer());
  EXPECT_EQ(events, (std::vector<std::string>{"outer1@0", "inner1@0"}));
  Frames(2);
  // Neither entering nor leaving the nested routine costs a frame: outer2 shares frame 2 with
  // inner3.
  EXPECT_EQ(events, (std::vector<std::string>{"outer1@0", "inner1@0", "inner2@1", "inner3@2", "outer2@2"}));
}

TEST_F(RoutineTest, StopAllFromInsideARoutineEndsItSafely) {
  host->StartCoroutine(StopsItself(host));
  Frames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"s1@0"}));
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(RoutineTest, StopCoroutineEndsOnlyThatRoutine) {
  Coroutine a = host->StartCoroutine(NextFrameTwice());
  host->StartCoroutine(WaitSeconds(0.01f));
  host->StopCoroutine(a);
  Frames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"a@0", "woke@1"}));
}

TEST_F(RoutineTest, AnExceptionStopsTheRoutineAndIsLogged) {
  engine::LogCapture log;
  host->StartCoroutine(Throws());
  Frames(2);
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

}  // namespace
