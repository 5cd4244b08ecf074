#pragma once
// Records of the spectra and wave records.
#include <cstdint>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// The significant wave height of a spectrum of variance m0: Hm0 = HM0_FACTOR sqrt(m0), and so
// m0 = Hm0^2 / HM0_SQUARE_FACTOR.
inline constexpr float HM0_FACTOR = 4.0004f;
inline constexpr float HM0_SQUARE_FACTOR = HM0_FACTOR * HM0_FACTOR;   // 16.0032 in single precision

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

// What the precision limit of the parametric spectra keeps between PRECISED and GET_ACCURACY: the
// area of the normalised shape over its energy range.
struct PrecisionData {
    double shape_area = 0.0;
    void reset() { *this = PrecisionData{}; }
    bool operator==(const PrecisionData&) const = default;
};

inline RunRecord<PrecisionData> PRECISION_DATA;

inline constexpr int SPECTRUM_FILE_NAME_LENGTH = 64;

// The user spectrum: the coefficients of its built-in density, taken from the SPECTRUM-PARAMETER
// values, and the optional spectrum file, which stays open for the run.
struct UserSpectrumData {
    double peak_radian_frequency = 0.0;        // parameter 4, rad/s
    double scale = 0.0;                        // parameter 1 times g squared
    double log_peak_factor = 0.0;              // ln of parameter 2
    double width = 0.0;                        // parameter 3
    FixedText<SPECTRUM_FILE_NAME_LENGTH> spectrum_file;
    std::int32_t spectrum_file_unit = 0;
    bool spectrum_file_open = false;
    void reset() { *this = UserSpectrumData{}; }
    bool operator==(const UserSpectrumData&) const = default;
};

inline RunRecord<UserSpectrumData> USER_SPECTRUM_DATA;

// The wave-group series asked for by GROUP-SERIES: the targets used (given, or those of the whole
// series) and the duration of the selected window. Negative reals: not given.
struct GroupSeriesData {
    bool requested = false;                    // a GROUP-SERIES directive stands in the block
    float norm_kappa = -1.0f;                  // NORM-KAPPA
    float norm_steepness = -1.0f;              // NORM-STEEPNESS
    float criterium = -1.0f;                   // CRITERIUM: largest accepted criterion
    float duration = -1.0f;                    // s; on return (L - 1) dt of the window
    void reset() { *this = GroupSeriesData{}; }
    bool operator==(const GroupSeriesData&) const = default;
};

inline RunRecord<GroupSeriesData> GROUP_SERIES_DATA;

// The bracket that LININT found last; its next search hunts outward from it.
struct LinintData {
    std::int32_t bracket = 0;
    void reset() { *this = LinintData{}; }
    bool operator==(const LinintData&) const = default;
};

inline RunRecord<LinintData> LININT_DATA;

}  // namespace ruvo
