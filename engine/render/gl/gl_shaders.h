// GLSL (3.30 core) of the built-in shaders, attached to the shader registry by the renderer.
//
// A shader's sources leave out the #version line: the renderer prepends it and one
// "#define KEYWORD 1" per keyword of the shader that the material has on. Vertex attributes:
// 0 position, 1 normal, 2 uv, 3 colour. The renderer sets hs_Model, hs_ViewProjection,
// hs_NormalMatrix (mat3), hs_CameraPos, hs_LightDir (the way the light travels), hs_LightColor,
// hs_Ambient, hs_HasNormals (0 or 1); every other active uniform is read from the material by
// name (float, int, vec4 as colour or vector, sampler2D as texture).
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
