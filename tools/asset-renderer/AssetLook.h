#pragma once

// The description the panel images are rendered from: sizes, geometry, materials and seeds.
// Change a value here and run the renderer again to change the look. The panel's size, the
// controls' places and sizes, the selector's frames and the ink colour are the editor's own
// (DesignSpace.h, Palette.h), so the images always fit the editor that draws them.

#include "DesignSpace.h"
#include "Palette.h"
#include "Shading.h"

#include <cstdint>

namespace qev::assets::look
{
constexpr Rgba fromRgb (std::uint32_t rgb)
{
    return { (float) ((rgb >> 16) & 0xffu) / 255.0f, (float) ((rgb >> 8) & 0xffu) / 255.0f,
             (float) (rgb & 0xffu) / 255.0f, 1.0f };
}

// The editor's ink, which the selector's index mark is lacquered in.
constexpr auto ink = fromRgb (qev::inkArgb);

// ---- Materials -------------------------------------------------------------------------------

/** Dark, slightly green-grey brushed aluminium of the front plate. */
constexpr Material plateMetal { fromRgb (0x1E2826), fromRgb (0x7F8C88), 18.0f, 0.30f, 0.16f };
/** The same plate where it dips into the recesses: spun rather than brushed, a touch darker. */
constexpr Material recessFloorMetal { fromRgb (0x161E1D), fromRgb (0x6E7A76), 24.0f, 0.26f, 0.14f };
/** Satin bronze of the rims and the title rule. */
constexpr Material bronze { fromRgb (0x6B5239), fromRgb (0xD8B386), 36.0f, 0.80f, 0.50f };
/** Near-black, finely textured field of the bottom band. */
constexpr Material bandFinish { fromRgb (0x0B1110), fromRgb (0x4A5552), 12.0f, 0.14f, 0.08f };
/** Blackened steel of the corner screws. */
constexpr Material screwSteel { fromRgb (0x2B3130), fromRgb (0xA8B0AC), 30.0f, 0.70f, 0.42f };
/** Spun graphite top of the knobs. */
constexpr Material knobFace { fromRgb (0x1A201F), fromRgb (0x8E9995), 26.0f, 0.40f, 0.20f };
/** Black anodised, knurled side of the knobs. */
constexpr Material knobSkirt { fromRgb (0x121716), fromRgb (0x707A77), 22.0f, 0.45f, 0.22f };
/** The selector's bar handle: the knob's graphite, a shade lighter so it stands out. */
constexpr Material handleFinish { fromRgb (0x2A3230), fromRgb (0x9AA5A1), 30.0f, 0.55f, 0.30f };
/** Light lacquer of the selector's index mark. */
constexpr Material indexLacquer { ink, fromRgb (0xFFFFFF), 40.0f, 0.35f, 0.10f };

// ---- Panel background, in the editor's design units ------------------------------------------

namespace fascia
{
    constexpr int pixelsPerUnit = 3;

    constexpr float edgeBevelWidth = 4.0f, edgeBevelDrop = 2.5f; // rounded edge of the plate

    /** A round recess under a rotary control: a spun floor, a bronze chamfer rising from the
        floor radius to the rim radius, the plate beyond. The editor draws the control's image
        in a square of controlSide centred on it and its tick scale just outside the rim. */
    struct Recess
    {
        float centreX, centreY, floorRadius, rimRadius, controlSide;
    };
    constexpr Recess recessUnder (const qev::ControlArea& control, float floorRadius, float rimRadius)
    {
        return { control.imageCentre().x, control.imageCentre().y, floorRadius, rimRadius, control.imageSide() };
    }
    constexpr Recess coreRecess = recessUnder (qev::coreArea, 62.0f, 67.5f);     // ticks from 73
    constexpr Recess driveRecess = recessUnder (qev::driveArea, 114.5f, 122.5f); // ticks from 128
    constexpr Recess mixRecess = recessUnder (qev::mixArea, 70.5f, 76.0f);       // ticks from 80
    constexpr float recessDepth = 4.0f;
    /** The bronze ring inlaid in the plate round each recess, just outside its chamfer. */
    constexpr float rimRingWidth = 1.6f, rimRingHeight = 0.45f;

    /** Thin bronze rule under the title band, clear of the title and the drive caption. */
    constexpr float ruleY = 114.0f, ruleLeft = 52.0f, ruleRight = 948.0f, ruleHalfWidth = 0.75f, ruleHeight = 0.6f;
    constexpr float titleBandBottom = ruleY; // the band above the rule is a shade darker
    constexpr float titleBandShade = 0.90f;

    /** The dark band along the bottom: preset box, level meters and bypass switch sit on it. */
    constexpr float bandLeft = 40.0f, bandTop = 484.0f, bandRight = 960.0f, bandBottom = 538.0f;
    constexpr float bandCorner = 6.0f, bandDepth = 2.0f, bandWallWidth = 1.6f;

    /** Corner screws, each turned to its own angle. */
    constexpr float screwInset = 22.0f, screwHoleRadius = 8.0f, screwHeadRadius = 7.1f, screwDome = 1.5f;
    constexpr float screwRecessLength = 4.4f, screwRecessHalfWidth = 0.95f, screwRecessDepth = 1.6f;

    constexpr int grainLength = 110;   // pixels: how far each streak of the brushed grain runs
    constexpr float grainDrift = 0.8f;
    constexpr float grainStrength = 0.045f; // brightness swing of the grain
    constexpr std::uint64_t grainSeed = 0x51E7A11CB2A5ull;
    constexpr std::uint32_t ditherSeed = 0x0F45C1Au;
} // namespace fascia

// ---- Knob and selector, in fractions of the image side ---------------------------------------

/** A round knob seen from above: a spun top face with a bevelled edge, a knurled skirt that
    flares out and down, and a thin bronze ring at its foot. Heights are fractions of the side. */
struct KnobShape
{
    float faceRadius, bevelRadius, skirtRadius, rimRadius;
    float faceHeight, bevelDrop, skirtFootHeight, rimHeight;
    float faceDome;         // how far the middle of the face rises above its edge
    int knurlCount;
    float knurlDepth;
    float shadowSoftness;   // blur radius of the drop shadow
    float shadowStrength;   // opacity at its darkest
};

namespace knob
{
    constexpr int side = 768;
    // Pointer painted by the editor runs from 0.265 to 0.325 of the side: on the face.
    constexpr KnobShape shape { 0.345f, 0.358f, 0.418f, 0.44f,
                                0.080f, 0.012f, 0.018f, 0.010f,
                                0.006f, 60, 0.0018f, 0.028f, 0.62f };
    constexpr std::uint64_t grainSeed = 0xC0FFEE5EEDull;
    constexpr std::uint32_t ditherSeed = 0x4B4E4F42u;
} // namespace knob

namespace selector
{
    constexpr int frameSide = 512; // qev::selectorFrameCount frames, handles at qev::selectorHandleDegrees

    constexpr KnobShape shape { 0.318f, 0.330f, 0.372f, 0.388f,
                                0.060f, 0.010f, 0.016f, 0.009f,
                                0.004f, 48, 0.0016f, 0.026f, 0.62f };

    /** The bar handle: a tapered bar across the face, its narrow end pointing. */
    constexpr float handleTailReach = 0.285f, handleTipReach = 0.300f;       // from the centre
    constexpr float handleTailRadius = 0.070f, handleTipRadius = 0.048f;
    constexpr float handleHeight = 0.055f, handleEdgeRound = 0.030f;
    constexpr float handleCrown = 0.010f; // the top rises a little towards its middle line
    /** Light index mark inlaid along the top of the handle towards its tip. */
    constexpr float markStart = 0.105f, markEnd = 0.262f, markHalfWidth = 0.0105f;

    constexpr std::uint64_t grainSeed = 0x5E1EC7025EEDull;
    constexpr std::uint32_t ditherSeed = 0x53454C31u;
} // namespace selector
} // namespace qev::assets::look
