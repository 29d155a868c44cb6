/*
 * Builds a project folder with links in and out of it and checks which listed paths are reported
 * as leading outside. The files and links must exist before the calls, since the answer depends on
 * where a path really ends. Results keep the order and spelling of the paths passed in.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "compile/files_outside_project.hpp"
#include "compile/tests/project_files.hpp"

namespace ovicraft::compile {
namespace {

// Links are judged by where they lead: into the project is inside, out of it is outside,
// and a project folder reached through a link is still the project.
TEST(FilesOutsideProject, FilesWhoseRealLocationLiesOutsideTheProjectInOrder) {
    testing::ProjectFiles files;
    const auto project = files.root.str() + "/proj";
    const auto inside = files.onDisk("proj/a04a.c16", {});
    const auto nested = files.onDisk("proj/Body Data/a04a.att", {});
    const auto secret = files.onDisk("private/secret.txt", {});
    // The folder's name begins with "proj" too, so comparing paths as plain text would take it for
    // the project.
    const auto sibling = files.onDisk("proj2/b04a.c16", {});
    namespace fs = std::filesystem;
    fs::create_symlink(secret, project + "/b04a.c16");
    // A relative target is read from the link's own folder, so this leads to "private" beside the
    // project.
    fs::create_symlink("../../private", project + "/Body Data/shared");
    fs::create_symlink("a04a.c16", project + "/c04a.c16");
    fs::create_symlink("../proj2/b04a.c16", project + "/d04a.c16");
    fs::create_symlink(project, files.root.str() + "/link-to-proj");

    const std::vector<std::string> listed{inside,
                                          project + "/b04a.c16",
                                          nested,
                                          project + "/Body Data/shared/secret.txt",
                                          project + "/c04a.c16",
                                          project + "/d04a.c16",
                                          project + "/gone.c16"};
    // The file below the linked folder "shared" counts though it is no link itself; the missing
    // gone.c16 is not reported.
    EXPECT_EQ(filesOutsideProject(files.overlay, project, listed),
              (std::vector<std::string>{project + "/b04a.c16", project + "/Body Data/shared/secret.txt",
                                        project + "/d04a.c16"}));
    EXPECT_EQ(linksLeavingProject(files.overlay, project, {project + "/d04a.c16"}),
              (std::vector<FileOutsideProject>{{project + "/d04a.c16", sibling}}));

    const auto viaLink = files.root.str() + "/link-to-proj";
    EXPECT_EQ(filesOutsideProject(files.overlay, viaLink, {viaLink + "/a04a.c16", viaLink + "/c04a.c16"}),
              std::vector<std::string>{});
    // The project is given through its link here, and the path comes back in that spelling, not
    // resolved.
    EXPECT_EQ(filesOutsideProject(files.overlay, viaLink, {viaLink + "/b04a.c16"}),
              std::vector<std::string>{viaLink + "/b04a.c16"});
}

}  // namespace
}  // namespace ovicraft::compile
