// The run state as a whole: every record of the program is a registered RunRecord, and
// reset_run_state() brings each of them back to its start, so that runs in one process never see
// what an earlier run left.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

// Every header that declares records.
#include "FFT/fft.hpp"
#include "RuvoPCMath/dispersion.hpp"
#include "Ruvogen/device_config.hpp"
#include "Ruvogen/held_files.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/run_string.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "driver/value_sets.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/fourier.hpp"
#include "numerics/integration.hpp"
#include "numerics/interpolation.hpp"
#include "numerics/random.hpp"
#include "platform/keys.hpp"
#include "platform/run_record.hpp"

namespace ruvo {
namespace {

const std::filesystem::path SOURCE_DIR = std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / ".." / "src";

// The type name without its namespace: "SpectrumData".
std::string type_name(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 ? name.get() : type.name();
    const std::size_t colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

struct Declaration {
    std::string header;
    std::string type;       // as written: "RunRecord<SpectrumData>" or a plain type
    std::string instance;   // SPECTRUM_DATA
};

// Every variable a header of the program declares `inline` and not constant.
std::vector<Declaration> state_declarations() {
    const std::regex declaration(R"(^inline\s+(?!constexpr\b|const\b)([\w:<>, ]+?)\s+([A-Z][A-Z0-9_]*)\s*(\{[^;]*\})?;)");
    std::vector<Declaration> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCE_DIR)) {
        if (entry.path().extension() != ".hpp") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, declaration))
                found.push_back({std::filesystem::relative(entry.path(), SOURCE_DIR).string(), m[1], m[2]});
        }
    }
    return found;
}

// A record that is not a RunRecord would keep its state from one run to the next; a RunRecord
// whose header this test does not include would escape the reset test below.
TEST(RunState, EveryRecordOfTheSourcesIsARegisteredRunRecord) {
    std::set<std::string> registered;
    for (const RunRecordEntry* e : run_records()) registered.insert(type_name(e->type()));

    const std::vector<Declaration> declarations = state_declarations();
    ASSERT_GE(declarations.size(), 30u) << "the sources were not found at " << SOURCE_DIR;
    // A record that a segment thread changes is thread_local: the program thread's copy is registered.
    const std::regex wrapped(R"((?:thread_local\s+)?RunRecord<\s*(\w+)\s*>)");
    for (const Declaration& d : declarations) {
        std::smatch m;
        if (!std::regex_match(d.type, m, wrapped)) {
            ADD_FAILURE() << d.header << ": " << d.instance << " is declared as " << d.type
                          << ", not as RunRecord<" << d.type << ">";
            continue;
        }
        EXPECT_TRUE(registered.contains(m[1])) << d.header << ": " << d.instance << " is not registered here; "
                                               << "include " << d.header << " in this test";
    }
}

// Changes to the records that are not trivially copyable, which scramble() cannot overwrite.
const std::map<std::type_index, std::function<void()>>& dirtiers() {
    static const std::map<std::type_index, std::function<void()>> table = {
        {typeid(ReaderData),
         [] {
             READER_DATA.block_line(MAX_BLOCK_LINES) = "END:BLOCK";
             READER_DATA.current_line = 3;
             READER_DATA.long_lines_reported.insert("A LONG LINE");
         }},
        {typeid(UnreadFieldData),
         [] {
             UNREAD_FIELD_DATA.seen.insert({1, 3});
             UNREAD_FIELD_DATA.handed_line = "PERIOD,1,5";
         }},
        {typeid(WavetypeData),
         [] {
             WAVETYPE_DATA.type_name(MAX_WAVE_TYPES) = "EXTRA";
             WAVETYPE_DATA.wave_type = WAVE_TYPE_MEASUREMENT;
         }},
        {typeid(ComponentData),
         [] {
             COMPONENT_DATA.period(MAX_COMPONENTS) = 12.0f;
             COMPONENT_DATA.user_angle(1) = true;
         }},
        {typeid(WorkArrays),
         [] {
             WORK_ARRAYS.PHI.allocate(3, 1.0f);
             WORK_ARRAYS.allocated_bytes = 12;
         }},
        {typeid(FftPlanData),
         [] {
             FFT_PLAN_DATA.plans[0].n = 8;
             FFT_PLAN_DATA.plans[0].twiddles.assign(16, 0.5f);
             FFT_PLAN_DATA.uses = 3;
         }},
        {typeid(CorrectionState),
         [] {
             CORRECTION_STATE.carrier.assign(4, Complex8(1.0, 0.0));
             CORRECTION_STATE.general_ready = true;
         }},
        {typeid(CorrectionBuffers), [] { CORRECTION_BUFFERS.Ay.allocate(3); }},
        {typeid(ServoResponseData),
         [] {
             SERVO_RESPONSE_DATA.response(1).assign(2, std::complex<float>(1.0f, 0.0f));
             SERVO_RESPONSE_DATA.components(1) = 3;
         }},
        {typeid(OutputFilesData),
         [] {
             OUTPUT_FILES.pending.push_back(
                 PendingOutput{"RUN1.DAT", "/tmp/RUN1.DAT", "/tmp/RUN1.DAT.tmp", 100, false, {}});
         }},
        {typeid(NotedFilesData),
         [] { NOTED_FILES.inputs.push_back(NotedFile{"facility file", "BASIN.POS", "BASIN.POS"}); }},
        {typeid(HeldFilesData), [] { HELD_FILES.files.push_back(HeldFile{11, "report file"}); }},
        {typeid(ArcData),
         [] {
             ARC_DATA.file_name = "/basins/FLAP.ARC";
             ARC_DATA.mode(1) = 3;
         }},
        {typeid(ProgressPlaceData),
         [] {
             PROGRESS_PLACE.landing = ProgressLanding::WHOLE_FILE;
             PROGRESS_PLACE.path = "/tmp/P.TXT";
         }},
        {typeid(RunData),
         [] {
             RUN_DATA.program_directory = "/opt/ruvo/bin/";
             RUN_DATA.version = 7.1f;
         }},
        {typeid(KeyRing),
         [] {
             KEY_RING.head = 3;
             KEY_RING.tail = 1;
         }},
    };
    return table;
}

// Two byte patterns, so that a field whose start value equals one of them still changes: 0x01
// makes every flag true and every number and text other than its usual start, 0x00 every flag
// false.
TEST(RunState, ResetRunStateBringsEveryRecordBackToItsStart) {
    const std::vector<RunRecordEntry*> records = run_records();
    ASSERT_FALSE(records.empty());
    for (const unsigned char pattern : {std::uint8_t{0x01}, std::uint8_t{0x00}}) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        for (RunRecordEntry* e : records) {
            if (e->scramble(pattern)) continue;
            const auto dirty = dirtiers().find(e->type());
            if (dirty == dirtiers().end()) {
                ADD_FAILURE() << type_name(e->type()) << " is not trivially copyable: add a change of it to dirtiers()";
                continue;
            }
            dirty->second();
            EXPECT_FALSE(e->at_start()) << type_name(e->type()) << ": its change in dirtiers() changes nothing";
        }
        reset_run_state();
        for (const RunRecordEntry* e : records) EXPECT_TRUE(e->at_start()) << type_name(e->type());
    }
}

}  // namespace
}  // namespace ruvo
