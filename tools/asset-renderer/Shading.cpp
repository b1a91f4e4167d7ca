#include "Shading.h"

namespace qev::assets
{
namespace
{
    constexpr float ambientLight = 0.28f;  // share of the diffuse colour seen without the lamp
    constexpr float lampStrength = 0.95f;

    /** A dim room with one large soft box above the panel: reflections of surfaces that face
        upwards pick it up, those that face down see the dark floor. */
    float studioBrightness (Vec3 reflected)
    {
        const auto upwards = smoothStep (0.05f, -0.85f, reflected.y);
        const auto softBox = upwards * upwards;
        const auto room = 0.22f + 0.10f * reflected.z;
        return room + 0.95f * softBox;
    }
} // namespace

Rgba shade (const Material& material, Vec3 normal, float lit, float occlusion)
{
    const auto light = lightDirection();
    const Vec3 view { 0.0f, 0.0f, 1.0f };
    const auto halfway = normalised (light + view);

    const auto diffuse = ambientLight + lampStrength * std::max (0.0f, dot (normal, light)) * lit;
    const auto highlight = material.highlight * lit
                           * std::pow (std::max (0.0f, dot (normal, halfway)), material.shininess);
    const auto reflected = normal * (2.0f * dot (normal, view)) - view;
    const auto reflection = material.reflection * studioBrightness (reflected) * (0.55f + 0.45f * lit);

    const auto specularTerm = highlight + reflection;
    return { occlusion * (material.albedo.r * diffuse + material.specular.r * specularTerm),
             occlusion * (material.albedo.g * diffuse + material.specular.g * specularTerm),
             occlusion * (material.albedo.b * diffuse + material.specular.b * specularTerm),
             1.0f };
}
} // namespace qev::assets
