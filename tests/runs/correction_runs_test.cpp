// Whole runs with the corrections of the board's movement: SECOND-ORDER,YES on a piston and on a
// flap adds to the first-order set-points the subharmonic movement that supplies the mass flux of
// the bound long wave (Longuet-Higgins and Stewart, worked out here) and the superharmonic one, at
// every sum frequency up to the board's MAX-FREQUENCY as second-order wave-maker theory gives it;
// reflection compensation blends into them the filtered elevation at the board, whose evanescent
// modes are summed here anew (Havelock's expansion of the first-order field at the board).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "generation/generation_test_env.hpp"
#include "generation/mode_sums_reference.hpp"
#include "main_sequence.hpp"
#include "model/generation_records.hpp"
#include "platform/stop.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

using ComplexD = std::complex<double>;

constexpr double DEPTH = 0.8;
constexpr double DT = 0.04;
constexpr double HINGE_DEPTH = 0.5;   // the flap of FLAP.POS: hinged 0.3 m above the bottom
constexpr std::string_view TWO_WAVES = "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0\n"
                                       "  COMPONENT,HEIGHT=0.06,PERIOD=1.6,PHASE=40\nEND:WAVETYPE\n";
constexpr std::string_view ONE_WAVE = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";

// The set-points of the first segment of the data file BYTES (records of RECORD_BYTES bytes) times
// the set-point resolution RESOLUTION.
std::vector<double> first_segment(const std::string& bytes, std::size_t record_bytes, double resolution) {
    std::vector<double> x;
    for (std::size_t at = 0; at + record_bytes <= bytes.size(); at += record_bytes)
        x.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
                        static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8))) *
                    resolution);
    return x;
}

struct CorrectionRun {
    RunResult result;
    ComponentData components;
    SecondOrderData second_order;
    bool flap = false;

    // The stroke at the still-water level of the first segment in every record, m.
    std::vector<double> strokes() const {
        std::vector<double> x = first_segment(result.files.at("RUN1.DAT"), 8, flap ? 0.002 * PI / 180.0 : 0.0001);
        if (flap)
            for (double& v : x) v = HINGE_DEPTH * std::tan(v);
        return x;
    }
};

// The run of SETUP, with the component and second-order records as it leaves them.
CorrectionRun run_keeping_records(RunSetup setup) {
    CorrectionRun r;
    setup.entry = [&r] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            r.components = COMPONENT_DATA;
            r.second_order = SECOND_ORDER_DATA;
            throw;
        }
    };
    r.result = run_talviren(setup);
    return r;
}

// The facility FACILITY (a fixture), with the reflection-compensation file ARC when it is given.
CorrectionRun run(const std::string& facility, std::string_view waves, bool second_order, const std::string& arc = "") {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH,0.8\nTIME-STEP,0.04\nFACILITY,BASIN.POS\nDATA,RUN1\nSECOND-ORDER," +
                         std::string(second_order ? "YES" : "NO") + "\nREFLECTION-COMPENSATION," +
                         std::string(arc.empty() ? "NO" : "YES") + "\n" + std::string(waves);
    setup.files = {{"BASIN.POS", fixture(facility) + (arc.empty() ? "" : "ARC-FILE,BOARD.ARC\n")}, {"BOARD.ARC", arc}};
    setup.output_files = {"RUN1.DAT"};
    CorrectionRun r = run_keeping_records(setup);
    r.flap = facility == "FLAP.POS";
    return r;
}

// Coefficient of frequency F in the series X sampled at STEP (a whole number of cycles): X holds
// Re(c e^(i omega t)).
ComplexD coefficient(const std::vector<double>& x, double f, double step = DT) {
    ComplexD sum(0.0, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * std::polar(1.0, -2.0 * PI * f * step * static_cast<double>(i));
    return 2.0 * sum / static_cast<double>(x.size());
}

std::vector<double> difference(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> d(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) d[i] = a[i] - b[i];
    return d;
}

// Linear theory at F in DEPTH: stroke per wave height of the board, group speed, and the bound
// long wave of Longuet-Higgins and Stewart per squared amplitude.
double transfer(double f, bool flap) {
    if (!flap) return piston_transfer(f, DEPTH);
    const double k = wave_number(f, DEPTH), kh = k * DEPTH, hl = DEPTH - HINGE_DEPTH;
    const double profile = std::sinh(kh) / k - (std::cosh(kh) - std::cosh(k * hl)) / (k * k * HINGE_DEPTH);
    return (std::sinh(2 * kh) + 2 * kh) / (4 * k * std::sinh(kh) * profile);
}
double group_speed(double f) {
    const double k = wave_number(f, DEPTH), kh = k * DEPTH;
    return 2.0 * PI * f / k / 2.0 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh));
}
double bound_long_wave(double f) {
    const double cg = group_speed(f), c = 2.0 * PI * f / wave_number(f, DEPTH);
    return GRAVITY * (2.0 * cg / c - 0.5) / (2.0 * (cg * cg - GRAVITY * DEPTH));
}

// The evanescent modes of the program's second-order set-up.
constexpr std::int32_t MODES = 200;

// The J-th evanescent root x = kappa h of omega^2 = -g kappa tan(kappa h) at F in the depth H,
// between (J - 1/2) pi and J pi, by bisection.
long double evanescent_root(double f, std::int32_t j, double h = DEPTH) {
    const long double pi = 3.14159265358979323846264338327950288L;
    const long double c = std::pow(2.0L * pi * f, 2) * h / GRAVITY;
    long double low = (j - 0.5L) * pi + 1.0E-9L, high = j * pi - 1.0E-9L;
    for (int i = 0; i < 100; ++i) {
        const long double middle = 0.5L * (low + high);
        (c + middle * std::tan(middle) < 0.0L ? low : high) = middle;
    }
    return 0.5L * (low + high);
}

// Simpson's rule: the integral of INTEGRAND from A to B in N (even) steps.
template <class Function>
double simpson(Function integrand, double a, double b, int n) {
    const double h = (b - a) / n;
    double sum = integrand(a) + integrand(b);
    for (int i = 1; i < n; ++i) sum += integrand(a + i * h) * (i % 2 == 1 ? 4.0 : 2.0);
    return sum * h / 3.0;
}

// The first-order field at the board at F, per unit of the progressive wave Re(A e^(i(omega t - k
// x))) that it makes: the elevation E and its slope G at the board. Havelock's expansion: the
// board's velocity profile (1 for the piston, rising linearly from the hinge for the flap) is the
// sum of the progressive mode cosh k(z + h) and the evanescent modes cos kappa_j (z + h) (which
// decay as e^(-kappa_j x)), each coefficient the profile's projection on the mode (by Simpson's
// rule) over the mode's own, N = h / 2 + sin(2 kappa h) / (4 kappa) (sinh for the progressive
// one). So E = 1 + sum r_j and G = -i k - sum kappa_j r_j, with r_j = i k N0 I_j cos(kappa_j h) /
// (kappa_j N_j I0 cosh kh), I the projections of the profile.
struct BoardField {
    ComplexD elevation, slope;
};
BoardField board_field(double f, bool flap) {
    constexpr int STEPS = 4000;
    const double k = wave_number(f, DEPTH);
    const double bottom = flap ? -HINGE_DEPTH : -DEPTH;   // where the board's movement ends
    auto profile = [&](double z) { return flap ? (z + HINGE_DEPTH) / HINGE_DEPTH : 1.0; };
    const double i0 = simpson([&](double z) { return profile(z) * std::cosh(k * (z + DEPTH)); }, bottom, 0.0, STEPS);
    const double n0 = DEPTH / 2.0 + std::sinh(2.0 * k * DEPTH) / (4.0 * k);
    BoardField field{1.0, ComplexD(0.0, -k)};
    for (std::int32_t j = 1; j <= MODES; ++j) {
        const double kappa = static_cast<double>(evanescent_root(f, j)) / DEPTH;
        const double ij = simpson([&](double z) { return profile(z) * std::cos(kappa * (z + DEPTH)); }, bottom, 0.0, STEPS);
        const double nj = DEPTH / 2.0 + std::sin(2.0 * kappa * DEPTH) / (4.0 * kappa);
        const ComplexD r(0.0, k * n0 * ij * std::cos(kappa * DEPTH) / (kappa * nj * i0 * std::cosh(k * DEPTH)));
        field.elevation += r;
        field.slope -= kappa * r;
    }
    return field;
}

// Two waves, with and without second order: the difference holds at the difference frequency the
// subharmonic stroke Gs 2 a1 a2 sin(dw t + dphase) / dw, where Gs times the depth integral of the
// board's profile (h for a piston, half the hinge depth for a flap) is c_g times the bound long
// wave: the board supplies the long wave's mass flux. At twice
// the first wave's frequency the superharmonic stroke 2 F22 a1^2. The amplitudes a are those of the
// movement series: the wave's amplitude scaled by the board's transfer against the reference's.
TEST(CorrectionRuns, SecondOrderOnAPistonAndAFlap) {
    for (const char* facility : {"PISTON.POS", "FLAP.POS"}) {
        SCOPED_TRACE(facility);
        const CorrectionRun first = run(facility, TWO_WAVES, false);
        const CorrectionRun second = run(facility, TWO_WAVES, true);
        ASSERT_EQ(first.result.exit_status, 0) << first.result.report;
        ASSERT_EQ(second.result.exit_status, 0) << second.result.report;
        EXPECT_TRUE(boxes_of(second.result.report).empty()) << second.result.report;

        const bool flap = second.flap;
        const ComponentData& c = second.components;
        const double f1 = 1.0 / c.period_used(1), f2 = 1.0 / c.period_used(2);
        const double reference = second.second_order.frequency;
        auto amplitude = [&](std::int32_t j, double f) {
            return 0.5 * c.height(j) * transfer(f, flap) / transfer(reference, flap);
        };
        const ComplexD x1 = std::polar(amplitude(1, f1), c.phase(1) * PI / 180.0);
        const ComplexD x2 = std::polar(amplitude(2, f2), c.phase(2) * PI / 180.0);
        const std::vector<double> d = difference(second.strokes(), first.strokes());

        const double profile_area = flap ? 0.5 * HINGE_DEPTH : DEPTH;
        const double gs = group_speed(reference) * bound_long_wave(reference) / profile_area;
        const double dw = 2.0 * PI * (f2 - f1);
        // Gs 2 a1 a2 sin(dw t + dphase) / dw is Re(c e^(i dw t)) with c = -i 2 Gs x2 conj(x1) / dw.
        const ComplexD subharmonic = ComplexD(0.0, -2.0 * gs / dw) * x2 * std::conj(x1);
        const ComplexD found = coefficient(d, f2 - f1);
        EXPECT_LE(std::abs(found - subharmonic), 0.02 * std::abs(subharmonic)) << found << " against " << subharmonic;

        const ComplexD superharmonic = 2.0 * std::conj(second.second_order.fac22_total(1)) * x1 * x1;
        const ComplexD second_harmonic = coefficient(d, 2.0 * f1);
        EXPECT_LE(std::abs(second_harmonic - superharmonic), 0.03 * std::abs(superharmonic))
            << second_harmonic << " against " << superharmonic;
    }
}

// One wave with reflection compensation by long-wave theory, every segment at weight 1: the
// set-points are the mean of the board's stroke and the compensation series, C0 / (i omega) times
// the elevation at the board (the progressive wave and the evanescent modes, 2 conj(E1) x), with
// C0 = sqrt(g / h) for the piston and sqrt(g / h) 2 h / d for the flap. With second order the
// second harmonic blends the board's superharmonic stroke with the filtered second-harmonic
// elevation (zeta22 and the slope term, 2 conj(zeta22 + F1 dz11dx0) x^2). The same with the
// evanescent-mode sums worked out here: the stroke -i T x of the board's transfer T and the
// elevation E x at the board from Havelock's expansion (board_field); with second order the part
// of zeta22 that the first-order field at the board gives, (conj(G)^2 + 3 nu^2 conj(E)^2) /
// (8 nu), and the slope term with 2 F1 = i T and 2 dz11dx0 = conj(G), beside F22 and the
// second-order potential's part of zeta22 as the program found them.
TEST(CorrectionRuns, ReflectionCompensationOnAPistonAndAFlap) {
    for (const char* facility : {"PISTON.POS", "FLAP.POS"}) {
        const std::string board = std::string(facility) == "FLAP.POS" ? "FLAP" : "PISTON";
        const std::string arc = "ARC-ADJUSTMENT,1.0\nWAVEBOARD," + board + "\n  ARC-MODE,LONGWAVE-THEORY-2D\n  :,1.0\n"
                                "END:WAVEBOARD\n";
        for (bool second_order : {false, true}) {
            SCOPED_TRACE(std::string(facility) + (second_order ? ", second order" : ""));
            const CorrectionRun r = run(facility, ONE_WAVE, second_order, arc);
            ASSERT_EQ(r.result.exit_status, 0) << r.result.report;
            EXPECT_TRUE(boxes_of(r.result.report).empty()) << r.result.report;

            const SecondOrderData& s = r.second_order;
            const double f = 1.0 / r.components.period_used(1);
            const double omega = 2.0 * PI * f;
            const double c0 = std::sqrt(GRAVITY / DEPTH) * (r.flap ? 2.0 * DEPTH / HINGE_DEPTH : 1.0);
            const ComplexD x = 0.5 * r.components.height(1);
            const ComplexD stroke = 2.0 * std::conj(s.first_order_factor(1)) * x;
            const ComplexD compensation = c0 / ComplexD(0.0, omega) * 2.0 * std::conj(s.eta11(1)) * x;
            const std::vector<double> strokes = r.strokes();
            const ComplexD first = coefficient(strokes, f);
            const ComplexD expected = 0.5 * (stroke + compensation);
            EXPECT_LE(std::abs(first - expected), 0.002 * std::abs(expected)) << first << " against " << expected;
            EXPECT_GT(std::abs(compensation - stroke), 0.01 * std::abs(stroke)) << "the blend shows";
            const BoardField field = board_field(f, r.flap);
            const ComplexD by_theory =
                0.5 * (ComplexD(0.0, -transfer(f, r.flap)) * x + c0 / ComplexD(0.0, omega) * field.elevation * x);
            EXPECT_LE(std::abs(first - by_theory), 0.002 * std::abs(by_theory)) << first << " against " << by_theory;
            if (!second_order) continue;

            const ComplexD elevation = 2.0 * std::conj(s.zeta22(1) + s.first_order_factor(1) * s.dz11dx0(1)) * x * x;
            const ComplexD twice =
                0.5 * (2.0 * std::conj(s.fac22_total(1)) * x * x + c0 / ComplexD(0.0, 2.0 * omega) * elevation);
            const ComplexD found = coefficient(strokes, 2.0 * f);
            EXPECT_LE(std::abs(found - twice), 0.03 * std::abs(twice)) << found << " against " << twice;

            const double nu = omega * omega / GRAVITY;
            const ComplexD e = std::conj(field.elevation), g = std::conj(field.slope);
            const ComplexD potential = s.zeta22a + s.zeta22b(1) + s.zeta22c(1) + s.zeta22d(1);
            const ComplexD zeta22 = potential + (g * g + 3.0 * nu * nu * e * e) / (8.0 * nu);
            const ComplexD f1 = ComplexD(0.0, 0.5 * transfer(f, r.flap));
            const ComplexD twice_by_theory =
                0.5 * (2.0 * std::conj(s.fac22_total(1)) * x * x +
                       c0 / ComplexD(0.0, 2.0 * omega) * 2.0 * std::conj(zeta22 + f1 * 0.5 * g) * x * x);
            EXPECT_LE(std::abs(found - twice_by_theory), 0.01 * std::abs(twice_by_theory))
                << found << " against " << twice_by_theory;
        }
    }
}

// One directional piston of 10 m in 20 segments of 0.5 m along the y axis, facing +x, that makes
// nothing above 1.42 Hz: every component lies below its spurious-wave limit at 30 degrees (a wave
// length of 0.75 m, 1.44 Hz in 0.8 m).
constexpr std::string_view DIRECTIONAL_PISTON =
    "WAVEBOARD\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=10\n  SEGMENT,NUMBER=20\n  DIRECTIONAL,YES\n"
    "  HINGE,NO\n  DEFLECTION,0.3\n  MAX-FREQUENCY,1.42\nEND:WAVEBOARD\nSETPOINT-RESOLUTION,0.00001,M\n";

// The stroke (m) of segment 1 of DIRECTIONAL_PISTON in every record, for the WAVETYPE block WAVES.
std::vector<double> oblique_sea(const std::string& waves, bool second_order) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH,0.8\nTIME-STEP,0.04\nFACILITY,BASIN.POS\nDATA,RUN1\nSECOND-ORDER," +
                         std::string(second_order ? "YES" : "NO") + "\nREFLECTION-COMPENSATION,NO\n" + waves;
    setup.files = {{"BASIN.POS", std::string(DIRECTIONAL_PISTON)}};
    setup.output_files = {"RUN1.DAT"};
    setup.entry = [] { TALVIREN(); };
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_TRUE(boxes_of(result.report).empty()) << result.report;
    if (result.files.count("RUN1.DAT") == 0) return {};
    return first_segment(result.files.at("RUN1.DAT"), 40, 0.00001);
}

// The root of the summed squared amplitudes of the series X at the frequencies between LOW and
// HIGH (Hz).
double band_amplitude(const std::vector<double>& x, double low, double high) {
    const double duration = static_cast<double>(x.size()) * DT;
    double sum = 0.0;
    for (auto k = static_cast<std::int32_t>(std::ceil(low * duration)); k <= static_cast<std::int32_t>(high * duration); ++k)
        sum += std::norm(coefficient(x, k / duration));
    return std::sqrt(sum);
}

// An oblique wave's bound long wave carries its mass flux along its direction, with a size that
// does not depend on the angle; the board supplies the part normal to it, cos(theta) of the
// perpendicular one, while its first-order stroke is cos(theta) of the perpendicular one as well.
// So the second-order movement (SECOND-ORDER YES less NO) in the band below the waves (0.02 ..
// 0.3 Hz: the difference frequencies) at 30 degrees is cos(30 degrees) times that at 0 degrees: for
// a long-crested JONSWAP sea of 100 s with its peak on the grid (0.5 Hz) and for two waves.
TEST(CorrectionRuns, AnObliqueSeaSuppliesTheNormalFluxOfItsBoundLongWave) {
    auto jonswap = [](int angle) {
        return "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  ANGLE," + std::to_string(angle) +
               "\n  DURATION,100\n  HM0,0.10\n  PEAK,FP=0.5\n  GAMMA,3.3\nEND:WAVETYPE\n";
    };
    auto two_waves = [](int angle) {
        const std::string direction = ",ANGLE=" + std::to_string(angle);
        return "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0" + direction +
               "\n  COMPONENT,HEIGHT=0.06,PERIOD=1.6,PHASE=40" + direction + "\nEND:WAVETYPE\n";
    };
    const double cosine = std::cos(30.0 * PI / 180.0);
    for (const auto& sea : {std::function<std::string(int)>(jonswap), std::function<std::string(int)>(two_waves)}) {
        SCOPED_TRACE(sea(0));
        const std::vector<double> at_0 = difference(oblique_sea(sea(0), true), oblique_sea(sea(0), false));
        const std::vector<double> at_30 = difference(oblique_sea(sea(30), true), oblique_sea(sea(30), false));
        ASSERT_GT(at_0.size(), 100u);
        ASSERT_EQ(at_30.size(), at_0.size());
        const double perpendicular = band_amplitude(at_0, 0.02, 0.3);
        EXPECT_GT(perpendicular, 0.001) << "a subharmonic movement of some mm";
        EXPECT_NEAR(band_amplitude(at_30, 0.02, 0.3) / perpendicular, cosine, 0.01 * cosine);
    }
}


// The bundled example (a JONSWAP sea on a flap hinged 0.3 m above the bottom in 0.8 m of water,
// SECOND-ORDER and REFLECTION-COMPENSATION on) for a minute, with a report without pages, its
// command file's lines changed as CHANGES say (each line, as the file writes it, by its new text),
// beside what an earlier run of its DATA name left.
const std::vector<RunFile> EARLIER_EXAMPLE = {{"EXAMPLE.DAT", "old data"},
                                              {"EXAMPLE.SEQ", "old descriptor"},
                                              {"EXAMPLE.IFG", "old ifg"},
                                              {"EXAMPLE.STA", "old sta"}};

RunResult example_run(std::vector<std::pair<std::string, std::string>> changes) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    for (const auto& entry : std::filesystem::directory_iterator(TALVIREN_EXAMPLE_DIR)) {
        if (!entry.is_regular_file() || entry.path().filename() == "DEVICE.CNF") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        setup.files.push_back({entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
        if (setup.files.back().name != "TALVIREN.KDF") continue;
        std::string& command = setup.files.back().content;
        changes.emplace_back("  DURATION,0:10:00", "  DURATION,0:01:00");
        for (const auto& [line, text] : changes) {
            const std::size_t at = command.find(line + "\n");
            EXPECT_NE(at, std::string::npos) << line;
            if (at != std::string::npos) command.replace(at, line.size(), text);
        }
    }
    setup.files.insert(setup.files.end(), EARLIER_EXAMPLE.begin(), EARLIER_EXAMPLE.end());
    for (const RunFile& f : EARLIER_EXAMPLE) setup.output_files.push_back(f.name);
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

// The example with a sea of 5 mm peaking at 0.05 Hz or at 0.04 Hz: the second-harmonic factor
// zeta22 of its reflection compensation, a sum over pairs of evanescent modes whose terms divide by
// a difference that is lost in rounding, comes out not finite. The run stops where the factor is
// set up, with exit status 10 and a box that says so, names the factor, the reference frequency
// and the depth, and the directives that do without it; the data, SEQ and STA files of an earlier
// run stay as they were, no temporary file is left, and the old IFG file is gone (removed at the
// start of every run). With either directive off, or a peak at 0.06 Hz, the run ends normally.
TEST(CorrectionRuns, AReflectionFactorThatIsNotFiniteStopsTheRunBeforeAnyOutput) {
    struct Row {
        std::string label;
        std::string peak;
        std::string directive = "";   // a directive of the example set to NO
        std::string frequency = "";   // the box's frequency; "" where the run ends normally
    };
    const std::vector<Row> rows = {
        {"0.05 Hz", "0.05", "", "0.500000E-01 Hz (0.314159E+00 rad/s)"},
        {"0.04 Hz", "0.04", "", "0.400000E-01 Hz (0.251327E+00 rad/s)"},
        {"0.05 Hz, SECOND-ORDER,NO", "0.05", "SECOND-ORDER"},
        {"0.05 Hz, REFLECTION-COMPENSATION,NO", "0.05", "REFLECTION-COMPENSATION"},
        {"0.06 Hz", "0.06"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::pair<std::string, std::string>> changes = {{"  HM0,0.10", "  HM0,0.005"},
                                                                    {"  PEAK,FP=0.5", "  PEAK,FP=" + row.peak}};
        if (!row.directive.empty()) changes.emplace_back(row.directive + ",YES", row.directive + ",NO");
        const RunResult r = example_run(changes);
        if (row.frequency.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.report;
            EXPECT_TRUE(boxes_of(r.report).empty()) << r.report;
            EXPECT_NE(r.files.at("EXAMPLE.DAT"), "old data");
            continue;
        }
        EXPECT_EQ(r.exit_status, 10) << r.report;
        const auto boxes = boxes_of(r.report);
        ASSERT_EQ(boxes.size(), 1u) << r.report;
        EXPECT_EQ(boxes[0], (BoxLines{"",
                                      "Module>>CORRECTIONS:",
                                      "  A factor of the reflection compensation is not finite:",
                                      "     zeta22 of board FLAP",
                                      "  It is worked out at the reference frequency",
                                      "     " + row.frequency,
                                      "  in a depth of 0.800 m.",
                                      "  It is not needed with SECOND-ORDER,NO",
                                      "  or with REFLECTION-COMPENSATION,NO.",
                                      "",
                                      "Please correct."}));
        for (const RunFile& f : EARLIER_EXAMPLE) {
            if (f.name == "EXAMPLE.IFG") continue;
            const auto kept = r.files.find(f.name);
            EXPECT_TRUE(kept != r.files.end() && kept->second == f.content) << f.name << " as it was";
        }
        EXPECT_EQ(r.files.count("EXAMPLE.IFG"), 0u) << "removed at the start of the run";
        for (const std::string& name : r.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// Worked job 1 (its piston in 0.6 m of water at TIME-STEP 0.02) for 30 s with a fade of 2 s, its
// set-points in steps of 2 um, with the piston's MAX-FREQUENCY at MAX_FREQUENCY and the waves of
// the WAVETYPE block WAVES.
constexpr double FLUME_DEPTH = 0.6;
constexpr double FLUME_STEP = 0.02;
constexpr double FLUME_RESOLUTION = 0.000002;

struct FlumeRun {
    std::vector<double> strokes;   // m, every record
    ComponentData components;
    double reference = 0.0;        // the second-order terms' reference frequency, Hz
};

FlumeRun flume_run(const std::string& waves, const std::string& max_frequency, bool second_order) {
    const std::filesystem::path job = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "regular-piston";
    std::string command = read_text(job / "TALVIREN.KDF");
    command = replaced(command, "REFLECTION-COMPENSATION,NO\n",
                       "REFLECTION-COMPENSATION,NO\nSECOND-ORDER," + std::string(second_order ? "YES" : "NO") + "\n");
    command = replaced(command, "FADE-TIME,6", "FADE-TIME,2");
    command = command.substr(0, command.find("WAVETYPE,")) + waves;
    std::string facility = replaced(read_text(job / "FLUME.POS"), "MAX-FREQUENCY,2.0", "MAX-FREQUENCY," + max_frequency);
    facility = replaced(facility, "SETPOINT-RESOLUTION,0.0001,M", "SETPOINT-RESOLUTION,0.000002,M");

    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = {{"FLUME.POS", facility}};
    setup.output_files = {"REGULAR.DAT"};
    const CorrectionRun run = run_keeping_records(setup);
    const RunResult& result = run.result;
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_TRUE(boxes_of(result.report).empty()) << result.report;
    FlumeRun r{{}, run.components, run.second_order.frequency};
    if (result.files.count("REGULAR.DAT") != 0)
        r.strokes = first_segment(result.files.at("REGULAR.DAT"), 2, FLUME_RESOLUTION);
    return r;
}

// The superharmonic factor of a piston at F in the flume's depth by second-order wave-maker theory
// with 200 evanescent modes (the bound second harmonic and the evanescent pairs, the second-order
// stroke chosen so that no free second harmonic leaves the board), from wave numbers found here.
ComplexD piston_superharmonic_factor(double f) {
    ModeSumsReference r;
    r.h = FLUME_DEPTH;
    r.g = GRAVITY;
    r.w = 2.0 * PI * f;
    r.k = wave_number(f, FLUME_DEPTH);
    r.big_k = wave_number(2.0 * f, FLUME_DEPTH);
    r.hl = NOT_GIVEN;
    r.modes = MODES;
    r.root.assign(MODES + 1, 0.0L);
    r.root_2f.assign(MODES + 1, 0.0L);
    for (std::int32_t j = 1; j <= MODES; ++j) {
        r.root[static_cast<std::size_t>(j)] = evanescent_root(f, j, FLUME_DEPTH);
        r.root_2f[static_cast<std::size_t>(j)] = evanescent_root(2.0 * f, j, FLUME_DEPTH);
    }
    r.prepare();
    const CL factor = r.fac22();
    return {static_cast<double>(factor.real()), static_cast<double>(factor.imag())};
}

// The second-order terms keep every component up to the board's MAX-FREQUENCY, a component on it
// included, and none above it: worked job 1 with a regular wave and with two waves, each sum
// frequency lying above, on or below the maximum. The second-order movement (SECOND-ORDER YES less
// NO, over whole cycles of the series after the fade) holds at a sum frequency f_i + f_j up to the
// maximum the superharmonic stroke of the run whose maximum lies far above (5 Hz), and that of
// theory: 2 conj(F22) x_i x_j (twice that for two waves), F22 the piston's factor at the reference
// frequency and x the amplitudes of the movement series; above the maximum it holds nothing.
// Where every sum frequency stays, the set-points are those of the run at 5 Hz.
TEST(CorrectionRuns, TheSecondOrderTermsKeepEveryComponentUpToTheMaximum) {
    struct Case {
        std::string waves;
        std::string max_frequency;
    };
    auto regular = [](const std::string& period) {
        return "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD," + period + "\n  DURATION,0:00:30\nEND:WAVETYPE\n";
    };
    const std::string two_waves = "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.06,PERIOD=2.0\n"
                                  "  COMPONENT,HEIGHT=0.04,PERIOD=1.6,PHASE=40\n  DURATION,0:00:30\nEND:WAVETYPE\n";
    const std::vector<Case> cases = {
        {regular("1.2"), "2.0"},     // job 1's maximum: 1.667 Hz below it
        {regular("1.2"), "1.667"},   // just below the maximum
        {regular("1.2"), "1.662"},   // just above it
        {regular("1.6"), "2.0"},     // 1.25 Hz
        {regular("1.6"), "1.25"},    // on the maximum
        {regular("1.6"), "1.249"},   // above it by 1 mHz
        {regular("1.0"), "2.0"},     // 2 Hz on job 1's maximum, the grid's third component
        {two_waves, "1.25"},         // 1.0, 1.125 and 1.25 Hz, the last on the maximum
        {two_waves, "1.2"},          // 1.25 Hz above it
        {two_waves, "1.125"},        // 1.125 Hz on it
        {two_waves, "1.124"},        // only 1.0 Hz below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waves + "MAX-FREQUENCY " + c.max_frequency);
        const FlumeRun first = flume_run(c.waves, "5.0", false);
        const FlumeRun high = flume_run(c.waves, "5.0", true);
        const FlumeRun run = flume_run(c.waves, c.max_frequency, true);
        ASSERT_GT(run.strokes.size(), 1000u);
        ASSERT_EQ(first.strokes.size(), run.strokes.size());
        ASSERT_EQ(high.strokes.size(), run.strokes.size());

        // Whole cycles of the series from 5 s on, some 20 s of them.
        const ComponentData& waves = run.components;
        const auto cycle = static_cast<std::size_t>(waves.sample_count);
        const std::size_t from = cycle * ((250 + cycle - 1) / cycle), length = cycle * (1000 / cycle);
        auto window = [&](const std::vector<double>& x) {
            const std::vector<double> d = difference(x, first.strokes);
            return std::vector<double>(d.begin() + static_cast<std::ptrdiff_t>(from),
                                       d.begin() + static_cast<std::ptrdiff_t>(from + length));
        };
        const std::vector<double> moved = window(run.strokes), moved_high = window(high.strokes);

        const double reference = run.reference;
        const ComplexD f22 = piston_superharmonic_factor(reference);
        auto amplitude = [&](std::int32_t j) {
            const double f = 1.0 / waves.period_used(j);
            const double ratio = piston_transfer(f, FLUME_DEPTH) / piston_transfer(reference, FLUME_DEPTH);
            return std::polar(0.5 * waves.height(j) * ratio, waves.phase(j) * PI / 180.0);
        };
        const double maximum = std::stod(c.max_frequency);
        bool every_one_kept = true;
        for (std::int32_t i = 1; i <= waves.component_count; ++i)
            for (std::int32_t j = i; j <= waves.component_count; ++j) {
                const double f = 1.0 / waves.period_used(i) + 1.0 / waves.period_used(j);
                SCOPED_TRACE("at " + std::to_string(f) + " Hz");
                const ComplexD theory = (i == j ? 2.0 : 4.0) * std::conj(f22) * amplitude(i) * amplitude(j);
                const ComplexD found = coefficient(moved, f, FLUME_STEP);
                const ComplexD found_high = coefficient(moved_high, f, FLUME_STEP);
                EXPECT_LE(std::abs(found_high - theory), 1e-3 * std::abs(theory)) << found_high << " against " << theory;
                if (f <= maximum + 1e-6) {   // the periods are single precision
                    EXPECT_LE(std::abs(found - found_high), 1e-3 * std::abs(found_high))
                        << found << " against " << found_high;
                } else {
                    every_one_kept = false;
                    EXPECT_LE(std::abs(found), 1e-3 * std::abs(found_high)) << found << ", none expected";
                }
            }
        if (!every_one_kept) continue;
        double largest = 0.0;
        for (std::size_t i = 0; i < run.strokes.size(); ++i)
            largest = std::max(largest, std::fabs(run.strokes[i] - high.strokes[i]));
        EXPECT_LE(largest, 1.5 * FLUME_RESOLUTION) << "the set-points of the run at 5 Hz, to a step";
    }
}


// Worked job 1 at the time step DT with the waves of the WAVETYPE block WAVES, its piston's
// MAX-FREQUENCY at MAX_FREQUENCY, SECOND-ORDER as SECOND_ORDER and SIGNAL as SIGNAL.
RunResult coarse_run(const std::string& dt, const std::string& waves, bool second_order,
                     const std::string& max_frequency, const std::string& signal) {
    const std::filesystem::path job = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "regular-piston";
    std::string command = read_text(job / "TALVIREN.KDF");
    command = replaced(command, "TIME-STEP,0.02,S", "TIME-STEP," + dt + ",S");
    command = replaced(command, "REFLECTION-COMPENSATION,NO\n",
                       "REFLECTION-COMPENSATION,NO\nSECOND-ORDER," + std::string(second_order ? "YES" : "NO") +
                           "\nSIGNAL," + signal + "\n");
    command = command.substr(0, command.find("WAVETYPE,")) + waves;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = {{"FLUME.POS", replaced(read_text(job / "FLUME.POS"), "MAX-FREQUENCY,2.0",
                                          "MAX-FREQUENCY," + max_frequency)}};
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

// A second-order run whose highest first-order frequency f (a wave's highest component as fitted
// to the series, a spectrum's highest component) lies at a quarter of the sampling rate or above,
// so that twice f reaches half of it (2 f >= 1 / (2 TIME-STEP)), is told with a WARNING box before
// the computation: f and half the sampling rate on the series' own grid, and the limit of TIME-STEP
// below which the same waves never reach it: 1/(4 f) for a spectrum, (T - ACCURACY)/4 for a regular
// wave of period T and (T - 2 ACCURACY)/4 for a multi-chromatic wave of shortest period T, which
// the fit of the series moves by less than ACCURACY and 2 ACCURACY. The run goes on to its normal
// end. Job 1 at 0.2 s with 0.8 s waves (1.25 Hz, twice it exactly half of 5 Hz) and at 0.125 s with
// 0.5 s waves (2 Hz, on the piston's maximum, twice it exactly half of 8 Hz) get the box, and so do
// 0.625 s and 0.6667 s waves (fitted to 1.5 Hz) at 0.2 s and a sea at 0.1 s whose board stops at
// 3 Hz; at 0.1 s, for a sea at 0.04 s whose board stops at 5 Hz, with SECOND-ORDER,NO, and where the
// run makes no steering series, there is none.
TEST(CorrectionRuns, ACoarseTimeStepUnderSecondOrderIsTold) {
    struct Row {
        std::string label;
        std::string dt;
        std::string waves;
        bool second_order = true;
        std::string max_frequency = "2.0";
        std::string signal = "GENERATION";
        double f = 0.0;       // the box's f, Hz; 0 where no box
        double limit = 0.0;   // its limit of TIME-STEP, s; 0: 1/(4 f)
        std::string rule = "A TIME-STEP below 1/(4 f) keeps twice f below it:";
    };
    const std::string one = "A TIME-STEP below (T - ACCURACY)/4, T the period as";
    const std::string two = "A TIME-STEP below (T - 2 ACCURACY)/4, T the shortest";
    auto regular = [](const std::string& period) {
        return "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD," + period + "\n  DURATION,0:05:00\nEND:WAVETYPE\n";
    };
    const std::string sea = "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,0:02:00\n  HM0,0.05\n"
                            "  PEAK,FP=0.8\n  GAMMA,3.3\nEND:WAVETYPE\n";
    const std::string two_waves = "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.04,PERIOD=2.0\n"
                                  "  COMPONENT,HEIGHT=0.04,PERIOD=0.625\n  DURATION,0:05:00\nEND:WAVETYPE\n";
    const std::vector<Row> rows = {
        {"0.2 s, 0.625 s", "0.2", regular("0.625"), true, "2.0", "GENERATION", 1.6, (0.625 - 0.001) / 4, one},
        {"0.2 s, 0.6667 s", "0.2", regular("0.6667"), true, "2.0", "GENERATION", 1.5,   // as fitted
         (0.6667 - 0.001) / 4, one},
        {"0.2 s, 0.8 s", "0.2", regular("0.8"), true, "2.0", "GENERATION", 1.25, (0.8 - 0.001) / 4, one},
        {"0.125 s, 0.5 s", "0.125", regular("0.5"), true, "2.0", "GENERATION", 2.0, (0.5 - 0.001) / 4, one},
        {"0.2 s, two waves", "0.2", two_waves, true, "2.0", "GENERATION", 1.6, (0.625 - 0.002) / 4, two},
        // The sea, which reaches above 3 Hz, keeps its components below the board's 3 Hz: the highest
        // lies a step of its 120 s series below.
        {"0.1 s, sea, 3 Hz", "0.1", sea, true, "3.0", "GENERATION", 3.0 - 1.0 / 120.0},
        {"0.1 s, 0.625 s", "0.1", regular("0.625")},
        {"0.1 s, 0.6667 s", "0.1", regular("0.6667")},
        {"0.1 s, 0.8 s", "0.1", regular("0.8")},
        {"0.04 s, sea, 5 Hz", "0.04", sea, true, "5.0"},
        {"0.2 s, 0.8 s, SECOND-ORDER,NO", "0.2", regular("0.8"), false},
        {"0.2 s, 0.8 s, WAVE-WANTED", "0.2", regular("0.8"), true, "2.0", "WAVE-WANTED"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const RunResult r = coarse_run(row.dt, row.waves, row.second_order, row.max_frequency, row.signal);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        EXPECT_EQ(r.stop_text, "normal end");
        const auto boxes = boxes_of(r.report);
        if (row.f == 0.0) {
            EXPECT_TRUE(boxes.empty()) << r.report;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << r.report;
        const BoxLines& box = boxes[0];
        const bool sine = row.limit > 0.0;
        ASSERT_EQ(box.size(), sine ? 18u : 16u) << r.report;
        const double dt = std::stod(row.dt);
        auto value = [&](std::size_t line) { return std::stod(box[line].substr(box[line].find(':') + 1)); };
        EXPECT_EQ(box[0], "WARNING");
        EXPECT_EQ(box[1], "=======");
        EXPECT_EQ(box[3], "The second-order terms reach half the sampling rate:");
        EXPECT_NEAR(value(4), dt, 1e-6 * dt);
        EXPECT_NEAR(value(5), row.f, 1e-5 * row.f);
        EXPECT_NEAR(value(6), 0.5 / dt, 1e-5 / dt);
        EXPECT_EQ(box[12], row.rule);
        const std::size_t limit = box.size() - 3;
        EXPECT_EQ(box[limit].substr(0, 27), "   TIME-STEP limit        :");
        EXPECT_NEAR(value(limit), sine ? row.limit : 0.25 / row.f, 1e-5 * value(limit));
        EXPECT_EQ(box[limit + 1], "The run goes on.");
        EXPECT_EQ(box[limit + 2], "");
    }
}

}  // namespace
}  // namespace ruvo::test
