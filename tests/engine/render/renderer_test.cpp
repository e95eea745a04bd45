// Renderer components: material and mesh instances on first access, copies by Instantiate, the
// list of drawable renderers, world bounds and primitive objects.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_object.h"

using namespace engine;

namespace {

// Each call returns a distinct object, so the tests can compare pointers to tell an asset from a
// copy. The fixed name is what the later check for the " (Instance)" suffix builds on.
std::shared_ptr<Material> ColoredMaterial(Color c) {
  auto m = std::make_shared<Material>(Shader::Find(ShaderNames::Standard));
  m->name = "Painted";
  m->SetColor(c);
  return m;
}

// Compares addresses only and never follows r, so the answer says whether this exact renderer is
// in the current world's list, not whether an equal one is.
bool Listed(const Renderer* r) {
  const auto& list = RenderWorld::Current()->renderers();
  return std::find(list.begin(), list.end(), r) != list.end();
}

// googletest builds a new fixture for each test, so each test gets its own Engine and no renderers
// are left over from an earlier test. That is what lets a test check the exact size of the
// renderer list.
class RendererTest : public ::testing::Test {
 protected:
  Engine engine;
};

}  // namespace

TEST_F(RendererTest, MaterialIsAPrivateCopyMadeOnFirstAccess) {
  auto asset = ColoredMaterial(Color::red());
  auto* r = GameObject::Create("a")->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(asset);
  EXPECT_EQ(r->sharedMaterial(), asset);  // reading the shared slot copies nothing

  // This is the access that changes the renderer: the copy is made here and replaces the slot's
  // content. The check of the shared slot above has to come first, because afterwards that slot no
  // longer returns the asset.
  auto own = r->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, asset);
  EXPECT_EQ(own->name, "Painted (Instance)");
  EXPECT_EQ(r->material(), own);        // the same copy afterwards
  EXPECT_EQ(r->sharedMaterial(), own);  // the slot now holds the copy, as the original

  // Colour and keywords are two separate kinds of state, and both are changed on the copy. A copy
  // that shared either with its source would show up in the two checks on the asset.
  own->SetColor(Color::blue());
  own->EnableKeyword("ACTIVE_MODE");
  EXPECT_EQ(asset->color(), Color::red());  // the asset is untouched
  EXPECT_FALSE(asset->IsKeywordEnabled("ACTIVE_MODE"));

  // Another renderer of the same asset gets its own copy.
  auto* other = GameObject::Create("b")->AddComponent<MeshRenderer>();
  other->SetSharedMaterial(asset);
  // The first copy is blue by now, so the red found on the next line shows that this second copy
  // was taken from the asset and not from the other renderer's instance.
  EXPECT_NE(other->material(), own);
  EXPECT_EQ(other->material()->color(), Color::red());
}

TEST_F(RendererTest, ReplacingTheSlotControlsWhetherTheNextAccessCopies) {
  auto* r = GameObject::Create("a")->AddComponent<MeshRenderer>();
  EXPECT_EQ(r->material(), nullptr);  // no material: nothing to copy
  EXPECT_EQ(r->sharedMaterial(), nullptr);

  auto first = ColoredMaterial(Color::red());
  r->SetSharedMaterial(first);
  // From here the slot counts as owned by the renderer. The test then replaces it to see whether
  // that ownership is wrongly carried over to the next material.
  auto copy1 = r->material();
  auto second = ColoredMaterial(Color::green());
  r->SetSharedMaterial(second);  // a new shared material is not owned: copied again
  auto copy2 = r->material();
  // Three pointers are in play: copy2 must differ from the new asset and also from the earlier
  // copy. The green colour then proves which of the two it was made from.
  EXPECT_NE(copy2, second);
  EXPECT_NE(copy2, copy1);
  EXPECT_EQ(copy2->color(), Color::green());

  auto mine = ColoredMaterial(Color::blue());
  // SetMaterial differs from SetSharedMaterial in ownership only: the same pointer comes back from
  // both getters, so changes made through it reach the caller's object.
  r->SetMaterial(mine);  // given as the renderer's own: used as is
  EXPECT_EQ(r->material(), mine);
  EXPECT_EQ(r->sharedMaterial(), mine);
}

TEST_F(RendererTest, MaterialsCopiesEverySlotOnce) {
  auto a = ColoredMaterial(Color::red()), b = ColoredMaterial(Color::green());
  auto* r = GameObject::Create("a")->AddComponent<MeshRenderer>();
  // The empty slot sits in the middle on purpose. It must stay null and keep its place, so that
  // the copy of b lands at index 2 and does not move down to index 1.
  r->SetSharedMaterials({a, nullptr, b});
  auto own = r->materials();
  ASSERT_EQ(own.size(), 3u);
  EXPECT_NE(own[0], a);
  EXPECT_EQ(own[1], nullptr);
  EXPECT_NE(own[2], b);
  EXPECT_EQ(own[2]->color(), Color::green());
  // Comparing vectors of shared_ptr compares the pointers one by one, so equality means that no
  // slot was copied a second time.
  EXPECT_EQ(r->materials(), own);
  // The single-material getter works on slot 0 and sees the copy already made by materials(), so
  // the two ways of access can be mixed without extra copies.
  EXPECT_EQ(r->material(), own[0]);
}

TEST_F(RendererTest, AnInstantiatedCopyMakesItsOwnInstance) {
  GameObject* tpl = nullptr;
  auto asset = ColoredMaterial(Color::red());
  // The lambda captures by reference and fills tpl, which is read straight after the call. The
  // objects are created inside it so that they count as templates and stay out of the drawable
  // list.
  engine.BuildTemplates([&] {
    tpl = GameObject::Create("cone");
    tpl->AddComponent<MeshFilter>()->SetSharedMesh(PrimitiveMesh(PrimitiveType::Quad));
    auto* r = tpl->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(asset);
    r->lightProbeUsage = LightProbeUsage::Off;
    r->shadowCastingMode = ShadowCastingMode::Off;
    r->receiveShadows = false;
  });
  auto* original = tpl->GetComponent<MeshRenderer>();
  EXPECT_FALSE(Listed(original));  // templates are never drawn
  // The template gets its own instance before anything is copied from it. Asked for after the
  // Instantiate calls, the copies would have started with the asset and the comparison below would
  // fail.
  auto templateOwn = original->material();

  auto* r1 = Instantiate(tpl)->GetComponent<MeshRenderer>();
  auto* r2 = Instantiate(tpl)->GetComponent<MeshRenderer>();
  EXPECT_TRUE(Listed(r1));
  EXPECT_EQ(r1->lightProbeUsage, LightProbeUsage::Off);
  EXPECT_EQ(r1->shadowCastingMode, ShadowCastingMode::Off);
  EXPECT_FALSE(r1->receiveShadows);
  // This has to be read before r1->material(), which swaps the slot's content for r1's own
  // instance.
  EXPECT_EQ(r1->sharedMaterial(), templateOwn);  // a copy starts with what the template holds
  // Ownership is not inherited: the template owned its material, yet both copies make a new one on
  // first access. Otherwise a keyword set on one object would show on its siblings.
  auto m1 = r1->material(), m2 = r2->material();
  EXPECT_NE(m1, templateOwn);
  EXPECT_NE(m1, m2);
  m1->EnableKeyword("FADE_IN_MODE");
  EXPECT_FALSE(m2->IsKeywordEnabled("FADE_IN_MODE"));
  EXPECT_FALSE(templateOwn->IsKeywordEnabled("FADE_IN_MODE"));
}

TEST_F(RendererTest, MeshIsAPrivateCopyMadeOnFirstAccess) {
  auto* f = GameObject::Create("a")->AddComponent<MeshFilter>();
  EXPECT_EQ(f->mesh(), nullptr);
  auto shared = PrimitiveMesh(PrimitiveType::Cube);
  f->SetSharedMesh(shared);
  auto own = f->mesh();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name, "Cube Instance");
  EXPECT_EQ(own->vertexCount(), shared->vertexCount());
  EXPECT_EQ(f->mesh(), own);
  // Emptying the private copy would also empty the shared mesh if the two used the same vertex
  // storage. The shared cube still having vertices shows that the data itself was copied.
  own->Clear();
  EXPECT_GT(shared->vertexCount(), 0);

  auto built = std::make_shared<Mesh>("Field Of View Mesh");
  f->SetMesh(built);  // a mesh made in code is the filter's own
  EXPECT_EQ(f->mesh(), built);
  EXPECT_EQ(f->sharedMesh(), built);
}

TEST_F(RendererTest, OnlyEnabledRenderersOnActiveObjectsAreListed) {
  auto* go = GameObject::Create("a");
  auto* r = go->AddComponent<MeshRenderer>();
  EXPECT_TRUE(Listed(r));
  r->SetEnabled(false);
  EXPECT_FALSE(Listed(r));
  r->SetEnabled(true);
  EXPECT_TRUE(Listed(r));
  go->SetActive(false);
  EXPECT_FALSE(Listed(r));
  go->SetActive(true);
  EXPECT_TRUE(Listed(r));
  // By now the renderer has been switched off and on twice, once through the component and once
  // through its object. A list that added without removing would hold more than one entry.
  EXPECT_EQ(RenderWorld::Current()->renderers().size(), 1u);  // listed once however often enabled

  auto* parent = GameObject::Create("parent");
  go->transform()->SetParent(parent->transform());
  // The child's own active flag is still true here. Only the parent is off, so the list has to
  // follow the state of the whole chain above the object.
  parent->SetActive(false);
  EXPECT_FALSE(Listed(r));
  parent->SetActive(true);
  // The parent was switched on again first, so the renderer is back in the list and the empty list
  // at the end is due to the destruction. Destroy takes effect in the frame that follows, hence
  // the Run(1).
  Object::Destroy(go);
  engine.Run(1);
  EXPECT_TRUE(RenderWorld::Current()->renderers().empty());
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
  GameObject* go = CreatePrimitive(PrimitiveType::Cube);
  go->transform()->SetPosition({10, 0, 0});
  go->transform()->SetLocalScale({2, 4, 1});
  go->transform()->SetEulerAngles({0, 90, 0});  // x and z swap
  // Worked through: the unit cube scaled by (2, 4, 1) has extents 2, 4 and 1. The quarter turn
  // about y puts the 2 along z and the 1 along x, which gives (1, 4, 2).
  Bounds b = go->GetComponent<MeshRenderer>()->bounds();
  EXPECT_EQ(b.center, Vector3(10, 0, 0));
  EXPECT_EQ(b.size(), Vector3(1, 4, 2));

  // There is no mesh filter on this object, so there is nothing to measure. The bounds then
  // collapse to a point at the object's position and not at the world origin.
  auto* empty = GameObject::Create("empty")->AddComponent<MeshRenderer>();
  empty->transform()->SetPosition({1, 2, 3});
  EXPECT_EQ(empty->bounds().center, Vector3(1, 2, 3));
  EXPECT_EQ(empty->bounds().size(), Vector3::zero());
}

TEST_F(RendererTest, PrimitivesShareOneMeshPerShapeAndTheDefaultMaterial) {
  struct Case { PrimitiveType type; const char* collider; };
  const Case cases[] = {{PrimitiveType::Sphere, "SphereCollider"}, {PrimitiveType::Capsule, "CapsuleCollider"},
                        {PrimitiveType::Cylinder, "CapsuleCollider"}, {PrimitiveType::Cube, "BoxCollider"},
                        {PrimitiveType::Plane, "MeshCollider"},     {PrimitiveType::Quad, "MeshCollider"}};
  for (const Case& c : cases) {
    const PrimitiveType t = c.type;
    GameObject* a = CreatePrimitive(t);
    auto* collider = a->GetComponent<Collider>();
    ASSERT_NE(collider, nullptr) << PrimitiveName(t);
    EXPECT_STREQ(collider->TypeName(), c.collider);
    // By the table only Plane and Quad get here. A mesh collider needs a mesh to collide with,
    // whereas the sphere, capsule and box kinds are checked by type alone.
    if (auto* mc = dynamic_cast<MeshCollider*>(collider)) {
      EXPECT_NE(mc->mesh(), nullptr);
    }
    // A second object of the same shape exists only to compare mesh pointers: both filters must
    // hold the same mesh, not two equal ones.
    GameObject* b = CreatePrimitive(t);
    EXPECT_EQ(a->name, PrimitiveName(t));
    EXPECT_TRUE(a->activeInHierarchy());
    auto* fa = a->GetComponent<MeshFilter>();
    ASSERT_NE(fa, nullptr);
    EXPECT_EQ(fa->sharedMesh(), b->GetComponent<MeshFilter>()->sharedMesh());
    EXPECT_GT(fa->sharedMesh()->triangles().size(), 0u);
    auto* r = a->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMaterial(), DefaultMaterial());
    EXPECT_EQ(r->renderMesh(), fa->sharedMesh());
  }
  EXPECT_EQ(DefaultMaterial()->name, "Default-Material");
  EXPECT_EQ(DefaultMaterial()->shader()->name(), ShaderNames::Standard);
}

TEST_F(RendererTest, SkinnedMeshBonesPointIntoTheCopy) {
  GameObject* tpl = nullptr;
  engine.BuildTemplates([&] {
    tpl = GameObject::Create("rig");
    GameObject* hip = GameObject::Create("hip", tpl->transform());
    GameObject* body = GameObject::Create("body", tpl->transform());
    auto* s = body->AddComponent<SkinnedMeshRenderer>();
    s->SetSharedMesh(PrimitiveMesh(PrimitiveType::Capsule));
    // Both references point inside the template's own tree. They are what the copy has to
    // redirect: left alone, the copied skin would follow the template's hip.
    s->rootBone = hip->transform();
    s->bones = {hip->transform()};
  });
  GameObject* copy = Instantiate(tpl);
  auto* s = copy->GetComponentInChildren<SkinnedMeshRenderer>();
  ASSERT_NE(s, nullptr);
  // Looking the hip up by name under the copy gives the expected target without relying on how the
  // copying redirects references.
  EXPECT_EQ(s->rootBone.get(), copy->transform()->Find("hip"));
  ASSERT_EQ(s->bones.size(), 1u);
  EXPECT_EQ(s->bones[0].get(), copy->transform()->Find("hip"));
  // Pointer equality holds because PrimitiveMesh returns the same object for the same shape and a
  // skinned renderer draws its shared mesh without copying it.
  EXPECT_EQ(s->renderMesh(), PrimitiveMesh(PrimitiveType::Capsule));
  EXPECT_TRUE(Listed(s));
}
