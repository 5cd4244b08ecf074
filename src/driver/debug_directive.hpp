#pragma once
// The DEBUG directive, right after start-up.
//
// DEBUG[,level][,FOURIER=YES][,ALLOCATE=YES] in the command file makes the debug file
// TALVIREN.DBG. A level of 2 or of 4 and more makes the file with its head only; any other level
// (0 when none is given) switches the debug reports of all subsystems on, and with them the trace
// of the transform service (FOURIER=YES) and the allocation log (ALLOCATE=YES).

namespace ruvo {

// The DEBUG directive: DEBUG_DATA, and the debug file opened with its head; with the trace of the
// transform service on, the debug file becomes the service's trace sink (FOURIER_TRACE).
void GET_DEBUG_DIRECTIVE();

}  // namespace ruvo
