#pragma once

#include <string>
#include <string_view>

#include "compile/compile_data.hpp"
#include "compile/compile_progress.hpp"
#include "errors/exception.hpp"
#include "pray/pray_data.hpp"
#include "project/project_file_system_holder.hpp"

namespace ovicraft::compile {

// The egg's PRAY data cannot be made from the compile data.
class MakePrayFileException : public Exception {
public:
    using Exception::Exception;
};

// The PRAY data of an egg: one EGGS block over the slot's sprites, its ATT files, the
// retargeted genomes (with companions) and the two glyph sprites. The generated files are
// added to the project's in-memory files under their bare names. Fails with the compile's
// messages ("Cannot compile without male glyph", ...).
pray::PrayData makePrayFile(const CompileData& data, project::ProjectFileSystemHolder& projectFiles,
                            const CompileProgressListener& progress = {});

// The name a genome input is stored under in the agent, without ".gen": a name typed with
// folders keeps only its last part. MakePrayFileException when no file name remains
// (empty, "." or "..", control characters).
std::string genomeNameInAgent(const std::string& filename);

// The file name, with ".c16", a glyph is stored under in the agent; `gender` is "male" or
// "female". The same rules and failure as genomeNameInAgent.
std::string glyphFileNameInAgent(const std::string& filename, std::string_view gender);

}  // namespace ovicraft::compile
