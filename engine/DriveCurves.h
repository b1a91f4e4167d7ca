#pragma once

// The drive control (0..1) sets the input gain in front of the clipper, the core drive and, with the
// core material, the output compensation. All three are stateless.

// Linear input gain G: a cubic Hermite spline in dB over the drive, -48 dB at 0, 0 dB at 0.8, +14 dB at 1.
double driveToInputGain(double drive);

// Core drive M = 0.95 * (drive / 0.8)^4 + 0.05: 0.05 at 0, 1 at 0.8.
double driveToCoreDrive(double drive);

// Output compensation in dB for a core index and a drive, interpolated linearly in compensationDb.
double driveToCompensationDb(int core, double drive);

constexpr int compensationCores = 3;
constexpr int compensationColumns = 21; // drive 0, 0.05, ..., 1

extern const double compensationDb[compensationCores][compensationColumns];
