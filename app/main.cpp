// The entry point: `scopeline sim` runs the game headless from a script. The desktop window
// joins here later.

#include <iostream>
#include <string>
#include <vector>

#include "sim_console.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] != "sim") {
    std::cerr << "usage: scopeline sim [--save DIR] [--fps N] [--seed N] "
                 "[--clock YYYY-MM-DDTHH:MM:SS] [--offline] [--screen WxH] [SCRIPT]\n";
    return 2;
  }
  args.erase(args.begin());
  return scopeline::sim::Main(args, std::cin, std::cout, std::cerr);
}
