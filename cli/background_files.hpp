#pragma once

#include <string>

#include "cli/cli_command.hpp"
#include "sprites/blk_file.hpp"

namespace ovicraft::cli {

// Whether the path names a BLK background (".blk" in any case).
bool isBackgroundPath(const std::string& path);

// ovicraft sprite export BACKGROUND.blk -o PICTURE.png [--tiles]: the background joined into
// one PNG, or with --tiles each tile as DIR/0.png, DIR/1.png... in the file's order (a column
// at a time, top to bottom, the left-most column first).
int exportBackground(const ParsedArguments& args, CliStreams& io);

}  // namespace ovicraft::cli
