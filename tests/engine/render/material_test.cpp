// Shader lookup and materials: property values and defaults, keywords, render queue, instances.
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/quiet_log.h"
#include "engine/render/shader.h"
#include "engine/render/texture2d.h"

using namespace engine;

// Covers the shader registry and the materials built on it. Shader::Find and Register hand out one
// shared object per name, and a material reads its own values first, then the shader's defaults,
// then zero. Because materials hold the shader object itself, registering a name again reaches
// materials that already exist. Version numbers are compared only for being equal or different,
// never for a particular step. Tests that provoke errors create a QuietLog first and then look for
// the messages in it.
TEST(Shader, FindsBuiltInProgramsByName) {
  auto skin = Shader::Find("Hidden/Field Of View/Skin Swap");
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin, Shader::Find(ShaderNames::ViewConeSkin));  // one object per name
  for (const char* keyword : {"NONE", "PASSIVE_MODE", "ACTIVE_MODE", "FADE_IN_MODE", "FADE_OUT_MODE"})
    EXPECT_TRUE(skin->KnowsKeyword(keyword)) << keyword;
  for (const char* property : {"_GameTime", "_ExecutionStartTime", "_FadeInSpeed", "_FadeOutSpeed", "_SkinsOffset"}) {
    const ShaderProperty* p = skin->FindProperty(property);
    ASSERT_NE(p, nullptr) << property;
    EXPECT_EQ(p->type, ShaderPropertyType::Float);
  }
  EXPECT_EQ(skin->renderQueue(), RenderQueue::Transparent);
  for (const char* name : {ShaderNames::Standard, ShaderNames::UnlitColor, ShaderNames::UnlitTexture,
                           ShaderNames::DebugLines, ShaderNames::Error})
    EXPECT_NE(Shader::Find(name), nullptr) << name;
}

TEST(Shader, UnknownNameGivesNullAndAnError) {
  QuietLog q;
  EXPECT_EQ(Shader::Find("Hidden/Field Of View/Skin Swap "), nullptr);  // names are exact
  EXPECT_EQ(Shader::Find("hidden/field of view/skin swap"), nullptr);
  // Each failed lookup logs its own error, so two misses count as two.
  EXPECT_EQ(q.errors(), 2);
  EXPECT_TRUE(q.Error("no shader named 'hidden/field of view/skin swap'"));
}

TEST(Shader, RegisteringAnExistingNameUpdatesTheSameObject) {
  QuietLog q;
  auto first = Shader::Register({"Test/Registered", {ShaderProperty::Float("_A", 1)}, {}, RenderQueue::Geometry});
  Material m(first);
  // Registering again changes the object that m already holds. As m has set neither value itself,
  // it now reads the new default 2 and the new queue.
  auto again = Shader::Register({"Test/Registered", {ShaderProperty::Float("_A", 2)}, {"K"}, RenderQueue::Overlay});
  EXPECT_EQ(first, again);
  EXPECT_EQ(m.GetFloat("_A"), 2.0f);
  EXPECT_EQ(m.renderQueue(), RenderQueue::Overlay);
  EXPECT_EQ(Shader::Register({"", {}, {}, 0}), nullptr);
  EXPECT_TRUE(q.Error("needs a name"));
  // Sources attach later and move the source version.
  const uint64_t v = first->sourceVersion();
  first->SetSource("void main(){}", "void main(){}");
  EXPECT_NE(first->sourceVersion(), v);
}

TEST(Material, ValuesFallBackToShaderDefaultsThenZero) {
  Material m(Shader::Find(ShaderNames::Standard));
  EXPECT_EQ(m.GetColor("_Color"), Color::white());
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_EQ(m.mainTexture(), nullptr);
  // Not declared and never set: zero, and HasProperty is false until a value is set.
  EXPECT_FALSE(m.HasProperty("_Custom"));
  EXPECT_EQ(m.GetFloat("_Custom"), 0.0f);
  EXPECT_EQ(m.GetColor("_Custom"), Color::clear());
  // Setting a value is enough to make an undeclared property count as present on this material.
  m.SetFloat("_Custom", 3.5f);
  EXPECT_TRUE(m.HasProperty("_Custom"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Custom"), 3.5f);
}

TEST(Material, KindsReadAsTheirNeighboursOnly) {
  Material m(Shader::Find(ShaderNames::UnlitColor));
  m.SetFloat("_F", 2.75f);
  m.SetInt("_I", 7);
  m.SetColor("_C", Color(0.1f, 0.2f, 0.3f, 0.4f));
  m.SetVector("_V", Vector4(1, 2, 3, 4));
  EXPECT_EQ(m.GetInt("_F"), 2);  // truncated
  EXPECT_FLOAT_EQ(m.GetFloat("_I"), 7.0f);
  // Colours and vectors read as each other component by component, so b comes back as z.
  EXPECT_FLOAT_EQ(m.GetVector("_C").z, 0.3f);
  EXPECT_EQ(m.GetColor("_V"), Color(1, 2, 3, 4));
  // A colour does not read as a float, nor a float as a colour: the getter returns zero or clear
  // rather than converting.
  EXPECT_EQ(m.GetFloat("_C"), 0.0f);
  EXPECT_EQ(m.GetColor("_F"), Color::clear());
  // 16777217 is 2^24 + 1; a round trip through float would return 16777216.
  m.SetInt("_Big", 16777217);  // beyond float precision: ints keep their value
  EXPECT_EQ(m.GetInt("_Big"), 16777217);
  m.SetFloat("_Huge", 1e20f);
  // 1e20 is far outside the int range, where a plain cast is undefined behaviour, so the result is
  // held at the largest int.
  EXPECT_EQ(m.GetInt("_Huge"), 2147483647);
}

TEST(Material, KeywordsSwitchIndependently) {
  Material m(Shader::Find(ShaderNames::ViewConeSkin));
  EXPECT_TRUE(m.shaderKeywords().empty());
  m.EnableKeyword("PASSIVE_MODE");
  m.EnableKeyword("ACTIVE_MODE");
  m.EnableKeyword("ACTIVE_MODE");
  EXPECT_TRUE(m.IsKeywordEnabled("PASSIVE_MODE"));
  // The list is sorted and free of duplicates: PASSIVE_MODE was enabled first and ACTIVE_MODE
  // twice, yet ACTIVE_MODE comes first and once.
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"ACTIVE_MODE", "PASSIVE_MODE"}));
  m.DisableKeyword("PASSIVE_MODE");
  m.DisableKeyword("FADE_IN_MODE");  // was off: no effect
  EXPECT_FALSE(m.IsKeywordEnabled("PASSIVE_MODE"));
  EXPECT_EQ(m.shaderKeywords(), (std::vector<std::string>{"ACTIVE_MODE"}));
}

TEST(Material, InstanceIsAnIndependentCopySharingTextures) {
  auto shared = std::make_shared<Material>(Shader::Find(ShaderNames::ViewConeSkin));
  shared->name = "FieldOfViewSkin";
  auto texture = std::make_shared<Texture2D>(2, 2);
  shared->SetTexture("_MainTex", texture);
  shared->SetFloat("_SkinsOffset", 1.0f);
  shared->EnableKeyword("PASSIVE_MODE");

  // Both copies are taken before anything changes, so b shows whether edits to a or to the
  // original leak into a sibling.
  auto a = shared->CreateInstance();
  auto b = shared->CreateInstance();
  EXPECT_EQ(a->name, "FieldOfViewSkin (Instance)");
  EXPECT_EQ(a->shader(), shared->shader());
  // Values are copied but the texture pointer is the same, so both materials refer to one texture
  // object.
  EXPECT_EQ(a->GetTexture("_MainTex"), texture);
  EXPECT_FLOAT_EQ(a->GetFloat("_SkinsOffset"), 1.0f);

  a->SetFloat("_SkinsOffset", 5.0f);
  a->DisableKeyword("PASSIVE_MODE");
  a->EnableKeyword("ACTIVE_MODE");
  a->SetRenderQueue(3100);
  // Written to the original after copying; a must still read 0 below.
  shared->SetFloat("_GameTime", 9.0f);

  EXPECT_FLOAT_EQ(shared->GetFloat("_SkinsOffset"), 1.0f);
  EXPECT_TRUE(shared->IsKeywordEnabled("PASSIVE_MODE"));
  EXPECT_FALSE(shared->IsKeywordEnabled("ACTIVE_MODE"));
  EXPECT_EQ(shared->renderQueue(), RenderQueue::Transparent);
  EXPECT_FLOAT_EQ(a->GetFloat("_GameTime"), 0.0f);
  EXPECT_FLOAT_EQ(b->GetFloat("_SkinsOffset"), 1.0f);
  EXPECT_TRUE(b->IsKeywordEnabled("PASSIVE_MODE"));
  EXPECT_EQ(a->renderQueue(), 3100);
  // A negative queue removes the material's own setting, and the shader's queue applies again.
  a->SetRenderQueue(-1);
  EXPECT_EQ(a->renderQueue(), RenderQueue::Transparent);
}

TEST(Material, VersionMovesOnlyWithChanges) {
  Material m(Shader::Find(ShaderNames::ViewConeSkin));
  const uint64_t v0 = m.version();
  m.SetFloat("_GameTime", 1.0f);
  const uint64_t v1 = m.version();
  EXPECT_NE(v1, v0);
  m.EnableKeyword("NONE");
  EXPECT_NE(m.version(), v1);
  const uint64_t v2 = m.version();
  m.DisableKeyword("ACTIVE_MODE");  // not on
  m.EnableKeyword("NONE");          // already on
  (void)m.GetFloat("_GameTime");
  // Switching a keyword to the state it already has, or reading a value, leaves the version alone,
  // so an equal version means nothing has changed.
  EXPECT_EQ(m.version(), v2);
}

TEST(Material, MissingShaderFallsBackToTheErrorShader) {
  QuietLog q;
  // A null shader is replaced by the error shader and logged, so shader() can be used without a
  // null check.
  Material m(nullptr);
  ASSERT_NE(m.shader(), nullptr);
  EXPECT_EQ(m.shader()->name(), "Hidden/InternalErrorShader");
  EXPECT_TRUE(q.Error("no shader given"));
  // A shader change keeps the values already set.
  m.SetFloat("_SkinsOffset", 2.0f);
  // The value was set while the error shader was in place; values belong to the material and
  // survive the swap, whereas the queue follows the new shader.
  m.SetShader(Shader::Find(ShaderNames::ViewConeSkin));
  EXPECT_FLOAT_EQ(m.GetFloat("_SkinsOffset"), 2.0f);
  EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
}
