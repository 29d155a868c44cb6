// genome_maker DESCRIPTION OUT.gen [OUT.gno]: writes the genome a description holds and,
// when it has one, its companion file. Runs at build time.
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "build_output/build_output.hpp"
#include "bytes/bytes.hpp"
#include "genome_maker/genome_description.hpp"

namespace {

// Binary mode keeps the line endings as they are in the file; buildGenome strips carriage returns
// itself. The messages leave out the path because main puts it in front of every error it reports.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read the file");
    return text;
}

// The bytes as a file of the build.
void writeBytes(const std::string& path, const ovicraft::bytes::Bytes& data) {
    // The view carries the length, so zero bytes inside a genome do not cut the output short.
    ovicraft::tools::writeBuildOutput(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: genome_maker DESCRIPTION OUT.gen [OUT.gno]\n";
        return 2;
    }
    const std::string description = argv[1];
    try {
        const auto built = ovicraft::genome_maker::buildGenome(readText(description));
        const bool wantsCompanion = argc == 4;
        // True when just one side has a companion: a .gno was named but the description has no
        // companion bytes, or the reverse. Either mismatch ends with exit code 1 before the first
        // file is written, so the build cannot lose companion data silently.
        if (wantsCompanion != !built.companion.empty()) {
            throw std::runtime_error(wantsCompanion ? "the description has no companion lines for the .gno"
                                                    : "the description has companion lines but no .gno was named");
        }
        writeBytes(argv[2], built.genome);
        if (wantsCompanion) writeBytes(argv[3], built.companion);
    } catch (const std::exception& e) {
        std::cerr << "genome_maker: " << description << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
