#pragma once

#include "compile/compile_data.hpp"
#include "compile/compile_progress.hpp"
#include "pray/pray_data.hpp"
#include "project/project_file_system_holder.hpp"

namespace ovicraft::compile {

// The PRAY data of an egg: one EGGS block over the slot's sprites, its ATT files, the
// retargeted genomes (with companions) and the two glyph sprites. The generated files are
// added to the project's in-memory files under their bare names. Fails with the compile's
// messages ("Cannot compile without male glyph", ...).
pray::PrayData makePrayFile(const CompileData& data, project::ProjectFileSystemHolder& projectFiles,
                            const CompileProgressListener& progress = {});

}  // namespace ovicraft::compile
