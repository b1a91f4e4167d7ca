#include "KnobBody.h"

#include <cmath>

namespace qev::assets
{
namespace
{
    constexpr int grainAround = 4096; // samples of the spun grain around the circle
    constexpr float grainStrength = 0.07f;
    constexpr float spunSheen = 0.40f; // strength of the two bright wedges of a spun finish
} // namespace

KnobBody::KnobBody (const look::KnobShape& s, int side, std::uint64_t grainSeed)
    : shape (s),
      faceRadius (s.faceRadius * (float) side), bevelRadius (s.bevelRadius * (float) side),
      skirtRadius (s.skirtRadius * (float) side), rimRadius (s.rimRadius * (float) side),
      faceHeight (s.faceHeight * (float) side), bevelDrop (s.bevelDrop * (float) side),
      skirtFootHeight (s.skirtFootHeight * (float) side), rimHeight (s.rimHeight * (float) side),
      faceDome (s.faceDome * (float) side), knurlDepth (s.knurlDepth * (float) side),
      shadowSoftness (s.shadowSoftness * (float) side),
      grain (grainAround, (int) std::ceil (s.rimRadius * (float) side) + 2, 90, 1.0f, grainSeed)
{
}

float KnobBody::height (float dx, float dy) const noexcept
{
    const auto r = std::sqrt (dx * dx + dy * dy);

    if (r <= faceRadius)
    {
        const auto t = r / faceRadius;
        return faceHeight + faceDome * (1.0f - t * t);
    }

    if (r <= bevelRadius)
    {
        const auto t = (r - faceRadius) / (bevelRadius - faceRadius);
        return faceHeight - bevelDrop * (1.0f - std::cos (t * juce::MathConstants<float>::pi * 0.5f));
    }

    const auto skirtTop = faceHeight - bevelDrop;

    if (r <= skirtRadius)
    {
        const auto t = (r - bevelRadius) / (skirtRadius - bevelRadius);
        const auto flare = 1.0f - (1.0f - t) * (1.0f - t);
        const auto knurl = knurlDepth * std::cos ((float) shape.knurlCount * std::atan2 (dy, dx))
                           * std::sin (t * juce::MathConstants<float>::pi);
        return skirtTop - (skirtTop - skirtFootHeight) * flare + knurl;
    }

    if (r <= rimRadius)
    {
        const auto t = (r - skirtRadius) / (rimRadius - skirtRadius);
        return skirtFootHeight * (1.0f - t) + rimHeight * std::sin (t * juce::MathConstants<float>::pi);
    }

    return 0.0f;
}

float KnobBody::coverage (float dx, float dy) const noexcept
{
    return clamp01 (rimRadius - std::sqrt (dx * dx + dy * dy) + 0.5f);
}

float KnobBody::spunGrain (float dx, float dy, float radius) const noexcept
{
    const auto turn = (std::atan2 (dy, dx) + juce::MathConstants<float>::pi) / (2.0f * juce::MathConstants<float>::pi);
    return grain.sample (turn * (float) grainAround, radius);
}

Rgba KnobBody::shadeAt (float dx, float dy, Vec3 normal, float lit, float occlusion) const noexcept
{
    const auto r = std::sqrt (dx * dx + dy * dy);

    if (r > skirtRadius)
        return shade (look::bronze, normal, lit, occlusion);

    if (r > bevelRadius)
    {
        // Light creeps less into the valleys between the knurls.
        return shade (look::knobSkirt, normal, lit, occlusion * (0.85f + 0.15f * normal.z));
    }

    auto material = look::knobFace;
    const auto g = spunGrain (dx, dy, r);
    material.albedo = scaled (material.albedo, 1.0f + grainStrength * g);

    if (r > faceRadius)
    {
        // The bevel is cut and polished: a sharper, brighter highlight.
        material.shininess *= 2.0f;
        material.highlight *= 1.6f;
        material.reflection *= 1.5f;
    }

    auto colour = shade (material, normal, lit, occlusion);

    // A spun face shows two bright wedges, on the line through its centre towards the lamp.
    const auto light = lightDirection();
    const auto lightAzimuth = std::atan2 (light.y, light.x);
    const auto alignment = std::abs (std::cos (std::atan2 (dy, dx) - lightAzimuth));
    const auto wedge = spunSheen * std::pow (alignment, 6.0f) * smoothStep (0.0f, 0.7f * faceRadius, r)
                       * (0.75f + 0.25f * g) * lit * occlusion;
    colour.r += material.specular.r * wedge;
    colour.g += material.specular.g * wedge;
    colour.b += material.specular.b * wedge;
    return colour;
}

float KnobBody::dropShadow (float dx, float dy) const noexcept
{
    // The shadow falls from the knob's upper edge; shifted by part of its height it stays
    // inside the picture, whose corners must remain clear.
    const auto shift = 0.3f * faceHeight;
    const auto sx = dx - shadowShiftX() * shift, sy = dy - shadowShiftY() * shift;
    const auto r = std::sqrt (sx * sx + sy * sy);
    const auto soft = 1.0f - smoothStep (rimRadius - shadowSoftness, rimRadius + shadowSoftness, r);

    // A tighter, darker shadow where the knob meets the panel.
    const auto footR = std::sqrt (dx * dx + dy * dy);
    const auto contact = 1.0f - smoothStep (rimRadius, rimRadius + 0.4f * shadowSoftness, footR);

    return clamp01 (shape.shadowStrength * soft + 0.35f * contact);
}
} // namespace qev::assets
