// OpenGL drawing of meshes, debug lines and the UI draw list, with GPU copies kept per version.
#include "engine/render/gl/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/render/debug_draw.h"
#include "engine/render/draw_batching.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture2d.h"

namespace engine::gl {
namespace {

// GLSL wants #version ahead of everything else in the source, so Link puts this line in front and
// the #define lines that Build adds follow it.
constexpr const char* kVersionLine = "#version 330 core\n";

// Returns 0 on failure with the driver's message in `log`, and leaves no shader object behind. On
// success the caller owns the shader and `log` is untouched.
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
    // A driver may report a log length of 0, so the buffer holds at least one zero byte and can
    // still be read as a C string.
    std::string info(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, info.data());
    // Going through c_str() ends the message at the first zero byte, so the terminator counted in
    // `len` does not land in the logged text.
    log = info.c_str();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Makes a one-texel texture to stand in where a sampler has no texture of its own. It is left
// bound to the active unit, and the caller owns the id.
unsigned SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  const uint8_t px[4] = {r, g, b, a};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter reads mipmaps. This texture has none and would count as
  // incomplete, sampling as black, without a plain filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

void SetMatrix(GLint loc, const Matrix4x4& m) {
  // A location of -1 means the linked program does not use the uniform, so there is nothing to
  // send.
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, m.m);  // column-major, as Matrix4x4 stores it
}

// The inverse transpose of the upper 3x3, for normals under non-uniform scale.
void SetNormalMatrix(GLint loc, const Matrix4x4& model) {
  // Leaving early also saves the matrix inverse below.
  if (loc < 0) return;
  // Scaling x by 2 turns into scaling the normal's x by 0.5, which keeps normals perpendicular to
  // the stretched surface. The nine values are listed column by column, as GL reads them with
  // transpose off.
  const Matrix4x4 n = model.inverse().transpose();
  const float m3[9] = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
  glUniformMatrix3fv(loc, 1, GL_FALSE, m3);
}

// Queue 2500 still counts as opaque and 2501 is the first blended one. The sort order, the blend
// state and the flush in DrawScene all follow this test.
bool IsTransparentQueue(int queue) { return queue > 2500; }
// See DrawScene: the blended pass worth a flush of the opaque one before it.
constexpr size_t kFlushBeforeBlendedTriangles = 1024;

}  // namespace

// Needs a current GL context, since it creates GL objects straight away. A failed program leaves
// its id at 0, and ok_ records whether the renderer can draw at all.
GlRenderer::GlRenderer() {
  AttachBuiltInShaderSources();
  white_ = SolidTexture(255, 255, 255, 255);
  black_ = SolidTexture(0, 0, 0, 255);

  // The error program stands in for a material that has no shader or whose program fails to build.
  // ProgramFor hands it out, so it is linked before any material is drawn.
  std::shared_ptr<Shader> errorShader = Shader::ErrorShader();
  if (errorShader) {
    error_ = std::make_unique<Program>();
    error_->id = Link(errorShader->name(), errorShader->vertexSource(), errorShader->fragmentSource(), true);
    error_->shader = errorShader;
    // The Program object is kept even when linking failed, which is why users test both the
    // pointer and its id.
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
  // The element buffer binding is stored in the vertex array object, so it has to be made while
  // uiVao_ is bound. DrawUi then gets uiEbo_ back just by binding uiVao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
  // The three attributes below take 2 + 2 + 4 floats. A change to UiVertex that adds a field or
  // padding stops the build here instead of garbling the UI.
  static_assert(sizeof(UiVertex) == 8 * sizeof(float));
  glEnableVertexAttribArray(0);
  // The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER at that moment, so
  // uiVbo_ must be bound first.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));

  glGenBuffers(1, &instanceVbo_);
  glGenVertexArrays(1, &lineVao_);
  glGenBuffers(1, &lineVbo_);
  glBindVertexArray(lineVao_);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
  glEnableVertexAttribArray(0);
  // A line vertex is 7 floats: position at location 0, then RGBA at location 3, starting 12 bytes
  // in. DrawDebugLines writes its data in this order.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  // RenderFrame draws nothing but the cleared background while this is false.
  ok_ = error_ && error_->id && uiProgram_ && lineProgram_;
  if (!ok_) Debug::LogError("Renderer: the built-in GL programs did not build; the window stays blank");
}

// The GL context must still be current here. Ids that are still 0, such as the buffers of a mesh
// that was measured but never uploaded, are ignored by the glDelete calls for textures, buffers,
// vertex arrays and programs.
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
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &lineVao_);
  glDeleteBuffers(1, &lineVbo_);
}

// Compiles both stages and links them, returning 0 on failure with the partial objects deleted.
// `name` serves the log messages only.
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
  // Deleting an attached shader just marks it; GL frees it once the program that holds it goes.
  // From here on the program id is the one thing to clean up.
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
  // Counts successful links only, and RenderFrame resets it along with the other stats.
  ++stats_.programBuilds;
  return p;
}

// Records location and type by name for the active uniforms. A uniform the linker dropped is
// missing from the map, so callers look names up and skip what they do not find.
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
    // Members of uniform blocks are listed as active too but have no location of their own, so
    // they are left out.
    if (loc >= 0) p.uniforms[name] = {loc, type};
  }
  // One draw call can carry a single hs_Model uniform, so a shader that uses it cannot be batched.
  // The i_Model attribute must also sit at the location that MeshFor and DrawScene point at the
  // instance buffer.
  p.instanced = !p.uniforms.count("hs_Model") &&
                glGetAttribLocation(p.id, "i_Model") == static_cast<GLint>(kInstanceModelLocation);
}

// Links one variant and stores it under `key`, replacing what was there. The map owns the Program
// through a unique_ptr, so the returned pointer stays good while other entries come and go.
GlRenderer::Program* GlRenderer::Build(const std::shared_ptr<Shader>& shader, const std::string& defines,
                                       const std::string& key) {
  auto program = std::make_unique<Program>();
  program->shader = shader;
  program->sourceVersion = shader->sourceVersion();
  program->id = Link(shader->name(), defines + shader->vertexSource(), defines + shader->fragmentSource(), true);
  // A failed build is stored as well. ProgramFor then answers with the error program instead of
  // compiling and logging the same broken source each frame, until the shader's source version
  // changes.
  program->failed = program->id == 0;
  if (program->id) ReadUniforms(*program);
  Program* raw = program.get();
  programs_[key] = std::move(program);
  return raw;
}

// Picks the variant for this material and mesh, building it on first use. The result can be null
// when the error program does not exist, and its id can be 0, so DrawScene checks both.
GlRenderer::Program* GlRenderer::ProgramFor(const Material& material, const GpuMesh& mesh) {
  std::shared_ptr<Shader> shader = material.shader();
  if (!shader) return error_.get();
  if (shader->vertexSource().empty() || shader->fragmentSource().empty()) {
    // A shader the game declared without GLSL: drawn lit with its _Color and _MainTex.
    static std::set<std::string> warned;
    // insert() reports whether the name is new, so each shader name is warned about once per run
    // and not once per frame.
    if (warned.insert(shader->name()).second)
      Debug::Warnf("Renderer: shader '{}' has no GLSL; drawing it with the standard shader", shader->name());
    shader = Shader::Find(ShaderNames::Standard);
    if (!shader) return error_.get();
  }
  // Only keywords the chosen shader declares are looked at, in the shader's own order, so the same
  // set of enabled keywords gives the same text and hence the same key.
  std::string defines;
  for (const std::string& k : shader->keywords())
    if (material.IsKeywordEnabled(k)) defines += "#define " + k + " 1\n";
  // The renderer's own variants, for shaders that ask for them: a lit mesh whose normals never
  // vanish needs no fallback to the face normal, and a main texture left white need not be read
  // (white reads as exactly 1, so the colour is the same).
  const uint32_t wants = VariantsOf(*shader);
  if ((wants & kVariantNormals) && mesh.normalsNonZero) defines += "#define HS_NORMALS_NONZERO 1\n";
  if ((wants & kVariantWhiteMainTex) && !material.GetTexture("_MainTex")) {
    // ApplyMaterial binds black_ for a missing texture whose default is "black" and white_
    // otherwise. This test has to agree with it, or the variant would change the colour.
    const ShaderProperty* prop = shader->FindProperty("_MainTex");
    if (!prop || prop->defaultTexture != "black") defines += "#define HS_MAIN_TEX_WHITE 1\n";
  }
  // The define text is part of the key, so a shader with two independent keywords can have up to
  // four programs from those alone, and more with the renderer's own variants.
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(shader.get())) + "|" + defines;
  auto it = programs_.find(key);
  if (it != programs_.end()) {
    Program& p = *it->second;
    // The key holds the shader's address, which a new shader may take over after the old one is
    // gone. The expired weak pointer reveals that case, and the version catches edited source.
    const bool stale = p.shader.expired() || p.sourceVersion != shader->sourceVersion();
    if (!stale) return p.failed ? error_.get() : &p;
    if (p.id) glDeleteProgram(p.id);
    programs_.erase(it);
  }
  Program* p = Build(shader, defines, key);
  return p->failed ? error_.get() : p;
}

// Looks in the fragment source for the names of the renderer's own defines and caches the answer
// per source version, so the text is not searched for each item drawn. Shaders that mention
// neither name get no extra variants.
uint32_t GlRenderer::VariantsOf(const Shader& shader) {
  auto [it, fresh] = variants_.try_emplace(&shader);
  auto& [version, flags] = it->second;
  if (fresh || version != shader.sourceVersion()) {
    const std::string& f = shader.fragmentSource();
    flags = (f.find("HS_NORMALS_NONZERO") != std::string::npos ? kVariantNormals : 0u) |
            (f.find("HS_MAIN_TEX_WHITE") != std::string::npos ? kVariantWhiteMainTex : 0u);
    version = shader.sourceVersion();
  }
  return flags;
}

// Finds or creates the cache entry for a mesh without touching GL. InfoFor and MeshFor both go
// through it and therefore share one entry, each with its own version mark.
GlRenderer::GpuMesh& GlRenderer::SlotFor(const std::shared_ptr<Mesh>& mesh) {
  auto [it, fresh] = meshes_.try_emplace(mesh.get());
  GpuMesh& g = it->second;
  if (fresh || g.mesh.expired() || g.mesh.lock() != mesh) {  // a new mesh, maybe at an old address
    g.mesh = mesh;
    // The vertex array and buffers of the old mesh stay in the entry and are refilled by MeshFor.
    // Only the claims about their contents are dropped.
    g.uploaded = false;
    g.infoKnown = false;
  }
  return g;
}

// Works out the local box and the normals flag on the CPU, once per mesh version. It is kept apart
// from MeshFor so that DrawScene can cull a mesh without uploading it.
GlRenderer::GpuMesh& GlRenderer::InfoFor(const std::shared_ptr<Mesh>& mesh) {
  GpuMesh& g = SlotFor(mesh);
  if (g.infoKnown && g.infoVersion == mesh->version()) return g;
  const auto& pos = mesh->vertices();
  // Starting from the first vertex keeps the origin out of the box when the mesh lies away from
  // it. A mesh without vertices gets a zero-sized box at the origin.
  Vector3 mn = pos.empty() ? Vector3::zero() : pos[0], mx = mn;
  bool finite = true;
  for (const Vector3& p : pos) {
    mn = Vector3::Min(mn, p);
    mx = Vector3::Max(mx, p);
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  }
  if (!finite) {  // no box can be trusted: never culled, never moved
    mn = Vector3(-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity);
    mx = Vector3(Mathf::Infinity, Mathf::Infinity, Mathf::Infinity);
  }
  g.localMin = mn;
  g.localMax = mx;
  // The lit shader falls back to the face normal where the interpolated normal vanishes. That
  // cannot happen on a triangle whose vertex normals all have length and point into one
  // half-space pairwise (the squared length of a blend is then at least a third of the smallest
  // squared length), so such meshes get the variant without the fallback.
  const auto& nor = mesh->normals();
  // MeshFor fills in a zero normal for each vertex that has none, so a list shorter than the
  // positions rules the variant out.
  bool nonZero = !nor.empty() && nor.size() == pos.size();
  const auto& tris = mesh->triangles();
  for (size_t t = 0; nonZero && t + 2 < tris.size(); t += 3) {
    const Vector3 a = nor[static_cast<size_t>(tris[t])], b = nor[static_cast<size_t>(tris[t + 1])],
                  c = nor[static_cast<size_t>(tris[t + 2])];
    // 1e-6 is a squared length, so normals shorter than 0.001 count as vanishing. NaN already
    // fails these comparisons; the isfinite test is there for infinities, which would pass them.
    nonZero = Vector3::Dot(a, a) >= 1e-6f && Vector3::Dot(b, b) >= 1e-6f && Vector3::Dot(c, c) >= 1e-6f &&
              Vector3::Dot(a, b) >= 0 && Vector3::Dot(b, c) >= 0 && Vector3::Dot(a, c) >= 0 &&
              std::isfinite(Vector3::Dot(a, b) + Vector3::Dot(b, c) + Vector3::Dot(a, c));
  }
  g.normalsNonZero = nonZero;
  g.infoKnown = true;
  g.infoVersion = mesh->version();
  return g;
}

// Brings the GPU copy up to the mesh's current version and returns its entry. The vertex array is
// set up once, and later versions only replace the buffer contents.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<Mesh>& mesh) {
  GpuMesh& g = SlotFor(mesh);
  if (g.uploaded && g.version == mesh->version()) return &g;
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    // One vertex is 48 bytes: position at 0, normal at 12, uv at 24 and colour at 32. The insert
    // into `data` below must keep this order.
    const GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // Per instance: the model matrix's columns, then the normal matrix's (pointed at each draw's
    // place in the frame's instance buffer).
    for (GLuint c = 0; c < 4 + 3; ++c) {
      glEnableVertexAttribArray(kInstanceModelLocation + c);
      glVertexAttribDivisor(kInstanceModelLocation + c, 1);
    }
  } else {
    glBindVertexArray(g.vao);
    // Binding the vertex array brings back the element buffer but not GL_ARRAY_BUFFER, which is
    // context state and has to be bound again before filling.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  }
  const auto& pos = mesh->vertices();
  const auto& nor = mesh->normals();
  const auto& uv = mesh->uv();
  const auto& col = mesh->colors();
  std::vector<float>& data = uploadScratch_;
  data.clear();
  data.reserve(pos.size() * 12);
  for (size_t i = 0; i < pos.size(); ++i) {
    // Short attribute lists are padded: a zero normal, uv (0, 0) and white, which leaves a colour
    // it multiplies unchanged. Entries beyond the vertex count are ignored.
    const Vector3 n = i < nor.size() ? nor[i] : Vector3::zero();
    const Vector2 t = i < uv.size() ? uv[i] : Vector2::zero();
    const Color c = i < col.size() ? col[i] : Color::white();
    data.insert(data.end(), {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
  }
  // A copy of the same size is written in place: no new storage for a mesh remade each frame.
  const GLenum usage = mesh->isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // With 24 vertices the buffer holds 24 * 48 = 1152 bytes. Another 24 vertices overwrite it,
  // while 25 need 1200 and get new storage. The usage hint takes effect only when storage is made.
  auto fill = [usage](GLenum target, size_t& stored, size_t bytes, const void* from) {
    if (bytes == stored && bytes > 0) {
      glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), from);
    } else {
      glBufferData(target, static_cast<GLsizeiptr>(bytes), from, usage);
      stored = bytes;
    }
  };
  const auto& tris = mesh->triangles();
  fill(GL_ARRAY_BUFFER, g.vboBytes, data.size() * sizeof(float), data.data());
  fill(GL_ELEMENT_ARRAY_BUFFER, g.eboBytes, tris.size() * sizeof(int), tris.data());
  // Unbinding keeps a later element buffer binding from being recorded in this mesh's vertex
  // array.
  glBindVertexArray(0);
  g.uploaded = true;
  g.version = mesh->version();
  g.indexCount = static_cast<int>(tris.size());
  g.hasNormals = !nor.empty();
  ++stats_.meshUploads;
  return &g;
}

// Returns the GL texture for the current version of `texture`, uploading when needed; null gives
// white_. An upload leaves the texture bound to the active unit, while a cache hit changes no
// binding.
unsigned GlRenderer::TextureFor(const std::shared_ptr<Texture>& texture) {
  if (!texture) return white_;
  auto [it, fresh] = textures_.try_emplace(texture.get());
  GpuTexture& g = it->second;
  // As with meshes, the key is an address. An entry left by a dead texture fails this test and is
  // uploaded again into the same GL id.
  const bool sameObject = !fresh && !g.texture.expired() && g.texture.lock() == texture;
  if (sameObject && g.version == texture->version()) return g.id;
  const PixelBuffer* pixels = nullptr;
  // Declared out here because `pixels` may point at it until the upload below is done. A
  // RenderTexture is read in place and needs no such copy.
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
  // Rows follow one another without padding, so GL must not assume the default 4-byte row
  // alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (pixels && !pixels->empty()) {
    GLint internal = GL_RGBA8;
    GLenum type = GL_UNSIGNED_BYTE;
    // Formats other than these two go up as 8 bits per channel.
    if (pixels->format() == PixelFormat::RGBAHalf) { internal = GL_RGBA16F; type = GL_HALF_FLOAT; }
    if (pixels->format() == PixelFormat::RGBAFloat) { internal = GL_RGBA32F; type = GL_FLOAT; }
    glTexImage2D(GL_TEXTURE_2D, 0, internal, pixels->width(), pixels->height(), 0, GL_RGBA, type, pixels->bytes().data());
  } else {
    // A texture without pixels, or of a kind not handled above, becomes one transparent black
    // texel, so sampling it is still well defined.
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  }
  // No mipmaps are made here, so both filters must be ones that read the base level alone.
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

// Uploads the material's textures before drawing starts. An upload binds to whichever unit is
// active, so doing it in the middle of ApplyMaterial could replace a texture just bound for
// another sampler.
void GlRenderer::UploadTextures(const Program& p, const Material& m) {
  for (const auto& [name, u] : p.uniforms)
    if (u.type == GL_SAMPLER_2D && name.rfind("hs_", 0) != 0)
      if (std::shared_ptr<Texture> t = m.GetTexture(name)) TextureFor(t);
}

// Sends the material to the program in use, so glUseProgram(p.id) must come first. Names starting
// with hs_ belong to the renderer and are set in DrawScene.
void GlRenderer::ApplyMaterial(Program& p, const Material& m) {
  // GL keeps uniform values in the program object, so they need no resending while this program
  // goes on drawing the same material at the same version. Texture bindings belong to the context
  // and are redone each time.
  const bool resend = p.lastMaterial != &m || p.lastMaterialVersion != m.version();
  // Units are handed out in the map's order, which does not change after ReadUniforms. A sampler
  // therefore keeps its unit number, and sending it again can be skipped.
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
      // Uniforms of other types are not sent and keep the value they have in the program.
      default: break;
    }
  }
  // Other code here binds textures without choosing a unit first and counts on unit 0.
  glActiveTexture(GL_TEXTURE0);
  p.lastMaterial = &m;
  p.lastMaterialVersion = m.version();
}

// Draws one frame into the bound framebuffer: clear, scene, debug lines, the caller's UI list,
// then the UI painted by the world on top. `ui` may be null. Stats start from zero here and can be
// read after the call.
void GlRenderer::RenderFrame(const RenderWorld& world, int width, int height, const UiDrawList* ui) {
  stats_ = {};
  // Timing only when the engine keeps a profile: then the GPU is waited for at the end, so that
  // the drawing's share is what the frame really cost.
  profiled_ = Engine::HasCurrent() && Engine::Current().profile() ? &Engine::Current() : nullptr;
  Charge(FrameArea::Other);
  glViewport(0, 0, width, height);
  // glClear obeys the scissor box and the depth mask. Left over from earlier drawing, they would
  // clear just part of the picture or keep the old depth values.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  const RenderView view = world.ResolveView(width, height);
  glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
  // Depth is cleared in any case; colour is kept when the view does not ask for a clear.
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
  // Pruning waits until drawing is over, because DrawScene holds pointers to cache entries while
  // it works.
  Prune();
  Charge(FrameArea::Uploads);
  if (profiled_) {
    glFinish();
    Charge(FrameArea::Drawing);
  }
  // With the pointer reset, Charge does nothing between frames.
  profiled_ = nullptr;
}

// The calls stand after the work they name, so moving a step across one of them books its time
// under another area.
void GlRenderer::Charge(FrameArea area) const {
  if (profiled_) profiled_->Charge(area);
}

namespace {

// Clip-space corners of a local box under `mvp`.
void ClipCorners(const Matrix4x4& mvp, Vector3 mn, Vector3 mx, Vector4 out[8]) {
  // The bits of k choose min or max per axis: k = 5 is binary 101 and gives max x, min y, max z.
  for (int k = 0; k < 8; ++k)
    out[k] = mvp * Vector4(k & 1 ? mx.x : mn.x, k & 2 ? mx.y : mn.y, k & 4 ? mx.z : mn.z, 1.0f);
}

// Whether all of the box lies beyond one plane of the view volume (then nothing of it is drawn).
bool OutsideView(const Vector4 c[8]) {
  // Each plane test is linear in clip space, so when it holds for the eight corners it holds for
  // the whole box, and no divide by w is needed. A box outside near a corner of the view may pass
  // every test and is then drawn, which costs time but loses nothing.
  auto all = [&](auto outside) {
    for (int k = 0; k < 8; ++k)
      if (!outside(c[k])) return false;
    return true;
  };
  return all([](const Vector4& v) { return v.x > v.w; }) || all([](const Vector4& v) { return v.x < -v.w; }) ||
         all([](const Vector4& v) { return v.y > v.w; }) || all([](const Vector4& v) { return v.y < -v.w; }) ||
         all([](const Vector4& v) { return v.z > v.w; }) || all([](const Vector4& v) { return v.z < -v.w; });
}

// The pixels the box can light, a pixel wider on every side; the whole screen when part of it is
// at or behind the eye.
ScreenBox PixelBox(const Vector4 c[8], float width, float height) {
  constexpr float kInf = Mathf::Infinity;
  float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
  for (int k = 0; k < 8; ++k) {
    // Dividing by a w near or below zero would flip or blow up the position. An infinite box
    // overlaps everything. The negated comparison sends NaN the same way.
    if (!(c[k].w > 1e-6f)) return {-kInf, -kInf, kInf, kInf};
    // With a width of 800, x / w = 0.5 lands on pixel (0.25 + 0.5) * 800 = 600. y runs upwards, as
    // in GL.
    const float x = (c[k].x / c[k].w * 0.5f + 0.5f) * width, y = (c[k].y / c[k].w * 0.5f + 0.5f) * height;
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  // std::min and std::max pass over a NaN here, so if no corner gave a usable number the limits
  // are still inverted, and the whole screen is returned.
  if (!(x0 <= x1 && y0 <= y1)) return {-kInf, -kInf, kInf, kInf};
  // A span from 600.3 to 640.2 becomes 599 to 642.
  return {std::floor(x0) - 1, std::floor(y0) - 1, std::ceil(x1) + 1, std::ceil(y1) + 1};
}

// The inverse transpose of the upper 3x3, column by column, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  const Matrix4x4 n = model.inverse().transpose();
  const float m3[9] = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
  std::memcpy(out, m3, sizeof m3);
}

constexpr int kInstanceFloats = 16 + 9;  // the model matrix, then the normal matrix

}  // namespace

// Works in passes: cull and list the items, sort them, bring programs and GPU copies up to date,
// merge items into batches, upload the instance data in one go, then draw. Later passes index the
// sorted list, so it must not be reordered after the sort.
void GlRenderer::DrawScene(const RenderView& view, const RenderWorld& world) {
  struct Item {
    const Renderer* renderer;
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // null draws the error colour
    Matrix4x4 model;
    int queue;
    float depth;   // distance along the view, for sorting see-through things back to front
    size_t order;  // list order, so that ties draw the same way every run
    const std::string* shaderName;
    ScreenBox box;
    // Entry in the mesh cache, measured by InfoFor during culling; its buffers are filled later by
    // MeshFor, for items that get drawn.
    GpuMesh* gpu;
    Program* program = nullptr;
  };
  const Matrix4x4 vp = view.projection * view.view;
  int viewport[4] = {0, 0, 1, 1};
  // The size comes from the viewport that RenderFrame has set, so the pixel boxes refer to the
  // same area that is drawn to.
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float width = static_cast<float>(viewport[2]), height = static_cast<float>(viewport[3]);
  static const std::string kNoShader;
  std::vector<Item> items;
  const auto& list = world.renderers();
  items.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Renderer* r = list[i];
    const int layer = r->gameObject() ? r->gameObject()->layer : 0;
    // The range check also keeps the shift defined. Layer 5 tests bit 32 of the mask, and a
    // renderer without a game object counts as layer 0.
    if (layer < 0 || layer > 31 || !(static_cast<uint32_t>(view.cullingMask) & (1u << layer))) continue;
    std::shared_ptr<Mesh> mesh = r->renderMesh();
    if (!mesh || mesh->triangles().empty()) continue;
    const Matrix4x4 model = r->renderMatrix();
    // The box of the vertices as they are (the mesh's own bounds may be stale).
    GpuMesh& g = InfoFor(mesh);
    Vector4 corners[8];
    ClipCorners(vp * model, g.localMin, g.localMax, corners);
    if (OutsideView(corners)) {
      // Counts renderers, not items: one with three materials adds one.
      ++stats_.culled;
      continue;
    }
    const ScreenBox box = PixelBox(corners, width, height);
    const Vector3 centre = model.MultiplyPoint3x4(mesh->bounds().center);
    // The view looks down negative z, so a centre at z = -5 gets depth 5 and is blended before one
    // at depth 2.
    const Vector4 eye = view.view * Vector4(centre.x, centre.y, centre.z, 1);
    // The whole mesh is drawn once per material. A renderer with an empty material list draws
    // nothing.
    for (const auto& m : r->sharedMaterials()) {
      const int queue = m ? m->renderQueue() : RenderQueue::Geometry;
      const Shader* shader = m ? m->shader().get() : nullptr;
      items.push_back({r, mesh, m, model, queue, -eye.z, i, shader ? &shader->name() : &kNoShader, box, &g});
    }
  }
  // Opaque items are grouped by shader name to save program switches; blended ones go by depth
  // first, since their order shows. Materials of one renderer tie on `order` when their shader
  // names match, and the stable sort keeps them in list order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (IsTransparentQueue(a.queue) && a.depth != b.depth) return a.depth > b.depth;
    if (a.material != b.material && *a.shaderName != *b.shaderName) return *a.shaderName < *b.shaderName;
    return a.order < b.order;
  });
  Charge(FrameArea::Culling);

  // Programs, meshes and textures current before the first draw.
  for (Item& it : items) {
    it.program = it.material ? ProgramFor(*it.material, *it.gpu) : error_.get();
    // The item stays in the list, so indices still match; the draw loop skips it with the same
    // test.
    if (!it.program || !it.program->id) continue;
    MeshFor(it.mesh);
    if (it.material) UploadTextures(*it.program, *it.material);
  }
  Charge(FrameArea::Uploads);

  // One draw call for props of one mesh and one material where drawing them together leaves the
  // picture as it was.
  std::vector<ScreenBox> boxes(items.size());
  for (size_t k = 0; k < items.size(); ++k) boxes[k] = items[k].box;
  std::map<std::tuple<const Material*, const GpuMesh*, const Program*>, uint32_t> kindOf;
  std::vector<uint32_t> kinds(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    const Item& it = items[k];
    // Items of equal kind may share a draw call. By default an item's kind is its own index, which
    // nothing else has. Batchable items take the index of the first with the same material, mesh
    // and program: if items 0 and 2 match, the kinds are 0, 1, 0.
    kinds[k] = static_cast<uint32_t>(k);
    if (it.material && it.program && it.program->instanced)
      kinds[k] = kindOf.try_emplace({it.material.get(), it.gpu, it.program}, kinds[k]).first->second;
  }
  const auto batches = MergeDisjointDraws(boxes, kinds, width, height);
  std::vector<float>& instances = instanceScratch_;
  instances.assign(items.size() * kInstanceFloats, 0.0f);
  {
    // Slots are filled in batch order, so the instances of a batch lie side by side and can be
    // drawn from one starting offset. The draw loop counts through the batches in the same order.
    size_t slot = 0;
    for (const auto& batch : batches)
      for (uint32_t k : batch) {
        float* out = &instances[slot++ * kInstanceFloats];
        std::memcpy(out, items[k].model.m, 16 * sizeof(float));
        NormalMatrix(items[k].model, out + 16);
      }
  }
  Charge(FrameArea::Culling);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
               GL_STREAM_DRAW);
  Charge(FrameArea::Uploads);

  const LightingSettings& light = world.lighting;
  const Vector3 ld = light.lightDirection.normalized();
  glEnable(GL_DEPTH_TEST);
  // Equal depth has to pass, because a mesh with several materials is drawn again over the same
  // surface.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // our triangles wind clockwise seen from their front
  glCullFace(GL_BACK);
  // A software rasteriser that bins the frame into tiles (llvmpipe) rasterises nothing before a
  // flush, so the blended pass would be set up on this thread while its worker threads wait. One
  // flush before a large blended pass lets them rasterise the opaque scene meanwhile; it costs a
  // store and a reload of the tiles, so a small blended pass goes without. A GPU driver only
  // submits the opaque work a little earlier.
  size_t blendedTriangles = 0;
  for (const auto& batch : batches)
    if (const Item& it = items[batch.front()]; IsTransparentQueue(it.queue) && it.gpu)
      blendedTriangles += it.gpu->indexCount / 3 * batch.size();
  bool flushBeforeBlended = blendedTriangles >= kFlushBeforeBlendedTriangles;
  Program* current = nullptr;
  size_t firstInstance = 0;
  for (const auto& batch : batches) {
    const size_t instance = firstInstance;
    // Advanced before any `continue` below, so a skipped batch still uses up its slots and later
    // ones find their own matrices.
    firstInstance += batch.size();
    // The first item speaks for the batch, since items share a kind only when material, mesh and
    // program agree.
    const Item& it = items[batch.front()];
    const bool transparent = IsTransparentQueue(it.queue);
    if (transparent && flushBeforeBlended) {
      if (instance > 0) glFlush();  // only when an opaque pass came before
      flushBeforeBlended = false;
    }
    const bool doubleSided = it.material && it.material->shader() && it.material->shader()->doubleSided();
    if (doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    if (transparent) {
      // Back to front (sorted above), blended over what is drawn, tested against but not
      // writing depth.
      glEnable(GL_BLEND);
      // Alpha uses a source factor of one so that coverage adds up correctly: 0.5 drawn over 0
      // leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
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
    if (!g->uploaded || g->indexCount == 0) continue;
    // Camera and light values are the same for the whole pass, so they are sent once when the
    // program changes. glUniform acts on the program in use, hence glUseProgram first.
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
    // A shader of the game's own may still take its matrices as uniforms (then it has no batches).
    if (auto u = p->uniforms.find("hs_Model"); u != p->uniforms.end()) SetMatrix(u->second.location, it.model);
    if (auto u = p->uniforms.find("hs_NormalMatrix"); u != p->uniforms.end()) SetNormalMatrix(u->second.location, it.model);
    // Depends on the mesh and not the program, so it is sent for each draw.
    if (auto u = p->uniforms.find("hs_HasNormals"); u != p->uniforms.end())
      glUniform1f(u->second.location, g->hasNormals ? 1.0f : 0.0f);
    if (it.material) ApplyMaterial(*p, *it.material);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // GL 3.3 has no draw call with a base instance, so the attribute pointers are moved instead.
    // With 100 bytes per instance, instance 3 starts at byte 300: its model columns are at 300,
    // 316, 332 and 348, its normal columns at 364, 376 and 388.
    const size_t base = instance * kInstanceFloats * sizeof(float);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(kInstanceModelLocation + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(kInstanceNormalLocation + c, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + (16 + c * 3) * sizeof(float)));
    // A plain draw reads the per-instance attributes of the first instance, so the pointers above
    // serve both calls.
    if (batch.size() == 1) glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    else glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.size()));
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  // Puts back the state that the following passes expect. Face culling may be left either way, and
  // both of them turn it off themselves.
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
  // Depth-tested lines go first, then the untested ones, which so end up on top of the scene and
  // of the other lines.
  for (bool depth : {true, false}) {
    std::vector<float> data;
    for (const DebugSegment& s : segments) {
      if (s.depthTest != depth) continue;
      // Each segment gives two vertices of 7 floats, so three segments make 42 floats and a vertex
      // count of 6.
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

// Draws one list over the picture so far, without depth. RenderFrame may call it twice per frame;
// each call refills the shared UI buffers.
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
  const std::vector<UiBatch> batches =
      MergeBatches(list, static_cast<float>(width), static_cast<float>(height), uiIndexScratch_);
  Charge(FrameArea::UiBatching);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
               list.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndexScratch_.size() * sizeof(uint32_t)),
               uiIndexScratch_.data(), GL_STREAM_DRAW);
  // Uploading ahead of the draws keeps this time apart from drawing; the lookups in the loop below
  // then find current copies.
  for (const UiBatch& b : batches) TextureFor(b.texture);
  Charge(FrameArea::Uploads);
  for (const UiBatch& b : batches) {
    if (b.indexCount == 0) continue;
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Edges are rounded outwards so that partly covered pixels stay: 10.4 to 20.2 becomes 10 to
      // 21, 11 pixels wide. glScissor measures y from the bottom, and the clip rectangle is passed
      // on without a flip.
      const int x0 = static_cast<int>(std::floor(b.clip.xMin())), y0 = static_cast<int>(std::floor(b.clip.yMin()));
      const int x1 = static_cast<int>(std::ceil(b.clip.xMax())), y1 = static_cast<int>(std::ceil(b.clip.yMax()));
      // A negative width or height is a GL error, so an inverted clip rectangle becomes an empty
      // one and hides the batch.
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
    // With an element buffer bound, this argument is a byte offset: firstIndex 6 means byte 24.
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

// Returns tightly packed RGB with the top row first, or an empty vector when either size is 0.
// glReadPixels waits for pending drawing, so this stalls until the GPU has caught up.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  if (rgb.empty()) return rgb;
  std::vector<uint8_t> raw(rgb.size());
  // With the default alignment of 4, GL would pad a 5-pixel row from 15 to 16 bytes and the data
  // would no longer fit `raw`.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
  const size_t row = static_cast<size_t>(width) * 3;
  for (int y = 0; y < height; ++y)  // GL rows run up, PNG rows down
    std::memcpy(&rgb[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row], row);
  return rgb;
}

// The caches hold weak pointers and so do not keep meshes or textures alive. GPU copies whose
// owner has gone are freed here at the end of each frame, with the GL context current.
void GlRenderer::Prune() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.mesh.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      // erase() returns the next entry, so the loop steps forward by hand only when nothing was
      // removed.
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
