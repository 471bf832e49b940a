// zorblux-sim: the game headless, for tests, tools and level design.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/store/app_paths.h"
#include "platform/core/world.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {
// One row of the command table: the word typed after zorblux-sim, the function that runs it, and
// its line in the usage. PrintUsage prints only the help text, so that text has to begin with the
// command's own name.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* help;
};

// The rows are listed by --help in this order. render and sheet share RunDrawCommand, which passes
// argv[0] on with the other arguments, so the drawing tool can still tell which of the two was
// asked for.
const Command kCommands[] = {
    {"run", RunSceneCommand, "run [--scene NAME] [--frames N] [--data-dir DIR] [--seed S] [--dev]: runs a scene, prints its log"},
    {"model", RunModelCommand, "model FILE: prints the level model as one JSON object"},
    {"build", RunBuildCommand, "build FILE [--steps N]: builds a level headless, steps its paths N times, prints the placed level"},
    {"prefs", RunPrefsCommand, "prefs [--data-dir DIR] OP ...: reads or writes the protected preferences (OP list: prefs --help)"},
    {"render", RunDrawCommand, "render (--level N | --file FILE) --out FILE.png [--frames K] [--size WxH] [--release X,Y [--wait-frames W]] [--paths]: the game screen as a PNG (options: render --help)"},
    {"sheet", RunDrawCommand, "sheet --chapter N --out FILE.png [--cell WxH] [--paths]: a chapter's twelve levels in one PNG"},
    {"play", RunPlayCommand, "play (--level N | --file FILE [--number N]) --release X,Y [options]: one attempt headless, as JSON (options: play --help)"},
    {"solve", RunSolveCommand, "solve (--level N | --file FILE [--number N]) [--jobs J] [--seeds K]: the best shots a player can make and how forgiving they are, as JSON (options: solve --help)"},
    {"check", RunCheckCommand, "check [--file FILE [--number N] | --levels DIR] [--jobs J]: lints and play gates of levels against their stored solutions (options: check --help)"},
    {"verify", RunVerifyCommand, "verify FILE [--level-file F | --levels DIR]: plays a replay file again and says whether it does what it claims, as JSON (exit 0 yes, 1 no, 2 unreadable or another level)"},
    {"pack", RunPackCommand, "pack new DIR | pack check PACK | pack zip DIR: a level pack from nothing, its levels checked, the pack as one .zip (options: pack --help)"},
    {"share", RunShareCommand, "share --stars S --time T --level L: prints the link the share button would open"},
    {"layout", RunLayoutCommand, "layout --scene NAME [--size WxH]: every active button's screen rectangle, the camera and the ball (options: layout --help)"},
};

void PrintUsage(FILE* out) {
  // The stream is the caller's choice: stdout when help was asked for, stderr when the command is
  // missing, so that a script reading stdout gets no usage text by mistake.
  std::fprintf(out, "Usage: zorblux-sim COMMAND [options] [--verbose: every log line on stderr]\n"
                   "       zorblux-sim --help | --version\n");
  for (const Command& c : kCommands) std::fprintf(out, "  %s\n", c.help);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("zorblux-sim %s\n", AppPaths::Version().c_str());
    return 0;
  }
  // --verbose, anywhere after the command: every log line on the terminal as it is written.
  argc = SimOptions::TakeVerbose(argc, argv);
  // The command's own world owns the save it opens; the worlds a command plays in share it.
  World command;
  // The program's name is dropped, so each command sees its own name as argv[0]: "zorblux-sim
  // model a.json" has argc 3 and runs RunModelCommand with argc 2 and argv {"model", "a.json"}.
  // The return value is the exit status, and the World above is destroyed only after the command
  // has returned.
  for (const Command& c : kCommands)
    if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
  // Options placed before the command end up here too, as argv[1] is matched against command names
  // alone.
  std::fprintf(stderr, "zorblux-sim: unknown command %s (zorblux-sim --help lists them)\n", SimOptions::Quote(argv[1]).c_str());
  return 2;
}
