// Multicast events, the main-thread dispatcher, tasks and the single-instance base.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/dispatcher.h"
#include "engine/core/engine.h"
#include "engine/core/events.h"
#include "engine/core/singleton.h"

using namespace engine;

// Checks when callbacks run and on which thread, mostly by looking at recorded values before and
// after a step. Tests that need a main loop build their own Engine and drive it by hand with Frame
// or Run, so work put off to a frame can be seen first as pending, then as done. Where a worker
// thread takes part, it is joined before the checks, so its writes can be read without a lock.
TEST(Events, HandlersRunInOrderAndChangesDuringRaiseApplyNextTime) {
  Event<int> ev;
  EXPECT_TRUE(ev.empty());
  std::vector<int> seen;
  int second = 0;
  ev.Add([&](int v) {
    seen.push_back(v);
    // The second raise calls Remove again with the id the first raise already removed, so a stale
    // id has to be harmless.
    if (second) ev.Remove(second);  // removing mid-raise does not disturb this raise
    ev.Add([&](int w) { seen.push_back(w * 100); });
  });
  second = ev.Add([&](int v) { seen.push_back(v * 10); });
  ev.Invoke(1);
  EXPECT_EQ(seen, (std::vector<int>{1, 10}));
  seen.clear();
  ev.Invoke(2);
  // The second handler is gone; one handler was added by the first raise and another now.
  EXPECT_EQ(seen, (std::vector<int>{2, 200}));
}

TEST(Events, CopyStartsEmpty) {
  Event<> a;
  a.Add([] {});
  Event<> b = a;
  EXPECT_EQ(a.size(), 1u);
  EXPECT_TRUE(b.empty());
}

TEST(Dispatcher, WorkerPostsRunOnMainThreadAtFrameStart) {
  Engine engine;
  std::thread::id ranOn;
  std::thread t([&] { MainThreadDispatcher::Post([&] { ranOn = std::this_thread::get_id(); }); });
  t.join();
  // A default-constructed id stands for no thread: the post is queued by now, but has not run.
  EXPECT_EQ(ranOn, std::thread::id());
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Dispatcher, TaskContinuationsOnCompletingThreadOrMainThread) {
  Engine engine;
  Task<int> task;
  std::thread::id direct, onMain;
  int value = 0;
  task.ContinueWith([&](const int&) { direct = std::this_thread::get_id(); });
  task.ContinueWithOnMainThread([&](const int& v) { onMain = std::this_thread::get_id(); value = v; });
  std::thread worker([&] { task.SetResult(42); });
  // Read before join, because a joined std::thread reports the default id.
  std::thread::id workerId = worker.get_id();
  worker.join();
  EXPECT_EQ(direct, workerId);
  EXPECT_EQ(value, 0);
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(onMain, std::this_thread::get_id());
  EXPECT_EQ(task.Result(), 42);
}

namespace {
class Keeper : public SingletonBehaviour<Keeper> {
  HS_COMPONENT(Keeper, SingletonBehaviour<Keeper>)
};
}  // namespace

TEST(Singleton, SecondCopyDestroysItselfAndKeptOneSurvivesLoads) {
  Engine engine;
  SceneManager::RegisterScene("S", [] {
    auto* k = GameObject::Create("keeper");
    k->AddComponent<Keeper>()->keepAlive = true;
  });
  engine.LoadSceneNow("S");
  Ref<Keeper> first = Keeper::Instance();
  ASSERT_TRUE(first);
  SceneManager::LoadScene("S");
  // The load is applied at the end of the first frame; the second gives the duplicate built there
  // time to be destroyed.
  engine.Run(2);
  EXPECT_TRUE(first);
  EXPECT_EQ(Keeper::Instance(), first.get());
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Untagged").size(), 1u);  // the duplicate is gone
}

TEST(Hooks, AddedWhileTheirPhaseRunsJoinFromTheNextFrameInOrder) {
  Engine engine;
  std::vector<std::string> order;
  engine.AddHook(Phase::AfterUpdate, [&] {
    order.push_back("a");
    static bool once = false;
    if (!once) {
      once = true;
      engine.AddHook(Phase::AfterUpdate, [&] { order.push_back("early"); }, -5);
      for (int i = 0; i < 20; ++i) engine.AddHook(Phase::AfterUpdate, [] {}, 1);  // would reallocate the list
    }
  });
  engine.Frame(1 / 60.0f);
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  engine.Frame(1 / 60.0f);
  // Order -5 puts the late-added hook ahead of the one registered with the default order.
  EXPECT_EQ(order, (std::vector<std::string>{"a", "early", "a"}));
}
