#pragma once
// Entries of the spectra and wave records that the main sequence calls. The bimodal seas and the
// wave-group series are not built yet: they stand in for themselves, leave their records as they
// are and say in the report that they are not built yet.
#include <cstdint>

#include "platform/farray.hpp"
#include "spectra/measured_record.hpp"
#include "spectra/spectral_density.hpp"

namespace ruvo {

// A bimodal sea, when the WAVETYPE block is named BIMODALSEAS: its density and direction files.
void BIMODALSEAS();

// Wave types 3 to 7: the wave-group series, when the WAVETYPE block has a GROUP-SERIES directive;
// without one it shows its progress text and returns.
void GROUP_SERIES(FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM, std::int64_t& allocated_bytes);

}  // namespace ruvo
