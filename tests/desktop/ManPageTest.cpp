// The man page and --help name the same options: one added to the program and not described,
// or described and gone from the program, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "desktop/CommandLine.h"

namespace desktop {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every option word (--name or -x) at the head of a line that starts with `head`.
std::set<std::string> optionsOnLines(const std::string& text, const std::string& head,
                                     bool lineAfterHead) {
    std::set<std::string> out;
    static const std::regex option(R"((^|[\s,])(--?[a-z][a-z-]*))");
    std::istringstream lines(text);
    std::string line;
    bool take = false;
    while (std::getline(lines, line)) {
        bool item = lineAfterHead ? take : line.rfind(head, 0) == 0;
        take = lineAfterHead && line == head;
        if (!item) continue;
        // The option part of a --help line ends at the two spaces before its description.
        if (!lineAfterHead) {
            size_t gap = line.find("  ", head.size());
            if (gap != std::string::npos) line = line.substr(0, gap);
        }
        for (std::sregex_iterator it(line.begin(), line.end(), option), end; it != end; ++it)
            out.insert((*it)[2]);
    }
    return out;
}

std::string withoutRoffEscapes(std::string text) {
    // \- is a minus, \fB \fI \fR switch fonts.
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
}

TEST(ManPage, NamesExactlyTheOptionsOfHelp) {
    std::string page = readFile(BRISEL_SOURCE_DIR "/desktop/data/briselpuzzle.6");
    ASSERT_FALSE(page.empty()) << "the man page is missing";
    std::set<std::string> inPage = optionsOnLines(withoutRoffEscapes(page), ".TP", true);
    std::set<std::string> inHelp = optionsOnLines(usageText("briselpuzzle"), "  -", false);
    ASSERT_GE(inHelp.size(), 10u) << "the --help options were not recognised";
    for (const auto& o : inHelp) EXPECT_TRUE(inPage.count(o)) << o << " is not in the man page";
    for (const auto& o : inPage) EXPECT_TRUE(inHelp.count(o)) << o << " is not in --help";
}

TEST(ManPage, ReaderFindsAnOptionMissingFromEitherSide) {
    // The readers themselves, on a small page and help text that differ by one option each.
    std::string page = withoutRoffEscapes(
        ".TP\n\\fB\\-\\-alpha\\fR \\fIx\\fR\nText naming \\-\\-gamma.\n.TP\n\\fB\\-\\-beta\\fR, "
        "\\fB\\-b\\fR\n");
    std::string help = "Usage: x\n  --alpha X        text naming --delta\n  --gamma  g\n";
    EXPECT_EQ(optionsOnLines(page, ".TP", true),
              (std::set<std::string>{"--alpha", "--beta", "-b"}));
    EXPECT_EQ(optionsOnLines(help, "  -", false), (std::set<std::string>{"--alpha", "--gamma"}));
}

}  // namespace
}  // namespace desktop
