#pragma once
// Sizing of the work arrays from the WAVETYPE block. MEMORY_TO_ALLOCATE reads the generation mode,
// the closing accuracy and the wanted duration and hands over to the sizing routine of the wave
// type. Regular and multi-chromatic waves are a sum of sines whose series closes on itself:
// N_PERIODS finds the shortest such series and fits every component's period to it.
//
//   DURATION,time                    wanted duration, h:m:s, m:s or s (default 900 s); for regular
//                                    and multi-chromatic waves it selects DURATION mode
//   CYCLIC                           CYCLIC mode (the default); not together with DURATION
//   ACCURACY,value[,MAX-DURATION=t]  closing accuracy in s (default 0.001); MAX-DURATION (default
//                                    900 s) bounds the search in CYCLIC mode only
//   HEIGHT, PERIOD | FREQUENCY, ANGLE                        the regular wave
//   COMPONENT,HEIGHT=..,PERIOD=..|FREQUENCY=..[,ANGLE=..][,PHASE=..]   one of 2 to 200 components
#include <cstdint>

#include "model/input_records.hpp"
#include "platform/farray.hpp"
#include "platform/one_based.hpp"

namespace ruvo {

// The generation mode, accuracy and duration of the WAVETYPE block in the block buffer, then the
// sizing routine of the wave type. Every fault stops the run with a boxed message.
void MEMORY_TO_ALLOCATE();

// The DURATION line of the WAVETYPE block in the block buffer into GRID_DATA.duration (900 s without
// one, and for a time of 0 or less); TRUE when the block has the line. A line without a value or
// with a wrong time string stops the run with a boxed message.
bool read_wanted_duration();

// Wave type 1: the one component of COMPONENT_DATA and the sample counts of its series.
void MEMORY_REGULAR();

// Wave type 2: the COMPONENT lines into COMPONENT_DATA and the sample counts of their series.
void MEMORY_MULTI_CHROMATIC();

// The shortest series of SAMPLE_COUNT samples (a multiple of 4, half of it transform-friendly) in
// which each of the N components completes a whole number of periods to within ACCURACY per period
// of the longest one; PERIOD_USED(1..N) in: the periods asked (each at least DT), out: fitted to
// the series; PERIODS(1..N): the periods of each component in the series. MAX_DURATION > 0 bounds
// the search (s); the run stops when the accuracy is not reached within it, or within
// MAX_SERIES_SAMPLES samples.
void N_PERIODS(OneBased<float, MAX_COMPONENTS>& period_used, std::int32_t n, float dt, float accuracy, float max_duration,
               std::int32_t& sample_count, FArray1<std::int32_t>& periods);

}  // namespace ruvo
