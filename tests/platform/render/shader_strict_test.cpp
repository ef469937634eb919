// Every shader the game links, compiled and linked by the reference compiler for GLSL ES 3.00
// (glslangValidator): Mesa lets through what a phone's driver may refuse, so passing on this
// machine's GL proves nothing by itself.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "platform/render/shaders.h"
#include "support/temp_folder.h"

namespace scopeline::render {
namespace {

struct Verdict {
  bool accepted = false;
  std::string output;
};

class StrictShaders : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(SCOPELINE_GLSLANG).empty())
      FAIL() << "glslangValidator was not found when the build was configured: install "
                "Debian's glslang-tools (scripts/setup) and configure again";
  }

  // Compiles the stages given (each "name.vert" or "name.frag" with its source) and links
  // them into one program when there are two.
  Verdict Check(const std::vector<std::pair<std::string, std::string>>& stages) {
    std::string command = std::string(SCOPELINE_GLSLANG) + (stages.size() > 1 ? " -l" : "");
    for (const auto& [name, source] : stages) {
      const auto file = folder_ / name;
      std::ofstream(file) << source;
      command += " '" + file.string() + "'";
    }
    command += " 2>&1";
    Verdict v;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      v.output = "cannot run " + command;
      return v;
    }
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
      v.output.append(buffer, n);
    const int status = pclose(pipe);
    v.accepted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return v;
  }

  testing::TempFolder folder_;
};

TEST_F(StrictShaders, EveryProgramCompilesAndLinksAsGlslEs300) {
  ASSERT_FALSE(AllPrograms().empty());
  for (const ProgramSources& p : AllPrograms()) {
    SCOPED_TRACE(p.name);
    for (const char* source : {p.vertex, p.fragment})
      EXPECT_EQ(std::string(source).rfind("#version 300 es\n", 0), 0u) << "not GLSL ES 3.00";
    const Verdict v = Check({{"program.vert", p.vertex}, {"program.frag", p.fragment}});
    EXPECT_TRUE(v.accepted) << v.output;
  }
}

// The check itself: what a lenient desktop compiler takes and an ES 3.00 one must refuse.
TEST_F(StrictShaders, RefusesWhatOnlyALenientCompilerTakes) {
  const std::string head = "#version 300 es\nprecision mediump float;\nout vec4 o;\n";
  struct Case {
    const char* what;
    std::string fragment;
  } cases[] = {
      {"an int where a float goes", head + "void main() { float x = 1; o = vec4(x); }\n"},
      {"GLSL 1.00's texture2D", head + "uniform sampler2D t;\nvoid main() { o = texture2D(t, vec2(0.0)); }\n"},
      {"no float precision in a fragment shader",
       "#version 300 es\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n"},
      {"gl_FragColor", "#version 300 es\nprecision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Check({{"lenient.frag", c.fragment}}).accepted);
  }
  // GLSL 1.00's attribute in a vertex shader of 3.00, and a program whose stages do not link.
  EXPECT_FALSE(Check({{"old.vert", "#version 300 es\nattribute vec4 a;\nvoid main() { gl_Position = a; }\n"}})
                   .accepted);
  EXPECT_FALSE(Check({{"a.vert", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n"},
                      {"a.frag", head + "void helper();\nvoid main() { helper(); o = vec4(1.0); }\n"}})
                   .accepted);
}

}  // namespace
}  // namespace scopeline::render
