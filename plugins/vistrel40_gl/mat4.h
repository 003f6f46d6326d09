/*
 * Small vector and 4x4 matrix maths for camera and projection transforms. The Vec3 operators feed
 * lookAt, whose view matrix is combined with perspective or orthographic through operator*. Mat4
 * stores its entries column-major and reaches them only through at(row, column). Because a fresh
 * Mat4 is the identity, each factory writes just the entries that differ from it.
 */
#pragma once

#include <cmath>

namespace vistrel40 {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Precondition: the vector must have non-zero length, since its length is used as a divisor.
inline Vec3 normalize(Vec3 a) {
    return a * (1.0f / std::sqrt(dot(a, a)));
}

// Column-major, as glUniformMatrix4fv takes it without transposing.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Element (row, column) lives at m[column * 4 + row], so at(1, 3), the y translation, is
    // m[13].
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    // Row-times-column product r = a * b, so b acts on a vector first; projection * view applies
    // the view first.
    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    sum += a.at(row, k) * b.at(k, column);
                }
                r.at(row, column) = sum;
            }
        }
        return r;
    }

    // fovY is in radians for std::tan. Maps view-space z = -near to depth -1 and z = -far to +1,
    // with w = -z; near 1, far 3 gives at(2,2) = -2 and at(2,3) = -3, so z = -3 becomes 3 / 3 = 1.
    static Mat4 perspective(float fovY, float aspect, float near, float far) {
        Mat4 r;
        const float f = 1.0f / std::tan(fovY / 2);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        r.at(2, 2) = (far + near) / (near - far);
        r.at(2, 3) = 2 * far * near / (near - far);
        r.at(3, 2) = -1;
        r.at(3, 3) = 0;
        return r;
    }

    // Symmetric box: x in [-halfWidth, halfWidth] maps to [-1, 1], and z = -near maps to depth -1.
    static Mat4 orthographic(float halfWidth, float halfHeight, float near, float far) {
        Mat4 r;
        r.at(0, 0) = 1 / halfWidth;
        r.at(1, 1) = 1 / halfHeight;
        r.at(2, 2) = -2 / (far - near);
        r.at(2, 3) = -(far + near) / (far - near);
        return r;
    }

    // The camera looks down -z with s as its x axis and u as its y axis; the last column moves eye
    // to the origin. up must not be parallel to target - eye, or cross(f, up) has zero length.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up) {
        const Vec3 f = normalize(target - eye);
        const Vec3 s = normalize(cross(f, up));
        const Vec3 u = cross(s, f);
        Mat4 r;
        r.at(0, 0) = s.x, r.at(0, 1) = s.y, r.at(0, 2) = s.z, r.at(0, 3) = -dot(s, eye);
        r.at(1, 0) = u.x, r.at(1, 1) = u.y, r.at(1, 2) = u.z, r.at(1, 3) = -dot(u, eye);
        r.at(2, 0) = -f.x, r.at(2, 1) = -f.y, r.at(2, 2) = -f.z, r.at(2, 3) = dot(f, eye);
        return r;
    }
};

}  // namespace vistrel40
