/*
 * Carries out the heavier quaternion, matrix, colour-parsing and damping maths, plus stream output
 * for the value types. Quaternions and matrices describe the same rotations: Euler builds on
 * AngleAxis, LookRotation on Euler, and TRS multiplies the results of Translate, Rotate and Scale.
 * The functions keep no state of their own; SmoothDamp hands its velocity back through a
 * reference. A zero quaternion or a singular matrix gets a fixed fallback instead of a division by
 * zero.
 */
#include "engine/core/Math.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace engine {

// Expands q * v * q^-1 into two cross products, which holds only for a unit quaternion. For 90
// degrees about Y and v = (0, 0, 1), t is (1.414, 0, 0), t * w gives (1, 0, 0) and the last cross
// gives (0, 0, -1), so the sum is (1, 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Inverse() const {
  // Dividing the conjugate by the squared length makes this a true inverse for non-unit
  // quaternions too.
  float n = x * x + y * y + z * z + w * w;
  if (n <= 0) return Identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  axis = axis.Normalized();
  // A quaternion stores the sine and cosine of half the angle, so 90 degrees uses 45.
  float h = deg * Mathf::Deg2Rad * 0.5f, s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 f) {
  const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (length <= 1e-6f) return Identity();
  const float degrees = 57.2957795f;
  // Yaw is measured from +Z towards +X, so (1, 0, 0) gives 90. Pitch is negated because a positive
  // turn about X tips forward downwards: (0, 1, 0) needs -90. The clamp keeps rounding in f.y /
  // length from pushing asin outside its domain.
  const float yaw = std::atan2(f.x, f.z) * degrees;
  const float pitch = -std::asin(std::fmax(-1.f, std::fmin(1.f, f.y / length))) * degrees;
  return Euler(pitch, yaw, 0);
}

// The rightmost factor acts first. EulerAngles and LookRotation both depend on this order, so a
// change here has to be made there as well.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
         AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping b when the dot is negative takes the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  // For nearly equal inputs sin(th) approaches zero and the division below would lose precision,
  // so the weights become linear. The final normalisation restores the length that linear blending
  // shortens.
  if (d > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    float th = std::acos(d), s = std::sin(th);
    wa = std::sin((1 - t) * th) / s;
    wb = std::sin(t * th) / s;
  }
  Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  return n > 0 ? Quaternion{r.x / n, r.y / n, r.z / n, r.w / n} : Identity();
}

Vector3 Quaternion::EulerAngles() const {
  // Inverse of the Z, X, Y composition used by Euler.
  float sinx = 2 * (w * x - y * z);
  // Rounding can carry the sine slightly past 1, where asin would return NaN.
  sinx = Mathf::Clamp(sinx, -1.f, 1.f);
  float ex = std::asin(sinx);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  // Angles come back in the 0 to 360 range: -30 degrees is reported as 330.
  auto wrap = [](float r) { return Mathf::Repeat(r * Mathf::Rad2Deg, 360.f); };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * o(k, col);
      r(row, col) = sum;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int row = 0; row < 4; ++row)
    out[row] =
        (*this)(row, 0) * in[0] + (*this)(row, 1) * in[1] + (*this)(row, 2) * in[2] + (*this)(row, 3) * in[3];
  return {out[0], out[1], out[2], out[3]};
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r = Identity();
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

// Expects a unit quaternion; the diagonal terms rely on x*x + y*y + z*z + w*w being 1.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r = Identity();
  r(0, 0) = 1 - 2 * (y * y + z * z);
  r(0, 1) = 2 * (x * y - z * w);
  r(0, 2) = 2 * (x * z + y * w);
  r(1, 0) = 2 * (x * y + z * w);
  r(1, 1) = 1 - 2 * (x * x + z * z);
  r(1, 2) = 2 * (y * z - x * w);
  r(2, 0) = 2 * (x * z - y * w);
  r(2, 1) = 2 * (y * z + x * w);
  r(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  r(3, 3) = 1;
  return r;
}

// With scale 2, no rotation and translation (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0) and
// then (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) { return Translate(t) * Rotate(q) * Scale(s); }

// The field of view is vertical, and aspect is width over height. The -1 in the last row makes w
// equal to -z, which the divide then uses. With near 1 and far 3, z = -1 gives -1 / 1 = -1 and z =
// -3 gives 3 / 3 = 1. Near and far must differ, and aspect must not be zero.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  Matrix4x4 r;
  const float f = 1.f / std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2 * zFar * zNear / (zNear - zFar);
  r(3, 2) = -1;
  return r;
}

// Each axis is scaled to a span of 2 and shifted to centre on 0: left 0 and right 800 map x = 0 to
// -1 and x = 800 to 1. Opposite limits must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix4x4 r = Identity();
  r(0, 0) = 2 / (right - left);
  r(1, 1) = 2 / (top - bottom);
  r(2, 2) = -2 / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

namespace {
// Cofactor expansion by 2x2 sub-determinants of the upper and lower row pairs.
struct Minors {
  // s comes from rows 0 and 1, c from rows 2 and 3. Both are indexed by column pair in the order
  // 01, 02, 03, 12, 13, 23, so s[i] and c[5 - i] cover complementary columns, which is how det
  // pairs them.
  float s[6], c[6];
  explicit Minors(const Matrix4x4& a) {
    s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  }
  float det() const {
    return s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
  }
};
}  // namespace

float Matrix4x4::determinant() const { return Minors(*this).det(); }

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& a = *this;
  const Minors mi(a);
  const float* s = mi.s;
  const float* c = mi.c;
  const float det = mi.det();
  Matrix4x4 r;
  // The non-finite test also catches overflow and NaN elements. A tiny but nonzero determinant
  // still goes through.
  if (det == 0 || !std::isfinite(det)) return r;
  const float k = 1 / det;
  // Each entry is a transposed cofactor over the determinant. Result columns 0 and 1 leave out row
  // 0 or 1 of the source and so use c; columns 2 and 3 use s.
  r(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
  r(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
  r(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
  r(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;
  r(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
  r(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
  r(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
  r(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;
  r(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
  r(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
  r(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
  r(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;
  r(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
  r(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
  r(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
  r(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = (*this) * Vector4{p.x, p.y, p.z, 1};
  if (r.w == 0) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

bool Color::TryParseHtml(std::string_view t, Color& out) {
  if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return false;
  unsigned v[4] = {0, 0, 0, 255};
  // Seven characters give three pairs and leave alpha at 255; nine give four. In "#FF8000" the
  // pair "80" becomes 8 * 16 + 0 = 128, stored as about 0.502.
  for (size_t i = 0; i < (t.size() - 1) / 2; ++i) {
    unsigned b = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = t[1 + i * 2 + k];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (d < 0) return false;
      b = b * 16 + static_cast<unsigned>(d);
    }
    v[i] = b;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

namespace Mathf {
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  // The floor keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  // Limiting the distance caps the speed; target is then moved to match, which is why original
  // keeps the real one.
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  // From 0 to 10 at rest with smoothTime 1 and dt 0.5: omega is 2, exp about 0.368, temp -10, so
  // velocity becomes about 7.37 and out about 2.63.
  float out = target + (change + temp) * exp;
  // True once the result reaches or passes the real target from either side; it then lands exactly
  // there with zero velocity.
  if ((original - current > 0.f) == (out > original)) {
    out = original;
    velocity = dt > 0 ? (out - original) / dt : 0.f;
  }
  return out;
}
Vector3 SmoothDamp(Vector3 c, Vector3 t, Vector3& v, float st, float dt, float ms) {
  return {SmoothDamp(c.x, t.x, v.x, st, dt, ms), SmoothDamp(c.y, t.y, v.y, st, dt, ms),
          SmoothDamp(c.z, t.z, v.z, st, dt, ms)};
}
}  // namespace Mathf

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
  return os << "(" << v.x << ", " << v.y << ")";
}
std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
std::ostream& operator<<(std::ostream& os, const Color& c) {
  return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
std::ostream& operator<<(std::ostream& os, const Vector4& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
  for (int row = 0; row < 4; ++row)
    os << (row ? "\n" : "") << m(row, 0) << "\t" << m(row, 1) << "\t" << m(row, 2) << "\t" << m(row, 3);
  return os;
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine
