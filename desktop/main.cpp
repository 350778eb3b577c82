// briselpuzzle: the game in a desktop window, or headless for automation (--help).

#include <string>
#include <vector>

#include "desktop/DesktopProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return desktop::runProgram("briselpuzzle", args);
}
