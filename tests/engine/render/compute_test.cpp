// CPU compute: kernels and their thread ids, bindings, dispatch errors, buffers and the registry.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/render/compute_shader.h"
#include "engine/render/half.h"
#include "engine/render/parallel.h"
#include "engine/render/quiet_log.h"
#include "engine/render/texture2d.h"

using namespace engine;

namespace {

// Runs compute kernels on the CPU: a kernel is a C++ callable with a thread-group size, called for
// each thread id of the dispatched grid, and it finds its buffers, textures and integers by name
// through the context. A typical test adds a kernel, binds resources under the index it got,
// dispatches, and reads the buffer or texture back. Mistakes are logged instead of thrown at the
// caller, so the error tests create a QuietLog before the call and then look for message texts and
// counts.
struct VertInfo {
  Vector3 position;
  Vector3 normal;
};
// The buffers below are created with a stride of 24, so padding in this struct would break the
// element size they expect.
static_assert(sizeof(VertInfo) == 24);

// Width and height of the dispatched thread grid.
uint3 GridSize(const ComputeContext& c) {
  // 7 x 3 x 2 groups of size 3 x 5 x 1 give a grid of 21 x 15 x 2.
  return {c.threadGroups.x * c.threadGroupSize.x, c.threadGroups.y * c.threadGroupSize.y,
          c.threadGroups.z * c.threadGroupSize.z};
}

// A kernel counting how often each thread id ran, in buffer "hits" laid out x, then y, then z.
KernelDesc CountingKernel(uint3 size) {
  // The two lists at the end name the buffers the kernel needs and the textures it writes. The
  // increment is not atomic, so it relies on no two threads working on the same cell at once. In a
  // grid of 21 x 15 x 2, id (2, 1, 1) lands in cell 2 + 21 * (1 + 15 * 1) = 338.
  return {"Count", size,
          [](uint3 id, const ComputeContext& c) {
            const uint3 grid = GridSize(c);
            std::span<uint32_t> hits = c.Buffer<uint32_t>("hits");
            if (id.x >= grid.x || id.y >= grid.y || id.z >= grid.z) return;  // would be a fault
            ++hits[id.x + grid.x * (id.y + grid.y * id.z)];
          },
          {"hits"},
          {}};
}

}  // namespace

TEST(ComputeShader, DispatchRunsEveryThreadIdExactlyOnce) {
  struct Case { uint3 size; int gx, gy, gz; };
  const Case cases[] = {
      {{1, 1, 1}, 13, 1, 1}, {{3, 5, 1}, 7, 3, 2}, {{8, 8, 1}, 5, 3, 1}, {{4, 2, 3}, 3, 5, 7}, {{7, 1, 1}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size.x << "x" << c.size.y << "x" << c.size.z << " groups "
                                    << c.gx << "x" << c.gy << "x" << c.gz);
    ComputeShader shader("counter");
    const int kernel = shader.AddKernel(CountingKernel(c.size));
    ASSERT_EQ(kernel, 0);
    // One counter for each thread id: size 3 x 5 x 1 with 7 x 3 x 2 groups makes 15 * 42 = 630.
    // The buffer gets no initial data, so the final count of 1 also depends on it starting at
    // zero.
    const int total = static_cast<int>(c.size.x * c.size.y * c.size.z) * c.gx * c.gy * c.gz;
    auto hits = std::make_shared<ComputeBuffer>(total, 4);
    shader.SetBuffer(kernel, "hits", hits);
    QuietLog q;
    shader.Dispatch(kernel, c.gx, c.gy, c.gz);
    EXPECT_EQ(q.errors(), 0);
    // Filled with 99 so that a GetData that copied nothing could not pass for a correct count.
    std::vector<uint32_t> counts(static_cast<size_t>(total), 99);
    ASSERT_TRUE(hits->GetData(counts));
    for (int i = 0; i < total; ++i) ASSERT_EQ(counts[static_cast<size_t>(i)], 1u) << "cell " << i;
  }
}

TEST(ComputeShader, GroupsRunOnSeveralThreads) {
  if (ParallelFor::ThreadCount() < 2) GTEST_SKIP() << "one hardware thread";
  std::mutex mutex;
  std::set<std::thread::id> seen;
  ComputeShader shader("threads");
  // Each id waits until a second thread has joined, which only a parallel run can satisfy.
  const int kernel = shader.AddKernel({"Wait", {4, 1, 1}, [&](uint3, const ComputeContext&) {
                                         // The bound makes a serial run end and fail the check
                                         // below instead of hanging.
                                         for (int spins = 0; spins < 20'000'000; ++spins) {
                                           {
                                             // The lock lives in its own block so that it is
                                             // released before the yield; otherwise the thread
                                             // being waited for could not add itself.
                                             std::lock_guard<std::mutex> lock(mutex);
                                             seen.insert(std::this_thread::get_id());
                                             if (seen.size() >= 2) return;
                                           }
                                           std::this_thread::yield();
                                         }
                                       }});
  shader.Dispatch(kernel, 64, 1, 1);
  // Read without the mutex, since Dispatch returns only after its kernels have finished.
  EXPECT_GE(seen.size(), 2u);
}

TEST(ComputeShader, ADispatchInsideAKernelRunsInline) {
  ComputeShader inner("inner");
  const int innerKernel = inner.AddKernel(CountingKernel({2, 1, 1}));
  auto innerHits = std::make_shared<ComputeBuffer>(8, 4);
  inner.SetBuffer(innerKernel, "hits", innerHits);
  // Atomic because outer ids on different threads increase it before they take the mutex.
  std::atomic<int> outerRuns{0};
  std::mutex innerMutex;  // the inner shader's bindings are shared by the outer threads
  ComputeShader outer("outer");
  const int outerKernel = outer.AddKernel({"Outer", {1, 1, 1}, [&](uint3, const ComputeContext&) {
                                             ++outerRuns;
                                             // The lock also keeps the plain increments of the
                                             // inner kernel apart. It is held across the nested
                                             // dispatch, which would deadlock if that waited for
                                             // pool threads that are themselves waiting for this
                                             // mutex.
                                             std::lock_guard<std::mutex> lock(innerMutex);
                                             inner.Dispatch(innerKernel, 4, 1, 1);
                                           }});
  outer.Dispatch(outerKernel, 32, 1, 1);
  EXPECT_EQ(outerRuns.load(), 32);
  std::vector<uint32_t> counts(8);
  ASSERT_TRUE(innerHits->GetData(counts));
  // Four groups of two ids cover the eight cells once per inner dispatch, and 32 outer ids each
  // start one, so every cell ends at 32.
  for (uint32_t n : counts) EXPECT_EQ(n, 32u);
}

TEST(ComputeShader, BakesVertexDataIntoHalfTexturesReadBackOnTheCPU) {
  // The animation baker's contract: buffer "meshInfo" of frames x VertCount elements, kernel
  // "CSMain" writing "OutPosition" and "OutNormal" at (vertex, frame), one extra group per axis.
  const int vertCount = 1000, width = 1024, frames = 16;
  ComputeShader shader("InfoTexGen");
  shader.AddKernel({"CSMain", {8, 8, 1},
                    [](uint3 id, const ComputeContext& c) {
                      const int count = c.GetInt("VertCount");
                      RenderTexture* pos = c.GetTexture("OutPosition");
                      RenderTexture* nrm = c.GetTexture("OutNormal");
                      // The extra groups produce ids beyond the data, and this test drops them.
                      // Without it the columns past the last vertex would read elements of the
                      // next frame, and the last rows would read past the buffer.
                      if (static_cast<int>(id.x) >= count || static_cast<int>(id.y) >= pos->height()) return;
                      // Elements are stored frame by frame: vertex 5 of frame 2 is element 2 *
                      // 1000 + 5 = 2005.
                      const VertInfo& v = c.Buffer<VertInfo>("meshInfo")[id.y * count + id.x];
                      pos->WriteTexel(id.x, id.y, Color(v.position.x, v.position.y, v.position.z, 1));
                      nrm->WriteTexel(id.x, id.y, Color(v.normal.x, v.normal.y, v.normal.z, 1));
                    },
                    {"meshInfo"},
                    {"OutPosition", "OutNormal"}});
  const int kernel = shader.FindKernel("CSMain");
  ASSERT_EQ(kernel, 0);
  uint32_t gx = 0, gy = 0, gz = 0;
  shader.GetKernelThreadGroupSizes(kernel, gx, gy, gz);
  EXPECT_EQ(gx, 8u); EXPECT_EQ(gy, 8u); EXPECT_EQ(gz, 1u);

  std::vector<VertInfo> info;
  // The height changes with each frame and the normal flips its sign, so a mix-up of rows or of
  // the two textures would show.
  for (int f = 0; f < frames; ++f)
    for (int v = 0; v < vertCount; ++v)
      info.push_back({{v * 0.01f, f * 0.5f, -v * 0.001f}, {0, f % 2 ? 1.0f : -1.0f, 0}});
  auto buffer = std::make_shared<ComputeBuffer>(static_cast<int>(info.size()), 24);
  ASSERT_TRUE(buffer->SetData(info));
  std::shared_ptr<RenderTexture> textures[2];
  // Random write is switched on before Create, and Clear acts on the active target, so each
  // texture is made active first. The known background lets the test see which texels the kernel
  // left alone.
  for (auto& t : textures) {
    t = std::make_shared<RenderTexture>(width, frames, 0, RenderTextureFormat::ARGBHalf);
    t->SetEnableRandomWrite(true);
    t->Create();
    RenderTexture::SetActive(t.get());
    GL::Clear(true, true, Color::clear());
  }
  shader.SetInt("VertCount", vertCount);
  shader.SetBuffer(kernel, "meshInfo", buffer);
  shader.SetTexture(kernel, "OutPosition", textures[0]);
  shader.SetTexture(kernel, "OutNormal", textures[1]);
  QuietLog q;
  // 1000 / 8 + 1 = 126 groups cover 1008 columns, and 16 / 8 + 1 = 3 groups cover 24 rows. The
  // added group would be needed when a size does not divide evenly; here it makes a whole surplus
  // row of groups.
  shader.Dispatch(kernel, vertCount / static_cast<int>(gx) + 1, frames / static_cast<int>(gy) + 1, static_cast<int>(gz));
  // Releasing right away is allowed because the kernels are done with the buffer when Dispatch
  // returns.
  buffer->Release();
  EXPECT_EQ(q.errors(), 0);

  // ReadPixels takes its data from the active render texture, so this has to come first.
  RenderTexture::SetActive(textures[0].get());
  Texture2D positions(width, frames, TextureFormat::RGBAHalf);
  ASSERT_TRUE(positions.ReadPixels(Rect(0, 0, static_cast<float>(width), static_cast<float>(frames)), 0, 0));
  RenderTexture::SetActive(nullptr);
  // The texture holds 16-bit floats, which cannot represent a value such as 0.01f exactly.
  // Expected values take the same round trip, so the comparison can be exact.
  auto half = [](float f) { return HalfToFloat(FloatToHalf(f)); };
  for (int f = 0; f < frames; ++f) {
    // A step of 37 samples 28 vertices per frame and still reaches the last one, 27 * 37 = 999.
    for (int v = 0; v < vertCount; v += 37) {
      const Vector3 p = info[static_cast<size_t>(f * vertCount + v)].position;
      ASSERT_EQ(positions.GetPixel(v, f), Color(half(p.x), half(p.y), half(p.z), 1)) << v << "," << f;
    }
    EXPECT_EQ(positions.GetPixel(vertCount, f), Color::clear());  // past the vertices: untouched
    // 0, 1 and -1 are exact in half precision and need no conversion.
    EXPECT_EQ(textures[1]->ReadTexel(5, f), Color(0, f % 2 ? 1.0f : -1.0f, 0, 1));
  }
}

TEST(ComputeShader, KernelLookupAndRegistrationErrors) {
  QuietLog q;
  ComputeShader shader("lookup");
  auto noop = [](uint3, const ComputeContext&) {};
  EXPECT_EQ(shader.AddKernel({"A", {8, 8, 1}, noop}), 0);
  EXPECT_EQ(shader.AddKernel({"B", {64, 1, 16}, noop}), 1);
  EXPECT_EQ(shader.FindKernel("B"), 1);
  EXPECT_EQ(shader.FindKernel("CSMain"), -1);
  EXPECT_TRUE(q.Error("ComputeShader 'lookup': FindKernel: no kernel named 'CSMain'"));

  struct Bad { KernelDesc desc; const char* why; };
  // The size limits apply per axis and to the product. 64 x 1 x 16 = 1024 was accepted above,
  // while 32 x 32 x 2 = 2048 is refused although each axis is small, and 1 x 1 x 65 is refused
  // although its product is.
  const Bad bad[] = {
      {{"A", {1, 1, 1}, noop}, "the name is taken"},
      {{"", {1, 1, 1}, noop}, "no name"},
      {{"C", {1, 1, 1}, nullptr}, "no body"},
      {{"D", {0, 1, 1}, noop}, "thread-group size"},
      {{"E", {32, 32, 2}, noop}, "thread-group size"},
      {{"F", {1, 1, 65}, noop}, "thread-group size"},
  };
  for (const Bad& b : bad) {
    EXPECT_EQ(shader.AddKernel(b.desc), -1) << b.why;
    EXPECT_TRUE(q.Error(b.why)) << b.why;
  }
  // Starting from 0 shows that the failed call itself writes the 1s, which leaves a caller that
  // divides by these sizes with a usable number.
  uint32_t x = 0, y = 0, z = 0;
  shader.GetKernelThreadGroupSizes(-1, x, y, z);
  EXPECT_EQ(x, 1u); EXPECT_EQ(y, 1u); EXPECT_EQ(z, 1u);
  EXPECT_TRUE(q.Error("GetKernelThreadGroupSizes: kernel index -1 is invalid"));
}

TEST(ComputeShader, DispatchProblemsRunNothingAndSayWhy) {
  auto hits = std::make_shared<ComputeBuffer>(64, 4);
  auto released = std::make_shared<ComputeBuffer>(64, 4);
  released->Release();
  auto noRandomWrite = std::make_shared<RenderTexture>(4, 4, 0, RenderTextureFormat::ARGBHalf);
  noRandomWrite->name = "plain";
  // A height of 0 makes creation fail. Create is not called here, so the error expected below has
  // to come from Dispatch trying it.
  auto zeroHeight = std::make_shared<RenderTexture>(4, 0, 0, RenderTextureFormat::ARGBHalf);
  zeroHeight->SetEnableRandomWrite(true);

  struct Case {
    const char* what;
    std::function<void(ComputeShader&, int)> setup;
    int gx, gy, gz;
    const char* error;  // null: no error expected
  };
  // 65535 is the largest count allowed, so 65536 is the first one refused. Zero is within the
  // range: it runs nothing and is no error.
  const Case cases[] = {
      {"buffer never set", [](ComputeShader&, int) {}, 1, 1, 1, "needs buffer 'hits'"},
      {"released buffer", [&](ComputeShader& s, int k) { s.SetBuffer(k, "hits", released); }, 1, 1, 1,
       "needs buffer 'hits', which is not set or was released"},
      {"texture without random write",
       [&](ComputeShader& s, int k) { s.SetBuffer(k, "hits", hits); s.SetTexture(k, "out", noRandomWrite); }, 1, 1, 1,
       "writes texture 'out' ('plain'), which lacks enableRandomWrite"},
      {"texture that cannot be created",
       [&](ComputeShader& s, int k) { s.SetBuffer(k, "hits", hits); s.SetTexture(k, "out", zeroHeight); }, 1, 1, 1,
       "could not be created"},
      {"negative groups", [&](ComputeShader& s, int k) { s.SetBuffer(k, "hits", hits); }, 1, -1, 1,
       "each count must be 0 to 65535"},
      {"too many groups", [&](ComputeShader& s, int k) { s.SetBuffer(k, "hits", hits); }, 65536, 1, 1,
       "each count must be 0 to 65535"},
      {"zero groups", [&](ComputeShader& s, int k) { s.SetBuffer(k, "hits", hits); }, 4, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComputeShader shader("checks");
    int runs = 0;
    // The kernel declares no textures, so the cases that bind 'out' rely on Dispatch checking
    // bound textures as well as declared ones.
    const int kernel = shader.AddKernel({"K", {1, 1, 1}, [&](uint3, const ComputeContext&) { ++runs; }, {"hits"}, {}});
    c.setup(shader, kernel);
    // Created after the setup, so that it records what Dispatch logs and not what the bindings
    // might.
    QuietLog q;
    shader.Dispatch(kernel, c.gx, c.gy, c.gz);
    EXPECT_EQ(runs, 0);
    if (c.error) EXPECT_TRUE(q.Error(c.error)) << (q.log.lines().empty() ? "" : q.log.lines().back().text);
    else EXPECT_EQ(q.errors(), 0);
  }
  QuietLog q;
  ComputeShader empty("empty");
  empty.Dispatch(0, 1, 1, 1);
  EXPECT_TRUE(q.Error("Dispatch: kernel index 0 is invalid (0 kernels)"));
}

TEST(ComputeShader, KernelMistakesAreReportedAfterTheDispatch) {
  ComputeShader shader("mistakes");
  auto floats = std::make_shared<ComputeBuffer>(4, 4);
  // Two groups of two give the ids 0 to 3. All four make the first two mistakes and only id 3
  // throws, yet three errors are expected in total. The exception must not escape from Dispatch.
  const int kernel = shader.AddKernel({"K", {2, 1, 1}, [](uint3 id, const ComputeContext& c) {
                                         (void)c.GetInt("VertCnt");          // a misspelt name
                                         (void)c.Buffer<VertInfo>("values");  // stride 4, not 24
                                         if (id.x == 3) throw std::runtime_error("index 3 is bad");
                                       }});
  shader.SetBuffer(kernel, "values", floats);
  QuietLog q;
  shader.Dispatch(kernel, 2, 1, 1);
  EXPECT_TRUE(q.Error("read 'VertCnt' is an int that was never set"));
  EXPECT_TRUE(q.Error("'values' is a structured buffer whose stride is not the element size"));
  EXPECT_TRUE(q.Error("threw 'index 3 is bad'"));
  EXPECT_EQ(q.errors(), 3);  // each problem once, however many threads met it
}

TEST(ComputeBuffer, DataRoundTripsAndRangesAreChecked) {
  ComputeBuffer buffer(4, 24);
  EXPECT_EQ(buffer.count(), 4);
  EXPECT_EQ(buffer.stride(), 24);
  const std::vector<VertInfo> in = {{{1, 2, 3}, {0, 1, 0}}, {{4, 5, 6}, {1, 0, 0}}, {{7, 8, 9}, {0, 0, 1}}};
  ASSERT_TRUE(buffer.SetData(in));
  std::vector<VertInfo> out(3);
  ASSERT_TRUE(buffer.GetData(out));
  for (size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i].position, in[i].position);
    EXPECT_EQ(out[i].normal, in[i].normal);
  }
  // Element 3 from in[1], then read as floats: element 3 starts at float 18.
  ASSERT_TRUE(buffer.SetData(std::span<const VertInfo>(in), 1, 3, 1));
  std::vector<float> floats(6);
  // Offsets and counts are in elements of the span's type, not of the buffer: element 3 starts at
  // byte 72, which is float 18.
  ASSERT_TRUE(buffer.GetData(std::span<float>(floats), 0, 18, 6));
  EXPECT_EQ(floats, (std::vector<float>{4, 5, 6, 1, 0, 0}));
  // A typed view covers the whole buffer, including elements not set yet, and is given only when
  // the type's size equals the stride.
  EXPECT_EQ(buffer.As<VertInfo>().size(), 4u);
  EXPECT_TRUE(buffer.As<float>().empty());  // not the stride

  QuietLog q;
  const std::vector<VertInfo> five(5);
  EXPECT_FALSE(buffer.SetData(five));
  EXPECT_TRUE(q.Error("5 elements of 24 bytes from array index 0 (array of 5) at buffer element 0 do not fit"));
  // The range is judged at its end: two elements starting at buffer element 3 would reach 5, past
  // the 4 available.
  EXPECT_FALSE(buffer.SetData(std::span<const VertInfo>(in), 1, 3, 2));
  // A start index beyond the array of 3 is refused even though nothing would be copied.
  EXPECT_FALSE(buffer.SetData(std::span<const VertInfo>(in), 4, 0, 0));
  std::vector<VertInfo> big(5);
  EXPECT_FALSE(buffer.GetData(big));
  ASSERT_TRUE(buffer.GetData(out));
  EXPECT_EQ(out[0].position, in[0].position);  // failed calls copied nothing

  buffer.Release();
  EXPECT_FALSE(buffer.IsValid());
  EXPECT_FALSE(buffer.SetData(in));
  EXPECT_TRUE(q.Error("released or was never valid"));
}

TEST(ComputeBuffer, SizesOutsideTheLimitsGiveAnInvalidBuffer) {
  QuietLog q;
  // Both numbers must be positive. Stride 6 is not a multiple of 4, while 2052 is one and is still
  // refused. The last pair asks for 2^41 bytes, a product that would overflow a 32-bit int.
  for (auto [count, stride] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{4, 6}, std::pair{4, 2052},
                               std::pair{-1, 4}, std::pair{1 << 30, 2048}}) {
    ComputeBuffer b(count, stride);
    EXPECT_FALSE(b.IsValid()) << count << " x " << stride;
  }
  EXPECT_TRUE(q.Error("count 4 and stride 6 are not allowed"));
  // One message for each of the six refused pairs.
  EXPECT_EQ(q.errors(), 6);
}

TEST(ComputeShader, AssetsAreFoundByName) {
  auto shader = std::make_shared<ComputeShader>("Test/Registry");
  ComputeShader::Register(shader);
  EXPECT_EQ(ComputeShader::Find("Test/Registry"), shader);
  // Removing the entry ends the lookup, not the object, which the local pointer still owns. It
  // also keeps the name from staying registered for later tests.
  ComputeShader::Unregister("Test/Registry");
  QuietLog q;
  EXPECT_EQ(ComputeShader::Find("Test/Registry"), nullptr);
  EXPECT_TRUE(q.Error("no compute shader named 'Test/Registry'"));
}
