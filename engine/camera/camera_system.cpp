// Registration of cameras, virtual cameras and brains, and the per-frame camera pass.
#include "engine/camera/camera_system.h"

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/engine.h"

namespace engine {

// Keeps lists of registered cameras, virtual cameras and brains, and runs the camera pass from a
// hook after LateUpdate. Cameras and brains join in OnEnable and leave in OnDisable, yet readers
// still skip entries that are dead or inactive. In the pass the virtual cameras move first, then
// each brain asks for the live one and poses its own camera.
CameraSystem::CameraSystem() {
  Engine::Current().AddHook(Phase::AfterLateUpdate, [this] { Tick(); }, kHookOrder);
}

CameraSystem* CameraSystem::Find() {
  return Engine::HasCurrent() ? Engine::Current().FindService<CameraSystem>() : nullptr;
}

namespace {
// A repeated add keeps the item's first position. Order matters: it decides the fallback main
// camera and which brain supplies the clock.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
  for (auto& r : list)
    if (r.get() == item) return;
  list.emplace_back(item);
}
// Also drops references whose object is gone, and keeps the order of the rest.
template <class T>
void RemoveDeadOr(std::vector<Ref<T>>& list, T* item) {
  list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.get() == item; }),
             list.end());
}
}  // namespace

void CameraSystem::AddCamera(Camera* c) { AddOnce(cameras_, c); }
void CameraSystem::RemoveCamera(Camera* c) { RemoveDeadOr(cameras_, c); }

std::vector<Camera*> CameraSystem::cameras() const {
  std::vector<Camera*> out;
  for (auto& r : cameras_)
    if (r && r->isActiveAndEnabled()) out.push_back(r.get());
  return out;
}

Camera* CameraSystem::mainCamera() const {
  // Asked several times a frame (indicators, UI points): walks the list without copying it.
  Camera* first = nullptr;
  for (auto& r : cameras_) {
    Camera* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

// Adding a known camera again renews its stamp in place, so it beats others of equal priority
// without a second entry.
void CameraSystem::AddVirtualCamera(VirtualCamera* v) {
  for (auto& e : vcams_)
    if (e.cam.get() == v) { e.stamp = nextStamp_++; return; }
  vcams_.push_back({Ref<VirtualCamera>(v), nextStamp_++});
}

void CameraSystem::RemoveVirtualCamera(VirtualCamera* v) {
  vcams_.erase(std::remove_if(vcams_.begin(), vcams_.end(),
                              [v](const Entry& e) { return !e.cam || e.cam.get() == v; }),
               vcams_.end());
}

std::vector<VirtualCamera*> CameraSystem::virtualCameras() const {
  std::vector<VirtualCamera*> out;
  for (auto& e : vcams_)
    if (e.cam && e.cam->isActiveAndEnabled()) out.push_back(e.cam.get());
  return out;
}

VirtualCamera* CameraSystem::LiveCamera() const {
  const Entry* best = nullptr;
  for (auto& e : vcams_) {
    if (!e.cam || !e.cam->isActiveAndEnabled()) continue;
    // With priority and stamp pairs (10, 7), (20, 2) and (20, 5), the last wins: priority is
    // compared first, and the stamp only breaks ties.
    if (!best || e.cam->priority > best->cam->priority ||
        (e.cam->priority == best->cam->priority && e.stamp > best->stamp))
      best = &e;
  }
  return best ? best->cam.get() : nullptr;
}

void CameraSystem::AddBrain(CameraBrain* b) { AddOnce(brains_, b); }
void CameraSystem::RemoveBrain(CameraBrain* b) { RemoveDeadOr(brains_, b); }

void CameraSystem::Tick() {
  // Works on a copy of the list, because listeners called from ManualUpdate may register or
  // unregister brains while the loop runs.
  std::vector<CameraBrain*> brains;
  for (auto& r : brains_)
    if (r && r->isActiveAndEnabled()) brains.push_back(r.get());
  if (brains.empty()) return;
  float dt = brains.front()->DeltaTime();
  // Must come before the brains, which read the poses made here; otherwise they would show the
  // previous frame's.
  for (VirtualCamera* v : virtualCameras()) v->UpdateCameraState(dt);
  for (CameraBrain* b : brains) b->ManualUpdate();
}

}  // namespace engine
