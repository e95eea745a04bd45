// The built-in GLSL programs: lit and unlit surfaces, the view cone's skin, debug lines and UI.
#include "engine/render/gl/gl_shaders.h"

#include "engine/render/shader.h"

namespace engine::gl {
namespace {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in mat3 i_NormalMatrix;
uniform mat4 hs_ViewProjection;
out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Origin;
void main() {
  vec4 world = i_Model * vec4(a_Position, 1.0);
  v_World = world.xyz;
  v_Normal = i_NormalMatrix * a_Normal;
  v_UV = a_UV;
  v_Color = a_Color;
  v_Origin = (i_Model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
  gl_Position = hs_ViewProjection * world;
}
)";

// Lambert from one directional light plus ambient; meshes without normals use the face normal.
// The renderer defines HS_NORMALS_NONZERO for meshes whose interpolated normals cannot vanish and
// HS_MAIN_TEX_WHITE when no main texture is set: the same colours for less work a pixel.
const char* const kStandardFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec3 hs_LightDir;
uniform vec3 hs_LightColor;
uniform vec3 hs_Ambient;
uniform vec3 hs_CameraPos;
uniform float hs_HasNormals;
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec3 n = v_Normal;
#ifndef HS_NORMALS_NONZERO
  if (hs_HasNormals < 0.5 || dot(n, n) < 1e-12) {
    n = cross(dFdx(v_World), dFdy(v_World));
    if (dot(n, hs_CameraPos - v_World) < 0.0) n = -n;
  }
#endif
  n = normalize(n);
#ifdef HS_MAIN_TEX_WHITE
  vec4 albedo = _Color;
#else
  vec4 albedo = _Color * texture(_MainTex, v_UV);
#endif
  float diffuse = max(dot(n, -hs_LightDir), 0.0);
  o_Color = vec4(albedo.rgb * (hs_Ambient + hs_LightColor * diffuse), albedo.a);
}
)";

const char* const kUnlitColorFragment = R"(
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
)";

const char* const kUnlitTextureFragment = R"(
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = _Color * texture(_MainTex, v_UV); }
)";

const char* const kVertexColorFragment = R"(
uniform vec4 _Color;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = _Color * v_Color; }
)";

const char* const kErrorFragment = R"(
out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// The view cone. The detection front is a distance from the cone's origin in world units: in
// FADE_IN_MODE it grows from _SkinsOffset at _FadeInSpeed since _ExecutionStartTime, in
// FADE_OUT_MODE it recedes at _FadeOutSpeed, ACTIVE_MODE is the full cone and PASSIVE_MODE none
// of it. Inside the front the cone takes _ActiveColor, outside _PassiveColor; a light band marks
// the front and the far rim fades (uv measure the distance relative to the view radius). NONE,
// or no mode keyword at all, draws nothing.
const char* const kViewConeFragment = R"(
#if defined(ACTIVE_MODE)
#define HS_MODE 2
#elif defined(FADE_IN_MODE)
#define HS_MODE 3
#elif defined(FADE_OUT_MODE)
#define HS_MODE 4
#elif defined(PASSIVE_MODE)
#define HS_MODE 1
#else
#define HS_MODE 0
#endif
uniform float _GameTime;
uniform float _ExecutionStartTime;
uniform float _FadeInSpeed;
uniform float _FadeOutSpeed;
uniform float _SkinsOffset;
uniform vec4 _PassiveColor;
uniform vec4 _ActiveColor;
in vec3 v_World;
in vec2 v_UV;
in vec3 v_Origin;
out vec4 o_Color;
void main() {
  if (HS_MODE == 0) discard;
  float d = distance(v_World, v_Origin);
  float elapsed = max(_GameTime - _ExecutionStartTime, 0.0);
  float front = 0.0;
  bool moving = false;
  if (HS_MODE == 2) front = 1e9;
  if (HS_MODE == 3) { front = _SkinsOffset + elapsed * _FadeInSpeed; moving = true; }
  if (HS_MODE == 4) { front = max(_SkinsOffset - elapsed * _FadeOutSpeed, 0.0); moving = true; }
  vec4 c = d < front ? _ActiveColor : _PassiveColor;
  if (moving && front > 0.0) {
    float band = 1.0 - smoothstep(0.0, 0.2, abs(d - front));
    c.rgb = mix(c.rgb, vec3(1.0), band * 0.6);
    c.a = min(1.0, c.a + band * 0.35);
  }
  float r = length(v_UV - vec2(0.5)) * 2.0;
  c.a *= 1.0 - 0.5 * smoothstep(0.7, 1.0, r);
  o_Color = c;
}
)";

void Attach(const char* name, const char* vertex, const char* fragment) {
  std::shared_ptr<Shader> s = Shader::Find(name);
  if (s && s->vertexSource().empty()) s->SetSource(vertex, fragment);
}

}  // namespace

const char* const kUiVertex = R"(
layout(location = 0) in vec2 a_Position;
layout(location = 1) in vec2 a_UV;
layout(location = 2) in vec4 a_Color;
uniform vec2 hs_Screen;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_UV;
  v_Color = a_Color;
  gl_Position = vec4(a_Position / hs_Screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(
uniform sampler2D hs_Texture;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color * texture(hs_Texture, v_UV); }
)";

const char* const kLineVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 3) in vec4 a_Color;
uniform mat4 hs_ViewProjection;
out vec4 v_Color;
void main() {
  v_Color = a_Color;
  gl_Position = hs_ViewProjection * vec4(a_Position, 1.0);
}
)";

const char* const kLineFragment = R"(
in vec4 v_Color;
out vec4 o_Color;
void main() { o_Color = v_Color; }
)";

void AttachBuiltInShaderSources() {
  Attach(ShaderNames::Standard, kMeshVertex, kStandardFragment);
  Attach(ShaderNames::UnlitColor, kMeshVertex, kUnlitColorFragment);
  Attach(ShaderNames::UnlitTexture, kMeshVertex, kUnlitTextureFragment);
  Attach(ShaderNames::DebugLines, kMeshVertex, kVertexColorFragment);
  Attach(ShaderNames::Error, kMeshVertex, kErrorFragment);
  Attach(ShaderNames::ViewConeSkin, kMeshVertex, kViewConeFragment);
}

}  // namespace engine::gl
