// Compute shaders run on the CPU: kernels are C++ functions called once per thread id over the
// dispatched thread groups, in parallel; each thread id is expected to write its own cells.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/compute_buffer.h"
#include "engine/render/render_texture.h"

namespace engine {

struct uint3 {
  uint32_t x = 0, y = 0, z = 0;
  bool operator==(const uint3&) const = default;
};

// What one dispatch gives its kernel: the shader's values and the kernel's bindings, by name.
// Lookups are safe from any thread. A name that is not bound gives 0 or null and is reported
// in an error after the dispatch.
class ComputeContext {
 public:
  int GetInt(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  ComputeBuffer* GetBuffer(std::string_view name) const;
  RenderTexture* GetTexture(std::string_view name) const;
  // The buffer's elements as T; empty (and reported) when unbound or when sizeof(T) is not
  // its stride.
  template <class T>
  std::span<T> Buffer(std::string_view name) const {
    ComputeBuffer* b = GetBuffer(name);
    if (!b) return {};
    std::span<T> view = b->As<T>();
    if (view.empty()) Report(name, "a structured buffer whose stride is not the element size");
    return view;
  }

  uint3 threadGroupSize;  // the kernel's [numthreads]
  uint3 threadGroups;     // the dispatch's group counts

 private:
  friend class ComputeShader;
  void Report(std::string_view name, const char* what) const;

  std::vector<std::pair<std::string, int>> ints_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Vector4>> vectors_;
  std::vector<std::pair<std::string, ComputeBuffer*>> buffers_;
  std::vector<std::pair<std::string, RenderTexture*>> textures_;
  mutable std::mutex problemMutex_;
  mutable std::vector<std::string> problems_;
};

using KernelFunction = std::function<void(uint3 id, const ComputeContext& context)>;

struct KernelDesc {
  std::string name;
  uint3 threadGroupSize{1, 1, 1};  // x, y <= 1024, z <= 64, x*y*z <= 1024, none 0
  KernelFunction body;
  // Bindings the kernel needs: a dispatch without any of them logs an error and runs nothing.
  std::vector<std::string> buffers;
  std::vector<std::string> textures;  // read-write textures: created, with enableRandomWrite
};

class ComputeShader {
 public:
  explicit ComputeShader(std::string shaderName) : name(std::move(shaderName)) {}
  ComputeShader(const ComputeShader&) = delete;
  ComputeShader& operator=(const ComputeShader&) = delete;

  std::string name;

  // The kernel's index, or -1 with a logged error for a bad description or a taken name.
  int AddKernel(KernelDesc kernel);
  // -1 and a logged error when unknown.
  int FindKernel(std::string_view kernelName) const;
  bool HasKernel(std::string_view kernelName) const;
  // For an invalid index: a logged error and 1, 1, 1, so callers dividing by them stay safe.
  void GetKernelThreadGroupSizes(int kernel, uint32_t& x, uint32_t& y, uint32_t& z) const;

  // Values shared by every kernel of the shader, as the original's uniforms.
  void SetInt(std::string_view valueName, int value);
  void SetBool(std::string_view valueName, bool value) { SetInt(valueName, value ? 1 : 0); }
  void SetFloat(std::string_view valueName, float value);
  void SetVector(std::string_view valueName, Vector4 value);
  // Bindings of one kernel.
  void SetBuffer(int kernel, std::string_view bufferName, std::shared_ptr<ComputeBuffer> buffer);
  void SetTexture(int kernel, std::string_view textureName, std::shared_ptr<RenderTexture> texture);

  // Runs the kernel for every thread id of groups (0..gx-1, 0..gy-1, 0..gz-1) x threadGroupSize;
  // ids past the data are the kernel's to skip, as on a GPU. A count of 0 runs nothing; a
  // negative count, one above 65535, an invalid kernel or a missing binding logs an error and
  // runs nothing. Bound textures not yet created are created first.
  void Dispatch(int kernel, int threadGroupsX, int threadGroupsY, int threadGroupsZ);

  // The registry of compute shader assets.
  static void Register(std::shared_ptr<ComputeShader> shader);
  static void Unregister(std::string_view shaderName);
  // Null and a logged error when unknown.
  static std::shared_ptr<ComputeShader> Find(std::string_view shaderName);

 private:
  struct Kernel {
    KernelDesc desc;
    std::vector<std::pair<std::string, std::shared_ptr<ComputeBuffer>>> buffers;
    std::vector<std::pair<std::string, std::shared_ptr<RenderTexture>>> textures;
  };
  bool ValidKernel(int kernel, const char* op) const;

  std::vector<Kernel> kernels_;
  std::vector<std::pair<std::string, int>> ints_;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Vector4>> vectors_;
};

}  // namespace engine
