#include "RuvoPCMath/dispersion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "platform/fortran_format.hpp"
#include "platform/pause.hpp"

namespace ruvo {

namespace {

constexpr float TWO_PI_SINGLE = 6.2831855f;
// The residual works with its own double-precision gravity.
constexpr double HEDGES_G = 9.81;
// The evanescent modes use the run's gravity constant: 9.81 held in single precision.
constexpr double MODE_G = static_cast<double>(9.81f);

constexpr int ZBRENT_MAX_ITERATIONS = 100;
constexpr int RTSAFE_MAX_ITERATIONS = 100;
constexpr int DWAVENMB_MAX_STEPS = 200;

// One record of a list-directed write of a text: the record's blank, then the text.
std::string listed(std::string_view text) { return " " + std::string(text); }

Failure wavenmb_failure(std::string_view which) {
    return error_lines_failure({"", listed("Module> WAVENMB " + std::string(which)), listed("WARN administrator.")}, 10);
}

}  // namespace

float HEDGES(float k, float t, float h, float a) {
    const float omega = TWO_PI_SINGLE / t;
    const float omega2 = omega * omega;
    const float e = a * k;
    const double ed = e;
    const double e2 = ed * ed;
    const double x = (static_cast<double>(k) * static_cast<double>(h) + ed) / (1.0 + e2);
    const double th = x > 20.0 ? 1.0 : std::tanh(x);
    return static_cast<float>(static_cast<double>(omega2) - HEDGES_G * static_cast<double>(k) * (1.0 + e2) * th);
}

Result<float> WAVENMB(float f, float h, float a) {
    const float t = 1.0f / f;
    auto residual = [t, h, a](float k) { return HEDGES(k, t, h, a); };

    // Upper end: a wavelength of 15 mm, doubled while it lies below the root. An end that
    // overflows can never bracket the root (no root exists, e.g. in zero depth).
    float k_high = TWO_PI_SINGLE / 0.015f;
    int count = 0;
    while (residual(k_high) > 0.0f && count < MAX_BRACKET_STEPS) {
        k_high = k_high + k_high;
        ++count;
        if (!std::isfinite(k_high)) count = MAX_BRACKET_STEPS;
    }
    if (count >= MAX_BRACKET_STEPS) return wavenmb_failure("1");

    // Lower end: about twice the deep-water wavelength, halved while it lies above the root.
    float k_low = TWO_PI_SINGLE / (3.12f * (t * t));
    count = 0;
    while (residual(k_low) < 0.0f && count < MAX_BRACKET_STEPS) {
        k_low = 0.5f * k_low;
        ++count;
    }
    if (count >= MAX_BRACKET_STEPS) return wavenmb_failure("2");

    return ZBRENT(residual, k_high, k_low, 1.0e-8f);
}

double DWAVENMB(double f, double h) {
    if (!(f > 0.0) || !(h > 0.0)) return 0.0;
    const double omega = 2.0 * std::numbers::pi * f;
    const double target = omega * omega / HEDGES_G;  // k tanh(k h) at the root
    // k tanh(k h) grows with k; the root lies at or above both the deep-water and the shallow-water
    // wave number, and below their sum.
    double low = std::max(target, omega / std::sqrt(HEDGES_G * h));
    double high = low + target + omega / std::sqrt(HEDGES_G * h);
    if (!std::isfinite(high)) return 0.0;
    auto residual = [&](double k) { return k * std::tanh(k * h) - target; };
    // Newton steps from the upper end, kept inside the bracket; bisection when a step leaves it.
    double k = high;
    for (int i = 0; i < DWAVENMB_MAX_STEPS; ++i) {
        const double r = residual(k);
        if (r == 0.0) return k;
        if (r > 0.0)
            high = k;
        else
            low = k;
        const double t = std::tanh(k * h);
        const double slope = t + k * h * (1.0 - t * t);
        double next = k - r / slope;
        if (!(next > low && next < high)) next = 0.5 * (low + high);
        if (std::fabs(next - k) <= 1.0E-15 * k) return next;
        k = next;
    }
    return k;
}

Result<float> ZBRENT(const SingleFunction& func, float x1, float x2, float tol) {
    float a = x1, b = x2, c = x2;
    float fa = func(a), fb = func(b);
    if (fa * fb > 0.0f) {
        return error_lines_failure(
            {listed("Root must be bracketed for ZBRENT."), fmt_free(fa) + fmt_free(fb), listed("WARN administrator.")}, 10);
    }
    float fc = fb;
    float d = 0.0f, e = 0.0f;
    for (int iter = 1; iter <= ZBRENT_MAX_ITERATIONS; ++iter) {
        if ((fb > 0.0f && fc > 0.0f) || (fb < 0.0f && fc < 0.0f)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        // Machine precision taken as 3.0E-8.
        const float tol1 = 6.0e-8f * std::fabs(b) + 0.5f * tol;
        const float xm = 0.5f * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0f) return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const float s = fb / fa;
            float p, q;
            if (a == c) {
                p = 2.0f * xm * s;
                q = 1.0f - s;
            } else {
                q = fa / fc;
                const float r = fb / fc;
                p = s * (2.0f * xm * q * (q - r) - (b - a) * (r - 1.0f));
                q = (q - 1.0f) * (r - 1.0f) * (s - 1.0f);
            }
            if (p > 0.0f) q = -q;
            p = std::fabs(p);
            const float min1 = 3.0f * xm * q - std::fabs(tol1 * q);
            const float min2 = std::fabs(e * q);
            if (2.0f * p < (min1 < min2 ? min1 : min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        if (std::fabs(d) > tol1) {
            b = b + d;
        } else {
            b = b + std::copysign(tol1, xm);
        }
        fb = func(b);
    }
    return error_lines_failure({"", listed(" Module WAVENMB/ZBRENT"), listed(" Exceeding maximum iterations.")}, 10);
}

void FUNCD(double x, double c, double& fx, double& dfx) {
    const double t = std::tan(x);
    fx = x * t + c;
    dfx = (t * t + 1.0) * x + t;
}

double EVANESC(double f, double h, std::int32_t n) {
    const double pi = 4.0 * std::atan(1.0);
    const double omega = 2.0 * pi * f;
    const double c = omega * omega * h / MODE_G;
    // Just inside the poles of tan that enclose the N-th branch.
    const double x_low = (static_cast<double>(n) - 0.5) * pi + 1.0e-10;
    const double x_high = (static_cast<double>(n) + 0.5) * pi - 1.0e-10;
    return RTSAFE([c](double x, double& fx, double& dfx) { FUNCD(x, c, fx, dfx); }, x_low, x_high, 1.0e-10);
}

double RTSAFE(const FunctionAndDerivative& funcd, double x1, double x2, double xacc) {
    double fl, fh, df;
    funcd(x1, fl, df);
    funcd(x2, fh, df);
    if (fl * fh >= 0.0) pause_for_key("root must be bracketed");
    double xl, xh;
    if (fl < 0.0) {
        xl = x1;
        xh = x2;
    } else {
        xl = x2;
        xh = x1;
    }
    double x = 0.5 * (x1 + x2);
    double dxold = std::fabs(x2 - x1);
    double dx = dxold;
    double f;
    funcd(x, f, df);
    for (int j = 1; j <= RTSAFE_MAX_ITERATIONS; ++j) {
        if (((x - xh) * df - f) * ((x - xl) * df - f) >= 0.0 || std::fabs(2.0 * f) > std::fabs(dxold * df)) {
            // Newton would leave the bracket or converge too slowly: bisect.
            dxold = dx;
            dx = 0.5 * (xh - xl);
            x = xl + dx;
            if (xl == x) return x;
        } else {
            dxold = dx;
            dx = f / df;
            const double previous = x;
            x = x - dx;
            if (previous == x) return x;
        }
        if (std::fabs(dx) < xacc) return x;
        funcd(x, f, df);
        if (f < 0.0) {
            xl = x;
        } else {
            xh = x;
        }
    }
    pause_for_key("RTSAFE exceeding maximum iterations");
    return x;
}

}  // namespace ruvo
