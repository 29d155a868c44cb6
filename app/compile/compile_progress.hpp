#pragma once

#include <cstddef>
#include <functional>

namespace ovicraft::compile {

// How far a compile has come, for a front end's progress display.
struct CompileProgress {
    enum class Phase { Genome, Glyphs, Attaching, Writing };
    Phase phase = Phase::Genome;
    std::size_t done = 0;   // Attaching: files read so far
    std::size_t total = 0;  // Attaching: files to attach
};

// Called on the compile's worker thread; must be quick and must not fail.
using CompileProgressListener = std::function<void(const CompileProgress&)>;

}  // namespace ovicraft::compile
