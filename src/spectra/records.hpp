#pragma once
// Records of the spectra and wave records.
#include <cstdint>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// The spectral results. The start values are the documented presets: a negative peak frequency,
// period or Hm0 means "not set yet" (the steering synthesis then finds the peak itself), a seed of
// -1 means "no seed". The spectrum routines preset the fields of their wave type again.
struct SpectrumData {
    FixedText<12> random_method{"PHASE"};      // "PHASE", "COEFFICIENT" or "TABLE"
    FixedText<4> extend_type{"YES"};           // EXTEND: "NO", "YES" or "HALF"
    double gamma = 3.3;                        // JONSWAP peak enhancement (1.0 for PM)
    float seed = -1.0f;                        // a whole number; -1 for no seed
    float hm0 = -1.0f;                         // m
    float precision = 0.99f;                   // wave types 3, 4, 6
    float cut_off = 0.05f;                     // wave type 5
    float peak_frequency = -1.0f;              // Hz
    float peak_period = -1.0f;                 // s
    float sigma_low = 0.07f;                   // SIGMA for f <= fp (debug report only)
    float sigma_high = 0.09f;                  // SIGMA for f > fp (debug report only)
    bool maximum_frequency_handled = false;    // components already cut at the boards' maximum
    float alpha = 0.0f;                        // scale factor of the parametric density
    void reset() { *this = SpectrumData{}; }
    bool operator==(const SpectrumData&) const = default;
};

inline RunRecord<SpectrumData> SPECTRUM_DATA;

}  // namespace ruvo
