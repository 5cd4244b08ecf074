// Bimodal seas: the layout of the bimodal seas file, the generation range, the energetic
// directions, the density file against the directional integral of the table, the drawn
// directions of the direction file, and the boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "directions/direction_table.hpp"
#include "driver/value_sets.hpp"
#include "driver/wavetype.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "spectra/bimodal_file.hpp"
#include "spectra/bimodal_seas.hpp"
#include "spectra/bimodal_tables.hpp"
#include "spectra_test_env.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

// A bimodal seas file: its frequencies and directions, scale factor and matrix rows, in the
// file's layout.
struct SeaTable {
    std::vector<double> frequency;
    std::vector<double> direction;
    double scale = 1.0;
    std::function<double(int, int)> energy;   // (row, direction), from 1

    std::string text() const {
        std::ostringstream out;
        out.precision(9);
        for (int k = 1; k <= 8; ++k) out << "header line " << k << "\n";
        out << frequency.size() << "\n";
        for (double f : frequency) out << f << "\n";
        out << "text\ntext\n" << direction.size() << "\n";
        for (double d : direction) out << d << "\n";
        for (int k = 1; k <= 7; ++k) out << "text " << k << "\n";
        out << scale << ",scale\n";
        for (std::size_t i = 1; i <= frequency.size(); ++i) {
            for (std::size_t j = 1; j <= direction.size(); ++j)
                out << energy(static_cast<int>(i), static_cast<int>(j)) << (j < direction.size() ? " " : "\n");
        }
        return out.str();
    }
};

std::vector<double> steps(double first, double step, int count) {
    std::vector<double> v;
    for (int k = 0; k < count; ++k) v.push_back(first + step * k);
    return v;
}

// A set of the direction file.
struct DirectionSet {
    double frequency;
    double direction;   // 1.0E10 for a jump
};

std::vector<DirectionSet> direction_sets(const std::string& text) {
    std::vector<DirectionSet> sets;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t comma = line.find(',');
        sets.push_back({std::stod(line.substr(0, comma)), std::stod(line.substr(comma + 1))});
    }
    return sets;
}

// The DNS file: its df and first frequency, and the densities.
struct DensityFile {
    double df = 0.0, first = 0.0;
    std::vector<double> density;
};

DensityFile density_file(const std::string& text) {
    DensityFile d;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    const std::size_t a = line.find("df="), b = line.find(",first=");
    d.df = std::stod(line.substr(a + 3, b - a - 3));
    d.first = std::stod(line.substr(b + 7));
    while (std::getline(in, line)) d.density.push_back(std::stod(line));
    return d;
}

class BimodalSea : public ReportRun {
protected:
    void SetUp() override {
        ReportRun::SetUp();
        CONSTA();
        DIRECTIVE_DATA.frequency_factor = 1.0f;
        BOARD_DATA.board_count = 1;
        board(1, 90.0f);   // generates 5 .. 175 degrees
    }

    // Board B with its normal direction and the range it generates (minimum angle 5 degrees).
    static void board(int b, float normal) {
        auto circle = [](float x) { return x < 0.0f ? x + 360.0f : (x >= 360.0f ? x - 360.0f : x); };
        BOARD_DATA.normal_direction(b) = normal;
        BOARD_DATA.direction_range(1, b) = circle(normal + 85.0f);
        BOARD_DATA.direction_range(2, b) = circle(normal - 85.0f);
        BOARD_DATA.max_frequency(b) = 5.0f;
    }

    // The command file: GENERAL directives and the BIMODALSEAS block with BODY, on the command unit.
    void command(const std::string& body, const std::string& general = "") {
        OpenSpec how;
        how.name = dir_.write("RUN.KDF", general + "WAVETYPE,BIMODALSEAS\n" + body + "END:WAVETYPE\n");
        how.status = UnitStatus::Old;
        how.action = UnitAction::Read;
        ASSERT_EQ(UNITS().open(10, how), 0);
        UNIT_DATA.command_unit = 10;
        set_keyword_file(10, KeywordFile::COMMAND);
    }

    // BIMODALSEAS on SEA.BMS with the block BODY (BIMODALSEAS-FILE added); a stop fails the test.
    bool run(const SeaTable& table, const std::string& body = "", const std::string& general = "") {
        dir_.write("SEA.BMS", table.text());
        command("BIMODALSEAS-FILE,SEA.BMS\n" + body, general);
        return completes([] { BIMODALSEAS(); });
    }

    // The block loaded as BIMODALSEAS loads it.
    void load(const std::string& body) {
        command(body);
        bool query = true;
        CHECK_WAVETYPE_BLOCKS(query);
        ASSERT_TRUE(query);
    }

};

// ---- the file ---------------------------------------------------------------------------------

// Counts from columns 1-3 up to a comma, values from columns 1-10, header lines of up to 100
// characters, the scale as the first field, matrix rows over several lines and with values to
// spare; energies per radian; the first cell holding the maximum gives its direction.
TEST_F(BimodalSea, ReadsTheFileLayout) {
    const std::string text =
        "h1\nh2\n" + std::string(100, 'x') + "\nh4\nh5\nh6\nh7\nh8\n"
        "  3 frequencies\n"
        "0.100     ignored after column 10\n"
        " 0.2\n"
        "0.3\n"
        "t\nt\n"
        "4,directions\n"
        "0\n90.\n180.0\n 270\n"
        "t1\nt2\nt3\nt4\nt5\nt6\nt7\n"
        "2.0, scale of the matrix\n"
        "1 2 3 4\n"
        "0.5,0.5\n"
        "0.5 7.0\n"
        "7.0, 2, 3 4 99\n";
    dir_.write("SEA.BMS", text);
    command("BIMODALSEAS-FILE,SEA.BMS\n");
    WAVETYPE_DATA.bimodal_file = "SEA.BMS";
    WAVETYPE_DATA.bimodal_file_length = 7;
    BimodalSeaData sea;
    bimodal::read_sea_file(sea);

    ASSERT_EQ(sea.frequency_count, 3);
    EXPECT_FLOAT_EQ(sea.frequency(1), 0.1f);
    EXPECT_FLOAT_EQ(sea.frequency(3), 0.3f);
    EXPECT_FLOAT_EQ(sea.frequency_step, 0.3f - 0.2f);
    ASSERT_EQ(sea.direction_count, 4);
    EXPECT_FLOAT_EQ(sea.direction(4), 270.0f);
    EXPECT_FLOAT_EQ(sea.direction_step, static_cast<float>(PI / 2));
    EXPECT_NEAR(sea.direction_radians(5), 2 * PI, 1e-6);
    const double scale = 2.0 * 180.0 / PI;
    EXPECT_NEAR(sea.scale, scale, 1e-5 * scale);
    EXPECT_NEAR(sea.energy(1, 3), 3 * scale, 1e-4 * scale);
    EXPECT_NEAR(sea.energy(2, 4), 7 * scale, 1e-4 * scale);
    EXPECT_NEAR(sea.energy(3, 4), 4 * scale, 1e-4 * scale) << "values beyond the row are ignored";
    EXPECT_EQ(sea.energy(0, 1), 0.0f);
    EXPECT_EQ(sea.energy(4, 1), 0.0f);
    EXPECT_NEAR(sea.maximum, 7 * scale, 1e-4 * scale);
    EXPECT_FLOAT_EQ(sea.maximum_direction, 270.0f) << "the first cell in reading order";
}

// A table of 7.2-degree steps: its directions are not a whole number of ulps apart near 300
// degrees, and its steps are checked to a tolerance that single precision meets.
TEST_F(BimodalSea, ATableOfFiftyDirectionsIsAccepted) {
    SeaTable t{steps(0.1, 0.1, 5), steps(0.0, 7.2, 50), 1.0, [](int i, int j) { return i == 3 && j == 13 ? 1.0 : 0.0; }};
    ASSERT_TRUE(run(t));
    EXPECT_TRUE(dir_.exists("SEA.dns"));
    EXPECT_TRUE(dir_.exists("SEA.dir"));
    EXPECT_EQ(WAVETYPE_DATA.bimodal_file.str(), "SEA.dir");
    EXPECT_TRUE(WAVETYPE_DATA.bimodal);
}

// ---- generation range, rotation and energetic directions -------------------------------------

TEST_F(BimodalSea, GenerationRangeOfTheBoards) {
    struct Case {
        const char* what;
        int boards;
        float normal1, normal2, rotation;
        std::vector<std::pair<float, float>> intervals;
    };
    const Case cases[] = {
        {"one board", 1, 90, 0, 0, {{5, 175}}},
        {"one board facing 0 degrees: through 0", 1, 0, 0, 0, {{0, 85}, {275, 360}}},
        {"two boards: board 1's left, board 2's right limit", 2, 90, 0, 0, {{0, 175}, {275, 360}}},
        {"turned back by the rotation", 1, 90, 200, 200, {{165, 335}}},
        {"a low limit above 360 once turned back", 1, 30, 0, -100, {{45, 215}}},
        {"both limits below 0 once turned back", 1, 90, 0, 300, {{65, 235}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BOARD_DATA.board_count = c.boards;
        board(1, c.normal1);
        if (c.boards == 2) board(2, c.normal2);
        BimodalSeaData sea;
        sea.rotation = c.rotation;
        bimodal::generation_range(sea);
        ASSERT_EQ(sea.interval_count, static_cast<int>(c.intervals.size()));
        for (int i = 1; i <= sea.interval_count; ++i) {
            EXPECT_FLOAT_EQ(sea.interval_low(i), c.intervals[static_cast<std::size_t>(i - 1)].first);
            EXPECT_FLOAT_EQ(sea.interval_high(i), c.intervals[static_cast<std::size_t>(i - 1)].second);
        }
    }
}

// The direction of maximum energy is turned onto ANGLE, reduced to 0..360 first.
TEST_F(BimodalSea, RotationOntoTheMainAngle) {
    struct Case {
        const char* line;
        float rotation;
    };
    const Case cases[] = {{"", 0.0f}, {"ANGLE,200\n", 110.0f}, {"ANGLE,920\n", 110.0f}, {"ANGLE,-520\n", 110.0f},
                          {"ANGLE\n", -90.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        load("BIMODALSEAS-FILE,SEA.BMS\n" + std::string(c.line));
        BimodalSeaData sea;
        sea.maximum_direction = 90.0f;
        bimodal::rotate(sea);
        EXPECT_FLOAT_EQ(sea.rotation, c.rotation);
        UNITS().close(10);
    }
}

// The energetic directions of an 8-direction table widened by their neighbours, the circle closing
// between direction 8 and direction 1.
TEST_F(BimodalSea, EnergeticDirectionsAndTheirNeighbours) {
    struct Case {
        std::vector<int> with_energy;
        std::vector<int> energetic;
    };
    const Case cases[] = {
        {{4}, {3, 4, 5}},
        {{1, 8}, {1, 2, 7, 8}},
        {{1}, {1, 2, 8}},
        {{1, 5}, {1, 2, 4, 5, 6, 8}},
        {{8}, {1, 7, 8}},
        {{8, 3}, {1, 2, 3, 4, 7, 8}},
        {{3, 6}, {2, 3, 4, 5, 6, 7}},
        {{3, 4}, {2, 3, 4, 5}},
        {{3, 4, 6}, {2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        BimodalSeaData sea;
        sea.allocate_frequencies(3);
        for (int i = 1; i <= 3; ++i) sea.frequency(i) = 0.1f * static_cast<float>(i);
        sea.frequency_step = 0.1f;
        sea.allocate_directions(8);
        for (int j : c.with_energy) sea.energy(2, j) = 1.0f;
        sea.maximum = 1.0f;
        bimodal::energetic_band(sea);
        std::vector<int> energetic;
        for (int j = 1; j <= 8; ++j)
            if (sea.energetic(j)) energetic.push_back(j);
        EXPECT_EQ(energetic, c.energetic) << "energy in " << ::testing::PrintToString(c.with_energy);
        EXPECT_EQ(sea.band_first, 1);
        EXPECT_EQ(sea.band_last, 3);
    }
}

// Energy in the first and last rows: the band takes a row without energy beyond each end.
TEST_F(BimodalSea, TheBandReachesBeyondTheFile) {
    BimodalSeaData sea;
    sea.allocate_frequencies(3);
    for (int i = 1; i <= 3; ++i) sea.frequency(i) = 0.1f * static_cast<float>(i);
    sea.frequency_step = 0.1f;
    sea.allocate_directions(4);
    sea.energy(1, 2) = 1.0f;
    sea.energy(3, 2) = 0.5f;
    sea.energy(2, 3) = 0.01f;   // below 2 % of the maximum
    sea.maximum = 1.0f;
    bimodal::energetic_band(sea);
    EXPECT_EQ(sea.band_first, 0);
    EXPECT_EQ(sea.band_last, 4);
    EXPECT_FLOAT_EQ(sea.frequency(0), 0.0f);
    EXPECT_FLOAT_EQ(sea.frequency(4), 0.4f);
    EXPECT_FALSE(sea.energetic(4) && !sea.energetic(3)) << "direction 3 is a neighbour, not energetic";
}

// ---- the density and direction files -----------------------------------------------------------

// A separable table E(f, theta) = F(f) G(theta), all its energy within the range: the density of
// a grid frequency is F(f) times the sum over the directions of G times the direction step in
// degrees (the table is a density per degree). F is linear over the rows with energy, so the
// linear interpolation onto the grid is exact there.
TEST_F(BimodalSea, DensityFileIsTheIntegralOverDirection) {
    const std::vector<double> G = {0, 0, 0, 0, 0, 0, 1.0, 3.0, 2.0, 0.5, 4.0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0};
    auto F = [](double f) { return 1.0 + 10.0 * f; };
    const std::vector<double> frequency = steps(0.1, 0.05, 9);   // 0.1 .. 0.5 Hz
    SeaTable t{frequency, steps(0.0, 10.0, 36), 0.5,
               [&](int i, int j) { return F(frequency[static_cast<std::size_t>(i - 1)]) * G[static_cast<std::size_t>(j - 1)]; }};
    ASSERT_TRUE(run(t, "DURATION,100\n"));   // df = 0.01 Hz

    const DensityFile dns = density_file(dir_.read("SEA.dns"));
    EXPECT_NEAR(dns.df, 0.01, 1e-9);
    EXPECT_NEAR(dns.first, 0.05, 1e-8) << "one file step below the first row with energy";
    ASSERT_EQ(dns.density.size(), 51u);   // 0.05 .. 0.55 Hz
    double directional = 0.0;
    for (double g : G) directional += g * 0.5 * 10.0;
    for (std::size_t i = 0; i < dns.density.size(); ++i) {
        const double f = dns.first + static_cast<double>(i) * dns.df;
        if (f < 0.1 - 1e-6 || f > 0.5 + 1e-6) continue;
        EXPECT_NEAR(dns.density[i], F(f) * directional, 2e-5 * F(f) * directional) << "f = " << f;
    }
    EXPECT_NEAR(dns.density.front(), 0.0, 1e-9) << "the row beyond the file has no energy";
}

// Energy in two directions at every frequency, in the ratio 1 : 3: every drawn direction lies in
// the bin of one of them, spread over that bin, and the share of the second bin is 3/4. With some
// 990 draws the share has a standard deviation of 0.014; the test allows 0.05.
TEST_F(BimodalSea, DrawnDirectionsFollowTheDirectionalEnergy) {
    SeaTable t{steps(0.1, 0.1, 10), steps(0.0, 10.0, 36), 1.0, [](int, int j) { return j == 7 ? 1.0 : j == 11 ? 3.0 : 0.0; }};
    ASSERT_TRUE(run(t));   // 900 s: df = 1/900 Hz
    const std::vector<DirectionSet> sets = direction_sets(dir_.read("SEA.dir"));
    const DensityFile dns = density_file(dir_.read("SEA.dns"));
    int first_bin = 0, second_bin = 0;
    double sum_first = 0.0, sum_second = 0.0;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const DirectionSet& s = sets[k];
        if (s.direction > 1.0E9) continue;
        if (s.direction >= 55.0 && s.direction <= 65.0) {
            ++first_bin;
            sum_first += s.direction;
        } else if (s.direction >= 95.0 && s.direction <= 105.0) {
            ++second_bin;
            sum_second += s.direction;
        } else {
            // Only a grid frequency without energy falls back on the board's normal direction.
            EXPECT_DOUBLE_EQ(s.direction, 90.0) << "set " << k << " at " << s.frequency;
        }
    }
    // Each direction stands in two sets.
    const double draws = (first_bin + second_bin) / 2.0;
    ASSERT_GT(draws, 900);
    EXPECT_NEAR(second_bin / 2.0 / draws, 0.75, 0.05);
    EXPECT_NEAR(sum_first / first_bin, 60.0, 1.0);
    EXPECT_NEAR(sum_second / second_bin, 100.0, 1.0);
    EXPECT_EQ(dns.density.size() * 3 - 1, sets.size());
}

// Sets of the direction file: the first on the first grid frequency, each direction from 0.4 df
// below to 0.4 df above its grid frequency, a jump halfway to the next, the last on the last grid
// frequency. With ANGLE the written directions are the drawn ones turned, within 0..360.
TEST_F(BimodalSea, DirectionFileLayout) {
    SeaTable t{steps(0.08, 0.01, 5), steps(0.0, 30.0, 12), 1.0, [](int i, int j) { return i == 3 && j == 4 ? 1.0 : 0.0; }};
    board(1, 350.0f);   // generates 265 .. 75 degrees through 0
    ASSERT_TRUE(run(t, "DURATION,100\nANGLE,350\n"));   // df = 0.01 Hz: grid 0.09 .. 0.11 Hz
    const std::vector<DirectionSet> sets = direction_sets(dir_.read("SEA.dir"));
    ASSERT_EQ(sets.size(), 8u);
    const double expected[] = {0.09, 0.094, 0.095, 0.096, 0.104, 0.105, 0.106, 0.11};
    for (std::size_t k = 0; k < sets.size(); ++k) EXPECT_NEAR(sets[k].frequency, expected[k], 1e-7) << k;
    EXPECT_GT(sets[2].direction, 1.0E9);
    EXPECT_GT(sets[5].direction, 1.0E9);
    // 0.1 Hz has energy only in 90 degrees (bin 75 .. 105), turned onto 350: 335 .. 365, into 0..360.
    const double d = sets[3].direction;
    EXPECT_EQ(sets[4].direction, d);
    EXPECT_TRUE((d >= 335.0 && d <= 360.0) || (d >= 0.0 && d <= 5.0)) << d;
    EXPECT_EQ(sets[0].direction, sets[1].direction);
    EXPECT_EQ(sets[6].direction, sets[7].direction);
    const std::string text = dir_.read("SEA.dir");
    EXPECT_NE(text.find(",1.E10\n"), std::string::npos);
    EXPECT_EQ(text.substr(0, text.find('\n')).find(' '), std::string::npos) << "no blank before the comma";
}

// A band of a single grid frequency gets two sets of its direction and no jump, which a direction
// table may not end with.
TEST_F(BimodalSea, ASingleGridFrequencyEndsWithoutAJump) {
    GRID_DATA.df = 0.01f;
    BimodalSeaData sea;
    bimodal::GridTables grid;
    grid.grid_count = 1;
    grid.grid_frequency.allocate(1, 0.2f);
    grid.grid_direction.allocate(1, 45.0f);
    const std::vector<std::string> lines = bimodal::direction_lines(sea, grid);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "0.200000003, 45.00");
    EXPECT_EQ(lines[1].substr(lines[1].find(',')), ", 45.00");
}

// The DIR file read back as the run reads it, through the input model's count of its sets and the
// direction reader (jumps, fit to the band of its grid frequencies, check against the board): every
// grid frequency, and the frequencies up to 0.3 df either side of it, get the direction written for
// it. A band of several grid frequencies and a band of a single one (a file whose frequencies lie
// closer together than a ten-thousandth of df, around the grid frequency 0.5 Hz), in Hz and under
// RADIAL-FREQUENCY,YES.
TEST_F(BimodalSea, TheDirectionFileReadsBackThroughTheDirectionReader) {
    const SeaTable several{steps(0.1, 0.1, 5), steps(0.0, 10.0, 36), 1.0,
                           [](int i, int j) { return i >= 2 && i <= 4 && j >= 8 && j <= 12 ? 1.0 + 0.1 * j : 0.0; }};
    const double tiny = std::ldexp(1.0, -22);   // exact in single precision around 0.5
    const SeaTable single{steps(0.5 - 2 * tiny, tiny, 5), steps(0.0, 10.0, 36), 1.0,
                          [](int i, int j) { return i == 3 && j >= 9 && j <= 11 ? 1.0 : 0.0; }};
    struct Case {
        const char* what;
        const SeaTable* table;
        bool radial;
        std::size_t grid_count;
        double first;   // Hz, the first grid frequency
    };
    const std::vector<Case> cases = {
        {"several grid frequencies", &several, false, 41, 0.1},
        {"several grid frequencies, rad/s", &several, true, 41, 0.1},
        {"a single grid frequency", &single, false, 1, 0.5},
        {"a single grid frequency, rad/s", &single, true, 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_run_state();
        SetUp();
        if (c.radial) DIRECTIVE_DATA.frequency_factor = CONSTANTS.two_pi;
        ASSERT_TRUE(run(*c.table, "DURATION,100\n"));   // df = 0.01 Hz
        ASSERT_EQ(density_file(dir_.read("SEA.dns")).density.size(), c.grid_count);
        const double df = 0.01;
        const double first = c.first;
        // The direction written for each grid frequency stands on the first of its lines.
        const std::vector<DirectionSet> sets = direction_sets(dir_.read("SEA.dir"));
        std::vector<double> written;
        for (std::size_t k = 0; k < sets.size(); k += 3) written.push_back(sets[k].direction);
        ASSERT_EQ(written.size(), c.grid_count);

        GRID_DATA.frequency_low = static_cast<float>(first);
        GRID_DATA.frequency_high = static_cast<float>(first + static_cast<double>(c.grid_count - 1) * df);
        ASSERT_TRUE(completes([] { GET_NUMBER_FROM_FILE("FILE,SEA.dir", "DIRECTION"); }));
        EXPECT_EQ(VALUE_SET_DATA.direction_sets, static_cast<std::int32_t>(sets.size()));
        const std::int32_t rows = VALUE_SET_DATA.direction_sets + 2;
        FArray2<float> table(rows, 3, 0.0f);
        ASSERT_TRUE(completes([&] { GET_DIRECTION(table, rows); }));
        EXPECT_TRUE(BOARD_DATA.generates(1));
        for (std::size_t i = 0; i < c.grid_count; ++i) {
            for (const double offset : {-0.3, 0.0, 0.3}) {
                const double f = first + (static_cast<double>(i) + offset) * df;
                float direction = 0.0f;
                ASSERT_TRUE(completes([&] { direction = SET_DIRECTION(static_cast<float>(f), table, rows); }));
                EXPECT_NEAR(direction, written[i], 1e-4) << "grid frequency " << i + 1 << ", " << f << " Hz";
            }
        }
    }
}

// Under RADIAL-FREQUENCY,YES the files hold rad/s, so that the readers' division by 2 pi gives
// back the grid frequencies in Hz: exactly where single precision holds such a value, else within
// one unit in the last place.
TEST_F(BimodalSea, RadialFrequenciesReadBackInHertz) {
    SeaTable t{steps(0.1, 0.1, 5), steps(0.0, 10.0, 36), 1.0, [](int i, int j) { return i == 3 && j == 10 ? 1.0 : 0.0; }};
    ASSERT_TRUE(run(t, "DURATION,100\n"));
    const std::vector<DirectionSet> hz = direction_sets(dir_.read("SEA.dir"));
    const float df = GRID_DATA.df;

    reset_run_state();
    SetUp();
    DIRECTIVE_DATA.frequency_factor = CONSTANTS.two_pi;
    ASSERT_TRUE(run(t, "DURATION,100\n"));
    const float factor = CONSTANTS.two_pi;
    std::string header = dir_.read("SEA.dns");
    header = header.substr(0, header.find('\n'));
    const std::size_t a = header.find("df="), b = header.find(",first=");
    auto near = [](float read, float hz) { return std::fabs(read - hz) <= std::nextafter(hz, 1.0f) - hz; };
    EXPECT_TRUE(near(std::stof(header.substr(a + 3, b - a - 3)) / factor, df));
    EXPECT_TRUE(near(std::stof(header.substr(b + 7)) / factor, 20.0f * df)) << "the first grid frequency, 0.2 Hz";
    const std::vector<DirectionSet> radial = direction_sets(dir_.read("SEA.dir"));
    ASSERT_EQ(radial.size(), hz.size());
    int exact = 0;
    for (std::size_t k = 0; k < hz.size(); ++k) {
        const float read = static_cast<float>(radial[k].frequency) / factor;
        EXPECT_TRUE(near(read, static_cast<float>(hz[k].frequency))) << k;
        if (read == static_cast<float>(hz[k].frequency)) ++exact;
        EXPECT_EQ(radial[k].direction, hz[k].direction);
    }
    EXPECT_GT(exact, static_cast<int>(hz.size()) * 3 / 4);
}

// Two runs of the same input write the same direction file.
TEST_F(BimodalSea, TheSameInputGivesTheSameDirections) {
    SeaTable t{steps(0.1, 0.1, 5), steps(0.0, 10.0, 36), 1.0, [](int, int j) { return j >= 5 && j <= 14 ? 1.0 : 0.0; }};
    ASSERT_TRUE(run(t));
    const std::string first = dir_.read("SEA.dir");
    reset_run_state();
    SetUp();
    ASSERT_TRUE(run(t));
    EXPECT_EQ(dir_.read("SEA.dir"), first);
}

// Energetic directions partly outside the range: the overview box; grid frequencies whose energy
// lies only outside it take board 1's normal direction and no density.
TEST_F(BimodalSea, DirectionsOutsideTheRangeFallBack) {
    // 270 degrees carries energy in the first row only, 90 degrees in the others.
    SeaTable t{steps(0.1, 0.1, 4), steps(0.0, 90.0, 4), 1.0,
               [](int i, int j) { return (i == 1 && j == 4) ? 2.0 : (i > 1 && j == 2) ? 1.0 : 0.0; }};
    ASSERT_TRUE(run(t, "DURATION,100\n"));
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (BoxLines{"", "WARNING", "", "Direction with maximum energy is",
                                "not in the possible range of generation.", ""}));
    EXPECT_EQ(all[1], (BoxLines{"", "WARNING", "", "Maybe it is not possible to generate all", "directions with energy.",
                                "", "Overview:", "^^^^^^^^^", "Direction   0.00 can not be generated.",
                                "Direction  90.00 can be generated.", "Direction 180.00 can not be generated.",
                                "Direction 270.00 can not be generated.", ""}));
    const DensityFile dns = density_file(dir_.read("SEA.dns"));
    const std::vector<DirectionSet> sets = direction_sets(dir_.read("SEA.dir"));
    // Grid 0.0 .. 0.5 Hz; up to 0.1 Hz only 270 degrees has energy.
    ASSERT_EQ(dns.density.size(), 51u);
    for (std::size_t i = 0; i <= 10; ++i) EXPECT_EQ(dns.density[i], 0.0) << i;
    EXPECT_DOUBLE_EQ(sets[0].direction, 90.0);
    EXPECT_GT(dns.density[20], 0.0);
}

// Fine steps written with a few decimals are constant steps: frequencies 0.05 + 0.0025 k Hz with
// 4 decimals, directions in steps of 1.8, 2.4, 1.2 and 0.9 degrees with 1 decimal. Read in
// single precision their differences stray by up to some 1.0E-4 of the step; a step that is
// really not constant is still refused.
TEST_F(BimodalSea, FineStepsWrittenWithFewDecimalsAreConstant) {
    struct Table {
        const char* what;
        double first_frequency, frequency_step;
        int frequencies;
        double direction_step;
    };
    const Table tables[] = {
        {"0.05 + 0.0025 k Hz", 0.05, 0.0025, 199, 30.0},
        {"1.8 degrees", 0.1, 0.1, 10, 1.8},
        {"2.4 degrees", 0.1, 0.1, 10, 2.4},
        {"1.2 degrees", 0.1, 0.1, 10, 1.2},
        {"0.9 degrees", 0.1, 0.1, 10, 0.9},
        {"0.05 + 0.0025 k Hz, 0.9 degrees", 0.05, 0.0025, 199, 0.9},
    };
    auto fixed = [](double v, int decimals) {
        std::ostringstream out;
        out.setf(std::ios::fixed);
        out.precision(decimals);
        out << v;
        return out.str();
    };
    for (const Table& t : tables) {
        SCOPED_TRACE(t.what);
        reset_run_state();
        SetUp();
        const int nd = static_cast<int>(std::lround(360.0 / t.direction_step));
        std::string text;
        for (int k = 1; k <= 8; ++k) text += "header line " + std::to_string(k) + "\n";
        text += std::to_string(t.frequencies) + "\n";
        for (int k = 0; k < t.frequencies; ++k) text += fixed(t.first_frequency + t.frequency_step * k, 4) + "\n";
        text += "text\ntext\n" + std::to_string(nd) + "\n";
        for (int j = 0; j < nd; ++j) text += fixed(t.direction_step * j, 1) + "\n";
        for (int k = 1; k <= 7; ++k) text += "text\n";
        text += "1.0,scale\n";
        for (int i = 1; i <= t.frequencies; ++i) {
            std::string row;
            for (int j = 1; j <= nd; ++j) row += (i == t.frequencies / 2 && j == nd / 4 ? "1 " : "0 ");
            text += row + "\n";
        }
        dir_.write("SEA.BMS", text);
        command("BIMODALSEAS-FILE,SEA.BMS\n");
        WAVETYPE_DATA.bimodal_file = "SEA.BMS";
        WAVETYPE_DATA.bimodal_file_length = 7;
        BimodalSeaData sea;
        if (!completes([&sea] { bimodal::read_sea_file(sea); })) continue;
        EXPECT_EQ(sea.frequency_count, t.frequencies);
        EXPECT_EQ(sea.direction_count, nd);
        EXPECT_NEAR(sea.frequency_step, t.frequency_step, 1.0E-3 * t.frequency_step);
        EXPECT_NEAR(sea.direction_step, t.direction_step * PI / 180.0, 1.0E-3 * t.direction_step * PI / 180.0);
    }
}

// ---- boxes ----------------------------------------------------------------------------------------

TEST_F(BimodalSea, BoxedMessages) {
    const SeaTable good{steps(0.1, 0.1, 4), steps(0.0, 90.0, 4), 1.0, [](int i, int j) { return i == 2 && j == 2 ? 1.0 : 0.0; }};
    auto with = [&](const std::function<void(SeaTable&)>& change) {
        SeaTable t = good;
        change(t);
        return t.text();
    };
    const std::string text = good.text();
    const std::string cut = text.substr(0, text.size() - 9);   // the last matrix row incomplete
    std::string word = text;
    word.replace(word.rfind("1 0"), 1, "A");
    // Lines longer than the reader reads: a header line of 101 characters, a matrix line of blanks
    // behind its values.
    std::string long_header = text;
    long_header.replace(0, long_header.find('\n'), std::string(100, 'h') + "X");
    std::string long_row = text;
    long_row.insert(long_row.find("0 0 0 0\n") + 7, std::string(100000, ' '));
    struct Case {
        const char* what;
        std::string body;
        std::string file;           // SEA.BMS; none when empty
        std::string general;
        std::vector<std::string> box;   // the last box of the report
    };
    const std::vector<Case> cases = {
        {"no BIMODALSEAS-FILE", "DURATION,100\n", text, "",
         {"", "Asked for the BimodalSeas spectrum", "but no command BiModalSeas-File found.", "",
          "It is obliged for this type."}},
        {"no such file", "BIMODALSEAS-FILE,NOPE.BMS\n", text, "",
         {"Opening the Bimodalseas file is a problem.", "File NOPE.BMS not found.", "", "Error number=2"}},
        {"frequency step", "BIMODALSEAS-FILE,SEA.BMS\n",
         with([](SeaTable& t) { t.frequency = {0.1, 0.2, 0.3, 0.45}; }), "",
         {"", "The frequency difference is not the same in all frequency lines", "in the bimodal seas file.", "",
          "Please correct.", ""}},
        // A step that strays by 2.0E-3 of itself is no constant step.
        {"frequency step just off", "BIMODALSEAS-FILE,SEA.BMS\n",
         with([](SeaTable& t) { t.frequency = {0.1, 0.2, 0.3, 0.4002}; }), "",
         {"", "The frequency difference is not the same in all frequency lines", "in the bimodal seas file.", "",
          "Please correct.", ""}},
        {"direction step", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.direction = {0, 90, 170, 270}; }), "",
         {"", "The direction difference is not the same in all direction lines", "in the bimodal seas file.", "",
          "Please correct.", ""}},
        {"circle not closed", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.direction = {0, 80, 160, 240}; }), "",
         {"", "The direction difference is not correct between first and", "last direction in the bimodal seas file.",
          "", "Please correct.", ""}},
        {"no energy", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.energy = [](int, int) { return -1.0; }; }), "",
         {"", "No energy > 0. found so", "not possible to generate waves.", "", "Please correct."}},
        {"nothing in the range", "BIMODALSEAS-FILE,SEA.BMS\n",
         with([](SeaTable& t) { t.energy = [](int i, int j) { return i == 2 && j == 4 ? 1.0 : 0.0; }; }), "",
         {"", "For the main angle to be used it was", "not possible to generate waves.", "", "Please correct."}},
        {"time-step unit", "BIMODALSEAS-FILE,SEA.BMS\n", text, "TIME-STEP,0.05,MS\n",
         {"", "When the type for the time-step is given", "it must be HZ or S:", "", "   TIME-STEP,0.05,MS", "",
          "Please correct."}},
        {"duration without value", "BIMODALSEAS-FILE,SEA.BMS\nDURATION\n", text, "",
         {"", "The directive DURATION is given,", "but no value for that duration.", "Please correct."}},
        {"duration not a time", "BIMODALSEAS-FILE,SEA.BMS\nDURATION,1:X\n", text, "",
         {"", "The directive DURATION is given,", "with a time string that is not correct:", "    DURATION,1:X", "",
          "Please correct."}},
        {"file too short", "BIMODALSEAS-FILE,SEA.BMS\n", cut, "",
         {"", "The bimodal seas file SEA.BMS", "ends before row 4 of the energy matrix.", "", "Please correct."}},
        {"text in the matrix", "BIMODALSEAS-FILE,SEA.BMS\n", word, "",
         {"", "The bimodal seas file SEA.BMS", "holds no valid row 2 of the energy matrix in line 30:", "    0 A 0 0",
          "", "Please correct."}},
        {"count not a number", "BIMODALSEAS-FILE,SEA.BMS\n", "1\n2\n3\n4\n5\n6\n7\n8\nx4\n", "",
         {"", "The bimodal seas file SEA.BMS", "holds no valid number of frequencies in line 9:", "    x4", "",
          "Please correct."}},
        {"header line too long", "BIMODALSEAS-FILE,SEA.BMS\n", long_header, "",
         {"", "Error in file:", "   SEA.BMS", "Line 1 has more than 100 characters:", "   " + std::string(100, 'h'),
          "and behind them:", "   X", "", "A line before the energy matrix may hold at most 100 characters.",
          "Please correct."}},
        {"matrix line too long", "BIMODALSEAS-FILE,SEA.BMS\n", long_row, "",
         {"", "Error in file:", "   SEA.BMS", "Line 29 has more than 100000 characters:", "   0 0 0 0 ...",
          "and behind them:", "   (only blanks or unprintable characters)", "",
          "A line of the energy matrix may hold at most 100000 characters.", "Please correct."}},
        // Densities above what the density reader takes: the box is about the bimodal seas file.
        {"densities too large", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.scale = 1.0E12; }), "",
         {"", "The bimodal seas file SEA.BMS", "gives densities too large for the program:",
          "the matrix values times the scale factor make a density of",
          "up to 0.900000E+14 per Hz; at most 0.100000E+11 is accepted.", "", "Please check the scale factor of the file."}},
        {"single frequency", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.frequency = {0.1}; }), "",
         {"", "The bimodal seas file SEA.BMS", "holds a single frequency, so no frequency step",
          "can be found for its density table.", "", "Please correct."}},
        {"descending frequencies", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.frequency = {0.4, 0.3, 0.2, 0.1}; }),
         "", {"", "The frequencies in the bimodal seas file SEA.BMS", "do not ascend.", "", "Please correct."}},
        {"directions beyond 360", "BIMODALSEAS-FILE,SEA.BMS\n", with([](SeaTable& t) { t.direction = {100, 190, 280, 370}; }),
         "", {"", "The directions in the bimodal seas file SEA.BMS", "do not ascend within 0 to 360 degrees.", "",
              "Please correct."}},
        {"the file is a density file", "BIMODALSEAS-FILE,SEA.DNS\n", text, "",
         {"", "The bimodal seas file SEA.DNS", "has the name of the density (DNS) or direction (DIR)",
          "file that is made from it, and would be overwritten.", "",
          "Please give the bimodal seas file another extension."}},
        // A table of the block's own would replace the one made from the file.
        {"a DIRECTION block", "BIMODALSEAS-FILE,SEA.BMS\nDIRECTION\n0.1,30\n0.5,30\nEND:DIRECTION\n", text, "",
         {"", "A BIMODALSEAS wave type found and", "a DIRECTION-block:", "", "   DIRECTION", "",
          "The direction table of a bimodal sea is made", "from its bimodal seas file.", "Only one is allowed.", "",
          "Please correct."}},
        {"a DENSITY block", "BIMODALSEAS-FILE,SEA.BMS\nDENSITY,DF=0.1,SEED=3\n1,2,1\nEND:DENSITY\n", text, "",
         {"", "A BIMODALSEAS wave type found and", "a DENSITY-block:", "", "   DENSITY,DF=0.1,SEED=3", "",
          "The density table of a bimodal sea is made", "from its bimodal seas file.", "Only one is allowed.", "",
          "Please correct."}},
        {"negative frequency", "BIMODALSEAS-FILE,SEA.BMS\nDURATION,100\n",
         with([](SeaTable& t) {
             t.frequency = {0.0, 0.05, 0.1, 0.15};
             t.energy = [](int i, int j) { return i == 1 && j == 2 ? 1.0 : 0.0; };
         }),
         "", {"", "The density table made from the bimodal seas file", "SEA.BMS",
              "would start at a negative frequency (-.400000E-01 Hz):",
              "the band with energy, one frequency step wider on each side,", "must lie at or above 0 Hz.", "",
              "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_run_state();
        SetUp();
        dir_.write(c.body.find("SEA.DNS") != std::string::npos ? "SEA.DNS" : "SEA.BMS", c.file);
        command(c.body, c.general);
        EXPECT_STOP(10, BIMODALSEAS());
        const std::vector<BoxLines> all = boxes();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all.back(), c.box);
        EXPECT_FALSE(dir_.exists("SEA.dns") || dir_.exists("SEA.dir")) << "no table is written";
    }
}

// A table whose name is a directory is refused before either table is written.
TEST_F(BimodalSea, ATableNamedLikeADirectoryIsRefusedBeforeAnyIsWritten) {
    SeaTable t{steps(0.1, 0.1, 4), steps(0.0, 90.0, 4), 1.0, [](int i, int j) { return i == 2 && j == 2 ? 1.0 : 0.0; }};
    std::filesystem::create_directory(dir_.path() / "SEA.dir");
    dir_.write("SEA.BMS", t.text());
    command("BIMODALSEAS-FILE,SEA.BMS\n");
    EXPECT_STOP(10, BIMODALSEAS());
    const std::vector<BoxLines> all = boxes();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), (BoxLines{"", "The direction (DIR) file of this run", "   SEA.dir",
                                    "cannot be written: a directory has that name.", "",
                                    "Please give the file another name, or move the directory."}));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 4) << "RUN.KDF, report.out, SEA.BMS and the directory SEA.dir";
}

// A table that cannot be written: its box names both files; nothing is left under a temporary name.
// Its name fits two files when case is ignored, so the lookup cannot tell which one it is.
TEST_F(BimodalSea, ATableThatCannotBeWritten) {
    SeaTable t{steps(0.1, 0.1, 4), steps(0.0, 90.0, 4), 1.0, [](int i, int j) { return i == 2 && j == 2 ? 1.0 : 0.0; }};
    dir_.write("SEA.DIR", "one");
    dir_.write("sea.Dir", "two");
    dir_.write("SEA.BMS", t.text());
    command("BIMODALSEAS-FILE,SEA.BMS\n");
    EXPECT_STOP(10, BIMODALSEAS());
    const std::vector<BoxLines> all = boxes();
    ASSERT_FALSE(all.empty());
    const BoxLines& box = all.back();
    ASSERT_EQ(box.size(), 6u);
    EXPECT_EQ(box[1], "The direction file SEA.dir");
    EXPECT_EQ(box[2], "made from the bimodal seas file SEA.BMS");
    EXPECT_EQ(box[3], "cannot be written: name fits more than one file when case is ignored.");
    EXPECT_EQ(dir_.read("SEA.DIR"), "one");
    EXPECT_EQ(dir_.read("sea.Dir"), "two");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 6) << "RUN.KDF, report.out, SEA.BMS, SEA.dns, SEA.DIR and sea.Dir";
}

}  // namespace
}  // namespace ruvo::test
