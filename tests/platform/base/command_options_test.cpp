// The option reader the game and zorblux-sim share: what is declared is read, everything else is one
// usage error naming it; an option that ends the command does so before anything after it is read.
#include "platform/base/command_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Read {
  std::optional<int> exit;
  std::string problem;
  std::optional<std::string> dir;
  bool on = false;
  int count = -1;
};

Read Parse(std::vector<std::string> args) {
  Read r;
  CommandOptions options("prog", "try --help", "help text\n");
  options.Text("--dir", r.dir).Describe("DIR", "where");
  options.Flag("--on", r.on);
  options.Integer("--count", r.count, 0, 9);
  options.Exit("--version", [] { return 7; });
  args.insert(args.begin(), "prog");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  r.exit = options.Parse(static_cast<int>(argv.size()), argv.data());
  r.problem = options.Problem();
  return r;
}

TEST(CommandOptionsTest, ReadsWhatIsDeclaredAndNamesAnythingElse) {
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exit;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {{"--count", "3", "--dir", "d", "--on"}, std::nullopt, ""},
      {{"--dir"}, 2, "--dir needs DIR"},  // the value's name, where one is given
      {{"--dir", ""}, 2, "--dir needs DIR"},
      {{"--dir", "--on"}, 2, "--dir needs DIR"},
      {{"--count"}, 2, "--count needs a value"},
      {{"--count", "+3"}, 2, "--count needs a whole number from 0 to 9, not \"+3\""},
      {{"--on", "--on"}, 2, "--on is given twice"},
      {{"--bogus\xfe"}, 2, "unknown option \"--bogus\\xfe\""},
      {{"stray"}, 2, "unexpected argument \"stray\""},
      {{"--version", "--bogus"}, 7, ""},  // ends the command at once, with its own status
      {{"--on", "--version", "--on"}, 7, ""},
      {{"--bogus", "--version"}, 2, "unknown option \"--bogus\""},
      {{"--help", "--bogus"}, 0, ""},
      {{"-h"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Read r = Parse(c.args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_EQ(r.problem, c.problem);
  }
  const Read all = Parse({"--count", "3", "--dir", "d", "--on"});
  EXPECT_EQ(all.count, 3);
  EXPECT_EQ(all.dir, "d");
  EXPECT_TRUE(all.on);
}

TEST(CommandOptionsTest, TheHelpTableListsDescribedOptionsInAColumn) {
  std::optional<std::string> dir, pack;
  bool on = false, quiet = false;
  CommandOptions options("prog", "", "");
  options.Text("--dir", dir).Describe("DIR", "where it goes");
  options.Flag("--quiet", quiet);  // not described: not listed
  options.Flag("--on", on).Describe("", "turns it on");
  options.Text("--install-pack", pack).Describe("PATH", "a long name pushes its help on");
  EXPECT_EQ(options.HelpTable(),
            "  --dir DIR        where it goes\n"
            "  --on             turns it on\n"
            "  --install-pack PATH a long name pushes its help on\n");
}

}  // namespace
