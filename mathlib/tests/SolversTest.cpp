/*
 * Tests the bracketing minimiser and the secant root finder, using lambdas that record each probe
 * so that the exact points evaluated are pinned down. Minimise walks away from x0 with growing
 * steps until the values rise again. It keeps the three-point bracket in the caller's
 * BracketMinimiser and refines it by parabola vertices. SecantSolver steps along secants capped at
 * the first distance. Both report through output pointers and a status code, and a missing work
 * area leaves the outputs untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Solvers.h"

namespace {

// Values within 1e-6 of each other count as converged; the solvers call this test to decide when
// to stop.
bool CloseValues(float a, float b) { return std::fabs(a - b) < 1e-6f; }

TEST(Minimise, ExpandsThenFindsTheParabolaVertex) {
    std::vector<float> probes;
    auto f = [&](float x) {
        probes.push_back(x);
        return (x - 3) * (x - 3);
    };
    BracketMinimiser work;
    float x = -1, fx = -1;
    int iterations = -1, status = -1;
    // From 0 with step 1 the search probes 0, 1, 3 and 7. Because f(7)=16 rises above f(3)=0, it
    // probes 5, giving the bracket 1, 3, 5 with values 4, 0, 4, whose parabola vertex is 3.
    Minimise(f, CloseValues, 0.0f, 1.0f, 20, &x, &fx, &iterations, &work, &status);
    EXPECT_EQ(probes, (std::vector<float>{0, 1, 3, 7, 5, 3}));  // steps 1, 2, 4; then 5; then V
    EXPECT_EQ(work.X1, 1.0f);
    EXPECT_EQ(work.X2, 3.0f);
    EXPECT_EQ(work.X3, 5.0f);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(fx, 0.0f);
    EXPECT_EQ(iterations, 0);
    EXPECT_EQ(status, kSolverConverged);
}

TEST(Minimise, StartAtALocalMinimumBracketsAtOnce) {
    std::vector<float> probes;
    auto f = [&](float x) {
        probes.push_back(x);
        return x * x + 2;
    };
    BracketMinimiser work;
    float x = -1, fx = -1;
    int iterations = -1, status = -1;
    // f(1)=3 is above f(0)=2, so the search turns and probes -1; the bracket -1, 0, 1 is symmetric
    // and its vertex is 0.
    Minimise(f, CloseValues, 0.0f, 1.0f, 20, &x, &fx, &iterations, &work, &status);
    EXPECT_EQ(probes, (std::vector<float>{0, 1, -1, 0}));
    EXPECT_EQ(work.X1, -1.0f);
    EXPECT_EQ(work.X3, 1.0f);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(fx, 2.0f);
    EXPECT_EQ(status, kSolverConverged);
}

TEST(Minimise, ConvergesOnFunctionsThatAreNotParabolas) {
    struct Case {
        const char* name;
        float (*f)(float);
        float x0, step, want;
    };
    const Case kCases[] = {
        {"quartic", [](float x) { return std::pow(x - 1.3f, 4.0f) + 0.5f; }, 0.0f, 0.1f, 1.3f},
        {"cosine", [](float x) { return std::cos(x); }, 2.0f, 0.5f, 3.14159265f},
        {"lopsided", [](float x) { return x < 2 ? 3 * (2 - x) : (x - 2) * (x - 2); }, 10.0f, -1.0f,
         2.0f},
        {"negative step", [](float x) { return (x - 3) * (x - 3); }, 10.0f, -1.0f, 3.0f},
    };
    for (const auto& c : kCases) {
        BracketMinimiser work;
        float x = 0, fx = 0;
        int iterations = 0, status = 0;
        // A tighter 1e-7 test and 100 iterations let the non-parabolic cases converge, and the
        // bracket must end with F2 no higher than either end.
        Minimise(
            c.f, [](float a, float b) { return std::fabs(a - b) < 1e-7f; }, c.x0, c.step, 100, &x,
            &fx, &iterations, &work, &status);
        EXPECT_EQ(status, kSolverConverged) << c.name;
        EXPECT_NEAR(x, c.want, 0.05f) << c.name;
        EXPECT_NEAR(fx, c.f(c.want), 1e-4f) << c.name;
        EXPECT_LE(work.F2, work.F1) << c.name;
        EXPECT_LE(work.F2, work.F3) << c.name;
    }
}

// A flat or monotone function has no minimum to bracket; the search used to run for ever.
TEST(Minimise, StopsOnFlatAndMonotoneFunctions) {
    struct Case {
        const char* name;
        float (*f)(float);
    };
    // None of these functions has a minimum to bracket, so the search must stop at the iteration
    // limit within 100 calls. It must still return the best value it saw, no worse than f(0).
    const Case kCases[] = {
        {"flat", [](float) { return 5.0f; }},
        {"falling", [](float x) { return -x; }},
        {"rising", [](float x) { return x; }},
        {"falling to a floor", [](float x) { return std::exp(-x); }},
    };
    for (const auto& c : kCases) {
        int calls = 0;
        auto f = [&](float x) {
            ++calls;
            return c.f(x);
        };
        BracketMinimiser work;
        float x = 0, fx = 0;
        int iterations = -1, status = 0;
        Minimise(f, CloseValues, 0.0f, 1.0f, 50, &x, &fx, &iterations, &work, &status);
        EXPECT_EQ(status, kSolverIterationLimit) << c.name;
        EXPECT_LT(calls, 100) << c.name;
        EXPECT_EQ(fx, c.f(x)) << c.name;
        EXPECT_LE(fx, c.f(0.0f)) << c.name;
    }
}

TEST(Minimise, IterationLimitAndMissingWorkArea) {
    auto f = [](float x) { return std::pow(x - 1.3f, 4.0f); };
    BracketMinimiser work;
    float x = 0, fx = 0;
    int iterations = 0, status = 0;
    // A test that never accepts forces all 4 iterations, and the count reported is 4.
    Minimise(
        f, [](float, float) { return false; }, 0.0f, 0.1f, 4, &x, &fx, &iterations, &work, &status);
    EXPECT_EQ(status, kSolverIterationLimit);
    EXPECT_EQ(iterations, 4);

    x = 7, fx = 8, iterations = 9;
    // A null work area returns kSolverNoWorkArea without writing x, fx or iterations.
    Minimise(f, CloseValues, 0.0f, 0.1f, 4, &x, &fx, &iterations, nullptr, &status);
    EXPECT_EQ(status, kSolverNoWorkArea);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(fx, 8);
    EXPECT_EQ(iterations, 9);
}

TEST(SecantSolver, LinearFunctionInOneStep) {
    float x = 0, fx = 0;
    int iterations = 0, status = 0;
    // The secant through (0,-2) and (1,-1) lands exactly on the root 2, but the test never
    // accepts, so the one allowed step ends with the iteration-limit status.
    SecantSolver([](float v) { return v - 2; }, [](float, float) { return false; }, 0.0f, 1.0f, 1,
                 &x, &fx, &iterations, &status);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(fx, 0.0f);
    EXPECT_EQ(iterations, 1);
    EXPECT_EQ(status, kSolverIterationLimit);
}

TEST(SecantSolver, ConvergesOnANonlinearRoot) {
    float x = 0, fx = 0;
    int iterations = 0, status = 0;
    SecantSolver([](float v) { return std::cos(v) - v; },
                 [](float a, float b) { return std::fabs(a - b) < 1e-6f; }, 0.0f, 1.0f, 50, &x, &fx,
                 &iterations, &status);
    EXPECT_EQ(status, kSolverConverged);
    EXPECT_NEAR(x, 0.7390851f, 1e-6f);
    EXPECT_LT(iterations, 10);
}

TEST(SecantSolver, StepsNeverGoFurtherThanTheFirstDistance) {
    std::vector<float> probes;
    auto f = [&](float v) {
        probes.push_back(v);
        return 1e-3f * (v - 100);  // the first secant points at 100
    };
    float x = 0, fx = 0;
    int iterations = 0, status = 0;
    // The first secant would jump from 1 to 100, but each step is capped at the first distance of
    // 1, so the probes go 2, 3, 4.
    SecantSolver(
        f, [](float, float) { return false; }, 0.0f, 1.0f, 3, &x, &fx, &iterations, &status);
    ASSERT_EQ(probes.size(), 5u);
    EXPECT_FLOAT_EQ(probes[2], 2.0f);  // 1 beyond the pair (0, 1)
    EXPECT_FLOAT_EQ(probes[3], 3.0f);  // 1 beyond the pair (2, 1)
    EXPECT_FLOAT_EQ(probes[4], 4.0f);  // 1 beyond the pair (2, 3)
    EXPECT_EQ(x, probes[4]);
}

TEST(SecantSolver, FlatFunctionAndZeroLimitStop) {
    float x = 0, fx = 0;
    int iterations = -1, status = 0;
    // A constant function gives a zero secant slope, so the solver stops with kSolverFlat before
    // any step.
    SecantSolver([](float) { return 1.0f; }, [](float, float) { return false; }, 0.0f, 1.0f, 10, &x,
                 &fx, &iterations, &status);
    EXPECT_EQ(status, kSolverFlat);
    EXPECT_EQ(iterations, 0);

    // A limit of 0 used to mean "never stop" when the test never accepted.
    SecantSolver([](float v) { return v * v + 1; }, [](float, float) { return false; }, 0.0f, 1.0f,
                 0, &x, &fx, &iterations, &status);
    // A limit of 0 still runs one step, reports it and then stops.
    EXPECT_EQ(status, kSolverIterationLimit);
    EXPECT_EQ(iterations, 1);
}

TEST(Minimiser, GlobalWorkAreaStartsEmpty) {
    // The start-up loader makes it; until then callers get status 3 rather than a crash.
    EXPECT_EQ(g_minimiser, nullptr);
    int status = 0;
    // Only status is checked; with no work area, the null x, fx and iterations are not written.
    Minimise([](float v) { return v * v; }, CloseValues, 1.0f, 1.0f, 5, nullptr, nullptr, nullptr,
             g_minimiser.get(), &status);
    EXPECT_EQ(status, kSolverNoWorkArea);
}

}  // namespace
