#pragma once

// Small vector maths and the one lighting model that every rendered image uses, so the
// background, the knob and the selector are all lit by the same lamp.
// Image coordinates: x to the right, y downwards, z out of the picture towards the viewer.

#include <algorithm>
#include <cmath>

namespace qev::assets
{
struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 operator+ (Vec3 a, Vec3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline Vec3 operator- (Vec3 a, Vec3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline Vec3 operator* (Vec3 a, float k) { return { a.x * k, a.y * k, a.z * k }; }
inline float dot (Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline Vec3 normalised (Vec3 v)
{
    const auto length = std::sqrt (dot (v, v));
    return length > 0.0f ? v * (1.0f / length) : Vec3 { 0.0f, 0.0f, 1.0f };
}

/** Colour with straight (not premultiplied) alpha, components 0..1 in display space. */
struct Rgba
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

inline Rgba mix (Rgba from, Rgba to, float t)
{
    return { from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
             from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t };
}

inline Rgba scaled (Rgba c, float k) { return { c.r * k, c.g * k, c.b * k, c.a }; }

inline Rgba withAlpha (Rgba c, float alpha) { return { c.r, c.g, c.b, alpha }; }

/** Source-over compositing of two straight-alpha colours. */
inline Rgba over (Rgba top, Rgba bottom)
{
    const auto under = bottom.a * (1.0f - top.a);
    const auto alpha = top.a + under;

    if (alpha <= 0.0f)
        return { 0.0f, 0.0f, 0.0f, 0.0f };

    return { (top.r * top.a + bottom.r * under) / alpha, (top.g * top.a + bottom.g * under) / alpha,
             (top.b * top.a + bottom.b * under) / alpha, alpha };
}

inline float clamp01 (float v) { return std::clamp (v, 0.0f, 1.0f); }

inline float smoothStep (float edge0, float edge1, float v)
{
    const auto t = clamp01 ((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

/** How a surface answers the lamp. */
struct Material
{
    Rgba albedo;                 // diffuse colour
    Rgba specular;               // tint of highlights and reflections (metals tint them)
    float shininess = 20.0f;     // Blinn-Phong exponent of the lamp's highlight
    float highlight = 0.5f;      // strength of that highlight
    float reflection = 0.3f;     // strength of the studio's soft reflection
};

/** Light arriving from above and a little to the left, shared by every image. */
inline Vec3 lightDirection() { return normalised ({ -0.32f, -0.78f, 0.62f }); }

/** Surface normal of a height field from its slopes (height in the same units as x and y). */
inline Vec3 normalFromSlopes (float dhdx, float dhdy) { return normalised ({ -dhdx, -dhdy, 1.0f }); }

/** Lights a surface point. lit is 1 in full light and 0 in a cast shadow; occlusion darkens
    every term, for creases that the ambient light cannot reach. */
Rgba shade (const Material& material, Vec3 normal, float lit = 1.0f, float occlusion = 1.0f);

/** Horizontal offset, per unit of height, from a point to where its shadow falls. */
inline float shadowShiftX() { return -lightDirection().x / lightDirection().z; }
inline float shadowShiftY() { return -lightDirection().y / lightDirection().z; }
} // namespace qev::assets
