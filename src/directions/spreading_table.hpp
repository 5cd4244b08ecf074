#pragma once
// The cumulative spreading table: the spreading function integrated over 100 equal classes of the
// angle range around the main angle and normalised to end at 1, its values at the two borders, the
// inverse lookup of a probability, and the fixed directions of NARROW-BAND allocation.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// A spreading function of the angle theta relative to the main angle (radians); not normalised.
using SpreadingFunction = double (*)(double theta);

// Before the first drawn direction: the seed made negative (the first draw restarts the generator)
// and the table (and PHI for NARROW-BAND) built for the spreading method.
void INITIALIZE_SPREADING(FArray1<float>& PHI, std::int32_t phi_length);
void INIT_SPREADING_TYPE(SpreadingFunction func, FArray1<float>& PHI, std::int32_t phi_length);
// SINGLE-FREQUENCY: the table.
void INISIFR(SpreadingFunction func);
// NARROW-BAND: the table, and in PHI(1..direction_count) the directions at equal steps of
// probability from the low to the high border, as absolute directions.
void ININARBA(SpreadingFunction func, FArray1<float>& PHI, std::int32_t phi_length);
// The table and its values at the borders. Borders between which the table holds (almost) no
// probability stop the run with a boxed message.
void NORMALIZED_DISTRIBUTION(SpreadingFunction func);
// The angle relative to the main angle, degrees, whose probability between the borders is P
// (0..1); always within the borders.
float GET_CUMULATIVE(float p);

// The spreading functions, with their parameter from SPREADING_DATA.spreading_parameter.
double COS2S(double theta);
double COSM(double theta);
double NORMAL(double theta);
double USERSPRD(double theta);

}  // namespace ruvo
