#include "driver/named_files.hpp"

#include <algorithm>
#include <cstdint>

#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

NamedFile command_file(std::string_view keyword) { return DIRECTIVE_FILE(UNIT_DATA.command_unit, keyword); }

}  // namespace

NamedFile DATA_FILE_NAME() {
    NamedFile data = command_file("DATA");
    if (!data.name.empty()) data.name = DATA_FILE_WITH(data.name, "DAT");
    return data;
}

std::string DATA_FILE_WITH(std::string_view data_file, std::string_view ext) {
    FixedText<DATA_FILE_LENGTH> name(data_file);
    std::int32_t length = 0;
    GUMEXT(name.span(), length, ext);
    return std::string(name.sub(1, length));
}

NamedFile DUMP_FILE_NAME() { return command_file("DUMP-FILE"); }

NamedFile RESPONSE_FILE_NAME() { return command_file("RESPONSE-FILE"); }

NamedFile MEASURED_RECORD_NAME() {
    return NAME_WITHIN(BLOCK_FILE("DATAFILE"), "DATAFILE command", decltype(MeasurementData::file_name)::capacity());
}

NamedFile BIMODAL_SEAS_FILE_NAME() {
    // Its DNS and DIR tables take its name as written with their own extension, and the run reads
    // them back as the files of a DENSITY and a DIRECTION block: those names must fit what the
    // blocks keep. The two extensions are of one length.
    const NamedFile sea = BLOCK_FILE("BIMODALSEAS-FILE");
    return NAME_WITHIN(sea, "BIMODALSEAS-FILE command", VALUE_TABLE_NAME_LENGTH, BIMODAL_TABLE_NAME(sea.name, "DNS"),
                       {"whose name with DNS or DIR as its extension (the name of its", "density or direction table)"});
}

NamedFile SPECTRUM_FILE_NAME() {
    return NAME_WITHIN(BLOCK_FILE("SPECTRUM-FILE"), "SPECTRUM-FILE command", SPECTRUM_FILE_NAME_LENGTH);
}

NamedFile SPREADING_FILE_NAME() {
    return NAME_WITHIN(BLOCK_FILE("SPREADING-FILE"), "SPREADING-FILE command",
                       decltype(SpreadingData::spreading_file)::capacity());
}

bool READS_SPREADING_FILE() {
    // As GET_PROPAGATION and GET_SPREADING decide, for the spectral wave types that come to them.
    const WavetypeData& w = WAVETYPE_DATA;
    if (!w.spectral_waves() || !w.shortcrested() || SPREADING_DATA.direction_kind.used().starts_with("DIRECTION"))
        return false;
    if (!find_from_top("SPREADING")) return false;
    const std::string text(found_block_line());
    FixedText<NAMED_FIELD_LENGTH> word;
    std::int32_t length = 0;
    return SPREADING_METHOD_FIELD(text, word, length) && length > 0 && word.sub(1, length) == "USER";
}

bool SPREADING_METHOD_FIELD(std::string_view text, FixedText<NAMED_FIELD_LENGTH>& word, std::int32_t& length) {
    return NAMEDS(text, static_cast<std::int32_t>(text.size()), "METHOD", word.span(), length, ",");
}

namespace {

// The file that the FILE line of the KIND block names, within what the value sets keep.
NamedFile value_table_file(const NamedFile& named, std::string_view kind) {
    return NAME_WITHIN(named, "FILE command of the " + std::string(kind) + " block", VALUE_TABLE_NAME_LENGTH);
}

}  // namespace

NamedFile VALUE_TABLE_FILE_NAME(std::string_view kind, bool* runs_on) {
    if (runs_on != nullptr && *runs_on)
        READER_DATA.restart = true;   // the block goes on from the first line of the buffer
    else if (!find_from_top(kind))
        return {};
    const bool found = ZOEKBF("FILE", "END:" + std::string(kind));
    // Neither its FILE line nor its END line before the end of the buffer.
    if (runs_on != nullptr) *runs_on = !found && READER_DATA.current_line > READER_DATA.block_line_count;
    if (!found) return {};
    return value_table_file(FOUND_BLOCK_FILE(), kind);
}

std::string VALUE_TABLE_NAME_OF(std::string_view line, std::string_view kind) {
    return value_table_file(FILE_FIELD(line), kind).name;
}

std::string BIMODAL_TABLE_NAME(std::string_view sea_file, std::string_view extension) {
    std::string text(sea_file.size() + 1 + extension.size(), ' ');
    text.replace(0, sea_file.size(), sea_file);
    std::int32_t n = 0;
    GUMEXT(TextSpan(text), n, extension);
    return text.substr(0, static_cast<std::size_t>(n));
}

TablePath BIMODAL_TABLE_PATH(std::string_view sea_file, std::string_view extension) {
    const std::string name = BIMODAL_TABLE_NAME(sea_file, extension);
    // An existing table of this name in another case is replaced, so that the reader, which finds
    // names without regard to case, reads the table written now.
    const ResolvedName found = resolve_existing(name);
    if (found.result == Resolve::Found) return {found.path, 0};
    if (found.result == Resolve::Ambiguous) return {name, UNIT_ERROR_AMBIGUOUS};
    return {resolve_for_create(name), 0};
}

}  // namespace ruvo
