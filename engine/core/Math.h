// Basic math types of the engine: vectors, quaternions, colours, rects, bounds and the usual helpers.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string_view>

namespace engine {

// Equality here and in the other value types is exact, component by component; use
// Mathf::Approximately on components where rounding matters.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  // Clamps t, so results stay between a and b; LerpUnclamped extrapolates instead. From (0, 0) to
  // (10, 0) at t = 1.5, this gives (10, 0) and the other (15, 0).
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
  }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector2Int {
  int x = 0, y = 0;
  constexpr bool operator==(const Vector2Int&) const = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Being implicit, this lets a Vector2 be passed wherever a Vector3 is expected, with z set to 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engines we mirror
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vector3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;
  // Explicit because the conversion drops z.
  explicit constexpr operator Vector2() const { return {x, y}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Avoids the square root; compare it with a squared distance.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // Vectors of length 1e-5 or less become zero rather than being divided by a tiny number, so
  // callers can't assume a unit result.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  // Forward is +z here, while Perspective and Ortho look down -z, so code that joins the two has
  // to negate z.
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Operand order sets the sign: Cross(Right, Up) is Forward, and swapping them gives -Forward.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // Component-wise product, not a dot product: (1, 2, 3) and (2, 2, 2) give (2, 4, 6).
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
  }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  // Works on each component separately, so the result may equal neither input: (1, 5, 0) and (3,
  // 2, 0) give (1, 2, 0). Bounds builds its corners this way.
  static Vector3 Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  }
  static Vector3 Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
  }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector3Int {
  int x = 0, y = 0, z = 0;
  constexpr bool operator==(const Vector3Int&) const = default;
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

// A half-line: a point and a unit direction (a zero direction stays zero).
struct Ray {
  Vector3 origin, direction;
  constexpr Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  // Because the direction is a unit vector, distance is in the same units as the origin; a zero
  // direction always returns the origin.
  constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Quaternion {
  // Stored with w last. The default is the identity rotation, not all zeros.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quaternion&) const = default;
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  // In a * b, b is applied first and a second, so (a * b) * v matches a * (b * v) for unit
  // quaternions. The product does not commute.
  Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const;
  Quaternion Inverse() const;
  // Degrees, applied in Z, X, Y order as the common engines do.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float deg, Vector3 axis);
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // Facing along forward with the world's up (no roll); identity for a zero direction.
  static Quaternion LookRotation(Vector3 forward);
  Vector3 EulerAngles() const;
};

// A 4x4 matrix for points and directions as column vectors (p' = M p), stored column by column.
// Points go through MultiplyPoint (with the projective divide) or MultiplyPoint3x4 (affine only).
struct Matrix4x4 {
  // A default-constructed matrix is all zeros, not the identity; Scale and Perspective rely on
  // this and set only their nonzero elements.
  float m[16] = {};  // element (row, column) at m[column * 4 + row]

  constexpr float operator()(int row, int column) const { return m[column * 4 + row]; }
  // Go through this accessor rather than m when thinking in rows: the translation at (0, 3), (1,
  // 3) and (2, 3) sits in m[12], m[13] and m[14].
  constexpr float& operator()(int row, int column) { return m[column * 4 + row]; }
  constexpr bool operator==(const Matrix4x4&) const = default;
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;

  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    // The diagonal falls on every fifth element, since i * 4 + i is 5 * i.
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  // Translation, then rotation, then scale applied to a point last-to-first: T * R * S.
  static Matrix4x4 TRS(Vector3 t, Quaternion q, Vector3 s);
  // Projections into clip space with depth from -1 (near) to 1 (far), looking down -z.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  Matrix4x4 transpose() const;
  // The general inverse; the zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  float determinant() const;

  // With the divide by w; a point that lands at w = 0 (on the eye plane) keeps its undivided values.
  Vector3 MultiplyPoint(Vector3 p) const;
  // Ignores the bottom row, so it agrees with MultiplyPoint only when that row is (0, 0, 0, 1), as
  // TRS produces; a projection needs MultiplyPoint.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Leaves out the translation, as suits directions. Scale still applies, so a unit vector may not
  // stay one.
  Vector3 MultiplyVector(Vector3 v) const;
};

struct Color {
  // Alpha defaults to 1, so a default colour is opaque black; Clear is the transparent one.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Arithmetic covers alpha as well and does not clamp: White() + White() has 2 in every channel,
  // and halving a colour also halves its alpha.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return x + (y - x) * t;
  }
  static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // "#RRGGBB" or "#RRGGBBAA"; false (colour untouched) when the text is not one of those.
  static bool TryParseHtml(std::string_view text, Color& out);
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vector2 size() const { return {width, height}; }
  // Half-open: the low edges are inside, the high edges are not. With rects spanning x from 0 to
  // 10 and 10 to 20, a point at x = 10 belongs only to the second. A zero or negative width or
  // height contains nothing.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
};

// Axis-aligned box by centre and extents.
struct Bounds {
  Vector3 center, extents;
  constexpr Bounds() = default;
  // Takes the full size, not the extents: a size of (2, 2, 2) stores extents of (1, 1, 1).
  constexpr Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}
  constexpr bool operator==(const Bounds&) const = default;
  constexpr Vector3 size() const { return extents * 2.f; }
  constexpr Vector3 min() const { return center - extents; }
  constexpr Vector3 max() const { return center + extents; }
  // Each component of mn should be at most that of mx, or the extents turn negative and Contains
  // fails. Extents are set first because the centre is derived from them: 2 and 6 give extent 2
  // and centre 4.
  void SetMinMax(Vector3 mn, Vector3 mx) {
    extents = (mx - mn) * 0.5f;
    center = mn + extents;
  }
  // The box only grows. A default Bounds is a point at the origin, which stays included: adding
  // (4, 0, 0) gives centre (2, 0, 0) and extents (2, 0, 0). Start from the first point to avoid
  // that.
  void Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    // Two opposite corners are enough, because both boxes are aligned to the axes.
    Encapsulate(b.min());
    Encapsulate(b.max());
  }
  // Both faces count as inside, unlike Rect::Contains.
  constexpr bool Contains(Vector3 p) const {
    auto mn = min(), mx = max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
  }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// Expects lo <= hi. A NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works with a descending range: from 10 to 0, a value of 2.5 gives 0.75. Equal ends return 0
// instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
// Floor, unlike a remainder, wraps negatives upwards: -30 with length 360 gives 330. The clamp
// absorbs rounding, so a tiny negative t can return length itself. Length must not be zero.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
inline float PingPong(float t, float length) {
  // One full cycle is up and back, hence the doubled length: with length 3, t = 4 gives 3 - |4 -
  // 3| = 2.
  t = Repeat(t, length * 2);
  return length - std::fabs(t - length);
}
// The signed shortest turn, above -180 and up to 180. From 350 to 10, -340 repeats to 20; from 10
// to 350, 340 becomes -20.
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  return d > 180.f ? d - 360.f : d;
}
// Interpolates between two angles in degrees the shortest way round.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowards(float c, float t, float maxDelta) {
  // Returning t itself once within reach prevents overshoot: 9 towards 10 by 3 gives 10. A
  // negative maxDelta moves away from the target.
  return std::fabs(t - c) <= maxDelta ? t : c + (t > c ? maxDelta : -maxDelta);
}
// Rounds halves to the even neighbour, as the engines' RoundToInt does.
inline float Round(float v) { return std::nearbyint(v); }
// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. For this and the two conversions
// below, the rounded value must fit in an int, as the cast is undefined otherwise.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// Rounds towards negative infinity, where a plain cast drops the fraction: -1.5 gives -2, not -1.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
inline bool Approximately(float a, float b) {
  // The tolerance scales with the larger magnitude: around 1,000,000 it is about 1, so a gap of
  // 0.5 passes. The Epsilon term keeps it above zero, without which the strict comparison would
  // reject two zeros.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
// Zero counts as positive, so the result is never 0.
inline float Sign(float v) { return v >= 0 ? 1.f : -1.f; }
// Critically damped spring towards target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
// Damps each axis on its own, so maxSpeed limits every component separately rather than the length
// of the movement. Keep one velocity variable per damped value and pass it back on each call.
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                   float maxSpeed = Infinity);
}  // namespace Mathf

std::ostream& operator<<(std::ostream& os, const Vector2& v);
std::ostream& operator<<(std::ostream& os, const Vector3& v);
std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Quaternion& q);
std::ostream& operator<<(std::ostream& os, const Vector4& v);
// Writes one row per line with tabs between columns and no newline at the end.
std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
