// Writes every program of the renderer into a folder, NAME.vert and NAME.frag (GLSL ES 3.00), for
// tools/shader-cost to compile and count.
//   shader_sources DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/sdl/Shaders.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shader_sources DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const platform::sdl::ProgramSource& p : platform::sdl::allProgramSources()) {
    for (const auto& [suffix, text] : {std::pair{".vert", &p.vertex}, std::pair{".frag", &p.fragment}}) {
      const std::string path = dir + "/" + p.name + suffix;
      std::ofstream out(path, std::ios::binary);
      out << *text;
      if (!out) {
        std::fprintf(stderr, "error: cannot write '%s'\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
