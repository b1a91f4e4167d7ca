/*
 * Builds the empty front plate pixel by pixel from one height field and a set of colour rules.
 * `Fascia::height` sums the edge bevel, the title rule, the recesses, the band and the corner
 * screws into a single height in design units, and `colourAt` takes its surface normal from that
 * field. `surfaceColour` then picks the first feature whose reach holds the point, in the order
 * screws, rule, recesses, band and plate, and shades it. Two streak fields are made once in the
 * constructor and only read afterwards: one for the brushed plate and one for the spun recess
 * floors.
 */
#include "FasciaRenderer.h"

#include "AssetLook.h"
#include "Noise.h"
#include "RenderImage.h"
#include "SurfaceNormal.h"

#include <array>
#include <cmath>

namespace qev::assets
{
namespace
{
    using namespace look::fascia;

    // Converts a pixel index to design units; `colourAt` applies it at the pixel centre.
    constexpr float unitsPerPixel = 1.0f / (float) pixelsPerUnit;
    // `height` adds every recess's profile, while `surfaceColour` stops at the first recess within
    // reach, so the order here only matters for colour.
    constexpr std::array<Recess, 3> recesses { coreRecess, driveRecess, mixRecess };
    constexpr int spunAround = 4096;     // samples of the recess floors' spun grain round a circle
    constexpr float spunStrength = 0.06f;
    constexpr float spunSheen = 0.10f;   // the two bright wedges of a spun finish

    // Positions are in design units from the plate's top left corner.
    struct Screw
    {
        float x, y, turn; // turn: angle of the cross recess, radians
    };

    // The screws sit `screwInset` in from each corner. Turns lie in [-π/4, π/4), which covers
    // every look, because the cross recess is unchanged by a quarter turn.
    std::array<Screw, 4> cornerScrews()
    {
        // Each screw sits at its own angle, as tightened by hand; seeded so it never changes.
        SeededRandom random (grainSeed ^ 0x5C4E11ull);
        const auto w = (float) qev::designWidth, h = (float) qev::designHeight;
        const std::array<std::pair<float, float>, 4> places {
            { { screwInset, screwInset }, { w - screwInset, screwInset },
              { screwInset, h - screwInset }, { w - screwInset, h - screwInset } } };

        std::array<Screw, 4> screws {};
        for (size_t i = 0; i < places.size(); ++i)
            screws[i] = { places[i].first, places[i].second,
                          random.nextBipolar() * juce::MathConstants<float>::pi * 0.25f };
        return screws;
    }

    // Signed distance to a rounded rectangle: negative inside, zero on the outline, positive
    // outside. Example with a 0..10 square and corner 2: the point (5,5) gives qx = qy = -3, so -3
    // - 2 = -5; the point (12,5) gives qx = 4, so 4 - 2 = 2.
    float roundedRectDistance (float u, float v, float left, float top, float right, float bottom, float corner)
    {
        const auto qx = std::abs (u - 0.5f * (left + right)) - (0.5f * (right - left) - corner);
        const auto qy = std::abs (v - 0.5f * (top + bottom)) - (0.5f * (bottom - top) - corner);
        const auto ox = std::max (qx, 0.0f), oy = std::max (qy, 0.0f);
        return std::sqrt (ox * ox + oy * oy) + std::min (std::max (qx, qy), 0.0f) - corner;
    }

    // Negative inside the band, which `height` and `surfaceColour` both use to tell inside from
    // outside.
    float bandDistance (float u, float v)
    {
        return roundedRectDistance (u, v, bandLeft, bandTop, bandRight, bandBottom, bandCorner);
    }

    /** Distance from the middle line of the title rule. */
    float ruleDistance (float u, float v)
    {
        // Clamping u to the rule's span measures distance to a segment at `ruleY`, so past its
        // ends the rule gets round caps.
        const auto along = std::clamp (u, ruleLeft, ruleRight);
        return std::sqrt ((u - along) * (u - along) + (v - ruleY) * (v - ruleY));
    }

    // The profile is a flat floor at -`recessDepth`, a straight chamfer up to 0 at `rimRadius`,
    // and then a raised ring with a sine profile over `rimRingWidth`. Example: floor 10 and rim 14
    // put d = 12 at half depth. The result is 0 beyond the ring, so summing all recesses leaves
    // the plate untouched elsewhere.
    float recessHeight (const Recess& recess, float d)
    {
        if (d <= recess.floorRadius)
            return -recessDepth;

        if (d < recess.rimRadius)
        {
            const auto t = (d - recess.floorRadius) / (recess.rimRadius - recess.floorRadius);
            return -recessDepth * (1.0f - t);
        }

        const auto ring = (d - recess.rimRadius) / rimRingWidth;
        return ring < 1.0f ? rimRingHeight * std::sin (ring * juce::MathConstants<float>::pi) : 0.0f;
    }

    /** Depth of the cross recess of a screw head as a share of its full depth: V-shaped arms
        that narrow outwards, deepest along their middle lines and at the centre. */
    float crossRecess (const Screw& screw, float du, float dv)
    {
        // Projects the offset onto the screw's turned axes, so `a` runs along one arm and `b`
        // along the other.
        const auto a = du * std::cos (screw.turn) + dv * std::sin (screw.turn);
        const auto b = -du * std::sin (screw.turn) + dv * std::cos (screw.turn);
        const auto arm = [] (float along, float across)
        {
            // An arm is 60% as wide at its end as at the centre.
            const auto halfWidth = screwRecessHalfWidth * (1.0f - 0.4f * std::abs (along) / screwRecessLength);
            // Full depth on the arm's middle line, falling to zero at `halfWidth`.
            const auto vee = clamp01 (1.0f - std::abs (across) / halfWidth);
            const auto ends = smoothStep (0.2f, -0.2f, std::abs (along) - screwRecessLength);
            // `sqrt` rounds out the bottom of the V, and depth halves towards the arm's end.
            return std::sqrt (vee) * ends * (1.0f - 0.5f * std::abs (along) / screwRecessLength);
        };
        // Taking the larger of the two arms forms the cross; the centre reaches 1, where both arms
        // are deepest.
        return std::max (arm (a, b), arm (b, a));
    }

    // Heights by zone: outside the hole, 0. In the ring between hole and head, a fixed drop. On
    // the head, a dome from `screwDome` - 0.5 at the centre to -0.5 at the rim, less the cross
    // recess.
    float screwHeight (const Screw& screw, float d, float du, float dv)
    {
        if (d >= screwHoleRadius)
            return 0.0f;

        if (d >= screwHeadRadius)
            return -1.8f; // the gap round the head

        const auto t = d / screwHeadRadius;
        const auto dome = screwDome * (1.0f - t * t) - 0.5f;
        return dome - screwRecessDepth * crossRecess (screw, du, dv);
    }

    class Fascia
    {
    public:
        // `grain` has one sample per output pixel. `spun` has `spunAround` samples round the
        // circle and rows out to the drive recess's outer ring radius in pixels plus two; `sample`
        // clamps any larger radius to its last row. `spun`'s seed is offset by one from `grain`'s.
        Fascia()
            : screws (cornerScrews()),
              grain (qev::designWidth * pixelsPerUnit, qev::designHeight * pixelsPerUnit, grainLength, grainDrift,
                     grainSeed),
              spun (spunAround, (int) std::ceil ((driveRecess.rimRadius + rimRingWidth) * (float) pixelsPerUnit) + 2, 70, 1.0f, grainSeed + 1)
        {
        }

        /** Height of the plate, in design units, at a point in design units. */
        float height (float u, float v) const
        {
            auto h = 0.0f;

            // Distance to the nearest plate edge, used for the bevel.
            const auto edge = std::min (std::min (u, (float) qev::designWidth - u), std::min (v, (float) qev::designHeight - v));
            if (edge < edgeBevelWidth)
            {
                // t runs from 0 at the bevel's inner line to 1 at the edge, so the drop is
                // quadratic and reaches the full `edgeBevelDrop` at the edge.
                const auto t = 1.0f - edge / edgeBevelWidth;
                h -= edgeBevelDrop * t * t;
            }

            const auto rule = ruleDistance (u, v);
            if (rule < ruleHalfWidth)
            {
                const auto t = rule / ruleHalfWidth;
                // Gives the rule a semicircular cross section of height `ruleHeight`.
                h += ruleHeight * std::sqrt (1.0f - t * t);
            }

            for (const auto& recess : recesses)
                h += recessHeight (recess, std::hypot (u - recess.centreX, v - recess.centreY));

            const auto band = bandDistance (u, v);
            // The band sinks to `bandDepth` over `bandWallWidth` inside its outline.
            if (band < 0.0f)
                h -= bandDepth * smoothStep (0.0f, bandWallWidth, -band);

            for (const auto& screw : screws)
            {
                const auto du = u - screw.x, dv = v - screw.y;
                h += screwHeight (screw, std::sqrt (du * du + dv * dv), du, dv);
            }

            return h;
        }

        Rgba colourAt (int x, int y) const
        {
            // Pixel centres map to design units, as `height` expects.
            const auto u = ((float) x + 0.5f) * unitsPerPixel, v = ((float) y + 0.5f) * unitsPerPixel;
            const auto heightField = [this] (float pu, float pv) { return height (pu, pv); };
            const auto normal = surfaceNormal (heightField, u, v);
            // `lampPool` scales the finished colour, so it brightens or darkens every feature
            // alike.
            return scaled (surfaceColour (u, v, x, y, normal), lampPool (u, v));
        }

    private:
        // The first matching feature returns, so where reaches overlap the earlier test wins. Each
        // reach extends half a design unit past the feature, so its edge blends into the plate
        // colour passed along.
        Rgba surfaceColour (float u, float v, int x, int y, Vec3 normal) const
        {
            for (const auto& screw : screws)
            {
                const auto du = u - screw.x, dv = v - screw.y;
                const auto d = std::sqrt (du * du + dv * dv);
                if (d < screwHoleRadius + 0.5f)
                    return screwColour (screw, d, du, dv, normal, plateColour (v, x, y, normal));
            }

            const auto rule = ruleDistance (u, v);
            if (rule < ruleHalfWidth + 0.5f)
            {
                // Coverage goes from 1 inside to 0 outside over ±0.34 about the rule's edge,
                // anti-aliasing bronze over plate.
                const auto cover = smoothStep (ruleHalfWidth + 0.34f, ruleHalfWidth - 0.34f, rule);
                return mix (plateColour (v, x, y, normal), shade (look::bronze, normal), cover);
            }

            for (const auto& recess : recesses)
            {
                const auto du = u - recess.centreX, dv = v - recess.centreY;
                const auto d = std::sqrt (du * du + dv * dv);
                if (d < recess.rimRadius + rimRingWidth + 0.5f)
                    return recessColour (recess, d, du, dv, normal, plateColour (v, x, y, normal));
            }

            const auto band = bandDistance (u, v);
            if (band < 0.5f)
            {
                const auto light = lightDirection();
                // Moving the point towards the lamp by `light.xy` times `bandDepth / light.z`
                // follows the lamp's ray up to the plate's level. Where that lands outside the
                // band, the floor lies in the wall's shadow. Example: depth 2 and `light.z` 0.5
                // give a reach of 4.
                const auto reach = bandDepth / light.z;
                const auto lit = smoothStep (0.5f, -1.0f, bandDistance (u + light.x * reach, v + light.y * reach));
                auto finish = look::bandFinish;
                // The band's grain is half as strong as the plate's.
                finish.albedo = scaled (finish.albedo, 1.0f + 0.5f * grainStrength * grain.at (x, y));
                const auto floor = shade (finish, normal, lit);
                const auto wall = plateColour (v, x, y, normal);
                // Plate-coloured wall near the outline, band floor deeper than about
                // `bandWallWidth` + 0.3.
                const auto inside = mix (wall, floor, smoothStep (-0.6f * bandWallWidth, -bandWallWidth - 0.3f, band));
                return mix (wall, inside, smoothStep (0.5f, -0.5f, band));
            }

            return plateColour (v, x, y, normal);
        }

        // One grain value varies the albedo and, more strongly, the highlight (2.5×) and
        // reflection (2×), so the streaks show mostly in the sheen.
        Rgba plateColour (float v, int x, int y, Vec3 normal) const
        {
            const auto g = grain.at (x, y);
            auto metal = look::plateMetal;
            metal.albedo = scaled (metal.albedo, 1.0f + grainStrength * g);
            metal.highlight *= 1.0f + 2.5f * grainStrength * g;
            metal.reflection *= 1.0f + 2.0f * grainStrength * g;

            const auto colour = shade (metal, normal);
            // Everything above the title band's lower edge is darkened by `titleBandShade`.
            return v < titleBandBottom - 0.5f ? scaled (colour, titleBandShade) : colour;
        }

        Rgba recessColour (const Recess& recess, float d, float du, float dv, Vec3 normal, Rgba plate) const
        {
            // The bronze ring lies between `rimRadius` and `ringOuter`; its blend edges are ±0.33
            // wide.
            const auto ringOuter = recess.rimRadius + rimRingWidth;
            if (d > recess.rimRadius - 0.5f)
            {
                const auto ring = shade (look::bronze, normal);
                const auto onRing = smoothStep (recess.rimRadius - 0.33f, recess.rimRadius + 0.33f, d)
                                    * smoothStep (ringOuter + 0.33f, ringOuter - 0.33f, d);
                // Past the ring the plate shows through, inside it the wall.
                const auto beyond = d > ringOuter ? plate : wallColour (recess, d, du, dv, normal);
                return mix (beyond, ring, onRing);
            }

            const auto wall = wallColour (recess, d, du, dv, normal);
            if (d > recess.floorRadius + 0.5f)
                return wall;

            // The spun floor, shadowed along the rim on the lamp's side.
            const auto light = lightDirection();
            // Same shadow trace as the band, taken from the opening midway between floor and rim.
            const auto reach = recessDepth / light.z;
            const auto opening = 0.5f * (recess.floorRadius + recess.rimRadius);
            const auto lit = smoothStep (opening + 0.5f, opening - 2.0f,
                                         std::hypot (du + light.x * reach, dv + light.y * reach));
            // The floor darkens to 0.75 at its edge and reaches full brightness 3 units in.
            const auto crease = 0.75f + 0.25f * smoothStep (0.0f, 3.0f, recess.floorRadius - d);

            const auto g = spunGrain (recess, d, du, dv);
            auto metal = look::recessFloorMetal;
            metal.albedo = scaled (metal.albedo, 1.0f + spunStrength * g);
            auto floor = shade (metal, normal, lit, crease);

            // `alignment` is 1 on the line through the centre towards or away from the lamp, which
            // gives two opposite wedges. The power of 8 narrows them: 30° off the line gives
            // 0.866^8 ≈ 0.32.
            const auto alignment = std::abs (std::cos (std::atan2 (dv, du) - std::atan2 (light.y, light.x)));
            const auto wedge = spunSheen * std::pow (alignment, 8.0f) * (0.8f + 0.2f * g) * lit
                               * smoothStep (0.0f, 0.8f * recess.floorRadius, d);
            // The sheen is added on top of the shaded colour, and alpha is kept opaque.
            floor = { floor.r + metal.specular.r * wedge, floor.g + metal.specular.g * wedge,
                      floor.b + metal.specular.b * wedge, 1.0f };

            return mix (floor, wall, smoothStep (recess.floorRadius - 0.33f, recess.floorRadius + 0.33f, d));
        }

        /** The chamfer down into a recess: the plate's metal, turned and polished. */
        Rgba wallColour (const Recess& recess, float d, float du, float dv, Vec3 normal) const
        {
            auto metal = look::plateMetal;
            // The wall takes the same spun grain as the floor but starts from the plate's metal,
            // with stronger, tighter highlights.
            metal.albedo = scaled (metal.albedo, 1.0f + spunStrength * spunGrain (recess, d, du, dv));
            metal.highlight *= 1.8f;
            metal.reflection *= 1.8f;
            metal.shininess *= 1.5f;
            return shade (metal, normal);
        }

        float spunGrain (const Recess& recess, float d, float du, float dv) const
        {
            // Maps the angle from (-π, π] into (0, 1].
            const auto turn = (std::atan2 (dv, du) + juce::MathConstants<float>::pi) / (2.0f * juce::MathConstants<float>::pi);
            // Shifting by `centreX` gives recesses at different x different stretches of the one
            // spun field.
            const auto around = turn * (float) spunAround + recess.centreX * 7.0f;
            // Each pixel of radius is one row of the field.
            return spun.sample (around, d * (float) pixelsPerUnit);
        }

        Rgba screwColour (const Screw& screw, float d, float du, float dv, Vec3 normal, Rgba plate) const
        {
            // The gap round the head is the plate at a quarter brightness.
            const auto gap = scaled (plate, 0.25f);
            // Dark inside the hole radius, plate outside, over ±0.33.
            const auto ring = mix (gap, plate, smoothStep (screwHoleRadius - 0.33f, screwHoleRadius + 0.33f, d));

            if (d > screwHeadRadius + 0.5f)
                return ring;

            // The recess counts as fully inside from half its depth on, lowering occlusion to as
            // little as 0.4.
            const auto inRecess = std::min (1.0f, 2.0f * crossRecess (screw, du, dv));
            const auto head = shade (look::screwSteel, normal, 1.0f, 1.0f - 0.6f * inRecess);
            return mix (head, ring, smoothStep (screwHeadRadius - 0.33f, screwHeadRadius + 0.33f, d));
        }

        /** The lamp lights the upper middle of the plate a little more than its lower corners. */
        static float lampPool (float u, float v)
        {
            // `across` runs from -1 at the left edge to 1 at the right. Example: top centre gives
            // 1.06, a bottom corner 1.06 - 0.10 - 0.08 = 0.88.
            const auto across = (u - 0.5f * (float) qev::designWidth) / (0.5f * (float) qev::designWidth);
            const auto down = v / (float) qev::designHeight;
            return 1.06f - 0.10f * down - 0.08f * across * across;
        }

        std::array<Screw, 4> screws;
        StreakField grain, spun;
    };
} // namespace

juce::Image renderFascia()
{
    // Built once before rendering; `renderImage` then calls the const `colourAt` from several
    // threads, which only read its fields.
    const Fascia fascia;
    return renderImage (qev::designWidth * pixelsPerUnit, qev::designHeight * pixelsPerUnit, ditherSeed,
                        [&fascia] (int x, int y) { return fascia.colourAt (x, y); });
}
} // namespace qev::assets
