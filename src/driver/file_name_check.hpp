#pragma once
// No output file of a run may take the place of a file that the run reads or writes: the steering
// data or wave series file, its descriptor, the IFG and STA controller files, the dump file, the
// wave-info file and the density and direction tables of a bimodal sea are compared with the
// command file, DEVICE.CNF, the facility, ARC and k-factor files, the bimodal seas, measured record,
// density, direction, spectrum, spreading, response, side-wall results, modulation-factors and
// bottom files, with the report, error, debug and progress files, and with one another. Two names
// are the same file when the program's lookup, which finds names without regard to case, leads
// both to one file (compared by identity) or, for files still to be made, to one place.
//
// Replacing an earlier run's file of the same name stays allowed: that file is no input of this
// run. The report and the error file may be one file, and the progress file keeps its own rule
// for the files the run reads (its text is skipped).
namespace ruvo {

// Compares the names of the run's files, with what the input read so far names: a clash, or an
// output name that is a directory, stops the run with a boxed message (stop code 10). The main
// sequence calls it when the input is read, before anything is computed or deleted; a bimodal sea
// calls it too before its tables are written.
void CHECK_FILE_NAMES();

}  // namespace ruvo
