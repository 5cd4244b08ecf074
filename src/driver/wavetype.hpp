#pragma once
// The WAVETYPE block of the command file and the crest type of the wave.
//
//   WAVETYPE,<name>          REGULAR, MULTI-CHROMATIC, PM-SPECTRUM, JONSWAP-SPECTRUM (or
//                            TMA-SPECTRUM), PRESCRIBED-SPECTRUM (or BIMODALSEAS), USER-SPECTRUM,
//                            MEASUREMENT
//   ... directives of the wave type ...
//   END:WAVETYPE
//
// Exactly one block is allowed. Once checked, the block stays in the block buffer of the keyword
// reader, where every later reader of a WAVETYPE directive searches it. The crest type
// (LONGCRESTED or SHORTCRESTED, spectra and measurements only) and any angle information are
// checked against the boards that can generate directional waves.

namespace ruvo {

// Full check (BIMODAL_QUERY FALSE on entry): exactly one block, its name gives
// WAVETYPE_DATA.wave_type and tma, the block must be closed; it is loaded into the block buffer,
// and for a bimodal sea the lines that read its DNS and DIR files are added.
// Query (TRUE on entry): answers in BIMODAL_QUERY whether the block is named BIMODALSEAS; only
// then is it loaded. A missing or second block, a missing name and an unclosed BIMODALSEAS block
// stop the run in both modes.
void CHECK_WAVETYPE_BLOCKS(bool& bimodal_query);

// The WAVETYPE block of the command file into the block buffer, from its WAVETYPE line to its
// END:WAVETYPE line (or the end of the file).
void READ_WAVETYPE_BLOCK();

// The crest type into WAVETYPE_DATA.type_word ("NO-DIRECTIONAL-TYPE", "LONGCRESTED" or
// "SHORTCRESTED"), and the wish for directional waves checked against the wave type, a bimodal sea
// and the boards. Where no board can generate directional waves the run either stops or goes on
// with WAVETYPE_DATA.angles_ignored set.
void DIRECTIONAL_OK();

}  // namespace ruvo
