#pragma once
// No output file of a run may take the place of a file that the run reads or writes: the steering
// data or wave series file, its descriptor, the IFG and STA controller files, the dump file, the
// wave-info file and the density and direction tables of a bimodal sea are compared with the
// command file, DEVICE.CNF, the facility, ARC and k-factor files, the bimodal seas, measured record,
// density, direction, spectrum, spreading, response, side-wall results, modulation-factors and
// bottom files, with the report, error and debug files, and with one another. Two names
// are the same file when the program's lookup, which finds names without regard to case, leads
// both to one file (compared by identity) or, for files still to be made, to one place.
//
// Replacing an earlier run's file of the same name stays allowed: that file is no input of this
// run. The report and the error file may be one file.
//
// The report, error and debug files are held until this comparison (Ruvogen/held_files.hpp): when
// one of them is a file the run reads, one of its outputs, or the debug file is the report or the
// error file, their texts and the box go to standard error and nothing is written into any of
// them. A progress file that is one of the run's files is skipped (its texts are not written, one
// line on standard error says so), and the run goes on.
namespace ruvo {

// Compares the names of the run's files, with what the input read so far names: a clash, or an
// output name that is a directory, stops the run with a boxed message (stop code 10). The main
// sequence calls it when the input is read, before anything is computed or deleted; a bimodal sea
// calls it too before its tables are written.
void CHECK_FILE_NAMES();

// For a run that stops before CHECK_FILE_NAMES has compared its names: the report, error, debug and
// progress files that are still held are compared, as there, with every file whose name the run
// can know by then: the files opened so far, the command file, and every file that the command file
// and the facility file name (whatever the wave type, read or written, the outputs of the DATA
// line among them), each taken from its line by the routine with which the run itself takes it
// (driver/named_files.hpp and the facility's), read for names only. A held file that is one of them
// goes to standard error with a line that names the clash; a progress file that is one is skipped.
// The others are released.
void SETTLE_HELD_FILES_AT_STOP() noexcept;

}  // namespace ruvo
