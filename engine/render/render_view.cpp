// Render views from camera poses.
#include "engine/render/render_view.h"

namespace engine {

// Builds view and projection matrices from a camera pose and projects world points to pixels.
// LookAt only turns its target into a rotation and hands over to FromPose; WorldToScreen runs a
// point through both stored matrices.
RenderView RenderView::FromPose(Vector3 position, Quaternion rotation, float fieldOfView, float aspect,
                                float nearClip, float farClip) {
  RenderView v;
  // The eye space of OpenGL looks down -z: flip z after the inverse pose.
  Matrix4x4 flip;
  flip(2, 2) = -1;
  v.view = flip * Matrix4x4::TRS(position, rotation, Vector3::one()).inverse();
  v.projection = Matrix4x4::Perspective(fieldOfView, aspect, nearClip, farClip);
  v.position = position;
  return v;
}

RenderView RenderView::LookAt(Vector3 eye, Vector3 target, float fieldOfView, float aspect, float nearClip,
                              float farClip) {
  return FromPose(eye, Quaternion::LookRotation(target - eye), fieldOfView, aspect, nearClip, farClip);
}

Vector3 RenderView::WorldToScreen(Vector3 world, int width, int height) const {
  const Vector4 eye = view * Vector4(world.x, world.y, world.z, 1);
  const Vector4 clip = projection * eye;
  if (clip.w == 0) return {0, 0, 0};
  // Maps -1..1 to 0..size: x / w = 0.5 on a width of 800 gives 600. The third value is the depth
  // ahead of the eye, negative behind it.
  return {(clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width),
          (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height), -eye.z};
}

}  // namespace engine
