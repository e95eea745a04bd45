// Out-of-line parts of the math types (rotations, matrices, damping).
#include "engine/core/math.h"

namespace engine {

// Steps values towards targets over time, builds and combines rotations, and turns them into
// matrices. The damping functions keep their state in the caller's velocity, so the same variable
// has to be passed again on the next step. Most rotation builders end in AngleAxis or Normalize,
// which hand back the identity when there is no usable direction. LookAt chains LookRotation into
// TRS, and the point and vector transforms go through the Vector4 product.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
  // The floor keeps the division for omega away from zero.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  // Approximates exp(-x) and stays between 0 and 1 for any non-negative step, so a long frame
  // can't make the spring diverge. With smoothTime 0.5 and deltaTime 0.25, omega is 4, x is 1 and
  // e is 1 / 2.715, about 0.368.
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // The target is pulled in to the capped distance; original keeps the real one for the overshoot
  // test below.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Both sides agree when out has passed the goal, rising or falling. Going from 0 to 10, an out
  // of 10.2 gives true and true, so it snaps to 10 and the velocity drops to 0.
  if ((original - current > 0.0f) == (out > original)) {
    out = original;
    velocity = deltaTime > 0 ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
  // One spring on the whole vector, as the original: the speed limit caps the length of the change
  // and the overshoot test looks at the direction, not at each axis on its own.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = current - target;
  Vector3 original = target;
  float maxChange = maxSpeed * smoothTime;
  float sq = change.sqrMagnitude();
  // Scaling by the length keeps the direction. With an infinite maxSpeed the comparison is false
  // and the change stays whole.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  target = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * e;
  Vector3 out = target + (change + temp) * e;
  // A positive dot means out lies beyond the goal, seen along the way from current.
  if (Dot(original - current, out - original) > 0.0f) {
    out = original;
    velocity = zero();
  }
  return out;
}

// Turns the direction and blends the length separately. Halfway from (1,0,0) to (0,0,3) the
// direction has turned 45 degrees and the length is 2, giving about (1.41, 0, 1.41).
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float la = a.magnitude(), lb = b.magnitude();
  // A vector this short has no usable direction to turn, so the blend is linear.
  if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
  Vector3 na = a / la, nb = b / lb;
  float angle = std::acos(Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f));
  if (angle < 1e-6f) return Lerp(a, b, t);
  Vector3 axis = Cross(na, nb);
  // Opposite vectors have no unique axis, so one perpendicular to na is made. The test on na.x
  // avoids crossing na with an axis it nearly lies along.
  if (axis.sqrMagnitude() < 1e-12f) axis = std::fabs(na.x) < 0.9f ? Cross(na, right()) : Cross(na, up());
  Quaternion q = Quaternion::AngleAxis(angle * t * Mathf::Rad2Deg, axis);
  return (q * na) * Mathf::LerpUnclamped(la, lb, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float lc = current.magnitude(), lt = target.magnitude();
  if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  float angle = std::acos(Mathf::Clamp(Dot(current / lc, target / lt), -1.0f, 1.0f));
  float len = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
  if (angle < 1e-6f) return target / lt * len;
  // The allowed turn as a fraction of the whole: 0.785 of 1.571 radians gives 0.5. A negative
  // limit leaves the direction alone, since Slerp clamps it to 0.
  float step = std::min(1.0f, maxRadiansDelta / angle);
  return Slerp(current / lc, target / lt, step).normalized() * len;
}

// Expands the quaternion into its rotation matrix and applies that. It needs a unit quaternion;
// another length would distort the result, and nothing here normalises it.
Vector3 Quaternion::operator*(Vector3 v) const {
  float x2 = x * 2.0f, y2 = y * 2.0f, z2 = z * 2.0f;
  float xx = x * x2, yy = y * y2, zz = z * z2, xy = x * y2, xz = x * z2, yz = y * z2;
  float wx = w * x2, wy = w * y2, wz = w * z2;
  return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
          (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
          (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
}

Quaternion Quaternion::Normalize(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  // Epsilon is the smallest positive float, so in effect only a zero length ends up here.
  if (m < Mathf::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::AngleAxis(float angle, Vector3 axis) {
  Vector3 n = axis.normalized();
  // normalized() returns zero for axes of length 1e-5 or less, which means no rotation.
  if (n.sqrMagnitude() == 0.0f) return identity();
  // Quaternions store the half angle: 90 degrees about Y becomes (0, 0.707, 0, 0.707).
  float h = angle * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  float w1 = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angle = 2.0f * std::acos(w1) * Mathf::Rad2Deg;
  float s = std::sqrt(std::max(0.0f, 1.0f - w1 * w1));
  // s is the sine of the half angle. Near 0 or 360 degrees it vanishes and the axis can't be
  // recovered, so X stands in.
  axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // Applied to a vector: Z first, then X, then Y, so the product is Y * X * Z.
  return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}

static float WrapDegrees(float a) {
  // fmod keeps the sign, so -30 stays -30 and then becomes 330. A tiny negative plus 360 can round
  // to exactly 360, which the last test brings back to 0.
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = Normalize(*this);
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float m12 = 2.0f * (q.y * q.z - q.w * q.x);  // row 1, col 2
  // Rounding can push the entry just past 1, where asin would give NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  // asin covers only -90 to 90, so a steeper X comes back as an equivalent triple: Euler(100, 0,
  // 0) reads as (80, 180, 180).
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put everything into Y.
    float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    // Here Y and Z turn about the same line and only their combination is known: Euler(90, 30, 10)
    // reads back as (90, 20, 0).
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // forward runs along up, or up is zero, so there is no sideways direction to build on.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r = r.normalized();
  // Already of unit length, because f and r are unit and perpendicular.
  Vector3 u = Vector3::Cross(f, r);
  // Matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves first for a component that is well away from zero, since s divides the
  // others. Facing (0,0,-1) gives diagonal -1, 1, -1 and trace -1; the Y branch gets s = 4, where
  // the first one would divide by 0.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Normalize(q);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  if (d > 0.999999f) return identity();
  if (d < -0.999999f) {
    // Opposite directions leave the axis open, so a half turn about a perpendicular is used; the
    // second cross covers a lying along X.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product and 1 + dot are in the ratio of the half angle's sine and cosine, so
  // normalising finishes the job without trigonometry.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // q and -q are the same rotation, so the sign is dropped and the result runs from 0 to 180.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Differences under about 0.16 degrees count as 0.
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  // Negating b keeps its rotation but takes the shorter way round.
  if (d < 0.0f) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // For close rotations the sine below nears 0 and the weights lose precision, so a normalised
  // linear blend replaces them.
  if (d > 0.9995f) {
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
  }
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Also avoids dividing by a zero angle.
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit gives a negative t and
  // turns away from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Color Color::FromHex(uint32_t rgba) {
  // Red sits in the top byte and alpha in the lowest: 0xFF000080 is full red with alpha 128 / 255,
  // about 0.5.
  return {((rgba >> 24) & 0xFF) / 255.0f, ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
          (rgba & 0xFF) / 255.0f};
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 m;
  // Each column is a scaled axis after rotation, so the matrix scales first, then rotates, then
  // translates.
  Vector3 cx = r * Vector3(s.x, 0, 0), cy = r * Vector3(0, s.y, 0), cz = r * Vector3(0, 0, s.z);
  m(0, 0) = cx.x; m(1, 0) = cx.y; m(2, 0) = cx.z; m(3, 0) = 0;
  m(0, 1) = cy.x; m(1, 1) = cy.y; m(2, 1) = cy.z; m(3, 1) = 0;
  m(0, 2) = cz.x; m(1, 2) = cz.y; m(2, 2) = cz.z; m(3, 2) = 0;
  m(0, 3) = t.x;  m(1, 3) = t.y;  m(2, 3) = t.z;  m(3, 3) = 1;
  return m;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
  // OpenGL-style clip space looking down +Z after the view flips handedness.
  Matrix4x4 m;
  float f = 1.0f / std::tan(fovDeg * Mathf::Deg2Rad * 0.5f);
  for (float& v : m.m) v = 0;
  m(0, 0) = f / aspect;
  m(1, 1) = f;
  // Maps z = -zNear to -1 and z = -zFar to 1 after the divide. With planes 1 and 3 the two entries
  // are -2 and -3, so z = -3 gives 3 over w = 3. The planes must differ.
  m(2, 2) = (zFar + zNear) / (zNear - zFar);
  m(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  m(3, 2) = -1.0f;
  return m;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
  // This places an object at from with its Z axis towards to; moving world points into that frame
  // takes the inverse.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      // Rows times columns, so in A * B the right-hand matrix acts on a vector first.
      for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, col);
      r(row, col) = s;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = (*this) * Vector4(p.x, p.y, p.z, 1.0f);
  // With w at 0 the divide is skipped.
  float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * w, r.y * w, r.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  Vector4 r = (*this) * Vector4(p.x, p.y, p.z, 1.0f);
  // Ignores w, which gives the right point only if the bottom row is 0, 0, 0, 1, as TRS builds it.
  return {r.x, r.y, r.z};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  // A w of 0 cancels the translation column.
  Vector4 r = (*this) * Vector4(v.x, v.y, v.z, 0.0f);
  return {r.x, r.y, r.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Gauss-Jordan with partial pivoting; a singular matrix gives all zeros, as the original.
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // The right half starts as the identity and holds the inverse once the left half has been
      // reduced to it.
      a[r][c] = (*this)(r, c);
      a[r][c + 4] = r == c ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    // The limit is absolute, so an invertible matrix with extremely small entries is also treated
    // as singular.
    if (std::fabs(a[piv][c]) < 1e-12) {
      Matrix4x4 z;
      for (float& v : z.m) v = 0;
      return z;
    }
    if (piv != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[piv][k]);
    double inv = 1.0 / a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] *= inv;
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      // Saved first, because the loop overwrites a[r][c] when k reaches c.
      double f = a[r][c];
      if (f == 0.0) continue;
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  Matrix4x4 out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out(r, c) = static_cast<float>(a[r][c + 4]);
  return out;
}

}  // namespace engine
