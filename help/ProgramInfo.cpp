/*
 * Answers command-line information options before the GUI starts. RunInfoOption looks only at the
 * first argument: --version prints the compiled version, --check-install reports on the program
 * folder, and anything else returns nullopt so normal start-up goes on. CheckInstall writes a
 * line-per-item report and returns 1 when a help page or the update data library is missing. The
 * library listing never affects the code.
 */
#include "ProgramInfo.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "ArlVersion.h"
#include "HelpTopics.h"
#include "ProgramFolder.h"
#include "UpdateFiles.h"
#include "WebPages.h"

namespace arl {

int CheckInstall(const std::string& programFolder, std::ostream& out) {
  namespace fs = std::filesystem;
  // One error_code serves every filesystem call, so an error reads as "missing" instead of
  // throwing.
  std::error_code ec;
  int rc = 0;
  out << "program folder: " << programFolder << "\n";
  const fs::path help = fs::path(programFolder) / "help";
  std::vector<std::string> missing;
  // The contents and index pages are checked first, then each topic page, which fixes the order of
  // the missing-page lines.
  for (const char* page : {kHelpContentsPage, kHelpIndexPage})
    if (!fs::is_regular_file(help / page, ec)) missing.emplace_back(page);
  for (const HelpTopic& topic : HelpTopics())
    if (!fs::is_regular_file(help / topic.page, ec)) missing.emplace_back(topic.page);
  out << "help: " << help.string() << (missing.empty() ? " (complete)" : " (incomplete)") << "\n";
  for (const std::string& page : missing) out << "missing help page: " << page << "\n";
  if (!missing.empty()) rc = 1;
  const std::string data = UpdateFilesIn(programFolder, kProductTag).dataLibrary;
  if (fs::is_regular_file(data, ec)) {
    out << "update data library: " << fs::path(data).filename().string() << "\n";
  } else {
    out << "missing update data library: " << fs::path(data).filename().string() << "\n";
    rc = 1;
  }
  // The libraries and effect plug-ins loaded at run time, found the way the program finds them.
  std::vector<std::string> libraries;
  // The walk stops at the first error, such as an unreadable subfolder; the listing is then
  // partial but rc is unchanged.
  for (fs::recursive_directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Matches by suffix alone; a plug-in at "<folder>/effects/x.so" is listed as "effects/x.so".
    if (it->is_regular_file(ec) && (name.ends_with(".so") || name.ends_with(".dll") || name.ends_with(".dylib")))
      libraries.push_back(it->path().lexically_relative(programFolder).string());  // a link keeps its own name
  }
  // Sorting makes the report independent of directory iteration order.
  std::sort(libraries.begin(), libraries.end());
  for (const std::string& lib : libraries) out << "library: " << lib << "\n";
  return rc;
}

std::optional<int> RunInfoOption(int argc, char** argv, std::ostream& out) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  if (option == "--version") {
    // An empty compiled version string prints the fallback text.
    out << "Auralith " << (*kProductVersion ? kProductVersion : "(no version information)") << "\n";
    return 0;
  }
  if (option == "--check-install") return CheckInstall(ProgramFolder(), out);
  return std::nullopt;
}

}  // namespace arl
