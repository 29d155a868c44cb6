#pragma once

#include <functional>
#include <span>
#include <string>

#include "bytes/bytes.hpp"
#include "host/regular_file_source.hpp"
#include "host/staged_outputs.hpp"

namespace ovicraft::cli {

// Reads a file named on the command line. The file is granted to the file-access scope
// exactly as a chooser would grant it, then read through the host's file service.
// Fails with an IOException naming the path.
bytes::Bytes readInputFile(const std::string& path);

// A file named on the command line, granted as readInputFile grants it, to be read piece by
// piece by a command that must not hold it whole; refused as readInputFile refuses it.
host::RegularFileSource openInputFile(const std::string& path);

// An output file named as a folder ("DIR/", "DIR/.", "..") is refused, rather than writing a
// file of the folder's name; the message says whether such a folder exists.
void refuseFolderAsOutputFile(const std::string& path);

// Refuses writing an output over one of the command's input files, compared by where each
// really is (links and every spelling resolved), so that the input is not destroyed.
// Missing inputs and outputs that do not exist yet are no clash.
void refuseOverwritingAnInput(std::span<const host::OutputFile> outputs, std::span<const std::string> inputs);

// An output the user did not name is never written through a link: a downloaded project or
// source can hold one with the output's name leading anywhere (~/.bashrc, say).
void refuseLinkAtUnnamedOutput(const std::string& path);

// Writes a file named on the command line (created or replaced atomically).
void writeOutputFile(const std::string& path, bytes::ByteSpan data);

// Writes every file named on the command line for one command, or none when any one of
// them cannot be written (host::StagedOutputs): a link is written through, a FIFO or device
// at a target is refused, and one file named for two outputs is refused, as is a file named
// as a folder (refuseFolderAsOutputFile).
void writeOutputFiles(std::span<const host::OutputFile> files);

// The same into `folder`, made (with its missing parents) when it is missing; when the
// files cannot be written, the folders made for them are removed again.
void writeOutputFilesInFolder(const std::string& folder, std::span<const host::OutputFile> files);

// Makes `folder` (with its missing parents) when it is missing, admits it to the file-access
// scope and runs `write`; when `write` fails, the folders made for it are removed again.
void writeInFolder(const std::string& folder, const std::function<void()>& write);

}  // namespace ovicraft::cli
