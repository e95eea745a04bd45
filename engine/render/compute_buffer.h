// Structured GPU buffers for compute kernels: count elements of stride bytes, held on the CPU.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace engine {

class ComputeBuffer {
 public:
  // count >= 1; stride a multiple of 4 from 4 to 2048; at most 2 GiB in all (the original's
  // limits). Anything else logs an error and gives a buffer that is not valid.
  ComputeBuffer(int count, int stride);
  ComputeBuffer(const ComputeBuffer&) = delete;
  ComputeBuffer& operator=(const ComputeBuffer&) = delete;

  int count() const { return count_; }
  int stride() const { return stride_; }
  bool IsValid() const { return !bytes_.empty(); }
  // Frees the storage; the buffer is no longer valid.
  void Release();

  // Copies elements of T starting at element 0. Reading or writing past the end, or a released
  // buffer, logs an error and copies nothing.
  template <class T>
  bool SetData(std::span<const T> data) { return SetData(data, 0, 0, data.size()); }
  template <class T>
  bool SetData(const std::vector<T>& data) { return SetData(std::span<const T>(data)); }
  // Copies n elements from data[sourceStart] to element bufferStart (in units of T).
  template <class T>
  bool SetData(std::span<const T> data, size_t sourceStart, size_t bufferStart, size_t n) {
    static_assert(std::is_trivially_copyable_v<T>, "buffer elements are copied as bytes");
    if (!CheckCopy("SetData", data.size(), sourceStart, bufferStart, n, sizeof(T))) return false;
    if (n) std::memcpy(bytes_.data() + bufferStart * sizeof(T), data.data() + sourceStart, n * sizeof(T));
    return true;
  }
  // Fills all of `out`.
  template <class T>
  bool GetData(std::span<T> out) const { return GetData(out, 0, 0, out.size()); }
  template <class T>
  bool GetData(std::vector<T>& out) const { return GetData(std::span<T>(out)); }
  template <class T>
  bool GetData(std::span<T> out, size_t destStart, size_t bufferStart, size_t n) const {
    static_assert(std::is_trivially_copyable_v<T>, "buffer elements are copied as bytes");
    if (!CheckCopy("GetData", out.size(), destStart, bufferStart, n, sizeof(T))) return false;
    if (n) std::memcpy(out.data() + destStart, bytes_.data() + bufferStart * sizeof(T), n * sizeof(T));
    return true;
  }

  // The elements as T, for kernels. Empty when sizeof(T) is not the stride or the buffer is not
  // valid (no log: kernels run off the main thread). Alignment: storage is 16-byte aligned.
  template <class T>
  std::span<T> As() {
    static_assert(std::is_trivially_copyable_v<T>, "buffer elements are read as bytes");
    static_assert(alignof(T) <= 16, "buffer storage is 16-byte aligned");
    if (!IsValid() || sizeof(T) != static_cast<size_t>(stride_)) return {};
    return {reinterpret_cast<T*>(bytes_.data()), static_cast<size_t>(count_)};
  }
  std::span<uint8_t> bytes() { return {bytes_.data(), bytes_.size()}; }

 private:
  bool CheckCopy(const char* op, size_t arraySize, size_t arrayStart, size_t bufferStart, size_t n,
                 size_t elementSize) const;

  struct alignas(16) Block { uint8_t b[16]; };
  // Bytes over 16-byte blocks so that As<T>() is aligned for any element type.
  class Storage {
   public:
    void assign(size_t n) { blocks_.assign((n + 15) / 16, Block{}); size_ = n; }
    void clear() { blocks_.clear(); blocks_.shrink_to_fit(); size_ = 0; }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    uint8_t* data() { return blocks_.empty() ? nullptr : blocks_.front().b; }
    const uint8_t* data() const { return blocks_.empty() ? nullptr : blocks_.front().b; }
   private:
    std::vector<Block> blocks_;
    size_t size_ = 0;
  };

  int count_ = 0;
  int stride_ = 0;
  Storage bytes_;
};

}  // namespace engine
