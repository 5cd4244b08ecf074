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
// The report, error and debug files are held until this comparison (Ruvogen/held_files.hpp), and
// they are compared with more: with every file that the command file and the facility file name,
// whether or not this run reads or writes it. When one of them is such a file, or the debug file is
// the report or the error file, their texts and the box go to standard error and nothing is written
// into any of them. A progress file that is one of those files is skipped (its texts are not
// written, one line on standard error says so), and the run goes on.
//
// The check and every stop before it take the names from one list of the run's files, each read
// from its line by the routine with which the run itself takes it, for names only.
namespace ruvo {

// Compares the names of the run's files, with what the input read so far names: a clash, or an
// output name that is a directory, stops the run with a boxed message (stop code 10). So does a
// name of a file that the run reads or writes with a byte of 128 or more inside it, with the box
// of the run's own reading of that name (REFUSE_NAME_OUTSIDE_ASCII), also where the run reads
// the name only later. The main sequence calls it when the input is read, before anything is
// computed or deleted; a bimodal sea calls it too before its tables are written.
void CHECK_FILE_NAMES();

// For a run that stops before CHECK_FILE_NAMES has compared its names: the report, error, debug and
// progress files that are still held are compared, as there, with the files opened so far and
// every file that the command file and the facility file name. A held file that is one of them
// goes to standard error with a line that names the clash; a progress file that is one is skipped.
// The others are released. When the names cannot all be known (no memory, a name on a cut line),
// no held file that exists already is written.
void SETTLE_HELD_FILES_AT_STOP() noexcept;

}  // namespace ruvo
