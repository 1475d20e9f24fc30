// SPDX-License-Identifier: Apache-2.0
// The drop files' table: what the door's first argument asks for, and
// scrawl-node's own list of them (a shell script cannot read the table).
#include "kit/bbs/drop_file_types.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/text/shown_text.h"

namespace {

// Holds the table of drop file types against two users of it: the lookup of the door's first
// argument, and the text of the node wrapper script. The script is read as plain text from the
// source tree and searched for exact strings, so a change of its spacing or quoting fails here as
// much as a wrong name does. A script that cannot be opened reads as an empty string, which the
// wrapper test rejects before it counts anything.
std::string Wrapper() {
  std::ifstream file(SCRAWL_TEST_DATA "/../../tools/node-wrapper");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(DropFileTypes, EachSwitchAsksForItsTypeInEitherFormAndAnyCase) {
  for (const kit::DropFileType& type : kit::DropFileTypes()) {
    // The row without a switch word is the default one; it is checked after the loop.
    if (type.switchWord.empty()) continue;
    const std::string word(type.switchWord);
    std::string lower = word;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // Addresses are compared, so the lookup has to return the table's own row and not a copy.
    for (const std::string& argument : {"/" + word, "-" + word, "/" + lower, "-" + lower})
      EXPECT_EQ(&kit::DropFileTypeAskedFor(argument), &type) << argument;
    // The whole word has to match after exactly one slash or hyphen; anything else falls back to
    // the default type.
    for (const std::string& argument : {word, "+" + word, "/" + word + "X", "//" + word})
      EXPECT_EQ(&kit::DropFileTypeAskedFor(argument), &kit::DefaultDropFileType()) << argument;
  }
  EXPECT_EQ(&kit::DropFileTypeAskedFor(""), &kit::DefaultDropFileType());
  EXPECT_EQ(&kit::DropFileTypeAskedFor("/"), &kit::DefaultDropFileType());
  EXPECT_TRUE(kit::DefaultDropFileType().switchWord.empty());
}

TEST(DropFileTypes, ScrawlNodeCopiesEachUnderItsNameWithItsSwitchAndNoOther) {
  const std::string wrapper = Wrapper();
  ASSERT_FALSE(wrapper.empty());
  std::string names;
  for (const kit::DropFileType& type : kit::DropFileTypes()) {
    const std::string name = platform::UpperCased(type.fileName);
    SCOPED_TRACE(name);
    const std::string target = "target=" + name;
    if (type.switchWord.empty())
      EXPECT_EQ(Count(wrapper, target + " ;;"), 1u);
    else
      EXPECT_EQ(Count(wrapper, target + "; door_args=(/" + std::string(type.switchWord) + ")"), 1u);
    names += (names.empty() ? "" : " ") + name;
  }
  // The loop proves that each row has its target; the total proves that the script has no further
  // one.
  EXPECT_EQ(Count(wrapper, "target="), kit::DropFileTypes().size()) << "a drop file the door does not read";
  // An earlier caller's drop file of another type is removed.
  EXPECT_EQ(Count(wrapper, "for other in " + names + "; do"), 1u) << names;
}

}  // namespace
