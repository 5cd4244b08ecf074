#pragma once
// Sizing of a measured wave record (wave type MEASUREMENT). The WAVETYPE block names the record:
//
//   ASCII,DT=<s>|FREQ=<f>[,SCALE=<scale of the record>]   an ASCII file of one sample per line
//   DATAFILE,<file name>                                  its name (required with ASCII)
//   RUVOPC                                                a record of the RUVO/pc acquisition
//                                                         system; also meant when there is no
//                                                         ASCII line. Not readable: refused.
//   BAND-PASS,LOW=<f>,HIGH=<f>                            frequencies of the record to keep
//   SCALE-FOR-GENERATION,<scale of the model in the basin>
//
// The record is played back with the time step sqrt(SCALE / SCALE-FOR-GENERATION) times its own,
// its ends joined over a taper of ten seconds (at most a tenth of the record), and the grid of the
// run laid so that the series of 2 N_IN_SPECTRUM samples is no longer than the record; played back
// at the run's own time step, the series is the record's samples used, one for one.

namespace ruvo {

// Reads the directives into MEASUREMENT_DATA, opens the ASCII file (it stays open on
// MEASUREMENT_DATA.unit, positioned at its end), counts and checks its samples and calls
// SET_MEASUREMENT. Every fault stops the run with a boxed message.
void MEMORY_MEASUREMENT();

// From MEASUREMENT_DATA: the time scale, taper and samples used, and the grid of the run in
// GRID_DATA (duration, N_IN_SPECTRUM, actual_duration, df, first and last component and their
// frequencies). Divides the band limits in place by the square root of the time scale, so it runs
// once. A record too short or too long for the grid, and band limits that leave no component, stop
// the run with a boxed message.
void SET_MEASUREMENT();

}  // namespace ruvo
