// Vectors, quaternions, matrices and colours with the original engine's conventions:
// left-handed, Y up, Z forward, angles in degrees, Euler order Z then X then Y.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// Supplies the scalar helpers, vectors, rotations, colours, matrices and simple shapes as plain
// value types that own no resources. Mathf sits at the bottom: the vectors and colours use its
// clamping, and the rotations its degree conversions. Methods return new values except for the
// compound assignments and a few that change their object or a reference argument. Vectors too
// short to normalise become zero rather than NaN, and the rotation builders test for that.
// Quaternions are expected to have unit length, and matrices multiply column vectors.
struct Mathf {
  static constexpr float PI = 3.14159274f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1.401298e-45f;  // smallest positive subnormal, as the original
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  // NaN fails both comparisons and comes back unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  // Works with the ends reversed too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. Equal
  // ends give 0 instead of a division by zero.
  static float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
  static float MoveTowards(float cur, float target, float maxDelta) {
    // Returning target itself prevents overshoot and lands on it exactly. A negative maxDelta
    // never passes this test and moves away from the target.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
  }
  static bool Approximately(float a, float b) {
    // The tolerance grows with the values: 1000000 and 1000000.5 match, as the limit there is
    // about 1. Close to zero it shrinks to almost nothing, so 0 and 1e-10 differ.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
  }
  // floor makes negative input wrap upwards: Repeat(-30, 360) is 330. The clamp catches rounding
  // that lands just outside the range. length must not be 0.
  static float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
  static float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // Rises to length and falls back over a period of twice that: PingPong(5, 3) is 3 - |5 - 3| =
    // 1.
    return length - std::fabs(t - length);
  }
  // Shortest signed turn, above -180 and up to 180. From 350 to 10 the difference of -340 wraps to
  // 20.
  static float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
  }
  // The result isn't wrapped: going from 350 to 10 ends at 370.
  static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
  static float MoveTowardsAngle(float cur, float target, float maxDelta) {
    float d = DeltaAngle(cur, target);
    // Within reach it returns target as given, so 350 towards 10 with a step of 30 gives 10 and
    // not 370.
    if (-maxDelta < d && d < maxDelta) return target;
    // Aims at cur + d rather than target, so the step takes the short way: 350 towards 10 with a
    // step of 5 gives 355.
    return MoveTowards(cur, cur + d, maxDelta);
  }
  static float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // Eases in and out with zero slope at both ends; t = 0.25 becomes 0.15625, so going from 0 to
    // 10 gives about 1.56.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
  }
  // Zero counts as positive, so the result is never 0 and can serve as a direction.
  static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
  // Thus 2.5 gives 2 and 3.5 gives 4. The rounded value must fit an int.
  static int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }  // halves to even
  static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
  static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
  static int NextPowerOfTwo(int v) {
    if (v <= 0) return 0;
    // Subtracting 1 first lets a power of two map to itself: 8 becomes 7 and returns to 8, while 5
    // becomes 4, fills to 7 and gives 8. v can be at most 2^30 for the answer to fit an int.
    unsigned u = static_cast<unsigned>(v) - 1u;
    u |= u >> 1; u |= u >> 2; u |= u >> 4; u |= u >> 8; u |= u >> 16;
    return static_cast<int>(u + 1u);
  }
  // v & (v - 1) clears the lowest set bit, leaving 0 if it was the only one. The sign test rules
  // out 0 and negative values.
  static bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
  // velocity is both input and output; start it at 0 for a value at rest. The default maxSpeed
  // sets no limit.
  static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                          float maxSpeed = Infinity);
};

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // True within about 1e-5, so this isn't transitive: a can equal b and b equal c while a and c
  // differ.
  bool operator==(Vector2 o) const { return SqrMagnitude(*this - o) < 9.99999944e-11f; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  // Lengths up to 1e-5 give zero, so a caller can test the result for a missing direction.
  Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : zero(); }
  static float SqrMagnitude(Vector2 v) { return v.x * v.x + v.y * v.y; }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Comparing squares spares the root for vectors already short enough. (3, 4) limited to 1
    // gives (0.6, 0.8).
    return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
  }
  static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDelta) {
    Vector2 d = target - cur;
    float sq = d.sqrMagnitude();
    // The sq == 0 test keeps the division below from producing NaN. Squaring would hide the sign
    // of maxDelta, so it is tested separately; a negative one moves away from the target.
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    return cur + d / std::sqrt(sq) * maxDelta;
  }
};
inline Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(float x_, float y_) : x(x_), y(y_), z(0) {}
  // Explicit in both directions, so adding or dropping z has to be spelled out in the calling
  // code.
  explicit constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  // An index other than 0 or 1 gives z; there is no range check.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  // Equality as the original: within 1e-5 of each other.
  bool operator==(Vector3 o) const { return SqrMagnitude(*this - o) < 9.99999944e-11f; }
  bool operator!=(Vector3 o) const { return !(*this == o); }
  explicit operator Vector2() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const { return Normalize(*this); }
  // Changes this vector in place, whereas normalized() returns a copy; both use the static version
  // and its zero result.
  void Normalize() { *this = Normalize(*this); }
  static Vector3 Normalize(Vector3 v) {
    float m = v.magnitude();
    return m > 1e-5f ? v / m : zero();
  }
  static float Magnitude(Vector3 v) { return v.magnitude(); }
  static float SqrMagnitude(Vector3 v) { return v.sqrMagnitude(); }
  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of arguments sets the sign. Cross(up(), forward()) is right(), which LookRotation
  // relies on for its sideways axis.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  // Angle in degrees; 0 when the product of the lengths is below 1e-15, as the original.
  static float Angle(Vector3 from, Vector3 to) {
    // One root over the product of the squared lengths gives the product of the lengths.
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can put parallel vectors slightly above 1, where acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
  }
  // The sign matches AngleAxis: from forward() to right() about up() is +90. If the cross product
  // is perpendicular to axis, the angle stays positive.
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    float s = Dot(axis, Cross(from, to));
    return s < 0 ? -a : a;
  }
  static Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    return sq > maxLength * maxLength ? v / std::sqrt(sq) * maxLength : v;
  }
  static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float sq = d.sqrMagnitude();
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    return cur + d / std::sqrt(sq) * maxDelta;
  }
  static Vector3 Project(Vector3 v, Vector3 n) {
    float sq = n.sqrMagnitude();
    if (sq < Mathf::Epsilon) return zero();
    // Dividing by the squared length means n needn't be normalised. The check above keeps a zero n
    // from dividing by 0.
    return n * (Dot(v, n) / sq);
  }
  // With a zero n nothing is subtracted and v comes back unchanged.
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 n) { return v - Project(v, n); }
  // n must have unit length, or the factor 2 no longer mirrors. (1, -1, 0) against up() has dot -1
  // and becomes (1, 1, 0).
  static Vector3 Reflect(Vector3 dir, Vector3 n) { return dir - n * (2.0f * Dot(n, dir)); }
  static Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Mathf::Infinity);
  static Vector3 Slerp(Vector3 a, Vector3 b, float t);
  // The turn limit is in radians, unlike the degrees that Angle and Quaternion::RotateTowards use.
  // Direction and length have separate limits, and each stops at its target.
  static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta);
};
inline Vector3 operator*(float s, Vector3 v) { return v * s; }

// In a matrix product w selects the behaviour: 1 lets the translation column act, as for points,
// and 0 cancels it, as for directions.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  Vector4 operator+(Vector4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  Vector4 operator-(Vector4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
};

struct Quaternion {
  // The default is the identity, not all zeros, so an untouched rotation leaves vectors as they
  // are.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // The right-hand rotation acts first: (a * b) * v equals a * (b * v) for unit quaternions.
  // Swapping the factors generally gives another rotation.
  Quaternion operator*(Quaternion r) const {
    return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
            w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
  }
  Vector3 operator*(Vector3 v) const;
  // The dot product is signed, so q and -q compare unequal although they rotate alike; Angle gives
  // 0 for such a pair. Both sides need unit length.
  bool operator==(Quaternion o) const { return Dot(*this, o) > 0.999999f; }
  bool operator!=(Quaternion o) const { return !(*this == o); }

  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Flipping the vector part inverts only a unit quaternion, as there is no division by the
  // squared length.
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  static Quaternion Normalize(Quaternion q);
  Quaternion normalized() const { return Normalize(*this); }
  // Rotation of z degrees about Z, then x about X, then y about Y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  // Euler angles in [0, 360).
  Vector3 eulerAngles() const;
  // angle is in degrees, and axis may have any length above 1e-5.
  static Quaternion AngleAxis(float angle, Vector3 axis);
  void ToAngleAxis(float& angle, Vector3& axis) const;
  // Identity when forward is zero; a degenerate up falls back to the shortest rotation.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static float Angle(Quaternion a, Quaternion b);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // t outside 0 to 1 continues past the ends along the same arc, except that very close rotations
  // are blended linearly.
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Cheaper than Slerp, with the same short way round and the same ends, but the turning speed
  // varies along the way.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not (1, 1, 0), so an exact comparison with that colour fails.
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  // Alpha is scaled along with the rest: white() * 0.5f is half transparent. Results aren't
  // clamped and may leave 0 to 1.
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Exact comparison, unlike the vectors' tolerance, so a computed colour may miss a constant by
  // one rounding step.
  bool operator==(Color o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  static Color Lerp(Color a, Color b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
  static Color FromHex(uint32_t rgba);
};

// Column-major 4x4 matrix (m[col][row] via operator()(row, col)).
struct Matrix4x4 {
  // Starts as the identity, so code that fills a matrix must set or clear every entry it needs
  // changed.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Columns lie one after another, so the translation at (0, 3) to (2, 3) is m[12] to m[14].
  // Indices must be 0 to 3.
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;   // with the projective divide
  // Skips the divide, so it suits matrices without projection.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
};

struct Ray {
  Vector3 origin;
  Vector3 direction;  // normalised on construction
  Ray() = default;
  // A zero d stays zero, and GetPoint then returns the origin for any finite distance. Assigning
  // direction later bypasses the normalising.
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
  // distance is a true length only while direction has unit length.
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
  Vector3 center;
  // Half the size, so the constructor halves the full size it is given.
  Vector3 extents;
  Bounds() = default;
  Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  // extents must be set first because center is derived from it: 0 to 4 gives extents 2 and center
  // 2.
  void SetMinMax(Vector3 mn, Vector3 mx) { extents = (mx - mn) * 0.5f; center = mn + extents; }
  // A default Bounds is a point at the origin, which therefore stays inside as it grows. To
  // enclose a set of points alone, start from the first one with zero size.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  bool Contains(Vector3 p) const {
    Vector3 a = min(), b = max();
    // Both faces are included, so a box of zero size still contains its center.
    return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
  }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // The low edges are inside and the high edges outside, so a point on the border of two adjoining
  // rectangles belongs to one of them. Zero width or height contains nothing.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    // Strict comparisons, so rectangles that only share an edge don't overlap.
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
};

}  // namespace engine
