#pragma once
// The precision limit of the parametric spectra at the boards' maximum frequency: the component
// range ends at the upper end of the energy range when the boards reach it, else at the lowest
// maximum frequency fmax, and a boxed warning (the run goes on) tells when the part of the shape
// that stays holds less than SPECTRUM_DATA.precision of its area, with the maximum frequency that
// would reach it. An energy range that starts at or above fmax stops the run with a boxed message.

namespace ruvo {

// GRID_DATA.frequency_low and frequency_high, the normalised energy range on entry, in Hz on return.
void PRECISED();

// SPECTRUM_DATA.precision minus the area of the shape from GRID_DATA.frequency_low to X, as a
// fraction of the area over the energy range that PRECISED keeps in PRECISION_DATA.
float GET_ACCURACY(float x);

}  // namespace ruvo
