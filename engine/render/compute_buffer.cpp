// Compute buffer allocation limits and copy range checks.
#include "engine/render/compute_buffer.h"

#include "engine/core/log.h"

namespace engine {

// Sizes a buffer's storage and guards the typed copies in and out of it. A rejected count or
// stride leaves the storage empty, which is what IsValid tests, so such a buffer fails CheckCopy
// just as a released one does. SetData and GetData call CheckCopy before touching any bytes.
ComputeBuffer::ComputeBuffer(int count, int stride) {
  const uint64_t total = count > 0 && stride > 0 ? static_cast<uint64_t>(count) * static_cast<uint64_t>(stride) : 0;
  if (count <= 0 || stride <= 0 || stride % 4 != 0 || stride > 2048 || total > (uint64_t{1} << 31)) {
    Debug::Errorf("ComputeBuffer: count {} and stride {} are not allowed (count >= 1, stride a multiple of 4 "
                  "up to 2048, at most 2 GiB); the buffer is not valid",
                  count, stride);
    return;
  }
  count_ = count;
  stride_ = stride;
  bytes_.assign(static_cast<size_t>(total));
}

void ComputeBuffer::Release() { bytes_.clear(); }

bool ComputeBuffer::CheckCopy(const char* op, size_t arraySize, size_t arrayStart, size_t bufferStart, size_t n,
                              size_t elementSize) const {
  if (!IsValid()) {
    Debug::Errorf("ComputeBuffer.{}: the buffer is released or was never valid; nothing copied", op);
    return false;
  }
  const size_t capacity = bytes_.size() / elementSize;  // whole elements of T that fit
  // Each start is tested before it is subtracted, so the differences cannot wrap and no sum can
  // overflow. With 60 bytes and 16-byte elements the capacity is 3: bufferStart 2 takes n 1 but
  // not n 2.
  if (arrayStart > arraySize || n > arraySize - arrayStart || bufferStart > capacity || n > capacity - bufferStart) {
    Debug::Errorf("ComputeBuffer.{}: {} elements of {} bytes from array index {} (array of {}) at buffer element {} "
                  "do not fit a buffer of {} x {} bytes; nothing copied",
                  op, n, elementSize, arrayStart, arraySize, bufferStart, count_, stride_);
    return false;
  }
  return true;
}

}  // namespace engine
