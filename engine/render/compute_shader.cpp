// Kernel registration, bindings, dispatch over the worker pool, and the compute shader registry.
#include "engine/render/compute_shader.h"

#include <algorithm>
#include <exception>
#include <map>

#include "engine/core/log.h"
#include "engine/render/parallel.h"

namespace engine {
namespace {

// Stores kernels with their named values and bindings, and runs a kernel over a grid of thread
// groups on several threads. The setters keep values per shader and bindings per kernel; Dispatch
// checks them, copies them into a ComputeContext and hands that to the kernel body for each thread
// id. Errors met inside a body are collected under a mutex and logged once the parallel run is
// over. A separate registry, behind its own mutex, shares shaders by name.
template <class V>
void Put(std::vector<std::pair<std::string, V>>& list, std::string_view name, V value) {
  for (auto& [k, v] : list)
    if (k == name) { v = std::move(value); return; }
  list.emplace_back(std::string(name), std::move(value));
}

// The pointer leads into the list and holds only until the list changes. Null means the name is
// absent, which lets callers tell a stored 0 from a value never set.
template <class V>
const V* Get(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  for (const auto& [k, v] : list)
    if (k == name) return &v;
  return nullptr;
}

// The mutex guards the map. std::less<> lets find take a string_view without building a string.
struct ShaderRegistry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<ComputeShader>, std::less<>> shaders;
};
// The local static is built on the first call, so shaders can be registered even during static
// initialization.
ShaderRegistry& Registry() {
  static ShaderRegistry registry;
  return registry;
}

// The limit per axis keeps Dispatch's arithmetic in range: the product of three counts stays below
// 2^48, and the highest thread id on an axis is 65535 * 1024 - 1, which fits 32 bits.
constexpr int kMaxGroups = 65535;

}  // namespace

int ComputeContext::GetInt(std::string_view name) const {
  if (const int* v = Get(ints_, name)) return *v;
  Report(name, "an int that was never set");
  return 0;
}

float ComputeContext::GetFloat(std::string_view name) const {
  if (const float* v = Get(floats_, name)) return *v;
  Report(name, "a float that was never set");
  return 0.0f;
}

Vector4 ComputeContext::GetVector(std::string_view name) const {
  if (const Vector4* v = Get(vectors_, name)) return *v;
  Report(name, "a vector that was never set");
  return {};
}

// The stored value is itself a pointer, so Get returns a pointer to it. Dispatch binds only valid
// buffers, so a released one is reported here as not bound.
ComputeBuffer* ComputeContext::GetBuffer(std::string_view name) const {
  if (ComputeBuffer* const* v = Get(buffers_, name)) return *v;
  Report(name, "a buffer that is not bound");
  return nullptr;
}

RenderTexture* ComputeContext::GetTexture(std::string_view name) const {
  if (RenderTexture* const* v = Get(textures_, name)) return *v;
  Report(name, "a texture that is not bound");
  return nullptr;
}

// Called from kernel bodies on several threads at once, hence the lock. A body may miss the same
// name for every thread id, so equal lines are kept once and the log gets one error per problem.
void ComputeContext::Report(std::string_view name, const char* what) const {
  std::string line = fmt::format("'{}' is {}", name, what);
  std::lock_guard<std::mutex> lock(problemMutex_);
  if (std::find(problems_.begin(), problems_.end(), line) == problems_.end()) problems_.push_back(std::move(line));
}

int ComputeShader::AddKernel(KernelDesc kernel) {
  const uint3 s = kernel.threadGroupSize;
  const uint64_t threads = uint64_t{s.x} * s.y * s.z;
  const char* problem = nullptr;
  // The first failing test names the problem. The limits per axis come before the product, so 32 x
  // 32 x 1 (1024 threads) passes while 32 x 32 x 2 (2048) is refused. HasKernel is used because
  // FindKernel would log an error for a free name.
  if (kernel.name.empty()) problem = "it has no name";
  else if (!kernel.body) problem = "it has no body";
  else if (s.x == 0 || s.y == 0 || s.z == 0 || s.x > 1024 || s.y > 1024 || s.z > 64 || threads > 1024)
    problem = "its thread-group size is outside x, y <= 1024, z <= 64, x*y*z <= 1024 (none 0)";
  else if (HasKernel(kernel.name)) problem = "the name is taken";
  if (problem) {
    Debug::Errorf("ComputeShader '{}': kernel '{}' ({}, {}, {}) not added: {}", name, kernel.name, s.x, s.y, s.z,
                  problem);
    return -1;
  }
  // The index is the position in the vector. Kernels are never removed, so an index once returned
  // stays valid for this shader.
  kernels_.push_back({std::move(kernel), {}, {}});
  return static_cast<int>(kernels_.size()) - 1;
}

bool ComputeShader::HasKernel(std::string_view kernelName) const {
  return std::any_of(kernels_.begin(), kernels_.end(), [&](const Kernel& k) { return k.desc.name == kernelName; });
}

int ComputeShader::FindKernel(std::string_view kernelName) const {
  for (size_t i = 0; i < kernels_.size(); ++i)
    if (kernels_[i].desc.name == kernelName) return static_cast<int>(i);
  Debug::Errorf("ComputeShader '{}': FindKernel: no kernel named '{}'", name, kernelName);
  return -1;
}

bool ComputeShader::ValidKernel(int kernel, const char* op) const {
  if (kernel >= 0 && static_cast<size_t>(kernel) < kernels_.size()) return true;
  Debug::Errorf("ComputeShader '{}': {}: kernel index {} is invalid ({} kernels)", name, op, kernel,
                kernels_.size());
  return false;
}

void ComputeShader::GetKernelThreadGroupSizes(int kernel, uint32_t& x, uint32_t& y, uint32_t& z) const {
  if (!ValidKernel(kernel, "GetKernelThreadGroupSizes")) {
    x = y = z = 1;
    return;
  }
  const uint3 s = kernels_[static_cast<size_t>(kernel)].desc.threadGroupSize;
  x = s.x;
  y = s.y;
  z = s.z;
}

void ComputeShader::SetInt(std::string_view valueName, int value) { Put(ints_, valueName, value); }
void ComputeShader::SetFloat(std::string_view valueName, float value) { Put(floats_, valueName, value); }
void ComputeShader::SetVector(std::string_view valueName, Vector4 value) { Put(vectors_, valueName, value); }

// Setting null unbinds: the entry stays in the list, but Dispatch skips it.
void ComputeShader::SetBuffer(int kernel, std::string_view bufferName, std::shared_ptr<ComputeBuffer> buffer) {
  if (!ValidKernel(kernel, "SetBuffer")) return;
  Put(kernels_[static_cast<size_t>(kernel)].buffers, bufferName, std::move(buffer));
}

void ComputeShader::SetTexture(int kernel, std::string_view textureName, std::shared_ptr<RenderTexture> texture) {
  if (!ValidKernel(kernel, "SetTexture")) return;
  Put(kernels_[static_cast<size_t>(kernel)].textures, textureName, std::move(texture));
}

// All checks come before the first body call, so a refused dispatch writes no output. The order is
// kernel index, group counts, bound textures, then the names the kernel declares as needed.
void ComputeShader::Dispatch(int kernel, int threadGroupsX, int threadGroupsY, int threadGroupsZ) {
  if (!ValidKernel(kernel, "Dispatch")) return;
  Kernel& k = kernels_[static_cast<size_t>(kernel)];
  const std::string& kernelName = k.desc.name;
  for (int g : {threadGroupsX, threadGroupsY, threadGroupsZ}) {
    if (g < 0 || g > kMaxGroups) {
      Debug::Errorf("ComputeShader '{}': Dispatch of '{}' with thread groups ({}, {}, {}): each count must be "
                    "0 to {}; nothing ran",
                    name, kernelName, threadGroupsX, threadGroupsY, threadGroupsZ, kMaxGroups);
      return;
    }
  }

  ComputeContext context;
  context.threadGroupSize = k.desc.threadGroupSize;
  context.threadGroups = {static_cast<uint32_t>(threadGroupsX), static_cast<uint32_t>(threadGroupsY),
                          static_cast<uint32_t>(threadGroupsZ)};
  // The context gets its own copies of the values, while buffers and textures go in as raw
  // pointers whose ownership stays with the kernel's bindings.
  context.ints_ = ints_;
  context.floats_ = floats_;
  context.vectors_ = vectors_;
  for (auto& [bufferName, buffer] : k.buffers)
    if (buffer && buffer->IsValid()) context.buffers_.emplace_back(bufferName, buffer.get());
  for (auto& [textureName, texture] : k.textures) {
    if (!texture) continue;
    // This covers every bound texture, including those the kernel does not list as needed. It is
    // tested before Create, so a texture without random write is not created here.
    if (!texture->enableRandomWrite()) {
      Debug::Errorf("ComputeShader '{}': kernel '{}' writes texture '{}' ('{}'), which lacks enableRandomWrite; "
                    "nothing ran",
                    name, kernelName, textureName, texture->name);
      return;
    }
    if (!texture->IsCreated() && !texture->Create()) {
      Debug::Errorf("ComputeShader '{}': kernel '{}': texture '{}' ('{}') could not be created; nothing ran", name,
                    kernelName, textureName, texture->name);
      return;
    }
    context.textures_.emplace_back(textureName, texture.get());
  }
  // The search runs over the context rather than the kernel's bindings, so a buffer that was set
  // but later released counts as missing.
  for (const std::string& needed : k.desc.buffers) {
    if (!Get(context.buffers_, needed)) {
      Debug::Errorf("ComputeShader '{}': kernel '{}' needs buffer '{}', which is not set or was released; "
                    "nothing ran",
                    name, kernelName, needed);
      return;
    }
  }
  for (const std::string& needed : k.desc.textures) {
    if (!Get(context.textures_, needed)) {
      Debug::Errorf("ComputeShader '{}': kernel '{}' needs texture '{}', which is not set; nothing ran", name,
                    kernelName, needed);
      return;
    }
  }

  const uint64_t gx = context.threadGroups.x, gy = context.threadGroups.y, gz = context.threadGroups.z;
  const uint64_t groups = gx * gy * gz;
  // A zero count ends here, after the checks and any texture creation, and before gx and gy are
  // used as divisors.
  if (groups == 0) return;
  const uint3 size = k.desc.threadGroupSize;
  const KernelFunction& body = k.desc.body;
  std::mutex failMutex;
  std::string failure;
  auto runGroups = [&](uint64_t begin, uint64_t end) {
    try {
      for (uint64_t g = begin; g < end; ++g) {
        // Turns the flat group number into coordinates, with x running fastest. With gx 4 and gy
        // 3, group 17 gives bx 1, by 4 % 3 = 1 and bz 17 / 12 = 1; back again, 1 + 1 * 4 + 1 * 12
        // = 17.
        const uint32_t bx = static_cast<uint32_t>(g % gx);
        const uint32_t by = static_cast<uint32_t>((g / gx) % gy);
        const uint32_t bz = static_cast<uint32_t>(g / (gx * gy));
        for (uint32_t tz = 0; tz < size.z; ++tz)
          for (uint32_t ty = 0; ty < size.y; ++ty)
            for (uint32_t tx = 0; tx < size.x; ++tx)
              body({bx * size.x + tx, by * size.y + ty, bz * size.z + tz}, context);
      }
    } catch (const std::exception& e) {
      // An exception ends only the chunk it was thrown in, and the message recorded first is kept.
      // Catching it here stops it from leaving the worker's call.
      std::lock_guard<std::mutex> lock(failMutex);
      if (failure.empty()) failure = e.what();
    } catch (...) {
      std::lock_guard<std::mutex> lock(failMutex);
      if (failure.empty()) failure = "unknown exception";
    }
  };
  // Several chunks per thread keep the threads busy when groups cost unevenly.
  const uint64_t chunk = std::max<uint64_t>(1, groups / (static_cast<uint64_t>(ParallelFor::ThreadCount()) * 8));
  // With 1000 groups and 8 threads a chunk is 1000 / 64 = 15 groups; with fewer than 64 groups it
  // is 1. The code below reads failure and problems_ without a lock, so Run must not return before
  // every chunk has finished.
  ParallelFor::Run(groups, chunk, runGroups);

  // Textures are marked even after a failure, since the groups that did run may have written to
  // them.
  for (auto& [textureName, texture] : context.textures_) texture->MarkChanged();
  if (!failure.empty())
    Debug::Errorf("ComputeShader '{}': kernel '{}' threw '{}'; its output is incomplete", name, kernelName, failure);
  for (const std::string& problem : context.problems_)
    Debug::Errorf("ComputeShader '{}': kernel '{}' read {}", name, kernelName, problem);
}

void ComputeShader::Register(std::shared_ptr<ComputeShader> shader) {
  if (!shader || shader->name.empty()) {
    Debug::LogError("ComputeShader.Register: a compute shader with a name is needed; not registered");
    return;
  }
  ShaderRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // A shader already registered under this name is replaced. The key is a copy of the name, so
  // changing the public name later does not move the entry.
  r.shaders[shader->name] = std::move(shader);
}

void ComputeShader::Unregister(std::string_view shaderName) {
  ShaderRegistry& r = Registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.shaders.find(shaderName);
  if (it != r.shaders.end()) r.shaders.erase(it);
}

// The caller shares ownership, so a shader it holds outlives Unregister. The inner block drops the
// lock before the error is logged.
std::shared_ptr<ComputeShader> ComputeShader::Find(std::string_view shaderName) {
  {
    ShaderRegistry& r = Registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.shaders.find(shaderName);
    if (it != r.shaders.end()) return it->second;
  }
  Debug::Errorf("ComputeShader.Find: no compute shader named '{}'", shaderName);
  return nullptr;
}

}  // namespace engine
