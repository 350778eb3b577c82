/*
 * Checks the property list parser on text held in memory. Accepted text becomes a tree of values
 * that is searched by key, with a fallback for keys that are absent or of the wrong kind; refused
 * text gives an empty result and an error that names the line. The tests go from one document with
 * many kinds of value, through small broken ones and extreme nesting, to thousands of randomly
 * damaged copies of a particle file read from the content directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/anim/PropertyList.h"

namespace eng {
namespace {

TEST(PropertyList, ReadsEveryValueKindInFileOrder) {
    // The raw string opens directly with the declaration, because XML allows nothing, not even a
    // line break, before it.
    const char* text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <!-- a comment between entries -->
    <key>maxParticles</key><integer>60</integer>
    <key>duration</key><real> -1.0 </real>
    <key>angle</key><real>+90</real>
    <key>textureFileName</key><string>dot &amp; &lt;glow&gt; &#x41;&#66;.png</string>
    <key>blendAdditive</key><true/>
    <key>flip</key><false></false>
    <key>empty</key><string/>
    <key>nested</key><dict><key>a</key><array><integer>1</integer><real>2.5</real></array></dict>
    <key>textureImageData</key><data>H4sIAAAA</data>
</dict>
</plist>
)";
    std::string error;
    auto doc = parsePropertyList(text, &error);
    ASSERT_TRUE(doc) << error;
    ASSERT_EQ(doc->kind, PlistValue::Kind::Dict);
    // Counts the keys of the outer dict only: the comment is no entry, and the key inside the
    // nested dict belongs to that dict.
    EXPECT_EQ(doc->entries.size(), 9u);
    EXPECT_EQ(doc->entries.front().first, "maxParticles");
    EXPECT_EQ(doc->numberFor("maxParticles", 0), 60);
    // The text was " -1.0 " and the next one "+90": blanks around a number and a leading plus are
    // accepted.
    EXPECT_EQ(doc->numberFor("duration", 0), -1);
    EXPECT_EQ(doc->numberFor("angle", 0), 90);
    // Named entities and both forms of character reference are decoded: hexadecimal 41 is 65, the
    // letter A, and decimal 66 is B.
    EXPECT_EQ(doc->stringFor("textureFileName", ""), "dot & <glow> AB.png");
    EXPECT_EQ(doc->numberFor("blendAdditive", 0), 1);
    // The fallback of 7 proves that the key was found and false read as 0, and the "x" below does
    // the same for the empty string.
    EXPECT_EQ(doc->numberFor("flip", 7), 0);
    EXPECT_EQ(doc->stringFor("empty", "x"), "");
    EXPECT_EQ(doc->numberFor("missing", 3.5), 3.5);
    EXPECT_EQ(doc->numberFor("textureFileName", 4), 4) << "a string is not a number";
    const PlistValue* nested = doc->find("nested");
    ASSERT_TRUE(nested);
    const PlistValue* array = nested->find("a");
    ASSERT_TRUE(array);
    ASSERT_EQ(array->items.size(), 2u);
    EXPECT_EQ(array->items[1].number, 2.5);
}

TEST(PropertyList, BareDictWithoutPlistWrapperAndRepeatedKeyLastWins) {
    auto doc =
        parsePropertyList("<dict><key>a</key><real>1</real><key>a</key><real>2</real></dict>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->numberFor("a", 0), 2);
}

TEST(PropertyList, BrokenDocumentsAreRefusedWithTheLine) {
    // Only a fragment of the message is compared, so its wording can change as long as the telling
    // part stays.
    struct Case {
        const char* text;
        const char* inError;
    };
    const Case cases[] = {
        {"", "end of file"},
        {"<plist><dict><key>a</key><real>1</real></plist>", "<key>"},
        {"<plist><dict>\n<key>a</key>\n<real>fast</real></dict></plist>", "line 3"},
        {"<plist><dict><key>a</key><real>1e999</real></dict></plist>", "not a number"},
        {"<plist><dict><key>a</key><real>nan</real></dict></plist>", "not a number"},
        {"<plist><dict><key>a</key><real></real></dict></plist>", "not a number"},
        {"<plist><dict><key>a</key><string>x &bogus; y</string></dict></plist>", "&bogus;"},
        {"<plist><dict><key>a</key><string>&#0;</string></dict></plist>", "character reference"},
        {"<plist><dict><key>a</key><widget>1</widget></dict></plist>", "<widget>"},
        {"<plist><dict><real>1</real></dict></plist>", "<key>"},
        {"<plist><dict><key>a</key><string>open", "unterminated"},
        {"<plist><dict/></plist> trailing", "after the document"},
        {"<plist><dict><key>a</key><integer>1</real></dict></plist>", "</integer>"},
        {"<plist><dict><key>a</key><true/></plist>", "</dict>"},
        {"<dict><key>a</key><array><true/><!-- </x> --></dict>", "</array>"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePropertyList(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.inError), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(PropertyList, DeepNestingIsRefusedNotOverflowed) {
    std::string text;
    // None of these tags is closed, so the text would fail at its end anyway. Looking for "deep"
    // shows that a depth limit stopped the parser first, before nesting could use up the stack.
    for (int i = 0; i < 100000; ++i) text += "<array>";
    std::string error;
    EXPECT_FALSE(parsePropertyList(text, &error));
    EXPECT_NE(error.find("deep"), std::string::npos) << error;
}

TEST(PropertyList, DamagedParticleFileIsReadOrRefusedWithAnExistingLine) {
    // The game's own particle file, cut, doubled and sprinkled with markup in many ways: every
    // result is a value or an error naming a line of the text, never a crash.
    std::ifstream in(BRISEL_CONTENT_DIR "/data/lizi_1.plist");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string original = whole.str();
    // If the file could not be opened the text is empty, which the parser refuses, so the test
    // ends here and not in the loop.
    ASSERT_TRUE(parsePropertyList(original)) << "the particle file itself must read";
    // Markup that opens or closes something out of place, and a lone \xEF, which begins a UTF-8
    // sequence that never continues.
    const std::string pieces[] = {"<",      ">",  "/",      "&",       ";",       "\"",
                                  "=",      "\n", "<dict>", "</dict>", "<array>", "</key>",
                                  "<real>", "&#", "<!--",   "]]>",     "\xEF"};
    // The standard fixes the numbers this generator gives for a seed, so a failing round comes
    // back on the next run.
    std::mt19937 random(7);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        int edits = 1 + static_cast<int>(random() % 4);
        // An earlier edit may have cut the text to nothing, and the remainder by its size would
        // then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = random() % text.size();
            // A stretch of 1 to 40 characters, shortened where the text ends sooner.
            size_t len = std::min<size_t>(1 + random() % 40, text.size() - at);
            switch (random() % 4) {
                case 0:
                    text.erase(at, len);
                    break;
                case 1:
                    text.insert(at, text.substr(at, len));
                    break;
                case 2:
                    text.insert(at, pieces[random() % std::size(pieces)]);
                    break;
                default:
                    text.resize(at);
                    break;
            }
        }
        std::string error;
        // Some damage leaves a valid document, for instance a change inside a string. Such copies
        // are accepted and only the refused ones are examined.
        if (parsePropertyList(text, &error)) continue;
        ++refused;
        // Two line breaks make three lines, and even an empty text counts as one, so the reported
        // line always has a range to fall in.
        int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        int line = 0;
        ASSERT_EQ(std::sscanf(error.c_str(), "line %d:", &line), 1) << error;
        EXPECT_GE(line, 1) << error;
        EXPECT_LE(line, lines) << error;
    }
    // Keeps the loop from passing with little tested, should the edits stop doing harm.
    EXPECT_GT(refused, 1000) << "the damage should break most copies";
}

}  // namespace
}  // namespace eng
