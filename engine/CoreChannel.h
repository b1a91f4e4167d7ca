#pragma once

// One audio channel of the transformer model: the constants of the core material and the channel's states.
// The wet step runs once per sample at the working rate (base rate times the oversampling factor):
// exponential-knee soft clipper, implicit core model (trapezoidal rule), 1.75 Hz DC blocker, output scale.
struct CoreChannel
{
    // Limits of the two Newton solves.
    static constexpr double minClipKnee = 1e-5;
    static constexpr double linearKneeWidths = 25.0; // below T - 25 s the clipper is the identity
    static constexpr double maxKneeExponent = 60.0;
    static constexpr int clipIterations = 20;
    static constexpr double clipRelativeTolerance = 1e-12;
    static constexpr double powerLawLimit = 4.0; // beyond |flux| 4 the power term continues along its tangent
    static constexpr double minCoreTimeConstant = 1e-7;
    static constexpr int coreIterations = 24;
    static constexpr double coreTolerance = 1e-12;

    // Model constants of the core material; only the time constant differs between materials. Change them
    // and the rate only through loadConstants and setWorkingRate, which keep the derived values in step.
    double clipLevel = 0.2085408676518138;
    double clipKnee = 0.0038375012783486238;
    double clipAsymmetry = -0.019354552153923694;
    double coreTimeConstant = 0.0003102714951793996; // seconds, Nickel; times 1.15 Alloy, 1.3 Steel
    double curveLinear = 0.0022169394282138427;
    double curveScale = 0.025;
    double curveExponent = 13.831340903881609;
    double curveCubic = 0.0033910397189698244;
    double curveCubicOffset = -0.165537330418412;

    double samplePeriod = 1.0 / 384000.0; // seconds at the working rate

    // Core solver states.
    double flux = 0.0;
    double previousInput = 0.0;
    double previousCurrent = 0.0;

    // DC blocker coefficients and states.
    double dcB0 = 1.0;
    double dcA1 = 1.0;
    double dcPreviousInput = 0.0;
    double dcPreviousOutput = 0.0;

    // Writes the nine constants of a core: 0 Nickel, 1 Alloy, anything else Steel. States stay.
    void loadConstants(int core);

    // Sample period and DC-blocker coefficients for a working rate in Hz. States stay.
    void setWorkingRate(double workingRate);

    // Clears the five states; constants and coefficients stay.
    void resetState();

    double softClip(double x) const;
    double coreCurve(double y, double& slope) const;
    double processCore(double x);
    double processWet(double input, double inputGain, double coreDrive, double outputScale);

    // The same arithmetic, arranged so that independent solves overlap.
    // Clips `count` values in place; the clipper holds no state, so a frame's phases can go together.
    // With wide kernels on, the AVX2 version runs, which agrees to rounding.
    static constexpr int maxClipBlock = 16;
    void softClipBlock(double* values, int count) const;
    // Both channels' blocks; when both use wide kernels and their clip constants agree, the wide version
    // takes them in one pass.
    static void softClipBlockPair(const CoreChannel& left, const CoreChannel& right, double* leftValues,
                                  double* rightValues, int count);
    // The rest of the wet step (core, DC blocker, output scale) for an already clipped sample.
    double processClipped(double clipped, double coreDrive, double outputScale);
    // The same for two channels, their core solves in lockstep.
    static void processClippedPair(CoreChannel& left, CoreChannel& right, double clippedLeft, double clippedRight,
                                   double coreDrive, double outputScale, double& wetLeft, double& wetRight);

    // The wet step of the engine's channels (numChannels of them, 1 or 2), split where a frame's block
    // of phases can go together. In mono only channel 0 runs, on the left values.
    // First: scales `count` values per channel by the input gain and clips them in place.
    static void scaleAndClipFrame(const CoreChannel* channels, int numChannels, double inputGain, double* left,
                                  double* right, int count);
    // Then, one sample at a time: the rest of the wet step; in mono both outputs carry channel 0's.
    // Inline, as it runs once per phase.
    static void processClippedFrame(CoreChannel* channels, int numChannels, double clippedLeft, double clippedRight,
                                    double coreDrive, double outputScale, double& wetLeft, double& wetRight)
    {
        if (numChannels == 1)
            wetRight = wetLeft = channels[0].processClipped(clippedLeft, coreDrive, outputScale);
        else
            processClippedPair(channels[0], channels[1], clippedLeft, clippedRight, coreDrive, outputScale, wetLeft,
                               wetRight);
    }

    // coreCurve through a one-entry memo: the core step evaluates the curve at the previous flux first
    // and at its final estimate last, both usually already computed. Same values as coreCurve.
    double cachedCoreCurve(double y, double& slope);

    // The core step's k = (samplePeriod / 2) / time constant for the present constants and rate.
    double getStepFactor() const { return stepFactor; }

    // The clipper's settings derived from its three constants, per polarity (index 0 for inputs of zero
    // and above, 1 below zero): the knee width s (at least minClipKnee), the threshold T and the linear
    // limit T - 25 s, below which the clipper is the identity.
    struct ClipSettings
    {
        double knee;
        double threshold[2];
        double linearLimit[2];
    };
    const ClipSettings& getClipSettings() const { return clipSettings; }

    // Below this |flux| the power term is too small to change the curve or its slope in double
    // precision, so coreCurve skips the power function there.
    double getNegligiblePowerBase() const { return negligiblePowerBase; }

    // Wide kernels, only for processors with AVX2 and FMA (see hasAvx2AndFma; the engine sets this once
    // when prepared): the block clippers take the AVX2 clipper, coreCurve takes its power term from
    // powerWithFma, and the oversampler running this channel takes its AVX2 filter kernels. Each agrees
    // with the portable version to rounding and costs less. Off by default.
    void setWideKernels(bool enabled);
    bool usesWideKernels() const { return wideKernels; }

private:
    double blockDc(double coreOutput, double coreDrive, double outputScale);

    void updateStepFactor();

    // Kept in step by loadConstants and setWorkingRate.
    double stepFactor = (samplePeriod * 0.5) / coreTimeConstant;

    // Kept in step by loadConstants.
    double negligiblePowerBase = negligibleBaseFor(curveLinear, curveScale, curveExponent);
    static double negligibleBaseFor(double linear, double scale, double exponent);
    ClipSettings clipSettings = clipSettingsFor(clipLevel, clipKnee, clipAsymmetry);
    static ClipSettings clipSettingsFor(double level, double knee, double asymmetry);

    bool wideKernels = false;

    // The last curve evaluation; valid until the curve constants or the power function change.
    double memoFlux = 0.0;
    double memoCurrent = 0.0;
    double memoSlope = 0.0;
    bool memoValid = false;
};
