// The baker's host scene: a figure of four boxes skinned to the player rig's bones.
#include "samples/baker_scene.h"

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/anim/skinning.h"
#include "engine/camera/camera.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "samples/animator_texture_baker.h"

using namespace engine;

namespace samples {
namespace {

// Every clip of the player's controller, and the one state the baker plays.
std::shared_ptr<const AnimatorController> BakerController() {
  // Built on the first call and shared by every figure made later; the loaded "Player" controller
  // itself is not changed.
  static std::shared_ptr<const AnimatorController> made;
  if (made) return made;
  auto src = AnimatorController::Load("Player");
  auto c = std::make_shared<AnimatorController>();
  c->name = "PlayerBake";
  // The baker walks the controller's clip list, not its states, so a clip has to be added here to
  // get textures.
  for (const auto& clip : src->animationClips()) c->AddClip(clip);
  AnimatorControllerLayer layer;
  layer.name = "Base Layer";
  AnimatorState state;
  // This must stay the name the baker passes to Play.
  state.name = "Default";
  state.clipName = "Run";
  state.clip = src->FindClip("Run");
  state.loop = true;
  layer.states.push_back(state);
  c->layers.push_back(layer);
  c->Finish();
  made = c;
  return made;
}

// What the baker has made so far, on screen.
class BakerStatus : public Behaviour {
  HS_COMPONENT(BakerStatus, Behaviour)
 public:
  Ref<AnimatorTextureBaker> baker;
  Ref<Text> label;
  void Update() override {
    if (!baker || !label) return;
    // A clip counts once its dispatch has been issued, so with 2 entries the label reads "Baking
    // clip 3...". Clips skipped for their length do not move the number.
    const size_t n = baker->bakedClips().size();
    label->text = baker->finished() ? "Baked " + std::to_string(n) + " clips: " + std::to_string(2 * n) + " textures in memory"
                                    : "Baking clip " + std::to_string(n + 1) + "...";
  }
};

GameObject* Bone(const char* name, Transform* parent, Vector3 local) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->SetLocalPosition(local);
  return g;
}

}  // namespace

// Returns the figure inactive: the caller must call SetActive(true) to start the bake. Until then
// Start cannot run, so the controller and the shader are in place when the baker checks for them.
GameObject* BuildBakerFigure() {
  GameObject* root = GameObject::Create("PlayerBake");
  root->SetActive(false);  // the baker starts once the figure is whole
  Transform* rt = root->transform();
  // Each position is relative to the parent bone: the head ends up at 0.35 + 0.6 = 0.95 above the
  // root, the arms at 0.65.
  Transform* hips = Bone("Hips", rt, {0, 0.35f, 0})->transform();
  Transform* head = Bone("Head", hips, {0, 0.6f, 0})->transform();
  Transform* armR = Bone("ArmR", hips, {0.3f, 0.3f, 0})->transform();
  Transform* armL = Bone("ArmL", hips, {-0.3f, 0.3f, 0})->transform();

  // One box per bone, in the figure's frame; each vertex follows its box's bone alone.
  struct Piece { Transform* bone; int index; Vector3 center; Vector3 size; };
  // index is the bone's place in skin->bones, so this table and the list filled further down must
  // keep the same order: Hips, Head, ArmR, ArmL.
  const Piece pieces[] = {{hips, 0, {0, 0.5f, 0}, {0.5f, 0.5f, 0.35f}},
                          {head, 1, {0, 1.05f, 0}, {0.4f, 0.4f, 0.4f}},
                          {armR, 2, {0.32f, 0.5f, 0}, {0.14f, 0.36f, 0.14f}},
                          {armL, 3, {-0.32f, 0.5f, 0}, {0.14f, 0.36f, 0.14f}}};
  std::shared_ptr<Mesh> cube = PrimitiveMesh(PrimitiveType::Cube);
  std::vector<Vector3> vertices, normals;
  std::vector<int> triangles;
  std::vector<BoneWeight> weights;
  for (const Piece& p : pieces) {
    // The cube's indices start from 0 for each box, so they are moved past the vertices already
    // stored: after a box of 24 vertices, index 3 would become 27.
    const int base = static_cast<int>(vertices.size());
    for (size_t i = 0; i < cube->vertices().size(); ++i) {
      Vector3 v = cube->vertices()[i];
      vertices.push_back(p.center + Vector3(v.x * p.size.x, v.y * p.size.y, v.z * p.size.z));
      // Stretching along the axes does not turn the faces of an axis-aligned box, so the cube's
      // normals fit unchanged.
      normals.push_back(cube->normals()[i]);
      BoneWeight w;
      w.boneIndex0 = p.index;
      w.weight0 = 1;
      weights.push_back(w);
    }
    for (int t : cube->triangles()) triangles.push_back(base + t);
  }
  auto mesh = std::make_shared<Mesh>("PlayerBakeMesh");
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->SetNormals(std::move(normals));

  GameObject* body = GameObject::Create("Body", rt);
  auto* skin = body->AddComponent<SkinnedMeshRenderer>();
  skin->SetSharedMesh(mesh);
  skin->SetSharedMaterial(DefaultMaterial());
  skin->material()->SetColor(Color(0.98f, 0.84f, 0.63f));
  for (Transform* b : {hips, head, armR, armL}) skin->bones.push_back(b);
  skin->rootBone = hips;
  auto* sw = body->AddComponent<SkinWeights>();
  sw->boneWeights = std::move(weights);
  // Bind poses hold the bones' placement relative to the mesh at rest, so the bones have to be
  // placed and listed before this call.
  sw->ComputeBindPoses();

  // Animator and baker share the root because the baker looks for the animator on its own object;
  // the renderer it finds among the children.
  root->AddComponent<Animator>()->SetRuntimeAnimatorController(BakerController());
  auto* baker = root->AddComponent<AnimatorTextureBaker>();
  baker->infoTextGen = InfoTextGenShader();
  baker->folderName = "Player";
  return root;
}

void BuildBakerScene() {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<Camera>();
  camera->transform()->SetPosition({0, 1.2f, -3.2f});
  camera->transform()->LookAt(Vector3(0, 0.7f, 0));
  GameObject* figure = BuildBakerFigure();
  figure->SetActive(true);
  GameObject* canvas = GameObject::CreateWith(std::make_unique<RectTransform>(), "Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* o = GameObject::CreateWith(std::make_unique<RectTransform>(), "BakerStatus", canvas->transform());
  auto* rt = static_cast<RectTransform*>(o->transform());
  // Anchors and pivot sit at the top centre, so the label's top edge lies 80 units below the
  // canvas top and its bottom edge 200 units below.
  rt->SetAnchors({0.5f, 1}, {0.5f, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({1000, 120});
  rt->SetAnchoredPosition({0, -80});
  auto* text = o->AddComponent<Text>();
  text->fontSize = 48;
  text->alignment = TextAnchor::MiddleCenter;
  auto* status = o->AddComponent<BakerStatus>();
  status->baker = figure->GetComponent<AnimatorTextureBaker>();
  status->label = text;
}

}  // namespace samples
