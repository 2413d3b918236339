#include "engine/core/Math.h"

#include <cstdio>
#include <string_view>

namespace engine {

Vector3 Quaternion::operator*(Vector3 v) const {
  Vector3 u{x, y, z};
  Vector3 t = Vector3::Cross(u, v) * 2.f;
  return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n <= 0) return Identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
  axis = axis.Normalized();
  float h = deg * Mathf::Deg2Rad * 0.5f, s = std::sin(h);
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) *
         AngleAxis(zDeg, Vector3::Forward());
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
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
  sinx = Mathf::Clamp(sinx, -1.f, 1.f);
  float ex = std::asin(sinx);
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
  auto wrap = [](float r) { return Mathf::Repeat(r * Mathf::Rad2Deg, 360.f); };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

bool Color::TryParseHtml(std::string_view t, Color& out) {
  if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return false;
  unsigned v[4] = {0, 0, 0, 255};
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
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.f / smoothTime;
  float x = omega * dt;
  float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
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
std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace engine
