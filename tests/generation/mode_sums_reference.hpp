/*
 * Holds a long double reference evaluation of the wave-maker mode sums and factors. The caller
 * fills the input fields and root vectors, then calls prepare(), which sizes and fills every
 * per-mode array. After that, each sum and factor method only reads those arrays and can be called
 * in any order. Several factors reuse others: fac21 uses sum21b and sum21d; fac22 uses sum22a,
 * sum22c and sum22d; quotient feeds sum22c, zeta22b and dm2qa; zeta22d takes the factor fz from
 * its caller and calls dm2qa once per mode at 2f.
 */
#pragma once
// A second, independent evaluation of the wave-maker quantities at the reference frequency and of
// every evanescent-mode sum and factor of the second-order and reflection set-ups, in long double.
// It takes only the wave numbers (progressive at f and 2f, the evanescent roots at f and 2f), the
// depth, g, omega and the hinge level, and works everything else out anew from the formulas of the
// wave-maker theory: the board values, the mode amplitudes, the sums (the double sums over pairs
// arranged differently from the program: symmetric pairs once with weight 2, or all ordered
// pairs), and the factors built from them.
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace ruvo::test {

using LD = long double;
using CL = std::complex<long double>;

struct ModeSumsReference {
    // inputs
    LD h = 0, g = 0, w = 0, k = 0, big_k = 0, hl = 0;
    // Sets the size of every per-mode array: prepare assigns modes + 1 entries, and the loops run
    // over j = 1 .. modes.
    std::int32_t modes = 0;
    // prepare reads indices 1 .. modes of both vectors without checking, so each needs at least
    // modes + 1 entries.
    std::vector<LD> root, root_2f;   // x_j and h mu_j, 1-based (element 0 unused)

    // board and mode values
    LD nu = 0, f = 0, l = 0, area = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0, y3 = 0, z2 = 0, t = 0, c = 0, cg = 0;
    // d0 is the progressive-mode numerator; d divides it by the board term built from the same
    // flap/piston weights as dj.
    LD d = 0, d0 = 0;
    std::vector<LD> kap, kap2f, cx, sx, ch, sh, ch2, sh2, c2, s2, dj, gj, cmj, hj;
    // Complex evanescent-mode amplitudes; every sum below is weighted by them, so prepare must
    // have run first.
    std::vector<CL> a;

    // Imaginary unit used throughout the complex sums.
    static constexpr CL I{0.0L, 1.0L};

    // Reassigns every per-mode vector on each call, so a later call after changing modes or roots
    // starts afresh.
    void prepare() {
        nu = w * w / g;
        // f selects the flap terms (weight f) or the piston-like terms (weight 1 - f) in every
        // formula below; a hinge at or above the bottom counts as a flap.
        f = hl >= 0 ? 1.0L : 0.0L;
        l = h - hl;
        // The two non-flap branches are the same expression h (h - 2 hl) / l rearranged; for
        // example, hl = -h gives 1.5 h in either form, and both agree at hl = -10 h.
        area = f == 1.0L ? l : (hl < -10 * h ? 2 * h * (1 - 0.5L / (1 - hl / h)) : h * (h - 2 * hl) / l);
        c = w / k;
        const LD kh = k * h;
        // Hinge ratios: cosh/sinh of the hinge level over cosh at the bottom; far below the
        // surface (a piston) they vanish.
        const bool piston = hl < -10 * h;
        x1 = piston ? 0.0L : std::cosh(k * hl) / std::cosh(kh);
        y2 = piston ? 0.0L : std::sinh(k * hl) / std::cosh(kh);
        y1 = piston ? 0.0L : std::cosh(big_k * hl) / std::cosh(big_k * h);
        y3 = piston ? 0.0L : std::sinh(big_k * hl) / std::cosh(big_k * h);
        // x2 and z2 do not depend on the hinge, so they stay nonzero for a piston.
        x2 = 1 / std::cosh(kh);
        z2 = 1 / std::cosh(big_k * h);
        t = std::tanh(kh);
        // Group velocity c/2 (1 + 2kh / sinh 2kh); the mode analogue gj below has the same shape.
        cg = c / 2 * (1 + 2 * kh / std::sinh(2 * kh));
        d0 = (k * k - nu * nu) * h + nu;
        d = d0 / ((1 - f) * x2 / l + f * x1 / l + nu - 1 / l);

        // Index 0 of every vector stays zero and is never read.
        const auto n1 = static_cast<std::size_t>(modes) + 1;
        for (auto* v : {&kap, &kap2f, &cx, &sx, &ch, &sh, &ch2, &sh2, &c2, &s2, &dj, &gj, &cmj, &hj}) v->assign(n1, 0.0L);
        a.assign(n1, CL(0, 0));
        for (std::size_t j = 1; j < n1; ++j) {
            // The wave numbers as the program's inputs give them (x / h in double).
            kap[j] = static_cast<double>(root[j]) / static_cast<double>(h);
            kap2f[j] = static_cast<double>(root_2f[j]) / static_cast<double>(h);
            // cx and sx use root[j] at full long double precision, whereas kap carries the double
            // rounding of root / h.
            cx[j] = std::cos(root[j]);
            sx[j] = std::sin(root[j]);
            // The 2f cosines and sines are taken of h * kap2f, so they inherit the double rounding
            // of kap2f rather than using root_2f directly.
            c2[j] = std::cos(h * kap2f[j]);
            s2[j] = std::sin(h * kap2f[j]);
            ch[j] = piston ? 0.0L : std::cos(kap[j] * hl);
            sh[j] = piston ? 0.0L : std::sin(kap[j] * hl);
            ch2[j] = piston ? 0.0L : std::cos(kap2f[j] * hl);
            sh2[j] = piston ? 0.0L : std::sin(kap2f[j] * hl);
            // The mode counterpart of d0 over the board term, with cos and cos of the hinge in
            // place of the cosh ratios.
            dj[j] = -((nu * nu + kap[j] * kap[j]) * h - nu) /
                    (((1 - f) + f * ch[j]) / (cx[j] * l) + nu - 1 / l);
            // Each amplitude is -i k d / (kap_j dj_j), so it scales with the progressive board
            // value d.
            a[j] = -I * (k * d / (kap[j] * dj[j]));
            // cmj and gj are the mode counterparts of c and cg, with sin in place of sinh.
            cmj[j] = w / kap[j];
            gj[j] = (2 * root[j] / std::sin(2 * root[j]) + 1) * cmj[j] / 2;
            hj[j] = h * (nu * nu + kap[j] * kap[j]) - nu;
        }
    }

    // The mode count as an unsigned bound for the 1-based loops.
    std::size_t n() const { return static_cast<std::size_t>(modes); }

    // --- second-order transfer factors ---
    CL sum21b() const {
        // A single sum over the modes, each mode weighted by its amplitude a[j].
        CL s = 0;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD q = kap[j], q2 = q * q, k2 = k * k;
            const LD b = (2 * nu * nu + q2 - k2) * cx[j] + (k2 - q2) * ((1 - f) * x2 + f * ch[j] * x1) + 2 * f * k * q * sh[j] * y2;
            s += a[j] * (b * q2 / ((k2 + q2) * (k2 + q2) * cx[j]));
        }
        return s;
    }
    CL sum21d() const {
        CL s = 0;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD q = kap[j];
            const LD b = q * ((1 - f) * x2 + f * ch[j] * x1) - (nu * nu / q + q) * cx[j] - k * f * sh[j] * y2;
            // Subtracts each mode's term, so the sign is included here and not in fac21.
            s -= a[j] * (b * q / ((k * k + q * q) * cx[j]));
        }
        return s;
    }
    CL sum22a() const {
        CL s = 0;
        const LD kk = big_k * big_k;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD q = kap[j], q2 = q * q, p = kk + q2;
            // The u and v parts divide by l and by K^2 + kap_j^2, so they stay finite for every
            // real mode.
            const LD u = (-(4 * nu * nu / q + q) * cx[j] - f * (big_k * sh[j] * y3 - y1 * q * ch[j]) + (1 - f) * z2 * q) / (l * p);
            const LD v = (f * ((kk - q2) * ch[j] * y1 + 2 * big_k * q * sh[j] * y3) + (1 - f) * (kk - q2) * z2) / (l * p * p) +
                         ((q2 - kk + 8 * nu * nu) / l + 3 * nu * p) * cx[j] / (p * p);
            s += a[j] * ((u * q + v * q2) / cx[j]);
        }
        return s;
    }
    // The single-mode quotient shared by the second-harmonic sums.
    CL quotient(std::size_t j) const {
        const LD q = kap[j], k2 = k * k, n2 = nu * nu;
        return I * w * (6 * n2 + q * q - k2 - 4.0L * I * k * q) * a[j] / (8 * sx[j] * (2 * k * q - I * (4 * n2 + q * q - k2)));
    }
    CL sum22c() const {
        CL s = 0;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD q = kap[j], k2 = k * k;
            const CL rp = (nu / (k * q)) * (-2 * k * q + I * (4 * nu * nu + q * q - k2)) / (k2 - q * q - big_k * big_k + 2.0L * I * k * q);
            s += -(k / nu) * (I * k - q) * quotient(j) * cx[j] * rp;
        }
        return s;
    }
    CL sum22d() const {
        // All ordered pairs, half the pair weight each: B(j, n) = (6 nu^2 + 2 kj kn + s^2) 2 s / (K^2 + s^2) / 2.
        CL s = 0;
        // Because the weight is symmetric in j and m, running over all ordered pairs, the diagonal
        // included, counts each pair of two different modes twice.
        for (std::size_t j = 1; j <= n(); ++j)
            for (std::size_t m = 1; m <= n(); ++m) {
                const LD sum = kap[j] + kap[m];
                const LD weight = (6 * nu * nu + 2 * kap[j] * kap[m] + sum * sum) * sum / (big_k * big_k + sum * sum);
                s += weight * a[j] * a[m];
            }
        return s * I * w / (16 * nu);
    }
    CL fac21() const {
        const LD k2 = k * k;
        const CL fa = -I * (k2 * area * x2 * x2 + 2 * nu + (f * y2 * y2 + x2 * x2 - 1) / l) / 4.0L;
        const CL fb = I * sum21b() / l;
        const CL fc = -I * (nu * nu / k2 - f * y2 * y2) / (2 * l);
        const CL fd = -I * sum21d() / l;
        // Scales the four parts by -2k / d0, so d0 must be nonzero.
        return -(2 * k / d0) * (fa + fb + fc + fd);
    }
    CL fac22() const {
        const LD k2 = k * k, kk = big_k * big_k, n2 = nu * nu;
        const LD m = w * k * d / (8 * n2);
        // e and gg divide by k - K and (k^2 - K^2)^2, and fb divides by 4k^2 - K^2, so the
        // formulas need K different from k and from 2k.
        const LD e = k * (1 - f) * x2 * z2 / ((kk - k2) * l) +
                     (1 - 4 * n2 / (big_k * k) - f * (x1 * y1 - y2 * y3)) / ((k - big_k) * 2 * l) +
                     (4 * n2 / (big_k * k) + 1 - f * (x1 * y1 + y2 * y3)) / ((big_k + k) * 2 * l);
        const LD gap2 = (k2 - kk) * (k2 - kk);
        const LD gg = (f * ((kk + k2) * y1 * x1 - 2 * k * big_k * y2 * y3) + (kk + k2) * (1 - f) * x2 * z2) / (l * gap2) +
                      (3 * nu * (kk - k2) - (kk + k2 - 8 * n2) / l) / gap2;
        const CL fa = m * (k * e + k2 * gg - sum22a());
        const CL fb = 1.5L * k * w * (k2 - n2) / (nu * (4 * k2 - kk));
        const CL fc = -2.0L * sum22c();
        const CL fd = 2.0L * sum22d();
        // The 2f board denominator, with z2 and y1 in the roles that x2 and x1 play in d.
        const LD q = (((1 - f) * z2 + f * y1) / l + 4 * nu - 1 / l) / kk;
        return -I / (2 * w * q) * (fa + fb + fc + fd);
    }

    // --- reflection factors ---
    CL eta11() const {
        // Starts at 1 for the progressive wave, then adds each evanescent amplitude before
        // halving.
        CL s = 1;
        for (std::size_t j = 1; j <= n(); ++j) s += a[j];   // -i k D / (kappa D_j) summed
        return s / 2.0L;
    }
    CL zeta21() const {
        // The progressive term, followed by each mode's term of the same form built from cmj and
        // gj.
        CL s = 1 + h * nu * c / cg;
        for (std::size_t j = 1; j <= n(); ++j) s += (1 + h * nu * cmj[j] / gj[j]) * a[j];
        return I * s / (2 * w);
    }
    // The sum is real; it is returned as complex only to match the other factors.
    CL b21t21() const {
        LD s = 0;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD q = kap[j];
            s += (cx[j] * (1 / l - nu) - (f * ch[j] + 1 - f) / l) * (nu * nu + q * q) * cx[j] / (hj[j] * q * q * q);
        }
        return -4 * nu * s;
    }
    CL a21() const {
        CL s = 0;
        for (std::size_t j = 1; j <= n(); ++j) s += hj[j] * a[j] / ((k * k + kap[j] * kap[j]) * gj[j]);
        const LD phi = (nu + (f * x1 - 1 + (1 - f) * x2) / l) / d0;
        const LD r1 = -((3 * k * k - nu * nu) * h + nu) / (k * k * cg);
        const LD r2 = 2 * (nu - 1 / l) / (k * w);
        const LD r3 = 2 * ((x1 - x2) * f + x2) / (k * w * l);
        return 2 * nu / d0 * (phi * (r1 - 4.0L * I * s) + r2 + r3);
    }
    CL b21mt() const {
        CL t1 = 0, t2 = 0, t3 = 0;
        LD t4 = 0, t5 = 0;
        std::vector<CL> gn(n() + 1);
        // Precomputes the per-mode weights once, so that the inner loop reuses them.
        for (std::size_t m = 1; m <= n(); ++m) gn[m] = hj[m] * a[m] / gj[m];
        for (std::size_t j = 1; j <= n(); ++j) {
            CL inner = 0;
            for (std::size_t m = 1; m <= n(); ++m)
                if (m != j) inner += gn[m] / (kap[j] * kap[j] - kap[m] * kap[m]);
            t1 += kap[j] / hj[j] * inner;
            t2 += a[j] / (kap[j] * gj[j]);
            t3 += ((nu * nu - kap[j] * kap[j]) * h - nu) * a[j] / (hj[j] * gj[j] * kap[j]);
            t4 += kap[j] / (hj[j] * (k * k + kap[j] * kap[j]));
            t5 += (1 / l - nu - (f * ch[j] + 1 - f) / (l * cx[j])) / (hj[j] * kap[j]);
        }
        return 2.0L * I * t1 - I * t2 + 0.5L * I * t3 - 2 * d0 / cg * t4 + k * d / w * t5;
    }
    CL b21mm() const {
        std::vector<LD> wt(n() + 1);
        // Per-mode weights shared by t1 through t6.
        for (std::size_t j = 1; j <= n(); ++j) wt[j] = cx[j] * (nu * nu + kap[j] * kap[j]) / (hj[j] * kap[j]);
        CL t1 = 0, t2 = 0, t4 = 0, t6 = 0;
        LD t3 = 0, t5 = 0;
        const LD k2 = k * k;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD qj = kap[j], qj2 = qj * qj;
            for (std::size_t m = 1; m <= n(); ++m) {
                // The diagonal is skipped because gap would be zero there.
                if (m == j) continue;
                const LD qm = kap[m], qm2 = qm * qm, both = qj2 + qm2, gap = qj2 - qm2;
                const LD nn = (2 * nu * nu + both) * cx[j] * cx[m] - both * ((1 - f) + f * ch[m] * ch[j]) - 2 * f * qm * qj * sh[m] * sh[j];
                t1 += wt[j] * qm2 * nn * a[m] / (cx[m] * gap * gap);
                t2 += wt[j] * (qm * sh[m] * ch[j] - qj * sh[j] * ch[m]) * qm * a[m] / (cx[m] * gap);
            }
            t3 += ((2 * nu * nu + qj2 - k2) * cx[j] + (k2 - qj2) * ((1 - f) * x2 + f * ch[j] * x1) + 2 * f * k * qj * sh[j] * y2) *
                  wt[j] / ((k2 + qj2) * (k2 + qj2));
            t4 += (((f - 1) - f * ch[j] * ch[j]) / l + qj2 * area + cx[j] * cx[j] * (1 / l - 2 * nu)) * wt[j] * a[j] / cx[j];
            t5 += (cx[j] * (k - nu * nu / k) - f * (k * ch[j] * x1 + qj * sh[j] * y2 - k * x2) - k * x2) * wt[j] / (k2 + qj2);
            t6 += (sx[j] * sx[j] - f * sh[j] * sh[j]) * wt[j] * a[j] / cx[j];
        }
        return 2 / l * (t1 + f * t2) - 2 * k2 / l * t3 + 0.5L * t4 - 2 * k / l * t5 + t6 / l;
    }
    LD tau() const { return 3 * w * (k * k - nu * nu) / (32 * nu * nu * nu * nu); }
    // The common factor 4 i w / g applied to zeta22b, zeta22c and zeta22d.
    CL lambda() const { return I * (4 * w / g); }
    CL zeta22a() const { return (nu * nu + k * k) * tau() * 4 * w / g; }
    // gamma(j, m) equals gamma(m, j), since sum, diff squared and the product are symmetric;
    // zeta22c relies on this to count pairs once.
    LD gamma(std::size_t j, std::size_t m) const {
        const LD sum = kap[j] + kap[m], diff = kap[m] - kap[j];
        return kap[j] * kap[m] * (6 * nu * nu + 2 * kap[j] * kap[m] + sum * sum) / ((4 * nu * nu + diff * diff) * cx[m] * cx[j]);
    }
    CL zeta22b() const {
        CL s = 0;
        for (std::size_t j = 1; j <= n(); ++j) s -= (cx[j] / t + I * sx[j]) * quotient(j);
        return s * lambda();
    }
    CL zeta22c() const {
        // Symmetric pairs: the diagonal once, every pair of two modes twice.
        CL s = 0;
        for (std::size_t j = 1; j <= n(); ++j)
            for (std::size_t m = j; m <= n(); ++m) {
                const CL term = std::cos(root[j] + root[m]) * (-I * gamma(j, m) * a[j] * a[m]);
                // With m running from j, each off-diagonal pair is seen once, so it gets weight 2
                // to match the full ordered sum.
                s += m == j ? term : 2.0L * term;
            }
        return w / (16 * nu * nu) * s * lambda();
    }
    // The q argument is the board scale w k d / (8 nu^2) passed in by zeta22d.
    CL dm2qa(std::size_t m, LD q) const {
        const LD kk = kap2f[m] * kap2f[m], bk = kap2f[m], k2 = k * k, n2 = nu * nu;
        const LD u1 = (((kk - k2 + 8 * n2) / l - 3 * nu * (kk + k2)) * c2[m] +
                       ((1 - f) * (k2 - kk) * x2 + f * (k2 - kk) * ch2[m] * x1 + 2 * f * k * bk * sh2[m] * y2) / l) /
                      ((kk + k2) * (kk + k2));
        const LD u2 = ((k - 4 * n2 / k) * c2[m] - f * (k * ch2[m] * x1 + bk * sh2[m] * y2 - k * x2) - k * x2) / (l * (kk + k2));
        const LD u3 = -4 * n2 * nu * c2[m] / (4 * k2 + kk);
        CL sa = 0, sb = 0, cs = 0;
        for (std::size_t j = 1; j <= n(); ++j) {
            const LD qj = kap[j], qj2 = qj * qj, gap = qj2 - kk;
            sa += ((3 * nu * gap + (qj2 + kk + 8 * n2) / l) * cx[j] * c2[m] -
                   ((1 - f) * (qj2 + kk) + f * (qj2 + kk) * ch[j] * ch2[m] + 2 * f * qj * bk * sh[j] * sh2[m]) / l) *
                  qj2 * a[j] / (cx[j] * gap * gap);
            sb -= ((f - 1) * qj + (4 * n2 / qj + qj) * c2[m] * cx[j] - f * qj * ch[j] * ch2[m] - f * bk * sh[j] * sh2[m]) * qj *
                  a[j] / (cx[j] * l * gap);
            cs += -c2[m] * cx[j] * (-2 * k * qj + I * (qj2 - k2 + 4 * n2)) * ((I * k - qj) * quotient(j)) /
                  (qj * (k2 - qj2 + kk + 2.0L * I * k * qj));
        }
        CL es = 0;
        for (std::size_t j = 1; j <= n(); ++j)
            for (std::size_t i = 1; i <= n(); ++i) {
                const LD sum = kap[j] + kap[i], diff = kap[j] - kap[i];
                // The near-resonant gap of the sum of two modes at f against a mode at 2f, formed in
                // double as the program's inputs give it.
                const double gap = static_cast<double>(kap2f[m]) * static_cast<double>(kap2f[m]) -
                                   static_cast<double>(sum) * static_cast<double>(sum);
                // Runs over all ordered pairs (j, i) against mode m at 2f, without halving.
                es += -I * (w / (16 * n2)) * gamma(j, i) * a[j] * a[i] * sum * nu * (diff * diff + 4 * n2) * c2[m] * cx[j] *
                      cx[i] / (kap[j] * kap[i] * static_cast<LD>(gap));
            }
        const CL psi = -I * (k2 * tau());
        return q * (sa + sb - k2 * u1 - k * u2) + 2.0L * cs - 2.0L * es + u3 * 4.0L * I * psi / k;
    }
    CL zeta22d(CL fz) const {
        const LD q = w * k * d / (8 * nu * nu);
        CL s = 0;
        for (std::size_t m = 1; m <= n(); ++m) {
            const LD wm = ((1 / l - 4 * nu) * c2[m] - (1 - f + f * ch2[m]) / l) / (kap2f[m] * kap2f[m]);
            // Each 2f mode term is divided by its own norm h kap2f + s2 c2.
            s += c2[m] * (2.0L * I * w * wm * fz + dm2qa(m, q)) / (h * kap2f[m] + s2[m] * c2[m]);
        }
        return s * lambda();
    }
    CL zeta22e() const {
        CL p = 0, q = 0;
        for (std::size_t j = 1; j <= n(); ++j) {
            p += kap[j] * a[j];
            q += a[j];
        }
        const CL u = I * k - p, v = 1.0L + q;
        // Combines the progressive and mode sums p and q; u here is twice the value returned by
        // dz11dx0.
        return (u * u + 3 * nu * nu * v * v) / (8 * nu);
    }
    CL dz11dx0() const {
        CL p = 0;
        for (std::size_t j = 1; j <= n(); ++j) p += kap[j] * a[j];
        // Adds the evanescent sum kap_j a_j to the progressive i k term and halves the result.
        return (I * k - p) / 2.0L;
    }
};

}  // namespace ruvo::test
