#pragma once
// Entries of the spectra and wave records that the main sequence calls: the bimodal seas, the
// spectrum engine, the measured record and the wave-group series.
#include "spectra/bimodal_seas.hpp"
#include "spectra/group_series.hpp"
#include "spectra/measured_record.hpp"
#include "spectra/spectral_density.hpp"
