// skillet-sprint: play in a window, run headless, print the stored keys, or check the content.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HeadlessRun.h"
#include "app/LevelMap.h"
#include "app/PrefsCommand.h"
#include "app/Validate.h"
#ifdef SKILLET_HAS_BACKEND
#include "app/PlayWindow.h"
#endif

// The chosen command's result becomes the process exit status. A command line that does not parse
// gives 2 with the usage on stderr, while requested help goes to stdout and gives 0.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  app::ParseResult parsed = app::parseCommandLine(args);
  if (!parsed.ok()) {
    std::fprintf(stderr, "error: %s\n%s", parsed.error.c_str(), app::usageText());
    return 2;
  }
  // A reference into `parsed`, which outlives every command started below.
  const app::Options& o = parsed.options;
  switch (o.command) {
    case app::Command::Help:
      std::fputs(app::usageText(), stdout);
      return 0;
    case app::Command::Prefs:
      return app::printPrefs(o.dataDir, std::cout, std::cerr);
    case app::Command::Run:
      return app::runHeadless(o);
    case app::Command::Validate:
      return app::validateContent(o, std::cout);
    case app::Command::Map:
      return app::drawLevelMap(o);
    case app::Command::Play:
#ifdef SKILLET_HAS_BACKEND
      return app::playInWindow(o);
#else
      // The play command is still recognised in a build without a window, and ends with the same
      // status as a bad command line.
      std::fprintf(stderr, "error: this build has no window backend (configure with -DSKILLET_BACKEND=ON); use 'run'\n");
      return 2;
#endif
  }
  // Reached only when the command matches no case, since each case returns.
  return 2;
}
