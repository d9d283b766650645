#pragma once

// The latest pseudo-Gibbs phase sample of one population. The sampler that fills
// it is not part of this build: a sample object only owns one (or none).
class TGenotSample {
 public:
  TGenotSample() = default;
  TGenotSample(const TGenotSample&) = delete;
  TGenotSample& operator=(const TGenotSample&) = delete;
};
