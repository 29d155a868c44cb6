/*
 * Turns a read PRAY source into a plan for the writer: each source block becomes one planned
 * block, in the same order, with its storage chosen and its files resolved. planAgent makes a
 * Planner for one run; run sends each block to the add for its kind, which calls resolve for a
 * file's name or fileText for a tag's text. Both helpers return nothing only after adding to the
 * shared fault list, and run throws if that list holds anything, so a plan that is handed back has
 * no tag or block left out.
 */
#include "agent/agent_plan.hpp"

#include <type_traits>

#include "agent/agent_build_exception.hpp"
#include "bytes/utf8.hpp"
#include "bytes/windows_1252.hpp"
#include "paths/normalised_path.hpp"
#include "paths/path_util.hpp"
#include "pray_source/source_parser.hpp"
#include "pray_source/source_text.hpp"
#include "text/hex_text.hpp"
#include "text/terminal_text.hpp"

namespace ovicraft::agent {

namespace {

using pray_source::CompressionHint;
using pray_source::SourcePosition;

std::string shownName(const std::string& name) { return "\"" + text::escapeNameForTerminal(name) + "\""; }

// The store option beats the hint: with it, even a block marked Compressed comes out Stored. A
// block without either hint gets Smaller, which is also PlannedBlock's default.
pray::BlockStorage storageOf(CompressionHint hint, bool store) {
    if (store || hint == CompressionHint::Stored) return pray::BlockStorage::Stored;
    return hint == CompressionHint::Compressed ? pray::BlockStorage::Compressed : pray::BlockStorage::Smaller;
}

// Turns the source's blocks into planned ones, collecting every fault instead of stopping at
// the first, so that an author sees them all at once.
class Planner {
public:
    // Both `files` and `options` are held by reference, so they must outlive the Planner. The
    // folder is made absolute here because resolve joins relative names to it and compares paths
    // against it.
    Planner(const std::string& sourcePath, host::FilePort& files, const AgentBuildOptions& options)
        : sourcePath_(sourcePath),
          folder_(paths::normalisedAbsolutePath(paths::folderPartOf(sourcePath))),
          files_(files),
          options_(options) {
        plan_.inputs.push_back(sourcePath);
        // The folder itself may be reached through a link. If /home/a links to /data/a, its files'
        // real paths start with /data/a, and comparing them with /home/a would refuse every one.
        // When the real path cannot be had, the plain folder stands in for it.
        try {
            realFolder_ = files_.realPath(folder_);
        } catch (const Exception&) {
            realFolder_ = folder_;
        }
    }

    AgentPlan run(const pray_source::PraySource& source) {
        for (const auto& block : source.blocks) {
            std::visit([this](const auto& b) { add(b); }, block);
        }
        // Checked after the last block, because an add that fails returns quietly and leaves the
        // plan incomplete; the faults are what keeps such a plan from getting out.
        if (!faults_.empty()) {
            std::string text;
            for (const auto& fault : faults_) text += (text.empty() ? "" : "\n") + fault;
            throw AgentBuildException(text);
        }
        // Moves the plan out, so a Planner is good for one run.
        return std::move(plan_);
    }

private:
    std::string where(const SourcePosition& position) const {
        return text::escapeNameForTerminal(sourcePath_) + ":" + std::to_string(position.line) + ":" +
               std::to_string(position.column);
    }

    // Integer and string tags go to separate lists, each in source order. The order between an
    // integer and a string tag is not kept.
    void add(const pray_source::SourceGroup& group) {
        PlannedBlock block{group.type,           group.name, storageOf(group.compression, options_.store),
                           pray::PrayFileTags{}, "",         where(group.position)};
        for (const auto& tag : group.tags) {
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    // Chosen at compile time, since only the last kind of value has a `path` and
                    // the other branches would not compile with it.
                    if constexpr (std::is_same_v<T, std::int32_t>) {
                        block.tags->intTags.push_back({tag.name, value});
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        block.tags->stringTags.push_back({tag.name, value});
                    } else {
                        // The tag's own position is passed on, so a fault points at the tag and
                        // not at the head of its block. A value read from a file then counts as an
                        // ordinary string tag.
                        if (auto text = fileText(value.path, tag.position)) {
                            block.tags->stringTags.push_back({tag.name, std::move(*text)});
                        }
                    }
                },
                tag.value);
        }
        plan_.blocks.push_back(std::move(block));
    }

    // Only the path is settled here; the file's bytes are left for the writer, so their content is
    // not checked at this stage.
    void add(const pray_source::SourceInline& inlined) {
        auto path = resolve(inlined.file, inlined.position);
        if (!path) return;
        plan_.blocks.push_back({inlined.type, inlined.name, storageOf(inlined.compression, options_.store),
                                std::nullopt, std::move(*path), where(inlined.position)});
    }

    // The file a name in the source stands for, when it may be read.
    std::optional<std::string> resolve(const std::string& name, const SourcePosition& position) {
        if (paths::containsNulByte(name)) {
            faults_.push_back(where(position) + ": " + paths::nulBytePathMessage(name));
            return std::nullopt;
        }
        // Folding ".." before the comparison is what makes it meaningful: in folder /p/egg, the
        // name "../x.c16" becomes /p/x.c16, which is outside, although the unfolded text begins
        // with /p/egg.
        const auto path = paths::lexicallyNormal(paths::PathUtil::isAbsolute(name) ? name : folder_ + "/" + name);
        const bool lexicallyInside = paths::isSameOrBelow(path, folder_);
        if (!lexicallyInside && !options_.allowOutside) {
            refuseOutside(name, path, position);
            return std::nullopt;
        }
        // Must come before realPath, the first call that asks the host about this file, or the
        // host's scope would not yet cover it. The callback may be left unset.
        if (!lexicallyInside && options_.admitOutside) options_.admitOutside(path);
        std::string real;
        try {
            real = files_.realPath(path);
        } catch (const Exception&) {
            faults_.push_back(where(position) + ": cannot find " + shownName(name) + " (looked for " + shownName(path) +
                              ")");
            return std::nullopt;
        }
        // The second check catches what the first cannot see: a name that stays in the folder as
        // text but passes through a link to somewhere else. With allowOutside it becomes a warning
        // that names the real target.
        if (!paths::isSameOrBelow(real, realFolder_)) {
            if (!options_.allowOutside) {
                refuseOutside(name, real, position);
                return std::nullopt;
            }
            plan_.warnings.push_back(where(position) + ": " + shownName(name) +
                                     " leads outside the source's folder; reading " + shownName(real));
        }
        // Added after every check, so a refused or unfound file is not listed; a file named twice
        // is listed twice. The path recorded and returned is the one the source leads to, not the
        // link's target.
        plan_.inputs.push_back(path);
        return path;
    }

    // `leadsTo` is the folded path when the name itself leaves the folder, and the real path when
    // a link does.
    void refuseOutside(const std::string& name, const std::string& leadsTo, const SourcePosition& position) {
        faults_.push_back(where(position) + ": " + shownName(name) + " leads outside the source's folder (to " +
                          shownName(leadsTo) + "); give --allow-outside to read it");
    }

    // The text of a file whose content is a tag's value: decoded as a source is, and held by
    // Windows-1252 as every value must be.
    std::optional<std::string> fileText(const std::string& name, const SourcePosition& position) {
        const auto path = resolve(name, position);
        if (!path) return std::nullopt;
        try {
            // Asks for one byte more than the limit, enough to tell a file that is too long from
            // one exactly at the limit, which is accepted.
            const auto head = files_.readHead(*path, pray_source::MAX_SOURCE_BYTES + 1);
            if (head.size > pray_source::MAX_SOURCE_BYTES) {
                faults_.push_back(where(position) + ": " + shownName(name) + " is " + std::to_string(head.size) +
                                  " bytes long, more than the " + std::to_string(pray_source::MAX_SOURCE_BYTES) +
                                  " bytes a tag's text may have");
                return std::nullopt;
            }
            const auto decoded = pray_source::decodeSourceText(head.bytes);
            if (!decoded) {
                faults_.push_back(where(position) + ": " + shownName(name) +
                                  " starts with a UTF-16 byte-order mark but is not UTF-16");
                return std::nullopt;
            }
            auto text = bytes::encodeUtf8(*decoded);
            // Checked now, while the tag's position is at hand, so the message can name both the
            // place and the first character that does not fit.
            if (const auto outside = bytes::firstCharacterWithoutWindowsCP1252Byte(text)) {
                faults_.push_back(where(position) + ": " + shownName(name) + " holds " + text::codePointName(*outside) +
                                  ", which a PRAY file (Windows-1252) cannot hold");
                return std::nullopt;
            }
            return text;
        } catch (const Exception& failure) {
            // A failed read becomes one more fault, so the remaining tags and blocks are still
            // looked at.
            faults_.push_back(where(position) + ": " + failure.what());
            return std::nullopt;
        }
    }

    std::string sourcePath_;
    std::string folder_;
    std::string realFolder_;
    host::FilePort& files_;
    const AgentBuildOptions& options_;
    AgentPlan plan_;
    std::vector<std::string> faults_;
};

}  // namespace

AgentPlan planAgent(const std::string& sourcePath, const pray_source::PraySource& source, host::FilePort& files,
                    const AgentBuildOptions& options) {
    return Planner(sourcePath, files, options).run(source);
}

}  // namespace ovicraft::agent
