#pragma once
// The main of a benchmark over real GTK widgets. GTK needs a display: with
// none, the program starts itself again under its own Xvfb.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace zox_bench {

// `start` makes the toolkit before the first benchmark runs; `finish` runs
// after the last.
template <class Start, class Finish = void (*)()>
int gui_main(
    int argc, char **argv, Start start, Finish finish = [] {}) {
    if (!std::getenv("DISPLAY") && !std::getenv("ZOX_BENCH_UNDER_XVFB")) {
        setenv("ZOX_BENCH_UNDER_XVFB", "1", 1);
        std::vector<char *> args{const_cast<char *>("xvfb-run"), const_cast<char *>("-a")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        perror("xvfb-run");
        return 1;
    }
    setenv("GSK_RENDERER", "cairo", 0);
    setenv("GTK_A11Y", "none", 0);
    start();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    finish();
    return 0;
}

} // namespace zox_bench
