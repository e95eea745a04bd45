// OpenGL drawing of meshes, debug lines and the UI draw list, with GPU copies kept per version.
#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/debug_draw.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"

namespace engine::gl {
namespace {

constexpr const char* kVersionLine = "#version 330 core\n";

unsigned Compile(GLenum kind, const std::string& source, std::string& log) {
  const GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, info.data());
    log = info.c_str();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

unsigned SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  const uint8_t px[4] = {r, g, b, a};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

void SetMatrix(GLint loc, const Matrix4x4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);  // column-major, as Matrix4x4 stores it
}

// The inverse transpose of the upper 3x3, for normals under non-uniform scale.
void SetNormalMatrix(GLint loc, const Matrix4x4& model) {
  if (loc < 0) return;
  const Matrix4x4 n = model.inverse().transpose();
  const float m3[9] = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
  glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
}

bool IsTransparentQueue(int queue) { return queue > 2500; }

}  // namespace

GlRenderer::GlRenderer() {
  AttachBuiltInShaderSources();
  white_ = SolidTexture(255, 255, 255, 255);
  black_ = SolidTexture(0, 0, 0, 255);

  std::shared_ptr<Shader> errorShader = Shader::ErrorShader();
  if (errorShader) {
    error_ = std::make_unique<Program>();
    error_->id = Link(errorShader->name(), errorShader->vertexSource(), errorShader->fragmentSource(), true);
    error_->shader = errorShader;
    if (error_->id) ReadUniforms(*error_);
  }
  uiProgram_ = Link("UI", kUiVertex, kUiFragment, true);
  lineProgram_ = Link("debug lines", kLineVertex, kLineFragment, true);
  if (uiProgram_) {
    uiScreenLoc_ = glGetUniformLocation(uiProgram_, "hs_Screen");
    uiTextureLoc_ = glGetUniformLocation(uiProgram_, "hs_Texture");
  }
  if (lineProgram_) lineVpLoc_ = glGetUniformLocation(lineProgram_, "hs_ViewProjection");

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiEbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  static_assert(sizeof(UiVertex) == 8 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));

  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  ok_ = error_ && error_->id && uiProgram_ && lineProgram_;
  if (!ok_) Debug::LogError("Renderer: the built-in GL programs did not build; the window stays blank");
}

GlRenderer::~GlRenderer() {
  for (auto& [key, p] : programs_)
    if (p->id) glDeleteProgram(p->id);
  if (error_ && error_->id) glDeleteProgram(error_->id);
  for (auto& [key, m] : meshes_) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &black_);
  glDeleteProgram(uiProgram_);
  glDeleteProgram(lineProgram_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiEbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &lineVbo_);
}

unsigned GlRenderer::Link(const std::string& name, const std::string& vertex, const std::string& fragment,
                          bool logErrors) {
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVersionLine + vertex, log);
  if (!vs) {
    if (logErrors) Debug::Errorf("Renderer: shader '{}': the vertex program does not compile: {}", name, log);
    return 0;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kVersionLine + fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    if (logErrors) Debug::Errorf("Renderer: shader '{}': the fragment program does not compile: {}", name, log);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetProgramInfoLog(p, sizeof info, nullptr, info);
    if (logErrors) Debug::Errorf("Renderer: shader '{}' does not link: {}", name, info);
    glDeleteProgram(p);
    return 0;
  }
  ++stats_.programBuilds;
  return p;
}

void GlRenderer::ReadUniforms(Program& p) {
  p.uniforms.clear();
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    const GLint loc = glGetUniformLocation(p.id, name);
    if (loc >= 0) p.uniforms[name] = {loc, type};
  }
}

GlRenderer::Program* GlRenderer::Build(const std::shared_ptr<Shader>& shader, const std::string& defines,
                                       const std::string& key) {
  auto program = std::make_unique<Program>();
  program->shader = shader;
  program->sourceVersion = shader->sourceVersion();
  program->id = Link(shader->name(), defines + shader->vertexSource(), defines + shader->fragmentSource(), true);
  program->failed = program->id == 0;
  if (program->id) ReadUniforms(*program);
  Program* raw = program.get();
  programs_[key] = std::move(program);
  return raw;
}

GlRenderer::Program* GlRenderer::ProgramFor(const Material& material) {
  std::shared_ptr<Shader> shader = material.shader();
  if (!shader) return error_.get();
  if (shader->vertexSource().empty() || shader->fragmentSource().empty()) {
    // A shader the game declared without GLSL: drawn lit with its _Color and _MainTex.
    static std::set<std::string> warned;
    if (warned.insert(shader->name()).second)
      Debug::Warnf("Renderer: shader '{}' has no GLSL; drawing it with the standard shader", shader->name());
    shader = Shader::Find(ShaderNames::Standard);
    if (!shader) return error_.get();
  }
  std::string defines;
  for (const std::string& k : shader->keywords())
    if (material.IsKeywordEnabled(k)) defines += "#define " + k + " 1\n";
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(shader.get())) + "|" + defines;
  auto it = programs_.find(key);
  if (it != programs_.end()) {
    Program& p = *it->second;
    const bool stale = p.shader.expired() || p.sourceVersion != shader->sourceVersion();
    if (!stale) return p.failed ? error_.get() : &p;
    if (p.id) glDeleteProgram(p.id);
    programs_.erase(it);
  }
  Program* p = Build(shader, defines, key);
  return p->failed ? error_.get() : p;
}

GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  auto [it, fresh] = meshes_.try_emplace(mesh.get());
  GpuMesh& g = it->second;
  const bool sameObject = !fresh && !g.mesh.expired() && g.mesh.lock() == mesh;
  if (sameObject && g.version == mesh->version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  } else {
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  const auto& pos = mesh->vertices();
  const auto& nor = mesh->normals();
  const auto& uv = mesh->uv();
  const auto& col = mesh->colors();
  std::vector<float> data;
  data.reserve(pos.size() * 12);
  for (size_t i = 0; i < pos.size(); ++i) {
    const Vector3 n = i < nor.size() ? nor[i] : Vector3::zero();
    const Vector2 t = i < uv.size() ? uv[i] : Vector2::zero();
    const Color c = i < col.size() ? col[i] : Color::white();
    data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
  }
  const GLenum usage = mesh->isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
  const auto& tris = mesh->triangles();
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(int)), tris.data(), usage);
  glBindVertexArray(0);
  g.mesh = mesh;
  g.version = mesh->version();
  g.indexCount = static_cast<int>(tris.size());
  g.hasNormals = !nor.empty();
  ++stats_.meshUploads;
  return &g;
}

unsigned GlRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white_;
  auto [it, fresh] = textures_.try_emplace(texture.get());
  GpuTexture& g = it->second;
  const bool sameObject = !fresh && !g.texture.expired() && g.texture.lock() == texture;
  if (sameObject && g.version == texture->version()) return g.id;
  const PixelBuffer* pixels = nullptr;
  PixelBuffer fromTexture2D;
  if (auto* rt = dynamic_cast<const RenderTexture*>(texture.get())) {
    pixels = &rt->pixels();
  } else if (auto* t2 = dynamic_cast<const Texture2D*>(texture.get())) {
    fromTexture2D = PixelBuffer(t2->width(), t2->height(), ToPixelFormat(t2->format()));
    fromTexture2D.bytes() = t2->GetRawTextureData();
    pixels = &fromTexture2D;
  }
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (pixels && !pixels->empty()) {
    GLint internal = GL_RGBA8;
    GLenum type = GL_UNSIGNED_BYTE;
    if (pixels->format() == PixelFormat::RGBAHalf) { internal = GL_RGBA16F; type = GL_HALF_FLOAT; }
    if (pixels->format() == PixelFormat::RGBAFloat) { internal = GL_RGBA32F; type = GL_FLOAT; }
    glTexImage2D(GL_TEXTURE_2D, 0, internal, pixels->width(), pixels->height(), 0, GL_RGBA, type, pixels->bytes().data());
  } else {
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  }
  const GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  const GLint wrap = texture->wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  g.texture = texture;
  g.version = texture->version();
  ++stats_.textureUploads;
  return g.id;
}

void GlRenderer::UploadTextures(const Program& p, const Material& m) {
  for (const auto& [name, u] : p.uniforms)
    if (u.type == GL_SAMPLER_2D && name.rfind("hs_", 0) != 0)
      if (std::shared_ptr<Texture> t = m.GetTexture(name)) TextureFor(t);
}

void GlRenderer::ApplyMaterial(Program& p, const Material& m) {
  const bool resend = p.lastMaterial != &m || p.lastMaterialVersion != m.version();
  int unit = 0;
  for (const auto& [name, u] : p.uniforms) {
    if (name.rfind("hs_", 0) == 0) continue;
    if (u.type == GL_SAMPLER_2D) {
      std::shared_ptr<Texture> t = m.GetTexture(name);
      unsigned id = white_;
      if (t) id = TextureFor(t);
      else if (const ShaderProperty* prop = m.shader()->FindProperty(name); prop && prop->defaultTexture == "black") id = black_;
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      glBindTexture(GL_TEXTURE_2D, id);
      if (resend) glUniform1i(u.location, unit);
      ++unit;
      continue;
    }
    if (!resend) continue;
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, m.GetFloat(name)); break;
      case GL_INT: glUniform1i(u.location, m.GetInt(name)); break;
      case GL_FLOAT_VEC4: {
        const Vector4 v = m.GetVector(name);
        glUniform4f(u.location, v.x, v.y, v.z, v.w);
        break;
      }
      case GL_FLOAT_VEC3: {
        const Vector4 v = m.GetVector(name);
        glUniform3f(u.location, v.x, v.y, v.z);
        break;
      }
      default: break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  p.lastMaterial = &m;
  p.lastMaterialVersion = m.version();
}

void GlRenderer::RenderFrame(const RenderWorld& world, int width, int height, const UiDrawList* ui) {
  stats_ = {};
  // Timing only when the engine keeps a profile: then the GPU is waited for at the end, so that
  // the drawing's share is what the frame really cost.
  profiled_ = Engine::HasCurrent() && Engine::Current().profile() ? &Engine::Current() : nullptr;
  Charge(FrameArea::Other);
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const RenderView view = world.ResolveView(width, height);
  glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
  glClear((view.clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);
  Charge(FrameArea::Drawing);
  if (ok_) {
    DrawScene(view, world);
    if (DebugDraw::enabled()) DrawDebugLines(view);
    Charge(FrameArea::Drawing);
    if (ui) DrawUi(*ui, width, height);
    UiDrawList painted;
    world.PaintUi(painted, width, height);
    Charge(FrameArea::UiBatching);
    DrawUi(painted, width, height);
  }
  Prune();
  Charge(FrameArea::Uploads);
  if (profiled_) {
    glFinish();
    Charge(FrameArea::Drawing);
  }
  profiled_ = nullptr;
}

void GlRenderer::Charge(FrameArea area) const {
  if (profiled_) profiled_->Charge(area);
}

void GlRenderer::DrawScene(const RenderView& view, const RenderWorld& world) {
  struct Item {
    const Renderer* renderer;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // null draws the error colour
    Matrix4x4 model;
    int queue;
    float depth;   // distance along the view, for sorting see-through things back to front
    size_t order;  // list order, so that ties draw the same way every run
    Program* program = nullptr;
    GpuMesh* gpu = nullptr;
  };
  std::vector<Item> items;
  const auto& list = world.renderers();
  items.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Renderer* r = list[i];
    const int layer = r->gameObject() ? r->gameObject()->layer : 0;
    if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(view.cullingMask) & (1u << layer))) continue;
    std::shared_ptr<Mesh> mesh = r->renderMesh();
    if (!mesh || mesh->triangles().empty()) continue;
    const Matrix4x4 model = r->renderMatrix();
    const Vector3 centre = model.MultiplyPoint3x4(mesh->bounds().center);
    const Vector4 eye = view.view * Vector4(centre.x, centre.y, centre.z, 1);
    for (const auto& m : r->sharedMaterials()) {
      const int queue = m ? m->renderQueue() : RenderQueue::Geometry;
      items.push_back({r, mesh, m, model, queue, -eye.z, i, nullptr, nullptr});
    }
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (IsTransparentQueue(a.queue) && a.depth != b.depth) return a.depth > b.depth;
    if (a.material != b.material) {
      const Shader* sa = a.material ? a.material->shader().get() : nullptr;
      const Shader* sb = b.material ? b.material->shader().get() : nullptr;
      if (sa != sb) return (sa ? sa->name() : std::string()) < (sb ? sb->name() : std::string());
    }
    return a.order < b.order;
  });
  Charge(FrameArea::Culling);

  // Programs, meshes and textures current before the first draw.
  for (Item& it : items) {
    it.program = it.material ? ProgramFor(*it.material) : error_.get();
    if (!it.program || !it.program->id) continue;
    it.gpu = MeshFor(it.mesh);
    if (it.material) UploadTextures(*it.program, *it.material);
  }
  Charge(FrameArea::Uploads);

  const Matrix4x4 vp = view.projection * view.view;
  const LightingSettings& light = world.lighting;
  const Vector3 ld = light.lightDirection.normalized();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // our triangles wind clockwise seen from their front
  glCullFace(GL_BACK);
  Program* current = nullptr;
  for (const Item& it : items) {
    const bool transparent = IsTransparentQueue(it.queue);
    const bool doubleSided = it.material && it.material->shader() && it.material->shader()->doubleSided();
    if (doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    if (transparent) {
      // Back to front (sorted above), blended over what is drawn, tested against but not
      // writing depth.
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);  // flat decals such as the view cone sit on the floor
      glPolygonOffset(-1.0f, -1.0f);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      glDisable(GL_POLYGON_OFFSET_FILL);
    }
    Program* p = it.program;
    if (!p || !p->id) continue;
    GpuMesh* g = it.gpu;
    if (!g || g->indexCount == 0) continue;
    if (p != current) {
      glUseProgram(p->id);
      current = p;
      auto set3 = [&](const char* n, float x, float y, float z) {
        auto u = p->uniforms.find(n);
        if (u != p->uniforms.end()) glUniform3f(u->second.location, x, y, z);
      };
      if (auto u = p->uniforms.find("hs_ViewProjection"); u != p->uniforms.end()) SetMatrix(u->second.location, vp);
      set3("hs_CameraPos", view.position.x, view.position.y, view.position.z);
      set3("hs_LightDir", ld.x, ld.y, ld.z);
      set3("hs_LightColor", light.lightColor.r, light.lightColor.g, light.lightColor.b);
      set3("hs_Ambient", light.ambientColor.r, light.ambientColor.g, light.ambientColor.b);
    }
    if (auto u = p->uniforms.find("hs_Model"); u != p->uniforms.end()) SetMatrix(u->second.location, it.model);
    if (auto u = p->uniforms.find("hs_NormalMatrix"); u != p->uniforms.end()) SetNormalMatrix(u->second.location, it.model);
    if (auto u = p->uniforms.find("hs_HasNormals"); u != p->uniforms.end())
      glUniform1f(u->second.location, g->hasNormals ? 1.0f : 0.0f);
    if (it.material) ApplyMaterial(*p, *it.material);
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawDebugLines(const RenderView& view) {
  std::vector<DebugSegment> segments;
  DebugDraw::AppendSegments(segments);
  if (segments.empty() || !lineProgram_) return;
  const Matrix4x4 vp = view.projection * view.view;
  glUseProgram(lineProgram_);
  SetMatrix(lineVpLoc_, vp);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (bool depth : {true, false}) {
    std::vector<float> data;
    for (const DebugSegment& s : segments) {
      if (s.depthTest != depth) continue;
      for (Vector3 p : {s.start, s.end}) data.insert(data.end(), {p.x, p.y, p.z, s.color.r, s.color.g, s.color.b, s.color.a});
    }
    if (data.empty()) continue;
    if (depth) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 7));
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void GlRenderer::DrawUi(const UiDrawList& list, int width, int height) {
  if (list.empty() || !uiProgram_) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiScreenLoc_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(uiTextureLoc_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  Charge(FrameArea::Drawing);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices().size() * sizeof(uint32_t)),
               list.indices().data(), GL_STREAM_DRAW);
  for (const UiBatch& b : list.batches()) TextureFor(b.texture);
  Charge(FrameArea::Uploads);
  for (const UiBatch& b : list.batches()) {
    if (b.indexCount == 0) continue;
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = static_cast<int>(std::floor(b.clip.xMin())), y0 = static_cast<int>(std::floor(b.clip.yMin()));
      const int x1 = static_cast<int>(std::ceil(b.clip.xMax())), y1 = static_cast<int>(std::ceil(b.clip.yMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  Charge(FrameArea::Drawing);
}

void GlRenderer::Finish() const { glFinish(); }

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  if (rgb.empty()) return rgb;
  std::vector<uint8_t> raw(rgb.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)  // GL rows run up, PNG rows down
    std::memcpy(&rgb[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  return rgb;
}

void GlRenderer::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::gl
