// GLSL (3.30 core) of the built-in shaders, attached to the shader registry by the renderer.
//
// A shader's sources leave out the #version line: the renderer prepends it and one
// "#define KEYWORD 1" per keyword of the shader that the material has on. Vertex attributes:
// 0 position, 1 normal, 2 uv, 3 colour, and per instance 4-7 i_Model (mat4) and 8-10
// i_NormalMatrix (mat3): a program that reads them has its draws of one mesh and one material
// batched. The renderer sets hs_ViewProjection, hs_CameraPos, hs_LightDir (the way the light
// travels), hs_LightColor, hs_Ambient, hs_HasNormals (0 or 1), and hs_Model and hs_NormalMatrix
// for a program that takes them as uniforms instead; every other active uniform is read from the
// material by name (float, int, vec4 as colour or vector, sampler2D as texture). A fragment
// program that mentions HS_NORMALS_NONZERO gets it defined for meshes whose interpolated normals
// cannot vanish, one that mentions HS_MAIN_TEX_WHITE for materials without a main texture.
#pragma once

namespace engine::gl {

// Gives every built-in shader without sources its GLSL. Shaders the game registers without
// sources are drawn with the standard program.
void AttachBuiltInShaderSources();

// The programs the renderer uses for itself.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace engine::gl
