#pragma once
// The general directives of the command file, which hold for the whole run:
//
//   RADIAL-FREQUENCY,YES|NO          frequencies of the command file in rad/s (default NO)
//   TIME-STEP,value[,HZ|S]           time step in s, or sampling frequency in Hz (default 0.04 s)
//   DEPTH,value                      water depth in m, 0.01 to 100 (required)
//   SIGNAL,kind[,ASCII|BINARY]       GENERATION (default), BOARD, WAVE-WANTED, WAVE-TO-GENERATE;
//                                    the storage word only for the two WAVE kinds
//   DATA,file[,DELETE]               the data file, always name.DAT (required); an existing one
//                                    is replaced at the normal end with DELETE and stops the run
//                                    without it
//   SECOND-ORDER,YES|NO[,modes]      second-order correction with 0 to 200 evanescent modes
//   REFLECTION-COMPENSATION,YES|NO   active reflection compensation (default YES)
//
// The first line of a keyword counts. Every fault stops the run with a boxed message.

namespace ruvo {

// Fills DIRECTIVE_DATA and the time step, sampling frequency and Nyquist frequency of GRID_DATA.
// Nothing is deleted here: an old data file may stay (with DELETE) until the run replaces it.
void GET_VARIOUS_DIRECTIVES();

// Removes an IFG file of an earlier run of the data file's name, so that none survives the run.
// Called once the names of all files of the run are checked (CHECK_FILE_NAMES).
void REMOVE_OLD_IFG_FILE();

// The TIME-STEP directive alone: dt, the sampling frequency and F_NYQUIST of GRID_DATA (0.04 s,
// 25 Hz and 12.5 Hz without it). A unit word other than S or HZ stops the run with a boxed message.
void read_time_step();

}  // namespace ruvo
