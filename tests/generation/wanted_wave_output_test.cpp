// The outputs of the computation driver that are not steering signals: the wave series file (the
// wanted waves, factored for WAVE-TO-GENERATE), the dump listing of the spectrum and the wave block
// of a side-wall preparation, against series and spectra made here.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Ruvogen/output_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "generation/wanted_wave_output.hpp"
#include "generation_test_env.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

// The numbers of each line of TEXT.
std::vector<std::vector<double>> numbers(const std::string& text) {
    std::vector<std::vector<double>> all;
    for (std::string line : lines_of(text)) {
        for (char& c : line)
            if (c == ',') c = ' ';
        std::istringstream in(line);
        std::vector<double> values;
        for (double v = 0; in >> v;) values.push_back(v);
        all.push_back(values);
    }
    return all;
}

// The 4-byte reals of a BINARY wave series, least significant byte first.
std::vector<float> reals(const std::string& bytes) {
    std::vector<float> all;
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < 4; ++b) bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
        float v = 0.0f;
        std::memcpy(&v, &bits, 4);
        all.push_back(v);
    }
    return all;
}

// The components 1 .. N+1 of a series of 2N samples, (1/N) sum x_n e^(-2 pi i k n / 2N): a component
// a cos(omega t + phi) stands as a e^(i phi).
std::vector<std::complex<double>> components_of(const std::vector<float>& series) {
    const std::size_t two_n = series.size();
    std::vector<std::complex<double>> all;
    for (std::size_t k = 0; k <= two_n / 2; ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < two_n; ++i)
            sum += static_cast<double>(series[i]) * std::polar(1.0, -2 * PI * static_cast<double>(k * i % two_n) / static_cast<double>(two_n));
        all.push_back(sum * 2.0 / static_cast<double>(two_n));
    }
    return all;
}

class WantedWaves : public GenerationRun {
protected:
    void kind(std::string_view signal, std::string_view storage) {
        DIRECTIVE_DATA.signal_kind = signal;
        DIRECTIVE_DATA.storage_kind = storage;
    }

    // A spectrum of 2N = 256 samples whose series holds amplitude 0.01 m at components 10 and 20 and
    // 0.02 m at component 3 and 60, the last two outside the band 8 .. 40 that carries energy.
    std::vector<double> spectrum() {
        const std::int32_t n = 128;
        std::vector<float> series;
        std::vector<double> inside;
        const double df = 1.0 / (2 * n * static_cast<double>(GRID_DATA.dt));
        for (std::int32_t i = 0; i < 2 * n; ++i) {
            const double t = i * static_cast<double>(GRID_DATA.dt);
            const double a = 0.01 * std::cos(2 * PI * 9 * df * t + 0.5) + 0.01 * std::cos(2 * PI * 19 * df * t - 1.0);
            const double b = 0.02 * std::cos(2 * PI * 2 * df * t) + 0.02 * std::cos(2 * PI * 59 * df * t + 2.0);
            series.push_back(static_cast<float>(a + b));
            inside.push_back(a);
        }
        set_board(1, BoardSpec{});
        set_spectrum(n, series, 8, 40, static_cast<float>(9 * df));
        return inside;
    }
};

// One regular wave of height 2 m, period 10 s and phase 0, at 0.5 s: 1.0, cos(0.1 pi), ... one value a
// line; a WAVE-WANTED series is not factored (the response file is not read).
TEST_F(WantedWaves, ARegularWaveAsText) {
    GRID_DATA.dt = 0.5f;
    set_board(1, BoardSpec{});
    set_components(20, {1}, {2.0f}, {0.0f});
    kind("WAVE-WANTED", "ASCII");
    command("RESPONSE-FILE,NONE.TXT\n");
    compute_and_commit();
    const auto lines = numbers(dir_.read("RUN.DAT"));
    ASSERT_EQ(lines.size(), 20u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), 1u);
        EXPECT_NEAR(lines[i][0], std::cos(0.1 * PI * static_cast<double>(i)), 1e-6) << i;
    }
    EXPECT_FLOAT_EQ(COMPONENT_DATA.frequency_used(1), 0.1f);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("RUN.SEQ")));
}

// WAVE-TO-GENERATE: every component times its response and experience factors, its phase moved
// by the response's correction (350 + 20 degrees is 10); 4-byte reals, 4 bytes a sample.
TEST_F(WantedWaves, FactoredComponentsAsBinary) {
    set_board(1, BoardSpec{});
    const double duration = 400 * static_cast<double>(GRID_DATA.dt);
    set_components(400, {10, 20}, {0.1f, 0.04f}, {350.0f, 30.0f});
    kind("WAVE-TO-GENERATE", "BINARY");
    const double f1 = 10 / duration, f2 = 20 / duration;   // 0.5 and 1.0 Hz
    dir_.write("RESP.TXT", "0.5,2.0,20\n1.0,1.0,-40\n");
    command(response_file_line() + "\n");
    input_file(30, "FAC.POS", "FACTORS\n0.5,1.5,1.0,0.5\nEND:FACTORS\n");
    FACILITY_DATA.unit = 30;
    FACILITY_DATA.frequency_divisor = 1.0f;
    FACILITY_DATA.factor_block_count = 1;
    FACILITY_DATA.factor_pair_max = 2;
    compute_and_commit();
    EXPECT_FLOAT_EQ(COMPONENT_DATA.phase(1), 10.0f);
    const std::vector<float> series = reals(dir_.read("RUN.DAT"));
    ASSERT_EQ(series.size(), 400u);
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double t = static_cast<double>(i) * GRID_DATA.dt;
        const double expected = 0.05 * 3.0 * std::cos(2 * PI * f1 * t + 10 * PI / 180) +
                                0.02 * 0.5 * std::cos(2 * PI * f2 * t - 10 * PI / 180);
        EXPECT_NEAR(series[i], expected, 5e-6) << i;   // the phases of 4-byte reals
    }
}

// A spectrum: WAVE-TO-GENERATE writes the components of the band alone; WAVE-WANTED the series as
// it was made.
TEST_F(WantedWaves, ASpectrumWithAndWithoutItsBand) {
    const std::vector<double> inside = spectrum();
    kind("WAVE-TO-GENERATE", "ASCII");
    compute_and_commit();
    const auto generated = numbers(dir_.read("RUN.DAT"));
    ASSERT_EQ(generated.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_NEAR(generated[i][0], inside[i], 1e-6) << i;

    reset_run_state();
    SetUp();
    std::filesystem::remove(dir_.file("RUN.DAT"));
    spectrum();
    const FArray2<float> wanted = spectral_;
    kind("WAVE-WANTED", "BINARY");
    compute_and_commit();
    const std::vector<float> series = reals(dir_.read("RUN.DAT"));
    ASSERT_EQ(series.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(series[i], wanted(static_cast<std::ptrdiff_t>(i + 1), 1)) << i;
}

// A spectrum through a response file of factor 2 and +90 degrees at every frequency: every component
// of the band in the WAVE-TO-GENERATE series is the wanted one times 2 e^(+i pi/2), the phase
// moved forward as for single components; outside the band nothing is left.
TEST_F(WantedWaves, AFactoredAndPhasedSpectrum) {
    spectrum();
    kind("WAVE-WANTED", "BINARY");
    compute_and_commit();
    const std::vector<std::complex<double>> wanted = components_of(reals(dir_.read("RUN.DAT")));

    reset_run_state();
    SetUp();
    std::filesystem::remove(dir_.file("RUN.DAT"));
    spectrum();
    kind("WAVE-TO-GENERATE", "BINARY");
    dir_.write("RESP.TXT", "0.5,2.0,90\n");
    command(response_file_line() + "\n");
    compute_and_commit();
    const std::vector<float> series = reals(dir_.read("RUN.DAT"));
    ASSERT_EQ(series.size(), 256u);
    const std::vector<std::complex<double>> generated = components_of(series);
    ASSERT_EQ(generated.size(), wanted.size());
    const std::complex<double> response = std::polar(2.0, PI / 2);
    for (std::size_t i = 0; i < generated.size(); ++i) {
        const std::size_t k = i + 1;
        const std::complex<double> expected = k >= 8 && k <= 40 ? wanted[i] * response : 0.0;
        EXPECT_NEAR(generated[i].real(), expected.real(), 1e-6) << k;
        EXPECT_NEAR(generated[i].imag(), expected.imag(), 1e-6) << k;
    }
    // The test has something to see: the components 10 and 20 of 0.01 m.
    EXPECT_NEAR(std::abs(wanted[9]), 0.01, 1e-6);
    EXPECT_NEAR(std::abs(wanted[19]), 0.01, 1e-6);
}

// The dump of a long-crested spectrum: number, frequency and amplitude of every component; of a
// short-crested one also the drawn direction (1.0E10 outside the band).
TEST_F(WantedWaves, TheDumpListsTheSpectrum) {
    for (const bool shortcrested : {false, true}) {
        SCOPED_TRACE(shortcrested);
        reset_run_state();
        SetUp();
        std::filesystem::remove(dir_.file("RUN.DAT"));
        std::filesystem::remove(dir_.file("RUN.SEQ"));
        spectrum();
        if (shortcrested) {
            WAVETYPE_DATA.type_word = "SHORTCRESTED";
            angles_.allocate(33, 2);
            for (std::int32_t r = 1; r <= 33; ++r) angles_(r, 1) = angles_(r, 2) = static_cast<float>(r);
        }
        dir_.write("SPECTRUM.DMP", "an older dump");
        command("DUMP-FILE,spectrum.dmp\n");
        compute_and_commit();
        const auto lines = numbers(dir_.read("SPECTRUM.DMP"));
        ASSERT_EQ(lines.size(), 128u);
        const double df = GRID_DATA.df;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto k = static_cast<double>(i + 1);
            ASSERT_EQ(lines[i].size(), shortcrested ? 4u : 3u) << i;
            EXPECT_EQ(lines[i][0], k);
            EXPECT_NEAR(lines[i][1], (k - 1) * df, 1e-6);
            const bool wave = k == 3 || k == 10 || k == 20 || k == 60;
            EXPECT_NEAR(lines[i][2], wave ? (k == 3 || k == 60 ? 0.02 : 0.01) : 0.0, 1e-6) << k;
            if (shortcrested) {
                EXPECT_EQ(lines[i][3], k >= 8 && k <= 40 ? k - 7 : 1.0E10) << k;
            }
        }
    }
}

// No dump in a WAVE-WANTED run.
TEST_F(WantedWaves, NoDumpOfAWantedSeries) {
    spectrum();
    kind("WAVE-WANTED", "ASCII");
    command("DUMP-FILE,SPECTRUM.DMP\n");
    compute_and_commit();
    EXPECT_FALSE(std::filesystem::exists(dir_.file("SPECTRUM.DMP")));
}

// The wave block of a side-wall preparation, written by the routines themselves: four numbers of
// 13 characters with 7 decimals; a component board 1 does not make has no line.
TEST_F(WantedWaves, TheWaveBlockLines) {
    ASSERT_EQ(UNITS().open(40, OpenSpec{dir_.file("RUN.WVE"), UnitStatus::Replace, UnitAction::Write}), 0);
    SIDEWALL_DATA.wave_info_unit = 40;
    WAVE_INFO_OPEN();
    WAVE_INFO_COMPONENT(0.5f, 0.05f, 180.0f, -12.5f);
    WAVE_INFO_COMPONENT(0.6f, 0.05f, 270.0f, NOT_SET);
    WAVE_INFO_COMPONENT(1.25f, 0.001f, 3.25f, 0.0f);
    WAVE_INFO_CLOSE();
    UNITS().close(40);
    EXPECT_EQ(dir_.read("RUN.WVE"), "WAVE-INFO\n"
                                    "    0.5000000,    0.0500000,  180.0000000,  -12.5000000\n"
                                    "    1.2500000,    0.0010000,    3.2500000,    0.0000000\n"
                                    "END:WAVE-INFO\n");
}

// A side-wall preparation of a short-crested spectrum: the factored components that board 1 makes
// go to the wave block, with their phase from 0 to 360 degrees; no steering data, no wave series.
TEST_F(WantedWaves, APreparationWritesTheWaveBlock) {
    spectrum();
    WAVETYPE_DATA.type_word = "SHORTCRESTED";
    angles_.allocate(33, 2);
    for (std::int32_t r = 1; r <= 33; ++r) {
        angles_(r, 1) = 20.0f;
        angles_(r, 2) = r == 8 ? NOT_SET : -20.0f;   // component 15 is not made by board 1
    }
    SIDEWALL_DATA.method = "PREPARE";
    SIDEWALL_DATA.method_length = 7;
    ASSERT_EQ(UNITS().open(40, OpenSpec{dir_.file("RUN.WVE"), UnitStatus::Replace, UnitAction::Write}), 0);
    UNITS().write_record(40, "WAVE-INFO-HEAD");
    SIDEWALL_DATA.wave_info_unit = 40;
    compute_and_commit();
    UNITS().close(40);
    const std::vector<std::string> lines = lines_of(dir_.read("RUN.WVE"));
    ASSERT_EQ(lines.size(), 2u + 33u - 1u + 1u);
    EXPECT_EQ(lines[0], "WAVE-INFO-HEAD");
    EXPECT_EQ(lines[1], "WAVE-INFO");
    EXPECT_EQ(lines.back(), "END:WAVE-INFO");
    const auto values = numbers(dir_.read("RUN.WVE"));
    const double df = GRID_DATA.df;
    const auto line_of = [&](int k) { return values[static_cast<std::size_t>(2 + (k - 8) - (k > 15 ? 1 : 0))]; };
    EXPECT_NEAR(line_of(10)[0], 9 * df, 1e-7);
    EXPECT_NEAR(line_of(10)[1], 0.01, 1e-6);
    EXPECT_NEAR(line_of(10)[2], 0.5 * 180 / PI, 1e-3);
    EXPECT_NEAR(line_of(10)[3], -20.0, 1e-7);
    EXPECT_NEAR(line_of(16)[0], 15 * df, 1e-7) << "component 15 is left out";
    EXPECT_NEAR(line_of(20)[0], 19 * df, 1e-7);
    EXPECT_NEAR(line_of(20)[2], 360.0 - 180 / PI, 1e-3);
    EXPECT_TRUE(OUTPUT_FILES.pending.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("RUN.DAT")));
}

}  // namespace
}  // namespace ruvo::test
