// The per-engine camera service: which cameras and virtual cameras are enabled, which virtual
// camera is live, and the after-late-update pass that moves the virtual cameras and the brains.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Camera;
class VirtualCamera;
class CameraBrain;

class CameraSystem {
 public:
  // After LateUpdate; nothing else of the engine runs in that phase yet.
  static constexpr int kHookOrder = 0;

  CameraSystem();
  CameraSystem(const CameraSystem&) = delete;
  CameraSystem& operator=(const CameraSystem&) = delete;

  // The current engine's service when one exists; never creates one (safe during teardown).
  static CameraSystem* Find();

  void AddCamera(Camera* c);
  void RemoveCamera(Camera* c);
  std::vector<Camera*> cameras() const;
  // The first active camera tagged "MainCamera", else the first active one; null if none.
  Camera* mainCamera() const;

  // Enabling stamps the camera: among equal priorities the latest stamp wins.
  void AddVirtualCamera(VirtualCamera* v);
  void RemoveVirtualCamera(VirtualCamera* v);
  std::vector<VirtualCamera*> virtualCameras() const;
  // The highest-priority enabled virtual camera, ties to the most recently enabled; null if none.
  VirtualCamera* LiveCamera() const;

  void AddBrain(CameraBrain* b);
  void RemoveBrain(CameraBrain* b);

  // The hook: every enabled virtual camera is updated once (with the first brain's clock), then
  // every brain blends and moves its camera. Without a brain nothing moves.
  void Tick();

 private:
  struct Entry {
    Ref<VirtualCamera> cam;
    uint64_t stamp;
  };
  std::vector<Ref<Camera>> cameras_;
  std::vector<Entry> vcams_;
  std::vector<Ref<CameraBrain>> brains_;
  uint64_t nextStamp_ = 1;
};

}  // namespace engine
